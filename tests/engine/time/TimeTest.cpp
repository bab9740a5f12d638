#include "support/WorldFixture.h"

using namespace engine;

namespace {

class TimeTest : public WorldFixture {};

TEST_F(TimeTest, AHitchLongerThanTheStepsCanCoverKeepsFixedTimeWithGameTime)
{
    // Owed time past the step cap is dropped; game time must drop it too, or fixed-step code
    // (collision callbacks, waits and delayed destroys started there) lags further behind the
    // frame clock with every hitch.
    struct Case {
        double hitch;
        float scale;
    };
    for (const Case& c : {Case{0.25, 1.0f}, Case{1.0, 1.0f}, Case{0.2, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << c.hitch << " s at x" << c.scale);
        Engine::get().resetWorld();
        Time::setTimeScale(c.scale);
        step(3);
        for (int i = 0; i < 3; ++i) {
            const double before = Time::timeAsDouble();
            Engine::get().frame(c.hitch);
            EXPECT_NEAR(Time::timeAsDouble() - before, Time::deltaTime(), 1e-6);
            step(2);
        }
        EXPECT_LE(Time::timeAsDouble() - Time::fixedTime(), Time::fixedDeltaTime() + 1e-6);
        EXPECT_GE(Time::timeAsDouble() - Time::fixedTime(), -1e-6);
    }
}

} // namespace
