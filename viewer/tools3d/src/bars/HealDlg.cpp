// The model check and heal bar: check and heal passes through the engine
// with Cancel, the found entities counted and highlighted per row, the
// report file, and the heal options dialog.
#include "Heal3D.h"

#include "Tool3DDialogs.h"

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <ctlbase/panshow.h>
#include <profileutils.h>
#include <uilang.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Every array here is indexed by grid row: 0 vertices, 1 edges, 2 faces. m_rows and the size and
// start arrays in Pass use the same order, so a change of order has to be made in all of them
// together.
const char* const kRowNames[3] = {"IDS_3DHEAL_BADVERTICES", "IDS_3DHEAL_BADEDGES", "IDS_3DHEAL_BADFACES"};
const char* const kColourKeys[3] = {"VERTICESCOLOR", "EDGESCOLOR", "FACESCOLOR"};
const int32_t kEntityKinds[3] = {64, 32, 4};
const uint32_t kCheckKinds[3] = {PAN_HEALCHECK_VERTICES, PAN_HEALCHECK_EDGES, PAN_HEALCHECK_FACES};

// The stored text is a decimal COLORREF, with red in the low byte: "65280" is 0x00FF00, green. A
// missing or empty entry gives 255, pure red, while text that does not start with a number parses
// to 0, black.
COLORREF ProfileColour(const char* key) {
  CString text = CProfileUtils::GetProfileStringA("Options", key, "");
  return text.IsEmpty() ? COLORREF(255) : COLORREF(std::strtol(text, nullptr, 10));
}

// Both dialog constructors call this, so the templates exist before Create or DoModal looks them
// up by id. call_once makes the later calls do nothing. Captions in the templates are text keys;
// the OnInitDialog methods have them replaced through TranslateDlg, and the English texts are
// registered here under the same keys.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DHEALING_CAPTION", "Check and Heal"},
                                       {"IDS_3DHEAL_ANALYZE_COL", "Analyze"},
                                       {"IDS_3DHEAL_NUM_BADENTIITES_COL", "Number of bad entities"},
                                       {"IDS_3DHEAL_HIGHLIGHT_COL", "Highlight"},
                                       {"IDS_3DHEAL_BADVERTICES", "Bad vertices"},
                                       {"IDS_3DHEAL_BADEDGES", "Bad edges"},
                                       {"IDS_3DHEAL_BADFACES", "Bad faces"},
                                       {"D_3DHEALING_STATIC", "Output file"},
                                       {"D_3DHEALING_HEALING_BROWSEBTN", "Browse..."},
                                       {"D_3DHEALING_3DHEAL_ANALYZE", "Analyze"},
                                       {"D_3DHEALING_HEALING_CANCEL", "Cancel"},
                                       {"D_3DHEALING_3DHEAL_HEAL", "Heal"},
                                       {"D_3DHEALING_HEALING_OPTIONS", "Options..."},
                                       {"D_CLOSE0", "Close"},
                                       {"D_HELP0", "Help"},
                                       {"IDS_ANALYZING_MSG", "Analyzing..."},
                                       {"IDS_HEALING_MSG", "Healing..."},
                                       {"D_HEALOPTIONS_CAPTION", "Heal Options"},
                                       {"D_HEALOPTIONS_HEALOPTION_AUTOHEAL", "Autoheal"},
                                       {"D_HEALOPTIONS_HEALOPTION_STITCH", "Stitch"},
                                       {"D_HEALOPTIONS_HEALOPTION_SIMPLIFIEDGEOM", "Simplify geometry"},
                                       {"D_HEALOPTIONS_HEALOPTION_BUILDGEOM", "Build geometry"},
                                       {"D_HEALOPTIONS_HEALOPTION_MAKETOLERANT_EDGES", "Make tolerant edges"},
                                       {"IDS_MSG_CHOOSE_HEAL_OPTION", "Choose a heal option."}});
    // BS_AUTOCHECKBOX makes Windows flip the box before the click is reported, so the click
    // handlers already read the new state with IsDlgButtonChecked.
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX, push = WS_TABSTOP;
    CDialogTemplateDesc d;
    d.caption = "D_3DHEALING_CAPTION";
    d.cx = 330;
    d.cy = 250;
    d.items = {{"ListBox", "", IDC_HEAL_GRIDPLACE, WS_BORDER, 10, 8, 310, 86}};
    d.items.push_back({"Button", "D_3DHEALING_STATIC", 0xFFFF, BS_GROUPBOX, 10, 100, 310, 50});
    d.items.push_back({"Edit", "", IDC_HEAL_OUTPUT, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 18, 118, 210, 20});
    d.items.push_back({"Button", "D_3DHEALING_HEALING_BROWSEBTN", IDC_HEAL_BROWSE, push, 236, 116, 76, 24});
    d.items.push_back({"Button", "D_3DHEALING_3DHEAL_ANALYZE", IDC_HEAL_ANALYZE, push, 10, 160, 76, 24});
    d.items.push_back({"Button", "D_3DHEALING_HEALING_CANCEL", IDC_HEAL_CANCEL, push, 90, 160, 76, 24});
    d.items.push_back({"Button", "D_3DHEALING_3DHEAL_HEAL", IDC_HEAL_HEAL, push, 170, 160, 70, 24});
    d.items.push_back({"Button", "D_3DHEALING_HEALING_OPTIONS", IDC_HEAL_OPTIONS, push, 244, 160, 76, 24});
    d.items.push_back({"Button", "D_CLOSE0", IDCANCEL, push, 170, 214, 70, 24});
    d.items.push_back({"Button", "D_HELP0", 57670, push, 244, 214, 76, 24});
    AfxRegisterDialogTemplate(IDD_HEALBAR, d);

    CDialogTemplateDesc o;
    o.caption = "D_HEALOPTIONS_CAPTION";
    o.cx = 220;
    o.cy = 170;
    o.items = {{"Button", "D_HEALOPTIONS_HEALOPTION_AUTOHEAL", IDC_HEALOPT_AUTOHEAL, check, 10, 8, 200, 18},
               {"Button", "D_HEALOPTIONS_HEALOPTION_STITCH", IDC_HEALOPT_STITCH, check, 26, 28, 184, 18},
               {"Button", "D_HEALOPTIONS_HEALOPTION_SIMPLIFIEDGEOM", IDC_HEALOPT_SIMPLIFIED, check, 26, 48, 184, 18},
               {"Button", "D_HEALOPTIONS_HEALOPTION_BUILDGEOM", IDC_HEALOPT_BUILDGEOM, check, 26, 68, 184, 18},
               {"Button", "D_HEALOPTIONS_HEALOPTION_MAKETOLERANT_EDGES", IDC_HEALOPT_TOLERANT, check, 10, 92, 200, 18},
               {"Button", "D_OK", IDOK, push | BS_DEFPUSHBUTTON, 40, 130, 76, 24},
               {"Button", "D_CANCEL", IDCANCEL, push, 124, 130, 76, 24}};
    AfxRegisterDialogTemplate(IDD_HEALOPTIONS, o);
  });
}

// Whether two paths name one file: the same file when both exist, else the
// same place once made absolute and normal.
bool SameFile(const std::string& a, const std::string& b) {
  // An empty path names no file, so it never matches, not even another empty one.
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  // equivalent asks the file system, so two spellings or links that lead to one file count as the
  // same. It needs existing files, hence the test before it.
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  // The target often does not exist yet. weakly_canonical resolves the part of the path that
  // exists and tidies the rest, so "C:\x\..\a.txt" and "C:\a.txt" compare equal.
  return fs::weakly_canonical(fs::absolute(a, ec), ec) == fs::weakly_canonical(fs::absolute(b, ec), ec);
}

}  // namespace

// ---- Options --------------------------------------------------------------------------------

CHealOptions CHealOptions::FromProfile() {
  CHealOptions o;
  auto get = [](const char* key, int fallback) { return CProfileUtils::GetProfileIntA("Options", key, fallback); };
  o.autoHeal = get("AUTOHEAL", 1);
  o.buildGeometry = get("BUILDGEOMETRY", 0);
  o.makeTolerantEdges = get("MAKETOLERANTEDGES", 0);
  o.simplifiedGeometry = get("SIMPLIFIEDGEOMETRY", 0);
  o.stitch = get("STITCH", 0);
  // At least one of these four options has to be on, and Autoheal is the fallback. Tolerant edges
  // do not count as a choice: a profile with only MAKETOLERANTEDGES=1 and AUTOHEAL=0 comes out
  // with both autoHeal and makeTolerantEdges set. OnOK and OnCancel keep the same rule.
  if (!o.autoHeal && !o.buildGeometry && !o.simplifiedGeometry && !o.stitch) o.autoHeal = 1;
  return o;
}

// The tolerant edges box has no handler because it neither excludes nor depends on the others;
// Read picks up its state.
BEGIN_MESSAGE_MAP(CHealOptionsDlg, CDialog)
  ON_BN_CLICKED(IDC_HEALOPT_AUTOHEAL, &CHealOptionsDlg::OnAutoHeal)
  ON_BN_CLICKED(IDC_HEALOPT_STITCH, &CHealOptionsDlg::OnGeometryOption)
  ON_BN_CLICKED(IDC_HEALOPT_SIMPLIFIED, &CHealOptionsDlg::OnGeometryOption)
  ON_BN_CLICKED(IDC_HEALOPT_BUILDGEOM, &CHealOptionsDlg::OnGeometryOption)
END_MESSAGE_MAP()

CHealOptionsDlg::CHealOptionsDlg(CWnd* parent) : CDialog(IDD_HEALOPTIONS, parent) {
  RegisterTemplates();
  m_options = CHealOptions::FromProfile();
}

BOOL CHealOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_HEALOPTIONS);
  CheckDlgButton(IDC_HEALOPT_AUTOHEAL, m_options.autoHeal ? 1 : 0);
  CheckDlgButton(IDC_HEALOPT_STITCH, m_options.stitch ? 1 : 0);
  CheckDlgButton(IDC_HEALOPT_SIMPLIFIED, m_options.simplifiedGeometry ? 1 : 0);
  CheckDlgButton(IDC_HEALOPT_BUILDGEOM, m_options.buildGeometry ? 1 : 0);
  CheckDlgButton(IDC_HEALOPT_TOLERANT, m_options.makeTolerantEdges ? 1 : 0);
  // CheckDlgButton sends no click notification, so the enabled state has to be brought into line
  // by hand once the boxes are set.
  EnableGeometry();
  return TRUE;
}

// Reads the boxes whether or not they are enabled. With Autoheal on, a greyed Stitch box that is
// still checked therefore gives autoHeal = 1 and stitch = 1 together.
void CHealOptionsDlg::Read() {
  m_options.autoHeal = IsDlgButtonChecked(IDC_HEALOPT_AUTOHEAL) ? 1 : 0;
  m_options.stitch = IsDlgButtonChecked(IDC_HEALOPT_STITCH) ? 1 : 0;
  m_options.simplifiedGeometry = IsDlgButtonChecked(IDC_HEALOPT_SIMPLIFIED) ? 1 : 0;
  m_options.buildGeometry = IsDlgButtonChecked(IDC_HEALOPT_BUILDGEOM) ? 1 : 0;
  m_options.makeTolerantEdges = IsDlgButtonChecked(IDC_HEALOPT_TOLERANT) ? 1 : 0;
}

// Autoheal and the three geometry options exclude each other. The three are only greyed, not
// cleared, so the user's earlier choice comes back when Autoheal is switched off again.
void CHealOptionsDlg::EnableGeometry() {
  const BOOL enable = IsDlgButtonChecked(IDC_HEALOPT_AUTOHEAL) ? FALSE : TRUE;
  for (int id : {IDC_HEALOPT_STITCH, IDC_HEALOPT_SIMPLIFIED, IDC_HEALOPT_BUILDGEOM})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CHealOptionsDlg::OnAutoHeal() { EnableGeometry(); }

void CHealOptionsDlg::OnGeometryOption() {
  CheckDlgButton(IDC_HEALOPT_AUTOHEAL, 0);
  EnableGeometry();
}

// With nothing chosen, the dialog stays open: returning without calling the base keeps DoModal
// running. The boxes are read before the base call because the caller gets only m_options once the
// window is gone.
void CHealOptionsDlg::OnOK() {
  Read();
  if (!m_options.autoHeal && !m_options.buildGeometry && !m_options.simplifiedGeometry && !m_options.stitch) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_CHOOSE_HEAL_OPTION"), MB_OK);
    return;
  }
  CDialog::OnOK();
}

// Cancelling cannot be refused, so an empty choice is turned into Autoheal instead of raising the
// message. The bar takes over m_options only after IDOK, so these values do not reach it.
void CHealOptionsDlg::OnCancel() {
  Read();
  if (!m_options.autoHeal && !m_options.buildGeometry && !m_options.simplifiedGeometry && !m_options.stitch)
    m_options.autoHeal = 1;
  CDialog::OnCancel();
}

// ---- The bar --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxHealDlg, CNyxDialogBar)
  ON_BN_CLICKED(IDC_HEAL_ANALYZE, &CNyxHealDlg::OnAnalyze)
  ON_BN_CLICKED(IDC_HEAL_HEAL, &CNyxHealDlg::OnHeal)
  ON_BN_CLICKED(IDC_HEAL_CANCEL, &CNyxHealDlg::OnCancelRun)
  ON_BN_CLICKED(IDC_HEAL_BROWSE, &CNyxHealDlg::OnBrowse)
  ON_BN_CLICKED(IDC_HEAL_OPTIONS, &CNyxHealDlg::OnOptions)
  ON_EN_KILLFOCUS(IDC_HEAL_OUTPUT, &CNyxHealDlg::OnOutputKillFocus)
END_MESSAGE_MAP()

CNyxHealDlg::CNyxHealDlg(IPanConvertView* view) : CNyxDialogBar(view, IDD_HEALBAR, WM_NYX_HEALBAR_CLOSED, 1) {
  RegisterTemplates();
  // Colours are read once per bar; a later change in the profile shows up only in a newly made
  // bar.
  for (int row = 0; row < 3; ++row) m_rows[row].colour = ProfileColour(kColourKeys[row]);
  m_options = CHealOptions::FromProfile();
}

// The found entities are highlighted in the view, not in this window, so they would stay lit after
// the bar is gone. The base class still holds the view pointer at this point.
CNyxHealDlg::~CNyxHealDlg() { RemoveAllHighlights(); }

// Makes a modeless dialog. Create runs OnInitDialog before it returns, so everything that method
// uses has to be set up in the constructor. The second argument is ignored; the result is 1 on
// success and 0 on failure.
int CNyxHealDlg::CreateBar(CWnd* parentFrame, int) { return CDialog::Create(IDD_HEALBAR, parentFrame) ? 1 : 0; }

BOOL CNyxHealDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_HEALBAR);
  // The list box in the template marks the grid's place. The grid gets its own id, IDC_HEAL_GRID,
  // which is the one OnCommand looks for. Without the extended selection style one row is selected
  // at a time, and OnGridClick relies on that to find its row.
  if (m_grid.SetWndDlgItem(this, IDC_HEAL_GRIDPLACE) &&
      m_grid.CreateTree(IDC_HEAL_GRID, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE & ~DWORD(SFTTREESTYLE_EXTENDEDSEL))) {
    m_grid.InitCheckBmp();
    m_grid.SetBitmapAlgn(1);
    const CString titles[3] = {CTranslationUtils::sTranslate("IDS_3DHEAL_ANALYZE_COL"),
                               CTranslationUtils::sTranslate("IDS_3DHEAL_NUM_BADENTIITES_COL"),
                               CTranslationUtils::sTranslate("IDS_3DHEAL_HIGHLIGHT_COL")};
    // These are bare pointers into the strings of titles, so that array has to stay alive until
    // the columns are set.
    const LPCSTR captions[3] = {titles[0], titles[1], titles[2]};
    const int widths[3] = {64, 64, 64};
    m_grid.SetSftColumns(3, captions, widths);
    for (int row = 0; row < 3; ++row) {
      const CString name = CTranslationUtils::sTranslate(kRowNames[row]);
      const LPCSTR texts[3] = {name, "", ""};
      m_grid.AddLine(texts, 3);
      // Row state lives in m_rows and may have been set before the window existed; here the grid
      // catches up with it.
      m_grid.SetItemLabelCheck(row, m_rows[row].checked);
      m_grid.SetCheck(row, 2, m_rows[row].highlight);
    }
    m_grid.OptimizeColumns();
    m_grid.SetCurSel(0);
  }
  // Cancel is enabled only while a pass is running; Pass switches it on and off.
  GetDlgItem(IDC_HEAL_CANCEL)->EnableWindow(FALSE);
  for (int id : {IDC_HEAL_HEAL, IDC_HEAL_OPTIONS}) {
    GetDlgItem(id)->EnableWindow(FALSE);
    GetDlgItem(id)->ShowWindow(SW_HIDE);
  }
  GetDlgItem(IDC_HEAL_ANALYZE)->SetFocus();
  // FALSE tells the dialog manager that the focus has already been set; TRUE would move it to the
  // first control.
  return FALSE;
}

// A finished pass leaves Analyze disabled, as its result still holds. A new selection changes what
// would be checked, so the button is enabled again. SetRowChecked and SetRowHighlighted do the
// same.
int CNyxHealDlg::OnSelectionChanged() {
  if (GetSafeHwnd()) GetDlgItem(IDC_HEAL_ANALYZE)->EnableWindow(TRUE);
  return 1;
}

// Returns the text shown in the grid, not a stored number. It is empty before the grid exists,
// after a new check has cleared it, and for rows left out of the last check.
std::string CNyxHealDlg::GetCountText(int row) const {
  return m_grid.GetSafeHwnd() ? std::string(LPCSTR(m_grid.GetText(row, 1))) : std::string();
}

void CNyxHealDlg::SetRowChecked(int row, bool on) {
  if (row < 0 || row > 2) return;
  m_rows[row].checked = on;
  if (m_grid.GetSafeHwnd()) m_grid.SetItemLabelCheck(row, on);
  // A row that is not checked cannot stay highlighted, so its flag, its grid mark and the
  // highlight in the view go together. The found entities are kept, so they can be highlighted
  // again without a new pass.
  if (!on) {
    m_rows[row].highlight = false;
    if (m_grid.GetSafeHwnd()) m_grid.SetCheck(row, 2, FALSE);
    Highlight(row, false);
  }
  if (GetSafeHwnd()) GetDlgItem(IDC_HEAL_ANALYZE)->EnableWindow(TRUE);
}

void CNyxHealDlg::SetRowHighlighted(int row, bool on) {
  if (row < 0 || row > 2) return;
  m_rows[row].highlight = on;
  if (m_grid.GetSafeHwnd()) m_grid.SetCheck(row, 2, on);
  Highlight(row, on);
  if (GetSafeHwnd()) GetDlgItem(IDC_HEAL_ANALYZE)->EnableWindow(TRUE);
}

// Works out from the mouse position which check mark was hit and toggles it. The row comes from
// the current selection, only the column from the point.
void CNyxHealDlg::OnGridClick() {
  POINT pt{};
  ::GetCursorPos(&pt);
  m_grid.ScreenToClient(&pt);
  const int row = m_grid.GetCurSel();
  if (row < 0 || row > 2) return;
  const int column = m_grid.CalcColumnFromPoint(pt);
  // Only the first 10 pixels of the first column, where the check picture sits, toggle the row; a
  // click on the name just selects it.
  if (column == 0 && pt.x <= 10) {
    SetRowChecked(row, !m_rows[row].checked);
    return;
  }
  CRect cell;
  if (column != 2 || !m_grid.GetDisplayCellRect(row, 2, FALSE, &cell)) return;
  // The hit area is a strip around the middle of the cell. For a cell from 128 to 192 the centre
  // is 160, so x from 152 to 162 toggles the highlight.
  const int centre = (cell.left + cell.right) / 2;
  if (pt.x >= centre - 8 && pt.x <= centre + 2) SetRowHighlighted(row, !m_rows[row].highlight);
}

BOOL CNyxHealDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_HEAL_GRID) {
    // A click on a row's check picture comes as a picture click.
    if (HIWORD(wParam) == SFTTREEN_CLICK || HIWORD(wParam) == SFTTREEN_PICTURECLICK) OnGridClick();
    // Every other notification from the grid ends here too; the base class and the message map see
    // only commands from other controls.
    return TRUE;
  }
  return CNyxDialogBar::OnCommand(wParam, lParam);
}

void CNyxHealDlg::Highlight(int row, bool on) {
  RowState& r = m_rows[row];
  // Nothing is sent when the view already shows the wanted state or nothing was found. In the
  // second case shown stays false, so a row marked for highlighting before a check still lights up
  // when Pass calls this after filling found.
  if (r.shown == on || r.found.empty()) return;
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  for (const PanNodeRef& ref : r.found) {
    PAN_CtlShowEntityRequest request{};
    request.nID = ref.id;
    request.nAction = int16_t(on ? PAN_SHOW_HIGHLIGHT : PAN_SHOW_UNHIGHLIGHT);
    request.nValues[0] = 2;
    request.nValues[1] = kEntityKinds[row];
    request.nValues[2] = 0;
    request.nValues[3] = int32_t(r.colour);
    control->ShowEntity(request);
  }
  r.shown = on;
}

// Highlights have to be taken off before the lists are cleared, since the stored ids are the only
// record of what was lit. The flag is reset separately because Highlight returns early, leaving it
// as it was, when the view's window is gone.
void CNyxHealDlg::RemoveAllHighlights() {
  for (int row = 0; row < 3; ++row) {
    Highlight(row, false);
    m_rows[row].found.clear();
    m_rows[row].shown = false;
  }
}

void CNyxHealDlg::SetStatus(const CString& text) {
  if (m_pPanView) m_pPanView->SendToView(1800, 0, LPARAM(LPCSTR(text)));
}

// Returns whether the run may go on. With no output path, or with a path that is not an existing
// regular file, there is nothing to ask. On Yes the old file is deleted at once, before the pass
// starts, so cancelling the pass later does not bring it back. On No the focus goes to the path
// box.
bool CNyxHealDlg::CheckOutputFile() {
  if (m_strOutput.empty()) return true;
  std::error_code ec;
  if (!fs::is_regular_file(m_strOutput, ec)) return true;
  CString text;
  text.Format("Output file %s already exists. Overwrite it?", m_strOutput.c_str());
  if (AfxMessageBox(text, MB_YESNO) == IDYES) {
    fs::remove(m_strOutput, ec);
    return true;
  }
  if (CWnd* edit = GetDlgItem(IDC_HEAL_OUTPUT)) edit->SetFocus();
  return false;
}

void CNyxHealDlg::OnAnalyze() {
  // The edit box may still have the focus, for instance when the command comes from code, so its
  // text is fetched here and not left to the focus change.
  OnOutputKillFocus();
  if (!CheckOutputFile()) return;
  SetStatus(CTranslationUtils::sTranslate("IDS_ANALYZING_MSG"));
  Pass(true);
  SetStatus("");
}

void CNyxHealDlg::OnHeal() {
  OnOutputKillFocus();
  if (!CheckOutputFile()) return;
  SetStatus(CTranslationUtils::sTranslate("IDS_HEALING_MSG"));
  Pass(false);
  // The check after healing refreshes the counts and writes the report, since only a check pass
  // hands over the output path. It also clears the cancel flag: if the heal pass was cancelled,
  // this call skips its work and just resets the flag.
  Pass(true);
  SetStatus("");
}

// Runs inside a pass: Progress dispatches the button click, this sets the flag, and Progress
// returns it to the engine in the same call.
void CNyxHealDlg::OnCancelRun() { m_bCancel = 1; }

// Called by the engine during HealGeometry, which blocks the normal message loop. Each call
// handles at most one waiting message, which keeps the window alive and lets the Cancel click
// through. A nonzero result asks the engine to stop.
int CNyxHealDlg::Progress(int32_t, int32_t, void* context) {
  auto* bar = static_cast<CNyxHealDlg*>(context);
  if (!bar) return 1;
  MSG msg;
  // Peeking first matters because GetMessage would block on an empty queue and stall the engine.
  if (!bar->m_bCancel && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // GetMessage returns 0 for WM_QUIT and removes it from the queue. It is posted again so that
    // the application's own loop also sees it, and the run is stopped.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(int(msg.wParam));
      return 1;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return bar->m_bCancel;
}

// Runs one engine pass, a check or a heal, over the selected nodes. A check also fills the found
// lists, the counts and the highlights. The whole body is skipped when the cancel flag is already
// set or there is no view control.
void CNyxHealDlg::Pass(bool check) {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (!m_bCancel && control) {
    // Also empties the found lists, so the push_back calls below never add to the results of an
    // earlier pass.
    RemoveAllHighlights();
    PAN_CtlHealRequest request{};
    request.pfnProgress = &CNyxHealDlg::Progress;
    request.pContext = this;
    request.dwMode = PAN_HEALREQ_BASE;
    // Stays true unless the selection cannot be copied into global memory. In that case the pass
    // is dropped, since it would otherwise run as if nothing were selected.
    bool run = true;
    if (check) {
      for (int row = 0; row < 3; ++row)
        if (m_grid.GetSafeHwnd()) m_grid.SetText(row, 1, "");
      request.dwMode |= PAN_HEALREQ_CHECK;
      if (!m_strOutput.empty()) request.pszOutput = m_strOutput.c_str();
    }
    for (int row = 0; row < 3; ++row)
      if (m_rows[row].checked) request.dwKinds |= kCheckKinds[row];
    std::vector<PanNodeRef> parts;
    m_pPanView->GetSelectedNodes(parts, FALSE);
    if (!parts.empty()) {
      // The engine takes the nodes as a global memory handle. This method owns the block and frees
      // it at the end, whether or not the pass ran.
      request.hParts = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, parts.size() * sizeof(PanNodeRef));
      auto* block = request.hParts ? static_cast<PanNodeRef*>(GlobalLock(request.hParts)) : nullptr;
      if (block) {
        std::copy(parts.begin(), parts.end(), block);
        GlobalUnlock(request.hParts);
        request.nParts = int32_t(parts.size());
      } else {
        run = false;
      }
    }
    if (run) {
      CWnd* analyze = GetDlgItem(IDC_HEAL_ANALYZE);
      const bool analyzeOn = analyze->IsWindowVisible() && analyze->IsWindowEnabled();
      // Progress dispatches messages during the pass, so the buttons have to guard against
      // re-entry: Analyze could start a second pass inside this one, and Close would destroy the
      // window under it.
      analyze->EnableWindow(FALSE);
      GetDlgItem(IDC_HEAL_CANCEL)->EnableWindow(TRUE);
      GetDlgItem(IDC_HEAL_CANCEL)->SetFocus();
      GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
      // Puts the buttons back and frees the found block on every way out of this scope. It refers
      // to request, which is declared further out and so outlives it.
      struct Restore {
        CNyxHealDlg* bar;
        PAN_CtlHealRequest& request;
        bool analyzeOn;
        ~Restore() {
          if (request.hFound) GlobalFree(request.hFound);
          // Messages handled during the pass may have destroyed the window, in which case there
          // are no buttons left to restore.
          if (!bar->GetSafeHwnd()) return;
          bar->GetDlgItem(IDC_HEAL_CANCEL)->EnableWindow(FALSE);
          bar->GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
          bar->GetDlgItem(IDCANCEL)->SetFocus();
          // Analyze comes back only after a cancelled pass. After a complete one it stays off
          // until the selection, a row or the options change.
          if (bar->m_bCancel && analyzeOn) bar->GetDlgItem(IDC_HEAL_ANALYZE)->EnableWindow(TRUE);
        }
      } restore{this, request, analyzeOn};
      control->HealGeometry(request);
      if (check && !m_bCancel) {
        // The counts name how the block is split; no more entries are read
        // than the block holds.
        const auto* found = request.hFound ? static_cast<const PanNodeRef*>(GlobalLock(request.hFound)) : nullptr;
        const int64_t total = found ? request.nFound : 0;
        auto count = [&](int i) { return total > 0 ? std::max<int64_t>(0, request.nCounts[i]) : 0; };
        // The block holds six groups in a row: edges are groups 1 and 2, faces group 5, and groups
        // 3 and 4 are skipped. With counts 2, 3, 1, 4, 0, 5 the sizes are 2, 4, 5 and the starts
        // 0, 2, 10. Negative counts are taken as 0, and without a block every checked row shows 0.
        const int64_t sizes[3] = {count(0), count(1) + count(2), count(5)};
        const int64_t starts[3] = {0, sizes[0], sizes[0] + sizes[1] + count(3) + count(4)};
        for (int row = 0; row < 3; ++row) {
          if (!m_rows[row].checked) continue;
          for (int64_t i = starts[row]; i < starts[row] + sizes[row] && i < total; ++i)
            m_rows[row].found.push_back(found[i]);
          if (m_rows[row].highlight) Highlight(row, true);
          CString text;
          // Shows the count the engine reported, which can be larger than the number of entries
          // read if the block is shorter.
          text.Format("%ld", long(sizes[row]));
          if (m_grid.GetSafeHwnd()) m_grid.SetText(row, 1, text);
        }
        if (found) GlobalUnlock(request.hFound);
      }
    }
    if (request.hParts) GlobalFree(request.hParts);
  }
  // Only a check pass clears the flag. A cancelled heal pass leaves it set, which makes the check
  // that follows in OnHeal skip its work.
  if (check) m_bCancel = 0;
}

void CNyxHealDlg::OnOutputKillFocus() {
  CString text;
  GetDlgItemText(IDC_HEAL_OUTPUT, text);
  m_strOutput = LPCSTR(text);
}

// Refuses a report path that names the model file now open, because the report would overwrite it.
// On refusal the earlier path stays in place. The edit box is updated along with the member, since
// a run reads the path back from the box.
bool CNyxHealDlg::TakeOutputPath(const std::string& path) {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (control) {
    PAN_CtlFileInfo info{};
    control->GetFile(info);
    if (SameFile(path, info.szFile)) {
      AfxMessageBox(CString("Target Same as Source") + " : " + "Cancelled", MB_OK);
      return false;
    }
  }
  m_strOutput = path;
  if (GetSafeHwnd()) SetDlgItemText(IDC_HEAL_OUTPUT, path.c_str());
  return true;
}

void CNyxHealDlg::OnBrowse() {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  std::string name;
  if (control) {
    PAN_CtlFileInfo info{};
    control->GetFile(info);
    // Suggests the model's name with its last extension replaced: "C:\m\gear.v2.sat" gives
    // "gear.v2.txt".
    name = fs::path(info.szFile).stem().string();
  }
  name += ".txt";
  CFileDialog dlg(FALSE, "txt", name.c_str(), OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "All Files (*.*) |*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  TakeOutputPath(std::string(LPCSTR(dlg.GetPathName())));
}

void CNyxHealDlg::OnOptions() {
  CHealOptionsDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  // Only a real change enables the buttons again; confirming the same options leaves the last
  // result standing.
  if (!(dlg.m_options == m_options)) {
    GetDlgItem(IDC_HEAL_ANALYZE)->EnableWindow(TRUE);
    GetDlgItem(IDC_HEAL_HEAL)->EnableWindow(TRUE);
  }
  m_options = dlg.m_options;
}

// For a modeless dialog the base call only hides the window, so it has to be destroyed explicitly.
// Highlights go first, while the bar still knows what it lit.
void CNyxHealDlg::OnCancel() {
  RemoveAllHighlights();
  CDialog::OnCancel();
  DestroyWindow();
}
