#include "ui/services/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "core/GameManager.h"
#include "engine/ui/UI.h"
#include "services/Adapter.h"
#include "services/AdvertManager.h"
#include "ui/services/ServiceImages.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdServices.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UISafearea.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;
using Vk::AdvertManager;
using Vk::AdPlacement;

namespace {

// The small "Ad" mark every advert carries.
void tag(Transform* parent)
{
    Image* box = UIKit::frame("AdTag", parent, "hud_box");
    // Wide enough for the longest of the sixteen words ("Quảng cáo", "Реклама").
    UIKit::place(*box, {0.0f, 1.0f}, {6.0f, -4.0f}, {116.0f, 28.0f});
    Text* t = UIKit::label("Label", &box->transform(), TextId::AD_TAG, 18, UIKit::WHITE);
    t->setWrap(false);
    ui::stretch(t->gameObject());
}

Image* creative(const char* name, Transform* parent)
{
    Image* img = ui::createImage(name, parent, UIKit::WHITE);
    ui::stretch(img->gameObject());
    return img;
}

Button* closeButton(Transform* parent, const char* name)
{
    Button* b = UIKit::button(name, parent, 0, UIKit::GREY);
    UIKit::place(*b, {1.0f, 1.0f}, {-60.0f, -60.0f}, {84.0f, 84.0f});
    Text* x = UIKit::label("X", &b->transform(), 0, 44, UIKit::WHITE);
    x->setText("\xC3\x97"); // ×
    ui::stretch(x->gameObject());
    return b;
}

// The back key closes a full-screen advert (a video closed early pays nothing) and goes no further.
[[maybe_unused]] const bool guarded = [] {
    UIManager::setBackKeyGuard([] {
        AdvertManager& ads = AdvertManager::Instance();
        if (ads.slot(AdPlacement::INTERSTITIAL).visible) {
            ads.closeInterstitial();
            return true;
        }
        if (ads.slot(AdPlacement::REWARDED).visible) {
            ads.closeRewardAd();
            return true;
        }
        return false;
    });
    return true;
}();

} // namespace

int AdOverlay::secondsLeft(float played, float length)
{
    return std::max(0, static_cast<int>(std::ceil(length - played - 1e-4f)));
}

float AdOverlay::bannerBottom()
{
    for (Canvas* canvas : Canvas::activeCanvases()) {
        if (canvas->gameObject().name() != "AdCanvas")
            continue;
        for (Transform* t : canvas->transform().children())
            if (t->gameObject().name() == "AdBanner" && t->gameObject().activeInHierarchy()) {
                // Boxes are laid out as they are drawn; a caller between frames asks now.
                canvas->layout();
                return t->gameObject().getComponent<RectTransform>()->screenRect().bottom();
            }
    }
    return 0.0f;
}

AdOverlay* AdOverlay::build()
{
    Canvas* canvas = ui::createCanvas("AdCanvas", SORTING_ORDER);
    auto* view = canvas->gameObject().addComponent<AdOverlay>();
    Transform* root = &canvas->transform();

    // Banner: at the top edge, two thirds of the width, so the HUD's corner buttons stay free.
    GameObject* banner = UIKit::object("AdBanner", root);
    UIKit::place(*banner->getComponent<RectTransform>(), {0.5f, 1.0f}, {0.0f, 0.0f}, {BANNER_SIZE.x, BANNER_SIZE.y});
    Image* bannerImg = creative("Creative", &banner->transform());
    bannerImg->setRaycastTarget(true);
    // Between the advert mark at the left and the creative's picture at the right.
    Text* bannerText = UIKit::label("Headline", &banner->transform(), 0, 19, UIKit::WHITE);
    UIKit::place(*bannerText, {0.5f, 0.5f}, {0.0f, -2.0f}, {228.0f, 70.0f});
    bannerText->setShrinkToFit(true);
    tag(&banner->transform());
    auto* bannerBtn = banner->addComponent<Button>();
    bannerBtn->setTargetGraphic(bannerImg);
    bannerBtn->onClick().subscribe(*view, [view] { view->openStore(static_cast<int>(AdPlacement::BANNER)); });
    view->_banner = banner;
    view->_imgBanner = bannerImg;
    view->_txtBanner = bannerText;

    // Middle banner: a medium rectangle, also anchored at the top, over the frame the pause dialog
    // keeps for it.
    GameObject* middle = UIKit::object("AdMiddle", root);
    UIKit::place(*middle->getComponent<RectTransform>(), {0.5f, 1.0f}, {0.0f, MIDDLE_TOP}, {MIDDLE_SIZE.x, MIDDLE_SIZE.y});
    Image* middleImg = creative("Creative", &middle->transform());
    Text* middleText = UIKit::label("Headline", &middle->transform(), 0, 34, UIKit::WHITE);
    // Above the creative's picture: a promoted game's creative carries its title near the bottom.
    UIKit::place(*middleText, {0.5f, 1.0f}, {0.0f, -40.0f}, {520.0f, 60.0f});
    middleText->setWrap(false);
    middleText->setShrinkToFit(true); // one line, clear of the picture, in every language
    tag(&middle->transform());
    auto* middleBtn = middle->addComponent<Button>();
    middleBtn->setTargetGraphic(middleImg);
    middleBtn->onClick().subscribe(*view, [view] { view->openStore(static_cast<int>(AdPlacement::MIDDLE)); });
    view->_middle = middle;
    view->_imgMiddle = middleImg;
    view->_txtMiddle = middleText;

    // Full-screen pieces: the picture, its headline in the lower third, a way to the store when it
    // advertises a game, and the close button.
    auto full = [&](const char* name, Ref<GameObject>& rootOut, Ref<Image>& img, Ref<Text>& headline,
                    Ref<GameObject>& play, const char* closeName) {
        GameObject* go = UIKit::object(name, root);
        ui::stretch(*go);
        Image* shade = ui::createImage("Shade", &go->transform(), {0.0f, 0.0f, 0.0f, 1.0f});
        ui::stretch(shade->gameObject());
        Image* pic = ui::createImage("Creative", &go->transform(), UIKit::WHITE);
        UIKit::place(*pic, {0.5f, 0.5f}, {0.0f, 0.0f}, {720.0f, 1280.0f});
        // The picture fills the screen; what is pressed or read keeps inside the safe area.
        for (Image* whole : {shade, pic})
            whole->getComponent<RectTransform>()->setBleeds(true);
        pic->setRaycastTarget(false);
        Text* t = UIKit::label("Headline", &go->transform(), 0, 48, UIKit::WHITE);
        UIKit::place(*t, {0.5f, 0.0f}, {0.0f, 360.0f}, {640.0f, 160.0f});
        Button* p = UIKit::button("BtnPlayNow", &go->transform(), TextId::AD_PLAY_NOW, UIKit::GREEN);
        UIKit::place(*p, {0.5f, 0.0f}, {0.0f, 220.0f}, {360.0f, 100.0f});
        tag(&go->transform());
        Button* close = closeButton(&go->transform(), closeName);
        rootOut = go;
        img = pic;
        headline = t;
        play = &p->gameObject();
        return std::pair{p, close};
    };
    auto [interPlay, interClose] = full("AdInterstitial", view->_inter, view->_imgInter, view->_txtInter,
                                        view->_btnInterPlay, "BtnAdClose");
    interPlay->onClick().subscribe(*view, [view] { view->openStore(static_cast<int>(AdPlacement::INTERSTITIAL)); });
    interClose->onClick().subscribe(*view, [] { AdvertManager::Instance().closeInterstitial(); });

    auto [rewardPlay, rewardClose] = full("AdRewarded", view->_reward, view->_imgReward, view->_txtReward,
                                          view->_btnRewardPlay, "BtnAdRewardClose");
    rewardPlay->onClick().subscribe(*view, [view] { view->openStore(static_cast<int>(AdPlacement::REWARDED)); });
    rewardClose->onClick().subscribe(*view, [] { AdvertManager::Instance().closeRewardAd(); });
    Transform* reward = &view->_reward->transform();
    // The piece itself: a ball bouncing over the picture while the clock runs.
    Image* ball = UIKit::picture("Ball", reward, "icon_ball");
    UIKit::place(*ball, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
    view->_imgRewardBall = ball;
    Image* countBox = UIKit::frame("Countdown", reward, "hud_box");
    UIKit::place(*countBox, {0.0f, 1.0f}, {200.0f, -60.0f}, {300.0f, 72.0f});
    Text* count = UIKit::label("TxtCountdown", &countBox->transform(), 0, 30, UIKit::WHITE);
    ui::stretch(count->gameObject());
    view->_txtCountdown = count;
    Text* warning = UIKit::label("TxtWarning", reward, TextId::AD_CLOSE_NO_REWARD, 22, UIKit::WHITE);
    UIKit::place(*warning, {1.0f, 1.0f}, {-200.0f, -130.0f}, {380.0f, 40.0f});
    warning->setShrinkToFit(true);
    view->_txtWarning = warning;
    Image* track = UIKit::frame("Progress", reward, "gauge", {1.0f, 1.0f, 1.0f, 0.3f});
    UIKit::place(*track, {0.5f, 0.0f}, {0.0f, 120.0f}, {600.0f, 24.0f});
    Image* bar = UIKit::frame("Bar", &track->transform(), "gauge", UIKit::ACCENT);
    auto* barRt = bar->getComponent<RectTransform>();
    barRt->setAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    barRt->setPivot({0.0f, 0.5f});
    barRt->setSizeDelta({0.0f, 0.0f});
    view->_rewardBar = bar;

    for (auto* go : {banner, middle, view->_inter.get(), view->_reward.get()})
        go->setActive(false);
    return view;
}

void AdOverlay::openStore(int placement)
{
    const auto& slot = AdvertManager::Instance().slot(static_cast<AdPlacement>(placement));
    if (slot.creative && !slot.creative->package.empty())
        Adapter::Instance().send(MESSAGE::MOREGAMES_GAME, slot.creative->package);
}

void AdOverlay::show(int placement, GameObject* root, Image* img, Text* headline, GameObject* play)
{
    if (!root)
        return;
    const auto& slot = AdvertManager::Instance().slot(static_cast<AdPlacement>(placement));
    const bool on = slot.visible && slot.creative.has_value();
    if (root->activeSelf() != on)
        root->setActive(on);
    if (!on)
        return;
    Shown& s = _shown[static_cast<std::size_t>(placement)];
    if (s.id != slot.creative->id) {
        s.id = slot.creative->id;
        s.sprite = ServiceImages::fromBytes(slot.creative->image, slot.creative->id);
        if (img)
            img->setSprite(s.sprite);
        if (headline) {
            const int textId = slot.creative->headlineTextId;
            headline->setText(textId > 0 ? XmlLocalization::GetValue(textId) : slot.creative->headline);
        }
        if (play)
            play->setActive(!slot.creative->package.empty());
    }
}

void AdOverlay::update()
{
    // The adverts keep a phone's proportions on any window: the reference screen fits whole, so
    // a landscape window gets a banner of a phone's size, not one stretched across its width,
    // and the full-screen pieces stay on the screen.
    if (auto* scaler = getComponent<CanvasScaler>()) {
        const glm::vec2 ref = scaler->referenceResolution();
        const float wide = float(Screen::width()) * ref.y, tall = float(Screen::height()) * ref.x;
        scaler->setMatchWidthOrHeight(wide > tall ? 1.0f : 0.0f);
        // The banners hang from the top of the safe area, as a phone's advert SDK places them.
        const Insets in = UISafearea::insetsIn(scaler->scaleFactor(Screen::width(), Screen::height()));
        if (_banner)
            _banner->getComponent<RectTransform>()->setAnchoredPosition({0.0f, -in.top});
        if (_middle)
            _middle->getComponent<RectTransform>()->setAnchoredPosition({0.0f, MIDDLE_TOP - in.top});
        for (GameObject* whole : {_inter.get(), _reward.get()})
            if (whole) {
                auto* rt = whole->getComponent<RectTransform>();
                rt->setOffsetMin({in.left, in.bottom});
                rt->setOffsetMax({-in.right, -in.top});
            }
    }
    AdvertManager& ads = AdvertManager::Instance();
    show(static_cast<int>(AdPlacement::BANNER), _banner.get(), _imgBanner.get(), _txtBanner.get(), nullptr);
    show(static_cast<int>(AdPlacement::MIDDLE), _middle.get(), _imgMiddle.get(), _txtMiddle.get(), nullptr);
    show(static_cast<int>(AdPlacement::INTERSTITIAL), _inter.get(), _imgInter.get(), _txtInter.get(),
         _btnInterPlay.get());
    show(static_cast<int>(AdPlacement::REWARDED), _reward.get(), _imgReward.get(), _txtReward.get(),
         _btnRewardPlay.get());
    if (!_reward || !_reward->activeSelf())
        return;
    // The headline says what this viewing grants: the continue that asked for it, or the diamonds.
    if (_txtReward)
        _txtReward->setText(XmlLocalization::GetValue(GameManager::Instance().isRewardContinue ? TextId::CONTINUE_WATCH_AD
                                                                                              : TextId::AD_HEAD_DIAMONDS));
    const float played = ads.rewardPlayed(), length = ads.rewardLength();
    const float t = length > 0.0f ? std::clamp(played / length, 0.0f, 1.0f) : 1.0f;
    if (_txtCountdown)
        _txtCountdown->setText(ads.rewardEarned()
                                   ? XmlLocalization::GetValue(TextId::AD_REWARD_EARNED)
                                   : UIKit::format(XmlLocalization::GetValue(TextId::AD_REWARD_IN),
                                                   UIKit::number(secondsLeft(played, length))));
    UIKit::setShown(_txtWarning.get(), !ads.rewardEarned());
    if (_rewardBar)
        _rewardBar->getComponent<RectTransform>()->setSizeDelta({600.0f * t, 0.0f});
    if (_imgReward)
        _imgReward->transform().setLocalScale(glm::vec3(1.0f + 0.08f * t));
    if (_imgRewardBall) {
        // Three hops across the picture over the length of the piece.
        const float x = -260.0f + 520.0f * t;
        const float hop = std::abs(std::sin(t * 3.0f * 3.14159265f));
        _imgRewardBall->getComponent<RectTransform>()->setAnchoredPosition({x, -120.0f + 260.0f * hop});
    }
}
