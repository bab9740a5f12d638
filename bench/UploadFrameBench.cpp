// Frame time of the game while cloud uploads are in flight: a can level stepped frame by frame
// (headless: game logic and physics, no drawing) with a 512 KiB profile upload to a services server on
// loopback started every 10 frames, against the same frames with no upload. The transfer runs on
// the HTTP client's threads; a frame only takes the finished answers off the main-thread queue.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/net/ServicesContract.h"
#include "engine/platform/Application.h"
#include "engine/platform/Http.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Random.h"
#include "server/ServicesServer.h"
#include "services/RemoteCloudStore.h"
#include "tools/DemoLevel.h"

using Clock = std::chrono::steady_clock;

namespace {
struct Figures {
    double p50 = 0, p99 = 0, max = 0;
};

Figures measure(int frames, bool uploads, Vk::RemoteCloudStore& store, const std::string& body, int& answered)
{
    engine::Engine::get().resetWorld();
    engine::Random::setSeed(7);
    Game::startStage(1);
    engine::HeadlessRunner runner;
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        if (uploads && i % 10 == 0)
            store.upload(body, [&answered](Vk::CloudAnswer a) { answered += a.status == Vk::CloudAnswer::OK; });
        const auto t0 = Clock::now();
        runner.step(1);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (i % 120 == 119) // a level load now and then, as a retry would
            Game::startStage(1);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back()};
}
} // namespace

// With an address ("http://127.0.0.1:8480") the uploads go to that server, which a real game
// would reach on another machine; without one a server runs in this process.
int main(int argc, char** argv)
{
    const auto root = std::filesystem::temp_directory_path() / ("lobtoss-upload-bench-" + std::to_string(::getpid()));
    writeDemoLevel(root);
    engine::Application::setContentRoot(root.string());
    engine::Application::setPersistentDataPath((root / "data").string());
    engine::Application::setHeadless(true);
    engine::Log::setEnabled(false);

    server::ServicesServer services({(root / "server").string(), 4});
    std::thread serving;
    std::string address = argc > 1 ? argv[1] : "";
    if (argc > 2 || (!address.empty() && address.rfind("http://", 0) != 0)) {
        std::fprintf(stderr, "usage: UploadFrameBench [http://HOST:PORT]  (no address: a server in this process)\n");
        return 2;
    }
    if (address.empty()) {
        const int port = services.bind("127.0.0.1", 0);
        serving = std::thread([&] { services.run(); });
        address = "http://127.0.0.1:" + std::to_string(port);
    }
    namespace api = engine::net::services;
    engine::HttpRequest signin{.method = "POST", .url = address + api::SIGN_IN,
                               .body = nlohmann::json(api::SignInRequest{"bench", "bench password"}).dump()};
    engine::HttpResponse r;
    for (int i = 0; i < 100 && r.status != 200; ++i) {
        r = engine::Http::sendAndWait(signin);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (r.status != 200) {
        std::fprintf(stderr, "UploadFrameBench: no sign-in at %s (status %d)\n", address.c_str(), r.status);
        return 1;
    }
    Vk::RemoteCloudStore store(address);
    bool signedIn = false;
    store.signIn(nlohmann::json::parse(r.body)[api::key::TOKEN], [&](std::optional<std::string> u) { signedIn = bool(u); });
    while (!signedIn) {
        engine::MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const std::string body = R"({"save_version":1,"pad":")" + std::string(512 * 1024, 'x') + "\"}";
    int answered = 0;
    constexpr int FRAMES = 1200;
    const Figures quiet = measure(FRAMES, false, store, body, answered);
    const Figures busy = measure(FRAMES, true, store, body, answered);
    while (engine::Http::inFlight() > 0) {
        engine::MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::MainThreadQueue::drain();
    std::printf("frame time over %d frames of a can level (ms):\n", FRAMES);
    std::printf("  no upload          p50 %.3f  p99 %.3f  max %.3f\n", quiet.p50, quiet.p99, quiet.max);
    std::printf("  uploads in flight  p50 %.3f  p99 %.3f  max %.3f  (%d uploads of %zu KiB answered)\n", busy.p50,
                busy.p99, busy.max, answered, body.size() / 1024);
    if (serving.joinable()) {
        services.stop();
        serving.join();
    }
    engine::Http::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
