// The control view's input: the engine window passes its mouse messages on
// to the view, whose handlers run the 2D pan mode and the right-button menu
// and report every button and move to the host; and the link follower that
// performs a link's lines or reports them to the host.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <PanMode2D.h>
#include <barext.h>
#include <baseio.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <uilang.h>

#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

constexpr DWORD kModeFollowingLink = 0x8;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool IsWebAddress(const std::string& text) {
  return (strncasecmp(text.c_str(), "http://", 7) == 0 || strncasecmp(text.c_str(), "https://", 8) == 0) &&
         CStringUtils::IsValidURL(text.c_str());
}

}  // namespace

// ---- the engine window -------------------------------------------------------------------------------

BOOL CNyxXEngine::Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc, PAN_NOTIFYPROC notifyProc) {
  if (!CDOLVControl::Create(rect, parent, id, eventProc, notifyProc)) return FALSE;
  HWND h = Detach();
  if (!SubclassWindow(h)) Attach(h);
  return TRUE;
}

LRESULT CNyxXEngine::WindowProc(UINT message, WPARAM w, LPARAM l) {
  LRESULT result = CDOLVControl::WindowProc(message, w, l);
  // The engine acts on the mouse as its own, then the view hears of it
  // (the engine window lies at the view's origin: the points are the
  // view's).
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK && m_hWnd && !IsDead())
    if (HWND view = ::GetParent(m_hWnd)) ::SendMessageA(view, message, w, l);
  return result;
}

// ---- mouse -----------------------------------------------------------------------------------------------

void CNyxXView::OnLButtonDown(UINT flags, CPoint point) {
  if (m_pPanMode) {
    m_pPanMode->Start(point.x, point.y);
    return;
  }
  CBaseRegView::OnLButtonDown(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN, point);
}

void CNyxXView::OnLButtonUp(UINT flags, CPoint point) {
  if (m_pPanMode) {
    m_pPanMode->Reset();
    return;
  }
  CBaseRegView::OnLButtonUp(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 1, point);
}

void CNyxXView::OnMouseMove(UINT flags, CPoint point) {
  if (!EngineWindow()) return;
  if (m_pPanMode && !Is3D()) {
    if (flags & (MK_LBUTTON | MK_MBUTTON)) m_pPanMode->MoveTo(point.x, point.y);
    return;
  }
  CBaseRegView::OnMouseMove(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONMOUSEMOVE, point);
}

void CNyxXView::OnMButtonDown(UINT, CPoint point) {
  if (!m_pPanMode && StartPanMode() && !Is3D()) m_pPanMode->Start(point.x, point.y);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 6, point);
}

void CNyxXView::OnMButtonUp(UINT, CPoint point) {
  if (m_pPanMode) EndPanMode();
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 7, point);
}

void CNyxXView::OnRButtonUp(UINT flags, CPoint point) {
  if (!GetParentFrame()) return;
  CBaseRegView::OnRButtonUp(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 4, point);
}

void CNyxXView::OnRButtonDown(UINT flags, CPoint point) {
  CFrameWnd* frame = GetParentFrame();
  if (m_nPrintRegion > 0) {
    // The region is chosen: printing goes on, and the click is no one
    // else's.
    m_bPrintRegionDone = TRUE;
    if (frame) frame->PostMessage(WM_COMMAND, m_nPrintRegion == 1 ? IDM_PRINT : IDM_PRINTPREVIEW, 0);
    EndPrint();
    return;
  }
  if (m_pPanMode && !Is3D()) {
    EndPanMode();
    return;
  }
  if (m_pMarkup && m_pMarkup->CancelAction()) return;
  CSorvanoXCtrl* ctrl = OwnerControl();
  if (!ctrl || !ctrl->Props().enablePopupMenu) {
    if (GetPrivateProfileIntA("Disable", "ZoomOnRMB", 0, SorvanoXApp().ProfileName()) == 0) ZoomTo(3, 0);
  } else if (!m_pMarkup || frame) {
    CMenu loaded;
    CMenu* popup = nullptr;
    if (m_pMarkup) {
      if (auto* main = dynamic_cast<CMainFrame*>(frame); main && main->MarkupMenus().GetSafeHmenu())
        popup = main->MarkupMenus().GetSubMenu(Is3D() ? 1 : (IsEcad() ? 2 : 0));
    } else if (loaded.LoadMenu(Is3D() ? 10056 : 10055)) {
      CTranslationUtils::TranslateMenu(loaded.GetSafeHmenu());
      popup = loaded.GetSubMenu(IsEcad() ? 1 : 0);
    }
    if (popup) {
      int count = int(popup->GetMenuItemCount());
      if (count > 1 && popup->GetMenuItemID(count - 1) == IDM_PROPERTIES) {
        popup->RemoveMenu(UINT(count - 1), MF_BYPOSITION);
        popup->RemoveMenu(UINT(count - 2), MF_BYPOSITION);
      }
      // The menu opens at the screen point; the host hears of the click
      // at its client point all the same.
      CPoint screen = point;
      ClientToScreen(&screen);
      popup->TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, GetParent());
    }
  }
  CBaseRegView::OnRButtonDown(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 3, point);
}

void CNyxXView::TrackFrameSubMenu(int position) {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  if (!frame || !frame->TreeMenus().GetSafeHmenu()) return;
  if (CMenu* popup = frame->TreeMenus().GetSubMenu(position)) {
    // The markup files' menu offers to show or hide the selected one.
    if (position == 15) SetShowHideMenuText(popup);
    POINT at{};
    ::GetCursorPos(&at);
    popup->TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, GetParent());
  }
}

// ---- 2D pan mode -----------------------------------------------------------------------------------------

BOOL CNyxXView::StartPanMode() {
  CDOLVControl* c = Engine();
  if (!c) return FALSE;
  if (!m_pPanMode) {
    IgnoreDOLVError([&] {
      m_nPanSavedAction = c->GetLMBAction();
      m_dwPanSavedMode = c->GetMode(0);
    });
  }
  m_pPanMode = std::make_unique<CPanMode2D>(c);
  IgnoreDOLVError([&] {
    c->SetLMBAction(0);
    c->EnableModes(0x20, FALSE);
  });
  return TRUE;
}

BOOL CNyxXView::EndPanMode() {
  CDOLVControl* c = Engine();
  if (!c) return FALSE;
  if (!m_pPanMode) return TRUE;
  m_pPanMode.reset();
  IgnoreDOLVError([&] {
    c->SetLMBAction(WORD(m_nPanSavedAction));
    c->SetMode(0, m_dwPanSavedMode);
  });
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  return TRUE;
}

// ---- print region -------------------------------------------------------------------------------------------

void CNyxXView::BeginPrint() {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  m_nPrintRegion = frame && frame->m_nPreviewOrigin ? 2 : 1;
  m_bPrintRegionDone = FALSE;
  if (CDOLVControl* c = Engine()) IgnoreDOLVError([&] {
      m_dwRegionSavedCaps = c->GetCaps(0);
      m_bRegionCapsSaved = TRUE;
      c->EnableCaps(0x80, FALSE);
    });
}

void CNyxXView::EndPrint() {
  m_nPrintRegion = 0;
  if (m_bRegionCapsSaved)
    if (CDOLVControl* c = Engine()) IgnoreDOLVError([&] { c->SetCaps(0, m_dwRegionSavedCaps); });
  m_bRegionCapsSaved = FALSE;
  m_dwRegionSavedCaps = 0;
}

// ---- links -------------------------------------------------------------------------------------------------

BOOL CNyxXView::FollowLink(const std::string& text, BOOL reportOnly) {
  if (text.empty()) return FALSE;
  CDOLVControl* c = Engine();
  DWORD saved = 0;
  if (c) IgnoreDOLVError([&] {
      saved = c->GetMode(0);
      c->SetMode(0, saved | kModeFollowingLink);
    });
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    size_t eq = line.find('=');
    std::string key = Trim(line.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    int number = std::atoi(value.c_str());
    if (is("DOC")) {
      if (value.empty()) continue;
      std::string name = value;
      if (strncasecmp(name.c_str(), "file://", 7) == 0) name.erase(0, 7);
      std::string found;
      if (direct_f(name.c_str()) == 1) {
        found = name;
      } else {
        char where[MAX_PATH] = "";
        int status = 0;
        std::string base = std::filesystem::path(std::string(GetDocumentPath())).parent_path().string();
        std::string leaf = std::filesystem::path(name).filename().string();
        if (PANSearchResourcePath(leaf.c_str(), where, sizeof where, "$(BaseFile);$(Paths=XRefPaths)", "", &status,
                                  SorvanoXApp().ProfileName(), base.c_str()) &&
            *where)
          found = where;
      }
      if (found.empty()) {
        std::string address = Trim(value);
        if (!address.empty() && address.front() == '"') address.erase(0, 1);
        if (!address.empty() && address.back() == '"') address.pop_back();
        // Only a web page goes to the browser, started with the address
        // as its one argument.
        if (IsWebAddress(address)) {
          CPanURLLinkButton::GotoURL(address.c_str(), SW_SHOWNORMAL);
        } else {
          CString message;
          message.Format("File \" %s \" is not found", value.c_str());
          AfxMessageBox(message, MB_ICONWARNING);
        }
        continue;
      }
      if (CSorvanoXCtrl* ctrl = OwnerControl())
        ctrl->FireEvent(SORVANOX_EVENT_BOOKMARKFIRED, {ole::Variant(found)});
      reportOnly = TRUE;
    } else if (is("PAGE")) {
      // Pages count from 1: anything below reaches neither host nor engine.
      if (number < 1) continue;
      if (reportOnly) {
        FireHyperlinkEvent(0, short(number), "");
      } else {
        if (c) IgnoreDOLVError([&] { c->SetMode(0, saved); });
        SelectPage(0, number, 0, 0);
        if (c) IgnoreDOLVError([&] { c->SetMode(0, saved | kModeFollowingLink); });
      }
    } else if (is("POS")) {
      double x = -999, y = -999;
      std::sscanf(value.c_str(), "%lf,%lf", &x, &y);
      if (reportOnly || !c) continue;
      IgnoreDOLVError([&] {
        tagPAN_Rect shown{};
        c->GetViewExtents(shown);
        if (x == 0) x = shown.min.x;
        if (y == 0) y = shown.min.y;
        if (x != -999 && y != -999) c->SetOffset(tagPAN_Point{x, y, 0});
      });
    } else if (is("RANGE")) {
      double v[4] = {-999, -999, -999, -999};
      if (std::sscanf(value.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) == 4 && !reportOnly && c)
        IgnoreDOLVError([&] { c->SetViewExtents(tagPAN_Rect{{v[0], v[1], 0}, {v[2], v[3], 0}}); });
    } else if (is("ROTATE")) {
      if (reportOnly) FireHyperlinkEvent(2, short(number), "");
      else Rotate(number, 0);
    } else if (is("FLIP")) {
      std::string v = Trim(value);
      int code = strcasecmp(v.c_str(), "NONE") == 0 ? 0
                 : strcasecmp(v.c_str(), "X") == 0  ? 1
                 : strcasecmp(v.c_str(), "Y") == 0  ? 2
                 : strcasecmp(v.c_str(), "XY") == 0 ? 3
                                                    : -1;
      if (reportOnly) FireHyperlinkEvent(3, short(code < 0 ? 0 : code), "");
      else if (code >= 0) Flip(code, 0);
    } else if (is("ZOOM")) {
      // A zoom below nothing is no zoom.
      if (number <= 0) continue;
      if (reportOnly) FireHyperlinkEvent(5, short(number), "");
      else ZoomTo(5, number / 100.0);
    } else if (is("FIT")) {
      if (reportOnly) FireHyperlinkEvent(4, 0, "");
      else ZoomTo(3, 0);
    } else if (is("APPLICATION")) {
      // Document content never starts a program: the host hears of the
      // command line and decides.
      FireHyperlinkEvent(8, 0, value);
    } else if (is("VIEW")) {
      if (number < 0 || Trim(value).empty()) continue;
      if (reportOnly) FireHyperlinkEvent(6, short(number), "");
      else SetNamedView(number);
    } else if (is("VIEWNAME")) {
      if (reportOnly) FireHyperlinkEvent(7, 0, value);
      else SetNamedViewByName(value);
    } else if (is("PAGETITLE")) {
      if (reportOnly) FireHyperlinkEvent(1, 0, value);
      else if (CSorvanoXCtrl* ctrl = OwnerControl()) ctrl->SetPageByTitle(value);
    }
  }
  if (c) IgnoreDOLVError([&] { c->SetMode(0, saved); });
  return TRUE;
}
