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

namespace {

// Records every notification as a line, and drives the connection sequence the way the game's
// wrapper does: best region, join a random room, create one when none is open.
struct Player : RelayListener {
    explicit Player(std::string nick, bool autoJoin = true) : client("app-under-test", "1"), autoJoin(autoJoin)
    {
        client.setNickName(std::move(nick));
        client.setListener(this);
    }
    RelayClient client;
    bool autoJoin;
    std::vector<std::string> seen;
    std::vector<std::vector<std::uint8_t>> events;

    bool saw(const std::string& line) const { return std::find(seen.begin(), seen.end(), line) != seen.end(); }

    void onConnectedToNameServer() override { seen.push_back("name server"); }
    void onRegionListReceived(RelayRegionHandler& regions) override
    {
        seen.push_back("regions " + std::to_string(regions.regions().size()));
        regions.pingMinimumOfRegions([this](RelayRegionHandler& r) {
            seen.push_back("pinged");
            if (autoJoin && r.bestRegion())
                client.connectToRegionMaster(r.bestRegion()->code);
        });
    }
    void onConnectedToMaster() override
    {
        seen.push_back("master " + client.regionCode());
        if (autoJoin)
            client.joinRandomRoom();
    }
    void onJoinRandomFailed(int code, const std::string&) override
    {
        seen.push_back("join failed " + std::to_string(code));
        client.createRoom();
    }
    void onCreateRoomFailed(int code, const std::string&) override { seen.push_back("create failed " + std::to_string(code)); }
    void onCreatedRoom() override { seen.push_back("created"); }
    void onJoinedRoom() override { seen.push_back("joined " + std::to_string(client.currentRoom()->players.size())); }
    void onPlayerEnteredRoom(const RelayPlayer& p) override { seen.push_back("entered " + p.nickname); }
    void onPlayerLeftRoom(const RelayPlayer& p) override { seen.push_back("left " + p.nickname); }
    void onLeftRoom() override { seen.push_back("left room"); }
    void onDisconnected(RelayDisconnectCause cause) override
    {
        seen.push_back("disconnected " + std::to_string(static_cast<int>(cause)));
    }
    void onEvent(std::uint8_t code, const std::vector<std::uint8_t>& data, int sender) override
    {
        seen.push_back("event " + std::to_string(code) + " from " + std::to_string(sender));
        events.push_back(data);
    }
};

// Services every player until `done` holds; false after a generous bound (a hung relay fails the
// test rather than the run).
bool serviceUntil(std::vector<Player*> players, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        for (Player* p : players)
            p->client.service(2);
    }
    return true;
}

struct LoopbackRelay {
    explicit LoopbackRelay(std::vector<relay::RegionSpec> regions = {})
    {
        relay::RelayOptions o;
        o.listen = "127.0.0.1:0";
        o.regions = std::move(regions);
        o.log = [](std::string_view) {};
        server = std::make_unique<relay::RelayServer>(o);
        EXPECT_TRUE(server->start());
    }
    std::unique_ptr<relay::RelayServer> server;
};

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

} // namespace

#include "engine/platform/Files.h"
#include "services/Config.h"
#include "support/WorldFixture.h"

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
