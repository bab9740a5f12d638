// Leaderboard scores that come with their replay, against a real server in this process whose
// verifier is the game's own `replay verify` in child processes.
#include "server/ServicesServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/net/ReplayFile.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

using json = nlohmann::json;

namespace {

// Each test gets its own server, data folder and signed-in client, and the process id in the
// folder name keeps test processes running side by side apart. While the gate file is missing no
// check can finish, so a test can look at the state between submission and verdict without racing
// the verifier.
class ReplayChecksTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lobtoss-replay-checks." + std::to_string(::getpid()));
    // Built from dir, so dir has to stay declared above it: members are initialised in declaration
    // order.
    std::filesystem::path gate = dir / "gate";
    std::unique_ptr<server::ServicesServer> srv;
    std::thread thread;
    std::unique_ptr<httplib::Client> client;
    std::string token;

    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The verifier waits for the gate, so a test sees a score while it is being checked.
        const auto script = dir / "verifier.sh";
        // The script polls every 0.02 s until the gate exists, then hands its own arguments to the
        // game. With exec the game replaces the shell, so the exit status of the started process
        // is the game's.
        std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e " << gate.string() << " ]; do sleep 0.02; done\nexec " << LOBTOSS_EXE
                              << " \"$@\"\n";
        // A file made by ofstream has no execute permission, and the script is started by its
        // path.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        start(script.string());
    }
    void TearDown() override
    {
        // The server has to be down and its thread joined before the folder it works in goes away.
        stop();
        std::filesystem::remove_all(dir);
    }
    // Called again after stop() for a restart: the data folder is the same, but the port is new,
    // so the client is made anew. The sign-in creates the account the first time and opens the
    // existing one later, which is how a test still sees its earlier submissions.
    void start(const std::string& verifier)
    {
        server::ServicesServer::Options o{(dir / "data").string(), 4};
        o.verifier = verifier;
        o.verifyJobs = 2;
        srv = std::make_unique<server::ServicesServer>(o);
        const int port = srv->bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { srv->run(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        // Any answer counts as up, whatever its status. After 200 rounds of 5 ms, about a second
        // of sleeping, the loop gives up and the sign-in below fails the test.
        for (int i = 0; i < 200 && !client->Get("/v1/health"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        auto r = client->Post("/v1/signin", json{{"account", "anna"}, {"password", "correct horse"}}.dump(), "application/json");
        ASSERT_TRUE(r && r->status == 200);
        token = json::parse(r->body)["token"];
    }
    // The order matters: stop, then join, then destroy, because the thread is inside run() on this
    // very object. The reset also makes a second call return at once.
    void stop()
    {
        if (!srv)
            return;
        srv->stop();
        thread.join();
        srv.reset();
    }
    httplib::Headers auth() const { return {{"Authorization", "Bearer " + token}}; }

    // A clear of stage level 8 by the bot, of this build.
    static ReplayFile recorded()
    {
        // The bot plays once per process, at the first call. Callers get a copy, so a test may
        // forge its own without spoiling the next one's.
        static const ReplayFile made = [] {
            const auto scratch = std::filesystem::temp_directory_path() / ("lobtoss-replay-made." + std::to_string(::getpid()));
            const std::string path = (scratch / "eight.lobreplay").string();
            std::filesystem::create_directories(scratch);
            const std::string cmd = "LOBTOSS_DATA_DIR=" + (scratch / "data").string() + " " + LOBTOSS_EXE +
                                    " bot --quiet --level 8 --seed 1 --replay-out " + path + " >/dev/null";
            EXPECT_EQ(std::system(cmd.c_str()), 0);
            ReplayFile f;
            // A file that could not be read becomes an empty buffer instead of an exception, and
            // an empty string back from ReplayFile::read means it parsed.
            EXPECT_EQ(ReplayFile::read(engine::Files::read(path).value_or(engine::Bytes{}), f), "");
            std::filesystem::remove_all(scratch);
            return f;
        }();
        return made;
    }
    // The score in the query is separate from the claim inside the bytes, so a test can make the
    // two disagree.
    httplib::Result submit(const std::string& board, std::int64_t score, const std::vector<std::uint8_t>& bytes)
    {
        return client->Post("/v1/leaderboards/" + board + "/replays?score=" + std::to_string(score), auth(),
                            std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    }
    json board(const std::string& name)
    {
        auto r = client->Get("/v1/leaderboards/" + name, auth());
        EXPECT_TRUE(r && r->status == 200);
        return r ? json::parse(r->body) : json();
    }
    json submissions(const std::string& name)
    {
        auto r = client->Get("/v1/leaderboards/" + name + "/replays", auth());
        EXPECT_TRUE(r && r->status == 200);
        return r ? json::parse(r->body) : json();
    }
    // The gate must exist before the drain, since the checks being waited for cannot end without
    // it. Tests read final states right after this returns.
    void openGate()
    {
        std::ofstream(gate) << "";
        srv->drainReplayChecks();
    }
};

} // namespace

TEST_F(ReplayChecksTest, AScoreIsPostedOnlyOnceItsReplayCameOutTheSame)
{
    const ReplayFile f = recorded();
    // A view from before the submission, which the server may keep, never hides the check.
    EXPECT_EQ(board("stage-8")["checking"], 0);
    auto r = submit("stage-8", f.claim.score, f.write());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 202) << r->body;
    EXPECT_EQ(json::parse(r->body)["state"], "checking");
    json b = board("stage-8");
    // Steady, not a race: the gate is still closed, so the check cannot have ended.
    EXPECT_EQ(b["checking"], 1);
    EXPECT_TRUE(b["top"].empty()) << "not posted before its check";
    openGate();
    b = board("stage-8");
    EXPECT_EQ(b["checking"], 0);
    ASSERT_EQ(b["top"].size(), 1u);
    EXPECT_EQ(b["top"][0]["score"], f.claim.score);
    EXPECT_EQ(submissions("stage-8")["submissions"][0]["state"], "posted");
}

TEST_F(ReplayChecksTest, ForgedScoresAreRefusedAndCounted)
{
    const ReplayFile real = recorded();
    // Each refusal is logged as a warning: expected here.
    engine::Log::setEnabled(false);
    ReplayFile moreClaimed = real;
    // The events stay as they were, so only playing the replay shows that the claim is too high.
    moreClaimed.claim.score += 10;
    ReplayFile spedUp = real;
    // Ticks shrink to two thirds, 90 becoming 60, and the claimed time below shrinks alike, so the
    // file agrees with itself. Integer division rounds down, so 3 and 4 both become 2, but no
    // event overtakes another.
    for (ReplayFile::Event& e : spedUp.events)
        e.tick = e.tick * 2 / 3;
    spedUp.claim.centiseconds = spedUp.claim.centiseconds * 2 / 3;
    std::vector<std::uint8_t> damaged = real.write();
    // Flips a single bit in the middle of the file.
    damaged[damaged.size() / 2] ^= 1;
    // A 202 means the lie only shows when the replay is run; a 422 means the request and the
    // replay already disagree.
    const struct {
        const char* what;
        std::string board;
        std::int64_t score;
        std::vector<std::uint8_t> bytes;
        int status;
    } cases[] = {
        {"a claim edited to more", "stage-8", moreClaimed.claim.score, moreClaimed.write(), 202},
        {"sped up", "stage-8", real.claim.score, spedUp.write(), 202},
        {"a replay of another level", "stage-9", real.claim.score, real.write(), 422},
        {"a score other than the replay's", "stage-8", real.claim.score + 1, real.write(), 422},
    };
    for (const auto& c : cases) {
        auto r = submit(c.board, c.score, c.bytes);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    }
    auto bad = submit("stage-8", real.claim.score, damaged);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400) << "a damaged file is no submission";
    openGate();
    // Only after openGate(), because the verifier's refusals are logged while the checks drain.
    engine::Log::setEnabled(true);
    EXPECT_TRUE(board("stage-8")["top"].empty());
    EXPECT_TRUE(board("stage-9")["top"].empty());
    const json mine = submissions("stage-8");
    // Two turned down by the verifier plus two answered 422. The one sent to stage-9 is counted
    // here too; the damaged file is not.
    EXPECT_EQ(mine["refused"], 4);
    for (const json& s : mine["submissions"]) {
        EXPECT_EQ(s["state"], "refused") << s.dump();
        EXPECT_FALSE(s["reason"].get<std::string>().empty());
    }
}

TEST_F(ReplayChecksTest, AReplayOfAnotherBuildWaitsAndIsNeverPosted)
{
    ReplayFile other = recorded();
    // One flipped bit makes the build differ while the recording itself stays genuine.
    other.codeHash ^= 1;
    auto r = submit("stage-8", other.claim.score, other.write());
    ASSERT_TRUE(r && r->status == 202);
    openGate();
    const json mine = submissions("stage-8");
    EXPECT_EQ(mine["submissions"][0]["state"], "pending");
    EXPECT_EQ(mine["refused"], 0);
    EXPECT_EQ(board("stage-8")["checking"], 1) << "the board still says checking";
    EXPECT_TRUE(board("stage-8")["top"].empty());
    // A restart keeps it pending; the checks a stop cut short run again.
    stop();
    start("");
    // This server was made after the first was destroyed, so the state must have come from the
    // store.
    EXPECT_EQ(submissions("stage-8")["submissions"][0]["state"], "pending");
}

// A stop does not wait out a check under way: the check is cut short, stays "checking", and the
// next start proves and posts it.
TEST_F(ReplayChecksTest, AStopCutsAChecksShortAndTheNextStartTakesItUp)
{
    const ReplayFile f = recorded();
    auto r = submit("stage-8", f.claim.score, f.write());
    ASSERT_TRUE(r && r->status == 202);
    // Without this pause the stop could arrive before the verifier was even started, and nothing
    // would be cut short.
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the verifier waits at the gate
    const auto began = std::chrono::steady_clock::now();
    stop();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << "not the verifier's time limit";
    // Opened while no server runs, so the verifier of the next start goes straight through.
    std::ofstream(gate) << "";
    start((dir / "verifier.sh").string());
    srv->drainReplayChecks();
    EXPECT_EQ(submissions("stage-8")["submissions"][0]["state"], "posted");
    ASSERT_EQ(board("stage-8")["top"].size(), 1u);
}
