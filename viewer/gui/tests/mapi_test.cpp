// Sending documents by mail through the mail library: the messages the
// stand-in writes into its outbox are read back with python3's email package,
// and received by an SMTP sink.
#include <NyxMapi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mapi.h>
#include <win32/msgbox.h>
#include <win32/profile.h>
#include <win32/systest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("nyx-mapi-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    spool = dir / "outbox";
    ::WriteProfileStringA("Mail", "Outbox", spool.c_str());
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    for (const char* key : {"Outbox", "SMTP URL", "To", "From"}) ::WriteProfileStringA("Mail", key, nullptr);
    fs::remove_all(dir);
  }
  std::string Doc(const std::string& name, const std::string& text) {
    fs::path p = dir / "docs" / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Starts a python3 server script with one argument; it prints its port
  // first. The pipe is closed (waiting for the script's end) by the caller.
  std::string StartServer(const fs::path& script, const fs::path& argument, FILE*& pipe) {
    pipe = popen(("/usr/bin/python3 " + script.string() + " " + argument.string()).c_str(), "r");
    char line[64] = {};
    if (!pipe || !fgets(line, sizeof line, pipe)) return "";
    return std::string(line, std::strcspn(line, "\n"));
  }
  std::vector<fs::path> Spooled() {
    std::vector<fs::path> out;
    if (fs::exists(spool))
      for (const auto& e : fs::directory_iterator(spool)) out.push_back(e.path());
    return out;
  }
  // The message as python3's email package reads it: the subject, the text
  // part and "name=content in hex" of each attachment, one per line.
  std::string Read(const fs::path& message) {
    std::string command =
        "/usr/bin/python3 -c \""
        "import email,sys\n"
        "from email import policy\n"
        "m=email.message_from_bytes(open(sys.argv[1],'rb').read(),policy=policy.default)\n"
        "print('subject='+str(m['Subject']))\n"
        "print('text='+m.get_body(('plain',)).get_content().strip())\n"
        "[print(a.get_filename()+'='+a.get_content().hex()) for a in m.iter_attachments()]\n"
        "\" \"" + message.string() + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char line[512];
    while (pipe && fgets(line, sizeof line, pipe)) out += line;
    if (pipe) pclose(pipe);
    return out;
  }
  fs::path dir, spool;
};

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

TEST_F(MapiTest, DocumentsAreAttachedOneEach) {
  CNYXMapi mail("MAPI32.DLL");
  EXPECT_TRUE(mail.IsAvailable());
  const std::string bytes("\0\xff\r\n.x", 6);
  std::string plan = Doc("plan.json", bytes), notes = Doc("plan.mrk", "notes");
  EXPECT_EQ(mail.SendDocuments("", plan.c_str(), notes.c_str(), nullptr, nullptr, FALSE), 0);
  EXPECT_EQ(mail.GetState(), 1);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].extension(), ".eml");
  EXPECT_EQ(Read(sent[0]),
            "subject=plan.json;plan.mrk\ntext=\nplan.json=" + Hex(bytes) + "\nplan.mrk=" + Hex("notes") + "\n");
  // The message window was shown once, owned by nobody here.
  auto boxes = NyxTest_MessageBoxLog();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().caption, "New Message");
  EXPECT_NE(boxes.back().text.find("Attachment: plan.mrk"), std::string::npos);
}

TEST_F(MapiTest, ReferencesNameTheDocumentsWithoutAttaching) {
  CNYXMapi mail("MAPI32.DLL");
  std::string a = Doc("a.txt", "A"), b = Doc("b.txt", "B");
  EXPECT_EQ(mail.SendDocuments("", a.c_str(), b.c_str(), nullptr, nullptr, TRUE), 0);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Read(sent[0]), "subject=a.txt;b.txt\ntext=Reference to: " + a + ";" + b + "\n");
}

TEST_F(MapiTest, CancelWritesNothingAndIsNotSent) {
  CNYXMapi mail("MAPI32.DLL");
  std::string a = Doc("a.txt", "A");
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char* caption, UINT) {
    return std::string(caption) == "New Message" ? IDCANCEL : 0;
  });
  EXPECT_EQ(mail.SendDocuments("", a.c_str(), nullptr, nullptr, nullptr, FALSE), 1);
  EXPECT_EQ(mail.GetLastResult(), (ULONG)MAPI_USER_ABORT);
  EXPECT_EQ(mail.SendAttachment("s", "t", a.c_str()), 0);
  EXPECT_EQ(mail.SendDocuments("", a.c_str(), nullptr, nullptr, nullptr, TRUE), 1);
  EXPECT_TRUE(Spooled().empty());
}

TEST_F(MapiTest, AttachmentWithSubjectAndText) {
  CNYXMapi mail("MAPI32.DLL");
  std::string pack = Doc("pack.zip", "PK");
  // A subject with a line break stays one header: nothing is injected.
  EXPECT_EQ(mail.SendAttachment("Package\nBcc: x@example.org", "See the package.", pack.c_str()), 1);
  EXPECT_EQ(mail.GetLastResult(), 0u);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Read(sent[0]), "subject=Package Bcc: x@example.org\ntext=See the package.\npack.zip=" + Hex("PK") + "\n");
  // A message holds the texts of private attachments: no one but its owner
  // reads it or lists the outbox.
  EXPECT_EQ(fs::status(spool).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(sent[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(MapiTest, PathsHoldingTheDelimiterAreNeverSplit) {
  CNYXMapi mail("MAPI32.DLL");
  std::string odd = Doc("a;b.txt", "AB"), plain = Doc("c.txt", "C");
  EXPECT_EQ(mail.SendDocuments("", odd.c_str(), plain.c_str(), nullptr, nullptr, FALSE), 0);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Read(sent[0]), "subject=a;b.txt;c.txt\ntext=\na;b.txt=" + Hex("AB") + "\nc.txt=" + Hex("C") + "\n");
}

TEST_F(MapiTest, ClientWithoutSendDocumentsGetsOneRecordPerFile) {
  CNYXMapi mail(NYX_FAKEMAIL);
  std::string a = Doc("a.txt", "A"), b = Doc("b.txt", "B");
  EXPECT_EQ(mail.SendDocuments("", a.c_str(), "", b.c_str(), nullptr, FALSE), 0);
  void* lib = dlopen(NYX_FAKEMAIL, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto last = reinterpret_cast<const char* (*)()>(dlsym(lib, "FakeMail_Last"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::string(last()), "2|" + a + "=a.txt|" + b + "=b.txt");
  dlclose(lib);
}

TEST_F(MapiTest, FailuresAreReportedAsNotSent) {
  // A document that cannot be read: the mail call fails, nothing is written.
  CNYXMapi mail("MAPI32.DLL");
  std::string missing = (dir / "docs" / "missing.json").string();
  EXPECT_EQ(mail.SendDocuments("", missing.c_str(), nullptr, nullptr, nullptr, FALSE), 1);
  EXPECT_NE(mail.GetLastResult(), 0u);
  EXPECT_EQ(mail.SendAttachment("s", "t", missing.c_str()), 0);
  EXPECT_TRUE(Spooled().empty());
  // No mail library: nothing is sent, that is reported, and the commands go
  // off for the run.
  CNYXMapi none("nosuchmail.dll");
  EXPECT_EQ(none.SendDocuments("", missing.c_str(), nullptr, nullptr, nullptr, FALSE), 1);
  EXPECT_EQ(none.SendAttachment("s", "t", nullptr), 0);
  EXPECT_FALSE(none.IsAvailable());
  EXPECT_EQ(none.Load("nosuchmail.dll"), 2);
}

TEST_F(MapiTest, SmtpServerReceivesTheOutboxMessage) {
  if (std::system("/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-aiosmtpd is not installed";
  // A sink that takes one message, writes it to a file and ends.
  fs::path received = dir / "received.eml", sink = dir / "sink.py";
  std::ofstream(sink) << "import socket,sys,threading\n"
                         "from aiosmtpd.controller import Controller\n"
                         "done=threading.Event()\n"
                         "class H:\n"
                         "  async def handle_DATA(self,server,session,envelope):\n"
                         "    open(sys.argv[1],'wb').write(envelope.original_content)\n"
                         "    open(sys.argv[1]+'.rcpt','w').write(','.join(envelope.rcpt_tos))\n"
                         "    done.set()\n"
                         "    return '250 OK'\n"
                         "s=socket.socket();s.bind(('127.0.0.1',0));port=s.getsockname()[1];s.close()\n"
                         "c=Controller(H(),hostname='127.0.0.1',port=port);c.start()\n"
                         "print(port,flush=True)\n"
                         "done.wait(60);c.stop()\n";
  FILE* pipe = nullptr;
  const std::string port = StartServer(sink, received, pipe);
  ASSERT_FALSE(port.empty());
  ::WriteProfileStringA("Mail", "SMTP URL", ("smtp://127.0.0.1:" + port).c_str());
  ::WriteProfileStringA("Mail", "To", "Site Office <office@example.org>");
  CNYXMapi mail("MAPI32.DLL");
  std::string plan = Doc("plan.json", "{}"), notes = Doc("plan.mrk", "notes");
  EXPECT_EQ(mail.SendDocuments("", plan.c_str(), notes.c_str(), nullptr, nullptr, FALSE), 0);
  pclose(pipe);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  std::ifstream a(sent[0], std::ios::binary), b(received, std::ios::binary);
  std::string outbox(std::istreambuf_iterator<char>(a), {}), got(std::istreambuf_iterator<char>(b), {});
  EXPECT_EQ(got, outbox);
  std::ifstream rcpt(received.string() + ".rcpt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(rcpt), {}), "office@example.org");
  EXPECT_EQ(Read(received), "subject=plan.json;plan.mrk\ntext=\nplan.json=" + Hex("{}") + "\nplan.mrk=" + Hex("notes") + "\n");
  // An unreachable server: the message stays in the outbox, reported as not sent.
  ::WriteProfileStringA("Mail", "SMTP URL", "smtp://127.0.0.1:1");
  EXPECT_EQ(mail.SendAttachment("s", "t", plan.c_str()), 0);
  EXPECT_EQ(Spooled().size(), 2u);
}

TEST_F(MapiTest, ALoginIsNeverSentToAServerWithoutTls) {
  // A plain SMTP server that offers AUTH but no STARTTLS; it writes every
  // line it reads to a file and serves two connections.
  fs::path heard = dir / "heard.txt", fake = dir / "fake.py";
  std::ofstream(fake) << "import socket,sys\n"
                         "s=socket.socket();s.bind(('127.0.0.1',0));s.listen(2);s.settimeout(30)\n"
                         "print(s.getsockname()[1],flush=True)\n"
                         "log=open(sys.argv[1],'ab')\n"
                         "for n in range(2):\n"
                         "  c,_=s.accept();c.settimeout(10);f=c.makefile('rb');data=False\n"
                         "  c.sendall(b'220 fake ESMTP\\r\\n')\n"
                         "  for line in f:\n"
                         "    log.write(line);log.flush();u=line.strip().upper()\n"
                         "    if data:\n"
                         "      if line.strip()==b'.': data=False;c.sendall(b'250 queued\\r\\n')\n"
                         "      continue\n"
                         "    if u.startswith(b'EHLO'): c.sendall(b'250-fake\\r\\n250 AUTH PLAIN LOGIN\\r\\n')\n"
                         "    elif u.startswith(b'AUTH'): c.sendall(b'235 ok\\r\\n')\n"
                         "    elif u.startswith(b'DATA'): data=True;c.sendall(b'354 go on\\r\\n')\n"
                         "    elif u.startswith(b'QUIT'): c.sendall(b'221 bye\\r\\n');break\n"
                         "    else: c.sendall(b'250 ok\\r\\n')\n"
                         "  c.close()\n";
  FILE* pipe = nullptr;
  const std::string port = StartServer(fake, heard, pipe);
  ASSERT_FALSE(port.empty());
  ::WriteProfileStringA("Mail", "To", "office@example.org");
  CNYXMapi mail("MAPI32.DLL");
  std::string plan = Doc("plan.json", "{}");

  ::WriteProfileStringA("Mail", "SMTP URL", ("smtp://ann:secret@127.0.0.1:" + port).c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(mail.SendAttachment("s", "t", plan.c_str()), 0) << "reported as not sent";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("offers no TLS"), std::string::npos) << said;
  EXPECT_EQ(said.find("secret"), std::string::npos) << "the reason does not show the password: " << said;
  // Without a login the same server takes the message.
  ::WriteProfileStringA("Mail", "SMTP URL", ("smtp://127.0.0.1:" + port).c_str());
  EXPECT_EQ(mail.SendAttachment("s", "t", plan.c_str()), 1);
  pclose(pipe);
  std::ifstream in(heard, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("RCPT TO:<office@example.org>"), std::string::npos) << text;
  EXPECT_EQ(text.find("AUTH"), std::string::npos) << text;
  EXPECT_EQ(text.find("AGFubgBzZWNyZXQ"), std::string::npos) << "the password went out in clear";
  EXPECT_EQ(Spooled().size(), 2u) << "both stay in the outbox";
}

TEST(MapiNames, FileNamePart) {
  EXPECT_EQ(GetFileNamePart("C:\\docs\\plan.dwg"), "plan.dwg");
  EXPECT_EQ(GetFileNamePart("plan.dwg"), "plan.dwg");
  EXPECT_EQ(GetFileNamePart("/tmp/plan.dwg"), "plan.dwg");
  EXPECT_EQ(GetFileNamePart("C:/docs\\sub/plan.dwg"), "plan.dwg");
}

}  // namespace
