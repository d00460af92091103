// The control view's text search: Edit Search and Repeat Search, the text
// search dialog of drawings with the zoom to each hit and its outline, and
// the find dialog of tables and documents searching from the caret.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <TextSearch.h>
#include <TextSearchDlg.h>
#include <afxdlgs.h>
#include <ctlbase/panmsgs.h>
#include <uilang.h>
#include <utf8text.h>

#include <cstring>
#include <string>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

const UINT CNyxXView::s_nFindMessage = ::RegisterWindowMessage(FINDMSGSTRING);

namespace {

bool IsCaretKind(int kind) { return kind >= PAN_KIND_DATABASE && kind <= PAN_KIND_ARCHIVE; }

void ShowNotFound() { AfxMessageBox(CTranslationUtils::sTranslate("IDS_STRING_NOTFOUND"), MB_OK); }

}  // namespace

void CNyxXView::OnUpdateEditSearch(CCmdUI* ui) {
  const int kind = Engine() ? GetFileInfo().nType : PAN_KIND_NONE;
  ui->Enable((kind == PAN_KIND_VECTOR || IsCaretKind(kind)) && !IsControlBusy());
}

void CNyxXView::SetFindText(LPCSTR text) {
  // At most 99 bytes, cut before a character that would not fit whole.
  const size_t length = Utf8PrefixLength(text, sizeof m_szFindText - 1);
  if (length) std::memcpy(m_szFindText, text, length);
  m_szFindText[length] = 0;
}

void CNyxXView::OnEditSearch() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEditSearch)) return;
  CDOLVControl* c = Engine();
  if (!c) return;
  const int kind = GetFileInfo().nType;
  const DWORD flags = GetSearchOptions(m_searchRequest);
  if (kind == PAN_KIND_VECTOR) {
    if (m_pTextSearchDlg) {
      m_pTextSearchDlg->SetFocus();
      return;
    }
    int32_t strings = 0;
    IgnoreDOLVError([&] { c->GetString(UINT(-1), &strings); });
    if (strings <= 0) {
      AfxMessageBox(CTranslationUtils::sTranslate("IDS_NO_TEXTSTRINGS"), MB_OK);
      return;
    }
    auto* dialog = new CTextSearchDlg(this, static_cast<IPanConvertView*>(this), flags, FALSE);
    // A window that cannot be made counts as memory that ran out.
    if (dialog->Create()) m_pTextSearchDlg = dialog;
    else delete dialog;
  } else if (IsCaretKind(kind)) {
    if (m_pFindDlg) {
      m_pFindDlg->SetFocus();
      return;
    }
    auto* dialog = new CFindReplaceDialog;
    if (dialog->Create(TRUE, m_szFindText, nullptr, flags, this)) {
      m_pFindDlg = dialog;
      m_hFindDlg = dialog->GetSafeHwnd();
    } else {
      delete dialog;
    }
  }
}

LRESULT CNyxXView::OnFindReplace(WPARAM, LPARAM l) {
  const auto* record = reinterpret_cast<const FINDREPLACE*>(l);
  if (!record) return 0;
  if (record->Flags & FR_DIALOGTERM) {
    m_pFindDlg = nullptr;
    return 0;
  }
  SetFindText(record->lpstrFindWhat);
  SearchCaretDocument(record->Flags, m_szFindText);
  return 0;
}

void CNyxXView::OnEditRepeatSearch() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEditSearch)) return;
  const int kind = GetFileInfo().nType;
  const DWORD flags = GetSearchOptions(m_searchRequest);
  // A drawing repeats the text its dialog searched last.
  if (kind == PAN_KIND_VECTOR) FindText(m_strSearchText.c_str(), flags);
  else if (IsCaretKind(kind)) SearchCaretDocument(flags, m_szFindText);
}

void CNyxXView::SetSearchText(LPCSTR text) { m_strSearchText = text ? text : ""; }

BOOL CNyxXView::FindText(LPCSTR text, DWORD flags) {
  if (flags & kFindClosing) {
    m_pTextSearchDlg = nullptr;
    return FALSE;
  }
  CDOLVControl* c = Engine();
  if (!c || !text || !*text || GetFileInfo().nType != PAN_KIND_VECTOR) return FALSE;
  const std::string kept = text;
  BOOL shown = FALSE;
  try {
    const TextSearchResult result = SearchDrawingText(*c, m_searchRequest, kept.c_str(), flags);
    if (result == TextSearchResult::kNotFound) ShowNotFound();
    if (result != TextSearchResult::kFound) return FALSE;
    // A new hit waits for its own second paint.
    m_bOutlinePending = TRUE;
    m_nOutlineToggle = 0;
    BOOL turned = FALSE;
    shown = ShowSearchHit(*c, m_searchRequest, &turned);
    if (turned)
      if (auto* dialog = dynamic_cast<CTextSearchDlg*>(m_pTextSearchDlg)) dialog->Refresh();
    if (shown) c->Paint();
  } catch (CDOLVException*) {
    return FALSE;
  }
  return shown;
}

int CNyxXView::SearchCaretDocument(DWORD flags, LPCSTR text) {
  CDOLVControl* c = Engine();
  if (!c) return 0;
  SetSearchOptions(m_searchRequest, flags);
  if (!text || !*text) return 0;
  const std::string kept = text;
  IgnoreDOLVError([&] {
    PAN_CtlCaretPos caret{};
    c->GetCaretPos(caret);
    if (SearchFromCaret(*c, m_searchRequest, GetFileInfo().nType, kept.c_str(), flags, caret) ==
        TextSearchResult::kNotFound)
      ShowNotFound();
  });
  return 0;
}

void CNyxXView::DrawSearchHitOutline() {
  CDOLVControl* c = Engine();
  if (!c || m_searchRequest.nFound != 1 || !m_bOutlinePending) return;
  // The paint right after the zoom goes by; the one after it is outlined.
  if (++m_nOutlineToggle == 1) return;
  m_nOutlineToggle = 0;
  IgnoreDOLVError([&] { DrawSearchHitOutlines(*this, *c, m_searchRequest); });
  m_bOutlinePending = FALSE;
}

void CNyxXView::EndSearchDialogs() {
  // Both go when both are open (a drawing's and then a table's): either
  // would otherwise outlive the view it reports to.
  if (m_pFindDlg) {
    CFindReplaceDialog* dialog = m_pFindDlg;
    m_pFindDlg = nullptr;
    // The find dialog deletes itself with its window, which may have gone
    // with the host's window before the view without a word to it.
    if (::IsWindow(m_hFindDlg) && CWnd::FromHandlePermanent(m_hFindDlg) == dialog) dialog->DestroyWindow();
  }
  if (m_pTextSearchDlg) {
    // Detached first: the closing dialog does not call back into the view.
    if (auto* dialog = dynamic_cast<CTextSearchDlg*>(m_pTextSearchDlg)) dialog->DetachOwner();
    CWnd* dialog = m_pTextSearchDlg;
    m_pTextSearchDlg = nullptr;
    if (dialog->GetSafeHwnd()) dialog->DestroyWindow();
  }
}
