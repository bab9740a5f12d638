/*
 * Keeps the table of named commands and runs one from a command line, along with the checks
 * options use on their values. run() first settles the cases that need no parser, fills in a
 * default command, then builds a parser from the table, adds the number check to every option that
 * takes a value and parses. The parsed command's action gives the exit code; help and version give
 * 0, and a line that cannot be used gives 2. The check functions return an empty string for an
 * accepted value and the error text otherwise.
 */
#include "engine/platform/Commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include <CLI/CLI.hpp>

#include "engine/platform/BuildInfo.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
// Built on first use and never destroyed, so the pointers from find() and all() last as long as
// the process. The transparent comparison lets find() look up a string_view without making a
// string.
std::map<std::string, Command, std::less<>>& table()
{
    static auto* t = new std::map<std::string, Command, std::less<>>();
    return *t;
}

// "lobtoss level check": the deepest command the parser got to, for the error line.
std::string commandPath(const CLI::App& app)
{
    std::string path = app.get_name();
    for (const CLI::App* at = &app;;) {
        const auto chosen = at->get_subcommands();
        if (chosen.empty())
            return path;
        at = chosen.front();
        path += " " + at->get_name();
    }
}

// Parser messages may span lines; this keeps the error to one.
std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
// Holds the pointer, not a copy: the text given to setBuildId must outlive its use.
const char*& buildIdSlot()
{
    static const char* id = "unknown";
    return id;
}
} // namespace

const char* buildId() { return buildIdSlot(); }
void setBuildId(const char* id) { buildIdSlot() = id; }

void Commands::add(Command command)
{
    std::string name = command.name;
    // A second command of the same name replaces the first.
    table()[std::move(name)] = std::move(command);
}

const Command* Commands::find(std::string_view name)
{
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

// In name order, as the map sorts them; run() adds them to the help in that order.
std::vector<const Command*> Commands::all()
{
    std::vector<const Command*> out;
    for (const auto& [_, c] : table())
        out.push_back(&c);
    return out;
}

std::string notAnOption(const std::string& value)
{
    // A lone "-" passes; "--out" is refused.
    return value.size() > 1 && value[0] == '-' ? "\"" + value + "\" is an option, not a file name" : "";
}

// Run on every option's values, file names included, so text that is not wholly a number passes
// and is left to the option's own checks. "1e999" overflows to infinity and is refused.
std::string numberProblem(const std::string& value)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(begin, &end);
    if (end == begin || *end != '\0')
        return "";
    // A NaN passes every range check; an infinity is no count of anything.
    if (!std::isfinite(d))
        return "\"" + value + "\" is not a finite number";
    // The parser would read these as numbers in another base.
    std::size_t i = value[0] == '+' || value[0] == '-' ? 1 : 0;
    // strtod reads "0x10" as 16, so it gets this far and is refused here.
    if (value.size() > i + 2 && value[i] == '0' && std::strchr("xXbBoO", value[i + 1]))
        return "\"" + value + "\" is not a decimal number";
    return "";
}

std::string writableFile(const std::string& path)
{
    namespace fs = std::filesystem;
    if (const std::string option = notAnOption(path); !option.empty())
        return option;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return "\"" + path + "\" is a folder, not a file";
    // A bare "out.png" has no parent and means the current folder.
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return "no folder \"" + folder.string() + "\" to write \"" + path + "\" into";
    // Tried, not guessed from permissions: a read-only mount or /proc refuse only the write itself.
    const bool existed = fs::exists(path, ec);
    // No O_TRUNC, so an existing file keeps its contents. O_NONBLOCK makes a pipe without a reader
    // fail instead of hanging.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | (existed ? 0 : O_CREAT | O_EXCL), 0644);
    if (fd < 0)
        return "cannot write \"" + path + "\": " + std::strerror(errno);
    ::close(fd);
    // Only a file this probe created is removed.
    if (!existed)
        ::unlink(path.c_str());
    return "";
}

std::string seedProblem(const std::string& value)
{
    long long seed = -1;
    const char* end = value.data() + value.size();
    // Takes no leading plus or space. "12x" stops before its end, and a number too large sets the
    // error code; both are refused.
    auto [ptr, ec] = std::from_chars(value.data(), end, seed);
    if (ec != std::errc() || ptr != end || seed < 0)
        return "\"" + value + "\" is not a seed from 0 to " + std::to_string(std::numeric_limits<long long>::max());
    return "";
}

// Writes `out` only when the whole text fits: "100,0,80,0" gives top 100 and bottom 80.
bool parseInsets(const std::string& text, Insets& out)
{
    float v[4] = {};
    const char* p = text.c_str();
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        if (*p < '0' || *p > '9')
            return false; // no sign, no space, no empty field
        v[k] = std::strtof(p, &end);
        if (end == p || !(v[k] >= 0.0f && v[k] <= 4096.0f))
            return false;
        for (const char* c = p; c < end; ++c)
            if ((*c < '0' || *c > '9') && *c != '.')
                return false; // decimals only: no exponent, no other base
        p = end;
        // Steps over the comma; the last field has none, and anything after it fails the check
        // below.
        if (k < 3 && *p++ != ',')
            return false;
    }
    if (*p != '\0')
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// `into` is captured by reference and must outlive the parse. The validator has refused bad text
// before the callback runs, so the callback can ignore the parser's result.
void addSafeAreaOption(CLI::App& parser, Insets& into)
{
    parser
        .add_option_function<std::string>(
            "--safe-area", [&into](const std::string& text) { parseInsets(text, into); },
            "the edges a notch, rounded corners or a home bar cover: top,right,bottom,left (the UI keeps inside; "
            "none by default)")
        ->check(CLI::Validator(
            [](std::string& text) {
                Insets i;
                return parseInsets(text, i) ? std::string() : "not four sizes T,R,B,L from 0 to 4096: " + text;
            },
            ""))
        ->type_name("T,R,B,L");
}

int Commands::run(std::vector<std::string> args, std::ostream& out, std::ostream& err)
{
    // Every command takes --verbose: the diagnostics the game keeps quiet are printed.
    if (auto v = std::find(args.begin(), args.end(), "--verbose"); v != args.end()) {
        // Taken out before args[0] is examined, so "--verbose" alone still starts the default
        // command.
        args.erase(v);
        Log::setVerbose(true);
    }
    const std::string version = std::string("Lob Toss ") + LOBTOSS_VERSION + "\nbuild " + buildId();
    if (!args.empty() && (args[0] == "--version" || args[0] == "-V")) {
        out << version << "\n";
        return 0;
    }
    const bool topHelp = !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
    if (topHelp) {
        // Drops the rest of the line: "help" followed by a command prints the general help.
        args = {"--help"};
    } else if (args.empty() || (args[0].starts_with("-") && args[0] != "--screenshot")) {
        args.insert(args.begin(), "play");
    } else if (args[0] == "--screenshot") {
        args.insert(args.begin(), "screenshot"); // the command takes the flag and the file after it
    } else if (!find(args[0])) {
        err << "lobtoss: unknown command \"" << args[0] << "\" (try lobtoss --help)\n";
        return 2;
    }

    CLI::App app("Lob Toss — flick balls, knock everything down.", "lobtoss");
    app.footer("With no command the game starts in a window (the bot plays a level headless where there is no "
               "display).\n`lobtoss COMMAND --help` describes one command; --verbose (with any command) prints the diagnostics the game keeps quiet.");
    app.require_subcommand(1, 1);
    // Answered above; declared so that the help lists it.
    app.set_version_flag("-V,--version", version, "Print the version and the build id and exit");
    std::vector<std::pair<CLI::App*, CommandAction>> actions;
    for (const Command* c : all()) {
        CLI::App* parser = app.add_subcommand(c->name, c->summary);
        // define() declares the options now and returns what to run after parsing. It has to come
        // before the guard, which sees only options already declared.
        actions.emplace_back(parser, c->define(*parser));
    }

    // Every value of every command: a number that is not finite, or not decimal, is refused here
    // for all of them, whatever range the option checks.
    const CLI::Validator number([](std::string& v) { return numberProblem(v); }, "");
    std::function<void(CLI::App*)> guard = [&](CLI::App* a) {
        // Flags take no value and are skipped.
        for (CLI::Option* o : a->get_options())
            if (o->get_items_expected_max() > 0)
                o->check(number);
        // An empty filter returns all subcommands; without an argument only the parsed ones would
        // come, and there are none yet.
        for (CLI::App* sub : a->get_subcommands({}))
            guard(sub);
    };
    guard(&app);

    // CLI11 reads the line back to front.
    std::reverse(args.begin(), args.end());
    // The help exceptions derive from ParseError, so they must be caught before it.
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        // Prints the help of the chosen subcommand when the parser reached one.
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        const std::string path = commandPath(app);
        err << path << ": " << oneLine(e.what()) << " (see " << path << " --help)\n";
        return 2;
    }
    for (auto& [parser, action] : actions) {
        if (parser->parsed())
            return action ? action() : 0;
    }
    return 2;
}

} // namespace engine
