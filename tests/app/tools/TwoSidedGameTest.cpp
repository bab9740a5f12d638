#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/app/BoardFixture.h"
#include "tools/BotPlayer.h"

namespace {

class TwoSidedGameTest : public BoardFixture {
protected:
    struct Outcome {
        BotPlayer::Result result;
        std::uint64_t hash = 0;
        std::vector<PlateState> plates;
    };

    // Plays a whole game with the bot from the seed, to its result, in a fresh scene.
    Outcome playOut(std::uint64_t seed, int computerLevel)
    {
        reopenScene();
        engine::Random::setSeed(seed);
        if (computerLevel < 0)
            twoPlayer();
        else
            match(Def::PLAYER_1, computerLevel);
        Outcome o;
        BotPlayer bot;
        bot.maxSeconds = 300.0f;
        o.result = bot.play(_runner);
        runSeconds(1.0);
        o.hash = engine::Physics::stateHash();
        o.plates = boardState();
        return o;
    }
};

struct GameCase {
    const char* what;
    int computerLevel; // -1: two players on this device
};

class WholeGameTest : public TwoSidedGameTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(WholeGameTest, EndsWithItsResultAndPlaysTheSameFromTheSameSeed)
{
    const GameCase& c = GetParam();
    const Outcome a = playOut(11, c.computerLevel);
    const BotPlayer::Result& r = a.result;
    EXPECT_EQ(r.popup, UIScreens::POPUP_GAMEOVER);
    EXPECT_EQ(r.isWin, r.score > r.enemyScore ? Def::WIN : r.score == r.enemyScore ? Def::DRAW : Def::LOSE);
    // Three balls a side, one a turn; the bot and the computer each take a plate a throw.
    EXPECT_EQ(r.turns, 6);
    EXPECT_GE(r.score, 3);
    EXPECT_GE(r.enemyScore, 3);
    EXPECT_EQ(r.balls, c.computerLevel < 0 ? 6 : 3); // the computer's throws are replays
    if (c.computerLevel == 4) {
        EXPECT_EQ(r.enemyScore, 5 + 4 + 3); // the highest plate left after each of the bot's
    }

    const Outcome b = playOut(11, c.computerLevel);
    EXPECT_EQ(b.result.json(), r.json());
    EXPECT_EQ(b.result.matchJson("m", "1", "2"), r.matchJson("m", "1", "2"));
    EXPECT_EQ(b.hash, a.hash);
    EXPECT_TRUE(b.plates == a.plates);
}

INSTANTIATE_TEST_SUITE_P(Games, WholeGameTest,
                         ::testing::Values(GameCase{"two players", -1}, GameCase{"computer at its weakest", 0},
                                           GameCase{"computer at its strongest", 4}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The sender's side of an online match, in a process of its own: three throws of this device,
// the opponent skipping its turns. It reports the board numbers, the shot records it sent, the
// board it was left with and its score.
struct SenderReport {
    std::array<std::uint8_t, GameManager::BOARD_SIZE> numbers{};
    std::vector<std::vector<std::uint8_t>> shots;
    std::vector<std::uint8_t> plates; // per plate: active, fallen, hp
    int score = 0;

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> out(numbers.begin(), numbers.end());
        out.push_back(static_cast<std::uint8_t>(shots.size()));
        for (const auto& s : shots) {
            out.push_back(static_cast<std::uint8_t>(s.size()));
            out.insert(out.end(), s.begin(), s.end());
        }
        out.insert(out.end(), plates.begin(), plates.end());
        out.push_back(static_cast<std::uint8_t>(score));
        return out;
    }
    static SenderReport parse(const std::vector<std::uint8_t>& in)
    {
        SenderReport r;
        std::size_t at = 0;
        auto next = [&] { return at < in.size() ? in[at++] : std::uint8_t{0}; };
        for (auto& n : r.numbers)
            n = next();
        for (int k = next(); k > 0; --k) {
            std::vector<std::uint8_t> s(next());
            for (auto& b : s)
                b = next();
            r.shots.push_back(s);
        }
        r.plates.resize(3 * MultiBoard::PLATE_COUNT);
        for (auto& p : r.plates)
            p = next();
        r.score = next();
        return r;
    }
};

TEST_F(TwoSidedGameTest, AThrowRecordedInOneProcessLeavesTheSamePlatesDownInAnother)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The sending device. Its physics differs from the receiver's: it has a crosswind.
        close(pipeFds[0]);
        engine::Random::setSeed(99);
        match(Def::PLAYER_1);
        game->session().setWind(0.6f);
        SenderReport report;
        report.numbers = GameManager::Instance().panelNumList;
        const int five = plateWith(5), four = plateWith(4);
        // A plate swung loose, then taken by a second ball; another taken by a fireball.
        const struct {
            int plate, power;
            bool fireball;
        } throws[] = {{four, 3, false}, {four, 5, false}, {five, 5, true}};
        for (auto [plate, power, fireball] : throws) {
            runUntil([&] { return game->session().currentPlayer() == Def::PLAYER_1 && balls->getLeftBall(0) > 0; }, 60 * 12);
            runSeconds(0.3);
            if (fireball)
                game->itemFireball();
            throwAt(plate, power);
            runUntil([&] { return game->session().currentPlayer() == Def::PLAYER_MULTI || game->isGameOver; }, 60 * 12);
            if (!game->isGameOver)
                GameManager::Instance().multiData.push_back({Def::MULTI_SKIP});
        }
        runSeconds(2.0);
        report.shots = sentShots();
        for (const PlateState& p : boardState())
            report.plates.insert(report.plates.end(), {std::uint8_t(p.active), std::uint8_t(p.fallen), std::uint8_t(p.hp)});
        report.score = game->session().score();
        const auto bytes = report.bytes();
        const ssize_t written = write(pipeFds[1], bytes.data(), bytes.size());
        _exit(written == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
    }
    close(pipeFds[1]);
    std::vector<std::uint8_t> received;
    std::uint8_t buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        received.insert(received.end(), buf, buf + n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const SenderReport sent = SenderReport::parse(received);
    ASSERT_EQ(sent.shots.size(), 3u);
    EXPECT_GE(sent.score, 5);
    EXPECT_EQ(sent.shots.back()[3], 1); // the fireball's record
    int down = 0;
    for (std::size_t i = 1; i < sent.plates.size(); i += 3)
        down += sent.plates[i];
    EXPECT_EQ(down, 2);

    // The receiving device: the same board, the sender throwing first, no wind, its own seed.
    engine::Random::setSeed(5);
    GameManager::Instance().panelNumList = sent.numbers;
    game->setUpMatch(Def::PLAYER_MULTI);
    game->isIngame = true;
    for (const auto& shot : sent.shots) {
        ASSERT_TRUE(runUntil([&] { return game->session().currentPlayer() == Def::PLAYER_MULTI; }, 60 * 12));
        GameManager::Instance().multiData.push_back(shot);
        // Its own turn runs out, which passes it back.
        ASSERT_TRUE(runUntil([&] { return game->session().currentPlayer() == Def::PLAYER_1 || game->isGameOver; }, 60 * 12));
    }
    runSeconds(2.0);
    std::vector<std::uint8_t> plates;
    for (const PlateState& p : boardState())
        plates.insert(plates.end(), {std::uint8_t(p.active), std::uint8_t(p.fallen), std::uint8_t(p.hp)});
    EXPECT_EQ(plates, sent.plates);
    EXPECT_EQ(game->session().enemyScore(), sent.score);
    EXPECT_EQ(game->session().score(), 0);
}

} // namespace
