// The game's relay client finds the relay the app starts in this process when none is configured.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "online/RelayClient.h"
#include "services/Config.h"
#include "support/WorldFixture.h"
#include "support/online/RelayPeers.h"

class RelayClientConfigTest : public WorldFixture {};

// The address comes from RELAY_ADDRESS; with none configured the game's own relay on loopback
// serves, so two clients of one process meet without any set-up.
TEST_F(RelayClientConfigTest, TheConfiguredRelayOrElseOneInThisProcess)
{
    engine::Files::makeDirectories(dataDir().string());
    LoopbackRelay configured;
    const std::string address = configured.server->address();
    const struct {
        std::string file; // config.json
        bool local;       // expect the in-process relay rather than `configured`
    } cases[] = {
        {"{}", true},
        {R"({"RELAY_ADDRESS": ""})", true},
        {R"({"RELAY_ADDRESS": ")" + address + R"("})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        engine::Files::writeAtomic(Config::filePath(), std::string_view(c.file));
        Config::reload();
        Player a("usr1"), b("usr2");
        ASSERT_TRUE(a.client.connectToNameServer());
        ASSERT_TRUE(serviceUntil({&a}, [&] { return a.client.inRoom(); }));
        ASSERT_TRUE(b.client.connectToNameServer());
        ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return b.client.inRoom(); }));
        EXPECT_EQ(a.client.currentRoom()->id, b.client.currentRoom()->id);
        EXPECT_EQ(a.client.nameServerAddress() == address, !c.local) << a.client.nameServerAddress();
        EXPECT_EQ(a.client.nameServerAddress().rfind("127.0.0.1:", 0), 0u);
        a.client.disconnect();
        b.client.disconnect();
        a.client.service();
        b.client.service();
    }
}
