/*
 * Moves a gravity-free panel below the play area and checks that it switches itself off and sets
 * off the check for the end of the game, and that reset brings it back to its place.
 */
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "targets/PanelNG.h"

namespace {

class PanelNGTest : public GameSceneFixture {};

TEST_F(PanelNGTest, KnockedOutOfThePlayAreaItVanishesAndTheGameIsChecked)
{
    writeLevel(1, GameManager::PLATE, 3, {{Obstacle::PANEL_H_NO_GRAVITY, {0, 2, 12}}}, 5);
    play(1);
    auto* panel = engine::findObjectOfType<PanelNG>();
    ASSERT_NE(panel, nullptr);
    runSeconds(0.5);
    EXPECT_NEAR(panel->transform().position().y, 2.0f, 1e-3f); // gravity does not pull it
    // Set before the panel drops out, so that the check it sets off ends in the popup.
    game->session().setScores(5, game->session().enemyScore());
    panel->transform().setPosition({0, -5, 12});
    step(2);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(popups, std::vector<std::string>{"GameoverPopup"});
    panel->reset();
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_NEAR(panel->transform().position().y, 2.0f, 1e-4f);
}

} // namespace
