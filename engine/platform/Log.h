#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

// The debug log. Lines carry no behaviour; the start-up sequence switches it off. Tests swap the
// sink to record (or silence) expected errors.
class Log {
public:
    enum Level { INFO, WARN, ERROR };
    using Sink = std::function<void(Level, std::string_view)>;

    static void setEnabled(bool on);
    static bool enabled();
    // `--verbose` on the command line: diagnostics stay on where the game would switch them off.
    static void setVerbose(bool on);
    static bool verbose();
    // Returns the previous sink; a null sink restores stderr.
    static Sink setSink(Sink sink);

    template <class... A>
    static void info(const A&... parts) { write(INFO, parts...); }
    template <class... A>
    static void warn(const A&... parts) { write(WARN, parts...); }
    template <class... A>
    static void error(const A&... parts) { write(ERROR, parts...); }

private:
    template <class... A>
    static void write(Level level, const A&... parts)
    {
        if (!enabled())
            return;
        std::ostringstream out;
        (out << ... << parts);
        emit(level, out.str());
    }
    static void emit(Level level, std::string_view line);
};

// Records log lines for the lifetime of the object instead of printing them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::string& text() const { return _text; }
    bool contains(std::string_view s) const { return _text.find(s) != std::string::npos; }

private:
    std::string _text;
    Log::Sink _previous;
    bool _wasEnabled;
};

} // namespace engine
