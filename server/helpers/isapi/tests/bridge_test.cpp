// The bridge behind the front end, against a Python servlet: requests reach
// the servlet whole with their query and end-to-end headers, answers come
// back with the servlet's status and headers, and the bridge's refusals.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httpext.h>
#include <isapi_frontend.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
extern char** environ;

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Sends raw bytes (the write side then closed) and returns the whole answer.
std::string Raw(unsigned short port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string out;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return out;
}

unsigned short FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

struct Bridge : ::testing::Test {
  static pid_t servlet;
  static unsigned short servletPort;
  static NyxIsapiFrontEnd* up;
  static NyxIsapiFrontEnd* down;

  // A copy of the bridge in its own folder with its settings file.
  static std::string Install(const std::string& name, const std::string& ini) {
    const fs::path dir = fs::path(NYX_TEST_WORK_DIR) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(BRIDGE_LIBRARY, dir / "QuorServletIsapi.so");
    std::ofstream(dir / "QuorServletIsapi.ini") << ini;
    return (dir / "QuorServletIsapi.so").string();
  }

  static void SetUpTestSuite() {
    const fs::path portFile = fs::path(NYX_TEST_WORK_DIR) / "servlet.port";
    fs::remove(portFile);
    std::string script = BRIDGE_SERVLET, file = portFile.string();
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), script.data(), file.data(), nullptr};
    ASSERT_EQ(posix_spawn(&servlet, argv[0], nullptr, nullptr, argv, environ), 0);
    for (int i = 0; i < 200 && !fs::exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream(portFile) >> servletPort;
    ASSERT_NE(servletPort, 0);

    up = new NyxIsapiFrontEnd;
    ASSERT_TRUE(up->Start(Install("up", "[server]\nserverName=127.0.0.1\nserverPort=" + std::to_string(servletPort) +
                                            "\nmaxBodySize=1000\n")));
    down = new NyxIsapiFrontEnd;
    ASSERT_TRUE(down->Start(
        Install("down", "[server]\nserverName=127.0.0.1\nserverPort=" + std::to_string(FreePort()) + "\n")));
  }
  static void TearDownTestSuite() {
    delete up;
    delete down;
    if (servlet > 0) {
      kill(servlet, SIGTERM);
      waitpid(servlet, nullptr, 0);
    }
  }
  static std::string Url(NyxIsapiFrontEnd* f, const std::string& rest) {
    return "'http://127.0.0.1:" + std::to_string(f->Port()) + rest + "'";
  }
};
pid_t Bridge::servlet = 0;
unsigned short Bridge::servletPort = 0;
NyxIsapiFrontEnd* Bridge::up = nullptr;
NyxIsapiFrontEnd* Bridge::down = nullptr;

TEST_F(Bridge, PostSentInPartsReachesTheServletWhole) {
  const std::string out = Shell(
      "(printf 'hello '; sleep 0.4; printf 'world') | curl -s -i -X POST -T - -H 'Content-Length: 11' -H 'Transfer-Encoding:' "
      "-H 'X-Test: 42' -H 'Connection: keep-alive, X-Hop' -H 'X-Hop: secret' " +
      Url(up, "/any/where?a=1&b=2"));
  ASSERT_EQ(out.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << out;
  // The servlet's end-to-end headers come back, its hop-by-hop ones do not.
  EXPECT_NE(out.find("X-Servlet: yes\r\n"), std::string::npos);
  EXPECT_EQ(out.find("Keep-Alive"), std::string::npos);
  EXPECT_EQ(out.find("X-Secret"), std::string::npos);
  // What the servlet saw.
  EXPECT_NE(out.find("\"method\": \"POST\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"path\": \"/servlet/QuorServlet?a=1&b=2\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"body\": \"hello world\""), std::string::npos) << out;
  EXPECT_NE(out.find("[\"X-Test\", \"42\"]"), std::string::npos) << out;
  EXPECT_NE(out.find("[\"Content-Length\", \"11\"]"), std::string::npos) << out;
  EXPECT_EQ(out.find("\"Connection\""), std::string::npos) << out;
  EXPECT_EQ(out.find("X-Hop"), std::string::npos) << out;
}

TEST_F(Bridge, AnswersKeepTheServletsStatusAndStream) {
  EXPECT_EQ(Shell("curl -s -w ' %{http_code}' " + Url(up, "/x?fail")), "boom 500");
  // A long answer arrives whole, passed on in pieces.
  EXPECT_EQ(Shell("curl -s " + Url(up, "/x?big") + " | wc -c"), "100000\n");
  // No query: the object name is the servlet path alone.
  EXPECT_NE(Shell("curl -s " + Url(up, "/x")).find("\"path\": \"/servlet/QuorServlet\""), std::string::npos);
}

TEST_F(Bridge, RefusalsAndAnUnreachableServlet) {
  EXPECT_EQ(Shell("curl -s -o /dev/null -w '%{http_code}' " + Url(down, "/x?a=1")), "502");
  struct Case {
    std::string request;
    const char* status;
  } cases[] = {
      // A body shorter than announced.
      {"POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\nabc", "HTTP/1.1 400 "},
      // Above maxBodySize (1000).
      {"POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 5000\r\n\r\n", "HTTP/1.1 413 "},
      {"GET /x?" + std::string(9000, 'q') + " HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 414 "},
      {"GET /x HTTP/1.1\r\nHost: a\r\nX-Big: " + std::string(9000, 'h') + "\r\n\r\n", "HTTP/1.1 431 "},
  };
  for (const Case& c : cases) {
    const std::string out = Raw(up->Port(), c.request);
    EXPECT_EQ(out.rfind(c.status, 0), 0u) << c.status << ": " << out.substr(0, 40);
  }
}

TEST_F(Bridge, FrontEndListensOnLoopbackOnly) {
  char port[8];
  std::snprintf(port, sizeof port, ":%04X", up->Port());
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  int listening = 0;
  while (std::getline(tcp, line)) {
    std::istringstream in(line);
    std::string slot, local, remote, state;
    in >> slot >> local >> remote >> state;
    if (state != "0A" || local.size() < 5 || local.substr(local.size() - 5) != port) continue;
    ++listening;
    EXPECT_EQ(local.substr(0, 8), "0100007F") << line;
  }
  EXPECT_EQ(listening, 1);
}

TEST(BridgeLibrary, VersionAndDefaults) {
  HMODULE m = LoadLibraryA(BRIDGE_LIBRARY);
  ASSERT_NE(m, nullptr);
  auto version = reinterpret_cast<PFN_GETEXTENSIONVERSION>(GetProcAddress(m, "GetExtensionVersion"));
  ASSERT_NE(version, nullptr);
  HSE_VERSION_INFO info{};
  ASSERT_TRUE(version(&info));
  EXPECT_EQ(info.dwExtensionVersion, 0x60000u);
  EXPECT_STREQ(info.lpszExtensionDesc, "Orbal extension for IIS");
  FreeLibrary(m);
}

}  // namespace
