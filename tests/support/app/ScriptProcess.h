#pragma once
// `lobtoss script` in a process of its own, as a player would run it: English, the built content,
// the data folder given, its `print state` lines and its last error line collected.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

struct ScriptRun {
    int status = -1;
    std::vector<nlohmann::json> states; // one per `print state`
    std::string lastError;
};

// `exe`: the game's executable (the suites get it as LOBTOSS_EXE); `scratch` holds the script
// and its stderr; `data` is the game's data folder.
inline ScriptRun runScriptProcess(const std::string& exe, const std::filesystem::path& scratch,
                                  const std::filesystem::path& data, const std::string& script)
{
    const char* content = std::getenv("LOBTOSS_CONTENT_DIR");
    EXPECT_TRUE(content) << "the test needs the built content";
    const auto text = scratch / "script.txt", err = scratch / "stderr.txt";
    std::filesystem::create_directories(scratch);
    std::filesystem::create_directories(data);
    std::ofstream(text) << script;
    const std::string cmd = "LANG=en_US.UTF-8 LOBTOSS_DATA_DIR=" + data.string() + " " + exe +
                            " script --content " + (content ? content : "") + " " + text.string() + " 2>" + err.string();
    ScriptRun r;
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::string out;
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    const int rc = p ? pclose(p) : -1;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{')
            r.states.push_back(nlohmann::json::parse(line));
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("lobtoss script:", 0) == 0)
            r.lastError = line;
    return r;
}
