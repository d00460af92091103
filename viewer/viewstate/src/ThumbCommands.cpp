// The thumbnail browser's commands: sorting, updates, the properties window
// of the current item, and opening, converting and printing the chosen files.
#include <ThumbConfigDlg.h>
#include <ThumbDoc.h>
#include <afxrescode.h>
#include <bcgp.h>
#include <thumb.h>
#include <uilang.h>
#include <ctlbase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace {

constexpr UINT kOpenDocument = 1797;
constexpr UINT kFilePrint = 57607;
constexpr COLORREF kSilver = 12632256;

// Shared by all thumbnail views and not owned here. It may be null, so each use tests it first.
IThumbHost* g_pHost = nullptr;

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// A translated pattern filled by position (%d, %u, %lu and %s take the next
// value); the pattern is a text, never a format.
CString Fill(const CString& pattern, const std::vector<std::string>& values) {
  // Copies the pattern and replaces its markers in turn: "%d of %d" with "3" and "12" gives "3 of
  // 12". Nothing is passed to printf, so a translation with too many or wrong markers can't read
  // arguments that don't exist.
  std::string out, text = (LPCSTR)pattern;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Once the values are used up, further markers are copied as they stand, as are unknown ones
    // such as "%x".
    if (text[i] == '%' && next < values.size()) {
      size_t j = i + 1;
      while (j < text.size() && text[j] == 'l') ++j;
      if (j < text.size() && (text[j] == 'd' || text[j] == 'u' || text[j] == 's')) {
        out += values[next++];
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return CString(out.c_str());
}

// Adds a half and cuts off the fraction, so 12.5 becomes "13".
std::string Rounded(double v) { return std::to_string((long long)(v + 0.5)); }

void RegisterPropsTemplate() {
  // Each CThumbProp constructor calls this, yet the template is registered once. It has to be
  // there before Create looks it up by id.
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc props;
    props.caption = "Properties";
    props.cx = 420;
    props.cy = 230;
    static const char* fixed[4] = {"Name:", "Size:", "Date:", "Type:"};
    // Label and text ids run on from row 1, and SetRow, SetLabel and ItemText's callers compute
    // them the same way. Rows are 26 apart, from y 8 to 164. Rows 5 to 7 get their labels later,
    // according to the kind of file.
    for (int row = 1; row <= 7; ++row) {
      const int y = 8 + (row - 1) * 26;
      props.items.push_back({"Static", row <= 4 ? fixed[row - 1] : "", IDC_THUMBPROP_LABEL1 + row - 1, SS_LEFT, 8,
                             y, 100, 20});
      props.items.push_back({"Static", "", IDC_THUMBPROP_TEXT1 + row - 1, SS_LEFT, 112, y, 300, 20});
    }
    props.items.push_back({"Button", "Close", IDCANCEL, WS_TABSTOP, 312, 196, 100, 24});
    AfxRegisterDialogTemplate(IDD_THUMB_PROPS, props);
  });
}

CString ItemText(const CWnd* dlg, int id) {
  CString text;
  // A closed dialog or an absent control gives an empty text, so the row getters can be called at
  // any time.
  if (CWnd* item = dlg && dlg->GetSafeHwnd() ? dlg->GetDlgItem(id) : nullptr) item->GetWindowText(text);
  return text;
}

}  // namespace

void SetThumbHost(IThumbHost* host) { g_pHost = host; }
IThumbHost* GetThumbHost() { return g_pHost; }

void CThumbDoc::OnCloseDocument() {
  // The base class call can delete this document, so nothing of the object may be used after it;
  // the host is held in a local variable.
  IThumbHost* host = g_pHost;
  CDocument::OnCloseDocument();
  if (host) host->ReselectToolbarMode();
}

// ---- properties window ----

CThumbProp::CThumbProp(CWnd* parent) : CDialog(IDD_THUMB_PROPS, parent) { RegisterPropsTemplate(); }

BOOL CThumbProp::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bOpen = true;
  return TRUE;
}

void CThumbProp::OnCancel() {
  // The window is modeless, so it is destroyed rather than ended like a modal one. The object
  // itself lives on with m_bOpen false until OnToggleProperties or its owner deletes it.
  m_bOpen = false;
  DestroyWindow();
}

// Rows count from 1. Without a window the call does nothing.
void CThumbProp::SetRow(int row, LPCSTR text) {
  if (CWnd* item = GetSafeHwnd() ? GetDlgItem(IDC_THUMBPROP_TEXT1 + row - 1) : nullptr) item->SetWindowText(text);
}

void CThumbProp::SetLabel(int row, LPCSTR label) {
  if (CWnd* item = GetSafeHwnd() ? GetDlgItem(IDC_THUMBPROP_LABEL1 + row - 1) : nullptr) item->SetWindowText(label);
}

CString CThumbProp::GetRow(int row) const { return ItemText(this, IDC_THUMBPROP_TEXT1 + row - 1); }
CString CThumbProp::GetLabel(int row) const { return ItemText(this, IDC_THUMBPROP_LABEL1 + row - 1); }

void CThumbProp::Clear() {
  // Only the values are emptied; the labels stay.
  for (int row = 1; row <= 7; ++row) SetRow(row, "");
}

// ---- commands ----

BEGIN_MESSAGE_MAP(CThumbView, CView)
ON_COMMAND(ID_THUMB_UPDATE, &CThumbView::OnUpdateFolderCmd)
ON_UPDATE_COMMAND_UI(ID_THUMB_UPDATE, &CThumbView::OnUpdateFolderUI)
ON_COMMAND(ID_THUMB_UPDATESELECTED, &CThumbView::OnUpdateSelectedCmd)
ON_UPDATE_COMMAND_UI(ID_THUMB_UPDATESELECTED, &CThumbView::OnUpdateHasSelection)
ON_COMMAND(ID_THUMB_LOADFILE, &CThumbView::OnLoadFile)
ON_UPDATE_COMMAND_UI(ID_THUMB_LOADFILE, &CThumbView::OnUpdateHasSelection)
ON_COMMAND(ID_THUMB_NEWFOLDERBROWSE, &CThumbView::OnNewFolderBrowse)
ON_COMMAND_RANGE(ID_THUMB_SORT_NAME, ID_THUMB_SORTORDER_DESCENDING, &CThumbView::OnSort)
ON_UPDATE_COMMAND_UI_RANGE(ID_THUMB_SORT_NAME, ID_THUMB_SORTORDER_DESCENDING, &CThumbView::OnUpdateSort)
ON_COMMAND(ID_THUMB_CONFIGURATION, &CThumbView::OnConfiguration)
ON_COMMAND(ID_THUMB_PROPS, &CThumbView::OnToggleProperties)
ON_UPDATE_COMMAND_UI(ID_THUMB_PROPS, &CThumbView::OnUpdateProperties)
ON_COMMAND(ID_THUMB_CONVERT, &CThumbView::OnConvertSelected)
ON_COMMAND(ID_THUMB_CONVERT_ALT, &CThumbView::OnConvertSelected)
ON_UPDATE_COMMAND_UI(ID_THUMB_CONVERT, &CThumbView::OnUpdateHasFile)
ON_UPDATE_COMMAND_UI(ID_THUMB_CONVERT_ALT, &CThumbView::OnUpdateHasFile)
ON_COMMAND(ID_THUMB_PRINT, &CThumbView::OnPrintSelected)
ON_UPDATE_COMMAND_UI(ID_THUMB_PRINT, &CThumbView::OnUpdateHasFile)
ON_COMMAND(ID_THUMB_CLOSE, &CThumbView::OnCloseBrowser)
END_MESSAGE_MAP()

void CThumbView::OnUpdateFolderUI(CCmdUI* ui) {
  // Starts out empty, so the command is disabled when there is no control or it fills nothing in.
  char folder[260] = {};
  if (m_hThumb)
    ::SendMessage(m_hThumb, THUMB_CTLM_GETPROPERTY, THUMB_PROP_FOLDERPATH, reinterpret_cast<LPARAM>(folder));
  ui->Enable(folder[0] != 0);
}

void CThumbView::OnUpdateHasSelection(CCmdUI* ui) { ui->Enable(FirstSelected() >= 0); }

// Returns the index of the first item in the first selected range, counted from 0, or -1 if there
// is none.
int CThumbView::FirstSelected() const {
  if (!m_hThumb) return -1;
  int16_t count = 0;
  ::SendMessage(m_hThumb, THUMB_CTLM_GETSELCOUNT, 0, reinterpret_cast<LPARAM>(&count));
  if (count <= 0) return -1;
  THUMB_SelRanges ranges{};
  ::SendMessage(m_hThumb, THUMB_CTLM_GETSELRANGES, 0, reinterpret_cast<LPARAM>(&ranges));
  // The memory handle received here is this method's to free, so each path below leads to
  // GlobalFree.
  if (!ranges.hRanges) return -1;
  int first = -1;
  if (::GlobalSize(ranges.hRanges) >= sizeof(THUMB_SelRange)) {
    const auto* run = static_cast<const THUMB_SelRange*>(::GlobalLock(ranges.hRanges));
    // Ranges count items from 1, while THUMB_CTLM_GETITEM counts from 0: nFirst 5 means index 4.
    if (run) first = run->nFirst - 1;
    ::GlobalUnlock(ranges.hRanges);
  }
  ::GlobalFree(ranges.hRanges);
  return first;
}

void CThumbView::OnLoadFile() {
  const int index = FirstSelected();
  // Also covers the view without a control, for which FirstSelected gives -1.
  if (index < 0) return;
  THUMB_ItemInfo item{};
  ::SendMessage(m_hThumb, THUMB_CTLM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(&item));
  ShowPath(item.szPath, 0);
}

void CThumbView::OnNewFolderBrowse() {
  char folder[260] = {};
  if (m_hThumb)
    ::SendMessage(m_hThumb, THUMB_CTLM_GETPROPERTY, THUMB_PROP_FOLDERPATH, reinterpret_cast<LPARAM>(folder));
  // Stands in when the application has no shell manager of its own. It lives until the method
  // returns and so outlasts the browse dialog.
  CBCGPShellManager fallback;
  CBCGPShellManager* shell = g_pShellManager ? g_pShellManager : &fallback;
  CString chosen;
  if (shell->BrowseForFolder(chosen, this, folder, nullptr, 2) && !chosen.IsEmpty()) ShowPath(chosen, 0);
}

// Key and direction are stored apart in the document. A command changes one of them, and the sort
// message combines both, so switching to descending keeps the current key.
void CThumbView::OnSort(UINT id) {
  CThumbDoc* doc = GetThumbDoc();
  if (!doc) return;
  switch (id) {
    case ID_THUMB_SORT_NAME: doc->m_nSortKey = THUMB_SORT_NAME; break;
    case ID_THUMB_SORT_SIZE: doc->m_nSortKey = THUMB_SORT_SIZE; break;
    case ID_THUMB_SORT_DATE: doc->m_nSortKey = THUMB_SORT_DATE; break;
    case ID_THUMB_SORT_TYPE: doc->m_nSortKey = THUMB_SORT_TYPE; break;
    case ID_THUMB_SORT_EXTENSION: doc->m_nSortKey = THUMB_SORT_EXTENSION; break;
    case ID_THUMB_SORTORDER_ASCENDING: doc->m_nSortOrder = 0; break;
    case ID_THUMB_SORTORDER_DESCENDING: doc->m_nSortOrder = THUMB_SORT_DESCENDING; break;
    default: return;
  }
  // The choice is already stored at this point, so it isn't lost when no control exists yet.
  if (!m_hThumb) return;
  ::SendMessage(m_hThumb, THUMB_CTLM_SORT, WPARAM(doc->m_nSortOrder | doc->m_nSortKey), 0);
  ::InvalidateRect(m_hThumb, nullptr, FALSE);
}

void CThumbView::OnUpdateSort(CCmdUI* ui) {
  const CThumbDoc* doc = GetThumbDoc();
  if (!doc) return;
  int key = 0;
  switch (ui->m_nID) {
    case ID_THUMB_SORT_NAME: key = THUMB_SORT_NAME; break;
    case ID_THUMB_SORT_SIZE: key = THUMB_SORT_SIZE; break;
    case ID_THUMB_SORT_DATE: key = THUMB_SORT_DATE; break;
    case ID_THUMB_SORT_TYPE: key = THUMB_SORT_TYPE; break;
    case ID_THUMB_SORT_EXTENSION: key = THUMB_SORT_EXTENSION; break;
    case ID_THUMB_SORTORDER_ASCENDING: ui->SetCheck(doc->m_nSortOrder == 0); return;
    // The message map sends only the sort range here, so what remains is treated as the descending
    // command.
    default: ui->SetCheck(doc->m_nSortOrder == THUMB_SORT_DESCENDING); return;
  }
  ui->SetCheck(doc->m_nSortKey == key);
}

void CThumbView::OnConfiguration() {
  CThumbConfigDlg dlg(this);
  dlg.LoadSettings();
  // Cancelling neither stores the settings nor applies them to the control.
  if (dlg.DoModal() != IDOK) return;
  dlg.SaveSettings();
  if (m_hThumb) dlg.Apply(m_hThumb);
}

void CThumbView::OnUpdateProperties(CCmdUI* ui) { ui->SetCheck(m_pProps && m_pProps->Open() ? 1 : 0); }

// Closes the window if it is open, otherwise creates a new one. Destroying the window doesn't free
// its object, so the object is deleted separately and the pointer cleared, as other methods test
// m_pProps.
void CThumbView::OnToggleProperties() {
  if (m_pProps && m_pProps->Open()) {
    m_pProps->DestroyWindow();
    delete m_pProps;
    m_pProps = nullptr;
    return;
  }
  if (m_pProps) {  // closed by its own button: replaced
    if (m_pProps->GetSafeHwnd()) m_pProps->DestroyWindow();
    delete m_pProps;
    m_pProps = nullptr;
  }
  m_pProps = new CThumbProp(this);
  if (!m_pProps->Create(IDD_THUMB_PROPS, this)) {
    delete m_pProps;
    m_pProps = nullptr;
    return;
  }
  m_pProps->ShowWindow(SW_SHOW);
  // Fills the new window at once, without waiting for the next change of the current item.
  OnCurrentChanged();
}

void CThumbView::OnCurrentChanged() {
  if (!m_hThumb) return;
  THUMB_Current current{};
  ::SendMessage(m_hThumb, THUMB_CTLM_GETCURRENT, 0, reinterpret_cast<LPARAM>(&current));
  THUMB_ItemInfo item{};
  ::SendMessage(m_hThumb, THUMB_CTLM_GETITEM, WPARAM(current.nItem), reinterpret_cast<LPARAM>(&item));
  // The first pass empties the old rows and status panes and stops before the panes are filled;
  // the second one writes them.
  ShowItemProperties(item, current.nItem, true);
  ShowItemProperties(item, current.nItem, false);
}

// Shows one item in the properties window, if that is open, and in the host's status panes, if
// there is a host. Either can be absent without affecting the other.
void CThumbView::ShowItemProperties(const THUMB_ItemInfo& item, int index, bool clear) {
  CThumbProp* props = m_pProps && m_pProps->Open() ? m_pProps : nullptr;
  if (clear && props) props->Clear();
  const bool folder = item.nFolder != 0;
  std::tm when{};
  // The date is packed as year, month and day: 0x07E80315 is 21 March 2024. The limits turn an
  // empty date into 1 January 1970 instead of passing invalid fields on.
  when.tm_year = std::max(int(item.nDate >> 16), 1970) - 1900;
  when.tm_mon = std::clamp(int((item.nDate >> 8) & 0xFF), 1, 12) - 1;
  when.tm_mday = std::max(int(item.nDate & 0xFF), 1);
  when.tm_hour = int((item.nTime >> 16) & 0xFF);
  when.tm_min = int((item.nTime >> 8) & 0xFF);
  when.tm_sec = int(item.nTime & 0xFF);
  when.tm_isdst = -1;
  // Called for its effect on the structure: it works out the weekday that "%A" prints.
  std::mktime(&when);
  auto date = [&](const char* format) {
    char text[128] = {};
    // strftime returns 0 when the text doesn't fit, and the buffer's contents are then not used.
    return std::strftime(text, sizeof text, format, &when) ? CString(text) : CString();
  };
  const CString size = Fill(Tr("IDC_THUMB_S_NBYTES", "%lu bytes"), {std::to_string(item.nSize)});
  if (props) {
    CString name(item.szName);
    name.MakeUpper();
    props->SetRow(1, name);
    props->SetRow(2, folder ? CString("-") : size);
    props->SetRow(3, date("%A %B %d, %Y"));
    props->SetRow(4, folder ? Tr("IDC_THUMB_S_FOLDER", "Folder") : CString(item.szFormat));
    PAN_CtlFileInfo info{};
    ::SendMessage(m_hThumb, THUMB_CTLM_GETITEMFILEINFO, WPARAM(index), reinterpret_cast<LPARAM>(&info));
    // The previous item may have been of another kind, and not every kind fills all three rows;
    // row 7 is set for rasters only.
    for (int row = 5; row <= 7; ++row) props->SetLabel(row, ""), props->SetRow(row, "");
    // A page count of 0, as for an item without file information, is shown as 1.
    const std::string pages = std::to_string(std::max(int(info.nPages), 1));
    const CString pagesLabel = Tr("IDC_THUMB_S_N_PAGES", "Pages:");
    const CString dimLabel = Tr("IDC_THUMB_S_DIMENSION", "Dimensions:");
    double x0 = info.Coords.min.x, x1 = info.Coords.max.x, y0 = info.Coords.min.y, y1 = info.Coords.max.y;
    if (info.nType == PAN_KIND_VECTOR) {
      // Vector extents are divided by the insertion scale, so 0 to 300 at scale 2 is shown as 0 to
      // 150. A scale close to zero is skipped to avoid the division.
      if (std::fabs(info.Insert.Scale.x) > 1.1920929e-7) x0 /= info.Insert.Scale.x, x1 /= info.Insert.Scale.x;
      if (std::fabs(info.Insert.Scale.y) > 1.1920929e-7) y0 /= info.Insert.Scale.y, y1 /= info.Insert.Scale.y;
      props->SetLabel(5, pagesLabel);
      props->SetRow(5, pages.c_str());
      props->SetLabel(6, dimLabel);
      std::string dims = "X: " + Rounded(x0) + " - " + Rounded(x1) + "\t Y: " + Rounded(y0) + " - " + Rounded(y1);
      // Z appears only if the drawing is more than one unit deep, so flat drawings show just X and
      // Y.
      if (info.Coords.max.z > info.Coords.min.z + 1) dims += "\tZ: " + Rounded(info.Coords.min.z) + " - " + Rounded(info.Coords.max.z);
      props->SetRow(6, dims.c_str());
    } else if (info.nType == PAN_KIND_RASTER) {
      props->SetLabel(5, pagesLabel);
      props->SetRow(5, pages.c_str());
      props->SetLabel(6, dimLabel);
      std::string dims = Rounded(x1 - x0) + " x " + Rounded(y1 - y0) + " ";
      props->SetRow(6, CString(dims.c_str()) + Tr("IDC_THUMB_S_PIXELS", "pixels"));
      props->SetLabel(7, Tr("IDC_THUMB_S_N_COLORS", "Colors:"));
      props->SetRow(7, Fill(Tr("IDC_THUMB_S_NBITS", "%d bits"), {std::to_string(info.nColorDepth)}));
    }
    props->UpdateWindow();
  }
  // The rows are done; the rest concerns the status panes and needs the host.
  if (!g_pHost) return;
  for (int pane = 2; pane <= 6; ++pane) g_pHost->SetStatusPane(pane, "");
  if (clear) return;
  CString name(item.szName);
  // The entry ".." keeps its name, since its path would give some other last part.
  if (name != "..") name = std::filesystem::path(item.szPath).filename().string().c_str();
  g_pHost->SetStatusPane(2, name);
  g_pHost->SetStatusPane(3, folder ? Tr("IDC_THUMB_S_FOLDER", "Folder") : CString(item.szFormat));
  g_pHost->SetStatusPane(4, folder ? CString() : size);
  g_pHost->SetStatusPane(5, folder ? CString() : date("%Y/%m/%d"));
  int32_t count = 0;
  ::SendMessage(m_hThumb, THUMB_CTLM_GETCOUNT, 0, reinterpret_cast<LPARAM>(&count));
  // The index counts from 0 and is shown from 1: index 2 among 12 items reads "3 of 12". An empty
  // list leaves the pane blank.
  g_pHost->SetStatusPane(6, count >= 1 ? Fill(Tr("IDC_THUMB_S_FILE_N_OF_N", "%d of %d"),
                                              {std::to_string(index + 1), std::to_string(count)})
                                       : CString());
}

CString CThumbView::ProgressText(int n, int total, bool wholeFolder) {
  const CString plural = n == 1 ? CString("") : Tr("IDC_THUMB_S_PLURAL", "s");
  // With n 3 and a total of 12 this gives "3 files of 12", or "3 files of 10" for a whole folder.
  // The plural ending is a value of its own, so a translation can leave it empty.
  return Fill(Tr("IDC_THUMB_S_N_FILES_OF_N", "%d file%s of %d"),
              {std::to_string(n), std::string((LPCSTR)plural), std::to_string(wholeFolder ? total - 2 : total)});
}

// ---- the chosen files ----

std::vector<CString> CThumbView::GetSelectedFiles() const {
  std::vector<CString> files;
  if (!m_hThumb) return files;
  THUMB_SelRanges ranges{};
  ::SendMessage(m_hThumb, THUMB_CTLM_GETSELRANGES, 0, reinterpret_cast<LPARAM>(&ranges));
  if (!ranges.hRanges) return files;
  // The number of ranges comes from the size of the block, which may be larger than was asked for.
  // The loops therefore also stop after nCount items.
  const size_t runs = ::GlobalSize(ranges.hRanges) / sizeof(THUMB_SelRange);
  const auto* run = static_cast<const THUMB_SelRange*>(::GlobalLock(ranges.hRanges));
  int seen = 0;
  for (size_t r = 0; run && r < runs && seen < ranges.nCount; ++r) {
    // seen counts the folders as well, because nCount covers every selected item and not just the
    // files.
    for (int i = run[r].nFirst; i <= run[r].nLast && seen < ranges.nCount; ++i, ++seen) {
      THUMB_ItemInfo item{};
      ::SendMessage(m_hThumb, THUMB_CTLM_GETITEM, WPARAM(i - 1), reinterpret_cast<LPARAM>(&item));
      std::error_code ec;
      // Folders and files that no longer exist are left out. The error_code form reports a failed
      // check as false instead of throwing.
      if (!item.nFolder && std::filesystem::is_regular_file(item.szPath, ec)) files.emplace_back(item.szPath);
    }
  }
  ::GlobalUnlock(ranges.hRanges);
  ::GlobalFree(ranges.hRanges);
  return files;
}

bool CThumbView::SelectionHasFile() const {
  if (!m_hThumb) return false;
  THUMB_SelRanges ranges{};
  ::SendMessage(m_hThumb, THUMB_CTLM_GETSELRANGES, 0, reinterpret_cast<LPARAM>(&ranges));
  if (!ranges.hRanges) return false;
  bool file = false;
  if (::GlobalSize(ranges.hRanges) >= sizeof(THUMB_SelRange)) {
    const auto* run = static_cast<const THUMB_SelRange*>(::GlobalLock(ranges.hRanges));
    // Goes by the control's folder flag and doesn't look at the disk, which keeps it quick enough
    // for updating commands. GetSelectedFiles can still come back empty afterwards, so the
    // commands test its result too.
    for (int i = run ? run->nFirst : 1; run && i <= run->nLast && !file; ++i) {
      THUMB_ItemInfo item{};
      ::SendMessage(m_hThumb, THUMB_CTLM_GETITEM, WPARAM(i - 1), reinterpret_cast<LPARAM>(&item));
      file = item.nFolder == 0;
    }
    ::GlobalUnlock(ranges.hRanges);
  }
  ::GlobalFree(ranges.hRanges);
  return file;
}

void CThumbView::OnUpdateHasFile(CCmdUI* ui) { ui->Enable(SelectionHasFile()); }

int CThumbView::ShowStateToRestore() {
  CFrameWnd* frame = GetParentFrame();
  const bool active = frame && frame->GetActiveView() == this;
  // Maximized is asked for only if this view is the active one in a maximized frame; otherwise the
  // frame is restored to its normal size.
  return active && frame->IsZoomed() ? SW_SHOWMAXIMIZED : SW_RESTORE;
}

void CThumbView::OnConvertSelected() {
  if (!SelectionHasFile()) return;
  // Taken before the viewer opens, as a new viewer can change which view is active and how the
  // frame is shown.
  const int show = ShowStateToRestore();
  const std::vector<CString> files = GetSelectedFiles();
  if (files.empty() || !g_pHost) return;
  // The viewer is opened on the first file only to carry the conversion of the whole list. Its
  // document is closed afterwards and the browser's frame comes back.
  CView* viewer = g_pHost->OpenInNewViewer(files.front());
  if (!viewer) return;
  g_pHost->ConvertFiles(viewer, files);
  if (CDocument* doc = viewer->GetDocument()) doc->OnCloseDocument();
  if (CFrameWnd* frame = GetParentFrame()) frame->ShowWindow(show);
}

void CThumbView::OnPrintSelected() {
  if (!SelectionHasFile()) return;
  const int show = ShowStateToRestore();
  const std::vector<CString> files = GetSelectedFiles();
  // The list has to be handed over before the viewer gets its print command. A result of 0 or less
  // means there is nothing to print, and no viewer is opened.
  if (files.empty() || !g_pHost || g_pHost->SetBatchPrintFiles(files) <= 0) return;
  CView* viewer = g_pHost->OpenInNewViewer(files.front());
  if (!viewer) return;
  // SendMessage returns only after the command has been handled, so the document isn't closed
  // before that.
  viewer->SendMessage(WM_COMMAND, kFilePrint, 0);
  if (CDocument* doc = viewer->GetDocument()) doc->OnCloseDocument();
  if (CFrameWnd* frame = GetParentFrame()) frame->ShowWindow(show);
}

void CThumbView::OnCloseBrowser() {
  if (CDocument* doc = GetDocument()) doc->OnCloseDocument();
}

// ---- progress picture ----

void CThumbView::DrawProgressImage(const THUMB_ItemInfo& item) {
  CWnd* area = m_pUpdateDlg ? m_pUpdateDlg->GetDlgItem(IDC_THUMB_UPD_PICTURE) : nullptr;
  if (!area) return;
  // Takes the largest picture the item has, in the order 128, 64, 32; none at all leaves only the
  // background.
  HGLOBAL image = item.hImage128 ? item.hImage128 : item.hImage64 ? item.hImage64 : item.hImage32;
  HDC dc = ::GetDC(area->GetSafeHwnd());
  if (!dc) return;
  RECT r{};
  ::GetClientRect(area->GetSafeHwnd(), &r);
  // The background is painted first, which also wipes the previous picture when the new one is
  // smaller or absent.
  HBRUSH silver = ::CreateSolidBrush(kSilver);
  ::FillRect(dc, &r, silver);
  ::DeleteObject(silver);
  // The block must be large enough for a header before it is locked and read. A null header skips
  // both the drawing and the unlock.
  const auto* header = image && ::GlobalSize(image) >= sizeof(BITMAPINFOHEADER)
                           ? static_cast<const BITMAPINFOHEADER*>(::GlobalLock(image))
                           : nullptr;
  if (header) {
    // A bitmap stored from the top down has a negative height, so the absolute value is used for
    // its size.
    const int w = header->biWidth, h = std::abs(header->biHeight);
    if (w > 0 && h > 0 && r.right > 0 && r.bottom > 0) {
      // The smaller ratio makes the whole picture fit: 128 x 64 in an area of 200 x 200 gives
      // 1.5625, so it is drawn 200 x 100 with 50 pixels free above and below.
      const double scale = std::min(double(r.bottom) / h, double(r.right) / w);
      const int cw = int(w * scale), ch = int(h * scale);
      // When biClrUsed is 0, a bitmap of up to 8 bits has a full colour table: 8 bits mean 256
      // entries of 4 bytes, or 1024 bytes.
      const int colours = header->biClrUsed ? int(header->biClrUsed) : header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
      // The pixels follow the header, the colour table and, for BI_BITFIELDS, three masks of 4
      // bytes each. A wrong sum here would shift the whole picture.
      const BYTE* bits = reinterpret_cast<const BYTE*>(header) + header->biSize + colours * 4 +
                         (header->biCompression == BI_BITFIELDS ? 12 : 0);
      ::StretchDIBits(dc, (r.right - cw) / 2, (r.bottom - ch) / 2, cw, ch, 0, 0, w, h, bits,
                      reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    }
    ::GlobalUnlock(image);
  }
  ::ReleaseDC(area->GetSafeHwnd(), dc);
}
