#include <algorithm>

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

void Worker::handOver(Delivery d)
{
    std::lock_guard lock(inboxMutex);
    inbox.push_back(std::move(d));
    if (!drainPosted) {
        drainPosted = true;
        asio::post(context, [this] { drainInbox(); });
    }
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

Session::Session(RelayServer::Core& core, Worker& worker, asio::ip::tcp::socket socket, asio::ip::address from)
    : _core(core), _worker(worker), _socket(std::move(socket)), _from(from)
{
}

void Session::start()
{
    _lastRead = Clock::now();
    _worker.sessions.insert(shared_from_this());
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
        Frame frame;
        bool whole = false;
        while (!self->_closed && !self->_closing && self->_reader.next(frame)) {
            whole = true;
            self->onFrame(frame);
        }
        if (self->_closed || self->_closing)
            return;
        // A frame's clock starts with its first byte: these bytes began a new one, or went on
        // with the one already started.
        if (self->_reader.pending() == 0)
            self->_midFrame = false;
        else if (whole || !self->_midFrame) {
            self->_midFrame = true;
            self->_frameStarted = self->_lastRead;
        }
        if (self->_reader.error() != engine::net::FrameError::NONE) {
            self->close(CloseReason::PROTOCOL);
            return;
        }
        self->read();
    });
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
    case FrameType::GET_REGIONS: send(FrameType::REGIONS, engine::net::encode(engine::net::Regions{_core.regionList})); break;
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
    auto self = shared_from_this();
    JoinResult r = create ? _core.lobby.create(self) : _core.lobby.joinRandom(self);
    if (!r.room)
        return fail(create ? JoinFailure::ROOM_LIMIT : JoinFailure::NO_MATCH_FOUND);
    engine::net::Joined joined{r.room->id, r.actor, r.created, {}};
    if (r.peer)
        joined.players.push_back({r.peerActor, r.peerNickname});
    joined.players.push_back({r.actor, nickname});
    std::sort(joined.players.begin(), joined.players.end(),
              [](const auto& a, const auto& b) { return a.actor < b.actor; });
    send(FrameType::JOINED, engine::net::encode(joined));
    if (r.peer)
        r.peer->deliver(FrameType::PEER_JOINED, engine::net::encode(engine::net::RoomPlayer{r.actor, nickname}));
}

void Session::onLeave()
{
    std::uint8_t leaver = 0;
    auto peer = _core.lobby.leave(*this, leaver);
    send(FrameType::LEFT, {});
    if (peer)
        peer->deliver(FrameType::PEER_LEFT, engine::net::encode(engine::net::PeerLeft{leaver}));
}

void Session::onEvent(const Frame& frame)
{
    // Out of a room an event has nobody to go to; the game sends its control events whatever the
    // state, so this is no fault.
    if (!room)
        return;
    std::shared_ptr<Session> peer;
    {
        std::lock_guard lock(room->mutex);
        for (auto& seat : room->seats)
            if (seat && seat.get() != this)
                peer = seat;
    }
    if (!peer)
        return;
    std::vector<std::uint8_t> payload;
    payload.reserve(frame.payload.size() + 1);
    payload.push_back(actor);
    payload.insert(payload.end(), frame.payload.begin(), frame.payload.end());
    room->events.fetch_add(1, std::memory_order_relaxed);
    _core.eventsRelayed.fetch_add(1, std::memory_order_relaxed);
    peer->deliver(FrameType::EVENT, std::move(payload));
}

void Session::deliver(FrameType type, std::vector<std::uint8_t> payload)
{
    if (currentWorker() == &_worker) {
        send(type, payload);
        return;
    }
    _worker.handOver({shared_from_this(), type, std::move(payload)});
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
    if (_writing || _pending.empty())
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
        if (!self->_pending.empty())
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
        // The other player hears of it now, not once a goodbye has drained.
        std::uint8_t leaver = 0;
        if (auto peer = _core.lobby.leave(*this, leaver))
            peer->deliver(FrameType::PEER_LEFT, engine::net::encode(engine::net::PeerLeft{leaver}));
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
    _worker.sessions.erase(self);
    _core.release(_from);
    _core.connections.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace relay
