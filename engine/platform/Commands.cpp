#include "engine/platform/Commands.h"

#include <algorithm>
#include <map>
#include <memory>

#include <CLI/CLI.hpp>

#include "engine/platform/Log.h"

namespace engine {
namespace {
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

std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
} // namespace

void Commands::add(Command command)
{
    std::string name = command.name;
    table()[std::move(name)] = std::move(command);
}

const Command* Commands::find(std::string_view name)
{
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

std::vector<const Command*> Commands::all()
{
    std::vector<const Command*> out;
    for (const auto& [_, c] : table())
        out.push_back(&c);
    return out;
}

std::string notAnOption(const std::string& value)
{
    return value.size() > 1 && value[0] == '-' ? "\"" + value + "\" is an option, not a file name" : "";
}

int Commands::run(std::vector<std::string> args, std::ostream& out, std::ostream& err)
{
    // Every command takes --verbose: the diagnostics the game keeps quiet are printed.
    if (auto v = std::find(args.begin(), args.end(), "--verbose"); v != args.end()) {
        args.erase(v);
        Log::setVerbose(true);
    }
    const bool topHelp = !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
    if (topHelp) {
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
    std::vector<std::pair<CLI::App*, CommandAction>> actions;
    for (const Command* c : all()) {
        CLI::App* parser = app.add_subcommand(c->name, c->summary);
        actions.emplace_back(parser, c->define(*parser));
    }

    // CLI11 reads the line back to front.
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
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
