// The control view's side of the engine protocol: the set-up after a file
// was opened, the password prompt, the engine's notifications, page turns
// by scrolling, page selection, the vector fit and the zoom operation.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <MagnifyWnd.h>
#include <MeasureSheet2D.h>
#include <ModelTools3D.h>
#include <DOLVException.h>
#include <Overlays.h>
#include <PageTurn.h>
#include <PasswordDlg.h>
#include <ViewHelpers.h>
#include <ViewStateMngr.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// Sets the view up around the document the engine holds and keeps it in step with the engine
// afterwards. OnDocumentOpened reads the file record, gets past a password, sets modes by kind and
// restarts the view history. OnControlNotify then takes the engine's messages, refreshes the same
// record and passes them on to the markup control. Page turns run from a scroll message through
// TurnPage to SelectPage, and finish at once or at a later page notification. The paths share
// m_fileInfo, whose page word must stay at the current page minus one once set-up is done.
constexpr UINT kRenderBarCommand = 10199;  // IDM_VIEW3D_RENDER
// Set only while AskPassword runs; OnControlNotify reads it back to hold off the panel set-up.
constexpr DWORD kModePasswordPrompt = 0x2;

// The engine keeps the password bit on a protected document it opened;
// one it still refuses shows nothing yet.
bool NeedsPassword(const PAN_CtlFileInfo& info) { return (info.dwHints & PAN_HINT_PASSWORD) && info.nType == 0; }

int ProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  return int(GetPrivateProfileIntA(section, key, fallback, SorvanoXApp().ProfileName()));
}

}  // namespace

// Clearing first means that without an engine the record reads as empty, not as the previous file.
// The engine's own page word lands in Insert.nPage, so callers that need page minus one must write
// it again.
void CNyxXView::ReadFileInfo() {
  m_fileInfo = PAN_CtlFileInfo{};
  if (m_pControl) IgnoreDOLVError([&] { m_pControl->GetFile(m_fileInfo); });
}

void CNyxXView::TakeDocumentKind() {
  const PAN_CtlFileInfo& info = m_fileInfo;
  const bool twoDKind = info.nType == PAN_KIND_RASTER || info.nType == PAN_KIND_VECTOR;
  m_b3DMode = twoDKind && (info.dwHints & PAN_HINT_3DMODEL) ? TRUE : FALSE;
  m_bVector2D = info.nType == PAN_KIND_VECTOR && !(info.dwHints & PAN_HINT_3DMODEL);
  // Either of the two bits is enough, but a 3D page is never ECAD because m_bVector2D is false for
  // it.
  m_bEcad = m_bVector2D && (info.dwHints & 0x180000) != 0;
}

void CNyxXView::PushCurrentView() {
  if (!m_pControl) return;
  IgnoreDOLVError([&] {
    tagPAN_Rect extents{};
    m_pControl->GetViewExtents(extents);
    m_history.Push(extents, int(m_pControl->GetZoom(2)));
  });
}

// Also run by OnPageSwitch when the new page is of the other dimension, with FALSE so that the
// page just reached is not replaced.
void CNyxXView::OnDocumentOpened(BOOL restorePage) {
  CDOLVControl* c = m_pControl.get();
  if (!c) return;
  ReadFileInfo();
  AskPassword(c);
  // A reference to the member: each later ReadFileInfo shows through it without a new assignment.
  PAN_CtlFileInfo& info = m_fileInfo;
  // Here the page word is still used as a page number: 3 selects page 3, and the last step of this
  // method then stores 2.
  if (restorePage && info.Insert.nPage > 0) {
    IgnoreDOLVError([&] { c->SetPage(UINT(info.Insert.nPage), FALSE); });
    ReadFileInfo();
  }
  IgnoreDOLVError([&] {
    c->EnableModes(0x4, info.nType == PAN_KIND_VECTOR);
    if (info.nType == PAN_KIND_RASTER || info.nType == PAN_KIND_VECTOR) {
      if (info.dwHints & PAN_HINT_3DMODEL) {
        c->SetLMBAction(3);
        c->EnableCaps(0x100, TRUE);
        m_b3DMode = TRUE;
      } else {
        c->SetLMBAction(2);
        c->EnableCaps(0x100, FALSE);
        m_b3DMode = FALSE;
        if (m_bRenderBarShown) SendMessage(WM_COMMAND, kRenderBarCommand, 0);
        if (ProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) == 1) c->EnableModes(0x400000, TRUE);
      }
    } else {
      m_b3DMode = FALSE;
      if (m_bRenderBarShown) SendMessage(WM_COMMAND, kRenderBarCommand, 0);
      c->SetLMBAction(1);
    }
    c->SetRMBAction(0);
  });
  ReadFileInfo();
  TakeDocumentKind();
  IgnoreDOLVError([&] {
    c->EnableModes(0x100, ProfileInt("Options", "FORCETOBLACK", 0) != 0);
    c->SetImageEx(1, ProfileInt("Options", "AntiAlias", 1));
    c->SetImageEx(2, ProfileInt("Options", "Invert", 0));
    c->SetImageEx(0, ProfileInt("Options", "Contrast", 0));
  });
  // The tree panel for the file's kind, before the history starts from the
  // view its layout leaves: the engine tells only of a file that replaced
  // another, not of the first one in the window.
  RefreshTree();
  m_history.count = 0;
  PushCurrentView();
  LOGFONTA font{};
  char face[LF_FACESIZE] = "";
  GetPrivateProfileStringA("BaseFont", "Face", "Arial", face, sizeof face, SorvanoXApp().ProfileName());
  // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
  // terminated.
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  // A negative height asks GDI for a character height, a positive one for a cell height.
  font.lfHeight = ProfileInt("BaseFont", "Size", -10);
  font.lfWeight = ProfileInt("BaseFont", "Weight", 400);
  font.lfStrikeOut = BYTE(ProfileInt("BaseFont", "IsStrikeOut", 0));
  font.lfUnderline = BYTE(ProfileInt("BaseFont", "IsUnderLine", 0));
  font.lfItalic = BYTE(ProfileInt("BaseFont", "IsItalic", 0));
  IgnoreDOLVError([&] { c->SetBaseFont(font); });
  // From here on the record's page word is the current page minus one.
  IgnoreDOLVError([&] { info.Insert.nPage = int16_t(int(c->GetPage()) - 1); });
}

// Loops until the engine accepts a password or the user cancels. Returns TRUE without a prompt
// when none is needed, FALSE on cancel or without an engine.
BOOL CNyxXView::AskPassword(CDOLVControl* control) {
  if (!control) return FALSE;
  if (!NeedsPassword(m_fileInfo)) return TRUE;
  IgnoreDOLVError([&] { control->EnableModes(kModePasswordPrompt, TRUE); });
  BOOL result = TRUE;
  CString entered;
  while (NeedsPassword(m_fileInfo)) {
    CPasswordDlg dialog(this);
    if (dialog.DoModal() != IDOK) {
      result = FALSE;
      break;
    }
    entered = dialog.m_strPassword;
    // The path is copied before the file is closed and the record cleared, as it is needed to
    // reopen the file. The length is bounded in case szFile fills its array without a terminator.
    std::string path(m_fileInfo.szFile, strnlen(m_fileInfo.szFile, sizeof m_fileInfo.szFile));
    IgnoreDOLVError([&] { control->SetFile(nullptr, 0xFFFF); });
    IgnoreDOLVError([&] { control->SetPassword(entered); });
    IgnoreDOLVError([&] { control->SetFile(path.c_str(), 0xFFFF); });
    m_fileInfo = PAN_CtlFileInfo{};
    IgnoreDOLVError([&] { control->GetFile(m_fileInfo); });
  }
  // A cancelled prompt leaves the earlier m_strPassword as it was.
  if (result) m_strPassword = (LPCSTR)entered;
  IgnoreDOLVError([&] { control->EnableModes(kModePasswordPrompt, FALSE); });
  return result;
}

// A break, even one for a missing engine, leaves only the switch: the forwarding to the markup
// control still follows.
LRESULT CNyxXView::OnControlNotify(UINT code, WPARAM w, LPARAM l) {
  CDOLVControl* c = m_pControl.get();
  switch (code) {
    case PAN_CTLN_UPDATED: {
      if (!c) break;
      int page = 0;
      IgnoreDOLVError([&] { page = int(c->GetPage()); });
      // Compared before the record is read again, while it still holds the old page: with 2
      // stored, engine page 3 fires nothing and page 4 fires the event.
      if (m_fileInfo.Insert.nPage != page - 1)
        if (CSorvanoXCtrl* ctrl = OwnerControl()) ctrl->FirePageChanged(short(page));
      if (!c->IsDead()) {
        ReadFileInfo();
        // ReadFileInfo has just overwritten the page word, so page minus one is put back for the
        // next comparison.
        if (page >= 1) m_fileInfo.Insert.nPage = int16_t(page - 1);
      }
      if (l & PAN_UPDATED_NEWFILE) {
        // A file that replaced another in the engine window: the kind tests
        // follow its record before the panels are chosen for it.
        TakeDocumentKind();
        ResetModelTreeInfo();
        DWORD modes = 0;
        IgnoreDOLVError([&] { modes = c->GetMode(0); });
        // A file reopened during the password prompt stops here, before panels, focus and fit. If
        // GetMode fails, modes stays 0 and the set-up goes on.
        if (modes & kModePasswordPrompt) break;
        UpdateTreePanelsForPage();
        if (HWND h = EngineWindow()) ::SetFocus(h);
        // Only noted here; the next 3D paint acts on it once and clears it.
        if ((m_fileInfo.dwHints & 0x10000) && ProfileInt("Options", "RELEASEBREPDATA", 1) != 0) m_bReleaseBrep = TRUE;
        RefreshTree();
        FitVectorIfNeeded();
        if (m_pMarkup) m_pMarkup->SendMarkupMessage(3193, page, 0);
      }
      break;
    }
    case PAN_CTLN_PAINTED:
      // A w of 1 marks the 3D paint; other values take the 2D path, where l may carry the painted
      // rectangle.
      if (w == 1) {
        Paint3DTools();
        if (m_bReleaseBrep && c) {
          m_bReleaseBrep = FALSE;
          IgnoreDOLVError([&] { c->SetPair1147(8, 0); });
        }
      } else {
        if (m_pOwnedOverlays && m_pOwnedOverlays->GetCount() > 0 && l)
          m_pOwnedOverlays->InvalidateRect(reinterpret_cast<const RECT*>(l));
        // The measurement's lines and marks over the new picture.
        if (m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd()) m_p2DMeasureSheet->DrawFeedback();
        UpdateBirdsEye(w, l);
        DrawSearchHitOutline();
      }
      break;
    case PAN_CTLN_VSCROLLED:
      if (c) IgnoreDOLVError([&] {
          // Posted, so the page turns after this notification has returned and not inside the
          // engine's scrolling.
          if (UINT turn = PageTurnForScroll(*this, int(INT_PTR(w)))) PostMessage(turn);
        });
      break;
    case PAN_CTLN_VIEWCHANGED: {
      if (m_pOwnedOverlays && m_pOwnedOverlays->GetCount() > 0) m_pOwnedOverlays->UpdateAll();
      // What the magnifier rendered shows the view before.
      if (CMagnifyWnd* magnifier = GetMagnifier()) magnifier->EmptySource();
      if (!c) break;
      int zoom = 0;
      IgnoreDOLVError([&] { zoom = int(c->GetZoom(2)); });
      // Only a changed zoom adds an entry; panning at the same zoom does not.
      if (m_history.count == 0 || zoom != m_history.entries[0].zoom) PushCurrentView();
      break;
    }
    case PAN_CTLN_PICKDONE:
      OnEngineSelectionChanged();
      if (c && !m_b3DMode && (m_fileInfo.nType == PAN_KIND_RASTER || m_fileInfo.nType == PAN_KIND_VECTOR))
        IgnoreDOLVError([&] {
          c->EnableCaps(0x81, TRUE);
          c->SetLMBAction(2);
        });
      break;
    case PAN_CTLN_PAGECHANGED: {
      if (!c) break;
      int current = 0;
      IgnoreDOLVError([&] { current = int(c->GetPage()); });
      // Completes a turn that TurnPage left open because the engine had not yet reached the page;
      // -1 means that none is open.
      if (m_nPendingPage > 0 && current == m_nPendingPage) {
        IgnoreDOLVError([&] { PositionAfterPageTurn(*this, m_nPendingNext, &m_pendingRange); });
        m_nPendingPage = -1;
      }
      OnPageSwitch(current);
      break;
    }
    default:
      break;
  }
  // The markup control hears every notification of the engine window.
  if (m_pMarkup && m_pMarkup->GetSafeHwnd()) m_pMarkup->SendMarkupMessage(LONG(code), LONG_PTR(w), LONG_PTR(l));
  return 0;
}

LRESULT CNyxXView::OnScrollPrevPage(WPARAM, LPARAM) { return TurnPage(false); }
LRESULT CNyxXView::OnScrollNextPage(WPARAM, LPARAM) { return TurnPage(true); }

LRESULT CNyxXView::TurnPage(bool next) {
  CDOLVControl* c = Engine();
  if (!c) return 0;
  MSG scroll;
  // Drops scroll messages still queued for the engine window, so they do not scroll on after the
  // turn.
  while (::PeekMessage(&scroll, c->GetSafeHwnd(), WM_VSCROLL, WM_VSCROLL, PM_REMOVE)) {
  }
  int before = 0, count = 0;
  IgnoreDOLVError([&] {
    before = int(c->GetPage());
    // The range of the page being left, read before the selection because the positioning
    // afterwards takes it.
    c->GetPageSize(m_pendingRange, UINT(before));
    count = c->GetNumPages();
  });
  m_nPendingPage = -1;  // a page change inside the selection completes no older turn
  if (next && (count <= 0 || count >= before + 1)) SelectPage(0, before + 1, 1, 0);
  if (!next && before > 1) SelectPage(0, before - 1, 1, 0);
  m_nPendingNext = next ? 1 : 0;
  m_nPendingPage = next ? before + 1 : before - 1;
  int current = 0;
  IgnoreDOLVError([&] { current = int(c->GetPage()); });
  // If the engine has already changed the page, the turn is finished here; otherwise
  // PAN_CTLN_PAGECHANGED finishes it.
  if (current == m_nPendingPage) {
    IgnoreDOLVError([&] { PositionAfterPageTurn(*this, m_nPendingNext, &m_pendingRange); });
    m_nPendingPage = -1;
  }
  return 1;
}

// Mode -1 goes back a page, 1 goes forward, and other modes take the page as given: mode 1 on page
// 4 calls again with mode 0 and page 5. A nonzero force skips the engine call when that page is
// already current. Title and views are refreshed even after a skip.
void CNyxXView::SelectPage(int mode, int page, int flag, int force) {
  CDOLVControl* c = Engine();
  if (!c) return;
  int current = 0, count = 0;
  IgnoreDOLVError([&] {
    current = int(WORD(c->GetPage()));
    count = c->GetNumPages();
  });
  if (mode == -1) {
    if (current > 1) SelectPage(0, current - 1, flag, 0);
    return;
  }
  if (mode == 1) {
    // A count of zero or less sets no upper limit.
    if (count <= 0 || current + 1 <= count) SelectPage(0, current + 1, flag, 0);
    return;
  }
  bool skip = page == 0 || (count > 0 && page > count) || (force && page == current);
  if (!skip) {
    int kind = GetFileInfo().nType;
    BOOL pass = (kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR) ? flag : 0;
    const bool switching = kind == PAN_KIND_VECTOR && page != current;
    // OnPageSwitch runs twice. From page 2 to 5, the first call sees the engine still on 2 and
    // closes that page's tools; the second, after SetPage, gets the engine's actual page and sets
    // the view up for it.
    if (switching) OnPageSwitch(page);
    IgnoreDOLVError([&] { c->SetPage(UINT(page), pass); });
    if (switching) {
      int now = page;
      IgnoreDOLVError([&] { now = int(c->GetPage()); });
      OnPageSwitch(now);
    }
    if (CSorvanoXCtrl* ctrl = OwnerControl()) {
      int now = current;
      IgnoreDOLVError([&] { now = int(c->GetPage()); });
      // The engine reports no update for a page change: the event goes
      // from here, and the update notification does not repeat it.
      if (now != current) ctrl->FirePageChanged(short(now));
      if (now >= 1) m_fileInfo.Insert.nPage = int16_t(now - 1);
    }
  }
  if (CDocument* doc = GetDocument()) {
    doc->SetTitle(GetDisplayPath().c_str());
    doc->UpdateAllViews(nullptr);
  }
}

// Profile value 1 asks for a fit, and -1 leaves it to the file's hint. Whatever the setting, a
// page wholly outside the view is fitted: a page spanning x 0 to 100 with the view starting at
// 150, for example.
BOOL CNyxXView::FitVectorIfNeeded() {
  CDOLVControl* c = Engine();
  if (!c || m_fileInfo.nType != PAN_KIND_VECTOR || m_b3DMode) return FALSE;
  int wish = ProfileInt("Options", "VECTORFIT", -1);
  bool fit = wish == 1 || (wish == -1 && (m_fileInfo.dwHints & PAN_HINT_PAGEFIT));
  tagPAN_Rect page{}, shown{};
  // Stays false if either call throws, so a half-read pair of rectangles is not compared.
  bool read = false;
  IgnoreDOLVError([&] {
    c->GetPageSize(page, 0);
    c->GetViewExtents(shown);
    read = true;
  });
  if (read && (page.max.x < shown.min.x || page.min.x > shown.max.x || page.max.y < shown.min.y ||
               page.min.y > shown.max.y))
    fit = true;
  if (fit) ZoomTo(3, 0);
  return fit ? TRUE : FALSE;
}

void CNyxXView::ZoomTo(int mode, double factor) {
  CDOLVControl* c = Engine();
  if (!c) return;
  IgnoreDOLVError([&] {
    tagPAN_Rect page{};
    GetPageRange(page, FALSE);
    RECT client{};
    ::GetClientRect(c->GetSafeHwnd(), &client);
    // An empty client area counts as a fit, but only for a model; a 2D page passes its mode on
    // unchanged.
    const bool fit = mode == 3 || client.right <= client.left || client.bottom <= client.top;
    if (fit && Is3D()) {
      // A model is centred first; it is fitted as the cube of its range
      // that the view transform places.
      CenterModel();
      // Read again because centring may have moved the model since the first reading.
      GetPageRange(page, FALSE);
      c->SetViewExtents(ModelFitRange(c, page));
      return;
    }
    ZoomEngineTo(c, mode, factor, page, GetFileInfo().nType, 1);
  });
}
