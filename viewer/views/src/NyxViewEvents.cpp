// The main view's engine notifications: file opened and reloaded, status
// texts, what the view adds after the engine painted, scrolling, view, page
// and extents changes, picks, and requests to open files, archive members
// and links.
#include <DOLVControl.h>
#include <ExtractedFiles.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <uilang.h>

#include <cstring>

namespace {

// Messages of the main frame.
constexpr UINT kSetStatusText = 1800;  // l the text
// Requests to the markup control window.
constexpr UINT kMarkupSet3DView = 5182;  // l the 136-byte camera record

// Notifications the engine stand-in does not name.
constexpr UINT kEngineOpenFile = 1034;
constexpr UINT kEnginePickDone = 1040;
constexpr UINT kEngineExtentsChanged = 1045;
constexpr UINT kEngineMarkupShape = 1048;
constexpr UINT kEngineCamera3D = 1049;
constexpr UINT kEngineSinglePageLayout = 2024;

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
      case PAN_CTLN_HSCROLLED:
        OnEngineScrolledWatermark(control, (int)w, 0);
        break;
      case PAN_CTLN_VSCROLLED:
        OnEngineScrolledWatermark(control, 0, (int)w);
        OnEngineVScrolled(control, (int)w);
        break;
      case PAN_CTLN_RESIZED:
        OnEngineResizedNote();
        break;
      case PAN_CTLN_VIEWCHANGED:
        OnEngineViewChangedNote(control);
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
        OnEnginePageChanged(control);
        break;
      case kEngineMarkupShape:
        OnEngineMarkupShape(w, reinterpret_cast<double*>(l));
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
      case kEngineSinglePageLayout:
        OnEngineSinglePageLayout(w);
        break;
      case PAN_CTLN_OPENLINK: {
        // Links of a document shown through the outside PDF viewer.
        LPCSTR link = reinterpret_cast<LPCSTR>(l);
        CString view;
        if (IsPdfDriven() && link && MakeViewCommand(link, nullptr, view)) QueueDocumentCommand(view);
        break;
      }
      default:
        break;
    }
  } catch (CDOLVException* e) {
    // The engine's error object is process-wide and never deleted.
    LogDOLVError(e);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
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
    ProbeSelection3D();  // the picked parts go to the cross-probing partners
    return;
  }
  if (!control || !control->GetSafeHwnd()) return;
  if (m_fileInfo.nType != PAN_KIND_RASTER && m_fileInfo.nType != PAN_KIND_VECTOR) return;
  control->SetCaps(0, control->GetCaps(0) | kPickCaps);
  control->SetLMBAction(kZoomBoxAction);
}
