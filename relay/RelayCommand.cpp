// `lobtoss relay`: runs the relay server until SIGINT or SIGTERM.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"
#include "relay/RelayServer.h"

namespace {

struct RelayCommandOptions {
    std::string listen = "0.0.0.0:5055";
    std::vector<std::string> regions;
    std::vector<std::string> appIds;
    int threads = 1;
    std::size_t maxConnections = relay::RelayLimits{}.maxConnections;
    std::size_t maxRooms = relay::RelayLimits{}.maxRooms;
    std::size_t maxPerAddress = relay::RelayLimits{}.maxPerAddress;
    double idleSeconds = 30;
    double frameSeconds = 10;
    std::string nats;
    std::string natsCredentials;
    std::string natsCa;
    std::string node;
    std::string advertise;
    bool holdSeats = false;
};

// Every link is a descriptor: take all the process may have before the cap is measured against it.
void raiseOpenFileLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == files.rlim_max)
        return;
    files.rlim_cur = files.rlim_max;
    // No limit at all is more than the kernel hands one process; its own ceiling then holds.
    if (files.rlim_max == RLIM_INFINITY)
        files.rlim_cur = 1 << 20;
    ::setrlimit(RLIMIT_NOFILE, &files);
}

// A range of seconds; CLI11's own range lets NaN through (it compares false both ways).
CLI::Validator seconds(double low, double high)
{
    const CLI::Range range(low, high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (!std::isfinite(std::strtod(text.c_str(), nullptr)))
                return "not a number of seconds: " + text;
            return range(text);
        },
        range.get_description());
}

void logLine(std::string_view line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::fprintf(stderr, "%s relay: %.*s\n", stamp, static_cast<int>(line.size()), line.data());
}

// A NATS URL that carries a user, password or token ("nats://user:pass@host"): they would show in
// the process list and the shell's history.
bool carriesCredentials(const std::string& url)
{
    const auto scheme = url.find("://");
    const auto from = scheme == std::string::npos ? 0 : scheme + 3;
    const auto authority = url.substr(from, url.find('/', from) - from);
    return authority.find('@') != std::string::npos;
}

// The credentials file: "token=SECRET", or "user=NAME" and "password=SECRET", one a line; blank
// lines and '#' lines are skipped. Errors name the file and the line, never what it holds.
bool readCredentials(const std::string& path, relay::RelayOptions& options, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "--nats-credentials " + path + ": cannot read it";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const auto eq = line.find('=', start);
        const auto key = eq == std::string::npos ? std::string() : line.substr(start, eq - start);
        const auto value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        std::string* field = key == "token" ? &options.natsToken
                             : key == "user" ? &options.natsUser
                             : key == "password" ? &options.natsPassword
                                                 : nullptr;
        if (!field || value.empty()) {
            error = "--nats-credentials " + path + ":" + std::to_string(number) +
                    ": expected token=..., user=... or password=...";
            return false;
        }
        *field = value;
    }
    if (options.natsToken.empty() == options.natsUser.empty() || options.natsUser.empty() != options.natsPassword.empty()) {
        error = "--nats-credentials " + path + ": expected a token, or a user and a password";
        return false;
    }
    return true;
}

int runRelay(const RelayCommandOptions& o)
{
    relay::RelayOptions options;
    options.listen = o.listen;
    options.threads = o.threads;
    options.appIds = o.appIds;
    options.limits.maxConnections = o.maxConnections;
    options.limits.maxRooms = o.maxRooms;
    options.limits.maxPerAddress = o.maxPerAddress;
    options.limits.idleTimeout = std::chrono::milliseconds(static_cast<long long>(o.idleSeconds * 1000));
    options.limits.frameTimeout = std::chrono::milliseconds(static_cast<long long>(o.frameSeconds * 1000));
    options.log = logLine;
    options.node = o.node;
    options.advertise = o.advertise;
    options.holdSeats = o.holdSeats;
    for (std::size_t at = 0; !o.nats.empty() && at <= o.nats.size();) {
        const auto comma = std::min(o.nats.find(',', at), o.nats.size());
        if (comma > at)
            options.nats.push_back(o.nats.substr(at, comma - at));
        at = comma + 1;
    }
    const bool nodeNamed = !o.node.empty() && o.node.size() <= 32 &&
                           std::all_of(o.node.begin(), o.node.end(), [](char c) {
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
                           });
    if (!options.nats.empty() && !nodeNamed) {
        std::fprintf(stderr, "lobtoss relay: --nats needs --node NAME (letters, digits, '-' and '_', at most 32)\n");
        return 2;
    }
    if (options.nats.empty() && (!o.node.empty() || !o.advertise.empty() || !o.natsCredentials.empty() || !o.natsCa.empty())) {
        std::fprintf(stderr, "lobtoss relay: --node, --advertise, --nats-credentials and --nats-ca go with --nats\n");
        return 2;
    }
    if (std::any_of(options.nats.begin(), options.nats.end(), carriesCredentials)) {
        std::fprintf(stderr, "lobtoss relay: --nats: no credentials in a URL; put them in a file given by --nats-credentials\n");
        return 2;
    }
    if (!o.natsCredentials.empty()) {
        std::string error;
        if (!readCredentials(o.natsCredentials, options, error)) {
            std::fprintf(stderr, "lobtoss relay: %s\n", error.c_str());
            return 2;
        }
    } else if (const char* token = std::getenv("LOBTOSS_NATS_TOKEN"); token && *token && !options.nats.empty()) {
        options.natsToken = token;
    }
    options.natsCa = o.natsCa;
    std::string advertiseHost;
    std::uint16_t advertisePort = 0;
    if (!o.advertise.empty() && !relay::parseHostPort(o.advertise, advertiseHost, advertisePort)) {
        std::fprintf(stderr, "lobtoss relay: --advertise %s: expected HOST:PORT\n", o.advertise.c_str());
        return 2;
    }
    for (const auto& r : o.regions) {
        const auto eq = r.find('=');
        relay::RegionSpec region{r.substr(0, eq), eq == std::string::npos ? "" : r.substr(eq + 1)};
        std::string host;
        std::uint16_t port = 0;
        if (region.code.empty() || region.code.size() > 16 ||
            (!region.address.empty() && !relay::parseHostPort(region.address, host, port))) {
            std::fprintf(stderr, "lobtoss relay: --region %s: expected CODE or CODE=HOST:PORT\n", r.c_str());
            return 2;
        }
        options.regions.push_back(std::move(region));
    }
    // The signals wait for the main thread: block them before the relay's threads start, so those
    // inherit the mask and never take one.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    raiseOpenFileLimit();
    relay::RelayServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "lobtoss relay: %s\n", error.c_str());
        return 1;
    }
    int received = 0;
    sigwait(&signals, &received);
    logLine(received == SIGINT ? "SIGINT: shutting down" : "SIGTERM: shutting down");
    server.stop();
    return 0;
}

const engine::CommandRegistration registration{{
    "relay",
    "run the online relay server",
    [](CLI::App& parser) -> engine::CommandAction {
        auto o = std::make_shared<RelayCommandOptions>();
        parser.add_option("--listen", o->listen, "address and port to listen on (port 0: any free one)")
            ->capture_default_str();
        parser.add_option("--region", o->regions,
                          "a region served here (CODE), or listed for another relay (CODE=HOST:PORT); "
                          "repeatable; default: one region \"local\"");
        parser.add_option("--app-id", o->appIds, "an application id served (repeatable); default: any");
        parser.add_option("--threads", o->threads, "threads that run the links")->check(CLI::Range(1, 64))
            ->capture_default_str();
        parser.add_option("--max-connections", o->maxConnections, "links held at once")
            ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}))->capture_default_str();
        parser.add_option("--max-rooms", o->maxRooms, "rooms held at once")
            ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}))->capture_default_str();
        parser.add_option("--max-per-address", o->maxPerAddress, "links held at once from one IP address")
            ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}))->capture_default_str();
        parser.add_option("--idle-timeout", o->idleSeconds, "seconds of silence that close a link")
            ->check(CLI::Range(0.05, 3600.0))->capture_default_str();
        parser.add_option("--frame-timeout", o->frameSeconds,
                          "seconds a frame may take to arrive whole, from its first byte")
            ->check(seconds(0.05, 3600.0))->capture_default_str();
        parser.add_option("--nats", o->nats,
                          "join the region's other relay nodes through these NATS servers "
                          "(nats://HOST:PORT[,...], or tls://HOST:PORT[,...])");
        parser.add_option("--nats-credentials", o->natsCredentials,
                          "file holding what this node shows NATS: token=SECRET, or user=NAME and "
                          "password=SECRET (default: the token in $LOBTOSS_NATS_TOKEN, if set)");
        parser.add_option("--nats-ca", o->natsCa,
                          "CA certificate (PEM) of the NATS servers: the link is TLS, each server's name checked "
                          "(TLS too with tls:// URLs and the system's CAs)");
        parser.add_option("--node", o->node, "this node's name among them (with --nats)");
        parser.add_option("--advertise", o->advertise,
                          "HOST:PORT the other nodes' name servers give out for this one (default: as bound)");
        parser.add_flag("--hold-seats", o->holdSeats,
                        "hold a lost player's seat for it for 10 s (on with --nats)");
        return [o] { return runRelay(*o); };
    },
}};

} // namespace
