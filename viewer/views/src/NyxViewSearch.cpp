// The main view's text searches (the text search dialog on drawings, the find
// dialog on tables and documents, the repeated search) and copying the view
// or its selection to the clipboard.
#include <DOLVException.h>
#include <IPanApp.h>
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <TextSearchDlg.h>
#include <afxdlgs.h>
#include <ctlbase/pantext.h>
#include <uilang.h>

#include <cstring>
#include <string>

// Finds text in the shown document and copies its selection. Drawings go through the text search
// dialog and FindText, while tables, documents and the outside PDF viewer go through the find
// dialog, whose registered message leads to OnFindReplace and FindInTable. Both ways share
// m_searchRecord, which keeps the options and the last hit, and a repeated search takes its text
// from m_strSearchText. Each dialog is created once, remembered by pointer, and forgotten when it
// reports that it is closing.
const UINT CNyxView::s_nFindReplaceMessage = ::RegisterWindowMessage(FINDMSGSTRING);

namespace {

// A drawing from a PDF or illustration file (file-information text at byte
// 332).
bool IsPdfLike(const PAN_CtlFileInfo& info) {
  // The byte offset depends on the exact layout of PAN_CtlFileInfo, so a changed or moved member
  // before it breaks this test without any compile error. Only the beginning of the text is
  // compared, and a version after the name does not matter.
  const char* text = reinterpret_cast<const char*>(&info) + 332;
  return std::strncmp(text, "Adobe PDF", 9) == 0 || std::strncmp(text, "Adobe Illustrator", 17) == 0;
}

void NotFound() { AfxMessageBox(CTranslationUtils::sTranslate("IDS_STRING_NOTFOUND", "Text not found."), MB_ICONINFORMATION); }

}  // namespace

// ---- enabling ---------------------------------------------------------------------------------

void CNyxView::OnUpdateEditSearch(CCmdUI* ui) {
  // The kind tested here is the file's own, even for a PDF in the outside viewer. OnEditSearch
  // then treats such a PDF as kind 5.
  int kind = m_fileInfo.nType;
  ui->Enable(IsCommandAllowed(ui->m_nID) && kind >= 2 && kind <= 6 && !IsControlBusy() && !Is3D());
}

void CNyxView::OnUpdateEditRepeatSearch(CCmdUI* ui) {
  int kind = m_fileInfo.nType;
  ui->Enable(IsCommandAllowed(ui->m_nID) && kind >= 2 && kind <= 6 && !IsControlBusy());
}

void CNyxView::OnUpdateEditCopy(CCmdUI* ui) {
  IPanApp* app = GetPanApp();
  bool on = IsCommandAllowed(ui->m_nID) && !(app && app->IsFeatureDisabled("Clipboard"));
  CDOLVControl* control = GetViewControl();
  // A document in the outside PDF viewer copies as the viewer's window
  // allows (capability bit 0x10).
  if (on && IsPdfViewerMode()) {
    // For the outside viewer this one bit decides; the engine's selection count is not asked for.
    on = (GetPdfViewerCaps() & 0x10) != 0;
  } else if (on) {
    // An engine error or a missing window counts as no selection. The command can still be enabled
    // through IsSelected.
    int selections = 0;
    if (control && control->GetSafeHwnd()) {
      try {
        selections = control->GetNumSels();
      } catch (CDOLVException* e) {
        LogDOLVError(e);
        selections = 0;
      }
    }
    on = m_fileInfo.nType != 0 && !(m_fileInfo.dwHints & 0x40000000) && !IsControlBusy() &&
         (selections > 0 || IsSelected(nullptr));
  }
  ui->Enable(on);
}

// ---- searching --------------------------------------------------------------------------------

DWORD CNyxView::GetFindFlags() const { return GetSearchOptions(m_searchRecord); }

void CNyxView::OnEditSearch() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateEditSearch, ID_EDIT_SEARCH)) return;
  int kind = IsPdfViewerMode() ? 5 : m_fileInfo.nType;
  CDOLVControl* control = GetViewControl();
  if (kind == 2) {
    // There is at most one search window. A second command only brings it to the front, so the
    // pointer has to be cleared when the window closes, which FindText does on kFindClosing.
    if (m_pTextSearchDlg) {
      m_pTextSearchDlg->SetFocus();
      return;
    }
    // The drawing's text strings, those of every page: the dialog lists them.
    bool strings = false;
    try {
      if (control && control->GetSafeHwnd()) {
        PanStringEnumPtr texts;
        control->GetString((UINT)-2, &texts);
        strings = texts && texts->IsValid();
      }
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      strings = false;
    }
    if (!strings) {
      AfxMessageBox(CTranslationUtils::sTranslate("IDS_NO_TEXTSTRINGS", "The document has no text."), MB_ICONINFORMATION);
      return;
    }
    auto* dlg = new CTextSearchDlg(this, static_cast<IPanConvertView*>(this), GetFindFlags(), IsPdfLike(m_fileInfo));
    try {
      // A failed Create is turned into an exception, so one place deletes the dialog. The member
      // is set only after success and therefore never points to a deleted window.
      if (!dlg->Create()) AfxThrowMemoryException();
      m_pTextSearchDlg = dlg;
    } catch (CMemoryException* e) {
      e->Delete();
      delete dlg;
    }
    return;
  }
  if (kind >= 3 && kind <= 6) {
    if (m_pFindDlg) {
      m_pFindDlg->SetFocus();
      return;
    }
    // Must be on the heap, because this MFC dialog deletes itself when its window is destroyed. It
    // is deleted by hand only if the window was never created.
    auto* dlg = new CFindReplaceDialog;
    try {
      if (!dlg->Create(TRUE, "", nullptr, GetFindFlags(), this)) AfxThrowMemoryException();
      m_pFindDlg = dlg;
    } catch (CMemoryException* e) {
      e->Delete();
      delete dlg;
    }
  }
}

LRESULT CNyxView::OnFindReplace(WPARAM, LPARAM l) {
  auto* record = reinterpret_cast<FINDREPLACE*>(l);
  if (!record) return 0;
  // The dialog is closing and will delete itself, so the pointer is only forgotten here. Deleting
  // it as well would free it twice.
  if (record->Flags & FR_DIALOGTERM) {
    m_pFindDlg = nullptr;
    return 0;
  }
  m_strSearchText = record->lpstrFindWhat ? record->lpstrFindWhat : "";
  return FindInTable(record->Flags, m_strSearchText);
}

BOOL CNyxView::FindInTable(DWORD flags, LPCSTR text) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || !text || !*text) return FALSE;
  PAN_CtlSearchInfo& r = m_searchRecord;
  r.nMode = 1;
  bool pdf = IsPdfViewerMode();
  int kind = pdf ? 5 : m_fileInfo.nType;
  TextSearchResult result;
  try {
    // In the outside viewer the search goes on from the last hit, as the caret is not read there.
    // Everywhere else it starts at the caret, so a click in the document moves the starting point.
    PAN_CtlCaretPos at = r.Hit;
    if (!pdf) control->GetCaretPos(at);
    result = SearchFromCaret(*control, r, kind, text, flags, at);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  // The message appears only for a search that ran to its end without a hit. An engine error and
  // an abandoned search both return FALSE without it.
  if (result == TextSearchResult::kNotFound && !(flags & kFindQuiet)) NotFound();
  return result == TextSearchResult::kFound;
}

BOOL CNyxView::FindText(LPCSTR text, DWORD flags) {
  // The closing window is forgotten even without a control: it is gone.
  if (flags & kFindClosing) {
    m_pTextSearchDlg = nullptr;
    return FALSE;
  }
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return FALSE;
  if (!text || !*text || m_fileInfo.nType != 2) return FALSE;
  PAN_CtlSearchInfo& r = m_searchRecord;
  r.nMode = 1;
  // The caller may pass the buffer of m_strSearchText itself, as the repeated search does. The
  // copy keeps the text valid even if that member changes while the search runs.
  std::string kept = text;
  try {
    TextSearchResult result = SearchDrawingText(*control, r, kept.c_str(), flags);
    if (result == TextSearchResult::kAbandoned) return FALSE;
    if (result == TextSearchResult::kNotFound) {
      if (!(flags & kFindQuiet)) NotFound();
      return FALSE;
    }
    m_bDrawHitHighlight = TRUE;
    BOOL turned = FALSE;
    // A hit that cannot be shown is dropped by setting the count to 0, and the caller sees the
    // same FALSE as for no hit.
    if (!ShowSearchHit(*control, r, &turned)) {
      r.nHits = 0;
      return FALSE;
    }
    if (turned)
      if (auto* dlg = dynamic_cast<CTextSearchDlg*>(m_pTextSearchDlg)) dlg->Refresh();
    return TRUE;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
}

void CNyxView::OnEditRepeatSearch() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateEditRepeatSearch, ID_EDIT_REPEATSEARCH)) return;
  int kind = IsPdfViewerMode() ? 5 : m_fileInfo.nType;
  // Uses the text of the last search and the options kept in the search record, so no dialog has
  // to be open.
  if (kind == 2) FindText(m_strSearchText, GetFindFlags());
  else if (kind >= 3 && kind <= 6) FindInTable(GetFindFlags(), m_strSearchText);
}

BOOL CNyxView::SearchText(LPCSTR text, DWORD flags) {
  // The text is stored first and the search then reads the member, so a later repeated search
  // looks for the same text.
  SetSearchText(text);
  int kind = IsPdfViewerMode() ? 5 : m_fileInfo.nType;
  if (kind == 2) return FindText(m_strSearchText, flags);
  if (kind >= 3 && kind <= 6) return FindInTable(flags, m_strSearchText);
  return FALSE;
}

// ---- copying ----------------------------------------------------------------------------------

UINT INyxViewFileHooks::GetCopyFormats(int kind) {
  switch (kind) {
    case 1:
    case 2: return kCopyDib | kCopyBitmap | kCopyMetafile;
    case 3:
    case 4: return kCopyText | kCopyRichText | kCopyInclude;
    case 5: return kCopyText | kCopyRichText;
    default: return 0;
  }
}

void CNyxView::HighlightSelection(BOOL on) {
  if (C3DSelector* selector = Get3DSelector()) selector->HighlightNodes(on != FALSE);
}

void CNyxView::OnEditCopy() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateEditCopy, ID_EDIT_COPY)) return;
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  if (hooks->IsInPlaceMain()) return;
  // Selected markups come first: if they were copied, the document's own selection is left alone.
  if (CopyMarkupSelection()) return;
  CDOLVControl* control = GetViewControl();
  if (!control) return;
  UINT formats = hooks->GetCopyFormats(m_fileInfo.nType);
  // The 3D highlight is off while the engine copies. Engine errors are caught in between, so it is
  // switched on again after a failed copy too.
  HighlightSelection(0);
  try {
    control->Copy(formats);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  HighlightSelection(1);
}
