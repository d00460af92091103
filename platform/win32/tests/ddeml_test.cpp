// DDE over sockets: conversations, execute transactions, callbacks on the
// server's thread, refusals, time-outs and who may connect.
#include <ddeml.h>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ipc_fixture.h"

namespace {

// One call of the server's callback. Names and data are copied out of their handles, so a test can
// look at them after the callback has returned. For pokes and requests, topic holds the item's
// name instead.
struct Event {
  UINT type;
  std::string topic;
  std::string data;
  DWORD thread;
};

// The server side: what its callback saw and how it answers.
struct Server {
  // The callback is a static function and finds its server through this pointer, so one started
  // Server can exist at a time.
  static Server* current;
  DWORD inst = 0;
  HSZ service = nullptr;
  std::vector<Event> events;
  bool acceptConnect = true;
  // The flags returned for an execute; 0 tells the client that it was not processed.
  UINT executeAnswer = DDE_FACK;
  std::string refuse;  // executes of this text are not acknowledged

  static std::string text(DWORD inst, HSZ h) {
    char buf[256] = {};
    DdeQueryStringA(inst, h, buf, sizeof buf, CP_WINANSI);
    return buf;
  }

  // Records the call first and then picks the answer. It runs on the thread that started the
  // server, which is also where the tests read events, so the vector needs no lock.
  static HDDEDATA CALLBACK callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    Server* s = current;
    Event e{type, hsz1 ? text(s->inst, hsz1) : "", "", GetCurrentThreadId()};
    if (data) {
      // Asks for the size first, then fetches that many bytes; zeros inside the data are kept.
      DWORD n = DdeGetData(data, nullptr, 0, 0);
      e.data.resize(n);
      DdeGetData(data, reinterpret_cast<LPBYTE>(e.data.data()), n, 0);
    }
    s->events.push_back(e);
    // For a connect the return value is a plain yes or no, not a data handle.
    if (type == XTYP_CONNECT) return reinterpret_cast<HDDEDATA>(s->acceptConnect ? 1 : 0);
    if (type == XTYP_POKE || type == XTYP_REQUEST) {
      // Here hsz1 is still the topic and hsz2 names the item, so the event recorded above is
      // overwritten with the item's name.
      e.topic = text(s->inst, hsz2);  // the item
      s->events.back() = e;
    }
    // The low byte is free for the server's own code; the 7 lets the client's test see that it
    // arrives unchanged.
    if (type == XTYP_POKE) return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(DDE_FACK | 7));
    if (type == XTYP_REQUEST && e.topic == "state") {
      // The request itself is already recorded. After connect, confirm and one poke, the answer is
      // therefore "items 4".
      std::string answer = "items " + std::to_string(s->events.size());
      // Returning the handle passes it to the library, so it is not freed here.
      return DdeCreateDataHandle(s->inst, reinterpret_cast<LPBYTE>(answer.data()), DWORD(answer.size()), 0, hsz2,
                                 CF_TEXT, 0);
    }
    if (type == XTYP_EXECUTE) {
      // The data ends with the client's terminating zero, so "second" arrives as seven bytes.
      // Going through c_str() stops at that zero; comparing the strings directly would never
      // match.
      UINT answer = !s->refuse.empty() && e.data.c_str() == s->refuse ? 0 : s->executeAnswer;
      return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(answer));
    }
    // Notifications need no answer, and for a request of another item null means that there is no
    // data.
    return nullptr;
  }

  // Must be called on the thread that will dispatch messages, since the callback runs there.
  // current is set first, so that a callback finds its server from the start.
  bool start(const char* name) {
    current = this;
    if (DdeInitializeA(&inst, callback, 0, 0) != DMLERR_NO_ERROR) return false;
    service = DdeCreateStringHandleA(inst, name, CP_WINANSI);
    return DdeNameService(inst, service, nullptr, DNS_REGISTER | DNS_FILTERON) != nullptr;
  }
  ~Server() {
    // A server that never got an instance has nothing to undo. Otherwise the name goes first and
    // the instance last, because the string handle belongs to the instance.
    if (inst) {
      DdeNameService(inst, service, nullptr, DNS_UNREGISTER);
      DdeFreeStringHandle(inst, service);
      DdeUninitialize(inst);
    }
    current = nullptr;
  }
  std::vector<UINT> types() const {
    std::vector<UINT> t;
    for (const Event& e : events) t.push_back(e.type);
    return t;
  }
};
Server* Server::current = nullptr;

HDDEDATA CALLBACK quietCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// A client on its own thread, while this thread serves the server's window.
void onClientThread(const std::function<void()>& work) {
  // Set once work has returned. A failed ASSERT inside work just leaves that function, so the flag
  // is still set and the loop below ends.
  std::atomic<bool> done{false};
  std::thread t([&] {
    work();
    done = true;
  });
  // The server answers while this thread dispatches its messages. Joining straight away would
  // leave the client waiting for its time-out.
  while (!done) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  t.join();
}

// One instance with one conversation, opened by the constructor and closed by the destructor.
// After a refused connect conv stays null and connectError holds the reason.
struct Client {
  DWORD inst = 0;
  HCONV conv = nullptr;
  UINT connectError = 0;
  explicit Client(const char* service, const char* topic) {
    DdeInitializeA(&inst, quietCallback, APPCMD_CLIENTONLY, 0);
    HSZ s = DdeCreateStringHandleA(inst, service, CP_WINANSI);
    HSZ t = DdeCreateStringHandleA(inst, topic, CP_WINANSI);
    conv = DdeConnect(inst, s, t, nullptr);
    // Read at once, before further calls on this instance can change the last error.
    if (!conv) connectError = DdeGetLastError(inst);
    DdeFreeStringHandle(inst, s);
    DdeFreeStringHandle(inst, t);
  }
  ~Client() {
    if (conv) DdeDisconnect(conv);
    DdeUninitialize(inst);
  }
  // Sends the text with its terminating zero, hence size() + 1. There is no item, since an execute
  // is addressed to the conversation as a whole. Returns whether the server acknowledged; flags
  // receives its answer.
  bool execute(const std::string& text, DWORD timeout, DWORD* flags) {
    return DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(text.c_str())),
                                static_cast<DWORD>(text.size() + 1), conv, nullptr, CF_TEXT, XTYP_EXECUTE,
                                timeout, flags) != nullptr;
  }
};

using DdeTest = nyxtest::RuntimeTest;

TEST_F(DdeTest, ExecutesReachTheCallbackOnTheServersThread) {
  Server server;
  ASSERT_TRUE(server.start("ZIDOZUDODORE"));
  DWORD flags = 0;
  bool executed = false;
  onClientThread([&] {
    Client client("zidozudodore", "AnyTopic");  // service names ignore case
    ASSERT_NE(client.conv, nullptr);
    executed = client.execute("WINDOW SHOW", 5000, &flags);
  });
  EXPECT_TRUE(executed);
  EXPECT_EQ(flags & DDE_FACK, (DWORD)DDE_FACK);
  // The disconnect reaches the server after the client went.
  for (int i = 0; i < 1000 && server.events.size() < 4; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(server.types(),
            (std::vector<UINT>{XTYP_CONNECT, XTYP_CONNECT_CONFIRM, XTYP_EXECUTE, XTYP_DISCONNECT}));
  ASSERT_GE(server.events.size(), 3u);
  EXPECT_EQ(server.events[0].topic, "AnyTopic");
  EXPECT_EQ(server.events[2].data, std::string("WINDOW SHOW", 12)) << "the terminating zero travels too";
  // The client called from its own thread, yet each callback must have run on this one.
  for (const Event& e : server.events) EXPECT_EQ(e.thread, GetCurrentThreadId());
}

TEST_F(DdeTest, RefusalsAndUnacknowledgedExecutes) {
  Server server;
  ASSERT_TRUE(server.start("Svc"));
  server.acceptConnect = false;
  UINT refused = 0;
  onClientThread([&] {
    Client c("Svc", "System");
    EXPECT_EQ(c.conv, nullptr);
    refused = c.connectError;
  });
  EXPECT_EQ(refused, (UINT)DMLERR_NO_CONV_ESTABLISHED);

  server.acceptConnect = true;
  // The connect is accepted now, but executes are answered with 0.
  server.executeAnswer = 0;
  bool executed = true;
  UINT error = 0;
  onClientThread([&] {
    Client c("Svc", "System");
    ASSERT_NE(c.conv, nullptr);
    // Starts at 1, so that the 0 expected below must have been written by the call.
    DWORD flags = 1;
    executed = c.execute("X", 5000, &flags);
    EXPECT_EQ(flags, 0u);
    error = DdeGetLastError(c.inst);
  });
  EXPECT_FALSE(executed);
  EXPECT_EQ(error, (UINT)DMLERR_NOTPROCESSED);

  // A name that nobody serves gives the same error as a refused connect.
  onClientThread([&] {
    Client c("NoSuchService", "System");
    EXPECT_EQ(c.conv, nullptr);
    EXPECT_EQ(c.connectError, (UINT)DMLERR_NO_CONV_ESTABLISHED);
  });
}

TEST_F(DdeTest, AProcessCanTalkToItsOwnServiceOnOneThread) {
  Server server;
  ASSERT_TRUE(server.start("Self"));
  // Nothing dispatches messages in this test, so connecting and executing must themselves get the
  // callback to run on this thread.
  Client c("Self", "System");
  ASSERT_NE(c.conv, nullptr);
  DWORD flags = 0;
  EXPECT_TRUE(c.execute("QUIT", 5000, &flags));
  // The client is still connected at this point, so no disconnect is in the list.
  EXPECT_EQ(server.types(), (std::vector<UINT>{XTYP_CONNECT, XTYP_CONNECT_CONFIRM, XTYP_EXECUTE}));
}

TEST_F(DdeTest, ALateAnswerDoesNotAnswerTheNextExecute) {
  Server server;
  ASSERT_TRUE(server.start("Slow"));
  server.refuse = "second";
  // The client reports its progress here: 1 after connecting, 2 after the first execute timed out,
  // 3 after the second was answered. serverDeaf goes the other way and holds back the first
  // execute until this thread has stopped dispatching.
  std::atomic<int> stage{0};
  std::atomic<bool> serverDeaf{false};
  std::thread client([&] {
    Client c("Slow", "System");
    stage = 1;
    while (!serverDeaf) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The server's thread does not take messages now: the first execute times out.
    DWORD flags = 0;
    EXPECT_FALSE(c.execute("first", 50, &flags));
    EXPECT_EQ(DdeGetLastError(c.inst), (UINT)DMLERR_EXECACKTIMEOUT);
    stage = 2;
    // The first is acknowledged late, the second refused: the client must
    // not take the first's answer for the second's.
    EXPECT_FALSE(c.execute("second", 5000, &flags));
    EXPECT_EQ(flags, 0u);
    stage = 3;
  });
  // Serve the connect only.
  while (stage == 0) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Set after the loop above has ended; earlier, the first execute could still be served in time.
  serverDeaf = true;
  while (stage < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Dispatching again lets the server see both executes. "first" gets DDE_FACK and "second" gets
  // 0, so a client that took the next answer to arrive as its own would wrongly report success.
  while (stage < 3) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  client.join();
}

// Pokes hand data to an item and are acknowledged with the server's flags;
// requests bring the server's data back, or fail when it has none.
TEST_F(DdeTest, PokesAndRequestsCarryDataBothWays) {
  Server server;
  ASSERT_TRUE(server.start("Items"));
  std::string answered;
  DWORD pokeFlags = 0;
  UINT noData = 0, gone = 0;
  onClientThread([&] {
    Client c("Items", "System");
    ASSERT_NE(c.conv, nullptr);
    HSZ item = DdeCreateStringHandleA(c.inst, "folder", CP_WINANSI);
    // The zero in the middle shows that the given length counts and that the data is not cut like
    // a C string.
    std::string data("a\0b", 3);
    EXPECT_NE(DdeClientTransaction(reinterpret_cast<LPBYTE>(data.data()), DWORD(data.size()), c.conv, item, CF_TEXT,
                                   XTYP_POKE, 5000, &pokeFlags),
              nullptr);
    DdeFreeStringHandle(c.inst, item);
    HSZ state = DdeCreateStringHandleA(c.inst, "state", CP_WINANSI);
    HDDEDATA d = DdeClientTransaction(nullptr, 0, c.conv, state, CF_TEXT, XTYP_REQUEST, 5000, nullptr);
    DdeFreeStringHandle(c.inst, state);
    ASSERT_NE(d, nullptr);
    DWORD n = DdeGetData(d, nullptr, 0, 0);
    answered.resize(n);
    DdeGetData(d, reinterpret_cast<LPBYTE>(answered.data()), n, 0);
    // The handle returned for a request belongs to the client, which frees it after copying the
    // bytes.
    DdeFreeDataHandle(d);
    HSZ other = DdeCreateStringHandleA(c.inst, "other", CP_WINANSI);
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, c.conv, other, CF_TEXT, XTYP_REQUEST, 5000, nullptr), nullptr);
    noData = DdeGetLastError(c.inst);
    DdeFreeStringHandle(c.inst, other);
  });
  EXPECT_EQ(pokeFlags, DWORD(DDE_FACK | 7)) << "the low byte is the server's";
  EXPECT_EQ(answered, "items 4");
  EXPECT_EQ(noData, (UINT)DMLERR_NOTPROCESSED);
  // The fifth event is the request for "other". A disconnect may follow it, so the count is a
  // lower bound.
  ASSERT_GE(server.events.size(), 5u);
  EXPECT_EQ(server.events[2].type, (UINT)XTYP_POKE);
  EXPECT_EQ(server.events[2].topic, "folder");
  EXPECT_EQ(server.events[2].data, std::string("a\0b", 3));
  EXPECT_EQ(server.events[3].type, (UINT)XTYP_REQUEST);

  // A server that went is told apart from one that is slow.
  std::atomic<int> stage{0};
  // Stage 1 means connected, 2 that the service has been withdrawn, and 3 that the request has
  // failed. The waiting keeps the request from being sent while the server is still there.
  std::thread client([&] {
    Client c("Items", "System");
    stage = 1;
    while (stage < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    HSZ state = DdeCreateStringHandleA(c.inst, "state", CP_WINANSI);
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, c.conv, state, CF_TEXT, XTYP_REQUEST, 5000, nullptr), nullptr);
    gone = DdeGetLastError(c.inst);
    DdeFreeStringHandle(c.inst, state);
    stage = 3;
  });
  auto pumpUntil = [&](int s) {
    while (stage < s) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  pumpUntil(1);
  DdeNameService(server.inst, server.service, nullptr, DNS_UNREGISTER);  // drops its clients
  stage = 2;
  // This thread goes on dispatching, so the error cannot be put down to a server that is merely
  // slow.
  pumpUntil(3);
  client.join();
  EXPECT_EQ(gone, (UINT)DMLERR_SERVER_DIED);
}

TEST_F(DdeTest, OnlyTheOwnerReachesAService) {
  Server server;
  ASSERT_TRUE(server.start("Private"));
  // The endpoint lies in the owner-only folder and is itself owner-only.
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
    struct stat st;
    // lstat does not follow links, so a link to a socket is not taken for the endpoint itself.
    ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
    if (!S_ISSOCK(st.st_mode)) continue;
    found = true;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_TRUE(found);
  struct stat dir;
  ASSERT_EQ(stat(runtime.c_str(), &dir), 0);
  // The mask covers the group and other bits; none of them may be set on the folder.
  EXPECT_EQ(dir.st_mode & 077, 0u);

  // A peer whose credentials name another user is turned away.
  NyxTest_DdeSetAcceptedUser(getuid() + 1);
  // The client connects under this process's own user id while the server accepts the next higher
  // one, so no second account is needed.
  onClientThread([&] {
    Client c("Private", "System");
    EXPECT_EQ(c.conv, nullptr);
  });
  // After this the same client gets through again, as the last connect shows.
  NyxTest_DdeSetAcceptedUser(static_cast<DWORD>(-1));
  EXPECT_EQ(server.types(), std::vector<UINT>{}) << "the callback never heard of the stranger";
  onClientThread([&] {
    Client c("Private", "System");
    EXPECT_NE(c.conv, nullptr);
  });
}

// A listener of another user behind a service's name hears nothing from a
// client: the client checks the server's credentials before it sends.
TEST_F(DdeTest, AClientSendsNothingToAServerOfAnotherUser) {
  // Taking on another user id with setresuid needs root.
  if (geteuid() != 0) GTEST_SKIP() << "a listener of another user needs the tests to run as root";
  std::string path;
  {
    // This server runs just long enough to show which path the service uses. It is gone at the end
    // of the block, and the stranger then binds the same path.
    Server server;
    ASSERT_TRUE(server.start("Foreign"));
    for (const auto& entry : std::filesystem::directory_iterator(runtime))
      if (entry.is_socket()) path = entry.path();
  }
  ASSERT_FALSE(path.empty());
  // ready tells the parent that the stranger is listening; heard brings back the number of bytes
  // it received.
  int ready[2], heard[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(heard), 0);
  pid_t stranger = fork();
  ASSERT_GE(stranger, 0);
  if (stranger == 0) {
    // Bound here by root (the file stays root's), listening as user 65534.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    unlink(path.c_str());
    // The order matters. The bind comes while still root, because the folder is closed to other
    // users. The listen comes after the change of user, because Linux reports the credentials held
    // at listen to a connecting peer.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || setresuid(65534, 65534, 65534) != 0 ||
        listen(fd, 4) != 0)
      _exit(1);
    (void)!write(ready[1], "r", 1);
    long total = 0;
    pollfd p{fd, POLLIN, 0};
    // If nobody connects within five seconds, total stays 0, which is a valid outcome as well.
    if (poll(&p, 1, 5000) == 1) {
      int c = accept(fd, nullptr, nullptr);
      char buf[256];
      ssize_t n;
      // Reads until the client closes or stays silent for three seconds, so bytes sent late are
      // counted too.
      pollfd q{c, POLLIN, 0};
      while (poll(&q, 1, 3000) == 1 && (n = read(c, buf, sizeof buf)) > 0) total += n;
    }
    (void)!write(heard[1], &total, sizeof total);
    // _exit ends the child without running the exit handlers and test teardown it inherited from
    // the parent.
    _exit(0);
  }
  char r = 0;
  // Blocks until the stranger listens; an earlier connect would fail for lack of a listener and
  // prove nothing.
  ASSERT_EQ(read(ready[0], &r, 1), 1);
  onClientThread([&] {
    Client c("Foreign", "System");
    EXPECT_EQ(c.conv, nullptr);
  });
  // Starts at -1, so that the 0 must have come through the pipe.
  long total = -1;
  ASSERT_EQ(read(heard[0], &total, sizeof total), ssize_t(sizeof total));
  EXPECT_EQ(total, 0) << "bytes the stranger heard";
  int status = 0;
  waitpid(stranger, &status, 0);
  for (int fd : {ready[0], ready[1], heard[0], heard[1]}) close(fd);
}

TEST_F(DdeTest, ServiceNamesBelongToOneLiveServer) {
  Server first;
  ASSERT_TRUE(first.start("One"));
  DWORD inst = 0;
  ASSERT_EQ(DdeInitializeA(&inst, quietCallback, 0, 0), (UINT)DMLERR_NO_ERROR);
  // "ONE" and "One" are the same service, since names ignore case, so the second registration is
  // refused.
  HSZ s = DdeCreateStringHandleA(inst, "ONE", CP_WINANSI);
  EXPECT_EQ(DdeNameService(inst, s, nullptr, DNS_REGISTER), nullptr);
  EXPECT_EQ(DdeGetLastError(inst), (UINT)DMLERR_DLL_USAGE);

  // An endpoint left behind by a server that died is taken over.
  HSZ dead = DdeCreateStringHandleA(inst, "Dead", CP_WINANSI);
  // Closing a bound Unix socket leaves its file behind. That gives the state after a crash: a path
  // that exists with nobody listening.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The file name carries the service name in upper case, so "Dead" is found at dde.DEAD.
  std::string path = runtime + "/dde.DEAD";
  strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  EXPECT_NE(DdeNameService(inst, dead, nullptr, DNS_REGISTER), nullptr);
  EXPECT_NE(DdeNameService(inst, dead, nullptr, DNS_UNREGISTER), nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
  DdeFreeStringHandle(inst, s);
  DdeFreeStringHandle(inst, dead);
  DdeUninitialize(inst);
}

TEST_F(DdeTest, StringAndDataHandles) {
  DWORD inst = 0;
  ASSERT_EQ(DdeInitializeA(&inst, quietCallback, APPCMD_CLIENTONLY, 0), (UINT)DMLERR_NO_ERROR);
  HSZ a = DdeCreateStringHandleA(inst, "System", CP_WINANSI);
  HSZ b = DdeCreateStringHandleA(inst, "SYSTEM", CP_WINANSI);
  EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
  char buf[4];
  // Four bytes hold three characters and the terminator, and the count returned leaves the
  // terminator out. Without a buffer the full length comes back.
  EXPECT_EQ(DdeQueryStringA(inst, a, buf, sizeof buf, CP_WINANSI), 3u);
  EXPECT_STREQ(buf, "Sys");
  EXPECT_EQ(DdeQueryStringA(inst, a, nullptr, 0, CP_WINANSI), 6u);
  DdeFreeStringHandle(inst, a);
  EXPECT_EQ(DdeQueryStringA(inst, b, nullptr, 0, CP_WINANSI), 6u) << "one reference is left";
  DdeFreeStringHandle(inst, b);
  EXPECT_EQ(DdeNameService(inst, nullptr, nullptr, DNS_REGISTER), nullptr);

  BYTE src[] = "..abc";
  // Takes 3 bytes starting at offset 2, which skips the two dots.
  HDDEDATA d = DdeCreateDataHandle(inst, src, 3, 2, nullptr, CF_TEXT, 0);
  DWORD size = 0;
  LPBYTE p = DdeAccessData(d, &size);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), size), "abc");
  BYTE out[2];
  // Offset 1 into "abc" leaves "bc", which fills the buffer exactly.
  EXPECT_EQ(DdeGetData(d, out, sizeof out, 1), 2u);
  EXPECT_EQ(out[0], 'b');
  EXPECT_TRUE(DdeFreeDataHandle(d));
  // The handle is gone after the first call, so freeing it again reports failure.
  EXPECT_FALSE(DdeFreeDataHandle(d));
  DdeUninitialize(inst);
}

}  // namespace
