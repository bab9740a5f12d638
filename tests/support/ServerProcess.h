#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// A real `lobtoss serve` on a loopback port of its own (port 0: the kernel picks a free one and
// the server prints it). Killed when the object goes.
class ServerProcess {
public:
    // `exe`: the game's executable (the suites get it as LOBTOSS_EXE).
    // `content`, when given, fills the server's empty data folder with the game's promotion and
    // advert files.
    ServerProcess(const std::string& exe, const std::string& dataDir, const std::string& content = "")
        : _exe(exe), _dataDir(dataDir), _content(content)
    {
        start();
    }
    // With more options of `lobtoss serve` (e.g. --database ADDRESS).
    ServerProcess(const std::string& exe, const std::string& dataDir, std::vector<std::string> options)
        : _exe(exe), _dataDir(dataDir), _options(std::move(options))
    {
        start();
    }
    ~ServerProcess() { kill(SIGKILL); }

    void start()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        // Made before the fork: the child of a threaded process may not allocate.
        std::vector<const char*> argv{_exe.c_str(), "serve", "--listen", "127.0.0.1:0", "--data", _dataDir.c_str()};
        if (std::find(_options.begin(), _options.end(), "--threads") == _options.end()) {
            argv.push_back("--threads");
            argv.push_back("16");
        }
        if (!_content.empty()) {
            argv.push_back("--content");
            argv.push_back(_content.c_str());
        }
        for (const auto& o : _options)
            argv.push_back(o.c_str());
        argv.push_back(nullptr);
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execv(_exe.c_str(), const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(out[1]);
        // "lobtoss serve: listening on http://127.0.0.1:PORT (data DIR)"
        FILE* f = fdopen(out[0], "r");
        char line[512] = {};
        _port = 0;
        if (f && fgets(line, sizeof line, f)) {
            const std::string s(line);
            _banner = s;
            const auto at = s.find("127.0.0.1:");
            if (at != std::string::npos)
                _port = std::stoi(s.substr(at + 10));
        }
        if (f)
            fclose(f);
    }

    // Ends the server at once, as a crash would; SIGSTOP freezes it with its sockets open.
    void kill(int signal)
    {
        if (_pid <= 0)
            return;
        ::kill(_pid, signal);
        if (signal == SIGKILL || signal == SIGTERM) {
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
    }

    int port() const { return _port; }
    // The line the server printed once it listened.
    const std::string& banner() const { return _banner; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    std::string _exe;
    std::string _dataDir;
    std::string _content;
    std::vector<std::string> _options;
    std::string _banner;
    pid_t _pid = -1;
    int _port = 0;
};
