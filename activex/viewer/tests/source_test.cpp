// The viewer control's source texts and its download cache, against a web
// server the test starts on the loopback interface.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SourceCache.h"
#include "webserver.h"

namespace fs = std::filesystem;
using sorvanox::ClassifySource;
using sorvanox::CSourceCache;
using sorvanox::SourceKind;

namespace {

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened reads as an empty
// string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A web server serving the test's "site" folder.
class WebServer : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, wiped first, so files from an earlier run cannot
  // upset the counts made later.
  void SetUp() override {
    dir = fs::absolute("source") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "site");
    fs::create_directories(dir / "tmp");
    // Must be set before a cache downloads anything: TempFiles() looks only here, and the download
    // test expects the cache's folder directly below it.
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(web.Serve((dir / "site").string())) << "the web server did not start";
    port = web.Port();
  }
  void TearDown() override {
    web.Stop();
    unsetenv("TMPDIR");
  }
  std::string Url(const std::string& path) const { return web.Url(path); }
  // Everything under the temporary folder.
  std::vector<fs::path> TempFiles() const {
    // Searches recursively because downloads lie one level down, in the cache's own folder.
    // Folders are not counted, so a cache that keeps its empty folder still counts as having left
    // nothing.
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(dir / "tmp"))
      if (!e.is_directory()) out.push_back(e.path());
    return out;
  }

  fs::path dir;
  sorvanoxtest::LoopbackServer web;
  // Lets a test put the live port into a URL of another scheme, so that a refusal cannot be put
  // down to a dead port.
  int port = 0;
};

}  // namespace

TEST(SourceText, HttpIsAUrlFileIsAPathOtherSchemesAreRefused) {
  // Schemes match in any letter case, and one without slashes is still a scheme. A drive letter
  // before a colon is not one, so Windows paths stay paths. A file URL loses its scheme and a
  // localhost host, but one with nothing behind it is refused.
  const struct {
    const char* source;
    SourceKind kind;
    const char* path;
  } cases[] = {
      {"http://host/a.json", SourceKind::Url, ""},
      {"HTTPS://host/a.json", SourceKind::Url, ""},
      {"/a/b.json", SourceKind::Path, "/a/b.json"},
      {"examples/plan.json", SourceKind::Path, "examples/plan.json"},
      {"plan.json", SourceKind::Path, "plan.json"},
      {"C:\\plans\\a.dwg", SourceKind::Path, "C:\\plans\\a.dwg"},
      {"\\\\server\\share\\a.dwg", SourceKind::Path, "\\\\server\\share\\a.dwg"},
      {"file:///tmp/a.json", SourceKind::Path, "/tmp/a.json"},
      {"file://localhost/tmp/a.json", SourceKind::Path, "/tmp/a.json"},
      {"file://", SourceKind::Refused, ""},
      {"ftp://host/a.json", SourceKind::Refused, ""},
      {"ftp:a.json", SourceKind::Refused, ""},
      {"javascript:alert(1)", SourceKind::Refused, ""},
      {"gopher://host/", SourceKind::Refused, ""},
  };
  for (const auto& c : cases) {
    std::string path;
    EXPECT_EQ(ClassifySource(c.source, &path), c.kind) << c.source;
    // The path column counts for Path rows only; for the other kinds whatever is left in the
    // string is not checked.
    if (c.kind == SourceKind::Path) EXPECT_EQ(path, c.path) << c.source;
  }
}

TEST(SourceText, TheCacheNameComesFromTheUrlsHashNeverItsPath) {
  std::string a = CSourceCache::FileNameFor("http://h/x/../../etc/plan.json");
  // 64 characters of hash and the 5 of ".json" make 69; nothing of the URL's folders is left in
  // the name.
  EXPECT_EQ(a.size(), 64u + 5u);
  EXPECT_EQ(a.substr(64), ".json");
  EXPECT_EQ(a.find('/'), std::string::npos);
  EXPECT_NE(CSourceCache::FileNameFor("http://h/a.json"), CSourceCache::FileNameFor("http://h/b.json"));
  // An extension that is not short and plain is not kept.
  EXPECT_EQ(CSourceCache::FileNameFor("http://h/a.j$on").size(), 64u);
  // The extension is looked for before the question mark. Taken from the whole URL it would be
  // ".z", from the query's end.
  EXPECT_EQ(CSourceCache::FileNameFor("http://h/a.json?x=/../y.z").substr(64), ".json");
}

TEST_F(WebServer, ADownloadGoesToThePrivateFolderAndLeavesWithTheNextLoadAndTheCache) {
  // 32 bytes of JSON and 70000 spaces make 70032 bytes, so a body cut short on its way shows in
  // the comparison.
  const std::string served = "{\"kind\": \"vector\", \"pages\": []}\n" + std::string(70000, ' ');
  // The unnamed stream closes at the end of the statement, so the whole file is on disk before the
  // server is asked for it.
  std::ofstream(dir / "site" / "plan.json", std::ios::binary) << served;
  // Declared outside the block so that the folder can still be looked for once the cache is
  // destroyed.
  std::string folder, first;
  {
    CSourceCache cache;
    std::string error;
    ASSERT_TRUE(cache.Download(Url("/plan.json"), &first, &error)) << error;
    EXPECT_EQ(FileBytes(first), served);
    folder = cache.Folder();
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(folder));
    EXPECT_EQ(fs::path(folder).parent_path(), dir / "tmp");
    // The mask drops special bits such as the sticky bit; what is left must be exactly read, write
    // and search for the owner and nothing for others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::path(first).filename(), CSourceCache::FileNameFor(Url("/plan.json")));

    // The same URL again: the old copy goes, a new one is made.
    std::string again;
    ASSERT_TRUE(cache.Download(Url("/plan.json"), &again, &error)) << error;
    // The name depends on the URL alone and the folder stays the same between loads, so the path
    // repeats. The single file counted next shows that the copies do not pile up.
    EXPECT_EQ(again, first);
    EXPECT_EQ(TempFiles().size(), 1u);
    // A failing load removes the previous copy and makes nothing.
    EXPECT_FALSE(cache.Download(Url("/missing.json"), nullptr, &error));
    EXPECT_TRUE(TempFiles().empty());
    // Leaves a copy in place on purpose, so that the destructor has a folder with a file in it to
    // remove.
    ASSERT_TRUE(cache.Download(Url("/plan.json"), nullptr, &error)) << error;
  }
  EXPECT_FALSE(fs::exists(folder)) << "the cache takes its folder along";
}

TEST_F(WebServer, FailuresLeaveNothingAndWriteNowhereElse) {
  std::ofstream(dir / "site" / "plan.json") << "{}";
  CSourceCache cache;
  const std::string sources[] = {
      Url("/missing.json"),                       // 404
      Url("/../../plan.json"),                    // the server refuses or serves; the name is the hash either way
      "ftp://127.0.0.1:" + std::to_string(port) + "/plan.json",  // not a download scheme
      "file:///etc/passwd",
      "http://127.0.0.1:1/plan.json",             // nobody listens
  };
  for (const std::string& url : sources) {
    std::string path, error;
    // Success is allowed as long as the file has its hashed name in the cache's folder. It is then
    // discarded, so the check for leftovers below holds for both outcomes.
    if (cache.Download(url, &path, &error)) {
      EXPECT_EQ(fs::path(path).parent_path(), fs::path(cache.Folder())) << url;
      EXPECT_EQ(fs::path(path).filename(), CSourceCache::FileNameFor(url)) << url;
      cache.Discard();
    }
    EXPECT_TRUE(TempFiles().empty()) << url;
  }
  // Both output pointers may be null, also when the load fails and there is a message to give.
  EXPECT_FALSE(cache.Download(Url("/missing.json"), nullptr, nullptr));
  EXPECT_FALSE(cache.Download("ftp://127.0.0.1/plan.json", nullptr, nullptr));
  EXPECT_TRUE(cache.File().empty());
  // Nothing landed beside the served folder or in the test's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(WebServer, RedirectsAreFollowedOnlyToHttp) {
  std::ofstream(dir / "site" / "plan.json") << "{\"kind\": \"vector\"}";
  // A second server that answers every request with a redirect to the
  // location named in its query.
  sorvanoxtest::LoopbackServer redirector;
  // The script gets its port as the first argument. It splits at the first question mark only, so
  // a location with a query of its own would stay whole.
  ASSERT_TRUE(redirector.Run(
      "import http.server,sys,urllib.parse\n"
      "class H(http.server.BaseHTTPRequestHandler):\n"
      "  def do_GET(self):\n"
      "    self.send_response(302)\n"
      "    self.send_header('Location', urllib.parse.unquote(self.path.split('?',1)[1]))\n"
      "    self.end_headers()\n"
      "  def log_message(self,*a): pass\n"
      "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), H).serve_forever()\n"));
  const std::string portText = std::to_string(redirector.Port());
  CSourceCache cache;
  std::string path, error;
  const std::string base = "http://127.0.0.1:" + portText;
  EXPECT_TRUE(cache.Download(base + "/r?" + Url("/plan.json"), &path, &error)) << error;
  EXPECT_EQ(FileBytes(path), "{\"kind\": \"vector\"}");
  // The first redirect worked through the same server, so this refusal comes from the scheme of
  // the new location. The failed load also removes the copy fetched before.
  EXPECT_FALSE(cache.Download(base + "/r?file:///etc/hostname", &path, &error));
  EXPECT_FALSE(cache.Download(base + "/r?ftp://127.0.0.1/plan.json", &path, &error));
  EXPECT_FALSE(cache.Download(base + "/r?" + Url("/missing.json"), &path, &error));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WebServer, ABodyPastTheLimitStopsWithAMessage) {
  std::ofstream(dir / "site" / "big.json", std::ios::binary) << std::string(3000, ' ');
  std::ofstream(dir / "site" / "fits.json", std::ios::binary) << std::string(1000, ' ');
  // A server that sends no length and keeps on sending.
  sorvanoxtest::LoopbackServer endless;
  ASSERT_TRUE(endless.Run(
      "import http.server,sys\n"
      "class H(http.server.BaseHTTPRequestHandler):\n"
      "  def do_GET(self):\n"
      "    self.send_response(200);self.end_headers()\n"
      "    try:\n"
      "      for i in range(10000): self.wfile.write(b' '*1000)\n"
      "    except OSError: pass\n"
      "  def log_message(self,*a): pass\n"
      "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), H).serve_forever()\n"));
  CSourceCache cache;
  // The limits are the largest body in bytes, the longest time in seconds and the certificate file
  // to accept.
  cache.SetLimits({1000, 30, ""});
  std::string path, error;
  EXPECT_TRUE(cache.Download(Url("/fits.json"), &path, &error)) << "a body of the limit itself fits: " << error;
  // The second server would send 10000 times 1000 bytes without announcing a length, so the limit
  // has to hold for the bytes received, not just for a length header.
  for (const std::string& url : {Url("/big.json"), endless.Url("/any.json")}) {
    // Cleared so that the first URL's message cannot pass for the second's.
    error.clear();
    EXPECT_FALSE(cache.Download(url, &path, &error)) << url;
    EXPECT_EQ(error, "the download is larger than 1000 bytes") << url;
    EXPECT_TRUE(TempFiles().empty()) << url;
  }
}

TEST_F(WebServer, ASlowServerTimesOut) {
  // One answers a byte a second; the other takes the connection and never
  // answers.
  sorvanoxtest::LoopbackServer dribbling, silent;
  // A byte each second never leaves a gap of 2 seconds, so a limit on idle time alone would let
  // this run for about a minute. The limit has to cover the whole download.
  ASSERT_TRUE(dribbling.Run(
      "import http.server,sys,time\n"
      "class H(http.server.BaseHTTPRequestHandler):\n"
      "  def do_GET(self):\n"
      "    self.send_response(200);self.send_header('Content-Length','60');self.end_headers()\n"
      "    try:\n"
      "      for i in range(60): self.wfile.write(b' ');self.wfile.flush();time.sleep(1)\n"
      "    except OSError: pass\n"
      "  def log_message(self,*a): pass\n"
      "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), H).serve_forever()\n"));
  // The list keeps every accepted socket referenced. Otherwise Python would close it, and the
  // client would see a closed connection instead of silence.
  ASSERT_TRUE(silent.Run(
      "import socket,sys,time\n"
      "s=socket.socket();s.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)\n"
      "s.bind(('127.0.0.1',int(sys.argv[1])));s.listen(8);held=[]\n"
      "while True: held.append(s.accept()[0])\n"));
  CSourceCache cache;
  // 1 << 20 is 1048576 bytes, far more than either server sends, so only the 2 seconds can end
  // these loads.
  cache.SetLimits({1 << 20, 2, ""});
  for (const std::string& url : {dribbling.Url("/slow.json"), silent.Url("/mute.json")}) {
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(cache.Download(url, nullptr, &error)) << url;
    // 20 seconds leaves a slow machine room above the limit of 2, yet is well below the 60 the
    // dribbling answer needs.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << url;
    EXPECT_EQ(error, "the download took longer than 2 seconds") << url;
    EXPECT_TRUE(TempFiles().empty()) << url;
  }
}

TEST_F(WebServer, AnHttpsSourceIsNeverRedirectedToHttp) {
  std::ofstream(dir / "site" / "plan.json") << "{\"kind\": \"vector\"}";
  // A certificate of its own for 127.0.0.1, trusted through the limits.
  const fs::path pem = dir / "server.pem";
  // The address is also given as a subject alternative name of type IP, since the URL names the
  // host by its address and the certificate has to match it.
  const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                           " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                           pem.string() + "' -out '" + (dir / "cert.pem").string() + "' >/dev/null 2>&1";
  // A missing openssl, or one that does not know these options, skips the test instead of failing
  // it.
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a certificate";
  // Appended, so the private key already in the file stays: load_cert_chain is given this one file
  // and needs both key and certificate in it.
  std::ofstream(pem, std::ios::app) << FileBytes(dir / "cert.pem");
  // An https server that serves the site and redirects /r?<location>.
  sorvanoxtest::LoopbackServer secure;
  // The server creates a handler for each request itself, so partial() is what hands it the site
  // folder. Wrapping the listening socket puts TLS on each connection it accepts.
  ASSERT_TRUE(secure.Run(
      "import http.server,ssl,sys,urllib.parse,functools\n"
      "class H(http.server.SimpleHTTPRequestHandler):\n"
      "  def do_GET(self):\n"
      "    if self.path.startswith('/r?'):\n"
      "      self.send_response(302)\n"
      "      self.send_header('Location', urllib.parse.unquote(self.path.split('?',1)[1]))\n"
      "      self.end_headers();return\n"
      "    super().do_GET()\n"
      "  def log_message(self,*a): pass\n"
      "s=http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), functools.partial(H, directory='" +
      (dir / "site").string() +
      "'))\n"
      "c=ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER);c.load_cert_chain('" +
      pem.string() +
      "')\n"
      "s.socket=c.wrap_socket(s.socket,server_side=True)\n"
      "s.serve_forever()\n"));
  const std::string base = "https://127.0.0.1:" + std::to_string(secure.Port());
  CSourceCache cache;
  // The certificate is self-signed, so it serves as its own authority here.
  cache.SetLimits({1 << 20, 30, (dir / "cert.pem").string()});
  std::string path, error;
  ASSERT_TRUE(cache.Download(base + "/plan.json", &path, &error)) << error;
  EXPECT_TRUE(cache.Download(base + "/r?" + base + "/plan.json", &path, &error)) << "https to https: " << error;
  EXPECT_EQ(FileBytes(path), "{\"kind\": \"vector\"}");
  // The same plain URL loads when the redirect comes from an http server, so it is the step down
  // from https that is refused.
  EXPECT_FALSE(cache.Download(base + "/r?" + Url("/plan.json"), &path, &error));
  EXPECT_EQ(error, "an https source may only be redirected to https");
  EXPECT_TRUE(TempFiles().empty());
  // Without the certificate trusted the server is not believed.
  cache.SetLimits({1 << 20, 30, ""});
  // This URL loaded at the start of the test; only the certificate setting has changed since.
  EXPECT_FALSE(cache.Download(base + "/plan.json", &path, &error));
}
