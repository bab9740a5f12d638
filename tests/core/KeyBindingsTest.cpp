#include "core/AimGuide.h"
#include "core/GameManager.h"
#include "core/KeyBindings.h"
#include "support/WorldFixture.h"

namespace {

using engine::Key;
using KB = KeyBindings;

class KeyBindingsTest : public WorldFixture {
protected:
    // The keys as a fresh launch reads them back from the settings file.
    static std::vector<Key> keysAfterRestart()
    {
        engine::Settings::reload();
        std::vector<Key> out;
        for (int a = 0; a < KB::ACTION_COUNT; ++a)
            out.push_back(KB::key(static_cast<KB::Action>(a)));
        return out;
    }
};

// Rebinding: a key no other action has is simply taken; one another action has swaps the two, so
// no key ever does two things; the menus' keys are never bound.
TEST_F(KeyBindingsTest, BindingSwapsWithTheActionThatHadTheKeyAndRefusesTheMenusKeys)
{
    EXPECT_EQ(keysAfterRestart(), (std::vector<Key>{Key::LEFT, Key::RIGHT, Key::UP, Key::DOWN, Key::SPACE}));
    EXPECT_TRUE(KB::bind(KB::THROW, Key::X));
    EXPECT_TRUE(KB::bind(KB::AIM_LEFT, Key::A));
    EXPECT_EQ(keysAfterRestart(), (std::vector<Key>{Key::A, Key::RIGHT, Key::UP, Key::DOWN, Key::X}));
    EXPECT_TRUE(KB::bind(KB::AIM_RIGHT, Key::X)); // the throw's key: the throw takes Right
    EXPECT_EQ(keysAfterRestart(), (std::vector<Key>{Key::A, Key::X, Key::UP, Key::DOWN, Key::RIGHT}));
    EXPECT_EQ(engine::Settings::getString(KB::settingKey(KB::THROW)), "right");
    for (Key refused : {Key::ESCAPE, Key::RETURN, Key::TAB, Key::F11, Key::BACKSPACE}) {
        EXPECT_FALSE(KB::bind(KB::THROW, refused)) << engine::keyName(refused);
        EXPECT_EQ(KB::key(KB::THROW), Key::RIGHT);
    }
    KB::resetAll();
    EXPECT_EQ(keysAfterRestart(), (std::vector<Key>{Key::LEFT, Key::RIGHT, Key::UP, Key::DOWN, Key::SPACE}));
    EXPECT_FALSE(engine::Settings::hasKey(KB::settingKey(KB::THROW)));
}

// A settings file edited by hand: a name that is no key, a key that may not be bound, or one key
// for two actions. What cannot stand falls back to its default; the first action keeps a shared key.
TEST_F(KeyBindingsTest, AHandEditedFileFallsBackWhereItCannotStand)
{
    struct Case {
        const char* what;
        const char* throwKey;
        const char* aimLeftKey;
        Key throwIs, aimLeftIs;
    };
    const Case cases[] = {
        {"no such key", "hyperspace", "", Key::SPACE, Key::LEFT},
        {"the back key", "back", "", Key::SPACE, Key::LEFT},
        {"a shared key", "q", "q", Key::SPACE, Key::Q},
        // A key stored for the throw wins over aiming left's default, which moves to a free key.
        {"the throw on another's default", "left", "", Key::LEFT, Key::SPACE},
        {"a good one", "shift", "z", Key::SHIFT, Key::Z},
    };
    for (const Case& c : cases) {
        engine::Settings::deleteAll();
        engine::Settings::setString(KB::settingKey(KB::THROW), c.throwKey);
        if (*c.aimLeftKey)
            engine::Settings::setString(KB::settingKey(KB::AIM_LEFT), c.aimLeftKey);
        engine::Settings::reload();
        EXPECT_EQ(KB::key(KB::THROW), c.throwIs) << c.what;
        EXPECT_EQ(KB::key(KB::AIM_LEFT), c.aimLeftIs) << c.what;
    }
}

TEST_F(KeyBindingsTest, KeyCapsShowArrowsAndCapitals)
{
    EXPECT_EQ(KB::capOf(Key::LEFT), "\u2190");
    EXPECT_EQ(KB::capOf(Key::SPACE), "Space");
    EXPECT_EQ(KB::capOf(Key::Q), "Q");
    EXPECT_EQ(KB::capOf(Key::P), "P");
}

// The guide is off until turned on, kept in the settings file, and shown only in a single
// player's game.
TEST_F(KeyBindingsTest, TheAimGuideIsOffByDefaultAndOnlyForAGameOfOne)
{
    GameManager& gm = GameManager::Instance();
    const GameManager::GameMode before = gm.gameMode;
    gm.gameMode = GameManager::STAGE;
    EXPECT_FALSE(AimGuide::allowedNow());
    AimGuide::setEnabled(true);
    engine::Settings::reload();
    EXPECT_TRUE(AimGuide::enabled());
    const std::pair<GameManager::GameMode, bool> modes[] = {
        {GameManager::STAGE, true}, {GameManager::CHALLENGE, true}, {GameManager::TWO_PLAYER, false}, {GameManager::MULTI, false}};
    for (auto [mode, shown] : modes) {
        gm.gameMode = mode;
        EXPECT_EQ(AimGuide::allowedNow(), shown) << mode;
    }
    gm.gameMode = before;
}

} // namespace
