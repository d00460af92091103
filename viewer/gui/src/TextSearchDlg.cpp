// The find dialog of vector drawings: its controls, the list of the drawing's
// texts, and the searches handed to the view.
#include <DOLVControl.h>
#include <TextSearchDlg.h>
#include <afxrescode.h>
#include <ctlbase/pantext.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <mutex>
#include <string>

namespace {

// The first three travel in options both ways; kSearchEnded is only sent, when the dialog is
// destroyed. Down with match case is 0x1 | 0x4 = 0x5.
constexpr DWORD kDown = 0x1, kWholeWord = 0x2, kMatchCase = 0x4, kSearchEnded = 0x40;

void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "IDS_TEXTSEARCH_TITLE";
    d.cx = 360;
    d.cy = 260;
    // WS_GROUP on Up, with Down right behind it, makes them one radio group; DDX_Radio numbers it
    // from Up, which gives m_nDirection 0 for up and 1 for down. LBS_NOTIFY is needed for the
    // list's selection and double-click messages.
    d.items = {
        {"Static", "IDS_TEXTSEARCH_FIND", 0xFFFF, SS_LEFT, 8, 10, 60, 18},
        {"Edit", "", IDC_TEXTSEARCH_TEXT, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 8, 186, 20},
        {"Button", "IDS_TEXTSEARCH_WHOLEWORD", IDC_TEXTSEARCH_WHOLEWORD, WS_TABSTOP | BS_AUTOCHECKBOX, 8, 36, 150, 18},
        {"Button", "IDS_TEXTSEARCH_MATCHCASE", IDC_TEXTSEARCH_MATCHCASE, WS_TABSTOP | BS_AUTOCHECKBOX, 8, 58, 150, 18},
        {"Button", "IDS_TEXTSEARCH_UP", IDC_TEXTSEARCH_UP, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 170, 36, 80, 18},
        {"Button", "IDS_TEXTSEARCH_DOWN", IDC_TEXTSEARCH_DOWN, BS_AUTORADIOBUTTON, 170, 58, 80, 18},
        {"Button", "IDS_TEXTSEARCH_FINDNEXT", IDC_TEXTSEARCH_FINDNEXT, WS_TABSTOP | BS_DEFPUSHBUTTON, 268, 8, 84, 24},
        {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 268, 38, 84, 24},
        {"Button", "IDHELP", IDHELP, WS_TABSTOP, 268, 68, 84, 24},
        {"ListBox", "", IDC_TEXTSEARCH_LIST, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 8, 100,
         344, 150}};
    AfxRegisterDialogTemplate(IDD_TEXTSEARCH, d);
  });
}

}  // namespace

BEGIN_MESSAGE_MAP(CTextSearchDlg, CDialog)
  ON_BN_CLICKED(IDC_TEXTSEARCH_WHOLEWORD, &CTextSearchDlg::OnControlsChanged)
  ON_BN_CLICKED(IDC_TEXTSEARCH_MATCHCASE, &CTextSearchDlg::OnControlsChanged)
  ON_BN_CLICKED(IDC_TEXTSEARCH_UP, &CTextSearchDlg::OnControlsChanged)
  ON_BN_CLICKED(IDC_TEXTSEARCH_DOWN, &CTextSearchDlg::OnControlsChanged)
  ON_EN_CHANGE(IDC_TEXTSEARCH_TEXT, &CTextSearchDlg::OnControlsChanged)
  ON_BN_CLICKED(IDC_TEXTSEARCH_FINDNEXT, &CTextSearchDlg::OnFindNext)
  ON_LBN_SELCHANGE(IDC_TEXTSEARCH_LIST, &CTextSearchDlg::OnPickString)
  ON_LBN_DBLCLK(IDC_TEXTSEARCH_LIST, &CTextSearchDlg::OnPickAndFind)
END_MESSAGE_MAP()

CTextSearchDlg::CTextSearchDlg(CWnd* parent, IPanConvertView* owner, DWORD options, BOOL noList)
    : CDialog((RegisterTemplate(), IDD_TEXTSEARCH), parent), m_bNoList(noList), m_pOwner(owner), m_pParent(parent) {
  // No window exists yet, so this only sets the members; OnInitDialog() shows them later.
  SetFlags(options);
}

BOOL CTextSearchDlg::Create() { return CDialog::Create(IDD_TEXTSEARCH, m_pParent); }

DWORD CTextSearchDlg::GetFlags() const {
  return (m_nDirection == 1 ? kDown : 0) | (m_bWholeWord ? kWholeWord : 0) | (m_bMatchCase ? kMatchCase : 0);
}

void CTextSearchDlg::SetFlags(DWORD options) {
  m_bMatchCase = (options & kMatchCase) ? 1 : 0;
  m_bWholeWord = (options & kWholeWord) ? 1 : 0;
  m_nDirection = (options & kDown) ? 1 : 0;
  if (m_hWnd) UpdateControls();
}

void CTextSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_TEXTSEARCH_MATCHCASE, m_bMatchCase);
  DDX_Check(pDX, IDC_TEXTSEARCH_WHOLEWORD, m_bWholeWord);
  DDX_Radio(pDX, IDC_TEXTSEARCH_UP, m_nDirection);
  DDX_Text(pDX, IDC_TEXTSEARCH_TEXT, m_strSearch);
  if (!m_bNoList) DDX_LBString(pDX, IDC_TEXTSEARCH_LIST, m_strListText);
}

BOOL CTextSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_TEXTSEARCH);
  CWnd* list = GetDlgItem(IDC_TEXTSEARCH_LIST);
  if (!m_bNoList) {
    FillStrings();
  } else if (list) {
    // No list: the dialog ends at the list's top, or below the Help button
    // when that reaches further down.
    CRect listRect, window, client;
    list->GetWindowRect(&listRect);
    ScreenToClient(&listRect);
    int bottom = listRect.top;
    if (CWnd* help = GetDlgItem(IDHELP)) {
      CRect helpRect;
      help->GetWindowRect(&helpRect);
      ScreenToClient(&helpRect);
      if (helpRect.bottom + 10 > bottom) bottom = helpRect.bottom + 10;
    }
    list->ShowWindow(SW_HIDE);
    GetWindowRect(&window);
    GetClientRect(&client);
    // Frame height plus bottom. With the template's numbers taken unscaled, Help ends at 68 + 24 =
    // 92, and 92 + 10 = 102 exceeds the list top of 100, so bottom is 102; a window 290 high with
    // a client area of 260 becomes 30 + 102 = 132 high.
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - client.Height() + bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (CWnd* edit = GetDlgItem(IDC_TEXTSEARCH_TEXT)) edit->SetFocus();
  UpdateControls();
  return FALSE;
}

void CTextSearchDlg::FillStrings() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TEXTSEARCH_LIST));
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!list) return;
  list->ResetContent();
  if (!control || !control->GetSafeHwnd()) return;
  try {
    // The text strings of every page of the drawing, as wide texts.
    PanStringEnumPtr texts;
    control->GetString((UINT)-2, &texts);
    for (; texts && texts->IsValid(); texts->Next()) {
      const std::u16string& wide = texts->Current();
      if (wide.empty()) continue;
      // The first call only measures. The length is passed explicitly, so size counts no
      // terminator and the second call fills text exactly.
      int size = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
      if (size <= 0) continue;
      std::string text((size_t)size, '\0');
      ::WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), text.data(), size, nullptr, nullptr);
      // The quotes are part of the entry, and OnPickString() removes them again.
      CString entry = CString("\"") + text.c_str() + "\"";
      // Texts that differ only in letter case are listed once.
      if (list->FindStringExact(-1, entry) == LB_ERR) list->AddString(entry);
    }
  } catch (CDOLVException* e) {
    // Entries added before the exception stay in the list.
    LogDOLVError(e);
  }
}

void CTextSearchDlg::UpdateControls() {
  CheckDlgButton(IDC_TEXTSEARCH_MATCHCASE, m_bMatchCase ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TEXTSEARCH_WHOLEWORD, m_bWholeWord ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TEXTSEARCH_UP, m_nDirection == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TEXTSEARCH_DOWN, m_nDirection == 1 ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* edit = GetDlgItem(IDC_TEXTSEARCH_TEXT)) {
    CString shown;
    edit->GetWindowText(shown);
    // Writing only a changed text matters: SetWindowText() makes the edit send EN_CHANGE, which
    // leads back here through OnControlsChanged(). Rewriting the same text would never end, and
    // would move the caret while the user types.
    if (shown != m_strSearch) edit->SetWindowText(m_strSearch);
  }
  if (CWnd* find = GetDlgItem(IDC_TEXTSEARCH_FINDNEXT)) find->EnableWindow(!m_strSearch.IsEmpty());
}

void CTextSearchDlg::OnControlsChanged() {
  // Read first, then write: UpdateControls() shows the members, so calling it before UpdateData()
  // would undo the user's click.
  UpdateData(TRUE);
  UpdateControls();
}

void CTextSearchDlg::OnPickString() {
  UpdateData(TRUE);
  // The letter A with its quotes has length 3 and yields Mid(1, 1), the bare A. No selection gives
  // an empty string, and the typed search text is kept.
  if (m_strListText.GetLength() >= 2) m_strSearch = m_strListText.Mid(1, m_strListText.GetLength() - 2);
  UpdateControls();
}

void CTextSearchDlg::OnPickAndFind() {
  // The pick must come first, since OnFindNext() searches for m_strSearch.
  OnPickString();
  OnFindNext();
}

void CTextSearchDlg::OnFindNext() {
  if (!m_pOwner || m_strSearch.IsEmpty()) return;
  m_pOwner->SetSearchText(m_strSearch);
  m_pOwner->FindText(m_strSearch, GetFlags());
}

BOOL CTextSearchDlg::Find(LPCSTR text) {
  if (!m_pOwner) return FALSE;
  // Null is shown as an empty text, but the owner receives the pointer as given, so it can still
  // tell null from empty.
  m_strSearch = text ? text : "";
  if (m_hWnd) UpdateControls();
  return m_pOwner->FindText(text, GetFlags());
}

// The dialog is modeless: CDialog's own OnCancel() would call EndDialog(), which hides such a
// window without destroying it.
void CTextSearchDlg::OnCancel() { DestroyWindow(); }

void CTextSearchDlg::PostNcDestroy() {
  // The window is gone: the owner hears that the search has ended.
  IPanConvertView* owner = m_pOwner;
  // Cleared before the call, so that a call back into this dialog from FindText() finds no owner
  // and starts no search.
  m_pOwner = nullptr;
  if (owner) owner->FindText(nullptr, kSearchEnded);
  // The dialog owns itself, so it must be created with new, and no member may be touched after
  // this line.
  delete this;
}
