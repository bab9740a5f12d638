/*
 * Lays out the promotion page and fills it from cached pictures. build() creates twelve app
 * buttons plus the close, more and start buttons, all without their final pictures. onEnable()
 * asks the MoreManager for the icons and page pictures, then moves, scales and fills the same
 * twelve buttons for the layout it reports. A tap goes through MoreButton::onClick(), which picks
 * its action by the button's type. buildScene() puts the page up as a scene of its own.
 */
#include "ui/services/UIMoregames.h"

#include "core/InputManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Templates.h"
#include "engine/ui/UI.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "ui/services/ServiceImages.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/UIViews.h"

using namespace engine;

namespace {

// A picture from the cache at its native size; a missing or broken file leaves it as it was.
void load(Image* img, const std::string& path, bool nativeSize = true)
{
    // An empty path means there is no such picture, so no file is read and no warning logged.
    if (!img || path.empty())
        return;
    if (auto s = ServiceImages::fromFile(path)) {
        img->setSprite(s);
        if (nativeSize)
            img->setNativeSize();
    }
}

// Makes a bare button whose backing image is both its picture and its tap target. Callers add an
// icon on top or keep _imgShadow to set the picture later.
MoreButton* moreButton(const std::string& name, Transform* parent, MoreButton::MOREBUTTON_TYPE type, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size)
{
    GameObject* go = UIKit::object(name, parent);
    ui::place(*go, anchor, pos, size);
    Image* shadow = ui::createImage("Shadow", &go->transform(), {1.0f, 1.0f, 1.0f, 1.0f});
    UIKit::place(*shadow, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    auto* b = go->addComponent<Button>();
    b->setTargetGraphic(shadow);
    auto* mb = go->addComponent<MoreButton>();
    // Set after the component has been added, so awake() must not depend on it; onClick() reads it
    // at the time of the tap.
    mb->_type = type;
    mb->_imgShadow = shadow;
    return mb;
}

} // namespace

void MoreButton::awake()
{
    if (auto* b = gameObject().getComponent<Button>())
        b->onClick().subscribe(*this, [this] { onClick(); });
}

void MoreButton::onClick()
{
    switch (_type) {
    // packageInfo is filled by UIMoregames::onEnable(), so it is read at the tap and not bound
    // when the button is built.
    case GAME: Adapter::Instance().send(MESSAGE::MOREGAMES_GAME, packageInfo); break;
    case MORE: Adapter::Instance().send(MESSAGE::MOREGAMES_DEV); break;
    case START: UIManager::Instance().changeScene(Def::SCENE_MAIN); break;
    }
}

GameObject* UIMoregames::build()
{
    auto* view = open<UIMoregames>(UIScreens::SCREEN_MORE, false);
    GameObject* root = &view->gameObject();
    Image* bg = ui::createImage("ImgBackground", &root->transform(), {0.2f, 0.3f, 0.6f, 1.0f});
    ui::stretch(bg->gameObject());
    view->_imgBackground = bg;

    // Four rows of three; _moreBtns row by row.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // Row 2, column 1 gives index 7, placed at x 0 and y -600.
            const int i = r * 3 + c;
            MoreButton* b = moreButton("BtnGame" + std::to_string(i), &root->transform(), MoreButton::GAME,
                                       {0.5f, 1.0f}, {-220.0f + 220.0f * static_cast<float>(c),
                                                      -170.0f - 215.0f * static_cast<float>(r)},
                                       {200.0f, 200.0f});
            Image* icon = ui::createImage("Icon", &b->transform(), UIKit::WHITE);
            UIKit::place(*icon, {0.5f, 0.5f}, {0.0f, 0.0f}, {160.0f, 160.0f});
            // The icon and the badge lie over the backing, which is the button's target graphic;
            // they let taps through to it.
            icon->setRaycastTarget(false);
            Image* got = ui::createImage("GotIt", &b->transform(), UIKit::WHITE);
            UIKit::place(*got, {1.0f, 0.0f}, {-30.0f, 30.0f}, {80.0f, 80.0f});
            got->setRaycastTarget(false);
            // Hidden until onEnable() knows whether the app is installed.
            got->gameObject().setActive(false);
            b->_imgIcon = icon;
            b->_imgGotIt = got;
            view->_moreBtns[static_cast<std::size_t>(i)] = b;
        }
    MoreButton* close = moreButton("BtnX", &root->transform(), MoreButton::START, {1.0f, 1.0f}, {-70.0f, -70.0f},
                                   {96.0f, 96.0f});
    // These three buttons have no icon: their whole picture is the backing, so the view keeps that
    // image to load into.
    view->_imgX = close->_imgShadow.get();
    MoreButton* more = moreButton("BtnMore", &root->transform(), MoreButton::MORE, {0.5f, 0.0f}, {-150.0f, 60.0f},
                                  {260.0f, 110.0f});
    view->_imgMore = more->_imgShadow.get();
    MoreButton* start = moreButton("BtnStart", &root->transform(), MoreButton::START, {0.5f, 0.0f}, {150.0f, 60.0f},
                                   {260.0f, 110.0f});
    view->_imgStart = start->_imgShadow.get();
    return root;
}

void UIMoregames::onEnable()
{
    // The page is the publisher's own advert: no banner over it.
    Adapter::Instance().send(MESSAGE::HIDE_ADMOB_BANNER);
    MoreManager& more = MoreManager::Instance();
    std::array<MoreManager::IconInfo, MoreManager::PAGE_ICONS> icons{};
    MoreManager::MoreEtcImgInfo etc;
    more.getIconlist(icons, etc);
    // No native size here: the background must stay stretched over the screen as build() set it.
    load(_imgBackground.get(), etc.strBackgroundfile, false);

    // Both layouts hold twelve buttons, 2 x 6 or 4 x 3, so the same objects serve either one.
    const bool row = more.m_cScreen == MoreManager::_row;
    const int rows = row ? 2 : 4, cols = row ? 6 : 3;
    // Two rows of six are the landscape page's; here they sit smaller across the same width.
    const float cell = row ? 116.0f : 220.0f, size = row ? 108.0f : 200.0f, scale = size / 200.0f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            MoreButton* b = _moreBtns[static_cast<std::size_t>(r * cols + c)].get();
            // Buttons are numbered along the rows but apps down the columns. At row 1, column 2
            // the 4 x 3 layout pairs button 5 with app 9, and the 2 x 6 layout pairs button 8 with
            // app 5.
            const std::size_t app = static_cast<std::size_t>(r + c * rows);
            if (!b || app >= icons.size())
                continue;
            auto* rt = b->getComponent<RectTransform>();
            // Subtracting half of (cols - 1) centres the columns: three columns stand at -220, 0
            // and 220, six run from -290 to 290.
            rt->setAnchoredPosition({cell * (static_cast<float>(c) - (cols - 1) / 2.0f),
                                     (row ? -420.0f : -170.0f) - (row ? 130.0f : 215.0f) * static_cast<float>(r)});
            // The scale is 1 for the 4 x 3 layout and 108 / 200 = 0.54 for the other. It shrinks
            // the icon and badge along with the button, whatever native size their pictures bring.
            b->transform().setLocalScale(glm::vec3(scale));
            const MoreManager::IconInfo& info = icons[app];
            load(b->_imgShadow.get(), etc.strBtnbackfile);
            b->packageInfo = info.strPackage;
            load(b->_imgIcon.get(), info.strImgfile);
            const bool installed = info.nExist == MoreManager::_exist;
            // Written in both cases because the buttons are reused: an icon faded at an earlier
            // opening has to become opaque again when its slot gets another app.
            if (b->_imgIcon)
                b->_imgIcon->setColor({1.0f, 1.0f, 1.0f, installed ? INSTALLED_ALPHA : 1.0f});
            if (b->_imgGotIt) {
                b->_imgGotIt->gameObject().setActive(installed);
                if (installed)
                    load(b->_imgGotIt.get(), etc.strGotitfile);
            }
        }
    load(_imgX.get(), etc.strXbtnfile);
    load(_imgMore.get(), etc.strMorebtnfile);
    load(_imgStart.get(), etc.strStartbtnfile);
}

bool UIMoregames::backkey()
{
    // The back key leads into the game, just as the close and start buttons do.
    UIManager::Instance().changeScene(Def::SCENE_MAIN);
    return true;
}

void UIMoregames::buildScene()
{
    // The result is dropped; the call is there to make sure the instance exists in this scene. The
    // canvas comes next because the screen is shown on it.
    InputManager::Instance();
    UIViews::buildCanvas();
    UIManager::Instance().showScreen(UIScreens::SCREEN_MORE);
}

namespace {
// Ties the screen's id to build(), so showScreen() in buildScene() can find the page.
const ScreenTemplate registered{UIScreens::SCREEN_MORE, UIMoregames::build};
// The promotion page is an engine scene of its own too.
[[maybe_unused]] const bool sceneRegistered = (SceneManager::registerScene(Def::SCENE_MORE, UIMoregames::buildScene), true);
}
