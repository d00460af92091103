// The main view's command families around the view: the user tools and tool
// libraries of the Tools menu, the option dialogs, the drawing-information
// add-ins, the commands of a PDF shown in the outside PDF viewer, the
// previous zoom, the magnifier and the measurement sheet command.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <DOLVPDFControl.h>
#include <IPanApp.h>
#include <MagnifyWnd.h>
#include <MeasureSheet2D.h>
#include <MeasureSheet3D.h>
#include <NyxLibrary.h>
#include <NyxMapi.h>
#include <NyxView.h>
#include <NyxViewHooks.h>
#include <NyxViewNav.h>
#include <NyxViewTools.h>

namespace {


CString DocumentPath(CNyxView* view) {
  INyxViewDocument* doc = view->GetViewDocument();
  return doc ? doc->GetFilePath() : CString();
}

}  // namespace

BOOL CNyxView::IsEmbeddedDocument() {
  INyxViewDocument* doc = GetViewDocument();
  return doc && doc->IsEmbedded();
}

void CNyxView::OnUpdateAllowed(CCmdUI* ui) { ui->Enable(IsCommandAllowed(ui->m_nID)); }

void CNyxView::OnUpdateNever(CCmdUI* ui) { ui->Enable(FALSE); }

// ---- mail -------------------------------------------------------------------------

void CNyxView::OnUpdateFileMail(CCmdUI* ui) {
  IPanApp* app = GetPanApp();
  CNYXMapi* mail = app ? app->GetMailer() : nullptr;
  // A null application leaves the mailer null, so the first test also guards the two uses of app
  // behind it. The order of the conditions matters.
  ui->Enable(mail && mail->IsAvailable() && app->IsCommandEnabled(ui->m_nID) && !app->IsFeatureDisabled("Mail"));
}

void CNyxView::OnFileMail() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileMail, ID_FILE_MAIL)) return;
  // Neither pointer is checked again, because the update handler enables the command only when
  // both exist.
  CNYXMapi* mail = GetPanApp()->GetMailer();
  CString path = DocumentPath(this);
  CWinApp* app = AfxGetApp();
  int option = app ? app->GetProfileInt("Mail", "Document Options", 2) : 2;
  // Without a document path, or with option 0, an empty message is opened. Otherwise the path is
  // sent, and the last argument is false for option 2, which is also the default, and true for any
  // other value.
  if (path.IsEmpty() || option == 0) mail->SendAttachment("", "", "");
  else mail->SendDocuments("", path, "", nullptr, nullptr, option != 2);
}

// ---- Tools menu -----------------------------------------------------------------

void CNyxView::OnToolsEntry(UINT id) { NyxGetViewHooks()->RunUserTool(this, int(id - ID_TOOLS_0)); }

void CNyxView::PassDmsToToolDll(int index) { NyxGetViewHooks()->PassDmsToToolDll(this, index); }

void CNyxView::OnUpdateToolDllCommand(CCmdUI* ui) {
  int index = int(ui->m_nID - ID_TOOLDLL_FIRST);
  // The index is the distance from the first command of the range. The document's data is handed
  // to the tool before the tool is asked whether it is enabled, so its answer can depend on the
  // current document.
  PassDmsToToolDll(index);
  ui->Enable(NyxGetViewHooks()->IsToolDllEnabled(index));
}

void CNyxView::OnToolDllCommand(UINT id) {
  if (!IsCommandEnabled(&CNyxView::OnUpdateToolDllCommand, id)) return;
  NyxGetViewHooks()->RunToolDll(int(id - ID_TOOLDLL_FIRST));
}

// ---- options ----------------------------------------------------------------------

void CNyxView::OnOptionsTools() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateAllowed, ID_OPTIONS_TOOLS)) return;
  NyxGetViewHooks()->ShowListToolsDlg(this);
  CDOLVControl* control = GetViewControl();
  // Paints at once what the closed dialog had covered, if a document is shown.
  if (m_fileInfo.nType != 0 && control && control->GetSafeHwnd()) control->UpdateWindow();
}

void CNyxView::OnOptionCfgMail() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateAllowed, ID_OPTION_CFG_MAIL)) return;
  NyxGetViewHooks()->ShowMailOptionsDlg(this);
}

void CNyxView::OnUpdateOptionCfgThumbnails(CCmdUI* ui) {
  IPanApp* app = GetPanApp();
  ui->Enable(IsCommandAllowed(ui->m_nID) && !(app && app->IsFeatureDisabled("Thumbnails")));
}

void CNyxView::OnOptionCfgThumbnails() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateOptionCfgThumbnails, ID_OPTION_CFG_THUMBNAILS)) return;
  NyxGetViewHooks()->ShowThumbnailSettings(this);
}

void CNyxView::OnUpdateOptionsThumbnails(CCmdUI* ui) {
  IPanApp* app = GetPanApp();
  ui->Enable(IsCommandAllowed(ui->m_nID) && !(app && app->IsFeatureDisabled("Thumbnails")) && !IsEmbeddedDocument() &&
             !IsControlBusy());
  ui->SetCheck(NyxGetViewHooks()->HasThumbnailBrowser() ? 1 : 0);
}

void CNyxView::OnOptionsThumbnails() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateOptionsThumbnails, ID_OPTIONS_THUMBNAILS)) return;
  CString folder = DocumentPath(this);
  // Either kind of slash may come last, so the greater position counts; an empty path gives -1 and
  // an empty folder.
  int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
  folder = slash >= 0 ? folder.Left(slash + 1) : CString();
  // The closing slash is removed except from a drive root. "C:\docs\a.dwg" gives "C:\docs\" and
  // then "C:\docs", while "C:\a.dwg" gives "C:\", which is 3 long and keeps its slash.
  if (folder.GetLength() > 3 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
    folder = folder.Left(folder.GetLength() - 1);
  NyxGetViewHooks()->ToggleThumbnailBrowser(this, folder);
}

// ---- drawing-information add-ins ---------------------------------------------------

int CNyxView::RunDrawingInfoAddIn(LPCSTR library, LPCSTR procedure, LPARAM a, LPARAM b) {
  // Only the program's own folder, by full path: a library of that name on
  // a search path or in the working folder is never loaded.
  HMODULE module = NyxLoadProgramLibrary(library);
  // -1 stands for a library or a procedure that is not there. An add-in may return the same value
  // itself, so the caller cannot tell the cases apart.
  if (!module) return -1;
  using AddInProc = int(WINAPI*)(LPCSTR documentPath, HWND engineWindow, LPARAM b, LPARAM a);
  // The export is called through a cast, so nothing checks its signature. It must use the WINAPI
  // convention and take b before a, the reverse of this method's own order.
  auto proc = reinterpret_cast<AddInProc>(::GetProcAddress(module, procedure));
  int answer = -1;
  if (proc) {
    CString path = DocumentPath(this);
    CDOLVControl* control = GetViewControl();
    // The library is released right after the call, so the add-in must have finished by then: a
    // window or thread left running would have lost its code.
    answer = proc(path, control ? control->GetSafeHwnd() : nullptr, b, a);
  }
  ::FreeLibrary(module);
  return answer;
}

void CNyxView::OnUpdateDrawingInfo(CCmdUI* ui) {
  // Offered only for a vector drawing whose hint bit 0x1 is set, shown by the engine itself. An
  // embedded document is left out, as are a PDF in the outside viewer and a busy control.
  ui->Enable(IsCommandAllowed(ui->m_nID) && !IsEmbeddedDocument() && !IsPdfViewerMode() &&
             m_fileInfo.nType == PAN_KIND_VECTOR && (m_fileInfo.dwHints & 0x1) && !IsControlBusy());
}

void CNyxView::OnDrawingInfo(UINT id) {
  if (!IsCommandEnabled(&CNyxView::OnUpdateDrawingInfo, id)) return;
  switch (id) {
    case ID_VIEW_DRAWING_INFO_ENTITY:
      RunDrawingInfoAddIn("entinfo.dll", "GET_ENTITY_INFO", 0, 0);
      break;
    case ID_VIEW_DRAWING_INFO_ATTS:
      RunDrawingInfoAddIn("blockattr.dll", "GET_BLOCK_ATTRIBUTE", 0, 0);
      break;
    case ID_VIEW_DRAWING_INFO_ENTS: {
      // The braces of this case bound the wait cursor: it is shown until the add-in returns and
      // goes away at the break.
      CWaitCursor wait;
      RunDrawingInfoAddIn("entlister.dll", "LIST_ENTITIES", 0, 0);
      break;
    }
    default:
      break;
  }
}

// ---- PDF viewer family -----------------------------------------------------------------

void CNyxView::OnUpdatePdfViewerCommand(CCmdUI* ui) {
  // The family acts on a PDF shown in the outside PDF viewer's own window;
  // a PDF the engine draws itself is navigated by the plain commands.
  if (!IsPdfViewerMode()) {
    ui->Enable(FALSE);
    return;
  }
  auto* pdf = dynamic_cast<CDOLVPDFControl*>(GetViewControl());
  bool kind2 = m_fileInfo.nType == PAN_KIND_VECTOR;
  // Start values for a query that fails. The calls below run in order, so one that throws leaves
  // the values after it as they are here: a failed permission query gives 0, which disables text
  // selection and printing, and a zoom of -1 matches no zoom item.
  int page = 0, pages = 0, display = 0, zoom = -1;
  WORD action = 0;
  DWORD permissions = 0;
  IgnoreDOLVError([&] {
    page = int(pdf->GetPage());
    pages = pdf->GetNumPages();
    display = pdf->GetPDFDisplayMode();
    action = pdf->GetLMBAction();
    permissions = pdf->GetPDFPermissions();
    zoom = pdf->GetZoomMode();
  });
  IPanApp* app = GetPanApp();
  auto featureOn = [&](LPCSTR name) { return !(app && app->IsFeatureDisabled(name)); };
  switch (ui->m_nID) {
    case ID_VIEW_PDF_DISPLAY_PAGEONLY:
    case ID_VIEW_PDF_DISPLAY_BOOKMARKS:
    case ID_VIEW_PDF_DISPLAY_THUMBNAILS:
      ui->Enable(kind2);
      // Relies on the three command ids being consecutive, since the distance from the first plus
      // 1 is the display mode. The command handler computes the mode in the same way.
      ui->SetCheck(display == int(ui->m_nID - ID_VIEW_PDF_DISPLAY_PAGEONLY) + 1);
      break;
    case ID_VIEW_PDF_PAN:
      ui->Enable(TRUE);
      ui->SetCheck(action == 4);
      break;
    case ID_VIEW_PDF_ZOOM_IN:
    case ID_VIEW_PDF_ZOOM_OUT:
      ui->Enable(TRUE);
      // 100 and 101 are the mouse actions that OnPdfViewerCommand sets for these two tools, so the
      // check mark follows the tool that is really active.
      ui->SetCheck(action == (ui->m_nID == ID_VIEW_PDF_ZOOM_IN ? 100 : 101));
      break;
    case ID_VIEW_PDF_ZOOM_FULL_RES:
      OnUpdateViewAnyFile(ui);
      break;
    case ID_VIEW_PDF_ZOOM_FIT_BOTH:
    case ID_VIEW_PDF_ZOOM_FIT_HORZ:
      OnUpdateViewAnyFile(ui);
      // The update call above only settles whether the item is enabled. The mark is set here, with
      // mode 2 for fitting both ways and 0 for fitting the width.
      ui->SetCheck(zoom == (ui->m_nID == ID_VIEW_PDF_ZOOM_FIT_BOTH ? 2 : 0));
      break;
    case ID_VIEW_PDF_PAGE_FIRST:
      ui->Enable(kind2 && page != 1);
      break;
    case ID_VIEW_PDF_PAGE_LAST:
      ui->Enable(kind2 && page != pages);
      break;
    case ID_VIEW_PDF_PAGE_PREVIOUS:
      OnUpdateViewPagePrevious(ui);
      break;
    case ID_VIEW_PDF_PAGE_NEXT:
      OnUpdateViewPageNext(ui);
      break;
    case ID_EDIT_PDF_SELECT_TEXT:
      // Needs both the program's clipboard feature and the document's own permission bit 0x10.
      // Printing below is tied in the same way to its feature and bit 0x4.
      ui->Enable(featureOn("Clipboard") && (permissions & 0x10));
      ui->SetCheck(action == 102);
      break;
    case ID_EDIT_PDF_SELECT_GRAPHICS:
      OnUpdateEditSelect(ui);
      break;
    case ID_EDIT_PDF_SEARCH:
      OnUpdateEditSearch(ui);
      break;
    case ID_FILE_PDF_PRINT:
      ui->Enable(kind2 && (permissions & 0x4) && featureOn("Print"));
      break;
    default:  // the previous and next views
      ui->Enable(kind2);
      break;
  }
}

void CNyxView::OnPdfViewerCommand(UINT id) {
  if (!IsCommandEnabled(&CNyxView::OnUpdatePdfViewerCommand, id)) return;
  auto* pdf = dynamic_cast<CDOLVPDFControl*>(GetViewControl());
  if (!pdf) return;
  // The whole switch runs inside the guard, so an engine error in a command ends that command
  // without a message. Several cases call the view's plain handlers, which then act on the same
  // viewer.
  IgnoreDOLVError([&] {
    switch (id) {
      case ID_VIEW_PDF_DISPLAY_PAGEONLY:
      case ID_VIEW_PDF_DISPLAY_BOOKMARKS:
      case ID_VIEW_PDF_DISPLAY_THUMBNAILS:
        pdf->SetPDFDisplayMode(int(id - ID_VIEW_PDF_DISPLAY_PAGEONLY) + 1);
        break;
      case ID_VIEW_PDF_PAN:
        pdf->SetPDFPanTool();
        break;
      case ID_VIEW_PDF_ZOOM_IN:
      case ID_VIEW_PDF_ZOOM_OUT:
        pdf->EnableCaps(0x80, TRUE);
        pdf->SetLMBAction(id == ID_VIEW_PDF_ZOOM_IN ? 100 : 101);
        break;
      case ID_VIEW_PDF_ZOOM_FULL_RES:
        OnViewZoomFullRes();
        break;
      case ID_VIEW_PDF_ZOOM_FIT_BOTH:
        OnViewZoomFitBoth();
        break;
      case ID_VIEW_PDF_ZOOM_FIT_HORZ:
        OnViewZoomFitHorz();
        break;
      case ID_VIEW_PDF_PAGE_FIRST:
        SetPage(0, 1, 0, 1);
        break;
      case ID_VIEW_PDF_PAGE_LAST:
        // The page count serves as the number of the last page, since pages are counted from 1.
        SetPage(0, pdf->GetNumPages(), 0, 1);
        break;
      case ID_VIEW_PDF_PAGE_PREVIOUS:
        OnViewPagePrevious();
        break;
      case ID_VIEW_PDF_PAGE_NEXT:
        OnViewPageNext();
        break;
      case ID_VIEW_PDF_PREVIOUS_VIEW:
      case ID_VIEW_PDF_NEXT_VIEW:
        pdf->GoPDFView(id == ID_VIEW_PDF_PREVIOUS_VIEW ? 0 : 1);
        break;
      case ID_EDIT_PDF_SELECT_TEXT:
        pdf->SetPDFSelectTextTool();
        break;
      case ID_EDIT_PDF_SELECT_GRAPHICS:
        OnEditSelect();
        break;
      case ID_EDIT_PDF_SEARCH:
        OnEditSearch();
        break;
      case ID_FILE_PDF_PRINT:
        pdf->PrintInViewer();
        break;
      default:
        break;
    }
  });
}

// ---- previous zoom ---------------------------------------------------------------------

void CNyxView::OnUpdateZoomPrevious(CCmdUI* ui) { ui->Enable(IsCommandAllowed(ui->m_nID) && m_viewHistory.count > 1); }

void CNyxView::OnZoomPrevious() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateZoomPrevious, ID_VIEW_ZOOM_PREVIOUS)) return;
  // Entry 0 is the current view and older ones follow, which is why the command needs more than
  // one entry to be enabled.
  CViewHistory& h = m_viewHistory;
  if (h.count == 0) return;
  // Moves every entry one place forward, clears the last and lowers the count. It must not run on
  // an empty history, as the count would turn negative.
  auto drop = [&h] {
    for (int i = 0; i + 1 < CViewHistory::kMaxEntries; ++i) h.entries[i] = h.entries[i + 1];
    h.entries[CViewHistory::kMaxEntries - 1] = CViewHistory::Entry{};
    --h.count;
  };
  // The first drop removes the current view, and the one before it is then taken and dropped too.
  // With C, B, A in the list, newest first, B is shown and only A is left before the control gets
  // the new extents.
  drop();
  tagPAN_Rect range{};
  if (h.count > 0) {
    range = h.entries[0].extents;
    drop();
  }
  CDOLVControl* control = GetViewControl();
  if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { control->SetViewExtents(range); });
}

// ---- magnifier -----------------------------------------------------------------------------

void CNyxView::OnUpdateViewMagnify(CCmdUI* ui) {
  bool on = IsCommandAllowed(ui->m_nID);
  if (on && !IsControlBusy()) on = !DocumentPath(this).IsEmpty() && !Is3DView() && !IsPdfViewerMode();
  ui->Enable(on);
  // The mark belongs to magnifier kind 0 only; kind 1 has its own command. The window must exist
  // and be visible.
  ui->SetCheck(m_pMagnifier && m_pMagnifier->GetKind() == 0 && m_pMagnifier->GetSafeHwnd() &&
                       m_pMagnifier->IsWindowVisible()
                   ? 1
                   : 0);
}

void CNyxView::OnUpdateViewMagnifyWnd(CCmdUI* ui) {
  // This update handler also tidies up: a magnifier whose window is gone is deleted here.
  // Afterwards the pointer is either null or has a window, which the check mark below relies on.
  if (m_pMagnifier && !m_pMagnifier->GetSafeHwnd()) {
    delete m_pMagnifier;
    m_pMagnifier = nullptr;
  }
  ui->Enable(IsCommandAllowed(ui->m_nID) && !DocumentPath(this).IsEmpty() && !IsControlBusy() && !Is3DView() &&
             !IsPdfViewerMode());
  ui->SetCheck(m_pMagnifier && m_pMagnifier->GetKind() == 1 && m_pMagnifier->IsWindowVisible() ? 1 : 0);
}

void CNyxView::OnViewMagnify() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewMagnify, ID_VIEW_MAGNIFY)) return;
  StartMagnifier(0);
}

void CNyxView::OnViewMagnifyWnd() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewMagnifyWnd, ID_VIEW_MAGNIFYWND)) return;
  StartMagnifier(1);
}

void CNyxView::StartMagnifier(int kind) {
  // Other mouse modes are ended first, so the magnifier does not compete with panning, measuring
  // or link hovering for the mouse.
  if (IsInPanMode()) EndMouseMode();
  if (m_bEcadMeasuring) EndEcadMeasurement(TRUE);
  StopHyperlinkHover();
  if (m_pMagnifier) {
    // The kind has to be read before EndMagnifier closes the object. Choosing the same kind again
    // just closes it, and choosing the other kind closes the old one and opens the new.
    int was = m_pMagnifier->GetKind();
    EndMagnifier();
    if (was == kind) return;
  }
  // Kind 0 is a bare popup without a frame; kind 1 gets a title bar, a close box and a border for
  // resizing.
  DWORD style = kind == 0 ? WS_POPUP : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  OpenMagnifier(static_cast<IPanConvertView*>(this), kind, style, kind == 0 ? 7 : 5);
}

void CNyxView::EndMagnifier() { CloseMagnifier(); }

// ---- measurement sheet ---------------------------------------------------------------------

void CNyxView::OnUpdateMeasurementsDlg(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && !IsControlBusy() && m_fileInfo.nType != 0);
  // The check mark looks at the sheet that fits the current view, 3D or 2D. One of the other kind
  // does not count, even if it is still open.
  bool shown = false;
  if (Is3DView())
    shown = m_p3DMeasureSheet && m_p3DMeasureSheet->GetSafeHwnd() && m_p3DMeasureSheet->IsWindowVisible();
  else
    shown = m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd() && m_p2DMeasureSheet->IsWindowVisible();
  ui->SetCheck(shown ? 1 : 0);
}

void CNyxView::OnMeasurementsDlg() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateMeasurementsDlg, ID_MEASUREMENTS_DLG)) return;
  if (Is3DView()) {
    // The sheet on the page it shows (it closes), else opened on its first.
    C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet();
    Open3DMeasureSheet(sheet && sheet->GetSafeHwnd() ? sheet->GetActiveIndex() : 0, FALSE);
    return;
  }
  // The markup entity mode is cleared before measuring starts. The measurement then uses the kind
  // held in the view, so the command itself does not choose one.
  m_nMarkupEntityMode = 0;
  StartEcadMeasure(m_nEcadMeasureKind);
}
