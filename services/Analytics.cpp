/*
 * Turns each ANALYTICS_SCREEN request into a timestamped, tab-separated line, opening the file
 * anew on every call so that no state is kept between events.
 */
#include "services/Analytics.h"

#include <chrono>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "services/Adapter.h"

std::string Analytics::logPath() { return engine::Application::persistentDataPath() + "/analytics.log"; }

void Analytics::setCurrentScreen(const std::string& screenName)
{
    // Without a data folder the path would be "/analytics.log", at the root of the file system, so
    // the event is dropped.
    if (engine::Application::persistentDataPath().empty())
        return;
    std::string name = screenName;
    // Tabs separate the fields, so a name such as "a\tb" is written as "a b".
    for (char& c : name) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' '; // one event, one line
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    engine::Files::makeDirectories(engine::Application::persistentDataPath());
    std::ofstream out(logPath(), std::ios::app);
    // Screen name and screen class are the same text here.
    out << seconds << "\tscreen\t" << name << "\t" << name << "\n";
}

namespace {
[[maybe_unused]] const bool installed = Adapter::addInstaller([](Adapter& a) {
    a.serve<MESSAGE::ANALYTICS_SCREEN>([](const std::string& screen) { Analytics::setCurrentScreen(screen); });
});
} // namespace
