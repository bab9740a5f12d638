// `lobtoss serve`: runs the services server until it is interrupted.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <pthread.h>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"
#include "server/ServicesServer.h"

namespace {

struct ServeOptions {
    std::string listen = "127.0.0.1:8480";
    std::string data = "lobtoss-services";
    int threads = 16;
    std::string content;
    std::string publicUrl;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "lobtoss serve: %s\n", message.c_str());
    return 2;
}

// "HOST:PORT", the port 0..65535 (0: any free port, printed once bound).
bool splitAddress(const std::string& address, std::string& host, int& port)
{
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size() || address.size() - colon > 6)
        return false;
    host = address.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = 0;
    for (char c : address.substr(colon + 1)) {
        if (c < '0' || c > '9')
            return false;
        port = port * 10 + (c - '0');
    }
    return port <= 65535;
}

int serve(const ServeOptions& o)
{
    std::string host;
    int port = 0;
    if (!splitAddress(o.listen, host, port))
        return fail("--listen takes HOST:PORT, e.g. 127.0.0.1:8480");

    // SIGINT and SIGTERM are taken by one waiting thread, so the server stops between requests
    // and the database closes cleanly; the server's own threads inherit the block.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<server::ServicesServer> services;
    try {
        services = std::make_unique<server::ServicesServer>(server::ServicesServer::Options{o.data, o.threads, o.content, o.publicUrl});
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const int bound = services->bind(host, port);
    if (bound < 0)
        return fail("cannot listen on " + o.listen);
    // Tests and scripts read the port from this line.
    std::printf("lobtoss serve: listening on http://%s:%d (data %s)\n", host.c_str(), bound, o.data.c_str());
    std::fflush(stdout);

    std::atomic<bool> done{false};
    std::thread waiter([&] {
        const timespec tick{0, 200'000'000};
        while (!done) {
            if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) {
                services->stop();
                return;
            }
        }
    });
    const bool ran = services->run();
    done = true;
    waiter.join();
    services.reset();
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    return ran ? 0 : fail("the server stopped with an error");
}

engine::CommandAction define(CLI::App& parser)
{
    auto o = std::make_shared<ServeOptions>();
    parser.footer("Serves sign-in, the cloud copy of each player's profile, achievements, leaderboards, the "
                  "promotion document (DIR/promotion/document.json and its pictures) and the house adverts "
                  "(DIR/adverts/adverts.json and its pictures) over HTTP, stored in DIR/services.db. Stops on "
                  "Ctrl-C or SIGTERM.");
    parser.add_option("--listen", o->listen, "address and port to listen on (default 127.0.0.1:8480; port 0 picks one)")
        ->type_name("ADDR:PORT");
    parser.add_option("--data", o->data, "folder of the database and the served files (default ./lobtoss-services)")
        ->check(engine::notAnOption)
        ->type_name("DIR");
    parser.add_option("--threads", o->threads, "worker threads, one per open connection (default 16)")
        ->check(CLI::Range(2, 1024))
        ->type_name("N");
    parser.add_option("--content", o->content,
                      "the game's content folder: fills an empty data folder with its promotion and advert files")
        ->check(engine::notAnOption)
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    parser.add_option("--public-url", o->publicUrl,
                      "how players reach this server, for the promotion pictures (default http://ADDR:PORT)")
        ->type_name("URL");
    return [o] { return serve(*o); };
}

const engine::CommandRegistration reg({"serve", "run the game's services server (cloud save, scores, promotion, ads)",
                                       define});

} // namespace
