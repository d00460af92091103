// The cross-probing tool window of a view and the dialog that starts a
// cross-probing group.
#include <CrossProbe.h>

#include <CrossProbeManager.h>
#include <EcadLogic.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <uilang.h>

#include <algorithm>
#include <filesystem>

namespace {

// Profile section and entry under which OnDestroy stores the state of the automatic check box and
// OnInitDialog reads it back. Both must use the same pair, or the choice is lost between windows.
constexpr char kSection[] = "ECAD";
constexpr char kAutomaticKey[] = "ECAD_CROSSPROBE_AUTOMATIC";

// English texts of the cross-probing windows' keys.
void RegisterTexts() {
  // Pairs of text key and English default. The templates below use these keys as captions, and
  // TranslateDlg is run on the dialogs once they exist.
  static const std::pair<const char*, const char*> texts[] = {
      {"SCOPE", "Representation"},
      {"TYPE", "Type:"},
      {"AUTOMATIC", "Automatic"},
      {"OCCURRENCES", "Occurrences"},
      {"D_ECADFILE_CROSSPROBE_CAPTION", "ECAD Cross-Probe"},
      {"D_ECADFILE_CROSSPROBE_STATIC", "Documents that take part in cross-probing:"},
      {"D_ECADFILE_CROSSPROBE_CROSSPROBE_ADDFILE", "Add File..."},
      {"D_HELP", "Help"},
  };
  CTranslationUtils::AddEnglishDefaults(texts);
}

void RegisterProbingTemplate() {
  // A template already registered under this ID is kept, so the function can run before every
  // window creation without building it again.
  if (AfxFindDialogTemplate(IDD_CROSSPROBING)) return;
  RegisterTexts();
  CDialogTemplateDesc d;
  d.caption = "Cross-Probing";
  d.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  d.cx = 230;
  d.cy = 175;
  // Fields are class, text or key, control ID, style, then x, y, width and height. Neither combo
  // box has CBS_SORT, so entries keep the order in which they are added.
  d.items = {
      {"Static", "SCOPE", IDC_CROSSPROBE_SCOPE, SS_LEFT, 8, 6, 214, 14},
      {"Static", "TYPE", IDC_CROSSPROBE_TYPE_LABEL, SS_LEFT, 8, 26, 50, 14},
      {"ComboBox", "", IDC_CROSSPROBE_TYPE, CBS_DROPDOWNLIST | WS_TABSTOP, 60, 24, 160, 100},
      {"Button", "AUTOMATIC", IDC_CROSSPROBE_AUTOMATIC, BS_AUTOCHECKBOX | WS_TABSTOP, 60, 50, 160, 16},
      {"Static", "OCCURRENCES", IDC_CROSSPROBE_OCCURRENCES_LABEL, SS_LEFT, 8, 74, 214, 14},
      {"ComboBox", "", IDC_CROSSPROBE_OCCURRENCES, CBS_DROPDOWNLIST | WS_TABSTOP, 8, 94, 214, 100},
      {"Button", "<", IDC_CROSSPROBE_PREVIOUS, BS_PUSHBUTTON | WS_TABSTOP, 8, 120, 40, 20},
      {"Button", ">", IDC_CROSSPROBE_NEXT, BS_PUSHBUTTON | WS_TABSTOP, 182, 120, 40, 20},
  };
  AfxRegisterDialogTemplate(IDD_CROSSPROBING, d);
}

void RegisterFilesTemplate() {
  if (AfxFindDialogTemplate(IDD_CROSSPROBE_FILES)) return;
  RegisterTexts();
  CDialogTemplateDesc d;
  d.caption = "D_ECADFILE_CROSSPROBE_CAPTION";
  d.cx = 420;
  d.cy = 260;
  d.items = {
      {"Static", "D_ECADFILE_CROSSPROBE_STATIC", IDC_CROSSPROBE_FILES_STATIC, SS_LEFT, 10, 8, 400, 16},
      {"SysListView32", "D_ECADFILE_CROSSPROBE_CROSSPROBE_LIST", IDC_CROSSPROBE_FILES_LIST,
       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 28, 400, 180},
      {"Button", "D_OK", IDC_CROSSPROBE_FILES_OK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 222, 90, 24},
      {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 110, 222, 90, 24},
      {"Button", "D_ECADFILE_CROSSPROBE_CROSSPROBE_ADDFILE", IDC_CROSSPROBE_FILES_ADD, BS_PUSHBUTTON | WS_TABSTOP,
       210, 222, 100, 24},
      {"Button", "D_HELP", 57670, BS_PUSHBUTTON | WS_TABSTOP, 320, 222, 90, 24},
  };
  AfxRegisterDialogTemplate(IDD_CROSSPROBE_FILES, d);
}

}  // namespace

// ---- the cross-probing window -------------------------------------------------------

BEGIN_MESSAGE_MAP(CCrossProbingDlg, CPanToolDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_MOVING, &CCrossProbingDlg::OnMovingMessage)
ON_CBN_SELCHANGE(IDC_CROSSPROBE_TYPE, &CCrossProbingDlg::OnTypeChanged)
ON_CBN_SELCHANGE(IDC_CROSSPROBE_OCCURRENCES, &CCrossProbingDlg::OnOccurrenceChanged)
ON_BN_CLICKED(IDC_CROSSPROBE_PREVIOUS, &CCrossProbingDlg::OnPrevious)
ON_BN_CLICKED(IDC_CROSSPROBE_NEXT, &CCrossProbingDlg::OnNext)
ON_BN_CLICKED(IDC_CROSSPROBE_AUTOMATIC, &CCrossProbingDlg::OnAutomatic)
END_MESSAGE_MAP()

CCrossProbingDlg::CCrossProbingDlg(CWnd* parentFrame, IPanConvertView* view, CWnd* owner,
                                   CCrossProbeManager* manager, const std::string& originDesign, int originKind,
                                   ICrossProbeTarget* target)
    : CPanToolDialog(view, IDD_CROSSPROBING, 0),
      m_pParentFrame(parentFrame),
      m_pOwner(owner),
      m_pManager(manager),
      m_pTarget(target),
      m_strOriginDesign(originDesign),
      m_nOriginKind(originKind) {}

// The window owns the target handed to its constructor, so the caller must pass a heap object and
// must not delete it. The frame, view, owner and manager pointers are left alone.
CCrossProbingDlg::~CCrossProbingDlg() { delete m_pTarget; }

BOOL CCrossProbingDlg::CreateTool(CWnd* parent) {
  // The template has to exist before the base class creates the window from its ID.
  RegisterProbingTemplate();
  return CPanToolDialog::CreateTool(parent);
}

// The names also serve as lookup keys, because the type list is searched by text. Two kinds must
// therefore never translate to the same name. A kind outside 1 to 3 gives an empty string.
CString CCrossProbingDlg::GetKindName(int kind) {
  switch (kind) {
    case 1: return CTranslationUtils::sTranslate("IDS_SCHEMATIC", "Schematic");
    case 2: return CTranslationUtils::sTranslate("IDS_PCB", "PCB");
    case 3: return CTranslationUtils::sTranslate("IDS_PCB3D_VIEW", "PCB 3D View");
    default: return CString();
  }
}

// Reads the live check box rather than a stored flag, so the answer is meaningful only while the
// window and its controls exist.
bool CCrossProbingDlg::IsAutomatic() {
  return IsDlgButtonChecked(IDC_CROSSPROBE_AUTOMATIC) == BST_CHECKED;
}

BOOL CCrossProbingDlg::OnInitDialog() {
  CPanToolDialog::OnInitDialog();
  if (!m_pPanView || !m_pPanView->GetEcadLogic()) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_CROSSPROBING);
  const PAN_CtlFileInfo& info = m_pPanView->GetFileInfo();
  std::filesystem::path path(std::string(info.szFile));
  SetWindowText(path.filename().string().c_str());
  // The order from here on matters. SelectInitialType asks IsAutomatic, so the box is set first,
  // and it searches the entries that FillTypes adds. OnAutomatic needs the final entry count. With
  // no stored value the box starts ticked.
  CheckDlgButton(IDC_CROSSPROBE_AUTOMATIC,
                 CProfileUtils::GetProfileIntA(kSection, kAutomaticKey, 1) ? BST_CHECKED : BST_UNCHECKED);
  FillTypes();
  SelectInitialType();
  OnAutomatic();
  EnableNavigation();
  Reposition();
  return TRUE;
}

void CCrossProbingDlg::FillTypes() {
  CComboBox* types = Combo(IDC_CROSSPROBE_TYPE);
  if (!types || !m_pTarget) return;
  types->ResetContent();
  // The set removes duplicates and sorts. Kinds 3, 1, 3 become 1 and 3, listed as Schematic, then
  // PCB 3D View. The kind goes into the item data, since the list position does not equal it.
  std::set<int> kinds;
  m_pTarget->CollectKinds(m_pTarget->GetCurrentDesignName(), kinds);
  for (int kind : kinds) {
    int at = types->AddString(GetKindName(kind));
    types->SetItemData(at, DWORD_PTR(kind));
  }
}

void CCrossProbingDlg::SelectInitialType() {
  CComboBox* types = Combo(IDC_CROSSPROBE_TYPE);
  if (!types || !m_pTarget) return;
  int kind = 0;
  // Origin kind 0 means there is no origin to match, so the list just shows the kind of the
  // current page. Otherwise the target picks a counterpart for the origin design and kind.
  if (m_nOriginKind == 0) {
    kind = m_pTarget->GetCurrentPageKind();
  } else {
    std::string design;
    int chosen = 0;
    m_pTarget->ChooseTarget(m_strOriginDesign, m_nOriginKind, design, chosen);
    // The view changes page only in automatic mode and when a counterpart was found (chosen is not
    // 0). In the other cases it stays where it is and the list follows the current page.
    if (IsAutomatic() && chosen != 0) {
      GoToFirstPage(design, chosen);
      kind = chosen;
    } else {
      kind = m_pTarget->GetCurrentPageKind();
    }
  }
  int at = types->FindStringExact(-1, GetKindName(kind));
  if (at >= 0) types->SetCurSel(at);
}

// Brings the type list in line with the page now shown. SetCurSel sends no CBN_SELCHANGE, so this
// does not run OnTypeChanged and cannot send the view back to the first page of that kind.
void CCrossProbingDlg::UpdateDesignInfo() {
  CComboBox* types = Combo(IDC_CROSSPROBE_TYPE);
  if (!types || !m_pTarget) return;
  int at = types->FindStringExact(-1, GetKindName(m_pTarget->GetCurrentPageKind()));
  if (at >= 0) types->SetCurSel(at);
}

void CCrossProbingDlg::OnProbeRequest(const CCrossProbeRequest* request) {
  if (!request || !m_pTarget) return;
  // Action 0 probes a new set of entities and action 1 zooms to the present selection. Other
  // values are ignored.
  if (request->nAction == 0) {
    m_pTarget->Reset(true);
    // Empties the list after the reset even when the request names no entities, so an empty
    // request clears the earlier result. With entities, the list is read again after probing and
    // OnOccurrenceChanged picks the first hit.
    UpdateOccurrences();
    if (!request->probeEntities.empty()) {
      ResolveRequest(request);
      UpdateOccurrences();
      OnOccurrenceChanged();
    }
  } else if (request->nAction == 1) {
    if (m_pPanView) m_pPanView->ZoomToSelection(FALSE);
  }
}

void CCrossProbingDlg::ResolveRequest(const CCrossProbeRequest* request) {
  std::string design;
  int kind = 0;
  // In automatic mode the target chooses design and kind from the request's origin. In manual mode
  // the current design and the kind picked in the list are used, and kind stays 0 if nothing is
  // picked.
  if (IsAutomatic()) {
    m_pTarget->ChooseTarget(request->strName, request->nValue, design, kind);
  } else {
    design = m_pTarget->GetCurrentDesignName();
    CComboBox* types = Combo(IDC_CROSSPROBE_TYPE);
    if (types && types->GetCurSel() >= 0) kind = int(types->GetItemData(types->GetCurSel()));
  }
  m_pTarget->ProbeEntities(request->probeEntities, design, kind);
}

void CCrossProbingDlg::ResetTarget() {
  if (!m_pTarget) return;
  m_pTarget->Reset(false);
  UpdateOccurrences();
}

void CCrossProbingDlg::UpdateOccurrences() {
  CComboBox* list = Combo(IDC_CROSSPROBE_OCCURRENCES);
  if (!list || !m_pTarget) return;
  list->ResetContent();
  const auto& occurrences = m_pTarget->GetOccurrences();
  for (size_t i = 0; i < occurrences.size(); ++i) {
    // The item data holds the index into the target's occurrences, which OnOccurrenceChanged uses
    // to find the entry again. This list must be refilled whenever the target's occurrences
    // change.
    int at = list->InsertString(int(i), occurrences[i].label.c_str());
    list->SetItemData(at, DWORD_PTR(i));
  }
  EnableNavigation();
}

// The list needs at least one entry to be usable, and the step buttons need two: with a single
// occurrence, stepping would land on the same one.
void CCrossProbingDlg::EnableNavigation() {
  CComboBox* list = Combo(IDC_CROSSPROBE_OCCURRENCES);
  int count = list ? list->GetCount() : 0;
  if (list) list->EnableWindow(count > 0);
  if (CWnd* b = GetDlgItem(IDC_CROSSPROBE_PREVIOUS)) b->EnableWindow(count > 1);
  if (CWnd* b = GetDlgItem(IDC_CROSSPROBE_NEXT)) b->EnableWindow(count > 1);
}

void CCrossProbingDlg::OnOccurrenceChanged() {
  CComboBox* list = Combo(IDC_CROSSPROBE_OCCURRENCES);
  if (!list || !m_pTarget) return;
  // After a refill nothing is selected, so the first entry is taken. An empty list leaves the
  // index at -1 and the method returns below.
  if (list->GetCount() > 0 && list->GetCurSel() < 0) list->SetCurSel(0);
  int at = list->GetCurSel();
  if (at < 0) return;
  size_t index = size_t(list->GetItemData(at));
  const auto& occurrences = m_pTarget->GetOccurrences();
  if (index >= occurrences.size()) return;
  // Works on a copy, so the entry stays valid even if the call below changes the target's list.
  // The flag is off during the call and then gets its former value back, not simply TRUE, so a
  // caller that had already turned it off is respected.
  CrossProbeOccurrence chosen = occurrences[index];
  BOOL echo = m_bForwardSelection;
  m_bForwardSelection = FALSE;
  m_pTarget->OnSelectionChange(chosen);
  m_bForwardSelection = echo;
}

void CCrossProbingDlg::StepOccurrence(int step) {
  CComboBox* list = Combo(IDC_CROSSPROBE_OCCURRENCES);
  if (!list || list->GetCount() == 0) return;
  int count = list->GetCount(), at = std::max(list->GetCurSel(), 0);
  // Adding count before the remainder keeps the result from going negative and wraps at both ends.
  // With 3 entries, -1 from entry 0 gives (0 - 1 + 3) % 3 = 2, and +1 from entry 2 gives 0.
  // SetCurSel sends no notification, so the change handler is called by hand.
  list->SetCurSel((at + step + count) % count);
  OnOccurrenceChanged();
}

void CCrossProbingDlg::OnPrevious() { StepOccurrence(-1); }

void CCrossProbingDlg::OnNext() { StepOccurrence(1); }

void CCrossProbingDlg::OnTypeChanged() {
  CComboBox* types = Combo(IDC_CROSSPROBE_TYPE);
  if (!types || !m_pTarget || types->GetCurSel() < 0) return;
  GoToFirstPage(m_pTarget->GetCurrentDesignName(), int(types->GetItemData(types->GetCurSel())));
}

// Does nothing when there is no view or logic, or the design has no page of this kind. m_pTarget
// is not tested here, so callers must check it first, as both do.
void CCrossProbingDlg::GoToFirstPage(const std::string& design, int kind) {
  std::vector<int> pages;
  CEcadLogic* logic = m_pPanView ? m_pPanView->GetEcadLogic() : nullptr;
  if (logic && logic->GetDesignPages(design, kind, pages) && !pages.empty()) m_pTarget->GoToPage(pages.front());
}

void CCrossProbingDlg::OnAutomatic() {
  CComboBox* types = Combo(IDC_CROSSPROBE_TYPE);
  if (!types) return;
  UINT state = IsDlgButtonChecked(IDC_CROSSPROBE_AUTOMATIC);
  // The user may pick a type only in manual mode, and not when a single kind leaves nothing to
  // choose.
  types->EnableWindow(state == BST_UNCHECKED && types->GetCount() != 1);
}

void CCrossProbingDlg::OnClose() { DestroyWindow(); }

void CCrossProbingDlg::OnDestroy() {
  // Saved while handling WM_DESTROY, because the child controls still exist at that point and the
  // check box can be read.
  CProfileUtils::WriteProfileInt(kSection, kAutomaticKey, IsAutomatic() ? 1 : 0);
  CPanToolDialog::OnDestroy();
  // The view deletes the window and leaves the group; a view that destroys
  // the window itself already knows.
  if (!m_bQuiet && m_pPanView) m_pPanView->PostToView(WM_NYX_CROSSPROBEEND, 2, 0);
}

void CCrossProbingDlg::Reposition() {
  if (!GetSafeHwnd() || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
  CRect d;
  GetWindowRect(&d);
  CRect moved = d;
  // Reuses the clamping of a user's drag on the present rectangle, and moves the window only if
  // that changed something.
  OnMoving(0, &moved);
  if (moved != d) MoveWindow(&moved, TRUE);
}

// Windows takes the rectangle back from WM_MOVING after the handler, so changing it in place
// limits the drag. Default passes on the same pointer, which keeps the correction.
LRESULT CCrossProbingDlg::OnMovingMessage(WPARAM side, LPARAM rect) {
  OnMoving(UINT(side), reinterpret_cast<LPRECT>(rect));
  return Default();
}

// Shifts the rectangle back inside the owner window without resizing it. For an owner spanning 100
// to 900, a window at 850 to 1080 gets dx = 900 - 1080 = -180 and ends at 670 to 900. The left and
// top edges are tested first, so they win when the window is larger than the owner.
void CCrossProbingDlg::OnMoving(UINT, LPRECT rect) {
  if (!rect || !m_pOwner || !m_pOwner->GetSafeHwnd()) return;
  CRect v;
  m_pOwner->GetWindowRect(&v);
  int dx = 0, dy = 0;
  if (rect->left < v.left) dx = v.left - rect->left;
  else if (rect->right > v.right) dx = v.right - rect->right;
  if (rect->top < v.top) dy = v.top - rect->top;
  else if (rect->bottom > v.bottom) dy = v.bottom - rect->bottom;
  ::OffsetRect(rect, dx, dy);
}

// ---- the dialog that starts a group -------------------------------------------------------

BEGIN_MESSAGE_MAP(CCrossProbeDlg, CDialog)
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_CROSSPROBE_FILES_OK, &CCrossProbeDlg::OnOK)
ON_BN_CLICKED(IDC_CROSSPROBE_FILES_ADD, &CCrossProbeDlg::OnAddFile)
ON_NOTIFY(NM_CLICK, IDC_CROSSPROBE_FILES_LIST, &CCrossProbeDlg::OnListClick)
ON_BN_CLICKED(IDC_CROSSPROBE_FILES_CLICKED, &CCrossProbeDlg::OnListClicked)
END_MESSAGE_MAP()

CCrossProbeDlg::CCrossProbeDlg(CWnd* parent, CCrossProbeManager* manager, std::vector<CrossProbeCandidate> candidates,
                               std::function<void(const std::string&)> queue)
    : CDialog(IDD_CROSSPROBE_FILES, parent),
      m_pManager(manager),
      m_candidates(std::move(candidates)),
      m_queue(std::move(queue)) {
  // The base class has only been given the template ID so far; the template itself is needed once
  // the dialog is created, so registering it here is early enough.
  RegisterFilesTemplate();
}

BOOL CCrossProbeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CROSSPROBE_FILES);
  m_list.SubclassDlgItem(IDC_CROSSPROBE_FILES_LIST, this);
  m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  CRect client;
  m_list.GetClientRect(&client);
  m_list.InsertColumn(0, "ECAD Documents", LVCFMT_LEFT, client.Width());
  if (!m_pManager) return FALSE;
  for (const CrossProbeCandidate& c : m_candidates) {
    // Candidates without a view get no row and no entry in m_rowViews, so row number and vector
    // index stay equal. Candidates A, none, B give rows 0 and 1 with views A and B.
    if (!c.view) continue;
    int row = m_list.InsertItem(m_list.GetItemCount(), c.text.c_str());
    m_rowViews.push_back(c.view);
    m_list.SetCheck(row, TRUE);
  }
  EnableOK();
  return TRUE;
}

// A group needs two members, so counting stops at the second tick and OK is disabled below that.
// Call this after any change to rows or ticks.
void CCrossProbeDlg::EnableOK() {
  int ticked = 0;
  for (int i = 0; i < m_list.GetItemCount() && ticked < 2; ++i)
    if (m_list.GetCheck(i)) ++ticked;
  if (CWnd* ok = GetDlgItem(IDC_CROSSPROBE_FILES_OK)) ok->EnableWindow(ticked >= 2);
}

void CCrossProbeDlg::AddFileRow(const std::string& path) {
  int row = m_list.InsertItem(m_list.GetItemCount(), path.c_str());
  m_list.SetCheck(row, TRUE);
  // A null view marks the row as a file still to be opened. Apply tells the two sorts of row apart
  // by this, so a row must never be added without its entry here.
  m_rowViews.push_back(nullptr);
}

namespace {
CrossProbeFileChooser g_chooser;
}  // namespace

void SetCrossProbeFileChooser(CrossProbeFileChooser chooser) { g_chooser = std::move(chooser); }

void CCrossProbeDlg::OnAddFile() {
  CFileDialog dialog(TRUE, nullptr, "*.*", OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                     CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER", "All Files (*.*)|*.*||"), nullptr);
  // The dialog structure keeps just a pointer to this text, so the string must live until the
  // dialog has closed.
  CString title = CTranslationUtils::sTranslate("IDS_FILE_OPEN", "Open");
  dialog.m_ofn.lpstrTitle = title;
  std::vector<std::string> paths;
  // An installed chooser replaces the modal dialog: it receives the prepared dialog and fills in
  // the paths. If it returns false, nothing is added, just as when the user cancels.
  if (g_chooser) {
    if (!g_chooser(dialog, paths)) return;
  } else {
    if (dialog.DoModal() != IDOK) return;
    for (POSITION p = dialog.GetStartPosition(); p;) paths.push_back((LPCSTR)dialog.GetNextPathName(p));
  }
  for (const std::string& path : paths) AddFileRow(path);
  EnableOK();
}

void CCrossProbeDlg::OnListClick(NMHDR*, LRESULT* result) {
  // The tick changes after the click: count once it has.
  PostMessage(WM_COMMAND, IDC_CROSSPROBE_FILES_CLICKED, 0);
  if (result) *result = 0;
}

void CCrossProbeDlg::OnListClicked() { EnableOK(); }

// Builds the script command that opens a file, or returns an empty string when the path cannot be
// written as one. Callers must test for that before queueing.
std::string CCrossProbeDlg::MakeViewCommand(const std::string& path) {
  // The script splits at ";" only outside quotes, but it has no way to put
  // a quote or a line break inside a quoted text.
  if (path.empty() || path.find_first_of("\"\r\n") != std::string::npos) return {};
  return "VIEW \"" + path + "\"";
}

void CCrossProbeDlg::Apply() {
  if (!m_pManager) return;
  bool changed = false;
  std::vector<std::string> refused;
  for (int i = 0; i < m_list.GetItemCount() && size_t(i) < m_rowViews.size(); ++i) {
    CWnd* view = m_rowViews[size_t(i)];
    bool ticked = m_list.GetCheck(i) != FALSE;
    if (view) {
      // Acts only where tick and registration differ, so views whose state already matches are
      // left alone and do not count as a change.
      if (ticked && !m_pManager->IsRegistered(view)) {
        m_pManager->RegisterView(view);
        changed = true;
      } else if (!ticked && m_pManager->IsRegistered(view)) {
        // Leaving the group goes through the same posted message that OnDestroy sends, so the view
        // handles it later from its own message queue and not inside this loop.
        if (view->GetSafeHwnd()) ::PostMessage(view->GetSafeHwnd(), WM_NYX_CROSSPROBEEND, 2, 0);
        changed = true;
      }
    } else if (ticked) {
      std::string path = (LPCSTR)m_list.GetItemText(i, 0);
      size_t first = path.find_first_not_of(" \t"), last = path.find_last_not_of(" \t");
      // Trims spaces and tabs at both ends. A path of blanks becomes empty and is skipped
      // silently, while a path that cannot be quoted is reported after the loop.
      path = first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
      std::string command = MakeViewCommand(path);
      if (command.empty()) {
        if (!path.empty()) refused.push_back(path);
        continue;
      }
      // The document is announced to the manager before its commands are queued, so it is already
      // pending when they run. CHILD NEW must precede the VIEW command it belongs to.
      m_pManager->AddPendingDocument(path.c_str());
      if (m_queue) {
        m_queue("CHILD NEW");
        m_queue(command);
      }
      changed = true;
    }
  }
  // Queued once, after the commands for new files, so tiling comes after them. If nothing changed,
  // the window layout is not touched.
  if (changed && m_queue) m_queue("WINDOW TILE");
  // Messages are shown after the loop, so one refused file does not hold up or stop the others.
  for (const std::string& path : refused) {
    CString text = CTranslationUtils::sTranslate("IDS_CROSSPROBE_FILEINVALID", "The file cannot be cross-probed:");
    text += "\r\n";
    text += path.c_str();
    AfxMessageBox(text);
  }
}

void CCrossProbeDlg::OnOK() {
  // Apply reads rows and ticks from the list control, so it has to run before the dialog is ended.
  Apply();
  EndDialog(IDOK);
}

// The close box leaves everything as it was, as Cancel does.
void CCrossProbeDlg::OnClose() { EndDialog(IDCANCEL); }
