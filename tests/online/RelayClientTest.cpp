// The relay client against a real relay on a loopback port of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <asio.hpp>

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

TEST(RelayClientTest, APlayerAloneInARoomKeepsItsLinkAndASilentRelayEndsIt)
{
    using namespace std::chrono_literals;
    LoopbackRelay relay;
    Player a("usr1");
    a.client.setLinkTimes(100, 400);
    ASSERT_TRUE(a.client.connectToNameServer(relay.server->address()));
    ASSERT_TRUE(serviceUntil({&a}, [&] { return a.client.inRoom(); }));
    // Alone, the match's handshake goes out more often than the keepalive and nobody answers
    // it: only the relay's pongs are ever heard, for many times the timeout.
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(a.client.raiseEvent(7, std::vector<std::uint8_t>{7}));
        for (int i = 0; i < 10; ++i)
            a.client.service(5);
    }
    EXPECT_TRUE(a.client.inRoom());
    EXPECT_EQ(a.seen.back(), "joined 1");

    // A relay that accepts and then says nothing is given up on at the timeout.
    asio::io_context io;
    asio::ip::tcp::acceptor silent(io, {asio::ip::address_v4::loopback(), 0});
    Player b("usr2");
    b.client.setLinkTimes(100, 400);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(b.client.connectToNameServer("127.0.0.1:" + std::to_string(silent.local_endpoint().port())));
    ASSERT_TRUE(serviceUntil({&b}, [&] { return !b.client.isConnected(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
    EXPECT_EQ(b.seen, (std::vector<std::string>{
                          "disconnected " + std::to_string(static_cast<int>(RelayDisconnectCause::TIMEOUT))}));
}

TEST(RelayClientTest, ALostLinkTakesItsSeatBackWithNoEventLostOrTwice)
{
    LoopbackRelay relay;
    Player a("usr1"), b("usr2");
    ASSERT_TRUE(a.client.connectToNameServer(relay.server->address()));
    ASSERT_TRUE(serviceUntil({&a}, [&] { return a.client.inRoom(); }));
    ASSERT_TRUE(b.client.connectToNameServer(relay.server->address()));
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return b.client.inRoom() && a.saw("entered usr2"); }));
    ASSERT_TRUE(a.client.canRejoin());
    ASSERT_TRUE(b.client.canRejoin());
    auto raise = [](Player& p, int from, int to) {
        for (int i = from; i <= to; ++i)
            ASSERT_TRUE(p.client.raiseEvent(2, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)}));
    };
    raise(a, 1, 10);
    raise(b, 1, 10);
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return a.events.size() == 10 && b.events.size() == 10; }));

    // b's next ones are on their way when a's link goes; both go on raising while a is away.
    raise(b, 11, 15);
    b.client.service(0);
    a.client.dropLinkForTest();
    raise(a, 11, 15);
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return b.saw("away usr1"); }));
    raise(b, 16, 20);
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return b.saw("back usr1") && a.events.size() >= 20 && b.events.size() >= 15; }));
    for (int i = 0; i < 20; ++i)
        a.client.service(2), b.client.service(2);

    // Each side has every event of the other once, in the order raised; the game saw no departure.
    std::vector<std::vector<std::uint8_t>> to20, to15;
    for (int i = 1; i <= 20; ++i)
        (i <= 15 ? to15 : to20).push_back({static_cast<std::uint8_t>(i)});
    to20.insert(to20.begin(), to15.begin(), to15.end());
    to15.resize(15);
    EXPECT_EQ(a.events, to20);
    EXPECT_EQ(b.events, to15);
    EXPECT_FALSE(a.saw("disconnected 3"));
    EXPECT_FALSE(b.saw("left usr1"));
    EXPECT_TRUE(a.client.inRoom());
}

TEST(RelayClientTest, ASeatNotTakenBackInTheGraceTimeIsADisconnect)
{
    auto relay = std::make_unique<LoopbackRelay>();
    Player a("usr1"), b("usr2");
    ASSERT_TRUE(a.client.connectToNameServer(relay->server->address()));
    ASSERT_TRUE(serviceUntil({&a}, [&] { return a.client.inRoom(); }));
    ASSERT_TRUE(b.client.connectToNameServer(relay->server->address()));
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return b.client.inRoom() && a.saw("entered usr2"); }));
    // The whole relay goes: nowhere to take the seat back. Each tries for its grace time, then
    // the game hears of the loss as before.
    a.client.setRejoinGrace(500);
    b.client.setRejoinGrace(500);
    relay.reset();
    ASSERT_TRUE(serviceUntil({&a, &b}, [&] { return !a.client.isConnected() && !b.client.isConnected(); }));
    EXPECT_FALSE(a.saw("left usr2"));
    EXPECT_EQ(a.seen.back(), "disconnected " + std::to_string(static_cast<int>(RelayDisconnectCause::SERVER_CLOSED)));
}

} // namespace
