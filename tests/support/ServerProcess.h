#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
    ~ServerProcess() { kill(SIGKILL); }

    void start()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            if (_content.empty())
                execl(_exe.c_str(), _exe.c_str(), "serve", "--listen", "127.0.0.1:0", "--data", _dataDir.c_str(),
                      "--threads", "16", static_cast<char*>(nullptr));
            else
                execl(_exe.c_str(), _exe.c_str(), "serve", "--listen", "127.0.0.1:0", "--data", _dataDir.c_str(),
                      "--threads", "16", "--content", _content.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // "lobtoss serve: listening on http://127.0.0.1:PORT (data DIR)"
        FILE* f = fdopen(out[0], "r");
        char line[512] = {};
        _port = 0;
        if (f && fgets(line, sizeof line, f)) {
            const std::string s(line);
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
    std::string address() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    std::string _exe;
    std::string _dataDir;
    std::string _content;
    pid_t _pid = -1;
    int _port = 0;
};
