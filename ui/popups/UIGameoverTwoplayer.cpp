/*
 * Builds and fills a result panel for two players: three banners of which one fits the outcome,
 * and two score boxes. build() makes everything once and switches the panel off; each later
 * showing runs onEnable(), which reads the outcome and scores from the current Game. The two
 * static helpers work only on what they are passed, so another panel can use them with its own
 * widgets and texts.
 */
#include "ui/popups/UIGameoverTwoplayer.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/kit/UIKit.h"

using namespace engine;

// Hands the new widgets back through the reference parameters. The three banners lie on the same
// spot, so showResult() must pick one before the panel is seen.
void UIGameoverTwoplayer::buildResult(Transform* root, Ref<GameObject>& win, Ref<GameObject>& lose, Ref<GameObject>& draw,
                                      Ref<Text>& mine, Ref<Text>& theirs, int myCaption, int theirCaption, int winText,
                                      int loseText)
{
    auto banner = [&](const char* name, int text, glm::vec4 color) {
        Image* ribbon = UIKit::frame(name, root, "ribbon", color);
        UIKit::place(*ribbon, {0.5f, 1.0f}, {0.0f, 50.0f}, {560.0f, 120.0f});
        Text* t = UIKit::label("Title", &ribbon->transform(), text, 52, UIKit::WHITE);
        ui::stretch(t->gameObject());
        return &ribbon->gameObject();
    };
    win = banner("Win", winText, UIKit::WHITE);
    lose = banner("Lose", loseText, {0.6f, 0.6f, 0.7f, 1.0f});
    draw = banner("Draw", TextId::RESULT_DRAW, UIKit::BLUE);
    auto score = [&](const char* name, int caption, float x) {
        Image* box = UIKit::frame(std::string(name) + "Box", root, "hud_box", {0.55f, 0.4f, 0.25f, 0.25f});
        UIKit::place(*box, {0.5f, 1.0f}, {x, -170.0f}, {250.0f, 200.0f});
        // A caption id of 0 or less leaves the box with the number alone.
        if (caption > 0) {
            Text* c = UIKit::label("Caption", &box->transform(), caption, 30, UIKit::INK);
            UIKit::place(*c, {0.5f, 1.0f}, {0.0f, -10.0f}, {240.0f, 50.0f});
        }
        Text* v = UIKit::label(name, &box->transform(), 0, 72, UIKit::ACCENT);
        UIKit::place(*v, {0.5f, 0.0f}, {0.0f, 20.0f}, {240.0f, 100.0f});
        return v;
    };
    // Boxes 250 wide centred on -135 and 135 leave a gap of 20 between them.
    mine = score("MyScore", myCaption, -135.0f);
    theirs = score("EnemyScore", theirCaption, 135.0f);
}

// 1 shows the win banner, -1 the lose banner and 0 the draw; another value hides all three.
void UIGameoverTwoplayer::showResult(int isWin, GameObject* win, GameObject* lose, GameObject* draw)
{
    UIKit::setShown(win, isWin == 1);
    UIKit::setShown(lose, isWin == -1);
    UIKit::setShown(draw, isWin == 0);
}

UIGameoverTwoplayer* UIGameoverTwoplayer::build(Transform* parent)
{
    GameObject* root = UIKit::object("TwoPlayer", parent);
    ui::stretch(*root);
    auto* p = root->addComponent<UIGameoverTwoplayer>();
    // Both players sit at this device: the banner names the winner rather than one side's "Win".
    buildResult(&root->transform(), p->_win, p->_lose, p->_draw, p->_myScore, p->_enemyScore, TextId::HUD_PLAYER_1,
                TextId::HUD_PLAYER_2, TextId::RESULT_PLAYER_1_WINS, TextId::RESULT_PLAYER_2_WINS);
    p->_soundTwoWin = SoundManager::clip("Sound/TwoWin");
    p->_soundTwoDraw = SoundManager::clip("Sound/TwoDraw");
    root->setActive(false);
    return p;
}

void UIGameoverTwoplayer::onEnable()
{
    Game* game = Game::Instance();
    // Without a Game there is no result to read, so the panel keeps its old contents and stays
    // silent.
    if (!game)
        return;
    showResult(game->isWin, _win.get(), _lose.get(), _draw.get());
    // Either player's win is a win at this device, so 1 and -1 share a sound.
    SoundManager::PlaySound(game->isWin == 0 ? _soundTwoDraw : _soundTwoWin);
    _myScore->setText(UIKit::number(game->session().score()));
    _enemyScore->setText(UIKit::number(game->session().enemyScore()));
}
