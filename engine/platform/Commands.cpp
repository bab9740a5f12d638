#include "engine/platform/Commands.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {
std::map<std::string, Command, std::less<>>& table()
{
    static auto* t = new std::map<std::string, Command, std::less<>>();
    return *t;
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

bool wantsHelp(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

} // namespace engine
