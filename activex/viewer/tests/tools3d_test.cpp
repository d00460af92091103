// The control view's 3D tool windows: what closing them takes away and
// keeps, a new file or the view's end closing them too, and their drawing
// over the model from the engine's 3D paint hook.
#include <DOLVControl.h>
#include <Explode3D.h>
#include <Manipulator3D.h>
#include <MeasureSheet3D.h>
#include <PmiVisibDlg.h>
#include <afxresponder.h>
#include <UserCoordSys.h>
#include <ViewPainter.h>
#include <gdi/gdiextra.h>
#include <nyxtree.h>

#include <cstdlib>
#include <fstream>

#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

class ControlTools3D : public ViewerControl {
 protected:
  void OpenBolts() { Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json"); }
  CNyxXView* View() { return Control().ActiveView(); }
  // Opens the tool windows the view has, the explode dialog among them,
  // and a manipulator with its snap on the model's first node.
  void OpenTools() {
    CNyxXView* view = View();
    ASSERT_EQ(view->Create3DViewToolsDlg(), 1);
    ASSERT_EQ(view->Create3DLightToolsDlg(), 1);
    ASSERT_EQ(view->Create3DMeasureSheet(0, FALSE), 1);
    ASSERT_EQ(view->Create3DReCenterDlg(), 1);
    ASSERT_EQ(view->Create3DExplodeDlg(), 1);
    INyxTree* panel = view->GetModelTreePanel();
    ASSERT_TRUE(panel && panel->GetNumItems(TREE_MODELS) > 0);
    const std::vector<PanNodeRef> nodes{{int32_t(panel->GetItem_ID(0, TREE_MODELS)), 0}};
    CManipulatorMngr* manager = view->GetManipulatorMngr();
    ASSERT_NE(manager, nullptr);
    manager->m_bActive = TRUE;
    manager->AddManipulator(nodes);
    ASSERT_EQ(view->StartSnap(new CSnapManipulator(view->Engine(), manager, nodes)), 1);
  }
  // Pixels of the engine window's picture near the colour.
  int Count(COLORREF want) {
    HWND engine = View()->EngineWindow();
    RECT client{};
    GetClientRect(engine, &client);
    HBITMAP bmp = GdiRenderWindow(engine);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    int n = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
                std::abs(GetBValue(c) - GetBValue(want)) < 40)
          ++n;
      }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return n;
  }
};

TEST_F(ControlTools3D, ClosingTheToolsEndsEveryToolWindowButTheExplodeDialogAndTheManipulators) {
  OpenBolts();
  OpenTools();
  CNyxXView* view = View();
  HWND measure = view->m_p3DMeasureSheet->GetSafeHwnd();
  EXPECT_EQ(view->CloseToolWindows(), 1);
  EXPECT_EQ(view->m_p3DViewToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DLightToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DMeasureSheet, nullptr);
  EXPECT_FALSE(IsWindow(measure));
  EXPECT_EQ(view->m_p3DReCenterDlg, nullptr);
  ASSERT_NE(view->m_p3DExplodeDlg, nullptr) << "the explode dialog keeps the exploded model";
  EXPECT_TRUE(view->m_p3DExplodeDlg->GetSafeHwnd());
  EXPECT_FALSE(view->IsSnapActive());
  EXPECT_FALSE(view->HasManipulation());
  EXPECT_EQ(view->GetManipulatorMngr()->GetCurrent(), nullptr);
  // Nothing left to close is no fault.
  EXPECT_EQ(view->CloseToolWindows(), 1);
}

TEST_F(ControlTools3D, ANewFileClosesTheToolWindowsOfTheFileBefore) {
  OpenBolts();
  OpenTools();
  OpenBolts();
  CNyxXView* view = View();
  EXPECT_EQ(view->m_p3DViewToolsDlg, nullptr);
  EXPECT_EQ(view->m_p3DMeasureSheet, nullptr);
  EXPECT_FALSE(view->IsSnapActive());
  // The control closes with tool windows and a manipulator open: the
  // tools go before the engine they use (the sanitizer sees a late use).
  OpenTools();
  host.destroy();
}

TEST_F(ControlTools3D, ThePaintHookDrawsThePaintersShapesAndTheShownAxesOverTheModel) {
  OpenBolts();
  CNyxXView* view = View();
  CViewPainter* painter = view->GetViewPainter();
  ASSERT_NE(painter, nullptr) << "made with the view's user objects";
  const COLORREF magenta = RGB(255, 0, 255), red = RGB(255, 0, 0), green = RGB(0, 255, 0);
  ASSERT_EQ(Count(magenta), 0);
  RECT client{};
  GetClientRect(view->EngineWindow(), &client);
  tagPAN_Point from{double(client.right / 2 - 60), double(client.bottom / 2), 0};
  tagPAN_Point to{double(client.right / 2 + 60), double(client.bottom / 2), 0};
  view->Engine()->ClientToWorld(from);
  view->Engine()->ClientToWorld(to);
  painter->AddPolyline({{from.x, from.y, from.z}, {to.x, to.y, to.z}}, magenta);
  EXPECT_GT(Count(magenta), 60) << "a segment about 120 pixels long";
  painter->RemoveAll();
  EXPECT_EQ(Count(magenta), 0);

  // A coordinate system of the view's user data with its axes shown.
  CUserCoordSysMngr* systems = view->GetUserCoordSysMngr();
  ASSERT_NE(systems, nullptr);
  systems->SetCurrentPage(int(view->Engine()->GetPage()));
  const int before = Count(red) + Count(green);
  auto* system = new CUserCoordSystem;
  ASSERT_TRUE(systems->Add(system));
  ASSERT_TRUE(systems->Modify(system->m_nID, "axes", CPanTransform(), true));
  EXPECT_GT(Count(red) + Count(green), before + 20);
}

TEST_F(ControlTools3D, ThePmiDialogRebuildsTheModelTabWithItsChoiceOnlyWhenAccepted) {
  const fs::path file = dir / "annotated.json";
  std::ofstream(file) << R"({"model": {"children": [
    {"type": "part", "name": "Plate", "children": [
      {"type": "body", "name": "Slab", "box": [0, 0, 0, 10, 10, 1]},
      {"type": "pmi", "name": "Note A", "pmiType": "note"},
      {"type": "pmi", "name": "Size", "pmiType": "dimension"}]}]}})";
  Open(file.string());
  INyxTree* tree = View()->GetModelTreePanel();
  ASSERT_NE(tree, nullptr);
  const int before = tree->GetNumItems(TREE_MODELS);
  const struct {
    INT_PTR answer;
    int rows;
  } kCases[] = {{IDCANCEL, before}, {IDOK, before - 2}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.answer == IDOK ? "accepted" : "cancelled");
    static INT_PTR answer;
    answer = k.answer;
    // Nothing listed: both annotation rows leave the tab once accepted.
    AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
      if (!dynamic_cast<C3DPMIVisibDlg*>(wnd)) return IDCANCEL;
      wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_3DPMI_TREE_NONE, BN_CLICKED));
      if (answer == IDOK) wnd->SendMessage(WM_COMMAND, IDOK);
      return answer;
    });
    static_cast<IPanConvertView*>(View())->ShowPMIVisibilityDlg();
    AfxSetModalResponder(nullptr);
    EXPECT_EQ(tree->GetNumItems(TREE_MODELS), k.rows);
  }
}

TEST_F(ControlTools3D, TheViewsOwnedRecordsGoWithTheFile) {
  OpenBolts();
  auto* records = static_cast<std::vector<CViewOwnedRecord*>*>(static_cast<IPanConvertView*>(View())->GetViewOwnedList());
  ASSERT_NE(records, nullptr);
  EXPECT_TRUE(records->empty());
  records->push_back(new CViewOwnedRecord{"a", std::vector<BYTE>(16, 1)});
  records->push_back(new CViewOwnedRecord{"b", {}});
  OpenBolts();
  EXPECT_TRUE(records->empty()) << "deleted with the file before";
  // Those of the last file go with the view.
  records->push_back(new CViewOwnedRecord{"c", std::vector<BYTE>(8, 2)});
}

}  // namespace
