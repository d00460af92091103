// Packages in the viewer: the package command over the open plan (the
// sheet answered), the package opened with VIEW, and refused packages.
#include <NyxDMS.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <PackNGoDlgs.h>
#include <PasswordDlg.h>
#include <bundlego.h>

#include <cstdlib>

#include <win32/systest.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class PackageTest : public DocTest {
 protected:
  // A copy of the example plan with a found font, and a markup beside it.
  std::string Plan() {
    std::string font = File("drafting.ttf", "FONT");
    std::string plan = ReadText(fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json");
    std::string missing = "\"path\": \"drafting.ttf\", \"missing\": true";
    size_t at = plan.find(missing);
    EXPECT_NE(at, std::string::npos);
    plan.replace(at, missing.size(), "\"path\": \"" + font + "\"");
    File("nyxred/plan.red", "MARKUP");
    return File("plan.json", plan);
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& r : NyxTest_MessageBoxLog())
      if (r.text.find("package cannot be opened") != std::string::npos) out.push_back(r.text);
    return out;
  }
};

TEST_F(PackageTest, CommandPacksThePlanAndViewOpensThePackage) {
  std::string plan = Plan();
  Run("VIEW \"" + plan + "\"");
  std::string package = (dir / "files" / "plan.nyxp").string();
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* sheet = dynamic_cast<CPacknGoCreatePSDlg*>(w);
    if (!sheet) return IDCANCEL;
    EXPECT_EQ(sheet->GetBasicPage()->m_resourceRows.size(), 1u);
    EXPECT_EQ(sheet->GetBasicPage()->m_markupRows.size(), 1u);
    sheet->GetBasicPage()->SetDlgItemText(7487, package.c_str());
    sheet->SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, ID_COLLAB_CREATE_PNG);
  AfxSetModalResponder(nullptr);
  ASSERT_TRUE(fs::exists(package));
  EXPECT_EQ(std::system(("unzip -tq '" + package + "' >/dev/null").c_str()), 0);
  bundle::Manifest m;
  ASSERT_TRUE(bundle::ReadManifest(package, m));
  EXPECT_NE(m.Find("FONT@drafting.ttf"), nullptr);
  EXPECT_NE(m.Find("MARKUP@plan.red"), nullptr);

  Run("VIEW \"" + package + "\"");
  ASSERT_NE(Control(), nullptr);
  EXPECT_EQ(Control()->GetNumPages(), 3);
  const CNyxFile& record = Doc()->GetFileRecord();
  EXPECT_TRUE(record.IsFromPackage());
  EXPECT_STREQ(record.m_strDMSRef, package.c_str());
  std::string extracted = (LPCSTR)record.m_strPath;
  EXPECT_NE(extracted, plan);
  EXPECT_EQ(ReadText(extracted), ReadText(plan));
  fs::path folder = fs::path(extracted).parent_path();
  EXPECT_EQ(ReadText(folder / "drafting.ttf"), "FONT");
  EXPECT_EQ(ReadText(folder / "nyxred" / "plan.red"), "MARKUP");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // A package's document is mailed as the package; it is not packed again.
  EXPECT_TRUE(View()->IsCommandEnabled(&CNyxView::OnUpdateCollabSendPng, ID_COLLAB_SEND_PNG));
  EXPECT_FALSE(View()->IsCommandEnabled(&CNyxView::OnUpdateCollabCreatePng, ID_COLLAB_CREATE_PNG));
}

// VIEW of a package writes the document and what it needs; a large
// rendition packed beside it stays in the package.
TEST_F(PackageTest, ViewWritesTheDocumentWithoutTheRenditionBesideIt) {
  std::string plan = Plan();
  std::string noise(3u << 20, '\0');
  uint32_t x = 7;
  for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);  // does not deflate
  CPackNGoLogic logic;
  CPackNGoLogic::CPNGCreateInfo info;
  info.documentPath = plan;
  info.renditionPath = File("plan.pdf", noise);
  info.packagePath = (dir / "files" / "with-rendition.nyxp").string();
  ASSERT_EQ(logic.CreatePacknGoFile(info), 2) << logic.GetLastError();
  Run("VIEW \"" + info.packagePath + "\"");
  ASSERT_NE(Control(), nullptr);
  EXPECT_EQ(Control()->GetNumPages(), 3);
  const std::string extracted = (LPCSTR)Doc()->GetFileRecord().m_strPath;
  EXPECT_EQ(ReadText(extracted), ReadText(plan));
  for (const auto& e : fs::recursive_directory_iterator(fs::path(extracted).parent_path()))
    EXPECT_EQ(e.path(), fs::path(extracted)) << "only the document is written";
}

TEST_F(PackageTest, WrongPasswordAndDamagedPackagesAreRefusedWithTheirReason) {
  std::string plan = Plan();
  CPackNGoLogic logic;
  CPackNGoLogic::CPNGCreateInfo info;
  info.documentPath = plan;
  info.packagePath = (dir / "files" / "locked.nyxp").string();
  info.password = "right";
  ASSERT_GT(logic.CreatePacknGoFile(info), 0);
  std::string bytes = ReadText(info.packagePath);
  std::string cut = File("cut.nyxp", bytes.substr(0, bytes.size() - 40));

  AfxSetModalResponder([](CWnd* w) -> INT_PTR {
    if (!dynamic_cast<CPasswordDlg*>(w)) return IDCANCEL;
    w->SetDlgItemText(IDC_PASSWORD_EDIT, "wrong");
    w->SendMessage(WM_COMMAND, IDOK, 0);
    return IDOK;
  });
  Run("VIEW \"" + info.packagePath + "\"");
  EXPECT_EQ(app->GetLastOpenOutcome(), CNyxApp::OpenOutcome::Failed) << "the VIEW fails, and the run's status with it";
  Run("VIEW \"" + cut + "\"");
  EXPECT_EQ(app->GetLastOpenOutcome(), CNyxApp::OpenOutcome::Failed);
  EXPECT_NE(std::string(app->GetLastOpenReason()).find("damaged"), std::string::npos);
  AfxSetModalResponder(nullptr);
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("password does not open"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("damaged"), std::string::npos) << messages[1];
}

}  // namespace
}  // namespace nyxtest
