// Package archives: writing beside the target, ciphers and passwords,
// refusal of unsafe entries, cancel and failure, tickets.
#include <bundlego.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so packages and extracted files can be compared
// exactly. A file that cannot be opened reads as empty.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Gives each test its own folder with three source files, an output folder and a private temporary
// folder. Tests make packages from Info and then count what is left behind with Strays.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the test, so tests do not share files. It is cleared before a test
    // and not after it, so the files of a failed run stay for a look.
    root = fs::absolute(std::string("pkg_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "src");
    fs::create_directories(root / "out");
    fs::create_directories(root / "tmp");
    // Leads temporary files into the test's own folder, which lets a test prove that nothing was
    // left there.
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    // Each source file holds the word PLAINTEXT, which the password test looks for in the finished
    // package.
    Put(root / "src/plan.json", "{\"pages\": [1, 2, 3], \"marker\": \"PLAINTEXT-DOCUMENT\"}");
    Put(root / "src/arial.ttf", std::string(5000, 'F') + "PLAINTEXT-FONT");
    Put(root / "src/red.mkp", "PLAINTEXT-MARKUP");
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  CPackNGoLogic::CPNGCreateInfo Info(const std::string& target) {
    CPackNGoLogic::CPNGCreateInfo info;
    info.packagePath = (root / "out" / target).string();
    info.documentPath = (root / "src/plan.json").string();
    CPackNGoLogic::CPNGFileInfo font(5, 0);
    font.path = (root / "src/arial.ttf").string();
    font.referenceName = u"Arial";
    info.files.push_back(font);
    CPackNGoLogic::CPNGFileInfo markup(4, 100);
    markup.path = (root / "src/red.mkp").string();
    info.files.push_back(markup);
    return info;
  }

  // Files in the folder other than the ones named.
  int Strays(const fs::path& folder, std::initializer_list<std::string> known) {
    int n = 0;
    // Counts only the folder's direct entries, and a subfolder counts as one, so a leftover
    // extraction folder shows up too.
    for (auto& e : fs::directory_iterator(folder))
      if (std::find(known.begin(), known.end(), e.path().filename().string()) == known.end()) ++n;
    return n;
  }

  fs::path root;
};

TEST_F(PackageTest, PackageOpensWithStandardToolsAndExtractsTheSameFiles) {
  CPackNGoLogic logic;
  auto info = Info("p.nyxp");
  // Three is the document, the font and the markup; the manifest is in the archive but is not
  // counted.
  ASSERT_EQ(logic.CreatePacknGoFile(info), 3) << logic.GetLastError();
  EXPECT_EQ(info.entryCount, 3);
  std::string pkg = info.packagePath;
  EXPECT_TRUE(IsValidPacknGoFile(pkg.c_str()));
  // unzip -t checks each member against its checksum, and xmllint below checks that the manifest
  // is well-formed, so the format is judged by tools other than this library.
  EXPECT_EQ(std::system(("unzip -tq '" + pkg + "' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("unzip -p '" + pkg + "' manifest.xml > '" + (root / "m.xml").string() + "'").c_str()), 0);
  EXPECT_EQ(std::system(("xmllint --noout '" + (root / "m.xml").string() + "'").c_str()), 0);

  bundle::Extracted x;
  std::string error;
  ASSERT_TRUE(bundle::Extract(pkg, "", x, &error)) << error;
  // Only the owner may enter the folder, as it holds the unpacked document.
  EXPECT_EQ(fs::status(x.folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(x.baseFile, x.folder + "/plan.json");
  // Extracted files carry their plain names, without the "FONT@" or "MARKUP@" prefix that the
  // manifest entries below have.
  for (const char* name : {"plan.json", "arial.ttf", "red.mkp"})
    EXPECT_EQ(Slurp(fs::path(x.folder) / name), Slurp(root / "src" / name)) << name;
  const bundle::Entry* font = x.manifest.Find("FONT@arial.ttf");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->kind, 5);
  EXPECT_EQ(font->reference, "Arial");
  const bundle::Entry* markup = x.manifest.Find("MARKUP@red.mkp");
  ASSERT_NE(markup, nullptr);
  EXPECT_EQ(markup->kind, 4);
  // Extract leaves the folder to its caller, who must remove it.
  bundle::RemoveFolder(x.folder);
  EXPECT_FALSE(fs::exists(x.folder));
}

// Runs the same round trip with both ciphers: the package shows no source text, a wrong or empty
// password is refused with a reason that speaks of it, and the right one restores the files.
TEST_F(PackageTest, PasswordEnciphersEntriesWithEitherCipher) {
  for (int cipher : {bundle::kCipherRC4, bundle::kCipher3DES}) {
    SCOPED_TRACE(cipher);
    CPackNGoLogic logic;
    auto info = Info("secret.nyxp");
    info.password = "s3cret";
    info.streamCipher = cipher;
    ASSERT_GT(logic.CreatePacknGoFile(info), 0) << logic.GetLastError();
    std::string bytes = Slurp(info.packagePath);
    EXPECT_EQ(bytes.find("PLAINTEXT"), std::string::npos);
    // The font is mostly one long run of F, so a run of 100 would give away font bytes stored as
    // they are.
    EXPECT_EQ(bytes.find(std::string(100, 'F')), std::string::npos);
    bundle::Manifest m;
    ASSERT_TRUE(bundle::ReadManifest(info.packagePath, m));
    // The cipher must be readable without the password, since a reader has to know it before it
    // can decipher an entry.
    EXPECT_EQ(m.cipher, cipher);

    bundle::Extracted x;
    std::string error;
    EXPECT_FALSE(bundle::Extract(info.packagePath, "wrong", x, &error));
    EXPECT_NE(error.find("password"), std::string::npos) << error;
    EXPECT_FALSE(bundle::Extract(info.packagePath, "", x, &error));
    EXPECT_NE(error.find("password"), std::string::npos) << error;
    ASSERT_TRUE(bundle::Extract(info.packagePath, "s3cret", x, &error)) << error;
    EXPECT_EQ(Slurp(x.baseFile), Slurp(root / "src/plan.json"));
    EXPECT_EQ(Slurp(fs::path(x.folder) / "arial.ttf"), Slurp(root / "src/arial.ttf"));
    bundle::RemoveFolder(x.folder);
  }
  // Only the private folders were made, and all are gone again.
  EXPECT_EQ(Strays(root / "tmp", {}), 0);
}

TEST_F(PackageTest, EntriesLeavingTheFolderRefuseThePackage) {
  std::string pkg = (root / "out/crafted.nyxp").string();
  {
    // A package of ours first, then members that climb out.
    CPackNGoLogic logic;
    auto info = Info("crafted.nyxp");
    ASSERT_GT(logic.CreatePacknGoFile(info), 0);
    // ADDINZIP appends to the existing archive, so the manifest and the good entries stay intact
    // and the names added below are the only reason to refuse the package.
    zipFile zip = zipOpen(pkg.c_str(), APPEND_STATUS_ADDINZIP);
    ASSERT_NE(zip, nullptr);
    // One name climbs to the parent folder, one is absolute and one has a drive letter and a
    // backslash.
    for (const char* name : {"../x", "/abs", "C:\\x"}) {
      zip_fileinfo zi{};
      ASSERT_EQ(zipOpenNewFileInZip(zip, name, &zi, nullptr, 0, nullptr, 0, nullptr, 0, 0), ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(zip, "evil", 4), ZIP_OK);
      zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
  }
  bundle::Extracted x;
  std::string error;
  EXPECT_FALSE(bundle::Extract(pkg, "", x, &error));
  EXPECT_NE(error.find("may not be extracted"), std::string::npos) << error;
  // Extraction would go to a folder under tmp, so "../x" could land in tmp/x; the test also looks
  // one level higher and at the absolute path.
  EXPECT_FALSE(fs::exists(root / "x"));
  EXPECT_FALSE(fs::exists(root / "tmp/x"));
  EXPECT_FALSE(fs::exists("/abs"));
  EXPECT_EQ(Strays(root / "tmp", {}), 0);

  // A manifest that names an unsafe extraction file is refused just the same.
  for (const std::string& bad : {std::string(".."), std::string("a/b"), std::string("C:x")})
    EXPECT_FALSE(bundle::IsSafeName(bad)) << bad;
  EXPECT_TRUE(bundle::IsSafeName("MARKUP@red.mkp"));
}

// A package that is cancelled or fails must leave the earlier target byte for byte as it was, with
// no half-written file beside it. Only a successful run may replace it.
TEST_F(PackageTest, CancelAndFailureLeaveTheOldTargetAndNoTemporaryFiles) {
  Put(root / "out/p.nyxp", "OLD PACKAGE");
  struct Cancelling : CPackNGoLogic {
    // The first question is answered no and the second yes, so the document has already been added
    // when the cancel comes and Abort has something to undo.
    int asked = 0, cancelAt = 2;
    int IsCancelled() override { return ++asked >= cancelAt; }
  };
  Cancelling cancel;
  auto info = Info("p.nyxp");
  EXPECT_EQ(cancel.CreatePacknGoFile(info), -1);
  EXPECT_GE(cancel.asked, 2);
  EXPECT_EQ(Slurp(root / "out/p.nyxp"), "OLD PACKAGE");
  EXPECT_EQ(Strays(root / "out", {"p.nyxp"}), 0);

  CPackNGoLogic logic;
  info = Info("p.nyxp");
  // The font is the first of info.files but comes after the document in the package, so this
  // failure also strikes with one entry already added.
  info.files.front().path = (root / "src/missing.ttf").string();
  EXPECT_EQ(logic.CreatePacknGoFile(info), 0);
  // The reason names the file that could not be packed.
  EXPECT_NE(logic.GetLastError().find("missing.ttf"), std::string::npos);
  EXPECT_EQ(Slurp(root / "out/p.nyxp"), "OLD PACKAGE");
  EXPECT_EQ(Strays(root / "out", {"p.nyxp"}), 0);

  // Success replaces it.
  info = Info("p.nyxp");
  EXPECT_GT(logic.CreatePacknGoFile(info), 0);
  EXPECT_TRUE(IsValidPacknGoFile(info.packagePath.c_str()));
  EXPECT_EQ(Strays(root / "out", {"p.nyxp"}), 0);
}

// Makes a proper package, then rewrites only the rounds in its manifest. The password given is the
// right one throughout, so each refusal can come from the rounds alone.
TEST_F(PackageTest, TheKeyRoundsAreBounded) {
  CPackNGoLogic logic;
  auto info = Info("rounds.nyxp");
  info.password = "s3cret";
  ASSERT_GT(logic.CreatePacknGoFile(info), 0) << logic.GetLastError();
  bundle::Manifest m;
  ASSERT_TRUE(bundle::ReadManifest(info.packagePath, m));
  EXPECT_EQ(m.iterations, 100000) << "new packages take the rounds of the directory passwords";
  // A package whose manifest asks for more rounds than a package may is
  // refused before any key is derived, whatever the password.
  struct Case {
    const char* rounds;
    // The count as the error message shows it. 5000000 fits an int and is shown as read, while
    // 99999999999 is past INT_MAX and was kept as -1 by ParseManifestXml.
    const char* shown;
  } cases[] = {{"5000000", "5000000"}, {"99999999999", "-1"}, {"0", "0"}};
  for (const Case& c : cases) {
    const fs::path crafted = root / "out" / (std::string("crafted-") + c.rounds + ".nyxp");
    // Copies the archive member by member and changes the iterations attribute of manifest.xml on
    // the way; the other members keep their content.
    const std::string script =
        "import re,sys,zipfile\n"
        "src=zipfile.ZipFile(sys.argv[1]);dst=zipfile.ZipFile(sys.argv[2],'w')\n"
        "for i in src.infolist():\n"
        "  data=src.read(i.filename)\n"
        "  if i.filename=='manifest.xml': data=re.sub(rb'iterations=\"[0-9]+\"',b'iterations=\"'+sys.argv[3].encode()+b'\"',data)\n"
        "  dst.writestr(i,data)\n"
        "dst.close()\n";
    Put(root / "craft.py", script);
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (root / "craft.py").string() + "' '" + info.packagePath + "' '" +
                           crafted.string() + "' " + c.rounds)
                              .c_str()),
              0);
    bundle::Extracted x;
    std::string error;
    EXPECT_FALSE(bundle::Extract(crafted.string(), "s3cret", x, &error)) << c.rounds;
    // The whole message is compared, so a change to its wording or to kMaxIterations has to be
    // made here too.
    EXPECT_EQ(error, crafted.string() + " asks for " + c.shown +
                         " key rounds; a package may ask for 1 to 1000000") << c.rounds;
  }
  EXPECT_EQ(Strays(root / "tmp", {}), 0);
}

// Covers three kinds of unusable file: an expired package, one cut short and one that is no
// package at all. The first two must also say why.
TEST_F(PackageTest, DamagedExpiredAndForeignFilesGiveReasons) {
  CPackNGoLogic logic;
  auto info = Info("p.nyxp");
  info.hasExpiry = true;
  info.expiryTime = 2000000000;
  ASSERT_GT(logic.CreatePacknGoFile(info), 0);
  bundle::Extracted x;
  std::string error;
  // The last argument stands in for the current time, one second after the expiry here and one
  // second before it below, so the result does not depend on the clock.
  EXPECT_FALSE(bundle::Extract(info.packagePath, "", x, &error, 2000000001));
  EXPECT_NE(error.find("expired"), std::string::npos) << error;
  ASSERT_TRUE(bundle::Extract(info.packagePath, "", x, &error, 1999999999)) << error;
  bundle::RemoveFolder(x.folder);

  std::string bytes = Slurp(info.packagePath);
  // A zip archive keeps its directory at the end, so half a file has lost it.
  Put(root / "out/cut.nyxp", bytes.substr(0, bytes.size() / 2));
  EXPECT_FALSE(IsValidPacknGoFile((root / "out/cut.nyxp").c_str()));
  EXPECT_FALSE(bundle::Extract((root / "out/cut.nyxp").string(), "", x, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_FALSE(IsValidPacknGoFile((root / "src/plan.json").c_str()));
  EXPECT_EQ(Strays(root / "tmp", {}), 0);
}

// A package's directory beyond the bounds (entries, total bytes, growth of
// an entry over its stored size) refuses it with the reason before anything
// is written; within them every entry is extracted whole.
TEST_F(PackageTest, ExtractionStaysWithinItsBounds) {
  // The long run of zeros gives an entry that is small in the package and large when extracted, 3
  // MiB.
  Put(root / "src/zeros.bin", std::string(3u << 20, '\0'));  // deflates about a thousand times
  CPackNGoLogic logic;
  auto info = Info("zeros.nyxp");
  CPackNGoLogic::CPNGFileInfo zeros(5, 0);
  zeros.path = (root / "src/zeros.bin").string();
  info.files.push_back(zeros);
  ASSERT_GT(logic.CreatePacknGoFile(info), 0) << logic.GetLastError();
  struct Case {
    bundle::ExtractLimits limits;
    const char* reason;  // null: extracted
  };
  // Each refusal must come from one bound alone, so the later cases raise the ratio to 100000. The
  // defaults refuse the zeros by their ratio. The small files push the total just past 3 MiB,
  // which is reported as 4 MB. The package holds four entries, so a bound of 3 refuses it and a
  // bound of 4 lets it through: the bound itself is allowed.
  const Case cases[] = {
      {{}, "times its stored size"},
      {{.maxTotalBytes = 1u << 20, .maxEntries = 1000, .maxRatio = 100000}, "would extract 4 MB; at most 1 MB"},
      {{.maxTotalBytes = 1u << 30, .maxEntries = 3, .maxRatio = 100000}, "holds 4 entries"},
      {{.maxTotalBytes = 1u << 30, .maxEntries = 4, .maxRatio = 100000}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason ? c.reason : "within");
    bundle::Extracted x;
    std::string error;
    const bool extracted = bundle::Extract(info.packagePath, "", x, &error, 0, c.limits);
    if (c.reason) {
      EXPECT_FALSE(extracted);
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      // Counting the temporary folder here shows that the refusal came without a file or folder
      // left behind.
      EXPECT_EQ(Strays(root / "tmp", {}), 0) << "nothing is written";
    } else {
      ASSERT_TRUE(extracted) << error;
      EXPECT_EQ(fs::file_size(fs::path(x.folder) / "zeros.bin"), 3u << 20);
      EXPECT_EQ(Slurp(x.baseFile), Slurp(root / "src/plan.json"));
      bundle::RemoveFolder(x.folder);
    }
  }
}

// An open extracts the document and what it needs (resources, markups); an
// unrelated entry stays in the package until it is asked for.
TEST_F(PackageTest, AnOpenExtractsOnlyWhatTheDocumentNeeds) {
  // 4 MiB of bytes from a fixed start value, so each run packs the same data. Taking the top byte
  // of x matters, because the low bits of such a generator repeat after a short while.
  std::string noise(4u << 20, '\0');
  uint32_t x = 12345;
  for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);  // does not deflate
  Put(root / "src/plan.pdf", noise);
  // Run without and with a password, because the later single extraction has to decipher the entry
  // on its own too.
  for (const char* password : {"", "pw"}) {
    SCOPED_TRACE(password);
    CPackNGoLogic logic;
    auto info = Info(std::string("r") + password + ".nyxp");
    info.renditionPath = (root / "src/plan.pdf").string();
    info.password = password;
    // The rendition is the fourth entry, beside the three that Info sets up.
    ASSERT_EQ(logic.CreatePacknGoFile(info), 4) << logic.GetLastError();
    bundle::Extracted x;
    std::string error;
    ASSERT_TRUE(bundle::Extract(info.packagePath, password, x, &error)) << error;
    for (const char* name : {"plan.json", "arial.ttf", "red.mkp"})
      EXPECT_EQ(Slurp(fs::path(x.folder) / name), Slurp(root / "src" / name)) << name;
    EXPECT_EQ(Strays(x.folder, {"plan.json", "arial.ttf", "red.mkp"}), 0) << "the rendition is not written";
    // What was left in the package is listed in pending under its full entry name, which is the
    // name ExtractEntry takes.
    ASSERT_EQ(x.pending, std::vector<std::string>{"RENDITION@plan.pdf"});
    const std::string path = bundle::ExtractEntry(info.packagePath, password, x, "RENDITION@plan.pdf", &error);
    ASSERT_FALSE(path.empty()) << error;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 4 MiB.
    EXPECT_TRUE(Slurp(path) == noise);
    EXPECT_TRUE(x.pending.empty());
    // Asking again for an entry already extracted gives the same path, and a name the package does
    // not hold gives an empty one.
    EXPECT_EQ(bundle::ExtractEntry(info.packagePath, password, x, "RENDITION@plan.pdf", &error), path);
    EXPECT_EQ(bundle::ExtractEntry(info.packagePath, password, x, "RENDITION@other.pdf", &error), "");
    bundle::RemoveFolder(x.folder);
  }
}

// Two names are taken first, then each case asks what a wished name would become.
TEST(PackageNames, ResolvedNamesAreSafeAndUnique) {
  fs::path dir = fs::absolute("names");
  fs::create_directories(dir);
  Put(dir / "a.txt", "a");
  bundle::Writer w;
  ASSERT_TRUE(w.Open((dir / "n.pkg").string()));
  ASSERT_TRUE(w.AddFile((dir / "a.txt").string(), "MARKUP@red"));
  ASSERT_TRUE(w.AddFile((dir / "a.txt").string(), "doc.json"));
  struct Case {
    const char* wished;
    // A taken name gets its number before the extension, or at the end when there is none.
    // Slashes, backslashes and colons turn into underscores, ".." is replaced altogether, and the
    // manifest's own name counts as taken from the start.
    const char* resolved;
  } cases[] = {{"MARKUP@red", "MARKUP@red (2)"},
               {"doc.json", "doc (2).json"},
               {"MARKUP@../../etc/passwd", "MARKUP@.._.._etc_passwd"},
               {"C:\\x", "C__x"},
               {"..", "unnamed"},
               {"manifest.xml", "manifest (2).xml"}};
  for (const Case& c : cases) EXPECT_EQ(w.ResolveName(c.wished), c.resolved) << c.wished;
  w.Abort();
  // The writer was never committed, so no file may stand under the target name.
  EXPECT_FALSE(fs::exists(dir / "n.pkg"));
}

TEST(PackageTickets, TicketsAreSaltedVerifiers) {
  std::string a = bundle::MakeTicket("pw"), b = bundle::MakeTicket("pw");
  // The same password gives two different tickets because MakeTicket draws a new salt each time.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("pw$"), std::string::npos);
  EXPECT_TRUE(bundle::VerifyTicket(a, "pw"));
  EXPECT_FALSE(bundle::VerifyTicket(a, "Pw"));
  EXPECT_TRUE(bundle::VerifyTicket(bundle::TrivialTicket(), ""));
  EXPECT_FALSE(bundle::VerifyTicket(bundle::TrivialTicket(), "pw"));
  // The rounds "x" read as 0, the salt is not hex and the hash is empty; a malformed ticket must
  // give false, not throw.
  EXPECT_FALSE(bundle::VerifyTicket("pbkdf2-sha256$x$zz$", "pw"));
  EXPECT_EQ(a.rfind("pbkdf2-sha256$100000$", 0), 0u) << a;
  // A ticket that asks for more rounds than allowed fails even with its own
  // password (the hash here is the right one, made by python's hashlib).
  FILE* p = popen("/usr/bin/python3 -c \"import hashlib;print(hashlib.pbkdf2_hmac('sha256',b'pw',"
                  "bytes(16),1000001).hex())\"",
                  "r");
  ASSERT_NE(p, nullptr);
  // Room for 64 hex digits, the line break that fgets keeps and the closing zero. The tickets
  // below take just the first 64 characters.
  char hash[80] = {};
  ASSERT_NE(fgets(hash, sizeof hash, p), nullptr);
  pclose(p);
  // One round above kMaxIterations, with the salt spelled as the 32 hex digits that match python's
  // bytes(16). Since the hash fits the password, only the bound on the rounds can make this fail.
  const std::string heavy = "pbkdf2-sha256$1000001$" + std::string(32, '0') + "$" + std::string(hash, 64);
  EXPECT_FALSE(bundle::VerifyTicket(heavy, "pw"));
  // This count does not fit an int, so it shows that the bound is tested on the long long, before
  // VerifyTicket narrows it.
  const std::string huge = "pbkdf2-sha256$99999999999999$" + std::string(32, '0') + "$" + std::string(hash, 64);
  EXPECT_FALSE(bundle::VerifyTicket(huge, "pw"));
}

}  // namespace
