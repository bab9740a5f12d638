// `lobtoss serve`: runs the services server until it is interrupted.
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <pthread.h>

#include <CLI/CLI.hpp>

#include "engine/platform/Commands.h"
#include "server/PostgresStore.h"
#include "server/ReplayVerifier.h"
#include "server/ServicesDatabase.h"
#include "server/ServicesServer.h"

namespace {

// One set of these is filled by the parser and read by serve(). The values here are the real
// defaults; the help texts in define() repeat them in words, so both must change together. An
// empty string means the option was not given.
struct ServeOptions {
    std::string listen = "127.0.0.1:8480";
    std::string data = "lobtoss-services";
    int threads = 128;
    std::string content;
    std::string publicUrl;
    double requestTimeout = 10;
    double idleTimeout = 2;
    // 0 stands for "not given": the parser accepts only 1 and up.
    int maxConnections = 0;
    double sessionDays = 30;
    int sessionsPerAccount = 10;
    int accountsPerHour = 10;
    std::string trustedProxy;
    std::string deleteAccount;
    std::string database;
    std::string verifier;
    int verifyJobs = 2;
    double verifyTimeout = 60;
};

// Drops any fraction of a millisecond: 2.5 seconds become 2500. The 64-bit count matters for
// session lifetimes, where 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
std::chrono::milliseconds millis(double seconds)
{
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0));
}

// Returns the exit status, so a caller can write `return fail(...)`. Status 1 is kept for deleting
// an account that does not exist.
int fail(const std::string& message)
{
    std::fprintf(stderr, "lobtoss serve: %s\n", message.c_str());
    return 2;
}

// "HOST:PORT", the port 0..65535 (0: any free port, printed once bound).
bool splitAddress(const std::string& address, std::string& host, int& port)
{
    // The last colon, since an IPv6 host has colons of its own: "[::1]:8480" splits into "[::1]"
    // and "8480".
    const auto colon = address.rfind(':');
    // The length from the colon on includes the colon, so more than 6 means more than five digits.
    // That keeps the sum below at 99999 or less, with no overflow.
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size() || address.size() - colon > 6)
        return false;
    host = address.substr(0, colon);
    // The brackets only set an IPv6 host apart from its port, so "[::1]" is handed on as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = 0;
    for (char c : address.substr(colon + 1)) {
        if (c < '0' || c > '9')
            return false;
        port = port * 10 + (c - '0');
    }
    // Five digits can still exceed a port, as 70000 does. After a false result `host` and `port`
    // may already be changed and mean nothing.
    return port <= 65535;
}

// The operator's delete: the account and all it owns, while the server runs or not.
int deleteAccount(const ServeOptions& o)
{
    const auto db = std::filesystem::path(o.data) / "services.db";
    std::error_code ec;
    // Checked before anything is opened, so a mistyped --data gets a plain message. The form with
    // an error code does not throw; a path that cannot be examined counts as missing.
    if (o.database.empty() && !std::filesystem::is_regular_file(db, ec))
        return fail("no database in " + o.data);
    try {
        server::ServicesDatabase services(o.database.empty() ? db.string() : o.database);
        if (!services.deleteAccount(o.deleteAccount)) {
            std::fprintf(stderr, "lobtoss serve: no account %s\n", o.deleteAccount.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::printf("lobtoss serve: deleted account %s with its sessions, cloud file, achievements and scores\n",
                o.deleteAccount.c_str());
    return 0;
}

int serve(const ServeOptions& o)
{
    // Tested before the delete below, so that path gets a checked address too.
    if (!o.database.empty() && !server::PostgresStore::isAddress(o.database))
        return fail("--database takes a postgresql:// address, e.g. postgresql://lobtoss@127.0.0.1:5432/lobtoss");
    // Ends the command here: a delete needs no valid --listen and leaves the signals as they are.
    if (!o.deleteAccount.empty())
        return deleteAccount(o);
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
    // Must come before the server is made, as a thread takes its mask from the one that starts it.
    // A thread started earlier would leave the signals open, and a SIGTERM delivered there would
    // end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<server::ServicesServer> services;
    try {
        // The four values are filled in by position, so their order must follow the first fields
        // of Options.
        server::ServicesServer::Options options{o.data, o.threads, o.content, o.publicUrl};
        options.requestTimeout = millis(o.requestTimeout);
        options.idleTimeout = millis(o.idleTimeout);
        options.maxConnections = o.maxConnections;
        options.sessions.lifetime = millis(o.sessionDays * 86400.0);
        options.sessions.perAccount = o.sessionsPerAccount;
        options.signIns.accountsPerHour = o.accountsPerHour;
        options.trustedProxy = o.trustedProxy;
        options.database = o.database;
        // May still be empty, when this program has no replay command or its path cannot be read.
        options.verifier = o.verifier.empty() ? server::ChildProcessVerifier::thisGame() : o.verifier;
        options.verifyJobs = o.verifyJobs;
        options.verifyTimeout = millis(o.verifyTimeout);
        services = std::make_unique<server::ServicesServer>(std::move(options));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Gives the port really bound, which differs from the one asked for when that was 0; a
    // negative value is a failure.
    const int bound = services->bind(host, port);
    if (bound < 0)
        return fail("cannot listen on " + o.listen);
    // Tests and scripts read the port from this line.
    if (o.database.empty())
        std::printf("lobtoss serve: listening on http://%s:%d (data %s)\n", host.c_str(), bound, o.data.c_str());
    else
        std::printf("lobtoss serve: listening on http://%s:%d (data %s, database %s)\n", host.c_str(), bound,
                    o.data.c_str(), services->storage().c_str());
    // Into a pipe or a file stdout is buffered, so without this the line could stay unseen for as
    // long as the server runs.
    std::fflush(stdout);

    std::atomic<bool> done{false};
    // Borrows the server, the signal set and the flag by reference, so it must be joined before
    // any of them goes.
    std::thread waiter([&] {
        // 200 ms. The wait is cut into ticks so the thread notices `done` when the server ends by
        // itself and no signal comes.
        const timespec tick{0, 200'000'000};
        while (!done) {
            // Takes a blocked signal that is pending and gives its number; a tick that runs out
            // gives -1.
            if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) {
                services->stop();
                return;
            }
        }
    });
    const bool ran = services->run();
    // The order matters: the flag ends the waiter within about one tick, the join makes sure it no
    // longer touches the server, and only then is the server destroyed.
    done = true;
    waiter.join();
    services.reset();
    // Kept until the server is gone, so a second Ctrl-C cannot cut the shutdown short; one that
    // came meanwhile is delivered here.
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    return ran ? 0 : fail("the server stopped with an error");
}

engine::CommandAction define(CLI::App& parser)
{
    // The parser keeps references to these fields and fills them after define() has returned. The
    // action returned below shares ownership, which keeps them alive until it has run.
    auto o = std::make_shared<ServeOptions>();
    parser.footer("Serves sign-in, the cloud copy of each player's profile, achievements, leaderboards, the "
                  "promotion document (DIR/promotion/document.json and its pictures) and the house adverts "
                  "(DIR/adverts/adverts.json and its pictures) over HTTP, stored in DIR/services.db or the "
                  "--database. Stops on Ctrl-C or SIGTERM.");
    parser.add_option("--listen", o->listen, "address and port to listen on (default 127.0.0.1:8480; port 0 picks one)")
        ->type_name("ADDR:PORT");
    parser.add_option("--data", o->data, "folder of the database and the served files (default ./lobtoss-services)")
        ->check(engine::notAnOption)
        ->type_name("DIR");
    parser.add_option("--threads", o->threads, "worker threads, one per open connection (default 128)")
        ->check(CLI::Range(2, 1024))
        ->type_name("N");
    // 1023 is one below the largest --threads. The parser does not compare this with the --threads
    // actually given.
    parser.add_option("--max-connections", o->maxConnections,
                      "open connections at most, below --threads; more are answered 503 (default 7/8 of --threads)")
        ->check(CLI::Range(1, 1023))
        ->type_name("N");
    parser.add_option("--request-timeout", o->requestTimeout,
                      "seconds a request's head and body may take from its first byte, and its answer again (default 10)")
        ->check(CLI::Range(0.05, 3600.0))
        ->type_name("S");
    parser.add_option("--idle-timeout", o->idleTimeout, "seconds a kept-alive connection may wait for its next request (default 2)")
        ->check(CLI::Range(0.05, 3600.0))
        ->type_name("S");
    // The smallest value, 0.00001 days, is a little under one second, which allows very short
    // sessions.
    parser.add_option("--session-days", o->sessionDays, "days a token lasts unused; each use renews it (default 30)")
        ->check(CLI::Range(0.00001, 3650.0))
        ->type_name("DAYS");
    parser.add_option("--sessions-per-account", o->sessionsPerAccount,
                      "live sessions an account keeps; a new sign-in past them ends the oldest (default 10)")
        ->check(CLI::Range(1, 1000))
        ->type_name("N");
    parser.add_option("--accounts-per-hour", o->accountsPerHour, "new accounts one address may make an hour (default 10)")
        ->check(CLI::Range(1, 1'000'000))
        ->type_name("N");
    // The file check applies only to a path given here, not to the default that serve() works out.
    parser.add_option("--verifier", o->verifier,
                      "the game's executable that proves a score's replay (`EXE replay verify`); default: this program when "
                      "it is the game, else none and such scores wait")
        ->check(CLI::ExistingFile)
        ->type_name("EXE");
    parser.add_option("--verify-jobs", o->verifyJobs, "replays proved at once, each in a child process (default 2)")
        ->check(CLI::Range(1, 64))
        ->type_name("N");
    // Fractions are accepted, but the child is told whole seconds: 1.5 reaches it as "1", while
    // the parent's own deadline keeps the half second.
    parser.add_option("--verify-timeout", o->verifyTimeout, "seconds a replay's proof may take (default 60)")
        ->check(CLI::Range(1.0, 3600.0))
        ->type_name("S");
    parser.add_option("--trusted-proxy", o->trustedProxy,
                      "address of the TLS front: its requests count as coming from the last X-Forwarded-For address")
        ->type_name("ADDR");
    parser.add_option("--delete-account", o->deleteAccount,
                      "delete this account with its sessions, cloud file, achievements and scores, then exit")
        ->check(engine::notAnOption)
        ->type_name("NAME");
    parser.add_option("--database", o->database,
                      "a PostgreSQL database to keep accounts and saves in, shared by any number of servers, "
                      "instead of DIR/services.db; its password from PGPASSWORD or the password file "
                      "(PGPASSFILE, ~/.pgpass) rather than the address")
        ->check(engine::notAnOption)
        ->type_name("postgresql://USER@HOST:PORT/DB");
    parser.add_option("--content", o->content,
                      "the game's content folder: fills an empty data folder with its promotion and advert files")
        ->check(engine::notAnOption)
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    parser.add_option("--public-url", o->publicUrl,
                      "how players reach this server, for the promotion pictures (default http://ADDR:PORT)")
        ->type_name("URL");
    // Only hands back the action; nothing starts until it is called with the options parsed.
    return [o] { return serve(*o); };
}

// Built during static initialisation, so no call from main() is needed here. Everything in this
// namespace is local to the file, so a linker taking it from a static library must be told to keep
// it.
const engine::CommandRegistration reg({"serve", "run the game's services server (cloud save, scores, promotion, ads)",
                                       define});

} // namespace
