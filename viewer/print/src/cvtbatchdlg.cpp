// The batch conversion dialog and its run over the file list.
#include <CvtBatchDlg.h>
#include <CvtCancelDlg.h>
#include <CvtEngineLink.h>
#include <CvtStrings.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <afxdlgs.h>
#include <baseio.h>
#include <bcgp.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace {
// Converts a list of files one after another into a chosen folder, using the settings, formats and
// conversion step of the base dialog. Files wait in a queue until the window exists, then move
// into the list box, which drops duplicates. OK copies the list, closes the dialog and runs the
// loop with a progress window and a hidden viewer control. A file that is already open is
// converted from its own view, and the others are loaded into the hidden control. Each file
// attempted leaves a report with either its output path or a reason.
constexpr char kOutput[] = "Output Options";
constexpr int CVB_LIST = 1252, CVB_ADD = 1002, CVB_REMOVE = 1011, CVB_FOLDER = 1128, CVB_OVERWRITE = 1238,
              CVB_BROWSE = 1012;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}
}  // namespace

CCvtBatchDlg::CCvtBatchDlg(CWnd* view, HWND control)
    : CCvtDlg(view, control, nullptr, nullptr, nullptr, {}, 0, IDD) {}

CCvtBatchDlg::~CCvtBatchDlg() = default;

// Returns null until the window exists. AddFile and Listed use that to tell whether the list box
// can be reached.
HWND CCvtBatchDlg::List() const {
  CWnd* list = GetSafeHwnd() ? const_cast<CCvtBatchDlg*>(this)->GetDlgItem(CVB_LIST) : nullptr;
  return list ? list->GetSafeHwnd() : nullptr;
}

bool CCvtBatchDlg::Listed(LPCSTR path) const {
  HWND list = List();
  if (!list) return false;
  return ::SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), (LPARAM)path) != LB_ERR;
}

// Adds a path once, to the list box if it exists and to m_pending otherwise. A nonzero deferred
// value forces the queue even when the window is open; queued paths reach the list in
// OnInitDialog.
void CCvtBatchDlg::AddFile(LPCSTR path, int deferred) {
  if (!path || !*path) return;
  if (!deferred && List()) {
    if (!Listed(path)) ::SendMessage(List(), LB_ADDSTRING, 0, (LPARAM)path);
    return;
  }
  for (POSITION p = m_pending.GetHeadPosition(); p;)
    if (m_pending.GetNext(p) == path) return;
  m_pending.AddTail(path);
}

// ---- settings -------------------------------------------------------------------------------

void CCvtBatchDlg::ReadPageRange() {
  m_nPageMode = CProfileUtils::GetProfileIntA(kOutput, "Pages", 2);
  if (m_nPageMode == 0) {
    m_nFirstPage = m_nLastPage = 1;
  } else if (m_nPageMode == 1) {
    int first = CProfileUtils::GetProfileIntA(kOutput, "FromPage", 1);
    int last = CProfileUtils::GetProfileIntA(kOutput, "ToPage", 1);
    // The order of these repairs matters: both ends are raised to at least 1, then the start is
    // lowered to the end. A stored range of 5 to 3 becomes 3 to 3, and 0 to 0 becomes 1 to 1.
    if (last <= 0) last = 1;
    if (first <= 0) first = 1;
    if (first > last) first = last;
    m_nFirstPage = UINT(first), m_nLastPage = UINT(last);
  } else {
    m_nFirstPage = m_nLastPage = 1;
  }
}

BOOL CCvtBatchDlg::LoadSettings() {
  if (!CCvtDlg::LoadSettings()) return FALSE;
  m_strFolder = m_strOutputDir;
  m_nOverwrite = CProfileUtils::GetProfileIntA(kOutput, "OVERWRITE", 0);
  return TRUE;
}

void CCvtBatchDlg::SaveSettings() {
  CCvtDlg::SaveSettings();
  CProfileUtils::WriteProfileInt(kOutput, "OVERWRITE", m_nOverwrite);
}

void CCvtBatchDlg::FillFormatList() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(1070));
  if (!combo) return;
  combo->ResetContent();
  for (const CCvtFormat& f : GetFormats())
    if (f.m_nType != CVT_FORMAT_PDF) combo->AddString(f.m_strName.c_str());
  // An index remembered from elsewhere may lie beyond this shorter list; it falls back to the
  // first row.
  if (m_nFormatIndex < 0 || m_nFormatIndex >= combo->GetCount()) m_nFormatIndex = 0;
  combo->SetCurSel(m_nFormatIndex);
}

BOOL CCvtBatchDlg::ShowsResolution(const CCvtFormat* format) {
  return CCvtDlg::ShowsResolution(format) || IsScaleSelected();
}

void CCvtBatchDlg::SetDefaultPageMode() {
  m_nPageMode = 1;
  m_nFirstPage = m_nLastPage = 1;
}

void CCvtBatchDlg::DoDataExchange(CDataExchange* pDX) {
  CCvtDlg::DoDataExchange(pDX);
  DDX_Text(pDX, CVB_FOLDER, m_strFolder);
  DDX_Check(pDX, CVB_OVERWRITE, m_nOverwrite);
}

// ---- window ---------------------------------------------------------------------------------

BOOL CCvtBatchDlg::OnInitDialog() {
  // Cleared before the base class starts up, because the translation is done below with this
  // dialog's own template.
  m_bTranslate = false;
  BOOL opened = CCvtDlg::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  // On failure the queued files stay in m_pending, since it is emptied only after they have been
  // moved to the list.
  if (!opened || !LoadSettings()) return FALSE;
  ShowMembers();
  for (POSITION p = m_pending.GetHeadPosition(); p;) {
    CString file = m_pending.GetNext(p);
    if (!Listed(file)) ::SendMessage(List(), LB_ADDSTRING, 0, (LPARAM)(LPCSTR)file);
  }
  m_pending.RemoveAll();
  // Documents open in the application are offered as well, after the queued files and without
  // repeating one that is already listed.
  if (IPanApp* app = GetPanApp()) {
    CStringList open;
    app->GetOpenDocumentPaths(open);
    for (POSITION p = open.GetHeadPosition(); p;) {
      CString file = open.GetNext(p);
      if (!file.IsEmpty() && !Listed(file)) ::SendMessage(List(), LB_ADDSTRING, 0, (LPARAM)(LPCSTR)file);
    }
  }
  return TRUE;
}

BOOL CCvtBatchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    if (id == CVB_ADD) return OnAdd(), TRUE;
    if (id == CVB_REMOVE) return OnRemove(), TRUE;
    if (id == CVB_BROWSE) return OnBrowseFolder(), TRUE;
  }
  return CCvtDlg::OnCommand(wParam, lParam);
}

void CCvtBatchDlg::OnAdd() {
  CFileDialog dlg(TRUE, nullptr, "*.*", OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                  NyxCvtText("IDS_ALLFILES_FILTER"), this);
  if (dlg.DoModal() != IDOK) return;
  // Going through AddFile filters out files that were picked before.
  for (POSITION p = dlg.GetStartPosition(); p;) AddFile(dlg.GetNextPathName(p), 0);
}

void CCvtBatchDlg::OnRemove() {
  HWND list = List();
  int sel = list ? (int)::SendMessage(list, LB_GETCURSEL, 0, 0) : -1;
  // With no selection LB_GETCURSEL gives -1, and nothing is removed.
  if (sel >= 0) ::SendMessage(list, LB_DELETESTRING, WPARAM(sel), 0);
}

void CCvtBatchDlg::OnBrowseFolder() {
  CBCGPShellManager shell;
  CString folder;
  if (!shell.BrowseForFolder(folder, this, m_strFolder, nullptr, 2)) return;
  m_strFolder = folder;
  m_strOutputDir = folder;
  UpdateData(FALSE);
}

// ---- the run --------------------------------------------------------------------------------

void CCvtBatchDlg::ShowProgress(double fraction) {
  // Keeps each percentage shown, rounded to the nearest whole number, so one of three files gives
  // 33 and two give 67.
  m_progressShown.push_back(int(fraction * 100 + 0.5));
  if (m_pProgress) m_pProgress->SetProgress(fraction);
}

std::string CCvtBatchDlg::OutputName(const std::string& file, const CCvtFormat* sub, std::vector<std::string>& used) {
  char name[256] = {}, ext[256] = {}, out[MAX_PATH] = {};
  PANsplitpath(file.c_str(), nullptr, nullptr, name, ext);
  const char* outExt = sub ? sub->m_strExtension.c_str() : nullptr;
  PANmakepath(out, nullptr, m_strFolder, name, outExt);
  std::string candidate = out;
  // Two sources with one name (a.dwg, a.dxf) must not share an output: the
  // later one carries its own extension, then a number.
  auto taken = [&](const std::string& c) {
    return std::find(used.begin(), used.end(), Lower(c)) != used.end();
  };
  if (taken(candidate) && ext[0]) {
    std::string withExt = std::string(name) + "_" + (ext[0] == '.' ? ext + 1 : ext);
    PANmakepath(out, nullptr, m_strFolder, withExt.c_str(), outExt);
    candidate = out;
  }
  for (int n = 2; taken(candidate); ++n) {
    std::string numbered = std::string(name) + "_" + std::to_string(n);
    PANmakepath(out, nullptr, m_strFolder, numbered.c_str(), outExt);
    candidate = out;
  }
  // Names are stored and compared in lower case, so A.tif and a.tif count as the same output.
  used.push_back(Lower(candidate));
  return candidate;
}

void CCvtBatchDlg::OnOK() {
  UpdateData(TRUE);
  SaveSettings();
  // The test comes before anything is created, so a wrong folder leaves the dialog open with the
  // focus in the folder field.
  if (direct_f(m_strFolder) != 2) {
    CString text;
    text.Format(NyxCvtText("IDS_PATH_NOT_EXISTS"), (LPCSTR)m_strFolder);
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    if (CWnd* w = GetDlgItem(CVB_FOLDER)) w->SetFocus();
    return;
  }
  m_strOutputDir = m_strFolder;
  std::vector<std::string> files;
  if (HWND list = List()) {
    int count = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      int length = (int)::SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0);
      // LB_GETTEXTLEN does not count the terminator, hence the extra byte, and it can return a
      // negative error, hence the lower limit of 0. The resize below removes the terminator again.
      std::string line(size_t(std::max(length, 0)) + 1, '\0');
      ::SendMessage(list, LB_GETTEXT, WPARAM(i), (LPARAM)line.data());
      line.resize(std::strlen(line.c_str()));
      files.push_back(line);
    }
  }
  // Serves as the engine window for files that no view has open. One control is reused for the
  // whole run.
  auto hidden = std::make_unique<CDOLVControl>();
  RECT place{2048, 2048, 2096, 2096};
  hidden->Create(place, this, 999);
  // Not held by a smart pointer, because the window frees itself when it is destroyed.
  m_pProgress = new CCvtProgressDlg(this);
  m_pProgress->ShowWindow(SW_SHOW);
  // The list has been copied by now, so the loop no longer depends on the dialog's controls.
  CDialog::OnOK();
  m_reports.clear();
  m_progressShown.clear();

  const CCvtFormat* sub = GetSelectedSubFormat();
  std::vector<std::string> used;
  size_t n = files.size();
  IPanApp* app = GetPanApp();
  // An empty list skips the loop, so the divisions by n never see zero.
  for (size_t i = 0; i < n; ++i) {
    const std::string& file = files[i];
    // The conversion works through members of the dialog. They are saved here and restored after
    // each file, so handles, sizes and the output name of one file do not carry over to the next.
    HWND keptEngine = m_hEngine, keptMarkup = m_hMarkup;
    CString keptOutput = m_strOutputFile;
    double keptWidth = m_dWidth, keptHeight = m_dHeight;
    int keptArea = m_nArea;
    ShowProgress(double(i) / double(n));
    Report report;
    report.file = file;
    m_pProgress->SetSource(file.c_str());
    m_pProgress->SetTarget("");
    m_pProgress->SetStatus(59394);

    IPanConvertView* view = app ? app->FindOpenDocumentView(file.c_str()) : nullptr;
    CDOLVControl* viewControl = view ? view->GetViewControl() : nullptr;
    bool opened = true;
    if (viewControl && viewControl->GetSafeHwnd()) {
      // The open view's control already holds the file, and its markup window goes along with it,
      // so nothing is loaded.
      m_hEngine = viewControl->GetSafeHwnd();
      m_hMarkup = view->GetMarkupControlWindow();
    } else {
      m_hEngine = hidden->GetSafeHwnd();
      m_hMarkup = nullptr;
      // A file that does not open is reported; the converter must not write
      // the previous file's picture under its name.
      ::SendMessage(m_hEngine, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)file.c_str());
      // The error code belongs to the message just sent, so it is read before the engine gets
      // another one.
      int error = PAN_GetCtlErrorCode();
      if (error != 0) {
        opened = false;
        report.reason = "the file cannot be opened (engine error " + std::to_string(error) + ")";
        ::SendMessage(m_hEngine, PAN_CTLM_CLOSE, 0, 0);
      } else {
        ::SendMessage(m_hEngine, PAN_CTLM_PAINT, 0, 0);
      }
    }
    if (opened) {
      // Read afresh for each file, so a page range altered during the previous conversion does not
      // persist.
      CCvtBatchDlg::ReadPageRange();
      std::string output = OutputName(file, sub, used);
      m_strOutputFile = output.c_str();
      m_pProgress->SetTarget(output.c_str());
      m_pProgress->SetStatus(59395);
      // Declared before the converter, so it is destroyed after it; the converter holds a raw
      // pointer to the link.
      std::unique_ptr<IConvertEngineLink> link = MakeConvertLink(m_hEngine);
      CConvert converter(m_hEngine, m_hMarkup, link.get());
      // The converter asks this window whether to stop. It is gone at the end of the block, well
      // before the window is destroyed.
      converter.m_pCancel = m_pProgress;
      m_nArea = 0;
      bool convert = true;
      // With overwriting off, an existing output is replaced only if the user agrees. Answering no
      // records a reason and the run goes on with the next file.
      if (!m_nOverwrite && direct_f(output.c_str()) == 1) {
        CString question;
        question.Format(NyxCvtString(10109), output.c_str());
        convert = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDNO;
        if (!convert) report.reason = "the output file exists";
      }
      if (convert) {
        report.converted = Run2DConversion(converter) != FALSE;
        if (report.converted) report.output = output;
        else report.reason = converter.GetLastErrorText();
      }
    } else {
      CString text = NyxCvtText("IDS_CVT_INVALID_PARAMETERS") + "\n" + file.c_str() + ": " + report.reason.c_str();
      AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
    m_reports.push_back(report);
    m_hEngine = keptEngine, m_hMarkup = keptMarkup;
    m_strOutputFile = keptOutput;
    m_dWidth = keptWidth, m_dHeight = keptHeight;
    m_nArea = keptArea;
    // Checked after the report is stored and the members are restored, so a cancelled run still
    // accounts for the current file. Later files get no report.
    if (m_pProgress->IsCanceled()) break;
    ShowProgress(double(i + 1) / double(n));
  }
  m_pProgress->DestroyWindow();  // it deletes itself
  m_pProgress = nullptr;
  if (hidden->GetSafeHwnd()) hidden->DestroyWindow();
}
