// Test fixture of the option pages: a scratch profile in the build tree and
// a property sheet that opens one page through a responder.
#pragma once

#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxdlgs.h>
#include <afxresponder.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

class PageSheetTest : public ::testing::Test {
 protected:
  // The profile is <name>.ini in the working folder, emptied for each test.
  explicit PageSheetTest(const char* name) : app(name), ini(std::filesystem::current_path() / (std::string(name) + ".ini")) {}
  void SetUp() override {
    std::ofstream(ini) << "";
    app.m_pszProfileName = strdup(ini.string().c_str());
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr));
  }
  void TearDown() override { AfxSetModalResponder(nullptr); }
  std::string Profile() {
    std::stringstream s;
    s << std::ifstream(ini).rdbuf();
    return s.str();
  }
  // Opens the page in a sheet, lets act look and click, then presses
  // button; the result tells whether that button closed the sheet.
  bool Run(CPropertyPage& page, int button, const std::function<void(CPropertyPage&)>& act = {}) {
    CPropertySheet sheet("Options", &owner);
    sheet.AddPage(&page);
    bool closed = false;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &sheet) return IDCANCEL;
      if (act) act(page);
      closed = sheet.PressButton(button);
      if (!closed) sheet.PressButton(PSBTN_CANCEL);
      return IDCANCEL;
    });
    sheet.DoModal();
    return closed;
  }
  static void Click(CWnd& page, int id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)page.GetDlgItem(id)->GetSafeHwnd());
  }
  static CComboBox* Combo(CWnd& page, int id) { return static_cast<CComboBox*>(page.GetDlgItem(id)); }
  static int SelectedData(CWnd& page, int id) {
    CComboBox* c = Combo(page, id);
    return c->GetCurSel() == CB_ERR ? -1 : (int)c->GetItemData(c->GetCurSel());
  }
  CWinApp app;
  CWnd owner;
  std::filesystem::path ini;
};
