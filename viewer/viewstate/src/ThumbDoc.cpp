// The thumbnail browser's document and view over the thumbnail control, the
// new-folder question and the update progress window.
#include <ThumbConfigDlg.h>
#include <ThumbDoc.h>
#include <afxrescode.h>
#include <thumb.h>
#include <uilang.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace {

// The viewer's main frame opens a document by this message (w 1: in a new
// maximised window).
constexpr UINT kOpenDocument = 1797;
constexpr COLORREF kSilver = 12632256;

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc ask;
    ask.caption = "New Folder";
    ask.cx = 360;
    ask.cy = 120;
    ask.items = {{"Static", "This folder has no thumbnails yet:", 0xFFFF, SS_LEFT, 8, 8, 340, 18},
                 {"Static", "", IDC_THUMB_NEWFOLDER_NAME, SS_LEFT, 8, 30, 340, 18},
                 {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 8, 84, 100, 24},
                 {"Button", "Skip", IDC_THUMB_NEWFOLDER_SKIP, WS_TABSTOP, 128, 84, 100, 24},
                 {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 248, 84, 100, 24}};
    AfxRegisterDialogTemplate(IDD_THUMB_NEWFOLDER, ask);
    CDialogTemplateDesc progress;
    progress.caption = "Updating Thumbnails";
    progress.cx = 360;
    progress.cy = 260;
    progress.items = {{"Static", "", IDC_THUMB_UPD_PICTURE, SS_LEFT, 8, 8, 128, 128},
                      {"Static", "", IDC_THUMB_UPD_STATUS, SS_LEFT, 144, 8, 208, 18},
                      {"Static", "", IDC_THUMB_UPD_PROGRESS, SS_LEFT, 144, 32, 208, 18},
                      {"Static", "", IDC_THUMB_UPD_LASTFILE, SS_LEFT, 144, 56, 208, 18},
                      {"Static", "", IDC_THUMB_UPD_CURRENT, SS_LEFT, 144, 80, 208, 18},
                      {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 252, 224, 100, 24}};
    AfxRegisterDialogTemplate(IDD_THUMB_UPDATE, progress);
  });
}

std::string Profile(LPCSTR section, LPCSTR key, LPCSTR fallback) {
  CWinApp* app = AfxGetApp();
  return app ? std::string((LPCSTR)app->GetProfileString(section, key, fallback)) : std::string(fallback);
}

// The folder of the catalogue: [Thumbnails] FOLDERPATH, else "folders"
// beside the program.
std::string CatalogueFolder() {
  std::string folder = Profile("Thumbnails", "FOLDERPATH", "");
  if (folder.empty()) {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    folder = (program.parent_path() / "folders").string();
  }
  return folder;
}

void SetText(CWnd* dlg, int id, const CString& text) {
  if (CWnd* item = dlg ? dlg->GetDlgItem(id) : nullptr) item->SetWindowText(text);
}

}  // namespace

IMPLEMENT_DYNCREATE(CThumbDoc, CDocument)
IMPLEMENT_DYNCREATE(CThumbView, CView)

// ---- document ----

CThumbView* CThumbDoc::FindThumbView() const {
  POSITION pos = GetFirstViewPosition();
  while (pos)
    if (auto* view = dynamic_cast<CThumbView*>(GetNextView(pos))) return view;
  return nullptr;
}

int CThumbDoc::ShowPath(LPCSTR path) {
  // The view checks the path and tells a folder from a file.
  CThumbView* view = FindThumbView();
  if (view && view->GetThumbWnd()) view->ShowPath(path, 0);
  return 0;
}

// ---- dialogs ----

BEGIN_MESSAGE_MAP(CThNewFoldDlg, CDialog)
ON_BN_CLICKED(IDC_THUMB_NEWFOLDER_SKIP, &CThNewFoldDlg::OnSkip)
END_MESSAGE_MAP()

CThNewFoldDlg::CThNewFoldDlg(LPCSTR folder, CWnd* parent) : CDialog(IDD_THUMB_NEWFOLDER, parent), m_strFolder(folder) {
  RegisterTemplates();
}

BOOL CThNewFoldDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetText(this, IDC_THUMB_NEWFOLDER_NAME, m_strFolder);
  return TRUE;
}

CTFolderUpdateDlg::CTFolderUpdateDlg(CWnd* parent) : CDialog(IDD_THUMB_UPDATE, parent) { RegisterTemplates(); }

BOOL CTFolderUpdateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetText(this, IDC_THUMB_UPD_STATUS, CTranslationUtils::sTranslate("IDS_THUMB_CREATEIMG", "Creating images..."));
  return TRUE;
}

// ---- view ----

CThumbView::~CThumbView() {
  if (m_pProps && m_pProps->GetSafeHwnd()) m_pProps->DestroyWindow();
  delete m_pProps;
}

void CThumbView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (m_pDocument) m_pDocument->SetTitle(CTranslationUtils::sTranslate("IDC_THUMB_S_TITLEINITIAL", "Thumbnails"));
  m_bLoaded = PAN_LoadThumbControls("nyxwin.ini", "nyxwinreg.ini") != 0;
  THUMB_Placement place{0, 0, 100, 100};
  m_hThumb = PAN_CreateThumbControl(GetSafeHwnd(), 2, &place, 0, 0);
  if (!m_hThumb) return;
  const std::string folder = CatalogueFolder();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directories(folder, ec)) {
    CString text = CTranslationUtils::sTranslate("IDS_THUMBERR_WORKDIR", "The thumbnail folder ");
    text += folder.c_str();
    text += CTranslationUtils::sTranslate("IDS_THUMBERR_WORKDIR2", " cannot be made.");
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return;
  }
  const std::string catalogue =
      (std::filesystem::path(folder) / Profile("Thumbnails", "FOLDERCONFIG", "folders.cfg")).string();
  ::SendMessage(m_hThumb, THUMB_CTLM_SETPROPERTY, THUMB_PROP_CATALOGUE, reinterpret_cast<LPARAM>(catalogue.c_str()));
  ::SendMessage(m_hThumb, THUMB_CTLM_SETSTYLE, 0, 448);
  const std::string colour = Profile("UI Colors", "BKCOLORTHUMBNAILS", "");
  COLORREF background = colour.empty() ? kSilver : COLORREF(std::strtoul(colour.c_str(), nullptr, 10));
  ::SendMessage(m_hThumb, THUMB_CTLM_SETCOLOR, 1, reinterpret_cast<LPARAM>(&background));
  ::SendMessage(m_hThumb, THUMB_CTLM_SETPROPERTY, THUMB_PROP_NOTIFYWINDOW, reinterpret_cast<LPARAM>(GetSafeHwnd()));
  ::SetFocus(m_hThumb);
  CThumbConfigDlg options;
  options.LoadSettings();
  options.Apply(m_hThumb);
  Resize();
}

void CThumbView::OnDraw(CDC*) {
  if (m_hThumb && !::IsWindowVisible(m_hThumb)) ::ShowWindow(m_hThumb, SW_SHOW);
}

void CThumbView::Resize() {
  if (!m_hThumb) return;
  RECT r{};
  ::GetClientRect(GetSafeHwnd(), &r);
  ::MoveWindow(m_hThumb, 0, 0, r.right, r.bottom, TRUE);
  ::SendMessage(m_hThumb, THUMB_CTLM_SIZE, 0, MAKELONG(r.right, r.bottom));
}

void CThumbView::ShowPath(LPCSTR path, int flag) {
  if (m_pProps) {
    if (m_pProps->GetSafeHwnd()) m_pProps->DestroyWindow();
    delete m_pProps;
    m_pProps = nullptr;
  }
  std::error_code ec;
  if (!path || !std::filesystem::exists(path, ec)) return;
  if (!std::filesystem::is_directory(path, ec)) {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(kOpenDocument, 1, reinterpret_cast<LPARAM>(path));
    return;
  }
  if (!m_hThumb) return;
  if (::SendMessage(m_hThumb, THUMB_CTLM_SHOWFOLDER, flag ? 0x22 : 0x21, reinterpret_cast<LPARAM>(path)) == 0) return;
  CThNewFoldDlg ask(std::filesystem::path(path).lexically_normal().string().c_str(), this);
  const INT_PTR answer = ask.DoModal();
  if (answer != IDOK && answer != IDC_THUMB_NEWFOLDER_SKIP) return;
  ::SendMessage(m_hThumb, THUMB_CTLM_SHOWFOLDER, flag ? 0x12 : 0x11, reinterpret_cast<LPARAM>(path));
  if (answer == IDOK) UpdateFolder(0);
}

void CThumbView::UpdateFolder(int selected) {
  if (!m_hThumb) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_THMBERR_NOFOLDER", "No folder is shown."), MB_OK);
    return;
  }
  auto* dlg = new CTFolderUpdateDlg(this);
  dlg->Create(IDD_THUMB_UPDATE, this);
  m_pUpdateDlg = dlg;
  m_bWholeFolder = selected == 0;
  ::SendMessage(m_hThumb, THUMB_CTLM_REFRESH, selected ? 1 : 0, 0);
  m_pUpdateDlg = nullptr;
  dlg->DestroyWindow();
  delete dlg;
}

void CThumbView::OnProgress(WPARAM w, LPARAM l) {
  const int code = int(int32_t(w));
  if (code == THUMB_PROGRESS_WALKED) {
    SetText(m_pUpdateDlg, IDC_THUMB_UPD_STATUS, CTranslationUtils::sTranslate("IDS_THUMB_PLEASEWAIT", "Please wait"));
    SetText(m_pUpdateDlg, IDC_THUMB_UPD_CURRENT, CTranslationUtils::sTranslate("IDS_THUMB_FINALUPDATE", "Finishing"));
    SetText(m_pUpdateDlg, IDC_THUMB_UPD_PROGRESS,
            CTranslationUtils::sTranslate("IDS_THUMB_INPROGRESS", "In progress"));
    return;
  }
  if (!m_pUpdateDlg || !l) return;
  if (code == THUMB_PROGRESS_COUNT) {
    m_pUpdateDlg->m_nTotal = *reinterpret_cast<const int32_t*>(l);
    return;
  }
  if (code == THUMB_PROGRESS_NAME) {
    SetText(m_pUpdateDlg, IDC_THUMB_UPD_CURRENT, reinterpret_cast<LPCSTR>(l));
    return;
  }
  if (code < 1) return;
  const auto* item = reinterpret_cast<const THUMB_ItemInfo*>(l);
  DrawProgressImage(*item);
  SetText(m_pUpdateDlg, IDC_THUMB_UPD_LASTFILE, item->szName);
  SetText(m_pUpdateDlg, IDC_THUMB_UPD_PROGRESS, ProgressText(code, m_pUpdateDlg->m_nTotal, m_bWholeFolder));
  m_pUpdateDlg->UpdateWindow();
  // The user may press Cancel while the update runs.
  MSG msg;
  while (m_pUpdateDlg && m_pUpdateDlg->GetDlgItem(IDCANCEL) && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    HWND cancel = m_pUpdateDlg->GetDlgItem(IDCANCEL)->GetSafeHwnd();
    if (HWND holder = ::GetCapture(); holder && holder != cancel) ::SetCapture(cancel);
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
    if (m_pUpdateDlg->m_bCancel) {
      ::SendMessage(m_hThumb, THUMB_CTLM_ABORT, 0, 0);
      break;
    }
  }
}

LRESULT CThumbView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case THUMB_CTLN_PROGRESS:
      OnProgress(wParam, lParam);
      return 0;
    case THUMB_CTLN_OPENITEM:
      if (lParam) ShowPath(reinterpret_cast<const THUMB_ItemInfo*>(lParam)->szPath, 0);
      return 0;
    case THUMB_CTLN_SELCHANGED:
      OnCurrentChanged();
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // The flags word in the high half over the repeat count, as it came.
      if (m_hThumb) ::SendMessage(m_hThumb, message, wParam, lParam);
      break;
    case WM_QUERYNEWPALETTE:
      return 0;
    case WM_SIZE: {
      LRESULT r = CView::WindowProc(message, wParam, lParam);
      Resize();
      return r;
    }
    case WM_DESTROY:
      if (m_hThumb) {
        ::SendMessage(m_hThumb, THUMB_CTLM_DESTROY, 0, 0);
        ::DestroyWindow(m_hThumb);
        m_hThumb = nullptr;
      }
      if (m_bLoaded) PAN_FreeThumbControls();
      m_bLoaded = false;
      break;
    default:
      break;
  }
  return CView::WindowProc(message, wParam, lParam);
}
