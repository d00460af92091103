// A web server for the tests: "python3 -m http.server" serving a folder on
// 127.0.0.1 at a free port, or a python script of the test's own.
#pragma once

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Starts a python child process on a free loopback port and reports success once the port accepts
// a connection. Serve and Run differ only in the arguments they hand to Start, which puts the port
// where an argument is empty. Start overwrites the stored process id, so call Stop before starting
// another server on the same object.
extern char** environ;

namespace sorvanoxtest {

class LoopbackServer {
 public:
  ~LoopbackServer() { Stop(); }
  // Serves the folder; false when the server does not come up.
  bool Serve(const std::string& folder) {
    // The folder must not be empty, or it would be replaced by the port as well.
    return Start({"/usr/bin/python3", "-m", "http.server", "", "--bind", "127.0.0.1", "--directory", folder});
  }
  // Runs a script that takes its port as its first argument.
  bool Run(const std::string& script) { return Start({"/usr/bin/python3", "-c", script, ""}); }
  void Stop() {
    if (pid_ > 0) {
      // Waiting after the signal reaps the child, so it is gone when Stop returns.
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }
  int Port() const { return port_; }
  // The path is appended as it stands and needs its own leading slash.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  bool Start(std::vector<std::string> args) {
    port_ = FreePort();
    if (port_ <= 0) return false;
    for (auto& a : args)
      if (a.empty()) a = std::to_string(port_);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // Tries 200 times, 25 ms apart, so about 5 seconds at least. On a timeout the child's id stays
    // set and Stop still ends it.
    for (int i = 0; i < 200; ++i) {
      if (Accepts()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose; getsockname then reads the choice back. The result stays 0 on
    // failure, which Start rejects.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(s);
    return port;
  }
  // Each successful probe is a real connection closed without a request, so a script given to Run
  // must cope with one before the test's own.
  bool Accepts() const {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
  }
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace sorvanoxtest
