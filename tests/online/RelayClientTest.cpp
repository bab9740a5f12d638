// The relay client against a real relay on a loopback port of the test's own.
#include <gtest/gtest.h>

#include "online/RelayClient.h"
#include "relay/RelayServer.h"
#include "support/online/RelayPeers.h"

namespace {

TEST(RelayClientTest, TwoPlayersMeetInOneRoomAndTradeEventsInOrder)
{
    LoopbackRelay relay({{"eu", ""}, {"us", ""}});
    Player a("usr1"), b("usr2");
    ASSERT_TRUE(a.client.connectToNameServer(relay.server->address()));
    ASSERT_TRUE(serviceUntil({&a}, [&] { return a.client.inRoom(); }));
    EXPECT_EQ(a.seen, (std::vector<std::string>{"name server", "regions 2", "pinged", "master eu", "join failed 1",
                                                "created", "joined 1"}));
    for (const auto& r : a.client.regionHandler().regions())
        EXPECT_GE(r.pingMs, 0) << r.code;

    ASSERT_TRUE(b.client.connectToNameServer(relay.server->address()));
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return b.client.inRoom() && a.saw("entered usr2"); }));
    EXPECT_TRUE(b.saw("joined 2"));
    EXPECT_FALSE(b.saw("created"));
    EXPECT_EQ(a.client.currentRoom()->id, b.client.currentRoom()->id);
    const auto& players = b.client.currentRoom()->players;
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].nickname, "usr1");
    EXPECT_FALSE(players[0].isLocal);
    EXPECT_TRUE(players[1].isLocal);

    // A burst in both directions arrives whole and in order, and nobody hears their own.
    for (std::uint8_t i = 0; i < 50; ++i) {
        const std::vector<std::uint8_t> data(1 + i, i);
        ASSERT_TRUE(a.client.raiseEvent(2, data));
        ASSERT_TRUE(b.client.raiseEvent(1, std::vector<std::uint8_t>{i}));
    }
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return a.events.size() == 50 && b.events.size() == 50; }));
    for (std::uint8_t i = 0; i < 50; ++i) {
        EXPECT_EQ(b.events[i], std::vector<std::uint8_t>(1 + i, i));
        EXPECT_EQ(a.events[i], std::vector<std::uint8_t>{i});
    }
    EXPECT_TRUE(b.saw("event 2 from 1"));
    EXPECT_FALSE(a.saw("event 2 from 1"));
    EXPECT_FALSE(b.saw("event 1 from 2"));

    // Leaving keeps the link to the master, and the one left behind hears of it.
    ASSERT_TRUE(b.client.leaveRoom());
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return b.saw("left room") && a.saw("left usr2"); }));
    EXPECT_TRUE(b.client.isConnectedToMaster());
    EXPECT_FALSE(b.client.raiseEvent(2, std::vector<std::uint8_t>{1}));

    a.client.disconnect();
    ASSERT_TRUE(serviceUntil({&a}, [&] { return a.saw("disconnected 0"); }));
    EXPECT_FALSE(a.client.isConnected());
}

TEST(RelayClientTest, ALostRelayIsADisconnect)
{
    auto relay = std::make_unique<LoopbackRelay>();
    Player a("usr1");
    ASSERT_TRUE(a.client.connectToNameServer(relay->server->address()));
    ASSERT_TRUE(serviceUntil({&a}, [&] { return a.client.inRoom(); }));
    relay.reset();
    ASSERT_TRUE(serviceUntil({&a}, [&] { return !a.client.isConnected(); }));
    EXPECT_EQ(a.seen.back(), "disconnected " + std::to_string(static_cast<int>(RelayDisconnectCause::SERVER_CLOSED)));
}

TEST(RelayClientTest, NobodyListeningIsAConnectFailure)
{
    std::string address;
    {
        LoopbackRelay relay;
        address = relay.server->address();
    }
    Player a("usr1");
    ASSERT_TRUE(a.client.connectToNameServer(address));
    EXPECT_FALSE(a.client.connectToNameServer(address)) << "a second connect while connecting";
    ASSERT_TRUE(serviceUntil({&a}, [&] { return !a.client.isConnected(); }));
    EXPECT_EQ(a.seen, (std::vector<std::string>{
                          "disconnected " + std::to_string(static_cast<int>(RelayDisconnectCause::CONNECT_FAILED))}));
}

} // namespace
