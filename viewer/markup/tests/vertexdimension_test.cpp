// The 3D vertex dialog over a markup view: the vertex in the world system and
// in a user system, converted to another unit, and a font chosen in points.
#include "markupviewfixture.h"

#include <UserCoordSys.h>
#include <VertexDimensionDlg.h>
#include <afxdlgs.h>

namespace {

class VertexDimensionTest : public MarkupViewFixture {
 protected:
  static CString Text(CWnd* dlg, int id) {
    CString s;
    dlg->GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  static void Choose(CWnd* dlg, int id, int index) {
    static_cast<CComboBox*>(dlg->GetDlgItem(id))->SetCurSel(index);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)dlg->GetDlgItem(id)->GetSafeHwnd());
  }
  static int FindData(CWnd* dlg, int id, DWORD_PTR data) {
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemData(i) == data) return i;
    return -1;
  }
};

TEST_F(VertexDimensionTest, TheVertexShowsInTheChosenSystemAndUnit) {
  CUserCoordSysMngr owned(nullptr, 0);
  CUserCoordSysMngr* systems = &owned;
  auto* shifted = new CUserCoordSystem;
  shifted->m_strName = "Shifted";
  shifted->m_transform = CPanTransform::Translation(10, 0, 0);
  ASSERT_TRUE(systems->Add(shifted));
  const int shiftedId = shifted->m_nID;
  app.WriteProfileInt("Options", "DECIMALDIGITS", 2);

  CVertexDimensionDlg dlg(view, systems, 2, 2, 0);  // millimetres in and out
  dlg.m_vertex[0] = 25.5;
  dlg.m_vertex[1] = 4;
  dlg.m_vertex[2] = 0.00001;
  dlg.m_nCoordSysId = 0;
  dlg.m_font.lfHeight = 10;
  dlg.m_font.lfCharSet = 128;
  CString world[3], local[3], inches;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* font = dynamic_cast<CFontDialog*>(w)) {
      font->m_strFaceName = "Courier New";
      font->m_nPointSize = 120;
      font->m_nWeight = 700;
      return IDOK;
    }
    world[0] = Text(w, 6044), world[1] = Text(w, 6048), world[2] = Text(w, 6049);
    const int at = FindData(w, 6050, (DWORD_PTR)shiftedId);
    EXPECT_GE(at, 0);
    Choose(w, 6050, at);
    local[0] = Text(w, 6044), local[1] = Text(w, 6048);
    Choose(w, 6045, FindData(w, 6045, 1));  // inches
    inches = Text(w, 6044);
    w->SendMessage(WM_COMMAND, 6047, 0);  // font
    static_cast<CButton*>(w->GetDlgItem(1021))->SetCheck(BST_CHECKED);
    w->SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(world[0], "25.50");
  EXPECT_EQ(world[1], "4.00");
  EXPECT_EQ(world[2], "0") << "tiny values show as 0";
  EXPECT_EQ(local[0], "15.50");
  EXPECT_EQ(local[1], "4.00");
  EXPECT_EQ(inches, "0.61");
  EXPECT_EQ(dlg.m_nCoordSysId, shiftedId);
  EXPECT_EQ(dlg.m_nDisplayUnit, 1);
  EXPECT_EQ(dlg.m_bAppendUnit, 1);
  EXPECT_DOUBLE_EQ(dlg.m_shown[0], 0.61);
  EXPECT_EQ(dlg.m_font.lfHeight, 12) << "the point size, not pixels";
  EXPECT_STREQ(dlg.m_font.lfFaceName, "Courier New");
  EXPECT_EQ(dlg.m_font.lfCharSet, 128) << "the character set stays";
}

TEST_F(VertexDimensionTest, WithoutTheSystemTheFieldsStayEmptyAndOkIsRefused) {
  CUserCoordSysMngr systems(nullptr, 0);
  CVertexDimensionDlg dlg(view, &systems, 2, 2, 0);
  dlg.m_nCoordSysId = 99;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    EXPECT_EQ(Text(w, 6044), "");
    NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDOK; });
    w->SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(NyxTest_MessageBoxLog().empty()) << "the number message";
}

}  // namespace
