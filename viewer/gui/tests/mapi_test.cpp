// Sending documents by mail through the mail library: the messages the
// stand-in spools are read back with python3's email package.
#include <NyxMapi.h>
#include <gtest/gtest.h>
#include <win32/profile.h>

#include <cstdio>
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
    spool = dir / "spool";
    ::WriteProfileStringA("Mail", "SpoolFolder", spool.c_str());
  }
  void TearDown() override {
    ::WriteProfileStringA("Mail", "SpoolFolder", nullptr);
    fs::remove_all(dir);
  }
  std::string Doc(const std::string& name, const std::string& text) {
    fs::path p = dir / "docs" / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::vector<fs::path> Spooled() {
    std::vector<fs::path> out;
    if (fs::exists(spool))
      for (const auto& e : fs::directory_iterator(spool)) out.push_back(e.path());
    return out;
  }
  // The message as python3's email package reads it: the subject, the text
  // part and "name=content" of each attachment, one per line.
  std::string Read(const fs::path& message) {
    std::string command =
        "/usr/bin/python3 -c \""
        "import email,sys\n"
        "from email import policy\n"
        "m=email.message_from_bytes(open(sys.argv[1],'rb').read(),policy=policy.default)\n"
        "print('subject='+str(m['Subject']))\n"
        "print('text='+m.get_body(('plain',)).get_content().strip())\n"
        "[print(a.get_filename()+'='+a.get_content().decode()) for a in m.iter_attachments()]\n"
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

TEST_F(MapiTest, DocumentsAreAttached) {
  CNYXMapi mail("MAPI32.DLL");
  EXPECT_TRUE(mail.IsAvailable());
  std::string plan = Doc("plan.json", "{\"pages\": []}"), notes = Doc("plan.mrk", "notes");
  EXPECT_EQ(mail.SendDocuments("", plan.c_str(), notes.c_str(), nullptr, nullptr, FALSE), 0);
  EXPECT_EQ(mail.GetState(), 1);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].extension(), ".eml");
  EXPECT_EQ(Read(sent[0]), "subject=plan.json;plan.mrk\ntext=\nplan.json={\"pages\": []}\nplan.mrk=notes\n");
}

TEST_F(MapiTest, ReferencesNameTheDocumentsWithoutAttaching) {
  CNYXMapi mail("MAPI32.DLL");
  std::string a = Doc("a.txt", "A"), b = Doc("b.txt", "B");
  EXPECT_EQ(mail.SendDocuments("", a.c_str(), b.c_str(), nullptr, nullptr, TRUE), 0);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Read(sent[0]), "subject=a.txt;b.txt\ntext=Reference to: " + a + ";" + b + "\n");
}

TEST_F(MapiTest, AttachmentWithSubjectAndText) {
  CNYXMapi mail("MAPI32.DLL");
  std::string pack = Doc("pack.zip", "PK");
  // A subject with a line break stays one header: nothing is injected.
  EXPECT_EQ(mail.SendAttachment("Package\nBcc: x@example.org", "See the package.", pack.c_str()), 1);
  EXPECT_EQ(mail.GetLastResult(), 0u);
  auto sent = Spooled();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Read(sent[0]), "subject=Package Bcc: x@example.org\ntext=See the package.\npack.zip=PK\n");
}

TEST_F(MapiTest, FailuresAreReportedAndSendNothing) {
  // A document that cannot be read: the mail call fails, nothing is spooled.
  CNYXMapi mail("MAPI32.DLL");
  std::string missing = (dir / "docs" / "missing.json").string();
  EXPECT_EQ(mail.SendDocuments("", missing.c_str(), nullptr, nullptr, nullptr, FALSE), 1);
  EXPECT_NE(mail.GetLastResult(), 0u);
  EXPECT_TRUE(Spooled().empty());
  // No mail library: nothing is sent and the commands go off for the run.
  CNYXMapi none("nosuchmail.dll");
  EXPECT_EQ(none.SendDocuments("", missing.c_str(), nullptr, nullptr, nullptr, FALSE), 0);
  EXPECT_EQ(none.SendAttachment("s", "t", nullptr), 1);
  EXPECT_FALSE(none.IsAvailable());
  EXPECT_EQ(none.Load("nosuchmail.dll"), 2);
}

TEST(MapiNames, FileNamePart) {
  EXPECT_EQ(GetFileNamePart("C:\\docs\\plan.dwg"), "plan.dwg");
  EXPECT_EQ(GetFileNamePart("plan.dwg"), "plan.dwg");
  EXPECT_EQ(GetFileNamePart("/tmp/plan.dwg"), "plan.dwg");
  EXPECT_EQ(GetFileNamePart("C:/docs\\sub/plan.dwg"), "plan.dwg");
}

}  // namespace
