/*
 * Runs the client side of the relay protocol over TCP, from name server to region master to room,
 * without a thread of its own. Link does the Asio work and queues what happened; service(), which
 * has to be called regularly, runs the handlers, checks the timeouts, empties the queue and calls
 * the listener. _state decides which requests are accepted and how a frame is understood. Once the
 * relay has given a seat token, events are numbered and logged, so that a lost link can be
 * replaced and missing events sent again.
 */
#include "online/RelayClient.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>

#include <asio.hpp>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"
#include "services/Def.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::net::Frame;
using engine::net::FrameType;
namespace net = engine::net;

std::function<std::string()>& localRelayStarter()
{
    static std::function<std::string()> starter;
    return starter;
}

// Splits at the last colon, so a bracketed host may hold colons itself: "[a:b]:70" gives host
// "a:b" and port "70". Text without a colon, with nothing after it, with an empty host or with a
// port that isn't all digits is refused.
bool splitAddress(const std::string& text, std::string& host, std::string& port)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return !host.empty() && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One TCP link to the relay. Its handlers only queue what happened; the client acts on it in
// service(), so no notification runs inside an Asio handler.
struct Link;

enum class ItemKind { OPENED, FRAME, CLOSED };
// The shared pointer keeps the link alive while the item waits, even if the client has dropped it.
// frame means something for FRAME alone, and cause for CLOSED alone.
struct Item {
    std::shared_ptr<Link> link;
    ItemKind kind = ItemKind::FRAME;
    Frame frame;
    RelayDisconnectCause cause = RelayDisconnectCause::SERVER_CLOSED;
};

// Has to be owned by a shared_ptr, because each handler holds one through shared_from_this() to
// keep the socket and buffers alive until it has run. items refers to the client's own queue, so
// the queue must outlive the link's handlers.
struct Link : std::enable_shared_from_this<Link> {
    Link(asio::io_context& io, std::deque<Item>& items) : socket(io), resolver(io), items(items) {}

    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    std::deque<Item>& items;
    net::FrameReader reader{net::FrameSide::FROM_RELAY};
    std::array<std::uint8_t, net::FRAME_MAX_SIZE> buffer{};
    std::vector<std::uint8_t> pending, inFlight;
    bool writing = false;
    std::uint16_t sequence = 0;
    bool closed = false;
    // Starts at the link's creation, so the timeout in service() also covers resolving, connecting
    // and waiting for the first answer.
    Clock::time_point lastReceived = Clock::now();
    Clock::time_point lastSent = Clock::now();
    Clock::time_point lastPing = Clock::now();
    // A probe link measures pings for one region.
    std::size_t region = 0;
    int pingsAnswered = 0;
    bool finished = false;
    Clock::time_point pingSent;

    void open(const std::string& address)
    {
        std::string host, port;
        if (!splitAddress(address, host, port)) {
            fail(RelayDisconnectCause::CONNECT_FAILED);
            return;
        }
        resolver.async_resolve(host, port, [self = shared_from_this()](asio::error_code ec, auto results) {
            if (self->closed)
                return;
            if (ec) {
                self->fail(RelayDisconnectCause::CONNECT_FAILED);
                return;
            }
            asio::async_connect(self->socket, results, [self](asio::error_code e, const auto&) {
                if (self->closed)
                    return;
                if (e) {
                    self->fail(RelayDisconnectCause::CONNECT_FAILED);
                    return;
                }
                asio::error_code ignored;
                self->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                // Queued before the first read is started, so service() sees OPENED, and answers
                // with HELLO, ahead of any frame from this link.
                self->items.push_back({self, ItemKind::OPENED, {}, {}});
                self->read();
            });
        });
    }

    void read()
    {
        socket.async_read_some(asio::buffer(buffer), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
            if (self->closed)
                return;
            if (ec) {
                self->fail(RelayDisconnectCause::SERVER_CLOSED);
                return;
            }
            self->lastReceived = Clock::now();
            if (!self->reader.feed(std::span(self->buffer.data(), n))) {
                self->fail(RelayDisconnectCause::PROTOCOL_ERROR);
                return;
            }
            Frame frame;
            while (self->reader.next(frame)) {
                // service() dereferences the decoded payloads without a test, so a bad one has to
                // be stopped here. Frames read before it are already queued and are still handled:
                // with two good frames and a bad third, the queue gets two FRAME items and then
                // CLOSED.
                if (!net::payloadValid(frame)) {
                    self->fail(RelayDisconnectCause::PROTOCOL_ERROR);
                    return;
                }
                self->items.push_back({self, ItemKind::FRAME, std::move(frame), {}});
            }
            if (self->reader.error() != net::FrameError::NONE) {
                self->fail(RelayDisconnectCause::PROTOCOL_ERROR);
                return;
            }
            self->read();
        });
    }

    void send(FrameType type, std::span<const std::uint8_t> payload)
    {
        if (closed)
            return;
        // The sequence number counts frames on this link, from 0, and wraps from 65535 back to 0.
        // It is separate from the event numbers that raiseEvent() gives out.
        net::appendFrame(pending, type, sequence++, payload);
        lastSent = Clock::now();
        flush();
    }

    void flush()
    {
        if (writing || pending.empty() || closed)
            return;
        // One write runs at a time, since overlapping writes could mix their bytes in the stream.
        // The bytes being written sit in inFlight and don't move until the handler clears them,
        // while new frames gather in pending. If B and C are sent while A is being written, the
        // handler's flush() sends both in a single write.
        std::swap(pending, inFlight);
        pending.clear();
        writing = true;
        asio::async_write(socket, asio::buffer(inFlight), [self = shared_from_this()](asio::error_code ec, std::size_t) {
            self->writing = false;
            self->inFlight.clear();
            if (self->closed)
                return;
            if (ec) {
                self->fail(RelayDisconnectCause::SERVER_CLOSED);
                return;
            }
            self->flush();
        });
    }

    // Closes and reports the closing once.
    void fail(RelayDisconnectCause cause)
    {
        if (closed)
            return;
        shut();
        items.push_back({shared_from_this(), ItemKind::CLOSED, {}, cause});
    }

    // Closes without a report.
    void shut()
    {
        // Set before anything is cancelled: the handlers still run afterwards, with an error, and
        // this flag makes them return without reporting. Errors are dropped because the socket may
        // not have been connected yet.
        closed = true;
        asio::error_code ignored;
        resolver.cancel();
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }
};

} // namespace

struct RelayClient::Impl {
    // Declared first and so destroyed last, after the links whose sockets and resolvers depend on
    // it.
    asio::io_context io{1};
    std::deque<Item> items;
    std::shared_ptr<Link> link; // to the name server or the master
    bool toMaster = false;
    // The reason given in a BYE frame. The link's closing comes separately as a plain
    // SERVER_CLOSED, and this more exact cause is reported in its place.
    RelayDisconnectCause byeCause = RelayDisconnectCause::SERVER_CLOSED;
    std::vector<std::function<void()>> deferred; // notifications owed to the next service()

    // Taking the seat back after a lost link (docs/online.md): the seat's token, the numbers of
    // the events sent and received in the room, and what was sent since the other side last
    // said how many it has.
    std::string master; // the address of the region's master we joined through
    std::vector<std::uint8_t> token;
    std::uint32_t sent = 0, received = 0;
    std::deque<std::pair<std::uint32_t, std::vector<std::uint8_t>>> log;
    bool holding = false; // owed resends come first: new events wait in the log
    bool rejoining = false;
    Clock::time_point lostAt, attemptAt;
    RelayDisconnectCause lostCause = RelayDisconnectCause::SERVER_CLOSED;
    std::size_t attempt = 0;
    // Events stay in the log after they are sent, until the other player reports a count that
    // covers them. With 2048 held, the next one pushes out the oldest, which can then no longer be
    // resent.
    static constexpr std::size_t MAX_LOG = 2048;
    static constexpr int ATTEMPT_MS = 1000;

    void forgetSeat()
    {
        token.clear();
        sent = received = 0;
        log.clear();
        holding = rejoining = false;
    }
    void resendAfter(std::uint32_t had)
    {
        // had is the number of the last event the other player has. With 5 to 8 in the log and had
        // = 6, events 5 and 6 are dropped and 7 and 8 sent again in order. Those two stay in the
        // log in case the link is lost once more.
        while (!log.empty() && log.front().first <= had)
            log.pop_front();
        for (const auto& [n, payload] : log)
            link->send(FrameType::RAISE_EVENT, payload);
        holding = false;
    }

    // The region pings.
    std::vector<std::shared_ptr<Link>> probes;
    std::function<void(RelayRegionHandler&)> pingDone;
    Clock::time_point pingStarted;
    std::size_t probesLeft = 0;
};

RelayClient::RelayClient(std::string appId, std::string appVersion)
    : _impl(std::make_unique<Impl>()), _appId(std::move(appId)), _appVersion(std::move(appVersion))
{
}

RelayClient::~RelayClient()
{
    if (_impl->link)
        _impl->link->shut();
    for (auto& p : _impl->probes)
        p->shut();
    // Let the cancelled handlers run so they drop their hold on the links.
    _impl->io.restart();
    _impl->io.poll();
}

void RelayClient::setLocalRelayStarter(std::function<std::string()> starter)
{
    localRelayStarter() = std::move(starter);
}

bool RelayClient::isConnectedToMaster() const
{
    return _state == RelayState::CONNECTED_TO_MASTER || _state == RelayState::JOINING ||
           _state == RelayState::JOINED || _state == RelayState::LEAVING;
}

bool RelayClient::connectToNameServer(const std::string& address)
{
    if (_state != RelayState::DISCONNECTED)
        return false;
    // The address comes from the argument, then from the settings, and only when both are empty
    // from the local relay starter, if one was set.
    std::string target = address.empty() ? Def::RELAY_ADDRESS() : address;
    if (target.empty() && localRelayStarter())
        target = localRelayStarter()();
    _state = RelayState::CONNECTING_TO_NAME_SERVER;
    _region.clear();
    _regions._regions.clear();
    if (target.empty()) {
        // With no address at all the call still succeeds, and the failure reaches the listener
        // from the next service(). This way the listener isn't called back from inside its own
        // call to connect.
        _impl->deferred.push_back([this] {
            _state = RelayState::DISCONNECTED;
            if (_listener)
                _listener->onDisconnected(RelayDisconnectCause::NO_RELAY);
        });
        return true;
    }
    _nameServer = target;
    _impl->toMaster = false;
    _impl->byeCause = RelayDisconnectCause::SERVER_CLOSED;
    _impl->link = std::make_shared<Link>(_impl->io, _impl->items);
    _impl->link->open(target);
    return true;
}

bool RelayClient::connectToRegionMaster(const std::string& regionCode)
{
    if (_state != RelayState::CONNECTED_TO_NAME_SERVER)
        return false;
    // A region served by several nodes is listed once per node, the name server's own first: the
    // first that answered within NODE_PING_SLACK_MS of the fastest (nodes of one region are
    // about as near, so a millisecond of noise moves nobody off the node it asked).
    int fastest = -1;
    // Ends as -1 when no node of the region answered a ping; the search below then takes the first
    // node listed for it. Otherwise nodes without an answer are passed over.
    for (const auto& r : _regions._regions)
        if (r.code == regionCode && r.pingMs >= 0 && (fastest < 0 || r.pingMs < fastest))
            fastest = r.pingMs;
    auto it = std::find_if(_regions._regions.begin(), _regions._regions.end(), [&](const RelayRegion& r) {
        return r.code == regionCode && (fastest < 0 || (r.pingMs >= 0 && r.pingMs <= fastest + NODE_PING_SLACK_MS));
    });
    if (it == _regions._regions.end())
        return false;
    _impl->master = it->address;
    // shut() and not fail(): this change of link is planned, so no closing is reported. Whatever
    // the old link had queued is skipped by service(), because it is no longer impl.link.
    _impl->link->shut();
    _region = regionCode;
    _state = RelayState::CONNECTING_TO_MASTER;
    _impl->toMaster = true;
    _impl->link = std::make_shared<Link>(_impl->io, _impl->items);
    _impl->link->open(it->address);
    return true;
}

bool RelayClient::joinRandomRoom()
{
    if (_state != RelayState::CONNECTED_TO_MASTER)
        return false;
    // Leaving CONNECTED_TO_MASTER blocks a second join or create request until JOINED or
    // JOIN_FAILED arrives.
    _state = RelayState::JOINING;
    _impl->link->send(FrameType::JOIN_RANDOM, {});
    return true;
}

bool RelayClient::createRoom(int maxPlayers)
{
    // The player count travels as one byte, hence the limit of 255.
    if (_state != RelayState::CONNECTED_TO_MASTER || maxPlayers < 1 || maxPlayers > 255)
        return false;
    _state = RelayState::JOINING;
    _impl->link->send(FrameType::CREATE_ROOM, net::encode(net::CreateRoom{static_cast<std::uint8_t>(maxPlayers)}));
    return true;
}

bool RelayClient::leaveRoom()
{
    if (_state != RelayState::JOINED)
        return false;
    _state = RelayState::LEAVING;
    _impl->link->send(FrameType::LEAVE_ROOM, {});
    return true;
}

bool RelayClient::canRejoin() const { return inRoom() && !_impl->token.empty(); }

void RelayClient::dropLinkForTest()
{
    if (_impl->link)
        _impl->link->fail(RelayDisconnectCause::SERVER_CLOSED);
}

bool RelayClient::raiseEvent(std::uint8_t code, std::span<const std::uint8_t> data)
{
    if (_state != RelayState::JOINED || data.size() > MAX_EVENT_DATA)
        return false;
    Impl& impl = *_impl;
    if (!impl.token.empty()) {
        if (data.size() > MAX_REJOINABLE_EVENT_DATA)
            return false;
        // The first event gets number 1. The number goes out after the code as four bytes, lowest
        // first: 258 becomes 2, 1, 0, 0. The size is tested before this line, so a refused event
        // uses up no number.
        const std::uint32_t n = ++impl.sent;
        std::vector<std::uint8_t> payload{code};
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        payload.insert(payload.end(), data.begin(), data.end());
        // While events are held back or the link is being replaced, the event is only logged and
        // goes out later through resendAfter(), so true means accepted, not sent. The send comes
        // before the log entry, which moves the payload away.
        if (!impl.holding && !impl.rejoining)
            impl.link->send(FrameType::RAISE_EVENT, payload);
        impl.log.emplace_back(n, std::move(payload));
        if (impl.log.size() > Impl::MAX_LOG)
            impl.log.pop_front();
        return true;
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(data.size() + 1);
    payload.push_back(code);
    payload.insert(payload.end(), data.begin(), data.end());
    _impl->link->send(FrameType::RAISE_EVENT, payload);
    return true;
}

void RelayClient::disconnect()
{
    if (_state == RelayState::DISCONNECTED)
        return;
    if (_impl->link)
        _impl->link->shut();
    _impl->link.reset();
    _impl->forgetSeat();
    _state = RelayState::DISCONNECTED;
    _room = {};
    _localActor = 0;
    _impl->deferred.push_back([this] {
        if (_listener)
            _listener->onDisconnected(RelayDisconnectCause::CLIENT_REQUEST);
    });
}

bool RelayRegionHandler::pingMinimumOfRegions(std::function<void(RelayRegionHandler&)> done)
{
    auto& impl = *_client._impl;
    // Refused while an earlier round is still running or when the list is empty; done is then not
    // called.
    if (impl.probesLeft > 0 || _regions.empty())
        return false;
    impl.pingDone = std::move(done);
    impl.pingStarted = Clock::now();
    impl.probes.clear();
    impl.probesLeft = _regions.size();
    for (std::size_t i = 0; i < _regions.size(); ++i) {
        _regions[i].pingMs = -1;
        auto probe = std::make_shared<Link>(impl.io, impl.items);
        // Index into _regions, by which service() finds the entry this probe measures.
        probe->region = i;
        impl.probes.push_back(probe);
        probe->open(_regions[i].address);
    }
    return true;
}

const RelayRegion* RelayRegionHandler::bestRegion() const
{
    const RelayRegion* best = nullptr;
    // Regions still at -1 did not answer and don't count. The comparison is strict, so the earlier
    // one wins a tie: pings of 40, -1, 25 and 25 give the third region, and no answers at all give
    // null.
    for (const auto& r : _regions)
        if (r.pingMs >= 0 && (!best || r.pingMs < best->pingMs))
            best = &r;
    return best;
}

namespace {

void probeFinished(RelayClient::Impl& impl, Link& probe)
{
    probe.shut();
    // A probe can end by its last pong, a BYE, a closing or the timeout, and more than one of
    // these may come. The flag makes it count once, so probesLeft reaches 0 only when all the
    // probes are done.
    if (probe.finished)
        return;
    probe.finished = true;
    if (impl.probesLeft > 0)
        --impl.probesLeft;
}

} // namespace

void RelayClient::service(int waitMs)
{
    Impl& impl = *_impl;
    // Waits only when nothing is queued already, and at most until one handler has run. poll()
    // then runs the rest that is ready without blocking. restart() is needed before each because
    // an io_context that has run out of work stays stopped.
    if (waitMs > 0 && impl.items.empty() && impl.deferred.empty()) {
        impl.io.restart();
        impl.io.run_one_for(std::chrono::milliseconds(waitMs));
    }
    impl.io.restart();
    impl.io.poll();

    const auto now = Clock::now();
    if (auto& l = impl.link; l && !l->closed) {
        // In a seat that can be taken back, a node that went silent (its machine gone, no FIN) is
        // given up on within the grace time's first part, so there is time left to take the seat
        // back elsewhere.
        const bool held = !impl.token.empty() && !impl.rejoining;
        const std::chrono::milliseconds keepalive(held ? std::min(_keepaliveMs, HELD_KEEPALIVE_MS) : _keepaliveMs);
        const int timeoutMs = held ? std::min(_timeoutMs, HELD_TIMEOUT_MS) : _timeoutMs;
        // Sending alone does not keep the link: what we send may draw no answer, so a ping also
        // goes out when the relay has been quiet.
        const bool quiet = now - l->lastSent > keepalive || now - l->lastReceived > keepalive;
        const bool reaching = _state == RelayState::CONNECTING_TO_NAME_SERVER || _state == RelayState::CONNECTING_TO_MASTER;
        // fail() puts a CLOSED item in the queue, which the loop further down handles in this same
        // call. While still connecting, the shorter of the two limits applies.
        if (now - l->lastReceived > std::chrono::milliseconds(reaching ? std::min(CONNECT_TIMEOUT_MS, _timeoutMs) : timeoutMs))
            l->fail(RelayDisconnectCause::TIMEOUT);
        else if (quiet && now - l->lastPing > keepalive && _state != RelayState::CONNECTING_TO_NAME_SERVER &&
                 _state != RelayState::CONNECTING_TO_MASTER) {
            // Without this a silent relay would be sent a ping on every call, as lastReceived
            // stays old until something arrives.
            l->lastPing = now;
            l->send(FrameType::PING, net::encode(net::Ping{0}));
        }
    }
    // Taking the seat back: one node after another until one gives it, or the grace time is over.
    std::vector<std::string> nodes;
    if (impl.rejoining) {
        const bool attemptOver = !impl.link || impl.link->closed ||
                                 now - impl.attemptAt > std::chrono::milliseconds(Impl::ATTEMPT_MS);
        // The grace time counts from the loss, not from the last attempt. When it is over, the
        // listener learns the cause of the first loss and not why the last attempt failed.
        // forgetSeat() also clears rejoining, so no further attempt starts below.
        if (now - impl.lostAt > std::chrono::milliseconds(_rejoinGraceMs)) {
            if (impl.link)
                impl.link->shut();
            impl.link.reset();
            impl.forgetSeat();
            _state = RelayState::DISCONNECTED;
            _room = {};
            _localActor = 0;
            if (_listener)
                _listener->onDisconnected(impl.lostCause);
        } else if (attemptOver) {
            // The node we were on first, unless it went silent: a frozen node may still take
            // connections and never answer them.
            const bool silent = impl.lostCause == RelayDisconnectCause::TIMEOUT;
            // For a region with nodes A, B and C, joined through A, the order is A, B, C after a
            // closed link and B, C, A after a timeout. Addresses already in the list are not added
            // twice.
            if (!silent)
                nodes.push_back(impl.master);
            for (const auto& r : _regions._regions)
                if (r.code == _region && std::find(nodes.begin(), nodes.end(), r.address) == nodes.end() &&
                    r.address != impl.master)
                    nodes.push_back(r.address);
            if (silent)
                nodes.push_back(impl.master);
            // The next node at once; a pause only once every node has been tried.
            const bool roundDone = impl.attempt > 0 && impl.attempt % nodes.size() == 0;
            // With three nodes, attempts 0, 1 and 2 follow each other at once, and attempt 3 waits
            // until 200 ms after the start of the one before. The master is in the list either
            // way, so the remainder isn't taken by zero.
            if (roundDone && now - impl.attemptAt < std::chrono::milliseconds(200))
                nodes.clear();
        }
        if (impl.rejoining && !nodes.empty()) {
            if (impl.link)
                impl.link->shut();
            impl.attemptAt = now;
            impl.link = std::make_shared<Link>(impl.io, impl.items);
            impl.link->open(nodes[impl.attempt++ % nodes.size()]);
        }
    }
    // Ends the round for slow probes too: a region keeps the best ping measured so far, or -1 if
    // none came.
    if (impl.probesLeft > 0 && now - impl.pingStarted > std::chrono::milliseconds(RelayRegionHandler::PING_TIMEOUT_MS)) {
        for (auto& p : impl.probes)
            probeFinished(impl, *p);
    }

    // Moved out first, so a callback that calls disconnect() adds its notification to the emptied
    // list, for the next service(), and not to the one being walked.
    auto deferred = std::move(impl.deferred);
    impl.deferred.clear();
    for (auto& d : deferred)
        d();

    const auto probeDone = [&] {
        // Runs the callback once per round: it is moved out and the probes are cleared before the
        // call, so the callback may start another round or connect to a master. Items that a
        // cleared probe still has in the queue then match no link and are skipped.
        if (impl.probesLeft == 0 && impl.pingDone) {
            auto done = std::move(impl.pingDone);
            impl.pingDone = nullptr;
            impl.probes.clear();
            done(_regions);
        }
    };
    // Needed before the queue as well, since the timeout above can finish the last probe without
    // any item arriving.
    probeDone();

    while (!impl.items.empty()) {
        Item item = std::move(impl.items.front());
        impl.items.pop_front();
        Link& link = *item.link;

        if (std::find(impl.probes.begin(), impl.probes.end(), item.link) != impl.probes.end()) {
            RelayRegion& region = _regions._regions[link.region];
            if (item.kind == ItemKind::OPENED) {
                link.send(FrameType::HELLO, net::encode(net::Hello{_appId, _appVersion, _nickName, region.code}));
            } else if (item.kind == ItemKind::CLOSED || item.frame.type == FrameType::BYE) {
                probeFinished(impl, link);
            } else if (item.frame.type == FrameType::WELCOME && !link.finished) {
                link.pingSent = Clock::now();
                link.send(FrameType::PING, net::encode(net::Ping{0}));
            } else if (item.frame.type == FrameType::PONG && !link.finished) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - link.pingSent).count();
                // The lowest time counts, as delays only ever add to it: pongs after 31, 24 and 28
                // ms leave 24. One ping is out at a time, so pingSent belongs to the pong just
                // received.
                if (region.pingMs < 0 || ms < region.pingMs)
                    region.pingMs = static_cast<int>(ms);
                if (++link.pingsAnswered >= RelayRegionHandler::PINGS_PER_REGION) {
                    probeFinished(impl, link);
                } else {
                    link.pingSent = Clock::now();
                    link.send(FrameType::PING, net::encode(net::Ping{static_cast<std::uint32_t>(link.pingsAnswered)}));
                }
            }
            probeDone();
            continue;
        }
        // Also skips what is left of a link that a listener closed earlier in this loop.
        if (item.link != impl.link)
            continue; // a link given up on since

        if (item.kind == ItemKind::OPENED) {
            link.send(FrameType::HELLO, net::encode(net::Hello{_appId, _appVersion, _nickName, impl.toMaster ? _region : ""}));
            continue;
        }
        if (item.kind == ItemKind::CLOSED && impl.rejoining)
            continue; // that node did not give the seat back: the next one is tried
        if (item.kind == ItemKind::CLOSED && _state == RelayState::JOINED && !impl.token.empty()) {
            // The seat is held for us: take it back rather than tell the game.
            impl.rejoining = true;
            // _state stays JOINED, so raiseEvent() goes on accepting events. They wait in the log
            // until the other player has said how many it has, otherwise new events would overtake
            // the missing ones.
            impl.holding = true;
            impl.lostAt = Clock::now();
            // Put back by a second so that the first attempt is due at the next service().
            impl.attemptAt = impl.lostAt - std::chrono::seconds(1);
            impl.attempt = 0;
            impl.lostCause = item.cause == RelayDisconnectCause::SERVER_CLOSED ? impl.byeCause : item.cause;
            continue;
        }
        if (item.kind == ItemKind::CLOSED) {
            // The state is cleared before the listener is told, so it may call
            // connectToNameServer(), which requires DISCONNECTED, right from the callback.
            impl.link.reset();
            _state = RelayState::DISCONNECTED;
            _room = {};
            _localActor = 0;
            const auto cause = item.cause == RelayDisconnectCause::SERVER_CLOSED ? impl.byeCause : item.cause;
            if (_listener)
                _listener->onDisconnected(cause);
            continue;
        }
        Frame& f = item.frame;
        // Only queues the closing; the listener hears of it when the loop reaches that item.
        const auto protocolError = [&] { link.fail(RelayDisconnectCause::PROTOCOL_ERROR); };
        switch (f.type) {
        case FrameType::WELCOME:
            if (impl.rejoining) {
                link.send(FrameType::HOLD_SEAT, {});
                // Shows the token and the number of the last event received here, the count from
                // which the missing ones can be told.
                link.send(FrameType::REJOIN, net::encode(net::Rejoin{impl.token, impl.received}));
            } else if (_state == RelayState::CONNECTING_TO_NAME_SERVER) {
                _state = RelayState::CONNECTED_TO_NAME_SERVER;
                link.send(FrameType::GET_REGIONS, {});
                if (_listener)
                    _listener->onConnectedToNameServer();
            } else if (_state == RelayState::CONNECTING_TO_MASTER) {
                _state = RelayState::CONNECTED_TO_MASTER;
                // Ask for a seat that can be taken back after a lost link.
                link.send(FrameType::HOLD_SEAT, {});
                if (_listener)
                    _listener->onConnectedToMaster();
            } else {
                protocolError();
            }
            break;
        case FrameType::REGIONS: {
            if (_state != RelayState::CONNECTED_TO_NAME_SERVER)
                break; // an answer that crossed our move to the master
            _regions._regions.clear();
            const auto list = net::decodeRegions(f.payload);
            // An entry without an address is served by the name server's own address. Its ping is
            // -1 until it is measured.
            for (const auto& e : list->regions)
                _regions._regions.push_back({e.code, e.address.empty() ? _nameServer : e.address, -1});
            if (_listener)
                _listener->onRegionListReceived(_regions);
            break;
        }
        case FrameType::PONG: break;
        case FrameType::JOINED: {
            if (impl.rejoining) {
                // Back in our seat. What we sent meanwhile waits until the other player says
                // how many of ours it has (RESUMED), or, away itself, until it comes back.
                auto joined = *net::decodeJoined(f.payload);
                // Only the player list is renewed; the event numbers and the log have to survive,
                // as they decide what is resent.
                impl.rejoining = false;
                _room.players.clear();
                for (auto& p : joined.players)
                    _room.players.push_back({p.actor, p.nickname, p.actor == joined.actor});
                break;
            }
            if (_state != RelayState::JOINING) {
                protocolError();
                break;
            }
            auto joined = *net::decodeJoined(f.payload);
            _room = {};
            _room.id = joined.roomId;
            _room.maxPlayers = net::ROOM_MAX_PLAYERS;
            _localActor = joined.actor;
            for (auto& p : joined.players)
                _room.players.push_back({p.actor, p.nickname, p.actor == joined.actor});
            _state = RelayState::JOINED;
            if (_listener && joined.created)
                _listener->onCreatedRoom();
            // Tested again because the listener may have left or disconnected in onCreatedRoom().
            if (_listener && _state == RelayState::JOINED)
                _listener->onJoinedRoom();
            break;
        }
        case FrameType::JOIN_FAILED: {
            if (impl.rejoining) {
                // The seat is gone (given up, or its room went with its node): as a lost link.
                impl.lostAt = Clock::now() - std::chrono::milliseconds(_rejoinGraceMs + 1);
                break;
            }
            if (_state != RelayState::JOINING) {
                protocolError();
                break;
            }
            auto failed = *net::decodeJoinFailed(f.payload);
            // Back in this state before the listener is called, so it can answer a failed random
            // join with createRoom() at once.
            _state = RelayState::CONNECTED_TO_MASTER;
            // Indexed by the failure code, so the order matters and a new code needs its text at
            // its own position.
            static const char* messages[] = {"", "no open room", "the relay holds no more rooms", "already in a room",
                                             "room options not served", "not connected to a region"};
            const int code = static_cast<int>(failed.code);
            if (_listener && failed.request == FrameType::JOIN_RANDOM)
                _listener->onJoinRandomFailed(code, messages[code]);
            else if (_listener)
                _listener->onCreateRoomFailed(code, messages[code]);
            break;
        }
        case FrameType::PEER_JOINED: {
            if (!inRoom())
                break;
            auto p = *net::decodePeerJoined(f.payload);
            RelayPlayer player{p.actor, p.nickname, false};
            _room.players.push_back(player);
            std::sort(_room.players.begin(), _room.players.end(),
                      [](const RelayPlayer& a, const RelayPlayer& b) { return a.actorNumber < b.actorNumber; });
            if (_listener)
                _listener->onPlayerEnteredRoom(player);
            break;
        }
        case FrameType::PEER_LEFT: {
            if (!inRoom())
                break;
            const int actor = net::decodePeerLeft(f.payload)->actor;
            auto it = std::find_if(_room.players.begin(), _room.players.end(),
                                   [&](const RelayPlayer& p) { return p.actorNumber == actor && !p.isLocal; });
            if (it == _room.players.end())
                break;
            // Copied first, because erasing ends the iterator and the listener still needs the
            // player.
            RelayPlayer player = *it;
            _room.players.erase(it);
            // The next player to come gets a seat of its own, with new numbers.
            impl.forgetSeat();
            if (_listener)
                _listener->onPlayerLeftRoom(player);
            break;
        }
        case FrameType::SEAT:
            // A new pairing starts its numbers at 0; the same one (the peer moved) keeps them.
            if (impl.token.empty())
                impl.sent = impl.received = 0, impl.log.clear();
            impl.token = net::decodeSeat(f.payload)->token;
            break;
        case FrameType::PEER_AWAY:
        case FrameType::PEER_BACK: {
            if (!inRoom() || impl.token.empty())
                break;
            // PEER_AWAY has the same payload layout as PEER_LEFT, while PEER_BACK also carries how
            // many of our events the peer has. Away sets holding, so raiseEvent() only logs; back
            // resends the rest and answers with our own count.
            const bool back = f.type == FrameType::PEER_BACK;
            const int actor = back ? net::decodePeerBack(f.payload)->actor : net::decodePeerLeft(f.payload)->actor;
            auto it = std::find_if(_room.players.begin(), _room.players.end(),
                                   [&](const RelayPlayer& p) { return p.actorNumber == actor && !p.isLocal; });
            if (back) {
                impl.resendAfter(net::decodePeerBack(f.payload)->received);
                link.send(FrameType::RESUME, net::encode(net::Resume{impl.received}));
            } else {
                impl.holding = true;
            }
            if (_listener && it != _room.players.end())
                back ? _listener->onPlayerBack(*it) : _listener->onPlayerAway(*it);
            break;
        }
        case FrameType::RESUMED:
            // The answer that ends the holding after we took our seat back.
            if (inRoom() && !impl.token.empty())
                impl.resendAfter(net::decodeResume(f.payload)->received);
            break;
        case FrameType::LEFT:
            if (_state != RelayState::LEAVING)
                break;
            _state = RelayState::CONNECTED_TO_MASTER;
            impl.forgetSeat();
            _room = {};
            _localActor = 0;
            if (_listener)
                _listener->onLeftRoom();
            break;
        case FrameType::EVENT: {
            // Events that were on their way while we left are not for us any more.
            if (_state != RelayState::JOINED)
                break;
            auto e = *net::decodeEvent(f.payload);
            if (!impl.token.empty()) {
                // Numbered: one already had (resent after a lost link) is dropped.
                if (e.data.size() < 4)
                    break;
                // Puts the number together as raiseEvent() took it apart, lowest byte first: 2, 1,
                // 0, 0 gives 2 + 256 = 258.
                std::uint32_t n = 0;
                for (int i = 0; i < 4; ++i)
                    n |= std::uint32_t{e.data[i]} << (8 * i);
                // With received at 7, resent events 6 and 7 are dropped and 8 is passed on. This
                // is why the other side may resend more than is missing.
                if (n <= impl.received)
                    break;
                impl.received = n;
                // Takes the number off again, so the listener gets the same data with or without a
                // seat token.
                e.data.erase(e.data.begin(), e.data.begin() + 4);
            }
            if (_listener)
                _listener->onEvent(e.code, e.data, e.sender);
            break;
        }
        case FrameType::BYE: {
            // Only notes the reason. State and listener are left alone until the link's closing
            // arrives, which then reports this cause.
            switch (net::decodeBye(f.payload)->reason) {
            case net::ByeReason::SERVER_FULL: impl.byeCause = RelayDisconnectCause::SERVER_FULL; break;
            case net::ByeReason::WRONG_REGION: impl.byeCause = RelayDisconnectCause::WRONG_REGION; break;
            case net::ByeReason::PROTOCOL: impl.byeCause = RelayDisconnectCause::PROTOCOL_ERROR; break;
            default: impl.byeCause = RelayDisconnectCause::SERVER_CLOSED; break;
            }
            break;
        }
        default: protocolError(); break;
        }
    }
}
