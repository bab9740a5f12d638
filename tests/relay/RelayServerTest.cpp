// The relay's rooms and limits, spoken to over real loopback sockets frame by frame.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"
#include "relay/RelayServer.h"

using namespace engine::net;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

namespace {

// A bare client: blocking socket, our frames, reads with a bound.
class Raw {
public:
    // `source`: the loopback address to connect from (127.0.0.1 when unset).
    explicit Raw(std::uint16_t port, int receiveBuffer = 0, const char* source = nullptr) : _socket(_io)
    {
        _socket.open(asio::ip::tcp::v4());
        if (source)
            _socket.bind({asio::ip::make_address_v4(source), 0});
        if (receiveBuffer > 0)
            _socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        _socket.connect({asio::ip::address_v4::loopback(), port});
        _socket.set_option(asio::ip::tcp::no_delay(true));
    }

    void send(FrameType type, const Bytes& payload = {}) { sendRaw(nextFrame(type, payload)); }
    // The bytes of this link's next frame, to be sent as the test pleases.
    Bytes nextFrame(FrameType type, const Bytes& payload)
    {
        Bytes out;
        appendFrame(out, type, _sequence++, payload);
        return out;
    }
    bool sendRaw(const Bytes& bytes)
    {
        asio::error_code ec;
        asio::write(_socket, asio::buffer(bytes), ec);
        return !ec;
    }
    // Writes without blocking; false when the socket would block or failed.
    bool trySend(FrameType type, const Bytes& payload)
    {
        Bytes out;
        appendFrame(out, type, _sequence, payload);
        if (!writable(0ms))
            return false;
        asio::error_code ec;
        asio::write(_socket, asio::buffer(out), ec);
        if (ec)
            return false;
        ++_sequence;
        return true;
    }

    // The next frame within `limit`; none on timeout or when the link ended.
    std::optional<Frame> next(std::chrono::milliseconds limit = 3000ms)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        Frame f;
        while (!_reader.next(f)) {
            if (_ended || _reader.error() != FrameError::NONE)
                return std::nullopt;
            const auto left = std::max(
                0ms, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
            if (!readable(left))
                return std::nullopt;
            std::uint8_t buffer[8192];
            asio::error_code ec;
            const std::size_t n = _socket.read_some(asio::buffer(buffer), ec);
            if (ec) {
                _ended = true;
                return std::nullopt;
            }
            _reader.feed(std::span(buffer, n));
        }
        return f;
    }
    // The next frame, which must be of `type`.
    Frame expect(FrameType type)
    {
        auto f = next();
        // Answers to our own pings may come first.
        while (type != FrameType::PONG && f && f->type == FrameType::PONG)
            f = next();
        EXPECT_TRUE(f) << "waiting for " << frameTypeName(type);
        if (!f)
            return {};
        EXPECT_EQ(f->type, type) << frameTypeName(f->type) << " instead of " << frameTypeName(type);
        return *f;
    }
    // Whether the relay closed the link within `limit` (frames before the end are skipped).
    bool ends(std::chrono::milliseconds limit = 3000ms)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!_ended && std::chrono::steady_clock::now() < end)
            next(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        return _ended;
    }

    void hello(const std::string& region = "eu", const std::string& version = "1")
    {
        send(FrameType::HELLO, encode(Hello{"app", version, "n" + std::to_string(_socket.local_endpoint().port()), region}));
        EXPECT_EQ(decodeWelcome(expect(FrameType::WELCOME).payload).value_or(Welcome{"?"}).region, region);
    }
    // Into a room: the open one if any, else a new one. Returns the room's JOINED.
    Joined enter()
    {
        send(FrameType::JOIN_RANDOM);
        auto f = next();
        EXPECT_TRUE(f);
        if (f && f->type == FrameType::JOIN_FAILED) {
            send(FrameType::CREATE_ROOM, encode(CreateRoom{2}));
            f = next();
        }
        EXPECT_TRUE(f && f->type == FrameType::JOINED);
        return f ? decodeJoined(f->payload).value_or(Joined{}) : Joined{};
    }
    // A ping answered proves every frame the relay sent before the pong has been read.
    void sync()
    {
        send(FrameType::PING, encode(Ping{++_token}));
        // Older pongs may still be waiting; nothing else may.
        Frame f;
        do
            f = expect(FrameType::PONG);
        while (f.type == FrameType::PONG && decodePing(f.payload)->token != _token);
    }

private:
    bool readable(std::chrono::milliseconds limit)
    {
        pollfd p{_socket.native_handle(), POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(limit.count())) > 0;
    }
    bool writable(std::chrono::milliseconds limit)
    {
        pollfd p{_socket.native_handle(), POLLOUT, 0};
        return ::poll(&p, 1, static_cast<int>(limit.count())) > 0 && (p.revents & POLLOUT);
    }

    asio::io_context _io;
    asio::ip::tcp::socket _socket;
    FrameReader _reader{FrameSide::FROM_RELAY};
    std::uint16_t _sequence = 0;
    std::uint32_t _token = 0;
    bool _ended = false;
};

struct Relay {
    explicit Relay(relay::RelayLimits limits = {}, int threads = 2, std::vector<std::string> appIds = {},
                   bool holdSeats = true)
    {
        relay::RelayOptions o;
        o.holdSeats = holdSeats;
        o.appIds = std::move(appIds);
        o.listen = "127.0.0.1:0";
        o.regions = {{"eu", ""}, {"us", ""}, {"far", "10.0.0.9:5055"}};
        o.threads = threads;
        o.limits = limits;
        o.log = [this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
        server = std::make_unique<relay::RelayServer>(o);
        EXPECT_TRUE(server->start());
    }
    std::uint16_t port() const { return server->port(); }
    std::vector<std::string> log()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
    std::unique_ptr<relay::RelayServer> server;
};

Bytes eventData(const Frame& f) { return decodeEvent(f.payload).value_or(Event{}).data; }

// Two players in one room who check, both ways, that their events still pass.
struct Match {
    explicit Match(std::uint16_t port) : a(port), b(port)
    {
        a.hello();
        b.hello();
        a.enter();
        b.enter();
        a.expect(FrameType::PEER_JOINED);
    }
    void stillPlays(std::uint8_t n)
    {
        a.send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {n}}));
        EXPECT_EQ(eventData(b.expect(FrameType::EVENT)), Bytes{n});
        b.send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {n, n}}));
        EXPECT_EQ(eventData(a.expect(FrameType::EVENT)), (Bytes{n, n}));
    }
    Raw a, b;
};

} // namespace

TEST(RelayServerTest, TheNameServerListsRegionsAndMastersAnswerPings)
{
    Relay relay;
    Raw c(relay.port());
    c.hello("");
    c.send(FrameType::GET_REGIONS);
    const auto regions = decodeRegions(c.expect(FrameType::REGIONS).payload);
    ASSERT_TRUE(regions);
    EXPECT_EQ(regions->regions, (std::vector<RegionEntry>{{"eu", ""}, {"us", ""}, {"far", "10.0.0.9:5055"}}));
    c.sync();
    // The name server holds no rooms.
    c.send(FrameType::JOIN_RANDOM);
    EXPECT_EQ(decodeJoinFailed(c.expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::NOT_IN_REGION);

    Raw master(relay.port());
    master.hello("us");
    master.sync();
    // A region listed for another relay is not served here.
    Raw wrong(relay.port());
    wrong.send(FrameType::HELLO, encode(Hello{"app", "1", "n", "far"}));
    EXPECT_EQ(decodeBye(wrong.expect(FrameType::BYE).payload)->reason, ByeReason::WRONG_REGION);
    EXPECT_TRUE(wrong.ends());
}

TEST(RelayServerTest, RoomsHoldTwoAnnounceComingsAndGoingsAndNeverEcho)
{
    Relay relay;
    Raw a(relay.port()), b(relay.port());
    auto c = std::make_unique<Raw>(relay.port());
    a.hello();
    b.hello();
    c->hello();

    a.send(FrameType::JOIN_RANDOM);
    const auto failed = decodeJoinFailed(a.expect(FrameType::JOIN_FAILED).payload);
    EXPECT_EQ(failed->request, FrameType::JOIN_RANDOM);
    EXPECT_EQ(failed->code, JoinFailure::NO_MATCH_FOUND);
    const Joined ja = a.enter();
    EXPECT_TRUE(ja.created);
    EXPECT_EQ(ja.actor, 1);

    const Joined jb = b.enter();
    EXPECT_EQ(jb.roomId, ja.roomId);
    EXPECT_FALSE(jb.created);
    EXPECT_EQ(jb.actor, 2);
    ASSERT_EQ(jb.players.size(), 2u);
    EXPECT_EQ(jb.players[0].actor, 1);
    const auto joinedA = decodePeerJoined(a.expect(FrameType::PEER_JOINED).payload);
    EXPECT_EQ(joinedA->actor, 2);
    EXPECT_EQ(joinedA->nickname, jb.players[1].nickname);

    // A third player finds the room full and gets a room of its own.
    const Joined jc = c->enter();
    EXPECT_NE(jc.roomId, ja.roomId);
    EXPECT_TRUE(jc.created);

    // Events go to the other player only, in order; the sender's next frame is its own pong.
    for (std::uint8_t i = 0; i < 20; ++i)
        a.send(FrameType::RAISE_EVENT, encode(RaiseEvent{i, {i, 1}}));
    a.sync();
    for (std::uint8_t i = 0; i < 20; ++i) {
        const auto e = decodeEvent(b.expect(FrameType::EVENT).payload);
        EXPECT_EQ(e->sender, 1);
        EXPECT_EQ(e->code, i);
        EXPECT_EQ(e->data, (Bytes{i, 1}));
    }
    c->sync(); // c, in another room, heard nothing

    // A second join from inside a room is refused; the room stays.
    b.send(FrameType::JOIN_RANDOM);
    EXPECT_EQ(decodeJoinFailed(b.expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::ALREADY_IN_ROOM);

    // The leaver is told it left, the other player that it went; the room opens again.
    b.send(FrameType::LEAVE_ROOM);
    b.expect(FrameType::LEFT);
    EXPECT_EQ(decodePeerLeft(a.expect(FrameType::PEER_LEFT).payload)->actor, 2);
    a.send(FrameType::RAISE_EVENT, encode(RaiseEvent{1, {1}}));
    b.sync(); // nothing reached the player who left

    // The room open longest is taken first: c's, which opened while a's was full.
    const Joined again = b.enter();
    EXPECT_EQ(again.roomId, jc.roomId);
    EXPECT_EQ(again.actor, 2);
    c->expect(FrameType::PEER_JOINED);

    // A player who drops off is announced like one who leaves.
    c.reset();
    EXPECT_EQ(decodePeerLeft(b.expect(FrameType::PEER_LEFT).payload)->actor, 1);

    // a's room has waited longest now; its actor numbers count on.
    Raw d(relay.port());
    d.hello();
    const Joined jd = d.enter();
    EXPECT_EQ(jd.roomId, ja.roomId);
    EXPECT_EQ(jd.actor, 3);
    a.expect(FrameType::PEER_JOINED);

    // The last one out closes the room.
    b.send(FrameType::LEAVE_ROOM);
    b.expect(FrameType::LEFT);
    b.sync();

    const auto lines = relay.log();
    const auto count = [&](const std::string& what) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_EQ(count("opened in region eu"), 2);
    EXPECT_EQ(count("room " + std::to_string(jc.roomId) + " closed in region eu"), 1);
    for (const auto& l : lines)
        EXPECT_EQ(l.find("app"), std::string::npos) << "the application id stays out of the log: " << l;
}

TEST(RelayServerTest, ARelayForNamedApplicationsTurnsAwayOthers)
{
    Relay relay({}, 1, {"app", "other"});
    Raw served(relay.port());
    served.hello();
    const struct {
        const char* name;
        Bytes hello;
    } refused[] = {
        {"unknown application", encode(Hello{"stranger", "1", "n", "eu"})},
        {"no application", encode(Hello{"", "1", "n", "eu"})},
    };
    for (const auto& c : refused) {
        Raw r(relay.port());
        r.send(FrameType::HELLO, c.hello);
        EXPECT_EQ(decodeBye(r.expect(FrameType::BYE).payload)->reason, ByeReason::PROTOCOL) << c.name;
        EXPECT_TRUE(r.ends()) << c.name;
    }
    served.sync();
}

TEST(RelayServerTest, OnlyTheSameApplicationVersionAndRegionMeet)
{
    Relay relay;
    Raw a(relay.port()), b(relay.port()), c(relay.port());
    a.hello("eu", "1");
    b.hello("eu", "2");
    c.hello("us", "1");
    const Joined ja = a.enter();
    EXPECT_TRUE(b.enter().created);
    EXPECT_TRUE(c.enter().created);
    Raw d(relay.port());
    d.hello("eu", "1");
    EXPECT_EQ(d.enter().roomId, ja.roomId);
    // A room of any other size is not served.
    Raw e(relay.port());
    e.hello();
    e.send(FrameType::CREATE_ROOM, encode(CreateRoom{4}));
    EXPECT_EQ(decodeJoinFailed(e.expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::INVALID_OPTIONS);
}

TEST(RelayServerTest, EachLimitClosesOnlyTheLinkThatPassedIt)
{
    relay::RelayLimits limits;
    limits.sendQueueBytes = 64 * 1024;
    limits.idleTimeout = 400ms;
    limits.frameTimeout = 600ms;
    const struct {
        const char* name;
        std::function<void(Raw& victim, Raw& peer, Match& match)> act;
        std::uint64_t relay::RelayStats::*counted = &relay::RelayStats::closedProtocol;
    } cases[] = {
        {"oversize frame", [](Raw& v, Raw&, Match&) { v.sendRaw({1, 0x07, 0x00, 0x10, 1, 0}); }}, // 4096-byte payload
        {"garbage", [](Raw& v, Raw&, Match&) { v.sendRaw({'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'}); }},
        {"unknown version", [](Raw& v, Raw&, Match&) { v.sendRaw({9, 0x03, 4, 0, 1, 0, 0, 0, 0, 0}); }},
        {"out-of-order sequence", [](Raw& v, Raw&, Match&) { v.sendRaw({1, 0x03, 4, 0, 7, 0, 0, 0, 0, 0}); }},
        {"second hello", [](Raw& v, Raw&, Match&) { v.send(FrameType::HELLO, encode(Hello{"app", "1", "x", "eu"})); }},
        {"malformed payload", [](Raw& v, Raw&, Match&) { v.send(FrameType::PING, {1}); }},
        {"a client that never reads", [](Raw&, Raw& p, Match& m) {
             // The peer floods; the victim's small receive window fills and the relay's queue for
             // it with it. The peer stops once told the victim has gone.
             const Bytes big(4000, 0xAB);
             for (int i = 0; i < 20000; ++i) {
                 while (!p.trySend(FrameType::RAISE_EVENT, encode(RaiseEvent{2, big})))
                     std::this_thread::sleep_for(1ms);
                 if (i % 64 == 0)
                     m.stillPlays(static_cast<std::uint8_t>(i / 64));
                 if (i % 16 == 0) {
                     if (auto f = p.next(0ms); f && f->type == FrameType::PEER_LEFT)
                         return;
                 }
             }
             ADD_FAILURE() << "the relay never cut off the client that does not read";
         }, &relay::RelayStats::closedSlowReader},
        {"a frame dribbled a byte at a time", [](Raw& v, Raw& p, Match& m) {
             // Each byte comes well inside the idle limit; the frame itself never gets whole.
             const Bytes frame = v.nextFrame(FrameType::RAISE_EVENT, encode(RaiseEvent{2, Bytes(200, 1)}));
             for (std::size_t i = 0; i < 20; ++i) {
                 if (!v.sendRaw({frame[i]}) || v.ends(150ms))
                     return;
                 m.stillPlays(static_cast<std::uint8_t>(i));
                 p.send(FrameType::PING, encode(Ping{0}));
             }
             ADD_FAILURE() << "a frame still unfinished after 3 s holds its link";
         }, &relay::RelayStats::closedIdle},
        {"idle", [](Raw&, Raw& p, Match& m) {
             // The match and the peer keep talking; only the silent victim times out.
             for (int i = 0; i < 16; ++i) {
                 std::this_thread::sleep_for(100ms);
                 m.stillPlays(static_cast<std::uint8_t>(i));
                 p.send(FrameType::PING, encode(Ping{0}));
             }
         }, &relay::RelayStats::closedIdle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Relay relay(limits);
        Match match(relay.port());
        const bool slow = std::string(c.name) == "a client that never reads";
        Raw victim(relay.port(), slow ? 4096 : 0), peer(relay.port());
        victim.hello();
        peer.hello();
        // The match's room is full, so these two share a new one.
        victim.enter();
        peer.enter();
        victim.expect(FrameType::PEER_JOINED);

        c.act(victim, peer, match);
        EXPECT_TRUE(victim.ends());
        // The victim's opponent hears it went (already taken by the flood case).
        if (!slow) {
            EXPECT_EQ(peer.expect(FrameType::PEER_LEFT).type, FrameType::PEER_LEFT);
        }
        peer.sync();
        match.stillPlays(200);
        const relay::RelayStats stats = relay.server->stats();
        EXPECT_EQ(stats.connections, 3u);
        EXPECT_EQ(stats.rooms, 2u);
        EXPECT_EQ(stats.*c.counted, 1u);
        EXPECT_EQ(stats.closedProtocol + stats.closedIdle + stats.closedSlowReader, 1u);
    }
}

TEST(RelayServerTest, ConnectionAndRoomCapsTurnAwayOnlyTheNewcomer)
{
    relay::RelayLimits limits;
    limits.maxConnections = 3;
    limits.maxRooms = 1;
    Relay relay(limits, 1);
    Match match(relay.port());
    Raw third(relay.port());
    third.hello();
    third.send(FrameType::JOIN_RANDOM);
    third.expect(FrameType::JOIN_FAILED);
    third.send(FrameType::CREATE_ROOM, encode(CreateRoom{2}));
    EXPECT_EQ(decodeJoinFailed(third.expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::ROOM_LIMIT);

    Raw fourth(relay.port());
    EXPECT_EQ(decodeBye(fourth.expect(FrameType::BYE).payload)->reason, ByeReason::SERVER_FULL);
    EXPECT_TRUE(fourth.ends());
    match.stillPlays(1);
    third.sync();
}

TEST(RelayServerTest, StoppingSaysGoodbyeToEveryClient)
{
    Relay relay;
    Match match(relay.port());
    relay.server->stop();
    EXPECT_EQ(decodeBye(match.a.expect(FrameType::BYE).payload)->reason, ByeReason::SHUTDOWN);
    EXPECT_TRUE(match.a.ends());
    EXPECT_TRUE(match.b.ends());
    EXPECT_EQ(relay.log().back(), "stopped");
}

TEST(RelayServerTest, PlayersWhoAllFindNoRoomStillMeetInPairs)
{
    relay::RelayLimits limits;
    limits.maxRooms = 2;
    Relay relay(limits);
    Raw a(relay.port()), b(relay.port()), c(relay.port()), d(relay.port());
    for (Raw* r : {&a, &b, &c, &d})
        r->hello();
    // All look at once and find nothing...
    for (Raw* r : {&a, &b, &c})
        r->send(FrameType::JOIN_RANDOM);
    for (Raw* r : {&a, &b, &c})
        EXPECT_EQ(decodeJoinFailed(r->expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::NO_MATCH_FOUND);
    // ...then each asks for a room of its own (one after the other: the links may be on different
    // threads): the second is seated with the first instead.
    const auto create = [](Raw& r) {
        r.send(FrameType::CREATE_ROOM, encode(CreateRoom{2}));
        return decodeJoined(r.expect(FrameType::JOINED).payload);
    };
    const auto ja = create(a);
    const auto jb = create(b);
    const auto jc = create(c);
    ASSERT_TRUE(ja && jb && jc);
    EXPECT_TRUE(ja->created);
    EXPECT_FALSE(jb->created);
    EXPECT_EQ(jb->roomId, ja->roomId);
    EXPECT_EQ(jb->actor, 2);
    EXPECT_EQ(jb->players.size(), 2u);
    EXPECT_EQ(decodePeerJoined(a.expect(FrameType::PEER_JOINED).payload)->actor, 2);
    // The third waits alone, and the next to come is seated with it at once, even at the room
    // cap: a create that finds a player waiting opens no room.
    EXPECT_TRUE(jc->created);
    EXPECT_NE(jc->roomId, ja->roomId);
    d.send(FrameType::CREATE_ROOM, encode(CreateRoom{2}));
    const auto jd = decodeJoined(d.expect(FrameType::JOINED).payload);
    ASSERT_TRUE(jd);
    EXPECT_FALSE(jd->created);
    EXPECT_EQ(jd->roomId, jc->roomId);
    c.expect(FrameType::PEER_JOINED);
    EXPECT_EQ(relay.server->stats().rooms, 2u);
    EXPECT_EQ(relay.server->stats().roomsOpened, 2u);
}

// Links are handed to the relay's threads in turn, so two players who connect one after the
// other sit on two threads until the joiner is moved to the creator's.
TEST(RelayServerTest, AJoinerMovesToItsRoomsThreadAndEventsKeepTheirOrder)
{
    Relay relay;
    const auto perThread = [&] { return relay.server->stats().linksPerThread; };
    const auto waitFor = [&](std::vector<std::size_t> want) {
        for (int i = 0; i < 300 && perThread() != want; ++i)
            std::this_thread::sleep_for(10ms);
        return perThread();
    };
    Raw a(relay.port()), b(relay.port()), c(relay.port());
    a.hello("eu", "moving");
    b.hello("eu", "moving");
    ASSERT_EQ(waitFor({2, 1}), (std::vector<std::size_t>{2, 1})); // a and c on one thread, b on the other
    a.send(FrameType::CREATE_ROOM, encode(CreateRoom{2}));
    a.expect(FrameType::JOINED);

    // The join and a burst of events in one write: the events after the join are read on the old
    // thread and taken on the new one. The creator answers with a burst as soon as it hears.
    constexpr int burst = 200;
    Bytes joinAndEvents = b.nextFrame(FrameType::JOIN_RANDOM, {});
    for (int i = 0; i < burst; ++i) {
        const Bytes f = b.nextFrame(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {std::uint8_t(i), 1}}));
        joinAndEvents.insert(joinAndEvents.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(b.sendRaw(joinAndEvents));
    EXPECT_EQ(decodePeerJoined(a.expect(FrameType::PEER_JOINED).payload)->actor, 2);
    for (int i = 0; i < burst; ++i)
        a.send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {std::uint8_t(i), 2}}));
    EXPECT_EQ(decodeJoined(b.expect(FrameType::JOINED).payload)->actor, 2);
    for (int i = 0; i < burst; ++i) {
        const Frame fromB = a.expect(FrameType::EVENT);
        EXPECT_EQ(decodeEvent(fromB.payload)->sender, 2);
        ASSERT_EQ(eventData(fromB), (Bytes{std::uint8_t(i), 1})) << "event " << i << " from the joiner";
        ASSERT_EQ(eventData(b.expect(FrameType::EVENT)), (Bytes{std::uint8_t(i), 2})) << "event " << i << " to the joiner";
    }
    a.sync();
    b.sync(); // nothing echoed, nothing more
    EXPECT_EQ(waitFor({3, 0}), (std::vector<std::size_t>{3, 0}));
    EXPECT_EQ(relay.server->stats().linksMoved, 1u);

    // The creator moves nowhere: the next joiner, on the other thread, comes to it after the
    // first leaves, and the room goes on as before.
    Raw d(relay.port()); // the other thread's
    d.hello("eu", "moving");
    ASSERT_EQ(waitFor({3, 1}), (std::vector<std::size_t>{3, 1}));
    b.send(FrameType::LEAVE_ROOM);
    b.expect(FrameType::LEFT);
    EXPECT_EQ(decodePeerLeft(a.expect(FrameType::PEER_LEFT).payload)->actor, 2);
    d.send(FrameType::CREATE_ROOM, encode(CreateRoom{2})); // finds a waiting: joins it
    const auto joined = decodeJoined(d.expect(FrameType::JOINED).payload);
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->created);
    a.expect(FrameType::PEER_JOINED);
    d.send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {7}}));
    EXPECT_EQ(eventData(a.expect(FrameType::EVENT)), Bytes{7});
    a.send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {8}}));
    EXPECT_EQ(eventData(d.expect(FrameType::EVENT)), Bytes{8});
    EXPECT_EQ(waitFor({4, 0}), (std::vector<std::size_t>{4, 0}));
    EXPECT_EQ(relay.server->stats().linksMoved, 2u);
}

TEST(RelayServerTest, PairsThatSearchAtTheSameInstantAlwaysMeet)
{
    // Each pair has a version of its own, so only its two can meet; both of a pair are released
    // together and go the client's way (any open room, else a new one), on a relay of 4 threads.
    Relay relay({}, 4);
    constexpr int PAIRS = 40, ROUNDS = 5;
    int apart = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<std::unique_ptr<Raw>> players;
        for (int i = 0; i < 2 * PAIRS; ++i) {
            players.push_back(std::make_unique<Raw>(relay.port()));
            players.back()->hello("eu", std::to_string(round) + "." + std::to_string(i / 2));
        }
        std::vector<Joined> joined(players.size());
        std::latch go(static_cast<std::ptrdiff_t>(players.size()));
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < players.size(); ++i) {
            threads.emplace_back([&, i] {
                go.arrive_and_wait();
                joined[i] = players[i]->enter();
            });
        }
        for (auto& t : threads)
            t.join();
        for (int p = 0; p < PAIRS; ++p) {
            const Joined& x = joined[2 * p];
            const Joined& y = joined[2 * p + 1];
            if (x.roomId != y.roomId || x.created == y.created || x.players.size() + y.players.size() != 3)
                ++apart;
        }
    }
    EXPECT_EQ(apart, 0) << "pairs that each waited alone, of " << PAIRS * ROUNDS;
}

TEST(RelayServerTest, OneAddressHoldsAtMostItsShareOfLinks)
{
    relay::RelayLimits limits;
    limits.maxPerAddress = 3;
    Relay relay(limits);
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Raw>(relay.port()));
        held.back()->hello();
    }
    Raw over(relay.port());
    EXPECT_EQ(decodeBye(over.expect(FrameType::BYE).payload)->reason, ByeReason::SERVER_FULL);
    EXPECT_TRUE(over.ends());
    // Another address is not held to this one's count, and those held keep working.
    Raw other(relay.port(), 0, "127.0.0.2");
    other.hello();
    for (auto& h : held)
        h->sync();
    // A link that ends gives its place back.
    held.pop_back();
    bool welcomed = false;
    for (int attempt = 0; attempt < 100 && !welcomed; ++attempt) {
        Raw again(relay.port());
        again.send(FrameType::HELLO, encode(Hello{"app", "1", "n", "eu"}));
        auto f = again.next();
        welcomed = f && f->type == FrameType::WELCOME;
        if (!welcomed)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(welcomed);
    EXPECT_GE(relay.server->stats().refused, 1u);
}

TEST(RelayServerTest, ARelayOnATakenPortSaysSoAndTheFirstServesOn)
{
    Relay first;
    Match match(first.port());
    relay::RelayOptions o;
    o.listen = "127.0.0.1:" + std::to_string(first.port());
    o.threads = 2;
    o.log = [](std::string_view) {};
    relay::RelayServer second(o);
    std::string error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_NE(error.find("cannot listen on " + o.listen), std::string::npos) << error;
    EXPECT_FALSE(second.running());
    second.stop();
    match.stillPlays(1);
}

TEST(RelayServerTest, ARelayOutOfDescriptorsStillTellsTheNewcomerItIsFull)
{
    // A low limit keeps the hogging below quick.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};
    std::vector<int> hog;
    struct Release {
        std::vector<int>& fds;
        ~Release()
        {
            for (int fd : fds)
                ::close(fd);
        }
    } release{hog};
    {
        Relay relay;
        EXPECT_LT(relay.server->connectionCap(), 512u);
        Match match(relay.port());
        // Something else in the process takes every descriptor but the newcomer's own.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            hog.push_back(fd);
        ::close(hog.back());
        hog.pop_back();
        const int newcomer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(newcomer, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(relay.port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(newcomer, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        pollfd p{newcomer, POLLIN, 0};
        std::uint8_t bytes[64];
        const ssize_t n = ::poll(&p, 1, 3000) > 0 ? ::recv(newcomer, bytes, sizeof bytes, 0) : -1;
        Frame bye;
        ASSERT_GT(n, 0) << "the newcomer heard nothing";
        ASSERT_EQ(decodeFrame(FrameSide::FROM_RELAY, std::span(bytes, static_cast<std::size_t>(n)), 0, bye), FrameError::NONE);
        EXPECT_EQ(bye.type, FrameType::BYE);
        EXPECT_EQ(decodeBye(bye.payload)->reason, ByeReason::SERVER_FULL);
        ::close(newcomer);
        for (int fd : hog)
            ::close(fd);
        hog.clear();
        match.stillPlays(1);
        Raw later(relay.port());
        later.hello();
    }
}

namespace {

// Two players who both asked for seats they can take back: each has its token.
struct HeldMatch {
    explicit HeldMatch(std::uint16_t port) : a(std::make_unique<Raw>(port)), b(port)
    {
        a->hello();
        a->send(FrameType::HOLD_SEAT);
        b.hello();
        b.send(FrameType::HOLD_SEAT);
        joined = a->enter();
        b.send(FrameType::JOIN_RANDOM);
        // The token comes ahead of the seat, so that the events after it are numbered.
        tokenB = decodeSeat(b.expect(FrameType::SEAT).payload).value_or(Seat{}).token;
        b.expect(FrameType::JOINED);
        tokenA = decodeSeat(a->expect(FrameType::SEAT).payload).value_or(Seat{}).token;
        a->expect(FrameType::PEER_JOINED);
    }
    // A fresh link of a's that asks for its seat back.
    std::unique_ptr<Raw> rejoin(std::uint16_t port, const Bytes& token, std::uint32_t received)
    {
        auto r = std::make_unique<Raw>(port);
        r->hello();
        r->send(FrameType::HOLD_SEAT);
        r->send(FrameType::REJOIN, encode(Rejoin{token, received}));
        return r;
    }
    std::unique_ptr<Raw> a;
    Raw b;
    Joined joined;
    Bytes tokenA, tokenB;
};

} // namespace

TEST(RelayServerTest, ALostPlayerTakesItsSeatBackWithItsToken)
{
    Relay relay;
    HeldMatch m(relay.port());
    ASSERT_FALSE(m.tokenA.empty());
    EXPECT_NE(m.tokenA, m.tokenB);
    m.a->send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {1}}));
    EXPECT_EQ(eventData(m.b.expect(FrameType::EVENT)), Bytes{1});

    // The link is lost: b hears that a is away, not that it left.
    m.a.reset();
    EXPECT_EQ(decodePeerLeft(m.b.expect(FrameType::PEER_AWAY).payload)->actor, m.joined.actor);
    auto a = m.rejoin(relay.port(), m.tokenA, 7);
    a->expect(FrameType::SEAT);
    const auto back = decodeJoined(a->expect(FrameType::JOINED).payload);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->roomId, m.joined.roomId);
    EXPECT_EQ(back->actor, m.joined.actor);
    EXPECT_FALSE(back->created);
    EXPECT_EQ(back->players.size(), 2u);
    // b learns how many of its events a has, and answers with its own count.
    const auto peerBack = decodePeerBack(m.b.expect(FrameType::PEER_BACK).payload);
    ASSERT_TRUE(peerBack);
    EXPECT_EQ(peerBack->actor, m.joined.actor);
    EXPECT_EQ(peerBack->received, 7u);
    m.b.send(FrameType::RESUME, encode(Resume{1}));
    EXPECT_EQ(decodeResume(a->expect(FrameType::RESUMED).payload)->received, 1u);
    // And the room plays on, both ways.
    m.b.send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {3}}));
    EXPECT_EQ(eventData(a->expect(FrameType::EVENT)), Bytes{3});
    a->send(FrameType::RAISE_EVENT, encode(RaiseEvent{2, {4}}));
    EXPECT_EQ(eventData(m.b.expect(FrameType::EVENT)), Bytes{4});
}

TEST(RelayServerTest, ASeatIsGivenBackOnlyForItsWholeToken)
{
    Relay relay;
    HeldMatch m(relay.port());
    m.a.reset();
    m.b.expect(FrameType::PEER_AWAY);
    // Token: node (length 0 here), room u32, actor u8, then the 16-byte secret.
    ASSERT_EQ(m.tokenA.size(), 22u);
    auto changed = [&](std::size_t at) {
        Bytes t = m.tokenA;
        t[at] ^= 0x01;
        return t;
    };
    const struct {
        const char* name;
        Bytes token;
    } cases[] = {
        {"the secret's last byte", changed(21)},
        {"the secret's first byte", changed(6)},
        {"another actor", changed(5)},
        {"another room", changed(1)},
        {"cut short", Bytes(m.tokenA.begin(), m.tokenA.end() - 1)},
        {"a node that is not this one", [&] {
             Bytes t{1, 'x'};
             t.insert(t.end(), m.tokenA.begin() + 1, m.tokenA.end());
             return t;
         }()},
    };
    for (const auto& c : cases) {
        auto r = m.rejoin(relay.port(), c.token, 0);
        const auto failed = decodeJoinFailed(r->expect(FrameType::JOIN_FAILED).payload);
        ASSERT_TRUE(failed) << c.name;
        EXPECT_EQ(failed->request, FrameType::REJOIN) << c.name;
        EXPECT_EQ(failed->code, JoinFailure::SEAT_GONE) << c.name;
    }
    // None of them disturbed the seat: the real token still takes it.
    auto a = m.rejoin(relay.port(), m.tokenA, 0);
    a->expect(FrameType::SEAT);
    a->expect(FrameType::JOINED);
    m.b.expect(FrameType::PEER_BACK);

    // Not from the name server, and not into a second room.
    Raw ns(relay.port());
    ns.hello("");
    ns.send(FrameType::REJOIN, encode(Rejoin{m.tokenA, 0}));
    EXPECT_EQ(decodeJoinFailed(ns.expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::NOT_IN_REGION);
    a->send(FrameType::REJOIN, encode(Rejoin{m.tokenA, 0}));
    EXPECT_EQ(decodeJoinFailed(a->expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::ALREADY_IN_ROOM);
}

TEST(RelayServerTest, AfterTheGraceTimeTheSeatIsGoneAndThePeerHearsItLeft)
{
    relay::RelayLimits limits;
    limits.rejoinGrace = 300ms;
    Relay relay(limits);
    HeldMatch m(relay.port());
    m.a.reset();
    m.b.expect(FrameType::PEER_AWAY);
    EXPECT_EQ(decodePeerLeft(m.b.expect(FrameType::PEER_LEFT).payload)->actor, m.joined.actor);
    auto late = m.rejoin(relay.port(), m.tokenA, 0);
    EXPECT_EQ(decodeJoinFailed(late->expect(FrameType::JOIN_FAILED).payload)->code, JoinFailure::SEAT_GONE);
    // b waits in an open room again, with no token: a newcomer of a client of old is seated.
    Raw c(relay.port());
    c.hello();
    EXPECT_EQ(c.enter().roomId, m.joined.roomId);
    m.b.expect(FrameType::PEER_JOINED);
}

TEST(RelayServerTest, UnlessBothPlayersAndTheRelayHoldSeatsALostLinkIsADeparture)
{
    const struct {
        const char* name;
        bool relayHolds, aAsks, bAsks;
    } cases[] = {
        {"b a client that does not ask", true, true, false},
        {"a relay that holds no seats", false, true, true},
    };
    for (const auto& c : cases) {
        Relay relay({}, 2, {}, c.relayHolds);
        auto a = std::make_unique<Raw>(relay.port());
        Raw b(relay.port());
        a->hello();
        if (c.aAsks)
            a->send(FrameType::HOLD_SEAT);
        b.hello();
        if (c.bAsks)
            b.send(FrameType::HOLD_SEAT);
        const auto joined = a->enter();
        b.enter();
        // No token for either: a's next frame is the peer's arrival.
        a->expect(FrameType::PEER_JOINED);
        a.reset();
        EXPECT_EQ(decodePeerLeft(b.expect(FrameType::PEER_LEFT).payload)->actor, joined.actor) << c.name;
    }
}
