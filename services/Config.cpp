/*
 * Serves string settings from a JSON file in the data folder. The first lookup parses the file
 * into one shared cache, and later lookups read memory until the path changes or reload() empties
 * it.
 */
#include "services/Config.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace {
struct Cache {
    bool loaded = false;
    std::string path;
    nlohmann::json values = nlohmann::json::object();
};

Cache& cache()
{
    static Cache c;
    // Tests move the data folder; a new folder means a new file.
    if (c.loaded && c.path != Config::filePath())
        c = Cache{};
    if (!c.loaded) {
        // Set before reading, so a missing or malformed file is not tried again on every lookup.
        c.loaded = true;
        c.path = Config::filePath();
        if (auto text = engine::Files::readText(c.path, engine::ReadLimit::TABLE)) {
            // With exceptions turned off, bad text yields a discarded value, which fails the
            // object test below.
            auto parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object())
                c.values = std::move(parsed);
            else
                engine::Log::warn("config.json is not a JSON object; using the built-in settings");
        }
    }
    return c;
}
} // namespace

std::string Config::filePath() { return engine::Application::persistentDataPath() + "/config.json"; }

std::string Config::getString(std::string_view key, std::string_view fallback)
{
    const auto& v = cache().values;
    auto it = v.find(std::string(key));
    // A value of another type counts as absent: a number 5 gives the fallback, not "5".
    if (it == v.end() || !it->is_string())
        return std::string(fallback);
    return it->get<std::string>();
}

std::string Config::servicesCaFile()
{
    std::string file = getString(SERVICES_CA_FILE, "");
    // With the data folder "/d", "ca.pem" becomes "/d/ca.pem"; an empty setting stays empty.
    if (!file.empty() && file.front() != '/')
        file = engine::Application::persistentDataPath() + "/" + file;
    return file;
}

void Config::reload() { cache() = Cache{}; }
