#include "relay/RelayServer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

#include "engine/platform/Log.h"
#include "relay/RelayCore.h"

namespace relay {

bool parseHostPort(std::string_view text, std::string& host, std::uint16_t& port)
{
    std::string_view h, p;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        h = text.substr(1, close - 1);
        p = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos || text.find(':') != colon)
            return false;
        h = text.substr(0, colon);
        p = text.substr(colon + 1);
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || value > 65535)
        return false;
    host = h.empty() ? "0.0.0.0" : std::string(h);
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool RelayServer::Core::servesRegion(const std::string& code) const
{
    return std::any_of(options.regions.begin(), options.regions.end(),
                       [&](const RegionSpec& r) { return r.code == code && r.address.empty(); });
}

void RelayServer::Core::fromCluster(std::uint64_t to, std::uint64_t from, engine::net::FrameType type,
                                    std::vector<std::uint8_t> payload)
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(byIdMutex);
        if (auto it = byId.find(to); it != byId.end())
            s = it->second.lock();
    }
    if (!s)
        return;
    // Only from the player the link shares its room with: a frame that was on its way while the
    // link left the room is not for the room it may be in now.
    if (type == engine::net::FrameType::PEER_LEFT) {
        std::uint8_t actor = 0;
        auto room = lobby.remoteLeft(*s, from, actor);
        if (!room)
            return;
        s->deliver(type, engine::net::encode(engine::net::PeerLeft{actor}));
        listOpen(room);
        return;
    }
    if (type == engine::net::FrameType::PEER_AWAY) {
        if (lobby.remoteAway(*s, from))
            s->deliver(type, std::move(payload));
        return;
    }
    if (!lobby.sharesRoom(*s, from)) {
        std::lock_guard lock(s->earlyMutex);
        if (s->awaitingSeat)
            s->early.push_back({from, type, std::move(payload)});
        return;
    }
    s->deliver(type, std::move(payload));
}

void RelayServer::Core::listOpen(const std::shared_ptr<Room>& room)
{
    if (cluster)
        cluster->list(room->key, room->id);
}

void RelayServer::Core::log(std::string_view line) const
{
    if (options.log)
        options.log(line);
    else
        engine::Log::info("relay: ", line);
}

std::chrono::milliseconds RelayServer::Core::sweepInterval() const
{
    const auto& l = options.limits;
    auto shortest = std::min({l.idleTimeout, l.sendStallTimeout, l.frameTimeout, l.rejoinGrace}) / 4;
    return std::clamp(shortest, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
}

void RelayServer::Core::scheduleSweep(Worker& w)
{
    w.sweepTimer.expires_after(sweepInterval());
    w.sweepTimer.async_wait([this, &w](asio::error_code ec) {
        if (ec || w.stopping)
            return;
        const auto now = Clock::now();
        // Closing a link takes it out of the set, so walk a copy.
        std::vector<std::shared_ptr<Session>> all(w.sessions.begin(), w.sessions.end());
        for (auto& s : all)
            s->sweep(now);
        if (&w == workers.front().get())
            lobby.expire(now);
        scheduleSweep(w);
    });
}

namespace {

// BYE full to a link that is not taken, without waiting: one that does not read it loses it.
void sayFull(int descriptor)
{
    std::vector<std::uint8_t> bye;
    engine::net::appendFrame(bye, engine::net::FrameType::BYE, 0,
                             engine::net::encode(engine::net::Bye{engine::net::ByeReason::SERVER_FULL}));
    (void)::send(descriptor, bye.data(), bye.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

asio::ip::address plain(const asio::ip::address& a)
{
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
    return a;
}

std::size_t openDescriptors()
{
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n > 0 ? n - 1 : 0; // the listing's own
}

} // namespace

bool RelayServer::Core::admit(const asio::ip::address& from)
{
    std::lock_guard lock(addressMutex);
    auto& n = perAddress[from]; // the cap is at least 1, so a refusal leaves no empty entry
    if (n >= options.limits.maxPerAddress)
        return false;
    ++n;
    return true;
}

void RelayServer::Core::release(const asio::ip::address& from)
{
    std::lock_guard lock(addressMutex);
    auto it = perAddress.find(from);
    if (it != perAddress.end() && --it->second == 0)
        perAddress.erase(it);
}

bool RelayServer::Core::refuseWithSpare()
{
    if (spareDescriptor < 0)
        return false;
    ::close(spareDescriptor);
    const int taken = ::accept4(acceptor->native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (taken >= 0) {
        refused.fetch_add(1, std::memory_order_relaxed);
        sayFull(taken);
        ::close(taken);
    }
    spareDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return taken >= 0;
}

void RelayServer::Core::accept()
{
    Worker& target = *workers[nextWorker];
    nextWorker = (nextWorker + 1) % workers.size();
    acceptor->async_accept(target.context, [this, &target](asio::error_code ec, asio::ip::tcp::socket socket) {
        if (!acceptor->is_open())
            return;
        if (ec) {
            if ((ec.value() == EMFILE || ec.value() == ENFILE) && refuseWithSpare()) {
                accept();
                return;
            }
            // A like passing fault: wait a moment rather than spin.
            acceptRetry->expires_after(std::chrono::milliseconds(50));
            acceptRetry->async_wait([this](asio::error_code e) {
                if (!e && acceptor->is_open())
                    accept();
            });
            return;
        }
        asio::error_code gone;
        const auto from = plain(socket.remote_endpoint(gone).address());
        if (gone) {
            // Hung up before we looked.
        } else if (connections.load() >= connectionCap || !admit(from)) {
            refused.fetch_add(1, std::memory_order_relaxed);
            sayFull(socket.native_handle());
            asio::error_code ignored;
            socket.close(ignored);
        } else {
            connections.fetch_add(1, std::memory_order_relaxed);
            auto session = std::make_shared<Session>(*this, target, std::move(socket), from);
            asio::post(target.context, [session] { session->start(); });
        }
        accept();
    });
}

RelayServer::RelayServer(RelayOptions options) : _core(std::make_unique<Core>())
{
    if (options.regions.empty())
        options.regions.push_back({"local", ""});
    options.threads = std::max(1, options.threads);
    if (!options.nats.empty())
        options.holdSeats = true;
    _core->options = std::move(options);
    for (const auto& r : _core->options.regions)
        _core->regionList.push_back({r.code, r.address});
}

RelayServer::~RelayServer() { stop(); }

bool RelayServer::start(std::string* error)
{
    Core& c = *_core;
    if (c.running)
        return true;
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        // The acceptor lives on the first worker's context: it goes first.
        c.acceptor.reset();
        c.workers.clear();
        if (c.spareDescriptor >= 0)
            ::close(c.spareDescriptor);
        c.spareDescriptor = -1;
        return false;
    };
    std::string host;
    std::uint16_t port = 0;
    if (!parseHostPort(c.options.listen, host, port))
        return fail("not an address: " + c.options.listen + " (expected HOST:PORT)");
    asio::error_code ec;
    const auto ip = asio::ip::make_address(host, ec);
    if (ec)
        return fail("not an IP address: " + host);
    for (int i = 0; i < c.options.threads; ++i)
        c.workers.push_back(std::make_unique<Worker>());
    c.acceptor = std::make_unique<asio::ip::tcp::acceptor>(c.workers[0]->context);
    const asio::ip::tcp::endpoint endpoint(ip, port);
    c.acceptor->open(endpoint.protocol(), ec);
    if (!ec)
        c.acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        c.acceptor->bind(endpoint, ec);
    if (!ec)
        c.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return fail("cannot listen on " + c.options.listen + ": " + ec.message());
    c.spareDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Every descriptor the relay needs besides its links is open by now; what the limit leaves,
    // less a few for a refused link's moment and whatever else this process opens, is for links.
    c.connectionCap = c.options.limits.maxConnections;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        constexpr std::size_t reserve = 16;
        const std::size_t used = openDescriptors() + reserve;
        const std::size_t room = files.rlim_cur > used ? files.rlim_cur - used : 0;
        if (room == 0)
            return fail("the open-file limit of " + std::to_string(files.rlim_cur) + " leaves no room for links");
        if (room < c.connectionCap) {
            c.connectionCap = room;
            c.log("at most " + std::to_string(room) + " connections, not " +
                  std::to_string(c.options.limits.maxConnections) + ": the open-file limit is " +
                  std::to_string(files.rlim_cur));
        }
    }
    const auto bound = c.acceptor->local_endpoint();
    c.boundPort = bound.port();
    c.boundAddress = (bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string()) +
                     ":" + std::to_string(c.boundPort);
    c.advertised = c.options.advertise.empty() ? c.boundAddress : c.options.advertise;
    if (!c.options.nats.empty()) {
        c.cluster = std::make_unique<Cluster>(c);
        if (!c.cluster->start(error)) {
            c.cluster.reset();
            return fail(error ? *error : "cannot join NATS");
        }
    }
    c.acceptRetry = new asio::steady_timer(c.workers[0]->context);
    c.running = true;
    c.accept();
    for (auto& w : c.workers) {
        c.scheduleSweep(*w);
        Worker* raw = w.get();
        w->thread = std::thread([raw] {
            setCurrentWorker(raw);
            raw->context.run();
            setCurrentWorker(nullptr);
        });
    }
    std::string regions;
    for (const auto& r : c.options.regions)
        if (r.address.empty())
            regions += (regions.empty() ? "" : " ") + r.code;
    c.log("listening on " + c.boundAddress + ", regions " + regions);
    return true;
}

void RelayServer::stop()
{
    Core& c = *_core;
    if (!c.running)
        return;
    c.running = false;
    asio::post(c.workers[0]->context, [&c] {
        asio::error_code ignored;
        c.acceptor->close(ignored);
        c.acceptRetry->cancel();
    });
    for (auto& w : c.workers) {
        Worker* raw = w.get();
        asio::post(raw->context, [raw] {
            raw->stopping = true;
            raw->sweepTimer.cancel();
            std::vector<std::shared_ptr<Session>> all(raw->sessions.begin(), raw->sessions.end());
            for (auto& s : all)
                s->close(CloseReason::SHUTDOWN);
            if (raw->sessions.empty()) {
                raw->context.stop();
                return;
            }
            // Goodbyes get a moment to drain; a client that does not read does not hold us up.
            raw->sweepTimer.expires_after(std::chrono::milliseconds(300));
            raw->sweepTimer.async_wait([raw](asio::error_code) { raw->context.stop(); });
        });
    }
    for (auto& w : c.workers)
        if (w->thread.joinable())
            w->thread.join();
    // The other nodes hear that ours are gone (the players' own goodbyes above told theirs).
    if (c.cluster)
        c.cluster->stop();
    // Links still open (a goodbye that did not drain) go with their worker.
    for (auto& w : c.workers) {
        w->sessions.clear();
        c.eventsRelayed += w->eventsRelayed.load();
    }
    c.cluster.reset();
    c.byId.clear();
    c.lobby.clear();
    delete c.acceptRetry;
    c.acceptRetry = nullptr;
    c.acceptor.reset();
    c.workers.clear();
    if (c.spareDescriptor >= 0)
        ::close(c.spareDescriptor);
    c.spareDescriptor = -1;
    c.log("stopped");
}

bool RelayServer::running() const { return _core->running; }
std::uint16_t RelayServer::port() const { return _core->boundPort; }
std::string RelayServer::address() const { return _core->boundAddress; }
std::size_t RelayServer::connectionCap() const { return _core->connectionCap; }

RelayStats RelayServer::stats() const
{
    const Core& c = *_core;
    RelayStats s;
    s.connections = c.connections.load();
    s.rooms = c.lobby.rooms();
    s.roomsOpened = c.roomsOpened.load();
    s.eventsRelayed = c.eventsRelayed.load();
    for (const auto& w : c.workers)
        s.eventsRelayed += w->eventsRelayed.load(std::memory_order_relaxed);
    s.closedProtocol = c.closedProtocol.load();
    s.closedIdle = c.closedIdle.load();
    s.closedSlowReader = c.closedSlowReader.load();
    s.refused = c.refused.load();
    s.linksMoved = c.linksMoved.load();
    for (const auto& w : c.workers)
        s.linksPerThread.push_back(w->links.load());
    return s;
}

} // namespace relay
