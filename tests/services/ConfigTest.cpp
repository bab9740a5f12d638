/*
 * Rewrites the config file several times and checks that the service identifiers read through Def
 * follow it, or fall back to built-in defaults when a value is absent or unusable.
 */
#include "services/Config.h"

#include "engine/platform/Files.h"
#include "services/Def.h"
#include "support/WorldFixture.h"

class ConfigTest : public WorldFixture {};

TEST_F(ConfigTest, ServiceIdentifiersComeFromTheConfigFileOrTheDefaults)
{
    // Fallback works per key: with RELAY_APP_ID given as the number 5 the default relay is
    // expected, while LEADER_STAR from the same file still counts.
    const struct {
        const char* file; // null: no file
        const char* relay;
        const char* leaderStar;
    } cases[] = {
        {nullptr, "6f1c2a3e-5b7d-4c9e-8a1f-00000000a11e", "lobtoss-leader-001"},
        {R"({"RELAY_APP_ID": "11111111-2222-1333-8444-555555555555"})", "11111111-2222-1333-8444-555555555555",
         "lobtoss-leader-001"},
        {R"({"RELAY_APP_ID": 5, "LEADER_STAR": "board-of-stars-018"})", "6f1c2a3e-5b7d-4c9e-8a1f-00000000a11e",
         "board-of-stars-018"},
        {"{not json", "6f1c2a3e-5b7d-4c9e-8a1f-00000000a11e", "lobtoss-leader-001"},
    };
    engine::Files::makeDirectories(dataDir().string());
    engine::LogCapture quiet;
    for (const auto& c : cases) {
        if (c.file)
            engine::Files::writeAtomic(Config::filePath(), std::string_view(c.file));
        else
            engine::Files::remove(Config::filePath());
        // The reload stands between the file change and the reads, so each round is judged on its
        // own file.
        Config::reload();
        EXPECT_EQ(Def::RELAY_APP_ID(), c.relay) << (c.file ? c.file : "no file");
        EXPECT_EQ(Def::LEADER_STAR(), c.leaderStar);
    }
    EXPECT_EQ(Def::RELAY_APP_ID().size(), 36u);
    EXPECT_EQ(Def::ACHI_TWO_PLAY().size(), 18u);
}
