#include <unistd.h>

#include <algorithm>
#include <utility>

#include "relay/RelayCore.h"

namespace relay {

using engine::net::Frame;
using engine::net::FrameType;

namespace {
thread_local Worker* t_worker = nullptr;

engine::net::ByeReason byeFor(CloseReason reason)
{
    switch (reason) {
    case CloseReason::IDLE:
    case CloseReason::SLOW_FRAME: return engine::net::ByeReason::IDLE;
    case CloseReason::SHUTDOWN: return engine::net::ByeReason::SHUTDOWN;
    case CloseReason::WRONG_REGION: return engine::net::ByeReason::WRONG_REGION;
    case CloseReason::FULL: return engine::net::ByeReason::SERVER_FULL;
    default: return engine::net::ByeReason::PROTOCOL;
    }
}
} // namespace

Worker* currentWorker() { return t_worker; }

bool Worker::handOver(Delivery& d)
{
    std::lock_guard lock(inboxMutex);
    if (&d.to->worker() != this)
        return false;
    inbox.push_back(std::move(d));
    if (!drainPosted) {
        drainPosted = true;
        asio::post(context, [this] { drainInbox(); });
    }
    return true;
}

void Worker::drainInbox()
{
    {
        std::lock_guard lock(inboxMutex);
        std::swap(inbox, draining);
        drainPosted = false;
    }
    for (auto& d : draining)
        d.to->sendFromInbox(d.type, d.payload);
    draining.clear();
}
void setCurrentWorker(Worker* w) { t_worker = w; }

// A released socket on its way to another worker: closed if it never gets there (a relay that
// stops first).
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(Descriptor&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

Session::Session(RelayServer::Core& core, Worker& worker, asio::ip::tcp::socket socket, asio::ip::address from)
    : id(core.nextSessionId.fetch_add(1, std::memory_order_relaxed)), _core(core), _worker(&worker),
      _socket(std::move(socket)), _from(from)
{
}

void Session::start()
{
    _lastRead = Clock::now();
    worker().sessions.insert(shared_from_this());
    worker().links.fetch_add(1, std::memory_order_relaxed);
    if (_core.cluster) {
        std::lock_guard lock(_core.byIdMutex);
        _core.byId[id] = weak_from_this();
    }
    asio::error_code ignored;
    _socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    read();
}

void Session::read()
{
    _socket.async_read_some(asio::buffer(_readBuffer), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
        if (self->_closed || self->_closing)
            return;
        if (ec) {
            self->close(CloseReason::CLIENT_GONE);
            return;
        }
        self->_lastRead = Clock::now();
        if (!self->_reader.feed(std::span(self->_readBuffer.data(), n))) {
            self->close(CloseReason::PROTOCOL);
            return;
        }
        self->consume();
    });
}

void Session::consume()
{
    Frame frame;
    bool whole = false;
    // A join that moves the link stops here: the frames after it are taken on the new worker.
    while (!_closed && !_closing && !_moveTo && _reader.next(frame)) {
        whole = true;
        onFrame(frame);
    }
    if (_closed || _closing)
        return;
    // A frame's clock starts with its first byte: these bytes began a new one, or went on
    // with the one already started.
    if (_reader.pending() == 0)
        _midFrame = false;
    else if (whole || !_midFrame) {
        _midFrame = true;
        _frameStarted = _lastRead;
    }
    if (_reader.error() != engine::net::FrameError::NONE) {
        close(CloseReason::PROTOCOL);
        return;
    }
    if (_moveTo)
        moveWhenIdle();
    else
        read();
}

void Session::moveWhenIdle()
{
    if (_closed || _writing)
        return; // the write's end comes back here
    if (_closing) {
        // Its goodbye goes out from here.
        _moveTo = nullptr;
        if (_pending.empty())
            finish();
        else
            flush();
        return;
    }
    Worker& from = worker();
    Worker& to = *_moveTo;
    asio::error_code ec;
    const auto protocol = _socket.local_endpoint(ec).protocol();
    const int descriptor = ec ? -1 : _socket.release(ec);
    if (ec || descriptor < 0) {
        _moveTo = nullptr;
        close(CloseReason::CLIENT_GONE);
        return;
    }
    Descriptor handle(descriptor);
    // The socket object belongs to its context: a fresh one of the new worker's takes the link.
    _socket = asio::ip::tcp::socket(to.context);
    auto self = shared_from_this();
    if (from.sessions.erase(self))
        from.links.fetch_sub(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(from.inboxMutex);
        // Frames handed to the old worker go out ahead of any the new one is given: they are
        // encoded now, and from the switch on every sender finds the new worker.
        std::vector<Worker::Delivery> others;
        for (auto& d : from.inbox) {
            if (d.to.get() == this)
                engine::net::appendFrame(_pending, d.type, _sendSequence++, d.payload);
            else
                others.push_back(std::move(d));
        }
        from.inbox = std::move(others);
        _worker.store(&to, std::memory_order_release);
    }
    // Nothing of the link is touched here from now on: the new worker may already be sending.
    asio::post(to.context, [self = std::move(self), handle = std::move(handle), protocol]() mutable {
        self->arrive(handle, protocol);
    });
}

void Session::arrive(Descriptor& handle, asio::ip::tcp protocol)
{
    _moveTo = nullptr;
    if (_closed)
        return; // cut off on the way (a send queue over its limit); the descriptor closes
    Worker& w = worker();
    asio::error_code ec;
    _socket.assign(protocol, handle.fd, ec);
    if (ec) {
        close(CloseReason::CLIENT_GONE);
        return;
    }
    handle.fd = -1;
    w.sessions.insert(shared_from_this());
    w.links.fetch_add(1, std::memory_order_relaxed);
    _core.linksMoved.fetch_add(1, std::memory_order_relaxed);
    if (w.stopping) {
        close(CloseReason::SHUTDOWN);
        return;
    }
    flush();
    consume();
}

void Session::onFrame(Frame& frame)
{
    // A frame that breaks its layout, or comes before the HELLO, ends the link.
    if (!engine::net::payloadValid(frame) || (!_hello && frame.type != FrameType::HELLO)) {
        close(CloseReason::PROTOCOL);
        return;
    }
    switch (frame.type) {
    case FrameType::HELLO: onHello(frame); break;
    case FrameType::GET_REGIONS: {
        engine::net::Regions list{_core.regionList};
        if (_core.cluster)
            for (auto& node : _core.cluster->otherNodes())
                if (list.regions.size() < engine::net::MAX_REGIONS)
                    list.regions.push_back(std::move(node));
        send(FrameType::REGIONS, engine::net::encode(list));
        break;
    }
    case FrameType::PING: send(FrameType::PONG, frame.payload); break;
    case FrameType::JOIN_RANDOM: onJoin(false); break;
    case FrameType::CREATE_ROOM:
        if (engine::net::decodeCreateRoom(frame.payload)->maxPlayers != engine::net::ROOM_MAX_PLAYERS) {
            send(FrameType::JOIN_FAILED, engine::net::encode(engine::net::JoinFailed{
                                             FrameType::CREATE_ROOM, engine::net::JoinFailure::INVALID_OPTIONS}));
            break;
        }
        onJoin(true);
        break;
    case FrameType::LEAVE_ROOM: onLeave(); break;
    case FrameType::HOLD_SEAT:
        if (!room && _core.options.holdSeats)
            holdsSeat = true;
        break;
    case FrameType::REJOIN: onRejoin(frame); break;
    case FrameType::RESUME: onResume(frame); break;
    case FrameType::RAISE_EVENT: onEvent(frame); break;
    default: close(CloseReason::PROTOCOL); break;
    }
}

void Session::onHello(const Frame& frame)
{
    if (_hello) {
        close(CloseReason::PROTOCOL);
        return;
    }
    auto hello = engine::net::decodeHello(frame.payload);
    const auto& served = _core.options.appIds;
    if (hello->appId.empty() || (!served.empty() && std::find(served.begin(), served.end(), hello->appId) == served.end())) {
        close(CloseReason::PROTOCOL);
        return;
    }
    if (!hello->region.empty() && !_core.servesRegion(hello->region)) {
        close(CloseReason::WRONG_REGION);
        return;
    }
    _hello = true;
    _region = hello->region;
    nickname = hello->nickname;
    key = hello->appId + '\n' + hello->appVersion + '\n' + hello->region;
    send(FrameType::WELCOME, engine::net::encode(engine::net::Welcome{_region}));
}

void Session::onJoin(bool create)
{
    using engine::net::JoinFailure;
    const FrameType request = create ? FrameType::CREATE_ROOM : FrameType::JOIN_RANDOM;
    auto fail = [&](JoinFailure code) {
        send(FrameType::JOIN_FAILED, engine::net::encode(engine::net::JoinFailed{request, code}));
    };
    if (_region.empty())
        return fail(JoinFailure::NOT_IN_REGION);
    if (room)
        return fail(JoinFailure::ALREADY_IN_ROOM);
    JoinResult r = join(create);
    // What the claimed room's node sent ahead of its answer goes out after our JOINED.
    std::vector<Early> ahead;
    {
        std::lock_guard lock(earlyMutex);
        awaitingSeat = false;
        ahead.swap(early);
    }
    if (!r.room)
        return fail(create ? JoinFailure::ROOM_LIMIT : JoinFailure::NO_MATCH_FOUND);
    struct Replay {
        Session& s;
        std::vector<Early>& ahead;
        ~Replay()
        {
            for (auto& e : ahead)
                s._core.fromCluster(s.id, e.from, e.type, std::move(e.payload));
        }
    } replay{*this, ahead};
    // The joiner goes to the thread of the player it joins, so the room's events never cross
    // threads; its JOINED is written from there.
    if (r.peer && &r.peer->worker() != &worker())
        _moveTo = &r.peer->worker();
    sayJoined(r);
    // A peer on another node heard of us from its own node, when ours claimed the seat.
    if (r.peer) {
        if (r.room->rejoinable) {
            std::vector<std::uint8_t> token;
            {
                std::lock_guard lock(r.room->mutex);
                for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
                    if (r.room->seats[i] == r.peer)
                        token = _core.lobby.token(*r.room, i);
            }
            r.peer->deliver(FrameType::SEAT, engine::net::encode(engine::net::Seat{token}));
        }
        r.peer->deliver(FrameType::PEER_JOINED, engine::net::encode(engine::net::RoomPlayer{r.actor, nickname}));
        // Both players on this node: the room's seats are recorded in NATS too, so that they
        // outlive the node.
        if (r.room->rejoinable && _core.cluster) {
            std::vector<SeatRecord> seats;
            {
                std::lock_guard lock(r.room->mutex);
                for (int i = 0; i < engine::net::ROOM_MAX_PLAYERS; ++i)
                    if (const auto& seat = r.room->seats[i])
                        seats.push_back({seat->actor, seat->nickname, digestOf(r.room->secrets[i])});
                r.room->recordOrigin = _core.cluster->node();
            }
            _core.cluster->record(r.room->id, seats);
        }
    }
}

JoinResult Session::join(bool create)
{
    auto self = shared_from_this();
    Cluster* cluster = _core.cluster.get();
    JoinResult r = _core.lobby.joinRandom(self);
    if (r.room && cluster)
        cluster->unlist(key, r.room->id);
    if (r.room || !cluster) {
        if (!r.room && create)
            r = _core.lobby.create(self);
        return r;
    }
    // Nothing open here: a room another node listed, else (to create) one of our own, listed for
    // the others. Two nodes that open a room at the same moment find each other's listing on the
    // compare-and-set, and the later one joins the earlier's instead.
    const Secret mine = makeSecret();
    const RemoteSeat me{cluster->node(), id, 0, nickname, holdsSeat, mine};
    // The claimed room's node tells its player of us before it answers: what that player sends
    // may come before the answer, and waits for our half of the room (onJoin).
    {
        std::lock_guard lock(earlyMutex);
        awaitingSeat = true;
    }
    Cluster::Listing refused;
    if (auto claim = cluster->claimListed(key, me, &refused))
        return _core.lobby.mirror(self, *claim, mine);
    if (!create)
        return r;
    // Ours is listed, or, when another node's room got listed first, that one claimed; a few
    // rounds, as rooms fill and listings change under us, before ours waits unlisted (found then
    // only by newcomers of this node).
    for (int round = 0;; ++round) {
        r = _core.lobby.create(self);
        if (!r.room)
            return r;
        if (!r.created) {
            cluster->unlist(key, r.room->id);
            return r;
        }
        // A listing whose room filled before we came is stale: ours may take its place.
        if (cluster->list(key, r.room->id, &refused) || round == 3)
            return r;
        // (One of ours who came meanwhile hears that we left, and waits there in our place.)
        tellLeft(_core.lobby.leave(*this), true);
        if (auto claim = cluster->claimListed(key, me, &refused))
            return _core.lobby.mirror(self, *claim, mine);
    }
}

void Session::onLeave()
{
    Departure d = _core.lobby.leave(*this);
    send(FrameType::LEFT, {});
    tellLeft(d, true);
}

void Session::tellLeft(const Departure& d, bool peerHears)
{
    const auto left = engine::net::encode(engine::net::PeerLeft{d.actor});
    if (d.peer && peerHears)
        d.peer->deliver(FrameType::PEER_LEFT, left);
    // One on another node hears it even at our shutdown: its node stays. There, a seat that can
    // be taken back is only away: our player may take it back on another node.
    if (d.remote && !d.remote->node.empty() && !d.remote->away)
        _core.cluster->send(d.remote->node, d.remote->session, id,
                            d.rejoinable && !peerHears ? FrameType::PEER_AWAY : FrameType::PEER_LEFT, left);
    if (d.reopened && peerHears)
        _core.listOpen(d.reopened);
    if (!d.unrecord.empty() && _core.cluster)
        _core.cluster->unrecord(d.unrecord, d.room);
}

void Session::onEvent(const Frame& frame)
{
    // Out of a room an event has nobody to go to; the game sends its control events whatever the
    // state, so this is no fault.
    if (!room)
        return;
    std::shared_ptr<Session> peer;
    std::optional<RemoteSeat> remote;
    {
        std::lock_guard lock(room->mutex);
        for (auto& seat : room->seats)
            if (seat && seat.get() != this)
                peer = seat;
        if (!peer && room->remote && !room->remote->away)
            remote = room->remote;
    }
    if (!peer && !remote)
        return;
    room->events.fetch_add(1, std::memory_order_relaxed);
    worker().eventsRelayed.fetch_add(1, std::memory_order_relaxed);
    // The usual case, both players on this thread: framed straight into the peer's queue.
    thread_local std::vector<std::uint8_t> scratch;
    const bool here = peer && &peer->worker() == currentWorker();
    std::vector<std::uint8_t> owned;
    std::vector<std::uint8_t>& payload = here ? scratch : owned;
    payload.clear();
    payload.reserve(frame.payload.size() + 1);
    payload.push_back(actor);
    payload.insert(payload.end(), frame.payload.begin(), frame.payload.end());
    if (remote)
        _core.cluster->send(remote->node, remote->session, id, FrameType::EVENT, payload);
    else if (here)
        peer->send(FrameType::EVENT, payload);
    else
        peer->deliver(FrameType::EVENT, std::move(owned));
}

void Session::deliver(FrameType type, std::vector<std::uint8_t> payload)
{
    if (currentWorker() == &worker()) {
        send(type, payload);
        return;
    }
    Worker::Delivery d{shared_from_this(), type, std::move(payload)};
    // The link may move between the look and the hand-over; then it is handed to where it went.
    for (;;) {
        Worker& w = worker();
        if (currentWorker() == &w) {
            send(d.type, d.payload);
            return;
        }
        if (w.handOver(d))
            return;
    }
}

void Session::sendFromInbox(FrameType type, std::span<const std::uint8_t> payload) { send(type, payload); }

void Session::send(FrameType type, std::span<const std::uint8_t> payload)
{
    if (_closed || _closing)
        return;
    const std::size_t size = engine::net::FRAME_HEADER_SIZE + payload.size();
    if (_pending.size() + _inFlight.size() + size > _core.options.limits.sendQueueBytes) {
        close(CloseReason::SLOW_READER);
        return;
    }
    engine::net::appendFrame(_pending, type, _sendSequence++, payload);
    flush();
}

void Session::flush()
{
    if (_writing || _pending.empty() || _moveTo)
        return;
    std::swap(_pending, _inFlight);
    _pending.clear();
    _writing = true;
    _writeStarted = Clock::now();
    asio::async_write(_socket, asio::buffer(_inFlight), [self = shared_from_this()](asio::error_code ec, std::size_t) {
        self->_writing = false;
        self->_inFlight.clear();
        if (self->_closed)
            return;
        if (ec) {
            self->close(CloseReason::CLIENT_GONE);
            return;
        }
        if (self->_moveTo)
            self->moveWhenIdle();
        else if (!self->_pending.empty())
            self->flush();
        else if (self->_closing)
            self->finish();
    });
}

void Session::sweep(Clock::time_point now)
{
    if (_closed)
        return;
    const auto& limits = _core.options.limits;
    if (_writing && now - _writeStarted > limits.sendStallTimeout)
        close(CloseReason::STALLED);
    else if (!_closing && now - _lastRead > limits.idleTimeout)
        close(CloseReason::IDLE);
    else if (!_closing && _midFrame && now - _frameStarted > limits.frameTimeout)
        close(CloseReason::SLOW_FRAME);
}

void Session::close(CloseReason reason)
{
    if (_closed)
        return;
    if (!_closing) {
        switch (reason) {
        case CloseReason::PROTOCOL:
        case CloseReason::WRONG_REGION: _core.closedProtocol.fetch_add(1, std::memory_order_relaxed); break;
        case CloseReason::IDLE:
        case CloseReason::SLOW_FRAME: _core.closedIdle.fetch_add(1, std::memory_order_relaxed); break;
        case CloseReason::SLOW_READER:
        case CloseReason::STALLED: _core.closedSlowReader.fetch_add(1, std::memory_order_relaxed); break;
        default: break;
        }
        // The other player hears of it now, not once a goodbye has drained; at shutdown it hears
        // its own goodbye instead.
        // A lost link in a room whose seats can be taken back holds its seat for the grace
        // time; the other player hears it is away.
        std::shared_ptr<Session> peer;
        std::optional<RemoteSeat> remote;
        if (reason != CloseReason::SHUTDOWN && reason != CloseReason::PROTOCOL && _core.lobby.hold(*this, peer, remote)) {
            const auto away = engine::net::encode(engine::net::PeerLeft{actor});
            if (peer)
                peer->deliver(FrameType::PEER_AWAY, away);
            else if (remote)
                _core.cluster->send(remote->node, remote->session, id, FrameType::PEER_AWAY, away);
        } else {
            tellLeft(_core.lobby.leave(*this), reason != CloseReason::SHUTDOWN);
        }
    }
    const bool sayBye = !_closing && reason != CloseReason::CLIENT_GONE && reason != CloseReason::SLOW_READER &&
                        reason != CloseReason::STALLED;
    if (sayBye) {
        _closing = true;
        engine::net::appendFrame(_pending, FrameType::BYE, _sendSequence++,
                                 engine::net::encode(engine::net::Bye{byeFor(reason)}));
        // Nothing more is read (the read handler sees _closing): what the client sends from here
        // on is dropped.
        flush();
        return;
    }
    finish();
}

void Session::finish()
{
    if (_closed)
        return;
    auto self = shared_from_this();
    _closed = true;
    asio::error_code ignored;
    _socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
    if (worker().sessions.erase(self))
        worker().links.fetch_sub(1, std::memory_order_relaxed);
    _core.release(_from);
    _core.connections.fetch_sub(1, std::memory_order_relaxed);
    if (_core.cluster) {
        std::lock_guard lock(_core.byIdMutex);
        _core.byId.erase(id);
    }
}

} // namespace relay
