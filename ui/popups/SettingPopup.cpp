/*
 * Lays out the settings side panel and connects its rows to their handlers. Switch states live in
 * PlayerInfo: a handler flips the value there and refreshSwitches() draws it back, so the popup
 * holds no copy. Other rows send a message through the Adapter or open a further popup. A reward
 * code takes three steps: getReward() opens the entry panel, sendRewardCode() sends the code, and
 * update() watches PlayerInfo for a result and shows it once.
 */
#include "ui/popups/SettingPopup.h"

#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "services/GdprManager.h"
#include "ui/kit/PopupParts.h"
#include "ui/text/TextIdControls.h"
#include "ui/kit/UITextField.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdAccess.h"
#include "ui/text/TextIdStartup.h"
#include "ui/popups/UIAlertPopup.h"
#include "ui/text/TextIdDisplay.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/popups/UIRewardPopup.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

GameObject* SettingPopup::build()
{
    auto* view = open<SettingPopup>(UIScreens::POPUP_SETTING, {.dim = 0.45f});
    GameObject* root = &view->gameObject();

    Image* panel = UIKit::frame("Panel", &root->transform(), "panel");
    view->sidePanel(panel, Side::RIGHT, PANEL_WIDTH);
    Transform* p = &panel->transform();

    Text* title = UIKit::label("TxtTitle", p, TextId::SETTINGS_TITLE, 46, UIKit::ACCENT);
    // Clear of the close button, so a long title ("Einstellungen") shrinks rather than runs under it.
    UIKit::place(*title, {0.5f, 1.0f}, {-40.0f, -80.0f}, {320.0f, 70.0f});
    title->setShrinkToFit(true);
    Button* close = UIKit::button("BtnClose", p, 0, UIKit::RED, "icon_close");
    UIKit::place(*close, {1.0f, 1.0f}, {-60.0f, -80.0f}, {84.0f, 84.0f});
    close->onClick().subscribe(*view, [view] { view->closePopup(); });

    // Rows go down by 96 from -170: sound at -266, the four entries from -362 to -650, the social
    // place at -746, privacy at -842 and options at -938.
    float y = -170.0f;
    const float step = 96.0f;
    Text* state = nullptr;
    // state is an out parameter shared by both toggles, so it is stored before the next call
    // overwrites it.
    Button* bgm = PopupParts::toggle("BtnBgm", p, TextId::SETTINGS_MUSIC, "icon_music", {0.0f, y}, state);
    bgm->onClick().subscribe(*view, [view] { view->setBgm(); });
    view->_imgBgm = bgm;
    view->_txtBgm = state;
    y -= step;
    Button* effect = PopupParts::toggle("BtnEffect", p, TextId::SETTINGS_SOUND, "icon_sound", {0.0f, y}, state);
    effect->onClick().subscribe(*view, [view] { view->setEffect(); });
    view->_imgEffect = effect;
    view->_txtEffect = state;
    y -= step;
    struct Entry {
        const char* name;
        int text;
        const char* icon;
        glm::vec4 color;
        void (SettingPopup::*handler)();
    };
    // The order here is the order on the page; a new entry pushes each later row down by one step.
    const Entry entries[] = {
        {"BtnReward", TextId::SETTINGS_REWARD_CODE, "icon_gift", UIKit::ACCENT, &SettingPopup::getReward},
        {"BtnReview", TextId::SETTINGS_REVIEW, "icon_star", UIKit::BLUE, &SettingPopup::showReview},
        {"BtnHelp", TextId::SETTINGS_HELP, "icon_help", UIKit::BLUE, &SettingPopup::showHelp},
        {"BtnShare", TextId::SETTINGS_SHARE, "icon_share", UIKit::BLUE, &SettingPopup::showShare},
    };
    for (const Entry& e : entries) {
        Button* b = PopupParts::row(e.name, p, e.text, e.icon, e.color, {0.0f, y});
        // Copied by value: e refers to the local table, which is gone when build() returns, while
        // the handler runs later.
        auto handler = e.handler;
        b->onClick().subscribe(*view, [view, handler] { (view->*handler)(); });
        y -= step;
    }
    // The two social pages take turns in one place.
    Button* youtube = PopupParts::row("BtnYoutube", p, TextId::SETTINGS_VIDEOS, "icon_video", UIKit::RED, {0.0f, y});
    // y is not stepped between the two, so they share one spot and onEnable() must show just one.
    youtube->onClick().subscribe(*view, [view] { view->showYoutube(); });
    view->_btnYoutube = &youtube->gameObject();
    Button* fanPage = PopupParts::row("BtnFacebook", p, TextId::SETTINGS_FANPAGE, "icon_two_player", UIKit::BLUE, {0.0f, y});
    fanPage->onClick().subscribe(*view, [view] { view->showFanPage(); });
    view->_btnFanPage = &fanPage->gameObject();
    y -= step;
    Button* gdpr = PopupParts::row("BtnGdpr", p, TextId::SETTINGS_PRIVACY, "icon_shield", UIKit::GREY, {0.0f, y});
    gdpr->onClick().subscribe(*view, [view] { view->showGdpr(); });
    // Kept so that onEnable() can hide the row; its place then stays empty, as the options row
    // below has a fixed y.
    view->_btnGdpr = &gdpr->gameObject();
    y -= step;
    // The options page, last in the list: colour vision, motion, captions, language, display and
    // controls (the popup has no room for more rows of its own).
    Button* options = PopupParts::row("BtnOptions", p, TextId::ACCESS_TITLE, "icon_settings", UIKit::BLUE, {0.0f, y});
    options->onClick().subscribe(*view, [view] { view->showOptions(); });

    Text* uuid = UIKit::label("TxtUuid", p, 0, 26, UIKit::INK);
    UIKit::place(*uuid, {0.5f, 0.0f}, {0.0f, 120.0f}, {480.0f, 44.0f});
    view->_txtUuid = uuid;
    Text* version = UIKit::label("TxtVersion", p, 0, 24, UIKit::GREY);
    UIKit::place(*version, {0.5f, 0.0f}, {0.0f, 70.0f}, {480.0f, 40.0f});
    view->_txtVersion = version;

    view->_rewardPopup = UIRewardPopup::build(&root->transform());

    // The reward code: typed into a field and sent as it is.
    GameObject* code = UIKit::object("RewardCodePanel", &root->transform());
    // A child of the root rather than of the sliding panel, so it covers the whole popup and does
    // not move with the slide.
    ui::stretch(*code);
    UIKit::dim(&code->transform(), 0.5f);
    Image* box = UIKit::frame("Panel", &code->transform(), "panel");
    UIKit::place(*box, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 420.0f});
    Text* ask = UIKit::label("TxtRewardCodeAsk", &box->transform(), TextId::REWARD_CODE_ENTER, 32, UIKit::INK);
    UIKit::place(*ask, {0.5f, 1.0f}, {0.0f, -40.0f}, {540.0f, 90.0f});
    UITextField* field = UITextField::build("RewardCodeField", &box->transform(), {0.0f, 20.0f}, {500.0f, 80.0f});
    // Submitting the field and pressing the send button end in the same method, so the empty check
    // holds for both.
    field->onSubmit = [view] { view->sendRewardCode(); };
    view->_rewardCode = field;
    Button* send = UIKit::button("BtnRewardCodeSend", &box->transform(), TextId::REWARD_CODE_SEND, UIKit::GREEN);
    UIKit::place(*send, {0.5f, 0.0f}, {-130.0f, 40.0f}, {240.0f, 96.0f});
    send->onClick().subscribe(*view, [view] { view->sendRewardCode(); });
    Button* cancel = UIKit::button("BtnRewardCodeClose", &box->transform(), TextId::CLOSE, UIKit::GREY);
    UIKit::place(*cancel, {0.5f, 0.0f}, {130.0f, 40.0f}, {240.0f, 96.0f});
    // The typed text is left as it is; getReward() clears the field at the next opening.
    cancel->onClick().subscribe(*view, [view] {
        view->click();
        UIKit::setShown(view->_rewardCodePanel.get(), false);
    });
    code->setActive(false);
    view->_rewardCodePanel = code;

    return root;
}

void SettingPopup::refreshSwitches()
{
    PlayerInfo& player = PlayerInfo::Instance();
    PopupParts::showToggle(_imgBgm.get(), _txtBgm.get(), player.isBgm());
    PopupParts::showToggle(_imgEffect.get(), _txtEffect.get(), player.isEffect());
}

void SettingPopup::onEnable()
{
    refreshSwitches();
    showIdAndVersion();
    GameManager& gm = GameManager::Instance();
    // The flag lives in GameManager and flips after use: if it is true now, the videos row shows,
    // and the next opening shows the fan page. This stays out of textsChanged(), so a language
    // change does not swap the row.
    UIKit::setShown(_btnYoutube.get(), gm.isYoutubeButton);
    UIKit::setShown(_btnFanPage.get(), !gm.isYoutubeButton);
    gm.isYoutubeButton = !gm.isYoutubeButton;
    UIKit::setShown(_btnGdpr.get(), GdprManager::Instance().isGDPROptionBtnOn);
    slideIn();
}

void SettingPopup::showIdAndVersion()
{
    if (_txtUuid)
        _txtUuid->setText(XmlLocalization::GetValue(TextId::SETTINGS_PLAYER_ID) + ": " + PlayerInfo::Instance().userUUID());
    if (_txtVersion)
        _txtVersion->setText(UIKit::format(XmlLocalization::GetValue(TextId::SETTINGS_VERSION), Adapter::Instance().getVersionName()));
}

void SettingPopup::textsChanged()
{
    // The toggle states and the two lines at the bottom are set from code, so they are written
    // again after the base has done its part.
    UIScreen::textsChanged();
    refreshSwitches();
    showIdAndVersion();
}

bool SettingPopup::backkey()
{
    // Innermost first: the code panel, then the reward popup, then the slide-out. One press closes
    // one layer.
    if (_rewardCodePanel && _rewardCodePanel->activeSelf()) {
        UIKit::setShown(_rewardCodePanel.get(), false);
        return true;
    }
    if (_rewardPopup && _rewardPopup->gameObject().activeSelf()) {
        _rewardPopup->close();
        return true;
    }
    return SlidePopup::backkey();
}

void SettingPopup::update()
{
    PlayerInfo& player = PlayerInfo::Instance();
    // Polled on each update. Below 0 there is nothing to show, 0 is a failure and raises the
    // alert, and above 0 is the value handed to the reward popup.
    const int reward = player.reward();
    if (reward < 0)
        return;
    if (reward == 0) {
        UIManager::Instance().showPopup(UIScreens::POPUP_ALERT, UIAlertPopup::REWARD_FAIL, false);
    } else if (_rewardPopup) {
        // Set before activation, so the popup has its value by the time its enable runs.
        _rewardPopup->reward = reward;
        _rewardPopup->gameObject().setActive(true);
    }
    // Back to -1, or the same result would be shown again at the next update.
    player.setReward(-1);
}

void SettingPopup::setBgm()
{
    PlayerInfo& player = PlayerInfo::Instance();
    player.setIsBgm(!player.isBgm());
    refreshSwitches();
    click();
}

void SettingPopup::setEffect()
{
    PlayerInfo& player = PlayerInfo::Instance();
    player.setIsEffect(!player.isEffect());
    refreshSwitches();
    click();
}

void SettingPopup::showYoutube()
{
    click();
    Adapter::Instance().send(MESSAGE::SHOW_YOUTUBE);
}

void SettingPopup::showFanPage()
{
    click();
    Adapter::Instance().send(MESSAGE::SHOW_FACEBOOK);
}

void SettingPopup::getReward()
{
    click();
    // Emptied on each opening, so an earlier code is not sent again by mistake.
    if (_rewardCode)
        _rewardCode->setValue({});
    UIKit::setShown(_rewardCodePanel.get(), true);
    if (GameObject* panel = _rewardCodePanel.get())
        panel->transform().setAsLastSibling();
}

void SettingPopup::sendRewardCode()
{
    click();
    const std::string code = _rewardCode ? _rewardCode->value() : std::string();
    // An empty field sends nothing and leaves the panel open; a missing field counts as empty.
    // With id "ab12" and code "GIFT" the message below carries "ab12|GIFT".
    if (code.empty())
        return;
    UIKit::setShown(_rewardCodePanel.get(), false);
    // The player's short id, as always, and the code after a bar: the host checks the pair.
    Adapter::Instance().send(MESSAGE::REWARD, PlayerInfo::Instance().userUUID() + "|" + code);
}

void SettingPopup::showReview()
{
    click();
    // This message carries data, the game's package name, unlike the plain ones for help and
    // share.
    Adapter::Instance().send(MESSAGE::MOREGAMES_GAME, std::string(Def::PACKAGE_NAME));
}

void SettingPopup::showHelp()
{
    click();
    Adapter::Instance().send(MESSAGE::ZENDESK);
}

void SettingPopup::showShare()
{
    click();
    Adapter::Instance().send(MESSAGE::SHARE);
}

void SettingPopup::showOptions()
{
    click();
    // Opened by id, so this file needs no knowledge of the OptionsPopup class.
    UIManager::Instance().showPopup(UIScreens::POPUP_OPTIONS, 0, true);
}

void SettingPopup::showGdpr()
{
    click();
    UIManager::Instance().showPopup(UIScreens::POPUP_GDPR, 0, true);
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_SETTING, SettingPopup::build};
}
