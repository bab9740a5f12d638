#include <algorithm>
#include <functional>

#include "engine/platform/NotBuiltYet.h"
#include "support/WorldFixture.h"
#include "targets/Drum.h"
#include "targets/Parasuit.h"

using namespace engine;

namespace {

class UnbuiltPartsTest : public WorldFixture {};

template <class T>
T* make()
{
    return GameObject::create("Probe")->addComponent<T>();
}

// What is not built yet says so in the log instead of passing for done with an empty body.
TEST_F(UnbuiltPartsTest, EachSaysItIsNotBuiltYet)
{
    const struct {
        const char* what;
        std::function<void()> use;
    } cases[] = {
        {"Parasuit fall, bomb and hits", [] { make<Parasuit>(); }},
        {"Drum fall and hits", [] { make<Drum>(); }},
    };
    LogCapture quiet;
    for (const auto& c : cases) {
        c.use();
        const auto reported = notBuiltYetReported();
        EXPECT_NE(std::find(reported.begin(), reported.end(), c.what), reported.end()) << c.what;
    }
}

} // namespace
