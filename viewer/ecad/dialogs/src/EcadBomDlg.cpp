// The bill-of-materials dialogs: scope question, column configuration and
// the modeless result list.
#include <EcadBomDlg.h>

#include <EcadBom.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <afxdlgs.h>
#include <afxlistnotify.h>
#include <afxrescode.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <stringutils.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>

#include <mutex>

namespace {

// Three dialogs run in a chain. The configuration dialog may first ask for the scope, then posts
// itself a message that starts a walk over the document's attributes, and OK leaves the ticked
// names in m_names. The result list turns such names into columns, has CEcadBom build the rows and
// selects a row's parts in the view. Both walks run on the window's own thread and get the dialog
// as their cancel check. IsCancelled pumps the window's messages, so handlers can run in mid-walk,
// and m_bRunning makes the cancel buttons set m_bStop instead of closing.
constexpr UINT kTimerCollect = 777, kTimerOkState = 888, kSelectCommand = 100;
constexpr int kGroup = 7210, kRadioCurrent = 1242, kRadioDesign = 1243;
// The message maps below repeat 1093, 1041, 1039 and the select command 100 as literals, so a
// constant changed here must be changed there too.
constexpr int kMessageLine = 1025, kConfigList = 1093, kBomList = 1041, kExport = 1039, kHelp = 57670;
constexpr char kProfileSection[] = "ECAD", kScopeKey[] = "EDASCHSCOPE";

// Called through a comma expression in each constructor's base initialiser, so the templates are
// registered before the base class receives the id. The once flag makes later dialogs skip the
// work.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc scope;
    scope.caption = "D_BOMSCOPEDLG_CAPTION";
    scope.cx = 240;
    scope.cy = 130;
    // WS_GROUP on the first radio button starts a group which the second one joins by lacking it.
    scope.items = {{"Button", "D_BOMSCOPEDLG_STATIC", kGroup, BS_GROUPBOX, 8, 8, 224, 70},
                   {"Button", "D_BOMSCOPEDLG_RADIOCP", kRadioCurrent, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP,
                    20, 26, 200, 18},
                   {"Button", "D_BOMSCOPEDLG_RADIOED", kRadioDesign, BS_AUTORADIOBUTTON | WS_TABSTOP, 20, 48, 200, 18},
                   {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 48, 92, 70, 24},
                   {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 126, 92, 70, 24}};
    AfxRegisterDialogTemplate(IDD_ECADBOMSCOPE, scope);

    CDialogTemplateDesc config;
    config.caption = "D_ECADVIEW_BOMCONFIG_CAPTION";
    config.cx = 300;
    config.cy = 320;
    config.items = {{"Static", "D_ECADVIEW_BOMCONFIG_STATIC1", kMessageLine, 0, 8, 8, 284, 30},
                    {"SysListView32", "", kConfigList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 8, 42, 284, 230},
                    {"Button", "D_ECADVIEW_BOMCONFIG_OK", IDOK, WS_TABSTOP, 8, 284, 88, 24},
                    {"Button", "D_CLOSE", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 104, 284, 88, 24},
                    {"Button", "D_HELP", kHelp, WS_TABSTOP, 200, 284, 88, 24}};
    AfxRegisterDialogTemplate(IDD_ECADBOMCONFIG, config);

    CDialogTemplateDesc bom;
    bom.caption = "D_ECADVIEW_BOM_CAPTION";
    bom.cx = 420;
    bom.cy = 320;
    // The list and the message line start at the same corner (8, 8), so CreateTool shows one and
    // hides the other. The Close button carries IDOK, which is why its clicks reach OnOK.
    bom.items = {{"SysListView32", "", kBomList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 8, 8, 404, 266},
                 {"Static", "D_ECADVIEW_BOM_STATIC1", kMessageLine, 0, 8, 8, 404, 30},
                 {"Button", "EXPORT__", kExport, WS_TABSTOP, 8, 284, 88, 24},
                 {"Button", "D_CLOSE", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 224, 284, 88, 24},
                 {"Button", "D_HELP", kHelp, WS_TABSTOP, 320, 284, 88, 24}};
    AfxRegisterDialogTemplate(IDD_ECADBOM, bom);
  });
}

// Dispatches every message waiting for the window or its controls.
void PumpWaitingMessages(HWND window) {
  MSG msg;
  // IsWindow is asked again on each pass because a dispatched message may destroy the window. The
  // handle filter leaves messages of other windows in the queue.
  while (window && ::IsWindow(window) && ::PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

void SetItemText(CWnd* dialog, int id, const CString& text) {
  // A control that the dialog lacks is skipped, here and in the two helpers below, so callers need
  // no check of their own.
  if (CWnd* item = dialog->GetDlgItem(id)) item->SetWindowText(text);
}

void EnableItem(CWnd* dialog, int id, BOOL enable) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(enable);
}

void ShowItem(CWnd* dialog, int id, BOOL show) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The blank-free text: designators are matched exactly.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  // Text of blanks alone has no first position, and substr would throw at npos. Otherwise a tab,
  // "R12" and a blank give first 1 and last 3, so three characters are kept.
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

// ---- scope --------------------------------------------------------------------

CEcadBomScopeDlg::CEcadBomScopeDlg(CWnd* parent) : CDialog((RegisterTemplates(), IDD_ECADBOMSCOPE), parent) {}

BOOL CEcadBomScopeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ECADBOMSCOPE);
  // Without a stored answer the value is 0, which presets the current page.
  bool design = CProfileUtils::GetProfileIntA(kProfileSection, kScopeKey, 0) != 0;
  CheckRadioButton(kRadioCurrent, kRadioDesign, design ? kRadioDesign : kRadioCurrent);
  return TRUE;
}

// The two flags run opposite ways: m_nCurrentPage is 1 for the current page, while the profile
// stores 1 for the whole design. Cancel changes neither.
void CEcadBomScopeDlg::OnOK() {
  m_nCurrentPage = IsDlgButtonChecked(kRadioCurrent) ? 1 : 0;
  CProfileUtils::WriteProfileInt(kProfileSection, kScopeKey, m_nCurrentPage ? 0 : 1);
  EndDialog(IDOK);
}

// ---- column configuration -----------------------------------------------------

BEGIN_MESSAGE_MAP(CEcadBomConfigDlg, CDialog)
ON_WM_TIMER()
ON_NOTIFY(NM_CLICK, 1093, &CEcadBomConfigDlg::OnListClick)
ON_NOTIFY(NM_DBLCLK, 1093, &CEcadBomConfigDlg::OnListClick)
END_MESSAGE_MAP()

CEcadBomConfigDlg::CEcadBomConfigDlg(CWnd* parent, CEntityAccess* access)
    : CDialog((RegisterTemplates(), IDD_ECADBOMCONFIG), parent), m_pAccess(access) {}

// The base OnInitDialog runs this exchange, so m_list is attached before the collection uses it.
void CEcadBomConfigDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, m_ok);
  DDX_Control(dx, kConfigList, m_list);
}

BOOL CEcadBomConfigDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ECADBOMCONFIG);
  // The current page is the answer when the question is not asked. It is asked for a file with
  // hint bit 0x80000 whose logic is a CEcadLogic and whose design has at least two pages.
  m_nCurrentPage = 1;
  PAN_CtlFileInfo info{};
  auto* logic = dynamic_cast<CEcadLogic*>(m_pAccess);
  if (m_pAccess) m_pAccess->GetFile(info);
  if ((info.dwHints & 0x80000) && logic) {
    std::vector<int> pages;
    if (logic->GetCurrentDesignPages(pages) && pages.size() >= 2) {
      CEcadBomScopeDlg scope(this);
      if (scope.DoModal() != IDOK) {
        // Cancelling the scope question cancels the configuration too. The return comes before the
        // post below, so no collection starts for a dialog that is ending.
        EndDialog(IDCANCEL);
        return TRUE;
      }
      m_nCurrentPage = scope.m_nCurrentPage;
    }
  }
  // The collection starts once the dialog is on screen.
  PostMessage(WM_TIMER, kTimerCollect, 0);
  return TRUE;
}

// Both ids come from posted WM_TIMER messages and not from SetTimer, so each post is handled once
// and there is no timer to kill.
void CEcadBomConfigDlg::OnTimer(UINT_PTR id) {
  if (id == kTimerCollect) Collect();
  else if (id == kTimerOkState) UpdateOkButton();
}

void CEcadBomConfigDlg::Collect() {
  ShowWindow(SW_SHOW);
  // Paints the window now, since the walk holds up the normal message loop until it returns.
  UpdateWindow();
  SetItemText(this, IDCANCEL, CTranslationUtils::sTranslate("D_CANCEL0", "Cancel"));
  EnableItem(this, IDOK, FALSE);
  EnableItem(this, kHelp, FALSE);
  SetItemText(this, kMessageLine, CTranslationUtils::sTranslate("IDS_BOMCFG_CANCEL_MSG"));
  // Must be set before FillList: OnCancel reads it to choose between stopping the walk and ending
  // the dialog.
  m_bRunning = TRUE;
  m_bStop = FALSE;
  FillList();
  m_bRunning = FALSE;
  // Messages handled during the walk may have destroyed the window, and the steps below need its
  // controls.
  if (!GetSafeHwnd()) return;
  SetItemText(this, IDCANCEL, CTranslationUtils::sTranslate("D_CLOSE0", "Close"));
  SetItemText(this, kMessageLine, CTranslationUtils::sTranslate("IDS_BOMCFG_REG_MSG"));
  EnableItem(this, kHelp, TRUE);
}

// Meant to run once per dialog, as it inserts the column each time. Rows are added after the walk
// has ended, so the list is empty while messages are being pumped.
void CEcadBomConfigDlg::FillList() {
  if (!m_list.GetSafeHwnd()) return;
  m_list.SetExtendedStyle(LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  CRect client;
  m_list.GetClientRect(&client);
  m_list.InsertColumn(0, "Attributes", LVCFMT_LEFT, client.Width());
  if (m_pAccess) {
    std::vector<BomAttributeCandidate> candidates;
    // The third argument asks for the whole design and is true when m_nCurrentPage is 0. A false
    // result ends the dialog as cancelled, which is how a stop requested in OnCancel takes effect.
    if (!CollectEcadBomCandidates(m_pAccess, candidates, m_nCurrentPage == 0, this)) {
      EndDialog(IDCANCEL);
      return;
    }
    for (const BomAttributeCandidate& candidate : candidates) {
      int item = m_list.InsertItem(m_list.GetItemCount(), candidate.name.c_str());
      // Candidates flagged as bill attributes start ticked; the others are listed for the user to
      // tick.
      if (item >= 0 && candidate.bom) m_list.SetCheck(item, TRUE);
    }
  }
  UpdateOkButton();
}

// OK needs at least one ticked row, so an empty list leaves it disabled. The loop ends at the
// first tick.
void CEcadBomConfigDlg::UpdateOkButton() {
  if (!m_list.GetSafeHwnd()) return;
  BOOL any = FALSE;
  for (int i = 0; i < m_list.GetItemCount() && !any; ++i) any = m_list.GetCheck(i);
  EnableItem(this, IDOK, any);
}

void CEcadBomConfigDlg::OnListClick(NMHDR*, LRESULT* result) {
  // The box has changed once the click is handled.
  PostMessage(WM_TIMER, kTimerOkState, 0);
  if (result) *result = 0;
}

// Rebuilds m_names from the ticked rows in list order.
void CEcadBomConfigDlg::OnOK() {
  m_names.clear();
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (m_list.GetCheck(i)) m_names.emplace_back((LPCSTR)m_list.GetItemText(i, 0));
  EndDialog(IDOK);
}

// During the walk the dialog must stay alive, so this only raises the flag. FillList ends the
// dialog when the walk returns.
void CEcadBomConfigDlg::OnCancel() {
  if (m_bRunning) m_bStop = TRUE;
  else EndDialog(IDCANCEL);
}

// Pumps first and reads the flag afterwards, so a Cancel click already waiting in the queue counts
// in this same call.
bool CEcadBomConfigDlg::IsCancelled() {
  PumpWaitingMessages(GetSafeHwnd());
  return m_bStop || !GetSafeHwnd();
}

// ---- result list --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEcadBomDlg, CPanToolDialog)
ON_BN_CLICKED(1039, &CEcadBomDlg::OnExport)
ON_COMMAND(100, &CEcadBomDlg::OnSelectCommand)
ON_NOTIFY(NM_CLICK, 1041, &CEcadBomDlg::OnListClick)
ON_NOTIFY(NM_DBLCLK, 1041, &CEcadBomDlg::OnListDoubleClick)
ON_NOTIFY(LVN_KEYDOWN, 1041, &CEcadBomDlg::OnListKeyDown)
END_MESSAGE_MAP()

CEcadBomDlg::CEcadBomDlg(CWnd*, IPanConvertView* view, std::vector<std::string> names, int wholeDesign)
    : CPanToolDialog(view, (RegisterTemplates(), IDD_ECADBOM), WM_NYX_ECADBOM_CLOSED),
      m_pAccess(view ? view->GetEcadLogic() : nullptr),
      m_names(std::move(names)),
      m_nWholeDesign(wholeDesign),
      m_nRefDesColumn(int(m_names.size()) + 1) {}

CEcadBomDlg::~CEcadBomDlg() = default;

// Returns FALSE only when the base creation fails. When the list cannot be filled or the build is
// stopped, it returns TRUE although the window is gone.
BOOL CEcadBomDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_ECADBOM);
  m_list.SubclassDlgItem(kBomList, this);
  // A dialog that cannot fill itself goes at once; its close message has the
  // view delete it, so the next command can make a new one.
  if (!m_pPanView || !m_pAccess || !m_list.GetSafeHwnd()) {
    DestroyWindow();
    return TRUE;
  }
  ShowWindow(SW_SHOW);
  UpdateWindow();
  SetItemText(this, IDOK, CStringUtils::GetString(58, "Cancel"));
  // Export stays off until the bill is complete, because m_pBom exists from the start of Fill.
  EnableItem(this, kExport, FALSE);
  EnableItem(this, kHelp, FALSE);
  m_list.ShowWindow(SW_HIDE);
  ShowItem(this, kMessageLine, TRUE);
  m_bRunning = TRUE;
  m_bStop = FALSE;
  bool filled = Fill();
  m_bRunning = FALSE;
  if (!filled) {
    // The walk has returned here, so the window can go. The handle is tested because a pumped
    // message may have destroyed it already.
    if (GetSafeHwnd()) DestroyWindow();
    return TRUE;
  }
  SetItemText(this, IDOK, CStringUtils::GetString(59, "Close"));
  EnableItem(this, kExport, TRUE);
  EnableItem(this, kHelp, TRUE);
  ShowItem(this, kMessageLine, FALSE);
  m_list.ShowWindow(SW_SHOW);
  return TRUE;
}

bool CEcadBomDlg::Fill() {
  m_pBom = std::make_unique<CEcadBom>();
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  std::string headings = "Count,80;";
  // One pass adds each name to the headings and to the bill, so both keep the order of m_names.
  for (const std::string& name : m_names) {
    headings += name + ",120;";
    m_pBom->AddColumn(name);
  }
  // RefDes comes last, which m_nRefDesColumn relies on. With two names the columns are Count 0,
  // the names 1 and 2, and RefDes 3.
  headings += "RefDes,120;";
  m_list.SetHeadings(headings.c_str());
  // The columns must be added before this call. A stopped build or a destroyed window returns
  // false before a row is put in the list.
  if (!m_pBom->Build(m_pAccess, m_nWholeDesign == 1, this) || !GetSafeHwnd()) return false;
  for (const EcadBomRow* row : m_pBom->GetRows()) m_list.AddItem(row->ToStrings());
  return true;
}

// While the build runs, only the flag is set; CreateTool destroys the window after Fill returns
// false.
void CEcadBomDlg::OnOK() {
  if (m_bRunning) m_bStop = TRUE;
  else DestroyWindow();
}

// Escape during the build stops it as the Close button does: the window
// must outlive the walk that pumps its messages.
void CEcadBomDlg::OnCancel() { OnOK(); }

bool CEcadBomDlg::IsCancelled() {
  PumpWaitingMessages(GetSafeHwnd());
  return m_bStop || !GetSafeHwnd();
}

void CEcadBomDlg::OnExport() {
  CFileDialog dlg(FALSE, "pdx", "bom", OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                  "Product Data eXchange IPC-2571 (*.pdx)|*.pdx|Text Files (*.csv)|*.csv||", this);
  dlg.m_ofn.lpstrTitle = "Export BOM";
  if (dlg.DoModal() != IDOK || !m_pBom) return;
  std::string path = (LPCSTR)dlg.GetPathName();
  bool written;
  // The filter index counts from 1, so 1 is PDX and 2 is CSV. The chosen filter decides the
  // format, not the extension in the typed name.
  if (dlg.m_ofn.nFilterIndex == 2) written = m_pBom->WriteCsv(path);
  else if (dlg.m_ofn.nFilterIndex == 1) written = m_pBom->WritePdx(path);
  else return;
  if (!written)
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_ECADBOM_EXPORT_FAILED", "The bill of materials could not be written:") +
                      "\n" + path.c_str(),
                  MB_ICONERROR | MB_OK);
}

void CEcadBomDlg::SelectListedParts() {
  CEcadSelector* selector = m_pPanView ? m_pPanView->GetEcadSelector() : nullptr;
  if (!m_list.GetSafeHwnd() || !selector || !m_pAccess) return;
  // The old selection is dropped first, so the view ends up with the parts of the selected rows
  // alone, or none if no row is selected.
  selector->Clear(true, true);
  for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
    CStringArray pieces;
    // One cell holds several designators separated by commas: "R1, R2" yields "R1" and " R2", and
    // Trim removes the blank that would spoil the exact lookup.
    CStringUtils::SplitString(m_list.GetItemText(item, m_nRefDesColumn), ",", pieces);
    for (int i = 0; i < pieces.GetSize(); ++i) {
      std::string refdes = Trim((LPCSTR)pieces[i]);
      if (refdes.empty()) continue;
      CVecEntityList parts;
      m_pAccess->ListEntitiesByAttribute(parts, ECAD_ATTRIB_REFDES, refdes, false);
      // A designator may match several entities, and each is added.
      for (const IVecEntityPtr& part : parts) selector->AddEntity(part, true, true);
    }
  }
  selector->ShowSelection();
  selector->FillNavigationPanel(m_pPanView->GetNavigationPanel());
}

void CEcadBomDlg::OnListClick(NMHDR*, LRESULT* result) {
  SelectListedParts();
  if (result) *result = 0;
}

// The first click of the pair has already sent NM_CLICK and selected the parts, so only the zoom
// remains.
void CEcadBomDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  if (CEcadSelector* selector = m_pPanView ? m_pPanView->GetEcadSelector() : nullptr) selector->ZoomToSelection(true);
  if (result) *result = 0;
}

void CEcadBomDlg::OnListKeyDown(NMHDR*, LRESULT* result) {
  // The key moves the selection first.
  PostMessage(WM_COMMAND, kSelectCommand, 0);
  if (result) *result = 0;
}

// Target of the command posted by OnListKeyDown, so keyboard moves select parts through the same
// method as clicks.
void CEcadBomDlg::OnSelectCommand() { SelectListedParts(); }
