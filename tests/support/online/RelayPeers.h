/*
 * Runs relay clients and a relay server together in the test's own process. LoopbackRelay starts
 * the server, and serviceUntil polls the clients in turn until a condition holds. Callbacks append
 * lines to seen, which that condition can look up through saw. With autoJoin on, each callback
 * issues the next request, so a player gets from the region list to a room without the test
 * stepping in.
 */
#pragma once
// Players of the relay client against a real relay on a loopback port of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/RelayClient.h"
#include "relay/RelayServer.h"

// Records every notification as a line, and drives the connection sequence the way the game's
// wrapper does: best region, join a random room, create one when none is open.
struct Player : RelayListener {
    explicit Player(std::string nick, bool autoJoin = true) : client("app-under-test", "1"), autoJoin(autoJoin)
    {
        client.setNickName(std::move(nick));
        // The client is given this object's address, so a Player must stay where it was built.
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
        // The callback captures this, so the Player must outlive the pings. With no best region
        // the sequence ends at "pinged".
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
        // Not tied to autoJoin: a test that asks for a random room by hand also gets one created
        // when the join fails.
        seen.push_back("join failed " + std::to_string(code));
        client.createRoom();
    }
    void onCreateRoomFailed(int code, const std::string&) override { seen.push_back("create failed " + std::to_string(code)); }
    void onCreatedRoom() override { seen.push_back("created"); }
    void onJoinedRoom() override { seen.push_back("joined " + std::to_string(client.currentRoom()->players.size())); }
    void onPlayerEnteredRoom(const RelayPlayer& p) override { seen.push_back("entered " + p.nickname); }
    void onPlayerLeftRoom(const RelayPlayer& p) override { seen.push_back("left " + p.nickname); }
    void onPlayerAway(const RelayPlayer& p) override { seen.push_back("away " + p.nickname); }
    void onPlayerBack(const RelayPlayer& p) override { seen.push_back("back " + p.nickname); }
    void onLeftRoom() override { seen.push_back("left room"); }
    void onDisconnected(RelayDisconnectCause cause) override
    {
        seen.push_back("disconnected " + std::to_string(static_cast<int>(cause)));
    }
    void onEvent(std::uint8_t code, const std::vector<std::uint8_t>& data, int sender) override
    {
        seen.push_back("event " + std::to_string(code) + " from " + std::to_string(sender));
        // Payloads go in beside the "event" lines, so the third such line in seen belongs to
        // events[2].
        events.push_back(data);
    }
};

// Services every player until `done` holds; false after a generous bound (a hung relay fails the
// test rather than the run).
inline bool serviceUntil(std::vector<Player*> players, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before any servicing, so one that already holds returns true at
    // once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Each player gets a turn before the condition is tested again, so seen may already hold
        // more than the line waited for.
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
        o.holdSeats = true;
        o.log = [](std::string_view) {};
        server = std::make_unique<relay::RelayServer>(o);
        // EXPECT, because ASSERT returns from its function and cannot be used in a constructor.
        // After a failed start the test goes on with server still set.
        EXPECT_TRUE(server->start());
    }
    std::unique_ptr<relay::RelayServer> server;
};
