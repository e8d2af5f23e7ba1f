#pragma once
// brickvolley-server run as its own process for the command-line and crash tests: started with
// arguments, its ready line read (with the ports it chose), stopped by SIGTERM or killed by
// SIGKILL, always by its own process id.
#ifdef BV_HAVE_SERVER

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

class ServerProcess {
  public:
    /// Starts BV_SERVER_BINARY with `args` and waits (at most 10 s) for its ready line.
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            std::string binary = BV_SERVER_BINARY;
            argv.push_back(binary.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
        std::string line = ReadLine(std::chrono::seconds(10));
        std::smatch m;
        if (std::regex_search(line, m, std::regex("api https://[^ ]+:(\\d+)"))) port_ = std::stoi(m[1]);
        if (std::regex_search(line, m, std::regex("time http://[^ ]+:(\\d+)"))) timePort_ = std::stoi(m[1]);
        readyLine_ = line;
    }
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    int timePort() const { return timePort_; }
    const std::string& readyLine() const { return readyLine_; }

    /// Sends `signal` and waits (at most `limit`) for the exit; the exit code, or -1.
    int Stop(int signal, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        if (pid_ <= 0 || exited_) return -1;
        kill(pid_, signal);
        auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(5000);
        }
        return -1;
    }

    /// The next line of its standard output ("" after `limit`).
    std::string ReadLine(std::chrono::milliseconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || fd_ < 0) return {};
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
            char chunk[512];
            ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool exited_ = false;
    int port_ = 0, timePort_ = 0;
    std::string readyLine_, buffer_;
};

#endif
