// The file browser dialog, its list and its folder watcher.
#include <NyxApp.h>
#include <NyxBrowseDlg.h>
#include <NyxDocs.h>
#include <win32/changenotify.h>
#include <afxrescode.h>
#include <baseio.h>
#include <uilang.h>

#include <cstring>
#include <mutex>

namespace {

// Shows the files of one folder, or of a wildcard pattern, in an owner-drawn list, and opens the
// file the user picks. m_strFolder holds the folder or pattern and m_nStale marks the list as out
// of date. A change of folder sets both, and RefreshList then fills the list at once, or when the
// window is next shown. A second thread waits for changes in the folder and posts kReloadMessage,
// so list work stays on the dialog's own thread. File list mode replaces the folder by a given set
// of paths.
constexpr UINT_PTR kTimer = 1010;
constexpr UINT kHelpButton = 57670;

// The constructor and Create both call this, so call_once keeps the template from being registered
// twice.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "IDS_FILE_BROWSE";
    d.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    d.cx = 165;
    d.cy = 260;
    // DrawItem reads its text back with GetText, which needs LBS_HASSTRINGS beside the owner-draw
    // style.
    d.items = {
        {"Edit", "", IDC_BROWSE_FOLDER, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 157, 20},
        {"ListBox", "", IDC_BROWSE_LIST,
         WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY |
             LBS_NOINTEGRALHEIGHT,
         4, 28, 157, 196},
        {"Button", "D_CLOSE2", IDCANCEL, WS_TABSTOP, 4, 230, 76, 24},
        {"Button", "D_HELP0", kHelpButton, WS_TABSTOP, 85, 230, 76, 24}};
    AfxRegisterDialogTemplate(IDD_FILE_BROWSE, d);
  });
}

// Restores the earlier value instead of clearing it, so guards can nest. OnChangeFolder holds one
// while WriteControls makes another; when the inner one ends the flag is still true, and further
// edit notifications stay ignored.
struct FolderGuard {
  bool& flag;
  bool was;
  explicit FolderGuard(bool& f) : flag(f), was(f) { flag = true; }
  ~FolderGuard() { flag = was; }
};

// Decides whether m_strFolder is read as a plain folder or as a pattern.
bool HasWildcard(const CString& s) { return s.Find('*') >= 0 || s.Find('?') >= 0; }

}  // namespace

// ---- list ----------------------------------------------------------------------------------

void CBrowseSubListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  HDC hdc = dis->hDC;
  // The colours and background mode set below are undone by RestoreDC at the end, so they don't
  // leak into the next item.
  int saved = ::SaveDC(hdc);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  HBRUSH brush = ::CreateSolidBrush(selected ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetBkColor(hdc));
  ::FillRect(hdc, &dis->rcItem, brush);
  ::DeleteObject(brush);
  if (selected) ::SetTextColor(hdc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  // An empty list can ask for its focus rectangle with itemID -1; then only the background and the
  // focus are drawn.
  if (int(dis->itemID) >= 0 && int(dis->itemID) < GetCount()) {
    CString text;
    GetText(int(dis->itemID), text);
    ::SetBkMode(hdc, TRANSPARENT);
    int x = dis->rcItem.left, y = dis->rcItem.top;
    // Non-zero item data marks a folder. It is shown in angle brackets and drawn twice, one pixel
    // apart, to look bold.
    if (GetItemData(int(dis->itemID))) {
      CString shown = "<" + text + ">";
      ::TextOutA(hdc, x, y, shown, shown.GetLength());
      ::TextOutA(hdc, x + 1, y + 1, shown, shown.GetLength());
    } else {
      ::TextOutA(hdc, x, y, text, text.GetLength());
    }
  }
  if (dis->itemState & ODS_FOCUS) ::DrawFocusRect(hdc, &dis->rcItem);
  ::RestoreDC(hdc, saved);
}

int CBrowseSubListBox::CompareItem(LPCOMPAREITEMSTRUCT cis) {
  auto text = [](ULONG_PTR data) { return data ? reinterpret_cast<LPCSTR>(data) : ""; };
  LPCSTR a = text(cis->itemData1), b = text(cis->itemData2);
  // Puts "." first, ".." second and other names after them in the locale's order. Comparing ".."
  // with "abc" gives ranks 1 and 2, so the result is -1 without strcoll.
  auto rank = [](LPCSTR s) { return std::strcmp(s, ".") == 0 ? 0 : std::strcmp(s, "..") == 0 ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  int r = std::strcoll(a, b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// ---- dialog --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBrowseDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_BROWSE_LIST, &CBrowseDlg::OnSelChangeList)
  ON_EN_CHANGE(IDC_BROWSE_FOLDER, &CBrowseDlg::OnChangeFolder)
  ON_LBN_DBLCLK(IDC_BROWSE_LIST, &CBrowseDlg::OnDblClkList)
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_WM_GETMINMAXINFO()
  ON_WM_SIZE()
  ON_MESSAGE(CBrowseDlg::kReloadMessage, &CBrowseDlg::OnReload)
END_MESSAGE_MAP()

CBrowseDlg::CBrowseDlg(CWnd* owner) : CDialog(IDD_FILE_BROWSE, owner), m_pOwner(owner) { RegisterTemplate(); }

CBrowseDlg::~CBrowseDlg() { StopWatcher(); }

BOOL CBrowseDlg::Create(CWnd* owner) {
  RegisterTemplate();
  m_pOwner = owner;
  return CDialog::Create(IDD_FILE_BROWSE, owner);
}

BOOL CBrowseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILE_BROWSE);
  // Subclassing routes the control's messages to m_list, so its own DrawItem can run.
  m_list.SubclassDlgItem(IDC_BROWSE_LIST, this);
  // SetFileList may have been called before the window existed; the folder field is then hidden
  // here.
  if (m_nFileListMode)
    if (CWnd* edit = GetDlgItem(IDC_BROWSE_FOLDER)) edit->ShowWindow(SW_HIDE);
  CRect rc;
  GetWindowRect(&rc);
  // The size from the template becomes both the smallest size allowed and the base for the
  // differences in OnSize.
  m_nLastWidth = m_nMinWidth = rc.Width();
  m_nLastHeight = m_nMinHeight = rc.Height();
  return TRUE;
}

// The members to the controls; the folder text written is no typing.
void CBrowseDlg::WriteControls() {
  FolderGuard guard(m_bInFolderChange);
  UpdateData(FALSE);
}

void CBrowseDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_BROWSE_FOLDER, m_strFolder);
  DDX_LBString(pDX, IDC_BROWSE_LIST, m_strSelected);
}

CString CBrowseDlg::GetFolder() const {
  if (!HasWildcard(m_strFolder)) return m_strFolder;
  char drive[MAX_PATH] = {}, folder[MAX_PATH] = {}, out[MAX_PATH] = {};
  PANsplitpath(m_strFolder, drive, folder, nullptr, nullptr);
  PANmakepath(out, drive, folder, nullptr, nullptr);
  return out;
}

CString CBrowseDlg::GetPattern() const {
  if (HasWildcard(m_strFolder)) return m_strFolder;
  char out[MAX_PATH] = {};
  PANmakepath(out, nullptr, m_strFolder, "*", "*");
  return out;
}

void CBrowseDlg::ListPattern() {
  CString pattern = GetPattern();
  FillFileList(&m_list, pattern, 0x10, TRUE);
}

// Does nothing while the list is not stale, and then folderText is ignored too; callers set
// m_nStale or pass force. The folder comes from folderText, else from the active document, else it
// is the current directory.
BOOL CBrowseDlg::RefreshList(LPCSTR folderText, BOOL force) {
  if (!GetSafeHwnd()) return FALSE;
  if (m_nFileListMode) {
    m_strFolder.Empty();
    return TRUE;
  }
  if (force) m_nStale = 1;
  if (!m_nStale) return TRUE;
  CNyxDoc* doc = nullptr;
  if (auto* frame = dynamic_cast<CFrameWnd*>(m_pOwner)) {
    CFrameWnd* active = frame->GetActiveFrame();
    // When no child frame is active, GetActiveFrame returns the frame itself, which is not taken
    // as a document's frame.
    if (active && active != frame) doc = dynamic_cast<CNyxDoc*>(active->GetActiveDocument());
  }
  if (folderText) m_strFolder = folderText;
  else if (doc && !doc->GetFileFolder().IsEmpty()) m_strFolder = doc->GetFileFolder();
  else m_strFolder = ".\\";
  // The scroll position is read before the list is emptied and put back after filling. Redraw is
  // off in between to avoid flicker.
  int top = m_list.GetTopIndex();
  m_list.SetRedraw(FALSE);
  m_list.ResetContent();
  // Reads m_strFolder, so the folder must be settled before this call.
  ListPattern();
  if (doc) {
    CString name = doc->GetFileName();
    if (!name.IsEmpty() && m_list.FindStringExact(-1, name) >= 0) m_strSelected = name;
  }
  WriteControls();
  m_nStale = 0;
  m_list.SetTopIndex(top);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  return TRUE;
}

// Lists the same folder again without touching the folder field, so a change reported by the
// watcher doesn't disturb text being typed. It ignores m_nStale on the way in and clears it
// afterwards.
void CBrowseDlg::ReloadList() {
  if (!GetSafeHwnd() || m_nFileListMode) return;
  int top = m_list.GetTopIndex();
  m_list.SetRedraw(FALSE);
  m_list.ResetContent();
  ListPattern();
  m_nStale = 0;
  m_list.SetTopIndex(top);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

LRESULT CBrowseDlg::OnReload(WPARAM, LPARAM) {
  ++m_nReloads;
  ReloadList();
  return 0;
}

// The paths are not stored, only added to the list, so the window must exist for them to appear.
// Item data 0 marks them as files, which OpenSelected and SelectFileEntry require.
void CBrowseDlg::SetFileList(const CStringArray& paths) {
  m_nFileListMode = 1;
  m_strFolder.Empty();
  if (!GetSafeHwnd()) return;
  if (CWnd* edit = GetDlgItem(IDC_BROWSE_FOLDER)) edit->ShowWindow(SW_HIDE);
  m_list.ResetContent();
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    int at = m_list.AddString(paths[i]);
    if (at >= 0) m_list.SetItemData(at, 0);
  }
}

CString CBrowseDlg::SelectFileEntry(LPCSTR text) {
  if (!GetSafeHwnd() || !text || !*text) return CString();
  for (int i = 0; i < m_list.GetCount(); ++i) {
    CString entry;
    m_list.GetText(i, entry);
    // The match is exact and case-sensitive, and folder entries are passed over.
    if (entry != text || m_list.GetItemData(i)) continue;
    // Selecting from code sends no LBN_SELCHANGE, so the file is not opened and m_strSelected has
    // to be set by hand.
    m_list.SetCurSel(i);
    m_strSelected = entry;
    if (m_nFileListMode) return entry;
    char out[MAX_PATH] = {};
    PANmakepath(out, nullptr, GetFolder(), entry, nullptr);
    return out;
  }
  return CString();
}

void CBrowseDlg::FollowShownWish() {
  if (!GetSafeHwnd() || bool(IsWindowVisible()) == bool(m_bShown)) return;
  // Shows the window without activating it, so the user's current window keeps the focus.
  ShowWindow(m_bShown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CBrowseDlg::HideKeepingWish() {
  if (!GetSafeHwnd() || !IsWindowVisible()) return;
  // Hiding runs OnShowWindow, which sets m_bShown to 0. A wish of 1 is put back afterwards, so a
  // later FollowShownWish shows the window again.
  BYTE wish = m_bShown;
  ShowWindow(SW_HIDE);
  m_bShown = wish;
}

// Returns FALSE only without a window; having nothing or a folder selected still counts as
// handled. In file list mode the entry is already the path, otherwise it is joined to GetFolder,
// which drops any wildcard.
BOOL CBrowseDlg::OpenSelected() {
  if (!GetSafeHwnd()) return FALSE;
  UpdateData(TRUE);
  int sel = m_list.GetCurSel();
  if (sel < 0 || m_list.GetItemData(sel)) return TRUE;
  CString path = m_strSelected;
  if (!m_nFileListMode) {
    char out[MAX_PATH] = {};
    PANmakepath(out, nullptr, GetFolder(), m_strSelected, nullptr);
    path = out;
  }
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
  return TRUE;
}

// One click is enough to open a file, while a folder waits for the double click.
void CBrowseDlg::OnSelChangeList() { OpenSelected(); }

void CBrowseDlg::OnDblClkList() {
  UpdateData(TRUE);
  int sel = m_list.GetCurSel();
  if (sel < 0 || !m_list.GetItemData(sel)) return;
  char joined[MAX_PATH] = {}, full[MAX_PATH] = {};
  PANmakepath(joined, nullptr, GetFolder(), m_strSelected, nullptr);
  // Resolves ".." so the text doesn't grow with each step: C:\plans\old joined with ".." becomes
  // C:\plans.
  if (!::GetFullPathNameA(joined, MAX_PATH, full, nullptr)) return;
  SetFolder(full, nullptr);
  StartWatcher();
}

void CBrowseDlg::OnChangeFolder() {
  CWnd* edit = GetDlgItem(IDC_BROWSE_FOLDER);
  // Writing the text back to the field reports a change again.
  if (!edit || m_bInFolderChange) return;
  FolderGuard guard(m_bInFolderChange);
  char line[260] = {};
  edit->SendMessage(EM_GETLINE, 0, (LPARAM)line);
  if (!line[0]) edit->GetWindowText(line, 259);
  line[259] = 0;
  CString text = line;
  // Half-typed text usually ends here and leaves the list alone. It goes on only if direct_f gives
  // 2 or the text holds a wildcard.
  if (direct_f(text) != 2 && !HasWildcard(text)) return;
  // RefreshList is called without force below and would return early if this were not set.
  m_nStale = 1;
  m_strFolder = text;
  WriteControls();
  RefreshList(m_strFolder, FALSE);
  // Rewriting the text moves the caret to the start; this puts it back at the end so typing can go
  // on.
  edit->SendMessage(EM_SETSEL, 32767, 32767);
  StartWatcher();
}

void CBrowseDlg::SetFolder(LPCSTR folder, LPCSTR fileName) {
  if (!m_nFileListMode && folder && m_strFolder.Compare(folder) != 0) {
    m_nStale = 1;
    if (!HasWildcard(m_strFolder)) {
      m_strFolder = folder;
    } else {
      char name[MAX_PATH] = {}, ext[MAX_PATH] = {}, out[MAX_PATH] = {};
      // The pattern survives a change of folder: with C:\a\*.dwg, the new folder D:\b is joined
      // with the old name and extension.
      PANsplitpath(m_strFolder, nullptr, nullptr, name, ext);
      PANmakepath(out, nullptr, folder, name, ext);
      m_strFolder = out;
    }
    if (GetSafeHwnd()) {
      WriteControls();
      // While hidden only m_nStale is kept, and OnShowWindow does the listing later.
      if (IsWindowVisible()) RefreshList(m_strFolder, FALSE);
    }
  }
  if (fileName && *fileName && GetSafeHwnd()) {
    size_t n = std::strlen(fileName);
    for (int i = 0; i < m_list.GetCount(); ++i) {
      CString text;
      m_list.GetText(i, text);
      // Compares only the length of fileName and ignores case, so "plan" selects the first entry
      // like "Plan2.dwg".
      if (strncasecmp(text, fileName, n) == 0) {
        m_list.SetCurSel(i);
        break;
      }
    }
  }
}

void CBrowseDlg::OnShowWindow(BOOL show, UINT status) {
  if (show) {
    CString copy = m_strFolder;
    // An empty folder is passed as null, which lets RefreshList fall back to the active document's
    // folder.
    RefreshList(copy.IsEmpty() ? nullptr : (LPCSTR)copy, FALSE);
    SetTimer(kTimer, 10000, nullptr);
    m_bShown = 1;
  } else {
    KillTimer(kTimer);
    m_bShown = 0;
  }
  CDialog::OnShowWindow(show, status);
}

// Every ten seconds while shown, takes the field and the selection into the members.
void CBrowseDlg::OnTimer(UINT_PTR) { UpdateData(TRUE); }

void CBrowseDlg::OnCancel() {
  KillTimer(kTimer);
  // Only asks the watcher to stop; the join is left to StopWatcher, so closing doesn't wait.
  m_bStopWatcher = true;
  CDialog::OnCancel();
  ShowWindow(SW_HIDE);
  m_bShown = 0;
}

void CBrowseDlg::OnDestroy() {
  // The watcher posts to this window's handle, so it is joined before the window goes.
  StopWatcher();
  CDialog::OnDestroy();
  m_bShown = 0;
}

void CBrowseDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (GetDlgItem(IDC_BROWSE_FOLDER) && m_nMinWidth > 0) {
    info->ptMinTrackSize.x = m_nMinWidth;
    info->ptMinTrackSize.y = m_nMinHeight;
  }
}

void CBrowseDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_nMinWidth <= 0) return;
  CRect outer;
  GetWindowRect(&outer);
  // A minimised window reports a tiny size; counting it as the minimum keeps the controls from
  // shrinking away.
  int w = std::max(outer.Width(), m_nMinWidth), h = std::max(outer.Height(), m_nMinHeight);
  int dw = w - m_nLastWidth, dh = h - m_nLastHeight;
  m_nLastWidth = w;
  m_nLastHeight = h;
  // Each edge moves by its own share. Growing from 300 to 340 gives dw 40: the list gets 40 wider,
  // while the help button shifts by 40 and keeps its width.
  struct Move { UINT id; int l, t, r, b; } moves[] = {{IDC_BROWSE_FOLDER, 0, 0, dw, 0},
                                                        {IDC_BROWSE_LIST, 0, 0, dw, dh},
                                                        {IDCANCEL, 0, dh, dw, dh},
                                                        {kHelpButton, dw, dh, dw, dh}};
  for (const Move& m : moves)
    if (!GetDlgItem(m.id)) return;
  for (const Move& m : moves) {
    CWnd* c = GetDlgItem(m.id);
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    c->MoveWindow(r.left + m.l, r.top + m.t, r.Width() + m.r - m.l, r.Height() + m.b - m.t);
  }
}

// ---- folder watcher ------------------------------------------------------------------------

void CBrowseDlg::StopWatcher() {
  m_bStopWatcher = true;
  if (m_watcher.joinable()) m_watcher.join();
}

void CBrowseDlg::StartWatcher() {
  // The old thread must be gone before the shared flag is cleared, or it would miss the request
  // and the join would not return.
  StopWatcher();
  m_bStopWatcher = false;
  if (!GetSafeHwnd()) return;
  m_watcher = std::thread(WatchFolder, &m_bStopWatcher, GetSafeHwnd(), m_strFolder);
}

// The watcher reads only what it was given; a change is posted to the
// dialog, whose own thread lists the folder again.
void CBrowseDlg::WatchFolder(std::atomic<bool>* stop, HWND dialog, CString folder) {
  // Reports names created, deleted or renamed in this folder, not in subfolders and not changes of
  // content.
  HANDLE h = ::FindFirstChangeNotificationA(folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
  if (h == INVALID_HANDLE_VALUE) return;
  for (;;) {
    // The 400 ms limit lets the loop look at the stop flag even when nothing changes in the
    // folder.
    if (::WaitForSingleObject(h, 400) == WAIT_OBJECT_0) ::PostMessageA(dialog, kReloadMessage, 0, 0);
    if (*stop || !::FindNextChangeNotification(h)) break;
  }
  ::FindCloseChangeNotification(h);
}
