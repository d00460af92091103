// The compare file chooser and its list of the other open documents.
#include <NyxCompareFileDlg.h>
#include <NyxDocs.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstring>
#include <mutex>

namespace {

// Lets the user choose a file to compare, from the other open documents or from the file dialog.
// DoModal counts the open documents and picks the list or goes straight to the file dialog. The
// list hands its result to the owning dialog, either through TakeListChoice or by running the
// owner's file dialog from Browse.
constexpr UINT kListTemplate = 153;
constexpr int kList = 1322;
constexpr int kBrowse = 1321;

// Called inside the base class initialiser through a comma expression, so the template is
// registered before CDialog is constructed with its number.
void RegisterListTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> texts[] = {{"D_COMPAREFILES_CAPTION", "Compare With"},
                                                                {"D_COMPAREFILES_BTNBROWSE", "Browse..."}};
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc d;
    d.caption = "D_COMPAREFILES_CAPTION";
    d.cx = 420;
    d.cy = 220;
    d.items = {{"ListBox", "", kList, WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_SORT | LBS_NOTIFY, 10, 10,
                400, 160},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 185, 80, 24},
               {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 100, 185, 80, 24},
               {"Button", "D_COMPAREFILES_BTNBROWSE", kBrowse, WS_TABSTOP, 190, 185, 80, 24}};
    AfxRegisterDialogTemplate(kListTemplate, d);
  });
}

// Every document of every template, in the templates' order.
template <class F>
void ForEachDocument(F f) {
  CWinApp* app = AfxGetApp();
  for (POSITION t = app ? app->GetFirstDocTemplatePosition() : nullptr; t;) {
    CDocTemplate* tmpl = app->GetNextDocTemplate(t);
    for (POSITION d = tmpl->GetFirstDocPosition(); d;) f(tmpl->GetNextDoc(d));
  }
}

// Null at any step, such as no main window or no active frame, gives null, and the list then
// leaves no document out.
CDocument* ActiveDocument() {
  CWinApp* app = AfxGetApp();
  auto* main = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  return frame ? frame->GetActiveDocument() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNyxFileCmprListDlg, CDialog)
  ON_BN_CLICKED(kBrowse, &CNyxFileCmprListDlg::OnBrowse)
END_MESSAGE_MAP()

CNyxFileCmprListDlg::CNyxFileCmprListDlg(CNyxFileCmprDialog* owner, CWnd* parent)
    : CDialog((RegisterListTemplate(), kListTemplate), parent), m_pOwner(owner) {}

BOOL CNyxFileCmprListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kListTemplate);
  m_list.SubclassDlgItem(kList, this);
  CDocument* active = ActiveDocument();
  m_nExtent = 0;
  CDC* dc = m_list.GetDC();
  ForEachDocument([&](CDocument* doc) {
    auto* view = dynamic_cast<CNyxDoc*>(doc);
    // The active document is skipped.
    if (!view || doc == active) return;
    CString path = view->GetFilePath();
    if (path.IsEmpty()) return;
    m_list.AddString(path);
    // Without a device context the width is estimated at 8 pixels a character, so 40 characters
    // count as 320.
    int width = dc ? dc->GetTextExtent(path).cx : path.GetLength() * 8;
    // A list box doesn't work out its own horizontal scroll range. The widest path so far sets it:
    // widths 200, 350 and 300 end at 350.
    if (width > m_nExtent) {
      m_nExtent = width;
      m_list.SetHorizontalExtent(width);
    }
  });
  if (dc) m_list.ReleaseDC(dc);
  return TRUE;
}

void CNyxFileCmprListDlg::OnOK() {
  int selected = m_list.GetCurSel();
  // OK without a selection only beeps and keeps the dialog open.
  if (selected < 0) {
    ::MessageBeep(MB_OK);
    return;
  }
  CString path;
  m_list.GetText(selected, path);
  m_pOwner->TakeListChoice(path);
  EndDialog(IDOK);
}

void CNyxFileCmprListDlg::OnBrowse() {
  // Cancelling the file dialog returns to the list.
  if (m_pOwner->RunFileDialog() == IDOK) EndDialog(IDOK);
}

CNyxFileCmprDialog::CNyxFileCmprDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                                       LPCSTR filter, CWnd* parent)
    : CNyxFileDialog(openFileDialog, defaultExtension, fileName, flags, filter, parent),
      m_pPath(new char[MAX_PATH]()),
      m_pList(new CNyxFileCmprListDlg(this, nullptr)) {}

CNyxFileCmprDialog::~CNyxFileCmprDialog() {
  delete m_pList;
  delete[] m_pPath;
}

INT_PTR CNyxFileCmprDialog::DoModal() {
  int open = 0;
  ForEachDocument([&](CDocument*) { ++open; });
  // The count includes the active document, so two or more are needed before the list is worth
  // showing. With one open, the file dialog comes at once.
  if (open > 1) return m_pList->DoModal();
  return RunFileDialog();
}

void CNyxFileCmprDialog::TakeListChoice(LPCSTR path) {
  std::strncpy(m_pPath, path ? path : "", MAX_PATH - 1);
  // strncpy writes no terminator when the path fills the whole count, so the last byte is set
  // here.
  m_pPath[MAX_PATH - 1] = 0;
  // m_ofn keeps a pointer to the buffer, not a copy; it stays valid until the destructor deletes
  // m_pPath.
  m_ofn.lpstrFile = m_pPath;
  m_ofn.nMaxFile = MAX_PATH;
  SetResultPath(m_pPath);
}
