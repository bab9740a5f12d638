/*
 * Checks that scripted touches, mouse moves and keys reach game code as the right sequence of
 * per-frame states. ScriptedInput queues one action per frame, step() plays them, and a Sampler
 * component logs what Input reports during its update(). Expected logs therefore read in frame
 * order, and within a frame touches come before mouse and keys.
 */
#include "engine/input/ScriptedInput.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Samples the input state each frame as game code sees it in update().
class Sampler : public Component {
public:
    std::vector<std::string> log;
    void update() override
    {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::getTouch(i);
            // Indexed by the value of TouchPhase, so the words must stay in the order of that
            // enum.
            static const char* phases[] = {"began", "moved", "still", "ended", "cancelled"};
            log.push_back("touch" + std::to_string(t.fingerId) + ":" + phases[static_cast<int>(t.phase)]);
        }
        if (Input::getMouseButtonDown(0))
            log.push_back("mouse:down");
        if (Input::getMouseButtonUp(0))
            log.push_back("mouse:up");
        if (Input::getKeyDown(Key::ESCAPE))
            log.push_back("back");
    }
};

class InputTest : public WorldFixture {
protected:
    // Made on first use. A test that reads the log has to call this before stepping, or the frames
    // already played go unseen.
    Sampler* sampler() { return _s ? _s : (_s = GameObject::create("S")->addComponent<Sampler>()); }
    Sampler* _s = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(InputTest, ScriptedTouchSwipePlaysOnePhasePerFrame)
{
    sampler();
    // Two move frames between touching and lifting make four frames; the fifth step shows that
    // nothing follows.
    ScriptedInput::get().touchSwipe({0.5f, 0.1f}, {0.5f, 0.6f}, 2);
    step(5);
    EXPECT_EQ(sampler()->log, (Log{"touch0:began", "touch0:moved", "touch0:moved", "touch0:ended"}));
    EXPECT_FALSE(ScriptedInput::get().busy());
}

TEST_F(InputTest, TouchPositionAndDeltaAreInPixelsFromTheBottomLeft)
{
    Screen::setSize(720, 1280);
    // Held, the finger is still there to read after the swipe. At 720 × 1280, x is 0.25 * 720 =
    // 180, y is 0.2 * 1280 = 256, and the last move is 0.1 * 1280 = 128.
    ScriptedInput::get().touchSwipe({0.25f, 0.1f}, {0.25f, 0.2f}, 1, ScriptedInput::Release::HOLD);
    step(2);
    const Touch t = Input::getTouch(0);
    EXPECT_FLOAT_EQ(t.position.x, 180.0f);
    EXPECT_FLOAT_EQ(t.position.y, 256.0f);
    EXPECT_FLOAT_EQ(t.deltaPosition.y, 128.0f);
    // Nothing is fed for this frame, so the held finger turns stationary and its delta drops to 0.
    step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::STATIONARY);
    EXPECT_FLOAT_EQ(Input::getTouch(0).deltaPosition.y, 0.0f);
}

TEST_F(InputTest, CancelledSecondFingerAndMouseAndBackKey)
{
    sampler();
    ScriptedInput& s = ScriptedInput::get();
    s.queueFrame([] {
        Input::feedTouch(0, TouchPhase::BEGAN, {10, 10});
        Input::feedTouch(1, TouchPhase::BEGAN, {20, 20});
    });
    // Finger 0 is not fed in this frame, which is why it logs as still beside the cancelled finger
    // 1.
    s.queueFrame([] { Input::feedTouch(1, TouchPhase::CANCELED, {20, 20}); });
    s.queueFrame([] { Input::feedTouch(0, TouchPhase::ENDED, {10, 10}); });
    s.mouseSwipe({0.1f, 0.1f}, {0.1f, 0.5f}, 1);
    s.tapKey(Key::ESCAPE);
    // Three touch frames, then the mouse press, move and release, then the key. The mouse move
    // leaves no entry because Sampler logs only button changes.
    step(8);
    EXPECT_EQ(sampler()->log, (Log{"touch0:began", "touch1:began", "touch0:still", "touch1:cancelled", "touch0:ended",
                                   "mouse:down", "mouse:up", "back"}));
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
