// Pack-and-go creation: packages saved, mailed or both, the profile's
// cipher, renditions, cancel and failures with their messages, and no file
// left behind on any road.
#include <DOLVControl.h>
#include <NyxMapi.h>
#include <PackNGo.h>
#include <afxresponder.h>
#include <ctlbase.h>
#include <ctlbase/ctltest.h>
#include <convcore.h>
#include <ctlbase/panmsgs.h>
#include <gtest/gtest.h>
#include <profileutils.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_panapp.h"
#include "turned_engine.h"

namespace fs = std::filesystem;

namespace {

// A view reduced to what the package code asks for: the control and whether the view shows a
// model. It does not own the control.
class PackView : public CNullPanView {
 public:
  explicit PackView(CDOLVControl* control) : m_pControl(control) {}
  CDOLVControl* GetViewControl() const override { return m_pControl; }
  BOOL Is3DView() const override { return threeD; }
  // Copies the control's file data into the view. It has to follow SetFile, or the view would
  // still describe the state before it.
  void Refresh() { m_pControl->GetFile(m_fileInfo); }
  bool threeD = false;

 private:
  CDOLVControl* m_pControl;
};

// Hands out a mailer of its own, so mail goes through the mapi member.
class MailApp : public TestPanApp {
 public:
  CNYXMapi* GetMailer() override { return &mapi; }
  CNYXMapi mapi{"MAPI32.DLL"};
};

// Every test works in a fresh tree with separate folders for packages, temporary files and mail,
// so leftovers can be found by counting entries.
class PackNGoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("packngo");
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "outbox");
    // Temporary files are sent to a folder of the test's own, which makes "nothing left behind" a
    // matter of counting. It is set before the engine is loaded.
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    std::ofstream(dir / "drafting.ttf") << "FONT BYTES";
    std::ofstream(dir / "red.mkp") << "MARKUP BYTES";
    // Resources: a found font, a found reference of type 4, one missing, one
    // of an unknown type.
    std::ofstream(dir / "plan.json") << R"({ "kind": "vector", "pages": [ { "width": 200, "height": 100 },
      { "width": 100, "height": 100 }, { "width": 100, "height": 50 } ],
      "resources": [ { "type": 0, "name": "Drafting", "path": ")" << (dir / "drafting.ttf").string() << R"(" },
                     { "type": 4, "name": "Site", "path": ")" << (dir / "red.mkp").string() << R"(" },
                     { "type": 1, "name": "Dashes", "path": "dashes.lin", "missing": true },
                     { "type": 7, "name": "Odd", "path": ")" << (dir / "drafting.ttf").string() << R"(" } ] })";
    app.m_pszProfileName = strdup((dir / "pack.ini").c_str());
    std::ofstream(app.m_pszProfileName) << "";
    ::WriteProfileStringA("Mail", "Outbox", (dir / "outbox").c_str());
    ASSERT_TRUE(PAN_LoadControls("pack.ini", "NYXTEST"));
    RECT r{0, 0, 400, 300};
    ASSERT_TRUE(control.Create(r, nullptr, 1));
    control.SetFile((dir / "plan.json").c_str());
    // Comes after SetFile so that the view knows plan.json.
    view.Refresh();
    // Records each message and answers OK, so no box waits for a user and tests can count the
    // messages. It holds the fixture pointer, so TearDown removes it first.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    ctlbase::test::ClearInjectedErrors();
    // The window may not exist if SetUp stopped early. It has to be destroyed while the controls
    // are still loaded.
    if (control.GetSafeHwnd()) control.DestroyWindow();
    PAN_FreeControls();
    ::WriteProfileStringA("Mail", "Outbox", nullptr);
    unsetenv("TMPDIR");
  }
  // A package of the document with one font and one markup. Mode 0 mails and mode 1 saves; mode 2
  // serves where both the target and the outbox must stay untouched.
  CPackNGoRequest Request(int mode) {
    CPackNGoRequest request;
    request.outputMode = mode;
    request.outputPath = (dir / "out/p.nyxp").string();
    request.AddResource((dir / "drafting.ttf").string(), 0, u"Drafting");
    request.AddMarkup((dir / "red.mkp").string(), "");
    return request;
  }
  int Count(const fs::path& folder) {
    int n = 0;
    // Counts direct entries only; a subfolder left behind counts as one.
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++n;
    return n;
  }
  // A file that cannot be opened reads as an empty string, so comparisons are made against known
  // contents.
  std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
  CWinApp app{"PackNGoTest"};
  MailApp panApp;
  CDOLVControl control;
  // Declared after the control whose address it takes, and so destroyed before it.
  PackView view{&control};
  std::vector<std::string> messages;
};

TEST_F(PackNGoTest, SavedPackageHoldsDocumentResourcesAndMarkupsAndTheProfileCipher) {
  // Names are matched without regard to case. An unknown name and an empty one both fall back to
  // cipher 1, the one RC4 gives.
  struct Case {
    const char* name;
    int cipher;
  } cases[] = {{"RC4", 1}, {"3des", 2}, {"blowfish", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProfileUtils::WriteProfileStringA("SorvanoMobile", "FileStreamEncryption", c.name);
    CPackNGoManager manager(&view);
    CPackNGoRequest request = Request(1);
    request.password = "pw";
    // The result matches the three entries: the document, the font and the markup.
    ASSERT_EQ(manager.CreatePackage(request, true), 3);
    bundle::Manifest m;
    ASSERT_TRUE(bundle::ReadManifest(request.outputPath, m));
    EXPECT_EQ(m.cipher, c.cipher);
    ASSERT_NE(m.Base(), nullptr);
    EXPECT_EQ(m.Base()->name, "plan.json");
    EXPECT_NE(m.Find("FONT@drafting.ttf"), nullptr);
    EXPECT_NE(m.Find("MARKUP@red.mkp"), nullptr);
    bundle::Extracted x;
    ASSERT_TRUE(bundle::Extract(request.outputPath, "pw", x));
    EXPECT_EQ(Slurp(x.baseFile), Slurp(dir / "plan.json"));
    // The unpacked folder belongs to the caller, who has to remove it.
    bundle::RemoveFolder(x.folder);
  }
  // The unknown cipher name raised no message box; its warning is only handed back by
  // StreamCipherOf, as checked below.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Count(dir / "outbox"), 0) << "mode 1 only saves";
  EXPECT_EQ(Count(dir / "tmp"), 0);
  std::string warning;
  EXPECT_EQ(CPackNGoManager::StreamCipherOf("blowfish", &warning), 1);
  EXPECT_NE(warning.find("blowfish"), std::string::npos);
}

TEST_F(PackNGoTest, MailOnlyLeavesASpooledMailWithThePackageAndNoPackage) {
  CPackNGoManager manager(&view);
  CPackNGoRequest request = Request(0);
  // With no output path the attachment takes its name from the document: plan.json gives
  // plan.nyxp.
  request.outputPath.clear();
  ASSERT_GT(manager.CreatePackage(request, true), 0);
  ASSERT_EQ(Count(dir / "outbox"), 1);
  fs::path mail = fs::directory_iterator(dir / "outbox")->path();
  // The mail is parsed by Python, independently of the code that wrote it: exactly one attachment,
  // which must be a zip file with a manifest and sound checksums. A failed assert makes Python
  // exit with an error, so the result is no longer 0.
  std::string check = "/usr/bin/python3 -c \"import email,sys,zipfile,io;m=email.message_from_bytes(open(sys.argv[1],'rb')"
                      ".read());a=[p for p in m.walk() if p.get_filename()];assert len(a)==1 and a[0].get_filename()"
                      "=='plan.nyxp';z=zipfile.ZipFile(io.BytesIO(a[0].get_payload(decode=True)));"
                      "assert 'manifest.xml' in z.namelist() and z.testzip() is None\" '" +
                      mail.string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);
  EXPECT_FALSE(fs::exists(dir / "out/p.nyxp"));
  EXPECT_EQ(Count(dir / "tmp"), 0) << "the private folder of the mailed package is gone";
}

TEST_F(PackNGoTest, FailureAndCancelLeaveTheTargetAndMailNothing) {
  // An older package already lies at the target. It may be replaced only by a finished one, so its
  // contents must survive both failures below.
  std::ofstream(dir / "out/p.nyxp") << "OLD";
  {
    // A markup that cannot be read fails the package: one message, no mail.
    CPackNGoManager manager(&view);
    CPackNGoRequest request = Request(2);
    request.AddMarkup((dir / "gone.mkp").string(), "");
    EXPECT_EQ(manager.CreatePackage(request, true), 0);
    // Stops here if there is no message, since the next line reads the first one.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("package could not be made"), std::string::npos) << messages[0];
  }
  {
    // Cancel in the status window, seen when the library asks before the
    // first entry: no message.
    struct CancelFirst : CPackNGoManager {
      using CPackNGoManager::CPackNGoManager;
      int IsCancelled() override {
        // The first two questions pass unhindered; the third finds the status window by its
        // caption and queues a Cancel for it.
        if (++asked == 3) {
          HWND status = ::FindWindowA(nullptr, "DLG_PNG_CREATIONSTATUS_CAPTION");
          if (status) ::PostMessage(status, WM_COMMAND, IDCANCEL, 0);
        }
        // Posting only queues the command, so the base method has to handle waiting messages
        // before it answers. The count of 3 below shows that the cancel was noticed in this same
        // call.
        return CPackNGoManager::IsCancelled();
      }
      int asked = 0;
    } manager(&view);
    CPackNGoRequest request = Request(2);
    EXPECT_EQ(manager.CreatePackage(request, true), -1);
    EXPECT_EQ(manager.asked, 3);
  }
  // Still the one message of the first failure: the cancel added none.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Slurp(dir / "out/p.nyxp"), "OLD");
  // A partly written package beside the target would make this 2.
  EXPECT_EQ(Count(dir / "out"), 1);
  EXPECT_EQ(Count(dir / "outbox"), 0);
  EXPECT_EQ(Count(dir / "tmp"), 0);
}

TEST_F(PackNGoTest, TiffRenditionGoesInAndABadSubFormatFailsIt) {
  CPackNGoManager manager(&view);
  CPackNGoRequest request = Request(1);
  request.renditionType = 2;
  // The first value picks the sub-format; 0 is valid here and 3 is one past the last.
  request.tiffOptions = {0, 0, 64, 48};
  ASSERT_GT(manager.CreatePackage(request, true), 0) << manager.GetLastError();
  bundle::Manifest m;
  ASSERT_TRUE(bundle::ReadManifest(request.outputPath, m));
  EXPECT_NE(m.Find("RENDITION@plan.tif"), nullptr);
  // The plan has three pages, and rendering them must not leave the view on another one.
  EXPECT_EQ(control.GetPage(), 1u) << "the view's page is put back";

  // Clears away the first package, so that the check at the end speaks of the failed run alone.
  fs::remove(request.outputPath);
  request = Request(1);
  request.renditionType = 2;
  request.tiffOptions = {3, 0, 64, 48};  // the TIFF format offers three sub-formats
  EXPECT_EQ(manager.CreatePackage(request, true), 0);
  // CreatePackage returns 0 for failure; the request itself carries the reason, here 3 for the
  // rendition.
  EXPECT_EQ(request.resultCode, 3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("rendition"), std::string::npos);
  EXPECT_FALSE(fs::exists(request.outputPath));
  EXPECT_EQ(Count(dir / "tmp"), 0);
}

// A rendition of a model takes the page range as its view shows it, with
// the profile's entity colour; a drawing's range goes as the engine gives it.
TEST_F(PackNGoTest, ModelRenditionRangeIsTurnedThroughTheViewTransform) {
  // A value set on purpose, so that the model case can show the profile's colour and the drawing
  // case can show that it is left alone.
  CProfileUtils::WriteProfileStringA("Options", "ENTITYDEFAULTCOLOR", "255");
  TurnedEngine turned(control.GetSafeHwnd());
  // The drawing case compares with a default-built CCvtOptions, so it holds whatever that default
  // is.
  const struct {
    bool model;
    tagPAN_Rect range;
    uint32_t colour;
  } cases[] = {{true, TurnedEngine::kViewed, 255}, {false, TurnedEngine::kPage, CCvtOptions().entityColour}};
  for (const auto& c : cases) {
    view.threeD = c.model;
    // The manager is made after the view has been switched between model and drawing.
    CPackNGoManager manager(&view);
    CCvtOptions o;
    manager.SetRenditionRange(control.GetSafeHwnd(), o);
    ExpectSameRange(o.inputRange, c.range, c.model ? "model" : "drawing");
    EXPECT_EQ(o.entityColour, c.colour) << c.model;
  }
}

TEST_F(PackNGoTest, EngineFailureReleasesTheIsolatedWindowAndTemporaryFiles) {
  CPackNGoManager manager(&view);
  CPackNGoRequest request = Request(1);
  request.useIsolatedControl = true;
  request.metafileMode = 1;
  // Windows are counted before and after the call, and equal counts mean none was left open. The
  // callback's comma expression adds one and then yields TRUE, which keeps the listing going.
  int windows = 0;
  ::EnumWindows([](HWND, LPARAM n) { return ++*(int*)n, TRUE; }, (LPARAM)&windows);
  // The engine fails while the view's control is asked for its file.
  ctlbase::test::InjectError(control.GetSafeHwnd(), PAN_CTLM_GETFILE, 7, 1);
  EXPECT_EQ(manager.CreatePackage(request, true), 0);
  int after = 0;
  ::EnumWindows([](HWND, LPARAM n) { return ++*(int*)n, TRUE; }, (LPARAM)&after);
  EXPECT_EQ(after, windows) << "no isolated engine window and no status window stay";
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(fs::exists(request.outputPath));
}

TEST_F(PackNGoTest, ResourcesListedAreTheFoundOnesOfKnownTypes) {
  CPackNGoManager manager(&view);
  std::list<CPNGResourceRow> rows;
  // Two of the document's four resources qualify: Dashes is missing and Odd has the unknown type
  // 7.
  ASSERT_EQ(manager.CollectResources(rows), 2);
  EXPECT_STREQ(rows.front().typeName, "FONT");
  EXPECT_EQ(rows.front().referenceName, u"Drafting");
  EXPECT_STREQ(rows.back().typeName, "XREF");
  EXPECT_EQ(rows.back().type, 4);

  std::list<CPNGMarkupRow> markups;
  // With no markup source set the list is empty; the function assigned next supplies the files.
  EXPECT_EQ(manager.CollectMarkups(markups), 0);
  manager.m_markupFiles = [&](std::vector<std::string>& files) {
    files = {(dir / "red.mkp").string()};
    return true;
  };
  ASSERT_EQ(manager.CollectMarkups(markups), 1);
  // A collected markup starts out ticked for the package.
  EXPECT_EQ(markups.front().include, 1);
  // Without a view there is nothing to list: the calls answer 0 and an empty path instead of
  // reaching for a control.
  CPackNGoManager none(nullptr);
  EXPECT_EQ(none.CollectResources(rows), 0);
  EXPECT_EQ(none.GetDocumentPath(), "");
}

}  // namespace
