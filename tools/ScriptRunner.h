#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/HeadlessRunner.h"
#include "tools/BotPlayer.h"

// Plays a script of lines against the game headless: starts levels, presses buttons and taps the
// screen through the same scripted touch path as a finger, lets the bot throw, waits on game time
// and checks what the screen manager shows. Each line kind is one entry of a table; a later kind
// (another game mode, say) is one more `addKind`.
class ScriptRunner {
public:
    struct Line {
        int number = 0;                 // in the script, from 1
        std::string text;               // as written, comment removed
        std::vector<std::string> args;  // the words after the kind's name
        std::string rest;               // the text after the kind's name, for kinds that take it whole
    };

    // What a line does: "" when it went as expected, otherwise what was seen instead.
    using Action = std::function<std::string(ScriptRunner&, const Line&)>;
    struct Kind {
        std::string name;  // the first word, or the first two ("open popup")
        std::string usage; // "until popup NAME [TIMEOUT]"
        int minArgs = 0;
        int maxArgs = 0;
        // Checks the arguments before anything runs: "" or what is wrong with them.
        std::function<std::string(const Line&)> check;
        Action run;
        // Lines that set the stage (the clock, the profile) run before the game opens on its
        // main menu; a line that opens a scene of its own (a level) opens none.
        bool beforeMenu = false;
        bool opensScene = false;
    };
    static void addKind(Kind kind);
    // Every kind, in the order lines are matched.
    static const std::deque<Kind>& kinds();

    // Where a line's output goes (`print state`).
    explicit ScriptRunner(std::ostream& out);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Reads and checks every line first, so a typo near the end fails before a long run. False
    // with `error` ("line 4: ...") at the first bad line.
    bool load(std::istream& in, std::string* error);
    // Runs the loaded lines in order; false with `error` naming the first line that failed.
    bool run(std::string* error);
    // Standard input: each line is checked and run as it arrives, so an endless stream plays on
    // instead of being read whole first.
    bool runStream(std::istream& in, std::string* error);

    static constexpr std::size_t MAX_LINE = 4096;           // characters of one line
    static constexpr std::size_t MAX_FILE = std::size_t{4} << 20; // bytes of a script file
    // Checks and runs one line now (numbered `number` in messages).
    bool runLine(const std::string& text, int number, std::string* error);

    // One JSON object: the scene, both view stacks (top last), the mode, level, both scores,
    // balls left, play time, gold, diamonds and the level's stars, and a little more.
    static std::string state();

    // The scene's looks, which the app fills in. The game scene is dressed as it is built, so a
    // script with pictures installs them before its first line and takes them off at the end.
    struct Looks {
        std::function<void()> install, uninstall;
    };
    static Looks& looks();

    engine::HeadlessRunner& runner() { return _runner; }
    BotPlayer& bot() { return *_bot; }
    void newBot() { _bot = std::make_unique<BotPlayer>(); }
    // Steps frames until the queued input has played.
    void drainInput();
    // Writes a picture of the current frame, UI included; "" or why not.
    std::string shot(const std::string& path);

    std::ostream& out() { return _out; }
    // Popups the game asked the screens for, in order (one that is not built never opens).
    const std::vector<std::string>& asked() const { return _asked; }

private:
    bool hasShots() const;
    // One loaded line, opening the main menu first when the script's set-up lines are behind it.
    bool runOne(const Line& line, const Kind& kind, bool& started, std::string* error);
    // "" with the line and its kind, or what is wrong with the text.
    static std::string parse(const std::string& text, int number, Line& line, const Kind*& kind);
    // Reads and parses `in` line by line, bounded as every reader is, handing each line that has
    // a kind to `take`; stops at the first line that is wrong or that `take` refuses.
    static bool readLines(std::istream& in, std::string* error,
                          const std::function<bool(Line&&, const Kind&)>& take);

    struct Picture;
    std::ostream& _out;
    engine::HeadlessRunner _runner;
    std::unique_ptr<BotPlayer> _bot;
    std::vector<std::pair<Line, const Kind*>> _lines;
    std::unique_ptr<Picture> _picture;
    std::vector<std::string> _asked;
    std::uint64_t _requestHandle = 0;
    bool _dressed = false;
};
