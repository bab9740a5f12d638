/*
 * Opens popups, notices and side panels and checks what they build, sound and do until they are
 * gone. Small probe views are registered as templates under their names, and a scene with one
 * layer for screens and one for popups gives the manager a place to put them. Most tests ask the
 * manager for a popup by name, run the clock and look at what is on top. The click sound goes
 * through one process-wide player, which a test may replace with a recorder and the fixture puts
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/UIScreens.h"
#include "engine/object/Objects.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "support/WorldFixture.h"
#include "ui/UIManager.h"
#include "ui/popups/Popup.h"

using namespace engine;

namespace {

// A notice that goes away by itself, on the clock it is given.
template <Popup::TimeKind KIND>
class NoticeProbe : public Popup {
public:
    static constexpr double SECONDS = 1.0;
    // Static, so the count can be read without the notice at hand. Each instantiation has its own
    // counter, which keeps the two clocks apart.
    static inline int timedOuts = 0;
    // The countdown starts with the showing, not with the building, so a view that is activated
    // again gets a full period.
    void onEnable() override { closeAfter(SECONDS, KIND); }
    void timedOut() override { ++timedOuts; }
};
using RealNotice = NoticeProbe<Popup::REAL_TIME>;
using GameNotice = NoticeProbe<Popup::GAME_TIME>;

// A side panel, from either side.
template <SlidePopup::Side SIDE>
class SideProbe : public SlidePopup {
public:
    // Also the distance the panel travels: the tests expect its x to go between 0 and this width.
    static constexpr float WIDTH = 400.0f;
    static GameObject* build(const char* name)
    {
        auto* view = open<SideProbe>(name, {.dim = 0.45f});
        view->sidePanel(ui::createImage("Panel", &view->transform(), {1, 1, 1, 1}), SIDE, WIDTH);
        return &view->gameObject();
    }
    // Tied to activation, so a panel closed and shown again starts from outside and does not
    // simply appear where it rests.
    void onEnable() override { slideIn(); }
};
using LeftPanel = SideProbe<SlidePopup::Side::LEFT>;
using RightPanel = SideProbe<SlidePopup::Side::RIGHT>;

class PlainPopup : public Popup {};

// Each name is given twice: as the key the manager is asked for, and as the name of the root
// object that top() reads back. The two must agree, or the comparisons in the tests fail.
const PopupTemplate realNotice{"ProbeRealNotice", [] { return &Popup::open<RealNotice>("ProbeRealNotice")->gameObject(); }};
const PopupTemplate gameNotice{"ProbeGameNotice", [] { return &Popup::open<GameNotice>("ProbeGameNotice")->gameObject(); }};
const PopupTemplate cover{"ProbeCover", [] { return &Popup::open<PlainPopup>("ProbeCover")->gameObject(); }};
const PopupTemplate leftPanel{"ProbeLeftPanel", [] { return LeftPanel::build("ProbeLeftPanel"); }};
const PopupTemplate rightPanel{"ProbeRightPanel", [] { return RightPanel::build("ProbeRightPanel"); }};

// Initialised before the tests run, so the scene is known by the time SetUp loads it by name.
const bool sceneRegistered = [] {
    SceneManager::registerScene("PopupBaseTestScene", [] {
        Canvas* canvas = ui::createCanvas("Canvas");
        ui::stretch(*ui::createObject("UIScreen", &canvas->transform()));
        ui::stretch(*ui::createObject("UIPopup", &canvas->transform()));
    });
    return true;
}();

class PopupBaseTest : public WorldFixture {
protected:
    UIScreen::SoundPlayer _gamePlayer;
    void SetUp() override
    {
        WorldFixture::SetUp();
        ASSERT_TRUE(sceneRegistered);
        ASSERT_TRUE(SceneManager::loadSceneNow("PopupBaseTestScene"));
        // Statics outlive a test, so without this a count from one test would show up in the next.
        RealNotice::timedOuts = GameNotice::timedOuts = 0;
        // The setter returns the player it replaces. Putting in null for a moment is how the
        // current one is read; it then goes straight back as a copy, and the member keeps its own
        // for TearDown.
        _gamePlayer = UIScreen::setSoundPlayer(nullptr);
        UIScreen::setSoundPlayer(_gamePlayer);
    }
    void TearDown() override
    {
        // The game's own player goes back: later tests of this process click through it.
        UIScreen::setSoundPlayer(std::move(_gamePlayer));
        WorldFixture::TearDown();
    }
    // Gives "none" for an empty stack, so a failed comparison prints readable names. Being static,
    // it can be passed as a plain function to the side panel check below.
    static std::string top()
    {
        UIScreen* s = UIManager::Instance().topPopup();
        return s ? s->gameObject().name() : "none";
    }
    // Null means that nothing is on top or that the top popup is of another type, so assert on the
    // result before using it.
    template <class View>
    View* show(const char* name)
    {
        UIManager::Instance().showPopup(name);
        return dynamic_cast<View*>(UIManager::Instance().topPopup());
    }
};

TEST_F(PopupBaseTest, OpenLaysDownTheRootTheSoundAndTheDimAsAsked)
{
    struct Case {
        Popup::Opening opening;
        float dim; // NO_DIM: no dimming layer
        std::string sound;
    } cases[] = {
        {{}, 0.6f, "Sound/Button"},
        {{.dim = 0.35f}, 0.35f, "Sound/Button"},
        {{.dim = Popup::NO_DIM, .sound = false}, Popup::NO_DIM, ""},
        {{.dim = 0.0f}, 0.0f, "Sound/Button"}, // clear, but it still swallows presses
    };
    for (const Case& c : cases) {
        auto* view = Popup::open<PlainPopup>("Probe", c.opening);
        // Added after open() has returned, so it has to be the second child when there is a dim
        // layer and the first when there is none.
        ui::createImage("Content", &view->transform(), {1, 1, 1, 1});
        GameObject& root = view->gameObject();
        EXPECT_EQ(root.name(), "Probe");
        EXPECT_TRUE(view->isPopup());
        EXPECT_EQ(view->soundButton(), c.sound);
        auto* rt = root.getComponent<RectTransform>();
        EXPECT_EQ(rt->anchorMin(), glm::vec2(0.0f));
        EXPECT_EQ(rt->anchorMax(), glm::vec2(1.0f)) << "the root covers the screen";
        Image* dim = view->dimLayer();
        if (c.dim == Popup::NO_DIM) {
            EXPECT_EQ(dim, nullptr);
            EXPECT_EQ(root.transform().getChild(0)->gameObject().name(), "Content");
        } else if (dim) {
            EXPECT_EQ(&dim->transform(), root.transform().getChild(0)) << "behind everything the popup lays out";
            EXPECT_FLOAT_EQ(dim->color().a, c.dim);
            EXPECT_TRUE(dim->raycastTarget());
        } else {
            // Recorded without leaving the test, so the root is still destroyed and the remaining
            // cases still run.
            ADD_FAILURE() << "no dim for alpha " << c.dim;
        }
        // These popups were opened directly and not through the manager, so the test removes each
        // one itself.
        engine::destroy(&root);
    }
}

TEST_F(PopupBaseTest, ClickPlaysTheButtonSoundOnceThroughTheSoundPlayer)
{
    std::vector<std::pair<std::string, float>> played;
    // The recorder refers to a local vector, so nothing may click between the end of the test body
    // and the moment TearDown puts the other player back.
    UIScreen::setSoundPlayer([&](const std::string& clip, float volume) { played.emplace_back(clip, volume); });
    auto* cover = show<PlainPopup>("ProbeCover");
    ASSERT_NE(cover, nullptr);
    cover->close();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], std::make_pair(std::string("Sound/Button"), 1.0f));
    // Two ways to have no clip: a popup opened without sound, and an empty name given directly.
    // Neither may add to the one entry that close() left.
    auto* silent = Popup::open<PlainPopup>("Silent", {.sound = false});
    silent->click();
    UIScreen::click("");
    EXPECT_EQ(played.size(), 1u) << "no clip, no sound";
}

TEST_F(PopupBaseTest, ANoticeClosesByTheClockItWasGivenWhilePlayIsHeld)
{
    Time::setTimeScale(0.0f);
    ASSERT_NE(show<RealNotice>("ProbeRealNotice"), nullptr);
    // The two readings stand on either side of the deadline, at 0.9 s and 1.1 s, so a timer that
    // fires at once fails as surely as one that never fires.
    runSeconds(RealNotice::SECONDS - 0.1);
    EXPECT_EQ(top(), "ProbeRealNotice");
    runSeconds(0.2);
    EXPECT_EQ(top(), "none") << "real time runs on with the time scale at 0";
    EXPECT_EQ(RealNotice::timedOuts, 1);

    ASSERT_NE(show<GameNotice>("ProbeGameNotice"), nullptr);
    runSeconds(GameNotice::SECONDS + 0.5);
    EXPECT_EQ(top(), "ProbeGameNotice") << "game time stands while play is held";
    Time::setTimeScale(1.0f);
    // The 1.5 s spent at scale 0 must not count. The notice needs its full second from here on.
    runSeconds(GameNotice::SECONDS + 0.1);
    EXPECT_EQ(top(), "none");
    EXPECT_EQ(GameNotice::timedOuts, 1);
}

TEST_F(PopupBaseTest, ANoticeGoesFromUnderAPopupOpenedOverItAndLeavesThatOne)
{
    auto* notice = show<RealNotice>("ProbeRealNotice");
    ASSERT_NE(notice, nullptr);
    show<PlainPopup>("ProbeCover");
    // The notice is no longer on top when its time is up. Closing whatever is on top would take
    // the cover instead, so both views are checked.
    runSeconds(RealNotice::SECONDS + 0.1);
    EXPECT_EQ(top(), "ProbeCover");
    EXPECT_FALSE(notice->gameObject().activeSelf());
    EXPECT_EQ(RealNotice::timedOuts, 1);
}

// Takes one panel through a whole showing. shownX and hiddenX are its x at rest and outside the
// screen, and towardItsSide is the sign of x that leads out, -1 for left and 1 for right. A failed
// ASSERT leaves only this function, so the caller still tries the other side.
template <class Panel>
void slidesInAndSwipesOut(const char* name, float shownX, float hiddenX, float towardItsSide,
                          const std::function<void(double)>& run, const std::function<std::string()>& top)
{
    UIManager::Instance().showPopup(name);
    auto* p = dynamic_cast<Panel*>(UIManager::Instance().topPopup());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->_panel->anchoredPosition().x, hiddenX) << name << " starts outside the screen";
    // Closing is refused while the panel comes in, allowed at rest, and refused again once it is
    // on its way out.
    EXPECT_FALSE(p->closeAble());
    p->closePopup(); // during the slide-in: ignored
    run(SlidePopup::SLIDE_SECONDS / 2);
    const float half = p->_panel->anchoredPosition().x;
    // Only strictly between the ends, not at the exact middle, so the easing curve may change. min
    // and max are needed because the shown x is the larger one for a left panel and the smaller
    // one for a right panel.
    EXPECT_TRUE(half > std::min(shownX, hiddenX) && half < std::max(shownX, hiddenX)) << name << " on its way";
    run(SlidePopup::SLIDE_SECONDS / 2 + 0.1);
    EXPECT_FLOAT_EQ(p->_panel->anchoredPosition().x, shownX) << name;
    EXPECT_TRUE(p->closeAble());
    EXPECT_EQ(top(), name);

    PointerEventData e;
    e.position = {300.0f, 500.0f};
    p->onPointerDown(e);
    e.position.x -= towardItsSide * SlidePopup::SWIPE_PIXELS;
    p->onDrag(e);
    EXPECT_TRUE(p->closeAble()) << name << ": a drag away from its side is no swipe";
    // The distance counts from the press, not from the last event. With S for SWIPE_PIXELS and a
    // right panel, x goes from 300 to 300 - S, then to 300 + S - 1. That single move is almost 2S
    // long and still must not close; the next pixel makes it exactly S.
    e.position.x += towardItsSide * (2.0f * SlidePopup::SWIPE_PIXELS - 1.0f);
    p->onDrag(e);
    EXPECT_TRUE(p->closeAble()) << name << ": one pixel short";
    e.position.x += towardItsSide;
    p->onDrag(e);
    EXPECT_FALSE(p->closeAble());
    run(SlidePopup::SLIDE_SECONDS + 0.1);
    // The pointer is still good here because a closed view is kept and only deactivated.
    EXPECT_FLOAT_EQ(p->_panel->anchoredPosition().x, hiddenX) << name << " slid back out";
    EXPECT_EQ(top(), "none");
}

TEST_F(PopupBaseTest, ASidePanelSlidesInFromItsSideAndASwipeBackThatWaySlidesItOut)
{
    auto run = [this](double s) { runSeconds(s); };
    // The pivot is on the panel's right edge: from the left x = width shows it, from the right x = 0.
    slidesInAndSwipesOut<LeftPanel>("ProbeLeftPanel", LeftPanel::WIDTH, 0.0f, -1.0f, run, top);
    slidesInAndSwipesOut<RightPanel>("ProbeRightPanel", 0.0f, RightPanel::WIDTH, 1.0f, run, top);
}

TEST_F(PopupBaseTest, ASidePanelOpenedAgainSlidesInAgain)
{
    UIManager& ui = UIManager::Instance();
    ui.showPopup("ProbeRightPanel");
    auto* p = dynamic_cast<RightPanel*>(ui.topPopup());
    ASSERT_NE(p, nullptr);
    runSeconds(SlidePopup::SLIDE_SECONDS + 0.1);
    ui.OnBackKey();
    runSeconds(SlidePopup::SLIDE_SECONDS + 0.1);
    ASSERT_EQ(top(), "none");
    ui.showPopup("ProbeRightPanel");
    // Checked before any step: activation alone must put the panel outside and refuse closing, or
    // it would show at rest for a frame. The old pointer serves again because the manager reuses
    // the view.
    EXPECT_FALSE(p->closeAble());
    EXPECT_FLOAT_EQ(p->_panel->anchoredPosition().x, RightPanel::WIDTH);
    runSeconds(SlidePopup::SLIDE_SECONDS + 0.1);
    EXPECT_TRUE(p->closeAble());
    EXPECT_FLOAT_EQ(p->_panel->anchoredPosition().x, 0.0f);
}


} // namespace
