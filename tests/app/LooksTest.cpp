/*
 * Checks that the ball designs have distinct textures and that design numbers outside the range
 * wrap round.
 */
#include "app/Looks.h"
#include "services/Def.h"
#include "engine/render/Texture.h"
#include "support/WorldFixture.h"

using namespace engine;
using app::Looks;

namespace {

class LooksTest : public WorldFixture {};

TEST_F(LooksTest, EveryBallDesignLooksDifferent)
{
    std::vector<TexturePtr> seen;
    for (int i = 0; i < Def::BALL_PRODUCT_COUNT; ++i) {
        const Material m = Looks::ball(i);
        ASSERT_TRUE(m.texture) << i;
        // Comparing with the earlier designs covers each pair once.
        for (std::size_t j = 0; j < seen.size(); ++j)
            EXPECT_NE(m.texture->pixels(), seen[j]->pixels()) << "designs " << j << " and " << i;
        seen.push_back(m.texture);
    }
    EXPECT_EQ(Looks::ball(Def::BALL_PRODUCT_COUNT).texture, seen.front()); // numbers wrap round
    // Wrapping works below zero too: -1 gives the last design.
    EXPECT_EQ(Looks::ball(-1).texture, seen.back());
}

} // namespace
