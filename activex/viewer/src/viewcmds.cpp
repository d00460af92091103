// The control view's viewing commands: zoom fit, previous, in, out, width,
// height and full resolution, the wheel, pages, rotation and flip, image
// contrast and smoothing, with their update handlers, the command-state
// query and the command filter while a print region is chosen.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <DummyCmdUI.h>
#include <NavigationDlgs.h>
#include <ViewHelpers.h>
#include <afxpriv.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// Without an engine the kind is 0, which the update handlers below treat as no document.
int KindOf(CNyxXView* view) { return view->Engine() ? view->GetFileInfo().nType : 0; }

}  // namespace

// Runs an update handler on a dummy CCmdUI and reads back whether it enabled the command. The
// command handlers call this first, so menu state and execution share one test. The dummy is given
// no command ID here, so a handler's Enable decision must not depend on m_nID; only its check mark
// may.
BOOL CNyxXView::QueryCommandEnabled(void (CNyxXView::*update)(CCmdUI*)) {
  CDummyCmdUI ui;
  (this->*update)(&ui);
  return ui.m_bResult;
}

BOOL CNyxXView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  // While a print region is chosen only zooming, turning and, once the
  // region is there, printing stay available.
  if (m_nPrintRegion > 0 && code == CN_UPDATE_COMMAND_UI && extra && !info) {
    // Both ID ranges include their end points, so a command renumbered into or out of them changes
    // what stays available here.
    bool zoomOrTurn = id == IDM_ZOOM_FIT || id == IDM_ZOOM_PREVIOUS || (id >= 10167 && id <= 10175) ||
                      (id >= 10177 && id <= 10180);
    bool printing = m_bPrintRegionDone && (id == IDM_PRINT || id == IDM_PRINTPREVIEW || id == 57607 || id == 57609);
    if (!zoomOrTurn && !printing) {
      // Returning TRUE ends the routing, so neither the markup nor the base class can enable the
      // item again.
      static_cast<CCmdUI*>(extra)->Enable(FALSE);
      return TRUE;
    }
  }
  // The markup sees each remaining message before the view's own message map; a TRUE from it stops
  // there.
  if (OnMarkupCmdMsg(id, code, extra, info)) return TRUE;
  return CBaseRegView::OnCmdMsg(id, code, extra, info);
}

// ---- zoom ------------------------------------------------------------------------------------------------

void CNyxXView::ZoomByFactor(double factor) {
  CDOLVControl* c = Engine();
  if (!c) return;
  int kind = GetFileInfo().nType;
  IgnoreDOLVError([&] {
    tagPAN_Rect shown{};
    c->GetViewExtents(shown);
    ScaleViewRange(shown, factor, kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR);
    c->SetViewExtents(shown);
  });
}

void CNyxXView::OnZoomFit() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateHasDocument)) return;
  m_bZoomFit = TRUE;
  if (m_pMarkup) {
    // With a markup control present the fit is left to it, and the engine is not asked as well.
    m_pMarkup->ZoomFit();
    return;
  }
  ZoomTo(3, 0);
}

void CNyxXView::OnZoomIn() {
  // The factor scales the range shown, not the picture: a range 300 wide becomes 200, which
  // magnifies. The 1.5 of OnZoomOut turns 200 back into 300, so the two steps cancel out.
  if (QueryCommandEnabled(&CNyxXView::OnUpdateHasDocument)) ZoomByFactor(0.6666666666666666);
}

void CNyxXView::OnZoomOut() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdateHasDocument)) ZoomByFactor(1.5);
}

// Fits one side of the page and gives the other the window's proportions. For a page 200 by 100 at
// the origin in an 800 by 600 window, width shows 200 by 150 and height shows about 133 by 100.
void CNyxXView::OnZoomSide(UINT id) {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdateHasDocument)) return;
  IgnoreDOLVError([&] {
    RECT client{};
    ::GetClientRect(c->GetSafeHwnd(), &client);
    double cw = client.right - client.left, ch = client.bottom - client.top;
    // An empty client area, as in a collapsed window, would divide by zero below. The return
    // leaves only the lambda.
    if (cw <= 0 || ch <= 0) return;
    tagPAN_Rect page{}, shown{};
    c->GetPageSize(page, 0);
    // Anchored at the page's corner, not the shown range's.
    shown.min = page.min;
    if (id == IDM_ZOOM_WIDTH) {
      shown.max.x = page.max.x;
      shown.max.y = page.min.y + (page.max.x - page.min.x) * ch / cw;
    } else {
      shown.max.y = page.max.y;
      shown.max.x = page.min.x + (page.max.y - page.min.y) * cw / ch;
    }
    c->SetViewExtents(shown);
  });
}

void CNyxXView::OnZoomFullResolution() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdateHasDocument)) return;
  if (GetFileInfo().nType != PAN_KIND_RASTER) {
    OnZoomFit();
    return;
  }
  IgnoreDOLVError([&] {
    RECT client{};
    ::GetClientRect(c->GetSafeHwnd(), &client);
    tagPAN_Rect shown{};
    c->GetViewExtents(shown);
    // One range unit per window pixel: an 800 by 600 client area shows a range of 800 by 600. The
    // minimum corner stays where it was.
    shown.max.x = shown.min.x + (client.right - client.left);
    shown.max.y = shown.min.y + (client.bottom - client.top);
    c->SetViewExtents(shown);
  });
}

void CNyxXView::OnZoomPrevious() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdateZoomPrevious)) return;
  // The newest entry is the view shown now: the one before it comes back,
  // and the history forgets both (the engine's report of the change pushes
  // it again).
  CViewHistory::Entry back = m_history.entries[1];
  // The entry to restore was copied out first, because this shift overwrites its slot. With views
  // A, B, C, D, newest first, B is restored and C, D remain; slots past the count hold leftovers.
  for (int i = 0; i + 2 < CViewHistory::kMaxEntries; ++i) m_history.entries[i] = m_history.entries[i + 2];
  // Cannot go negative: the update handler asked above requires at least two entries.
  m_history.count -= 2;
  // Comes after the shift, so that the reported change lands on top of the shortened history,
  // giving B, C, D in the example.
  IgnoreDOLVError([&] { c->SetViewExtents(back.extents); });
}

void CNyxXView::OnUpdateHasDocument(CCmdUI* ui) { ui->Enable(KindOf(this) != 0); }

void CNyxXView::OnUpdateZoomPrevious(CCmdUI* ui) { ui->Enable(Engine() && m_history.count > 1); }

BOOL CNyxXView::OnMouseWheel(UINT flags, short delta, CPoint point) {
  CDOLVControl* c = Engine();
  if (c && delta != 0) {
    const PAN_CtlFileInfo& info = GetFileInfo();
    IgnoreDOLVError([&] {
      if (m_nRasterWheelScroll && info.nType == PAN_KIND_RASTER) {
        // Only the sign of delta counts, so a message carrying several notches still moves one
        // step.
        c->SendMessageA(PAN_CTLM_VSCROLL, delta < 0 ? 1 : 0, 0);
        c->CheckError(PAN_CTLM_VSCROLL);
      } else if ((info.nType == PAN_KIND_RASTER || info.nType == PAN_KIND_VECTOR) && !(info.dwHints & PAN_HINT_MULTIPAGE)) {
        // The factors are reciprocals, so one notch forward and one back cancel out.
        ZoomTo(0, delta < 0 ? 0.8333333333333334 : 1.2);
      } else {
        // Multipage files and kinds other than raster and vector scroll by a line.
        c->SendMessageA(WM_VSCROLL, delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        c->CheckError(WM_VSCROLL);
      }
    });
  }
  return CBaseRegView::OnMouseWheel(flags, delta, point);
}

void CNyxXView::OnZoomBox() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdateZoomBox)) return;
  EndMagnifier();
  EndPanMode();
  IgnoreDOLVError([&] {
    // The 3D zoom box already on turns back to rotating.
    bool boxOn = m_b3DMode && c->GetLMBAction() == 2 && (c->GetCaps(0) & 0x80);
    // The capability is switched on only after boxOn was read, since boxOn tests this same bit.
    c->EnableCaps(0x80, TRUE);
    c->SetLMBAction(boxOn ? 3 : 2);
  });
}

void CNyxXView::OnUpdateZoomBox(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  int kind = KindOf(this);
  ui->Enable(kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR);
  int check = 0;
  // If the engine call fails, the item is left unchecked.
  if (c && m_b3DMode) IgnoreDOLVError([&] { check = c->GetLMBAction() == 2 && (c->GetCaps(0) & 0x80); });
  ui->SetCheck(check);
}

// ---- pages ---------------------------------------------------------------------------------------------

void CNyxXView::OnPageStep(UINT id) {
  CDOLVControl* c = Engine();
  bool next = id == IDM_PAGENEXT;
  // The matching update handler also keeps the step within the page range.
  if (!c || !QueryCommandEnabled(next ? &CNyxXView::OnUpdatePageNext : &CNyxXView::OnUpdatePagePrevious)) return;
  const PAN_CtlFileInfo& info = GetFileInfo();
  int flag = info.nType == PAN_KIND_RASTER || (info.nType == PAN_KIND_VECTOR && (info.dwHints & PAN_HINT_MULTIPAGE)) ? 1 : 0;
  int current = 0;
  IgnoreDOLVError([&] { current = int(WORD(c->GetPage())); });
  SelectPage(0, next ? current + 1 : current - 1, flag, 0);
}

void CNyxXView::OnPageSelect() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdatePageSelect)) return;
  int current = 1;
  IgnoreDOLVError([&] { current = int(c->GetPage()); });
  CPageNumberDlg dialog(this, current);
  if (dialog.DoModal() != IDOK) return;
  // Read after the dialog, whose modal loop goes on handling messages, so that the information is
  // current.
  const PAN_CtlFileInfo& info = GetFileInfo();
  int flag = info.nType == PAN_KIND_RASTER || (info.nType == PAN_KIND_VECTOR && (info.dwHints & PAN_HINT_MULTIPAGE)) ? 1 : 0;
  SelectPage(0, dialog.m_nPage, flag, 1);
}

void CNyxXView::OnUpdatePageNext(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  BOOL on = FALSE;
  // Pages count from 1, so page 3 of 3 has no next. A failed call leaves the command disabled.
  if (c && KindOf(this) != 0) IgnoreDOLVError([&] { on = int(c->GetPage()) < c->GetNumPages(); });
  ui->Enable(on);
}

void CNyxXView::OnUpdatePagePrevious(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  BOOL on = FALSE;
  if (c && KindOf(this) != 0) IgnoreDOLVError([&] { on = c->GetPage() > 1; });
  ui->Enable(on);
}

void CNyxXView::OnUpdatePageSelect(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  BOOL on = FALSE;
  if (c && KindOf(this) != 0) IgnoreDOLVError([&] { on = c->GetNumPages() > 1; });
  ui->Enable(on);
}

// ---- rotation, flip and image ------------------------------------------------------------------------

void CNyxXView::OnRotateCommand(UINT id) {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateRotate)) return;
  // Relies on consecutive IDs: IDM_ROTATE_0 + 3 gives 270 degrees.
  Rotate(int(id - IDM_ROTATE_0) * 90, 1);
}

void CNyxXView::OnFlipCommand(UINT id) {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateRotate)) return;
  Flip(int(id - IDM_FLIP_NONE), 0);
}

void CNyxXView::OnUpdateRotate(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  int kind = KindOf(this);
  bool twoD = kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR;
  ui->Enable(twoD);
  int check = 0;
  // Other IDs skip the comparison and stay unchecked, which includes the flip commands sharing
  // this handler.
  if (twoD && c && ui->m_nID >= IDM_ROTATE_0 && ui->m_nID <= IDM_ROTATE_0 + 3)
    IgnoreDOLVError([&] { check = c->GetRotation() == WORD((ui->m_nID - IDM_ROTATE_0) * 90); });
  if (twoD && c && ui->m_nID >= IDM_FLIP_NONE && ui->m_nID <= IDM_FLIP_NONE + 3)
    IgnoreDOLVError([&] { check = c->GetFlip() == WORD(ui->m_nID - IDM_FLIP_NONE); });
  ui->SetCheck(check);
}

void CNyxXView::OnContrastCommand(UINT id) {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdateImage)) return;
  // Indexed by the offset from ID_CONTRAST_LIGHT, so the four IDs must stay consecutive and in
  // this order; offset 2 gives 66. OnUpdateImage holds the same table, and both must change
  // together or the check mark no longer matches.
  static const int kLevels[] = {-50, 0, 66, 100};
  IgnoreDOLVError([&] { c->SetImageEx(0, kLevels[id - ID_CONTRAST_LIGHT]); });
}

void CNyxXView::OnAntiAlias() {
  CDOLVControl* c = Engine();
  if (!c || !QueryCommandEnabled(&CNyxXView::OnUpdateImage)) return;
  IgnoreDOLVError([&] { c->SetImageEx(1, c->GetImageEx(1) ? 0 : 1); });
  if (CSorvanoXCtrl* ctrl = OwnerControl()) ctrl->ApplyBackgroundColours();
}

void CNyxXView::OnUpdateImage(CCmdUI* ui) {
  CDOLVControl* c = Engine();
  const PAN_CtlFileInfo& info = GetFileInfo();
  // Rasters qualify only at a colour depth of 1, and the 3D model hint rules out either kind.
  bool on = c && (info.nType == PAN_KIND_VECTOR || (info.nType == PAN_KIND_RASTER && info.nColorDepth == 1)) &&
            !(info.dwHints & PAN_HINT_3DMODEL);
  ui->Enable(on);
  int check = 0;
  if (on) IgnoreDOLVError([&] {
      static const int kLevels[] = {-50, 0, 66, 100};
      if (ui->m_nID == ID_IMAGE_ANTIALIAS) check = c->GetImageEx(1) != 0;
      else if (ui->m_nID >= ID_CONTRAST_LIGHT && ui->m_nID <= ID_CONTRAST_LIGHT + 3)
        check = c->GetImageEx(0) == kLevels[ui->m_nID - ID_CONTRAST_LIGHT];
    });
  ui->SetCheck(check);
}
