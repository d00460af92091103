// The view document embedded in a container: what its storage holds, its
// frame and bars while in place.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxOle.h>

void CNyxDoc::Serialize(CArchive& ar) {
  CDOLVControl* control = GetViewControl();
  if (ar.IsStoring()) {
    // A view that shows no file (its stored one did not open) keeps
    // what was stored, so saving again loses nothing.
    CString path = GetFilePath();
    tagPAN_Rect extents = m_serverView.extents;
    COLORREF background = m_serverView.background;
    PAN_CtlFileInfo shown{};
    try {
      if (control) control->GetFile(shown);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    bool showsNothing = !control || shown.nType == PAN_KIND_NONE;
    if (path.IsEmpty() || (showsNothing && path == m_serverView.path)) {
      path = m_serverView.path;
    } else if (control) {
      control->GetViewExtents(extents);
      background = control->GetFgBgColor(1);
    }
    ar << path;
    if (!path.IsEmpty()) {
      ar << extents.min.x << extents.min.y << extents.max.x << extents.max.y;
      ar << (DWORD)background;
    }
    COleDocument::Serialize(ar);
    return;
  }

  // Loading: the whole record first (a short stream is a load error before
  // anything changes), then the file.
  CString path;
  ar >> path;
  ServerViewRecord record = m_serverView;
  record.path = path;
  if (!path.IsEmpty()) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    DWORD colour = 0;
    ar >> x1 >> y1 >> x2 >> y2 >> colour;
    record.extents = tagPAN_Rect{{x1, y1, 0}, {x2, y2, 0}};
    record.background = colour;
  }
  m_serverView = record;
  if (!path.IsEmpty()) {
    CNyxApp::Report("embedding: loading %s", (LPCSTR)path);
    if (!OnOpenDocument(path)) {
      CNyxApp::Report("embedding: %s does not open", (LPCSTR)path);
      AfxThrowArchiveException(CArchiveException::genericException, path);
    }
    if ((control = GetViewControl())) {
      try {
        // The stored view comes back at once, so a container that draws the
        // object without activating it sees what was saved.
        control->SetViewExtents(record.extents);
        control->SetFgBgColor(1, record.background);
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
    }
  }
  COleDocument::Serialize(ar);
}

BOOL CNyxDoc::CanCloseFrame(CFrameWnd* pFrame) {
  POSITION pos = GetStartPosition();
  if (GetNextClientItem(pos)) return FALSE;
  return CNyxBaseDoc::CanCloseFrame(pFrame);
}

void CNyxDoc::OnDeactivateUI(BOOL bUndoable) {
  UpdateAllItems(nullptr);
  CNyxBaseDoc::OnDeactivateUI(bUndoable);
}

void CNyxDoc::OnShowControlBars(CFrameWnd* pFrameWnd, BOOL bShow) {
  if (auto* frame = dynamic_cast<CNyxInPlaceFrame*>(GetInPlaceFrame())) frame->ShowToolbarsForKind(bShow ? m_nKind : 0);
  CNyxBaseDoc::OnShowControlBars(pFrameWnd, bShow);
  if (m_serverView.path.IsEmpty()) return;
  if (CDOLVControl* control = GetViewControl()) {
    try {
      control->SetViewExtents(m_serverView.extents);
      control->SetFgBgColor(1, m_serverView.background);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
}
