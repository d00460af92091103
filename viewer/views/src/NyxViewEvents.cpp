// The main view's engine notifications: file opened and reloaded, status
// texts, what the view adds after the engine painted, scrolling, view, page
// and extents changes, picks, and requests to open files, archive members
// and links.
#include <DOLVControl.h>
#include <ExtractedFiles.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <UserDataMngr.h>
#include <UserViewMngr.h>
#include <uilang.h>

#include <cstring>

namespace {

// Messages of the main frame.
constexpr UINT kSetStatusText = 1800;  // l the text
// Requests to the markup control window.
constexpr UINT kMarkupSetPage = 5162;    // w the page index
constexpr UINT kMarkupSet3DView = 5182;  // l the 136-byte camera record

// Notifications the engine stand-in does not name.
constexpr UINT kEngineHScrolled = 1030;
constexpr UINT kEngineVScrolled = 1031;
constexpr UINT kEngineResized = 1032;
constexpr UINT kEngineOpenFile = 1034;
constexpr UINT kEnginePickDone = 1040;
constexpr UINT kEngineExtentsChanged = 1045;
constexpr UINT kEngineMarkupShape = 1048;
constexpr UINT kEngineCamera3D = 1049;

// Caps word bits a 2D pick re-arms, and the left-button zoom-box action.
constexpr DWORD kPickCaps = 0x81;
constexpr WORD kZoomBoxAction = 2;

}  // namespace

LRESULT CNyxView::OnControlNotify(CDOLVControl* control, UINT code, WPARAM w, LPARAM l) {
  INyxViewDocument* doc = GetViewDocument();
  try {
    if (IPanApp* app = GetPanApp())
      app->CallNotifyProc(control ? control->GetHwnd() : nullptr, (int)code, reinterpret_cast<LPCSTR>(w), l);
    switch (code) {
      case PAN_CTLN_FILEOPENED:
        if (doc) doc->OnFileLoaded(reinterpret_cast<LPCSTR>(l), this);
        OnInitialUpdate();
        break;
      case PAN_CTLN_UPDATED:
        OnEngineUpdated(control, l);
        break;
      case PAN_CTLN_STATUSTEXT: {
        if (!l) break;
        static const char* const texts[][2] = {{"Processing...", "IDS_CTLSTATUS_PROCESSING"},
                                               {"Reading...", "IDS_CTLSTATUS_READING"},
                                               {"Refreshing...", "IDS_CTLSTATUS_REFRESHING"},
                                               {"Zooming...", "IDS_CTLSTATUS_ZOOMING"},
                                               {"Selecting...", "IDS_CTLSTATUS_SELECTING"}};
        CString text = reinterpret_cast<LPCSTR>(l);
        for (const auto& t : texts)
          if (text.CompareNoCase(t[0]) == 0) {
            text = CTranslationUtils::sTranslate(t[1], t[0]);
            break;
          }
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(kSetStatusText, 0, (LPARAM)(LPCSTR)text);
        break;
      }
      case PAN_CTLN_PAINTED:
        OnEnginePainted(control, w, reinterpret_cast<const RECT*>(l));
        break;
      case kEngineHScrolled:
        break;
      case kEngineVScrolled:
        OnEngineVScrolled(control, (int)w);
        break;
      case kEngineResized:
        OnEngineResized();
        break;
      case PAN_CTLN_VIEWCHANGED:
        OnEngineViewChanged();
        if (control) {
          int zoom = (int)control->GetZoom(PAN_ZOOM_PERCENT);
          if (m_viewHistory.count == 0 || m_viewHistory.entries[0].zoom != zoom) {
            tagPAN_Rect extents{};
            control->GetViewExtents(extents);
            m_viewHistory.Push(extents, zoom);
          }
        }
        break;
      case kEngineOpenFile:
        return OnEngineOpenFile(w, reinterpret_cast<LPCSTR>(l));
      case PAN_CTLN_OPENARCHIVEMEMBER: {
        LPCSTR member = reinterpret_cast<LPCSTR>(l);
        if (!member || !*member) break;
        CString view;
        if (!MakeViewCommand(member, "ARCHIVECONTENT", view)) break;
        NyxNoteExtractedFile(member);
        if (QueueDocumentCommand("CHILD NEW")) QueueDocumentCommand(view);
        break;
      }
      case kEnginePickDone:
        OnEnginePickDone(control);
        break;
      case kEngineExtentsChanged:
        OnEngineExtentsChanged();
        break;
      case PAN_CTLN_PAGECHANGED:
        CompletePageTurn(control);
        if (control) OnPageSwitch((int)control->GetPage());
        break;
      case kEngineMarkupShape:
        // Markup entities from engine shapes come with the markup tools.
        break;
      case kEngineCamera3D: {
        HWND markup = doc ? doc->GetMarkupWindow() : nullptr;
        if (l && markup && Is3D()) {
          unsigned char camera[136];
          std::memcpy(camera, reinterpret_cast<const void*>(l), sizeof camera);
          ::SendMessage(markup, kMarkupSet3DView, 0, (LPARAM)camera);
        }
        break;
      }
      case PAN_CTLN_OPENLINK: {
        LPCSTR link = reinterpret_cast<LPCSTR>(l);
        CString view;
        if (link && MakeViewCommand(link, nullptr, view)) QueueDocumentCommand(view);
        break;
      }
      default:
        break;
    }
  } catch (CException* e) {
    e->Delete();
  } catch (CDOLVException*) {
    // The engine's error object is process-wide and never deleted.
  }
  return 0;
}

void CNyxView::OnEngineUpdated(CDOLVControl* control, LPARAM flags) {
  INyxViewDocument* doc = GetViewDocument();
  if (control && !control->IsDead()) RefreshFileInfo();
  if (!(flags & PAN_UPDATED_NEWFILE)) return;
  // A new file was loaded in place: the document refuses opens meanwhile.
  if (doc) doc->SetInPlaceUpdate(TRUE);
  struct ClearReload {
    INyxViewDocument* doc;
    ~ClearReload() {
      if (doc) doc->SetInPlaceUpdate(FALSE);
    }
  } clear{doc};
  if (doc) doc->CountEngineResources(0);
  bool plain = !control || !control->GetSafeHwnd() || !(control->GetMode(0) & 0x2);
  if (!plain) return;
  UpdateViewsMenus(TRUE, FALSE);
  if (Is3D()) ApplyNativeView(-1);
  if ((m_fileInfo.dwHints & 0x10000) && AfxGetApp() &&
      AfxGetApp()->GetProfileInt("Options", "RELEASEBREPDATA", 1) != 0)
    m_bBrepReleasePending = TRUE;
  if (m_pUserDataMngr && control && control->GetSafeHwnd()) {
    // The sets follow the page the reloaded file shows.
    if (CUserViewMngr* views = GetUserViewMngr()) views->SetCurrentPage((int)control->GetPage());
  }
  RefreshViewTreeTabs(FALSE, TRUE, TRUE, FALSE, 0, FALSE);
  SavePageViewRange();
  OnEngineExtentsChanged();
}

void CNyxView::OnEnginePainted(CDOLVControl* control, WPARAM w, const RECT* rect) {
  if (w == 1) {
    // The engine's 3D drawing hook: a pending B-rep release is done now.
    if (m_bBrepReleasePending) {
      m_bBrepReleasePending = FALSE;
      if (control) control->SetPair1147(8, 0);
    }
    return;
  }
  INyxViewDocument* doc = GetViewDocument();
  HWND markup = doc ? doc->GetMarkupWindow() : nullptr;
  if (markup && ::IsWindow(markup) && control && control->GetSafeHwnd()) {
    int page = m_fileInfo.nType == 5 ? 0 : (int)control->GetPage() - 1;
    ::SendMessage(markup, kMarkupSetPage, (WPARAM)page, 0);
    RECT area{};
    if (rect) area = *rect;
    else ::GetClientRect(markup, &area);
    ::MapWindowPoints(control->GetSafeHwnd(), markup, reinterpret_cast<POINT*>(&area), 2);
    ::InvalidateRect(markup, &area, FALSE);
    ::UpdateWindow(markup);
  }
}

LRESULT CNyxView::OnEngineOpenFile(WPARAM w, LPCSTR path) {
  INyxViewDocument* doc = GetViewDocument();
  if (w != 0 || (doc && doc->GetMarkupControl()) || !path || !*path) return 1;
  SetFocus();
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
  return 0;
}

void CNyxView::OnEnginePickDone(CDOLVControl* control) {
  if (Is3D()) {
    OnSelectionChanged3D();
    return;
  }
  if (!control || !control->GetSafeHwnd()) return;
  if (m_fileInfo.nType != PAN_KIND_RASTER && m_fileInfo.nType != PAN_KIND_VECTOR) return;
  control->SetCaps(0, control->GetCaps(0) | kPickCaps);
  control->SetLMBAction(kZoomBoxAction);
}
