/*
 * Drives the UI event system with pointer calls, presses by control name and raw SDL events, and
 * checks clicks, tints, selection and scrolling. The fixture lays one button in the middle of a
 * 720 x 1280 screen and counts its clicks; tests that need more add canvases, groups or a scroll
 * view around it. Pointer state carries over from call to call, so a down has to be paired with an
 * up or a cancel before the next gesture. Frames matter only for what is tied to time, such as
 * gliding and forgetting a lifted finger.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/ui/UI.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class EventSystemTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Screen::setSize(720, 1280);
        canvas = ui::createCanvas("Canvas");
        play = ui::createButton("PlayButton", &canvas->transform(), "Play");
        // Centred at 200 x 100, the button spans x 260 to 460 and y 590 to 690. Points used as
        // misses, such as (360, 900) and (20, 20), lie outside that.
        ui::place(play->gameObject(), {0.5f, 0.5f}, {0, 0}, {200, 100});
        play->onClick().subscribe([this] { ++clicks; });
    }

    EventSystem& events() { return EventSystem::current(); }
    // Half of the 720 x 1280 screen set in SetUp, which is also the middle of the button.
    glm::vec2 centre() const { return {360, 640}; }

    Canvas* canvas = nullptr;
    Button* play = nullptr;
    int clicks = 0;
};

TEST_F(EventSystemTest, ClickNeedsDownAndUpOverTheSameButton)
{
    struct Case {
        const char* what;
        glm::vec2 down, up;
        bool clicked;
    } cases[] = {
        {"tap", {360, 640}, {360, 640}, true},
        {"released off the button", {360, 640}, {360, 900}, false},
        {"pressed off, released on", {360, 900}, {360, 640}, false},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a click left from the one before cannot count.
        clicks = 0;
        events().pointerDown(0, c.down);
        events().pointerUp(0, c.up);
        // Compared with exactly 1, so a tap that clicked twice would fail as well.
        EXPECT_EQ(clicks == 1, c.clicked) << c.what;
    }
}

TEST_F(EventSystemTest, PressedTintOnlyWhileHeld)
{
    Graphic* g = play->targetGraphic();
    events().pointerDown(0, centre());
    EXPECT_TRUE(play->isPressed());
    EXPECT_EQ(g->tint(), play->colors().pressed);
    events().pointerUp(0, centre());
    EXPECT_EQ(g->tint(), play->colors().normal);
}

TEST_F(EventSystemTest, DisabledButtonsAndGroupsIgnorePresses)
{
    play->setInteractable(false);
    EXPECT_FALSE(events().pressControl("PlayButton"));
    EXPECT_EQ(play->targetGraphic()->tint(), play->colors().disabled);
    play->setInteractable(true);
    // The group sits on the canvas object, above the button, so this checks that an ancestor's
    // setting blocks a button that is itself interactable.
    auto* group = canvas->gameObject().addComponent<CanvasGroup>();
    group->setInteractable(false);
    EXPECT_FALSE(events().pressControl("PlayButton"));
    group->setInteractable(true);
    EXPECT_TRUE(events().pressControl("PlayButton"));
    // Three presses were tried and only the last one got through.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressByNameGoesThroughWhatCoversTheControl)
{
    Canvas* popupCanvas = ui::createCanvas("PopupCanvas", 10);
    Image* dim = ui::createImage("Dim", &popupCanvas->transform(), {0, 0, 0, 0.5f});
    // Stretched over its whole canvas, so the point where the button would be pressed is covered
    // too.
    ui::stretch(dim->gameObject());
    EXPECT_FALSE(events().pressControl("PlayButton"));
    EXPECT_EQ(clicks, 0);

    // The image stays active and on top, but it no longer catches the press, which falls through
    // to the button.
    dim->setRaycastTarget(false);
    EXPECT_TRUE(events().pressControl("PlayButton"));
    EXPECT_EQ(clicks, 1);

    play->gameObject().setActive(false);
    // An inactive control and an unknown name both just report false.
    EXPECT_FALSE(events().pressControl("PlayButton"));
    EXPECT_FALSE(events().pressControl("NoSuchButton"));
}

TEST_F(EventSystemTest, PointerOverUiAndSelection)
{
    events().pointerDown(0, {20, 20});
    EXPECT_FALSE(events().isPointerOverGameObject());
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
    events().pointerUp(0, {20, 20});

    events().pointerDown(0, centre());
    EXPECT_TRUE(events().isPointerOverGameObject(0));
    // Pointers are tracked by id: pressing with 0 says nothing about 1.
    EXPECT_FALSE(events().isPointerOverGameObject(1));
    events().pointerUp(0, centre());
    EXPECT_EQ(events().currentSelectedGameObject(), &play->gameObject()) << "a pressed button stays selected";

    events().pointerDown(0, {20, 20});
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr) << "pressing empty space clears it";
}

TEST_F(EventSystemTest, ADragStartedOnAButtonScrollsInsteadOfClicking)
{
    GameObject* view = ui::createObject("Scroll", &canvas->transform());
    ui::stretch(*view);
    auto* scroll = view->addComponent<ScrollRect>();
    view->addComponent<RectMask>();
    // Fully transparent, yet it can be hit, which gives the view a surface to drag where no button
    // lies.
    Image* hit = ui::createImage("Hit", &view->transform(), {0, 0, 0, 0});
    ui::stretch(hit->gameObject());
    hit->transform().setAsFirstSibling();
    GameObject* content = ui::createObject("Content", &view->transform());
    // 4000 units of content in a 1280 view leave 2720 to scroll; a normalized position of 1 is the
    // top and 0 the bottom.
    ui::place(*content, {0, 1}, {0, 0}, {720, 4000});
    scroll->setContent(content->getComponent<RectTransform>());
    play->transform().setParent(&content->transform(), false);
    // Hung 600 below the top of the content, the button spans y 600 to 700, so the press point at
    // y 650 is its middle.
    ui::place(play->gameObject(), {0.5f, 1}, {0, -600}, {200, 100});
    canvas->layout();
    glm::vec2 at(360, 650);
    ASSERT_EQ(events().raycast(at), &play->gameObject());

    events().pointerDown(0, at);
    events().pointerMove(0, at + glm::vec2(0, -5));
    EXPECT_TRUE(play->isPressed()) << "below the drag threshold it is still a press";
    // This passes the threshold and turns the press into a drag. Of the 300 pixels 295 count, so
    // the position becomes 1 - 295 / 2720, about 0.892.
    events().pointerMove(0, at + glm::vec2(0, -300));
    EXPECT_FALSE(play->isPressed());
    events().pointerUp(0, at + glm::vec2(0, -300));
    EXPECT_EQ(clicks, 0);
    // The 5 pixels moved before the drag began do not scroll.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 295.0f / (4000 - 1280), 1e-4f);

    // Dragging past either end is held at the end.
    events().pointerDown(0, at);
    // The button has scrolled up to y 305 to 405, so this drag starts on the transparent image
    // instead. Pulling down 3000 far exceeds the 295 scrolled so far.
    events().pointerMove(0, at + glm::vec2(0, 3000));
    events().pointerUp(0, at + glm::vec2(0, 3000));
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->setVerticalNormalizedPosition(0.0f);
    // The new scroll position shows in screenRect only after a layout pass. At position 0 the
    // content's lower edge meets the screen's at 1280.
    canvas->layout();
    EXPECT_NEAR(content->getComponent<RectTransform>()->screenRect().bottom(), 1280, 0.01f);
}

TEST_F(EventSystemTest, ACancelledTouchNeverClicks)
{
    events().pointerDown(3, centre());
    events().pointerCancel(3);
    // The late up for a cancelled pointer must find no press to complete, although it lands on the
    // button.
    events().pointerUp(3, centre());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(play->isPressed());
}

} // namespace

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    // Zeroed first, so the fields not set here have a known value.
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window from 0 to 1, whereas mouse events
    // carry window coordinates.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(EventSystemTest, WindowEventsDriveThePointers)
{
    // A finger tap on the button (fractions of the window) clicks it.
    events().handleSdlEvent(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    // SDL's own finger id, here 77, is mapped to a small pointer index.
    EXPECT_TRUE(events().isPointerOverGameObject(0)) << "the first finger is pointer 0";
    events().handleSdlEvent(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events().isPointerOverGameObject(0)) << "a lifted finger still counts in its frame";
    step();
    EXPECT_FALSE(events().isPointerOverGameObject(0));

    // The mouse copy SDL makes of a touch is ignored; the real mouse clicks.
    SDL_Event down{}, up{};
    down.type = SDL_MOUSEBUTTONDOWN;
    // SDL puts this id on mouse events it makes up from touches. Handling them as well would click
    // twice for one tap.
    down.button.which = SDL_TOUCH_MOUSEID;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 360;
    down.button.y = 640;
    // Copied after the fields are filled, so both events share position, button and source.
    up = down;
    up.type = SDL_MOUSEBUTTONUP;
    EXPECT_FALSE(events().handleSdlEvent(down));
    EXPECT_FALSE(events().handleSdlEvent(up));
    EXPECT_EQ(clicks, 1);
    // Any id other than the touch one stands for a real mouse; the same two events now click.
    down.button.which = up.button.which = 0;
    events().handleSdlEvent(down);
    events().handleSdlEvent(up);
    EXPECT_EQ(clicks, 2);
}

} // namespace

namespace {

TEST_F(EventSystemTest, AFlickGlidesOnAndStopsAtTheEnd)
{
    GameObject* view = ui::createObject("Scroll", &canvas->transform());
    ui::stretch(*view);
    auto* scroll = view->addComponent<ScrollRect>();
    ui::stretch(ui::createImage("Hit", &view->transform(), {0, 0, 0, 0})->gameObject());
    GameObject* content = ui::createObject("Content", &view->transform());
    // Much taller than the view, leaving 18720 to scroll, so the glide has room to die out by
    // itself before reaching the end.
    ui::place(*content, {0, 1}, {0, 0}, {720, 20000});
    scroll->setContent(content->getComponent<RectTransform>());
    play->gameObject().setActive(false);

    glm::vec2 at(360, 1000);
    events().pointerDown(0, at);
    for (int i = 1; i <= 6; ++i) {
        // A frame passes before each move, so the drag has a speed of 40 pixels per frame for the
        // glide to start from.
        step();
        events().pointerMove(0, at - glm::vec2(0, 40.0f * i));
    }
    events().pointerUp(0, at - glm::vec2(0, 240));
    // Turned round to measure the distance from the top, so the value grows as the content scrolls
    // on.
    float released = 1.0f - scroll->verticalNormalizedPosition();
    step(30);
    float glided = 1.0f - scroll->verticalNormalizedPosition();
    EXPECT_GT(glided, released) << "the content keeps moving after the finger lifts";
    step(600);
    // An exact comparison: the velocity has to reach zero, not just fade towards it.
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f)) << "and comes to rest";
    float rest = scroll->verticalNormalizedPosition();
    step(10);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), rest);

    // A flick towards the top end stops there.
    events().pointerDown(0, at);
    for (int i = 1; i <= 6; ++i) {
        step();
        events().pointerMove(0, at + glm::vec2(0, 200.0f * i));
    }
    events().pointerUp(0, at + glm::vec2(0, 1200));
    step(300);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // Hitting the end must also clear the speed, not only hold the position.
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
}

} // namespace
