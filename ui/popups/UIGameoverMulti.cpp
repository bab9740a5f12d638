/*
 * Shows the outcome of an online match and starts the rematch when one is agreed. onEnable() fills
 * in both sides and sends the coins flying with the payout. The rematch button goes through
 * UIGameover, which only sends the request; update() then watches GameManager each frame, and once
 * isMatching is set it takes the stake and returns to the in-game screen. Both the button and the
 * start depend on isEnemyLeft, which can change while the panel is up.
 */
#include "ui/popups/UIGameoverMulti.h"

#include "core/Computer.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "ui/kit/CoinMove.h"
#include "ui/text/TextId.h"
#include "ui/popups/UIGameover.h"
#include "ui/popups/UIGameoverTwoplayer.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "core/UIScreens.h"

using namespace engine;

UIGameoverMulti* UIGameoverMulti::build(Transform* parent)
{
    GameObject* root = UIKit::object("Multi", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIGameoverMulti>();
    // The shared two-player layout fills in these references, which are what onEnable() later
    // writes to.
    UIGameoverTwoplayer::buildResult(&root->transform(), p->_win, p->_lose, p->_draw, p->_myScore, p->_enemyScore, 0, 0,
                                     TextId::RESULT_WIN, TextId::RESULT_LOSE);
    Image* myFlag = UIKit::picture("MyFlag", &root->transform(), "");
    // Each flag above its side's score, clear of the gold row under them.
    UIKit::place(*myFlag, {0.5f, 1.0f}, {-135.0f, -95.0f}, {84.0f, 56.0f});
    p->_myFlag = myFlag;
    Image* enemyFlag = UIKit::picture("EnemyFlag", &root->transform(), "");
    UIKit::place(*enemyFlag, {0.5f, 1.0f}, {135.0f, -95.0f}, {84.0f, 56.0f});
    p->_enemyFlag = enemyFlag;
    Text* name = UIKit::label("EnemyName", &root->transform(), 0, 30, UIKit::INK);
    UIKit::place(*name, {0.5f, 1.0f}, {135.0f, -180.0f}, {240.0f, 50.0f});
    p->_enemyName = name;
    Text* myName = UIKit::label("MyName", &root->transform(), 0, 30, UIKit::INK);
    UIKit::place(*myName, {0.5f, 1.0f}, {-135.0f, -180.0f}, {240.0f, 50.0f});
    p->_myName = myName;

    Image* rewardBox = UIKit::frame("RewardBox", &root->transform(), "hud_box", {0.55f, 0.4f, 0.25f, 0.25f});
    UIKit::place(*rewardBox, {0.5f, 0.0f}, {0.0f, 150.0f}, {360.0f, 84.0f});
    Image* gold = UIKit::picture("Icon", &rewardBox->transform(), "icon_gold");
    UIKit::place(*gold, {0.0f, 0.5f}, {16.0f, 0.0f}, {60.0f, 60.0f});
    Text* reward = UIKit::label("TxtReward", &rewardBox->transform(), 0, 44, UIKit::ACCENT);
    UIKit::place(*reward, {1.0f, 0.5f}, {-20.0f, 0.0f}, {240.0f, 70.0f});
    reward->setText("0");
    p->_reward = reward;
    // The coins are made once and used again for each result, so showing a payout creates no
    // objects.
    for (int i = 0; i < COINS; ++i) {
        Image* coin = UIKit::picture("Coin" + std::to_string(i), &root->transform(), "icon_gold");
        UIKit::place(*coin, {0.5f, 0.5f}, {0.0f, 0.0f}, {48.0f, 48.0f});
        auto* move = coin->gameObject().addComponent<CoinMove>();
        // The remainder spreads the coins over three areas in turn: 0, 1, 2, 0 and so on.
        move->_xArea = i % 3;
        move->_txtReward = reward;
        move->_targetPos = rewardBox->getComponent<RectTransform>();
        move->_soundCoin = SoundManager::clip("Sound/Coin");
        coin->gameObject().setActive(false);
        p->_coins[static_cast<std::size_t>(i)] = move;
    }
    Button* rematch = UIKit::button("BtnRematch", &root->transform(), TextId::RESULT_REMATCH, UIKit::GREEN);
    UIKit::place(*rematch, {0.5f, 0.0f}, {0.0f, 30.0f}, {300.0f, 96.0f});
    // The popup is looked up by name at the press, so this panel needs no pointer to its owner. If
    // it is not found, the press does nothing.
    rematch->onClick().subscribe(*p, [] {
        if (auto* over = UIManager::Instance().find(UIScreens::POPUP_GAMEOVER))
            static_cast<UIGameover*>(over)->rematch();
    });
    p->_btnRematch = rematch;
    p->_soundMultiWin = SoundManager::clip("Sound/MultiWin");
    p->_soundMultiLose = SoundManager::clip("Sound/MultiLose");
    p->_soundMultiDraw = SoundManager::clip("Sound/MultiDraw");
    root->setActive(false);
    return p;
}

void UIGameoverMulti::onEnable()
{
    Game* game = Game::Instance();
    if (!game)
        return;
    GameManager& gm = GameManager::Instance();
    PlayerInfo& player = PlayerInfo::Instance();
    const GameResult& result = game->result();
    const int isWin = result.isWin;
    // The sign of isWin picks one of three outcomes, here and for the sound below: above 0 a win,
    // below 0 a loss, 0 a draw.
    UIGameoverTwoplayer::showResult(isWin, _win.get(), _lose.get(), _draw.get());
    if (_btnRematch)
        _btnRematch->setInteractable(true);
    // The match record and the payout are already in the profile.
    SoundManager::PlaySound(isWin > 0 ? _soundMultiWin : isWin < 0 ? _soundMultiLose : _soundMultiDraw);
    for (auto [flag, code] : {std::pair{_myFlag.get(), gm.myNational()}, std::pair{_enemyFlag.get(), gm.enemyNational()}}) {
        if (!flag)
            continue;
        flag->setSprite(UIKit::flag(code));
    }
    _enemyName->setText(UIKit::sideName(gm.enemyName(), false));
    if (_myName)
        _myName->setText(UIKit::sideName(gm.myName(), true));
    _myScore->setText(UIKit::number(result.score));
    _enemyScore->setText(UIKit::number(result.enemyScore));

    const int paid = result.reward;
    // The text starts at zero because the coins count the payout in. Coins still active from
    // before are stopped first, so that switching them on below really is a change of state.
    _reward->setText("0");
    stopCoins();
    // A draw can pay too, so only a loss or an empty payout leaves the coins down.
    if (isWin >= 0 && paid > 0) {
        // The amounts handed to the coins are running totals, not shares. For a payout of 200 the
        // step is 20: coin 0 gets 20, coin 1 gets 40 and coin 9 gets 200.
        const int step = paid / COINS;
        for (int i = 0; i < COINS; ++i) {
            CoinMove* coin = _coins[static_cast<std::size_t>(i)].get();
            if (!coin)
                continue;
            coin->gameObject().setActive(true);
            coin->setMove(i, step * (i + 1));
        }
    }
    Log::info("isEnemy Left : ", gm.isEnemyLeft ? "true" : "false");
    // A rematch needs the other side still present and enough gold for the stake, as update()
    // takes the stake when the new match starts.
    if (_btnRematch)
        _btnRematch->setInteractable(!gm.isEnemyLeft && player.gold() >= game->bettingPrice);
}

// A coin left in flight when the panel goes would stay up, unplaced, on the next result.
void UIGameoverMulti::onDisable() { stopCoins(); }

void UIGameoverMulti::stopCoins()
{
    // Works at any time: empty references are skipped, and a coin that is already off stays off.
    for (const auto& coin : _coins) {
        if (CoinMove* c = coin.get())
            c->gameObject().setActive(false);
    }
}

void UIGameoverMulti::disableRematchBtn()
{
    if (_btnRematch)
        _btnRematch->setInteractable(false);
}

void UIGameoverMulti::update()
{
    GameManager& gm = GameManager::Instance();
    // Testing interactable() as well means the button is switched off and logged once, not on
    // every frame after the other side has gone.
    if (_btnRematch && _btnRematch->interactable() && gm.isEnemyLeft) {
        disableRematchBtn();
        Log::info("rematch interactable false Update");
    }
    Game* game = Game::Instance();
    // All three must hold to start: a match is agreed, the other side is still there, and a game
    // exists to play it in.
    if (!gm.isMatching || gm.isEnemyLeft || !game)
        return;
    // Cleared at once, because a later update() that still found it set would start the match
    // again and take the stake a second time.
    gm.isMatching = false;
    // This closes the popup that holds this panel. The steps that follow use only the game and the
    // shared managers, none of the panel's own members.
    UIManager::Instance().closeAllPopup();
    game->setPlayTime(0.0f);
    PlayerInfo& player = PlayerInfo::Instance();
    player.setGold(player.gold() - game->bettingPrice);
    float size = 0.0f;
    // The wind's strength depends on the computer's level. Without a computer the level counts as
    // 0, and any level outside 2 to 4 leaves the strength at 0, which means calm.
    switch (Computer* c = game->computer(); c ? c->_level : 0) {
    case 2: size = Random::range(0.1f, 1.0f); break;
    case 3: size = Random::range(1.0f, 3.0f); break;
    case 4: size = Random::range(3.0f, 5.0f); break;
    default: break;
    }
    game->session().setWind(Random::range(0, 1) == 0 ? -size : size);
    // The in-game screen is already on the stack under the results: shown again, not pushed twice.
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
}
