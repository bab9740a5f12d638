/*
 * Keeps the log's switches and sink in one state object, built on first use, and sends each line
 * to the sink or, without one, to stderr. A capture swaps in its own sink and puts the old one
 * back when destroyed.
 */
#include "engine/platform/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    bool enabled = true;
    bool verbose = false;
    Log::Sink sink;
};
LogState& state()
{
    static LogState s;
    return s;
}
} // namespace

void Log::setEnabled(bool on) { state().enabled = on; }
bool Log::enabled() { return state().enabled; }
void Log::setVerbose(bool on)
{
    state().verbose = on;
    // Turning verbose off leaves enabled as it is.
    if (on)
        state().enabled = true;
}
bool Log::verbose() { return state().verbose; }

Log::Sink Log::setSink(Sink sink)
{
    Sink old = std::move(state().sink);
    state().sink = std::move(sink);
    return old;
}

void Log::emit(Level level, std::string_view line)
{
    if (state().sink) {
        state().sink(level, line);
        return;
    }
    static const char* names[] = {"info", "warn", "error"};
    // The precision bounds the print because a string_view needn't end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", names[level], static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture() : _wasEnabled(Log::enabled())
{
    Log::setEnabled(true);
    // The sink holds this object's address until the destructor replaces it.
    _previous = Log::setSink([this](Log::Level, std::string_view line) {
        _text.append(line);
        _text.push_back('\n');
    });
}

LogCapture::~LogCapture()
{
    Log::setSink(std::move(_previous));
    Log::setEnabled(_wasEnabled);
}

} // namespace engine
