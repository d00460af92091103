// The symbols sheet, its symbols and libraries pages, the library and symbol
// dialogs, the wait window and the drag of a symbol onto the markup view.
#include <DOLVControl.h>
#include <MarkupControl.h>
#include <SymbolImporter.h>
#include <SymbolsDialog.h>
#include <afxrescode.h>
#include <baseio.h>
#include <ole/object.h>
#include <uilang.h>
#include <viewcore/panmrkview.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <strings.h>

#ifndef LBS_MULTICOLUMN
// Defined only where the platform headers lack it; the symbol list needs it to lay its pictures
// out in columns.
#define LBS_MULTICOLUMN 0x0200
#endif

namespace {

// Control IDs need to be distinct only within one template. kDescription serves both pages and
// kDlgName both dialogs, so a lookup has to go through the right window.
enum : int {
  kNewSymbol = 6007,
  kDeleteSymbol = 6008,
  kSource = 6011,
  kName = 6012,
  kDescription = 6013,
  kEditSymbol = 6014,
  kUpdateSymbol = 6015,
  kAnisotropic = 6016,
  kIsotropic = 6017,
  kLibraryList = 6019,
  kDeleteLibrary = 6020,
  kLibName = 6022,
  kLibAuthor = 6023,
  kLibKeywords = 6024,
  kEditLibrary = 6025,
  kUpdateLibrary = 6026,
  kNewLibrary = 6051,
  kDlgSource = 6027,
  kDlgName = 6028,
  kDlgDescription = 6029,
  kDlgBrowse = 6030,
  kDlgFiles = 6031,
  kDlgAdd = 6032,
  kDlgRemove = 6033,
  kDlgLibDescription = 6034,
  kDlgLibAuthor = 6035,
  kDlgLibKeywords = 6036,
  kMessageText = 6038,
};
constexpr int kItemSize = 64;
constexpr int kDragBox = 50;

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// Builds the dialog templates in code and registers them once per process. The captions are
// translation keys; each window replaces them through TranslateDlg when it is set up, with the
// English texts here as defaults.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> texts[] = {
        {"D_MARKUP_SYMBOLS_P1_CAPTION", "Symbols"},
        {"D_MARKUP_SYMBOLS_P1_NEWSYMBOL", "New..."},
        {"D_MARKUP_SYMBOLS_P1_EDITSYMBOL", "Edit..."},
        {"D_MARKUP_SYMBOLS_P1_UPDATESYMBOL", "Update"},
        {"D_MARKUP_SYMBOLS_P1_STATIC_SYMBOLS_P1_SCALING", "Scaling"},
        {"D_MARKUP_SYMBOLS_P1_RADIO_SYMBOLS_P1_ANISOTROPIC", "Free"},
        {"D_MARKUP_SYMBOLS_P1_RADIO_SYMBOLS_P1_ISOTROPIC", "Keep proportions"},
        {"D_MARKUP_SYMBOLS_P2_CAPTION", "Libraries"},
        {"D_MARKUP_SYMBOLS_P2_NEWLIBRARY", "New..."},
        {"D_MARKUP_SYMBOLNEW_CAPTION", "Symbol"},
        {"D_MARKUP_SYMLIBSNEW_CAPTION", "Symbol Library"},
        {"D_MARKUP_SYMLIBSNEW_ADD_SYMFILE", "Add..."},
        {"D_MARKUP_SYMLIBSNEW_REMOVE_SYMFILE", "Remove"},
        {"IDS_MODIFY_DELETE", "Delete"},
    };
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc p1;
    p1.caption = "D_MARKUP_SYMBOLS_P1_CAPTION";
    p1.cx = 420;
    p1.cy = 300;
    // The combo box sorts its entries, so their positions do not match m_libraries and libraries
    // are looked up by name. The symbol list is neither sorted nor holds text: its row number is
    // the index into m_names and m_storages, and sorting it would break that link.
    p1.items = {{"ComboBox", "", IDC_SYMBOL_LIBRARY, WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 260, 200},
                {"ListBox", "", IDC_SYMBOL_LIST,
                 WS_BORDER | WS_TABSTOP | WS_HSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN, 10, 40, 260,
                 150},
                {"Edit", "", kSource, WS_BORDER | ES_READONLY, 10, 200, 260, 20},
                {"Edit", "", kName, WS_BORDER | ES_READONLY, 10, 225, 260, 20},
                {"Edit", "", kDescription, WS_BORDER | ES_READONLY, 10, 250, 260, 20},
                {"Button", "D_MARKUP_SYMBOLS_P1_NEWSYMBOL", kNewSymbol, WS_TABSTOP, 290, 10, 120, 24},
                {"Button", "D_MARKUP_SYMBOLS_P1_EDITSYMBOL", kEditSymbol, WS_TABSTOP, 290, 40, 120, 24},
                {"Button", "D_MARKUP_SYMBOLS_P1_UPDATESYMBOL", kUpdateSymbol, WS_TABSTOP, 290, 70, 120, 24},
                {"Button", "IDS_MODIFY_DELETE", kDeleteSymbol, WS_TABSTOP, 290, 100, 120, 24},
                {"Button", "D_MARKUP_SYMBOLS_P1_STATIC_SYMBOLS_P1_SCALING", 6018, BS_GROUPBOX, 290, 140, 120, 70},
                {"Button", "D_MARKUP_SYMBOLS_P1_RADIO_SYMBOLS_P1_ANISOTROPIC", kAnisotropic,
                 WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 298, 160, 110, 18},
                {"Button", "D_MARKUP_SYMBOLS_P1_RADIO_SYMBOLS_P1_ISOTROPIC", kIsotropic, BS_AUTORADIOBUTTON, 298, 182,
                 110, 18}};
    AfxRegisterDialogTemplate(IDD_MARKUP_SYMBOLS_P1, p1);

    CDialogTemplateDesc p2;
    p2.caption = "D_MARKUP_SYMBOLS_P2_CAPTION";
    p2.cx = 420;
    p2.cy = 300;
    // This list is sorted as well, so a chosen row is turned back into a library by its text.
    p2.items = {{"ListBox", "", kLibraryList, WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 10, 10, 260, 150},
                {"Edit", "", kLibName, WS_BORDER | ES_READONLY, 10, 170, 260, 20},
                {"Edit", "", kDescription, WS_BORDER | ES_READONLY, 10, 195, 260, 20},
                {"Edit", "", kLibAuthor, WS_BORDER | ES_READONLY, 10, 220, 260, 20},
                {"Edit", "", kLibKeywords, WS_BORDER | ES_READONLY, 10, 245, 260, 20},
                {"Button", "D_MARKUP_SYMBOLS_P2_NEWLIBRARY", kNewLibrary, WS_TABSTOP, 290, 10, 120, 24},
                {"Button", "D_MARKUP_SYMBOLS_P1_EDITSYMBOL", kEditLibrary, WS_TABSTOP, 290, 40, 120, 24},
                {"Button", "D_MARKUP_SYMBOLS_P1_UPDATESYMBOL", kUpdateLibrary, WS_TABSTOP, 290, 70, 120, 24},
                {"Button", "IDS_MODIFY_DELETE", kDeleteLibrary, WS_TABSTOP, 290, 100, 120, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_SYMBOLS_P2, p2);

    CDialogTemplateDesc symbol;
    symbol.caption = "D_MARKUP_SYMBOLNEW_CAPTION";
    symbol.cx = 360;
    symbol.cy = 130;
    symbol.items = {{"Edit", "", kDlgSource, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 220, 20},
                    {"Button", "...", kDlgBrowse, WS_TABSTOP, 236, 10, 30, 20},
                    {"Edit", "", kDlgName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 40, 256, 20},
                    {"Edit", "", kDlgDescription, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 70, 256, 20},
                    {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 276, 10, 74, 24},
                    {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 276, 40, 74, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_SYMBOL_NEW, symbol);

    CDialogTemplateDesc lib;
    lib.caption = "D_MARKUP_SYMLIBSNEW_CAPTION";
    lib.cx = 380;
    lib.cy = 280;
    // The file list allows several rows to be chosen, so its code uses GetSelCount and GetSel and
    // not the single current row.
    lib.items = {{"Edit", "", kDlgName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 260, 20},
                 {"Edit", "", kDlgLibDescription, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 40, 260, 20},
                 {"Edit", "", kDlgLibAuthor, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 70, 260, 20},
                 {"Edit", "", kDlgLibKeywords, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 100, 260, 20},
                 {"ListBox", "", kDlgFiles, WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL, 10, 130, 260, 110},
                 {"Button", "D_MARKUP_SYMLIBSNEW_ADD_SYMFILE", kDlgAdd, WS_TABSTOP, 280, 130, 90, 24},
                 {"Button", "D_MARKUP_SYMLIBSNEW_REMOVE_SYMFILE", kDlgRemove, WS_TABSTOP, 280, 160, 90, 24},
                 {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 280, 10, 90, 24},
                 {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 280, 40, 90, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_SYMLIB_NEW, lib);

    CDialogTemplateDesc message;
    message.caption = "";
    // A bare popup without caption or buttons: the code that shows it also has to destroy it.
    message.dwStyle = WS_POPUP | WS_VISIBLE | WS_BORDER;
    message.cx = 240;
    message.cy = 60;
    message.items = {{"Static", "", kMessageText, SS_CENTER, 10, 20, 220, 20}};
    AfxRegisterDialogTemplate(IDD_MARKUP_MESSAGE, message);
  });
}

// Used in the constructors' initialiser lists, so the templates are registered before the base
// class or Create looks one up.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

template <size_t N>
void Put(char (&field)[N], const CString& text) {
  // The whole field is cleared, not just terminated, because these records are written to the
  // library byte for byte and would otherwise carry old text along. Longer text is cut to N - 1
  // characters: "abcd" in a field of 4 is stored as "abc" and a zero.
  std::memset(field, 0, N);
  std::strncpy(field, (LPCSTR)text, N - 1);
}

template <size_t N>
CString Get(const char (&field)[N]) {
  // The length is bounded by the field, so a record whose text fills it without a terminator is
  // still read correctly.
  return CString(std::string(field, strnlen(field, N)).c_str());
}

CString Text(CWnd* dlg, int id) {
  CString s;
  if (CWnd* w = dlg->GetDlgItem(id)) w->GetWindowText(s);
  return s;
}

// The text of the list box's chosen row; false without a chosen row.
bool ChosenRow(CWnd* dlg, int id, CString& text) {
  // For single-selection lists only. The control must exist, as it is used without a check.
  auto* list = static_cast<CListBox*>(dlg->GetDlgItem(id));
  if (list->GetCurSel() < 0) return false;
  list->GetText(list->GetCurSel(), text);
  return true;
}

void Enable(CWnd* dlg, int id, BOOL on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

bool FileExists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

// Stretches a packed bitmap (header, colour table, bits) into the rectangle;
// draws nothing for data too short to hold its bits.
void StretchPackedDib(HDC dc, const RECT& to, const std::vector<BYTE>& dib) {
  if (dib.size() <= sizeof(BITMAPINFOHEADER)) return;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  // Up to 8 bits per pixel a colour table lies between header and bits, and biClrUsed 0 means a
  // full one. With a 40-byte header, 8 bits give 256 entries of 4 bytes, so the bits start at 40 +
  // 1024 = 1064; at 24 bits there is no table and they start at 40.
  const size_t table = h->biBitCount <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount) : 0;
  const size_t offset = h->biSize + table * sizeof(RGBQUAD);
  if (offset >= dib.size()) return;
  ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, h->biWidth, std::abs(h->biHeight),
                  dib.data() + offset, reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
}

CString BaseName(const CString& path) {
  char folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
  PANsplitpath(path, nullptr, folder, name, ext);
  return name;
}

}  // namespace

// ---------------------------------------------------------------- wait window

CMessageDlg::CMessageDlg(CWnd* parent, UINT stringId) {
  // Created modeless, so the caller goes on working while the window stands. It has to be shown
  // and destroyed by the caller.
  Create(Registered(IDD_MARKUP_MESSAGE), parent);
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_MESSAGE);
  const char* key = stringId == IDS_MRKPSTR_WAITUPDATE ? "IDS_MRKPSTR_WAITUPDATE" : "";
  SetDlgItemText(kMessageText, Tr(key, "Please wait..."));
}

// ---------------------------------------------------------------- picture list

BEGIN_MESSAGE_MAP(CSymbolsListbox, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CSymbolsListbox::OnLButtonDown(UINT flags, CPoint point) {
  // Remembered before the base class handles the press, as the start point against which
  // OnMouseMove measures a drag.
  m_ptDown = point;
  CListBox::OnLButtonDown(flags, point);
}

void CSymbolsListbox::OnLButtonUp(UINT flags, CPoint point) {
  // The point (-1000, -1000) means that no press is pending, so a move without a press in this
  // list cannot start a drag.
  m_ptDown = CPoint(-1000, -1000);
  CListBox::OnLButtonUp(flags, point);
}

void CSymbolsListbox::OnMouseMove(UINT flags, CPoint point) {
  // A drag starts only beyond 3 pixels on either axis: a shift of 3 is still a click, 4 is a drag.
  // From then on the page has the mouse capture and receives the moves.
  if ((flags & MK_LBUTTON) && m_pPage && m_ptDown != CPoint(-1000, -1000) &&
      (std::abs(point.x - m_ptDown.x) > 3 || std::abs(point.y - m_ptDown.y) > 3)) {
    m_pPage->StartDragArmed();
    return;
  }
  CListBox::OnMouseMove(flags, point);
}

void CSymbolsListbox::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  measure->itemWidth = kItemSize;
  measure->itemHeight = kItemSize;
}

void CSymbolsListbox::DrawItem(LPDRAWITEMSTRUCT draw) {
  // Changes of focus alone are not drawn; only full draws and selection changes pass.
  if (!m_pPage || !(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const int index = int(draw->itemID);
  // An empty list reports item -1. Rows can also outnumber the stored names, because
  // FillSymbolList adds a row for each counted symbol even if its record could not be read.
  if (index < 0 || size_t(index) >= m_pPage->m_storages.size()) return;
  CSymbolsDialog* sheet = static_cast<CSymbolsDialog*>(m_pPage->GetParentSheet());
  CDC* dc = CDC::FromHandle(draw->hDC);
  CRect item(draw->rcItem);
  // In a 64 by 64 item the picture frame runs from 5 to 59 across and from 5 to 49 down. The 15
  // pixels left at the bottom are for the label, which starts at 50.
  CRect picture(item.left + 5, item.top + 5, item.right - 5, item.bottom - 15);
  std::vector<BYTE> dib;
  // The preview is read from the library at each draw and not cached. If it cannot be read, the
  // frame and label still appear.
  if (sheet && sheet->m_library.ReadSymbolData(m_pPage->m_storages[size_t(index)], SYMDATA_BITMAP, false, "", dib))
    StretchPackedDib(draw->hDC, picture, dib);
  // Red only for a selected item without the focus.
  const COLORREF colour = draw->itemState == ODS_SELECTED ? RGB(255, 0, 0) : RGB(0, 0, 0);
  CPen pen(PS_SOLID, 2, colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(picture);
  // Pen and brush are put back before the local pen is destroyed, since a GDI object must not be
  // deleted while selected into a device context.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetTextColor(colour);
  dc->SetBkMode(TRANSPARENT);
  const CString label = CMrkSymbolsDlgP1::ItemLabel(m_pPage->m_names[size_t(index)]);
  dc->TextOut(picture.left, picture.bottom + 1, label);
}

// ---------------------------------------------------------------- drag window

BEGIN_MESSAGE_MAP(CDragAndDropWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CDragAndDropWnd::CreateDragWindow(int width, int height) {
  // The class is registered on the first call and its name reused for later drags.
  static const CString cls = AfxRegisterWndClass(CS_BYTEALIGNCLIENT | CS_SAVEBITS);
  // A popup without a parent, so it can travel beyond the sheet to the markup window. It is
  // created hidden; the page shows it once it has a position.
  return CreateEx(0, cls, "", WS_POPUP | WS_BORDER, 0, 0, width, height, nullptr, nullptr);
}

void CDragAndDropWnd::OnPaint() {
  ::ValidateRect(m_hWnd, nullptr);
  // Painting uses a client DC, which does not validate the window, so the call above does. Without
  // it WM_PAINT would be sent again and again.
  if (m_picture.size() <= sizeof(BITMAPINFOHEADER)) return;
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  StretchPackedDib(dc.m_hDC, client, m_picture);
}

// ---------------------------------------------------------------- symbols page

BEGIN_MESSAGE_MAP(CMrkSymbolsDlgP1, CPropertyPage)
ON_CBN_SELCHANGE(IDC_SYMBOL_LIBRARY, &CMrkSymbolsDlgP1::OnLibraryChange)
ON_LBN_SELCHANGE(IDC_SYMBOL_LIST, &CMrkSymbolsDlgP1::OnListChange)
ON_BN_CLICKED(kNewSymbol, &CMrkSymbolsDlgP1::OnNewSymbol)
ON_BN_CLICKED(kEditSymbol, &CMrkSymbolsDlgP1::OnEditSymbol)
ON_BN_CLICKED(kUpdateSymbol, &CMrkSymbolsDlgP1::OnUpdateSymbol)
ON_BN_CLICKED(kDeleteSymbol, &CMrkSymbolsDlgP1::OnDeleteSymbol)
ON_BN_CLICKED(kAnisotropic, &CMrkSymbolsDlgP1::OnAnisotropic)
ON_BN_CLICKED(kIsotropic, &CMrkSymbolsDlgP1::OnIsotropic)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CMrkSymbolsDlgP1::CMrkSymbolsDlgP1(CSymbolsDialog* sheet)
    : CPropertyPage(Registered(IDD_MARKUP_SYMBOLS_P1)), m_pSheet(sheet) {
  // The list needs the page for the names and storages it draws, and to hand over a drag.
  m_list.m_pPage = this;
}

CMrkSymbolsDlgP1::~CMrkSymbolsDlgP1() { EndDrag(); }

void CMrkSymbolsDlgP1::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SYMBOL_LIBRARY, m_libraries);
  DDX_Control(pDX, IDC_SYMBOL_LIST, m_list);
}

BOOL CMrkSymbolsDlgP1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_SYMBOLS_P1);
  // The list window is created from the template before m_list is attached to it, so the row
  // height is set here and not left to MeasureItem.
  m_list.SetItemHeight(0, kItemSize);
  // Fills the sheet's library headers, from which OnSetActive builds the combo box.
  m_pSheet->ReloadLibraries();
  CheckDlgButton(m_bAnisotropic ? kAnisotropic : kIsotropic, BST_CHECKED);
  return TRUE;
}

BOOL CMrkSymbolsDlgP1::OnSetActive() {
  // Refilled at every activation, because the libraries page may have added, renamed or deleted
  // libraries meanwhile.
  m_libraries.ResetContent();
  for (const auto& h : m_pSheet->m_libraries) m_libraries.AddString(Get(h.szName));
  int at = m_libraries.FindStringExact(-1, m_pSheet->m_strCurrent);
  m_libraries.SetCurSel(at >= 0 ? at : 0);
  // SetCurSel sends no change notice, so the handler is called directly to open the chosen library
  // and list its symbols.
  OnLibraryChange();
  return CPropertyPage::OnSetActive();
}

void CMrkSymbolsDlgP1::OnLibraryChange() {
  CString name;
  int at = m_libraries.GetCurSel();
  if (at >= 0) m_libraries.GetLBText(at, name);
  if (!name.IsEmpty()) m_pSheet->OpenLibrary(name);
  // Has to follow OpenLibrary, which sets m_bReadOnly for the library just chosen.
  Enable(this, kNewSymbol, !name.IsEmpty() && !m_pSheet->m_bReadOnly);
  FillSymbolList(0);
}

void CMrkSymbolsDlgP1::FillSymbolList(int select) {
  m_list.ResetContent();
  m_names.clear();
  m_storages.clear();
  CSymbolLibFile& lib = m_pSheet->m_library;
  // Without an open library the count is -1, so the loop does not run and the list stays empty.
  const int count = lib.CountSymbols("");
  std::vector<std::string> groups;
  std::u16string storage;
  for (int i = 0; i < count; ++i) {
    SymInfoRecord r;
    if (lib.NextSymbol(i > 0, "", storage) && lib.ReadSymbolInfo(storage, r)) {
      // A symbol of a group goes before the last listed symbol of its group.
      size_t at = m_names.size();
      // The search below runs on without a break, so the last match wins. With a1 of group A and
      // an ungrouped b listed, a2 of A goes to index 0, giving a2, a1, b; then a3 goes to index 1,
      // giving a2, a3, a1, b. Groups stay together, but not in storage order.
      const std::string group(r.szGroup, strnlen(r.szGroup, sizeof r.szGroup));
      if (!group.empty())
        for (size_t k = 0; k < groups.size(); ++k)
          if (groups[k] == group) at = k;
      // The three vectors are inserted into at the same position, so one index keeps meaning the
      // same symbol in each.
      m_names.insert(m_names.begin() + long(at), Get(r.szName));
      m_storages.insert(m_storages.begin() + long(at), storage);
      groups.insert(groups.begin() + long(at), group);
    }
    // An empty row is enough, as DrawItem takes its content from the vectors by row number.
    m_list.AddString("");
  }
  // The wish is clamped to the last row. Deleting row 4 of 5 asks for row 4 again, but the four
  // rows left end at 3. A negative value selects nothing.
  if (select >= 0 && m_list.GetCount() > 0) m_list.SetCurSel(std::min(select, m_list.GetCount() - 1));
  OnListChange();
}

// The fields are emptied first, so they do not keep the previous symbol's text when no record can
// be read for the current row.
void CMrkSymbolsDlgP1::OnListChange() {
  SetDlgItemText(kSource, "");
  SetDlgItemText(kName, "");
  SetDlgItemText(kDescription, "");
  UpdateButtons();
}

void CMrkSymbolsDlgP1::UpdateButtons() {
  const int at = m_list.GetCurSel();
  SymInfoRecord r{};
  const bool selected = at >= 0 && size_t(at) < m_storages.size() &&
                        m_pSheet->m_library.ReadSymbolInfo(m_storages[size_t(at)], r);
  if (selected) {
    SetDlgItemText(kSource, Get(r.szSource));
    SetDlgItemText(kName, Get(r.szName));
    SetDlgItemText(kDescription, Get(r.szDescription));
  }
  const bool writable = selected && !m_pSheet->m_bReadOnly;
  Enable(this, kEditSymbol, writable);
  Enable(this, kDeleteSymbol, writable);
  // SourceChanged is asked only if the symbol is selected and the library writable, so the record
  // passed is one that was really read.
  Enable(this, kUpdateSymbol, writable && CSymbolImporter::SourceChanged(r));
}

void CMrkSymbolsDlgP1::OnNewSymbol() {
  CMrkSymbolNewDlg dlg(this, FALSE);
  if (dlg.DoModal() != IDOK) return;
  // The old row count is the index a symbol added at the end would get. If the import fails,
  // FillSymbolList clamps it to the last row.
  const int before = m_list.GetCount();
  // Empty storage and group: the symbol is new and belongs to no group.
  m_pSheet->ImportFile(dlg.m_strSource, dlg.m_strName, dlg.m_strDescription, u"", u"", FALSE);
  FillSymbolList(before);
}

void CMrkSymbolsDlgP1::OnEditSymbol() {
  const int at = m_list.GetCurSel();
  if (at < 0 || size_t(at) >= m_storages.size()) return;
  SymInfoRecord r;
  if (!m_pSheet->m_library.ReadSymbolInfo(m_storages[size_t(at)], r)) return;
  CMrkSymbolNewDlg dlg(this, TRUE);
  dlg.m_strSource = Get(r.szSource);
  dlg.m_strName = Get(r.szName);
  dlg.m_strDescription = Get(r.szDescription);
  if (dlg.DoModal() != IDOK) return;
  // The source is locked in edit mode, so only name and description can differ. Unchanged text is
  // not written, which avoids a needless commit.
  if (dlg.m_strName == Get(r.szName) && dlg.m_strDescription == Get(r.szDescription)) return;
  Put(r.szName, dlg.m_strName);
  Put(r.szDescription, dlg.m_strDescription);
  m_pSheet->m_library.WriteSymbolInfo(m_storages[size_t(at)], r);
  FillSymbolList(at);
}

void CMrkSymbolsDlgP1::OnUpdateSymbol() {
  const int at = m_list.GetCurSel();
  if (at < 0 || size_t(at) >= m_storages.size()) return;
  SymInfoRecord r;
  // The record is read again from the library at the click, not taken from the fields, which hold
  // only part of it.
  if (m_pSheet->m_library.ReadSymbolInfo(m_storages[size_t(at)], r)) m_pSheet->UpdateSymbol(r, m_storages[size_t(at)]);
  FillSymbolList(at);
}

void CMrkSymbolsDlgP1::OnDeleteSymbol() {
  const int at = m_list.GetCurSel();
  if (at < 0 || size_t(at) >= m_storages.size()) return;
  // True removes the symbol's group as well once no other symbol uses it.
  m_pSheet->m_library.DeleteSymbol(m_storages[size_t(at)], true);
  FillSymbolList(at);
}

// Both radio handlers derive the same flag, each from its own button. DropSymbol reads it when it
// builds the entity.
void CMrkSymbolsDlgP1::OnAnisotropic() { m_bAnisotropic = IsDlgButtonChecked(kAnisotropic) == BST_CHECKED; }
void CMrkSymbolsDlgP1::OnIsotropic() { m_bAnisotropic = IsDlgButtonChecked(kIsotropic) != BST_CHECKED; }

CString CMrkSymbolsDlgP1::ItemLabel(const CString& name) {
  // Names of up to 8 characters are shown whole: "Resistor" stays, "Transistor" becomes
  // "Transi...". Only the drawn label is shortened, not the stored name.
  return name.GetLength() > 8 ? name.Left(6) + "..." : name;
}

// Fits the picture into a 50-pixel box and keeps its proportions. A bitmap of 200 by 100 gives 50
// by 25, one of 100 by 200 gives 25 by 50. Missing or square pictures use the full box. The height
// may be negative for bitmaps stored top-down, hence the absolute value.
CSize CMrkSymbolsDlgP1::DragSize(const std::vector<BYTE>& dib) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return CSize(kDragBox, kDragBox);
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  const long w = h->biWidth, ht = std::abs(long(h->biHeight));
  if (w <= 0 || ht <= 0 || w == ht) return CSize(kDragBox, kDragBox);
  if (w > ht) return CSize(kDragBox, int(kDragBox * ht / w));
  return CSize(int(kDragBox * w / ht), kDragBox);
}

void CMrkSymbolsDlgP1::StartDragArmed() {
  // The capture moves from the list to the page, so the moves and the release that follow arrive
  // here even outside the sheet.
  SetCapture();
  SetFocus();
  // State 0 is idle, 1 armed and 2 dragging. The drag window is made at the next move, when 1
  // turns into 2.
  m_nDragState = 1;
}

// May be called in any state and more than once: the release, a lost capture, the sheet's
// OnDestroy and the destructor all end here.
void CMrkSymbolsDlgP1::EndDrag() {
  if (m_pDragWnd && m_pDragWnd->GetSafeHwnd()) m_pDragWnd->DestroyWindow();
  m_pDragWnd.reset();
  m_dragPicture.clear();
  m_nDragState = 0;
}

// Takes a point in the page's client coordinates. The sheet can lie over the markup window, so a
// point on the page does not count as markup even if the markup window is beneath it.
bool CMrkSymbolsDlgP1::OverMarkup(CPoint point) {
  CMarkupControl* markup = m_pSheet->m_pOwner ? m_pSheet->m_pOwner->GetMarkupControl() : nullptr;
  if (!markup || !markup->HasWindow()) return false;
  CPoint screen = point;
  ClientToScreen(&screen);
  CRect page, target;
  GetWindowRect(&page);
  ::GetWindowRect(markup->GetHwnd(), &target);
  return target.PtInRect(screen) && !page.PtInRect(screen);
}

void CMrkSymbolsDlgP1::OnMouseMove(UINT flags, CPoint point) {
  if (m_list.GetSafeHwnd() == nullptr || m_list.GetCount() == 0) {
    CPropertyPage::OnMouseMove(flags, point);
    return;
  }
  if (m_nDragState == 0) return;
  if (m_nDragState == 1) {
    m_nDragState = 2;
    const int at = m_list.GetCurSel();
    m_dragPicture.clear();
    // If the symbol has no readable preview the picture stays empty, and DragSize falls back to
    // the square box.
    if (at >= 0 && size_t(at) < m_storages.size())
      m_pSheet->m_library.ReadSymbolData(m_storages[size_t(at)], SYMDATA_BITMAP, false, "", m_dragPicture);
    const CSize size = DragSize(m_dragPicture);
    if (m_pDragWnd && m_pDragWnd->GetSafeHwnd()) m_pDragWnd->DestroyWindow();
    m_pDragWnd = std::make_unique<CDragAndDropWnd>(m_dragPicture);
    m_pDragWnd->CreateDragWindow(size.cx, size.cy);
    // Kept after the window is made, because both the placing below and DropSymbol need the size.
    m_dragRect = CRect(0, 0, size.cx, size.cy);
    return;
  }
  // Another window took the mouse, so the release might not arrive here and the drag is given up.
  if (GetCapture() != this) {
    EndDrag();
    return;
  }
  CPoint screen = point;
  ClientToScreen(&screen);
  CRect page;
  GetWindowRect(&page);
  // Neither over the markup nor over the page there is nothing to drop on: the picture is hidden
  // and the cursor says no.
  if (!OverMarkup(point) && !page.PtInRect(screen)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_NO));
    if (m_pDragWnd) m_pDragWnd->ShowWindow(SW_HIDE);
  } else if (m_pDragWnd) {
    // The picture is centred on the cursor. SWP_NOACTIVATE keeps the drag window from taking the
    // activation.
    m_pDragWnd->SetWindowPos(&CWnd::wndTopMost, screen.x - m_dragRect.Width() / 2, screen.y - m_dragRect.Height() / 2,
                             0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  }
}

void CMrkSymbolsDlgP1::OnLButtonUp(UINT flags, CPoint point) {
  if (m_list.GetSafeHwnd() == nullptr || m_list.GetCount() == 0) {
    CPropertyPage::OnLButtonUp(flags, point);
    return;
  }
  ReleaseCapture();
  IPanMrkView* owner = m_pSheet->m_pOwner;
  CMarkupControl* markup = owner ? owner->GetMarkupControl() : nullptr;
  // A drop needs a visible markup with its current layer switched on.
  if (owner && markup && owner->IsCurrentLayerOn() && markup->IsMarkupVisible()) {
    // State 2 is required, so a release straight after arming places nothing. EndDrag comes after
    // the drop, which still needs the drag's data.
    if (m_nDragState == 2 && OverMarkup(point)) DropSymbol(point);
    EndDrag();
  }
}

BOOL CMrkSymbolsDlgP1::DropSymbol(CPoint point) {
  IPanMrkView* owner = m_pSheet->m_pOwner;
  CMarkupControl* markup = owner ? owner->GetMarkupControl() : nullptr;
  const int at = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
  if (!markup || !markup->HasWindow() || at < 0 || size_t(at) >= m_storages.size()) return FALSE;
  // The symbol is placed as large as the drag picture on screen. For 50 by 25 pixels the halves
  // are 25 and 12, so a drop at (100, 100) spans (75, 88) to (125, 112).
  const int halfW = m_dragRect.Width() / 2, halfH = m_dragRect.Height() / 2;
  CPoint c1(point.x - halfW, point.y - halfH), c2(point.x + halfW, point.y + halfH);
  ClientToScreen(&c1);
  ClientToScreen(&c2);
  ::ScreenToClient(markup->GetHwnd(), &c1);
  ::ScreenToClient(markup->GetHwnd(), &c2);
  // The corners go from page to screen to markup window above; the two messages then turn them
  // into markup coordinates in place.
  tagPAN_Point p1{double(c1.x), double(c1.y), 0}, p2{double(c2.x), double(c2.y), 0};
  markup->SendMsg(MRK_CTLM_CLIENTTOMARKUP, 0, (LPARAM)&p1);
  markup->SendMsg(MRK_CTLM_CLIENTTOMARKUP, 0, (LPARAM)&p2);

  int kind = 0;
  // Asked with 0 the control returns the number of plug-in kinds; asked with a kind it fills in
  // the description. The kind has to be searched for by its caption, without regard to case and
  // comparing only the first 6 characters.
  for (int i = 0; i < int(markup->SendMsg(MRK_CTLM_GETENTITYKIND, 0, 0)); ++i) {
    MRK_CtlEntityKind info{};
    markup->SendMsg(MRK_CTLM_GETENTITYKIND, WPARAM(MRK_KIND_PLUGIN_FIRST + i), (LPARAM)&info);
    if (strncasecmp(info.szCaption, "Symbol", 6) == 0) {
      kind = MRK_KIND_PLUGIN_FIRST + i;
      break;
    }
  }
  // Checked before the temporary file is made, so there is nothing to clean up yet.
  if (!kind) return FALSE;

  char picture[MAX_PATH] = {};
  if (!PanMakeTmpName(picture)) return FALSE;
  std::vector<BYTE> unused;
  const std::u16string& storage = m_storages[size_t(at)];
  // The copy of the source is preferred. Symbols of a group are stored without one, so their
  // metafile serves instead.
  if (!m_pSheet->m_library.ReadSymbolData(storage, SYMDATA_FILECOPY, true, picture, unused) &&
      !m_pSheet->m_library.ReadSymbolData(storage, SYMDATA_METAFILE, true, picture, unused)) {
    // A failed read can leave an empty or partial file, so the name is cleaned up here too.
    PanUnlink(picture);
    return FALSE;
  }

  // A flat block with fixed offsets: the points at 8 and 32, the path at 56 and a 4-byte integer
  // at 324, which ends at 328. At most 259 characters of the path are copied, and the zero fill
  // terminates it. The offsets must match what the receiver reads, so they cannot be moved from
  // here alone.
  BYTE data[328] = {};
  std::memcpy(data + 8, &p1, sizeof p1);
  std::memcpy(data + 32, &p2, sizeof p2);
  std::strncpy(reinterpret_cast<char*>(data + 56), picture, 259);
  const int32_t one = 1;
  std::memcpy(data + 324, &one, sizeof one);

  MRK_CtlEntity e{};
  e.nKind = kind;
  if (m_bAnisotropic) e.dwFlags |= 0x40;
  // The entity takes markup, page, layer, colours and font from the control's present settings,
  // like one drawn by hand at this moment.
  e.nMarkup = int32_t(markup->SendMsg(MRK_CTLM_GETACTIVEMARKUP, 0, 0));
  markup->SendMsg(MRK_CTLM_GETPAGE, 0, (LPARAM)&e.nPage);
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LAYER, (LPARAM)&e.nLayer);
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_COLOR, (LPARAM)&e.crColor);
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FILLCOLOR, (LPARAM)&e.crFill);
  e.nFillType = 0;
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, (LPARAM)&e.font);
  e.plugin.nSize = sizeof data;
  // Points at the local block, which lives only until this function returns.
  e.plugin.pData = data;
  // The control is in create mode only while the entity is added; idle mode and tool kind 0 follow
  // whether or not that worked.
  markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_CREATE, 0);
  const LRESULT added = markup->SendMsg(MRK_CTLM_ADDENTITY, 0, (LPARAM)&e);
  markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_IDLE, 0);
  markup->SendMsg(MRK_CTLM_SETTOOLKIND, 0, 0);
  // The entity keeps the picture; the file was only the way to hand it over.
  PanUnlink(picture);
  return added != 0;
}

// ---------------------------------------------------------------- libraries page

BEGIN_MESSAGE_MAP(CMrkSymbolsDlgP2, CPropertyPage)
ON_LBN_SELCHANGE(kLibraryList, &CMrkSymbolsDlgP2::OnSelChange)
ON_BN_CLICKED(kNewLibrary, &CMrkSymbolsDlgP2::OnNewLibrary)
ON_BN_CLICKED(kEditLibrary, &CMrkSymbolsDlgP2::OnEditLibrary)
ON_BN_CLICKED(kUpdateLibrary, &CMrkSymbolsDlgP2::OnUpdateLibrary)
ON_BN_CLICKED(kDeleteLibrary, &CMrkSymbolsDlgP2::OnDeleteLibrary)
END_MESSAGE_MAP()

CMrkSymbolsDlgP2::CMrkSymbolsDlgP2(CSymbolsDialog* sheet)
    : CPropertyPage(Registered(IDD_MARKUP_SYMBOLS_P2)), m_pSheet(sheet) {}

BOOL CMrkSymbolsDlgP2::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_SYMBOLS_P2);
  // The symbols page may have loaded the libraries already, and loading them again would close the
  // open one.
  if (m_pSheet->m_libraries.empty()) m_pSheet->ReloadLibraries();
  return TRUE;
}

BOOL CMrkSymbolsDlgP2::OnSetActive() {
  FillLibraryList();
  return CPropertyPage::OnSetActive();
}

void CMrkSymbolsDlgP2::FillLibraryList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kLibraryList));
  list->ResetContent();
  for (const auto& h : m_pSheet->m_libraries) list->AddString(Get(h.szName));
  int at = list->FindStringExact(-1, m_pSheet->m_strCurrent);
  // Falls back to the first row if the current library is gone, for example after a delete.
  // OnSelChange then opens that one.
  list->SetCurSel(at >= 0 ? at : 0);
  OnSelChange();
}

void CMrkSymbolsDlgP2::OnSelChange() {
  // Emptied first, so that no text of the last library remains when the list has no chosen row.
  for (int id : {kLibName, kDescription, kLibAuthor, kLibKeywords}) SetDlgItemText(id, "");
  CString name;
  ChosenRow(this, kLibraryList, name);
  const SymLibHeader* h = m_pSheet->FindLibrary(name);
  if (h) {
    SetDlgItemText(kLibName, Get(h->szName));
    SetDlgItemText(kDescription, Get(h->szDescription));
    SetDlgItemText(kLibAuthor, Get(h->szAuthor));
    SetDlgItemText(kLibKeywords, Get(h->szKeywords));
    // Choosing a row also switches the sheet's open library. Editing relies on that, and
    // m_bReadOnly below refers to this library.
    m_pSheet->OpenLibrary(name);
  }
  const bool writable = h && !m_pSheet->m_bReadOnly;
  Enable(this, kNewLibrary, TRUE);
  Enable(this, kEditLibrary, writable);
  // The sources are compared only for a writable library, since the comparison comes second.
  Enable(this, kUpdateLibrary, writable && !m_pSheet->IsLibraryCurrent(name));
  // Deleting removes the file and writes nothing into the library, so a read-only one qualifies as
  // well.
  Enable(this, kDeleteLibrary, h != nullptr);
}

void CMrkSymbolsDlgP2::OnNewLibrary() {
  CMrkSymLibNewDlg dlg(this, FALSE);
  if (dlg.DoModal() != IDOK) return;
  SymLibHeader h{};
  // The name is made unique because libraries are found by name throughout the sheet.
  Put(h.szName, m_pSheet->MakeUniqueLibraryName(dlg.m_strName));
  Put(h.szDescription, dlg.m_strDescription);
  Put(h.szAuthor, dlg.m_strAuthor);
  Put(h.szKeywords, dlg.m_strKeywords);
  // With TRUE the new library is also opened, and the imports below go into it.
  if (m_pSheet->NewLibrary(h, TRUE) && !dlg.m_files.empty()) {
    CMessageDlg wait(m_pSheet, IDS_MRKPSTR_WAITUPDATE);
    wait.ShowWindow(SW_SHOW);
    // Quiet, because one wait window already covers the whole batch; otherwise each file would
    // raise its own. Empty names and descriptions leave these to the importer.
    for (const auto& f : dlg.m_files) m_pSheet->ImportFile(f, "", "", u"", u"", TRUE);
    wait.DestroyWindow();
  }
  FillLibraryList();
}

void CMrkSymbolsDlgP2::OnEditLibrary() {
  CString name;
  if (!ChosenRow(this, kLibraryList, name)) return;
  const SymLibHeader* found = m_pSheet->FindLibrary(name);
  if (!found) return;
  // A copy, because ReloadLibraries further down clears the vector that the found header lies in.
  SymLibHeader h = *found;
  CMrkSymLibNewDlg dlg(this, TRUE);
  dlg.m_strName = Get(h.szName);
  dlg.m_strDescription = Get(h.szDescription);
  dlg.m_strAuthor = Get(h.szAuthor);
  dlg.m_strKeywords = Get(h.szKeywords);
  CSymbolLibFile& lib = m_pSheet->m_library;
  // The chosen library is the open one, so its symbols' sources can be listed. They are for
  // display: nothing is done with the dialog's files after OK.
  const int count = lib.CountSymbols("");
  std::u16string storage;
  for (int i = 0; i < count; ++i) {
    SymInfoRecord r;
    if (lib.NextSymbol(i > 0, "", storage) && lib.ReadSymbolInfo(storage, r) && r.szSource[0])
      dlg.m_files.push_back(Get(r.szSource));
  }
  if (dlg.DoModal() != IDOK) return;
  bool changed = false;
  // Only a changed name is made unique. An unchanged one would be found in the library itself and
  // gain a number.
  if (dlg.m_strName != Get(h.szName)) {
    Put(h.szName, m_pSheet->MakeUniqueLibraryName(dlg.m_strName));
    changed = true;
  }
  if (dlg.m_strDescription != Get(h.szDescription)) Put(h.szDescription, dlg.m_strDescription), changed = true;
  if (dlg.m_strAuthor != Get(h.szAuthor)) Put(h.szAuthor, dlg.m_strAuthor), changed = true;
  if (dlg.m_strKeywords != Get(h.szKeywords)) Put(h.szKeywords, dlg.m_strKeywords), changed = true;
  if (!changed) return;
  lib.WriteHeader(h);
  // The reload refreshes the cached headers but closes the library. It is then opened under its
  // possibly new name, which also makes that name the current one.
  m_pSheet->ReloadLibraries();
  m_pSheet->OpenLibrary(Get(h.szName));
  FillLibraryList();
}

void CMrkSymbolsDlgP2::OnUpdateLibrary() {
  CString name;
  if (!ChosenRow(this, kLibraryList, name)) return;
  m_pSheet->UpdateLibrary(name);
  // Refreshes the buttons, so Update is switched off once the sources are current.
  OnSelChange();
}

void CMrkSymbolsDlgP2::OnDeleteLibrary() {
  CString name;
  if (!ChosenRow(this, kLibraryList, name)) return;
  m_pSheet->DeleteLibrary(name);
  FillLibraryList();
}

// ---------------------------------------------------------------- library dialog

BEGIN_MESSAGE_MAP(CMrkSymLibNewDlg, CDialog)
ON_BN_CLICKED(kDlgAdd, &CMrkSymLibNewDlg::OnAdd)
ON_BN_CLICKED(kDlgRemove, &CMrkSymLibNewDlg::OnRemove)
ON_EN_CHANGE(kDlgName, &CMrkSymLibNewDlg::OnChange)
ON_LBN_SELCHANGE(kDlgFiles, &CMrkSymLibNewDlg::OnChange)
END_MESSAGE_MAP()

CMrkSymLibNewDlg::CMrkSymLibNewDlg(CWnd* parent, BOOL edit)
    : CDialog(Registered(IDD_MARKUP_SYMLIB_NEW), parent), m_bEdit(edit) {}

void CMrkSymLibNewDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kDlgName, m_strName);
  DDX_Text(pDX, kDlgLibDescription, m_strDescription);
  DDX_Text(pDX, kDlgLibAuthor, m_strAuthor);
  DDX_Text(pDX, kDlgLibKeywords, m_strKeywords);
}

BOOL CMrkSymLibNewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_SYMLIB_NEW);
  auto* list = static_cast<CListBox*>(GetDlgItem(kDlgFiles));
  // In edit mode the files are shown for information only: the buttons are hidden and the list is
  // disabled.
  if (m_bEdit) {
    GetDlgItem(kDlgAdd)->ShowWindow(SW_HIDE);
    GetDlgItem(kDlgRemove)->ShowWindow(SW_HIDE);
    // Window rectangles are in screen coordinates and are turned into the dialog's before sizing.
    // The list grows only if the hidden Remove button reached further down than the list does.
    CRect remove, files;
    GetDlgItem(kDlgRemove)->GetWindowRect(&remove);
    list->GetWindowRect(&files);
    ScreenToClient(&remove);
    ScreenToClient(&files);
    if (remove.bottom > files.bottom) list->SetWindowPos(nullptr, 0, 0, files.Width(), remove.bottom - files.top,
                                                         SWP_NOMOVE | SWP_NOZORDER);
    list->EnableWindow(FALSE);
  }
  // Several symbols can come from one source, so each path is listed once.
  for (const auto& f : m_files)
    if (list->FindStringExact(-1, f) < 0) list->AddString(f);
  // Runs after the base class and the translation, and before UpdateOK, which reads the name from
  // the control and not from the member.
  UpdateData(FALSE);
  UpdateRemove();
  UpdateOK();
  return TRUE;
}

void CMrkSymLibNewDlg::UpdateRemove() {
  Enable(this, kDlgRemove, static_cast<CListBox*>(GetDlgItem(kDlgFiles))->GetSelCount() > 0);
}

// A library needs a name; the other fields may stay empty.
void CMrkSymLibNewDlg::UpdateOK() { Enable(this, IDOK, !Text(this, kDlgName).IsEmpty()); }

void CMrkSymLibNewDlg::OnChange() {
  UpdateRemove();
  UpdateOK();
}

void CMrkSymLibNewDlg::OnAdd() {
  CString filter = Tr("IDS_AU_ALLFILES_FILTER", "All Files (*.*)|*.*||");
  CFileDialog dlg(TRUE, "*.*", nullptr,
                  OFN_READONLY | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_SHAREAWARE, filter,
                  this);
  if (dlg.DoModal() != IDOK) return;
  auto* list = static_cast<CListBox*>(GetDlgItem(kDlgFiles));
  POSITION pos = dlg.GetStartPosition();
  while (pos) {
    CString path = dlg.GetNextPathName(pos);
    // Files already listed are skipped, so choosing one again does not import it twice.
    if (list->FindStringExact(-1, path) < 0) list->AddString(path);
  }
  OnChange();
}

void CMrkSymLibNewDlg::OnRemove() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kDlgFiles));
  // Runs backwards, because deleting a row moves the later ones up and a forward loop would skip
  // the next row.
  for (int i = list->GetCount() - 1; i >= 0; --i)
    if (list->GetSel(i) > 0) list->DeleteString(UINT(i));
  OnChange();
}

void CMrkSymLibNewDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  auto* list = static_cast<CListBox*>(GetDlgItem(kDlgFiles));
  // While the dialog is open the list holds the working copy. The vector is rebuilt only here, so
  // Cancel leaves it as it was.
  m_files.clear();
  for (int i = 0; i < list->GetCount(); ++i) {
    CString f;
    list->GetText(i, f);
    m_files.push_back(f);
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- symbol dialog

BEGIN_MESSAGE_MAP(CMrkSymbolNewDlg, CDialog)
ON_EN_CHANGE(kDlgSource, &CMrkSymbolNewDlg::OnSourceChange)
ON_EN_KILLFOCUS(kDlgSource, &CMrkSymbolNewDlg::OnNameChange)
ON_EN_CHANGE(kDlgName, &CMrkSymbolNewDlg::OnNameChange)
ON_EN_KILLFOCUS(kDlgName, &CMrkSymbolNewDlg::OnNameChange)
ON_BN_CLICKED(kDlgBrowse, &CMrkSymbolNewDlg::OnBrowse)
END_MESSAGE_MAP()

CMrkSymbolNewDlg::CMrkSymbolNewDlg(CWnd* parent, BOOL edit)
    : CDialog(Registered(IDD_MARKUP_SYMBOL_NEW), parent), m_bEdit(edit) {}

void CMrkSymbolNewDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kDlgSource, m_strSource);
  DDX_Text(pDX, kDlgName, m_strName);
  DDX_Text(pDX, kDlgDescription, m_strDescription);
}

BOOL CMrkSymbolNewDlg::OnInitDialog() {
  // Filling the fields raises change notices. Without this flag OnSourceChange would replace the
  // given name by the file's base name.
  m_bFilling = TRUE;
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_SYMBOL_NEW);
  m_bFilling = FALSE;
  if (m_bEdit) {
    Enable(this, kDlgSource, FALSE);
    GetDlgItem(kDlgBrowse)->ShowWindow(SW_HIDE);
    GetDlgItem(kDlgName)->SetFocus();
  } else {
    GetDlgItem(kDlgSource)->SetFocus();
  }
  UpdateOK();
  // False tells the dialog manager that the focus has been set here, so it does not move it to the
  // first control.
  return FALSE;
}

void CMrkSymbolNewDlg::UpdateOK() {
  const CString source = Text(this, kDlgSource);
  // A new symbol needs a source that exists. In edit mode the source may have vanished since, so
  // OK stays available.
  Enable(this, IDOK, m_bEdit || (!source.IsEmpty() && FileExists(source)));
}

void CMrkSymbolNewDlg::OnSourceChange() {
  if (m_bFilling) return;
  // Each change of the source proposes its file name as the symbol's name and replaces what was
  // typed before.
  SetDlgItemText(kDlgName, BaseName(Text(this, kDlgSource)));
  UpdateOK();
}

void CMrkSymbolNewDlg::OnNameChange() {
  if (!m_bFilling) UpdateOK();
}

void CMrkSymbolNewDlg::OnBrowse() {
  CFileDialog dlg(TRUE, "*.*", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  "All Files (*.*)|*.*|Graphics Files|*.bmp;*.gif;*.wmf||", this);
  if (dlg.DoModal() != IDOK) return;
  // Setting the text raises the change notice, so OnSourceChange fills in the name and updates OK.
  SetDlgItemText(kDlgSource, dlg.GetPathName());
}

// ---------------------------------------------------------------- the sheet

BEGIN_MESSAGE_MAP(CSymbolsDialog, CTranslatablePropSheet)
ON_WM_DESTROY()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CSymbolsDialog::CSymbolsDialog(LPCSTR caption, CWnd* parent, IPanMrkView* owner, UINT firstPage)
    : CTranslatablePropSheet(caption, parent, firstPage), m_pOwner(owner), m_symbols(this), m_libraryPage(this) {
  // The stored setting goes first and the owner's folder is only the fallback. The last library's
  // name is restored here but not opened; the pages do that when they select it.
  CWinApp* app = AfxGetApp();
  m_strFolder = app ? app->GetProfileString("Markup Options", "SYMBOLPATH", "") : CString();
  if (m_strFolder.IsEmpty() && owner) m_strFolder = owner->GetSymbolFolder().c_str();
  m_strCurrent = app ? app->GetProfileString("Markup Options", "SYMBOLLIBRARY", "") : CString();
}

CSymbolsDialog::~CSymbolsDialog() {
  // The current library is remembered for the next run when the sheet object goes, not when it is
  // closed, because closing only hides it.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString("Markup Options", "SYMBOLLIBRARY", m_strCurrent);
  m_library.Close();
}

BOOL CSymbolsDialog::PreTranslateMessage(MSG* msg) {
  // Esc belongs to the markup view, not to the sheet.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    CWnd* view = m_pOwner ? m_pOwner->GetViewWnd() : nullptr;
    if (view) view->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
    // Handled even without a view, so the sheet does not act on Esc by itself.
    return TRUE;
  }
  return CTranslatablePropSheet::PreTranslateMessage(msg);
}

void CSymbolsDialog::OnDestroy() {
  // The drag and preview windows are taken down while the sheet's window still exists, before the
  // base class finishes the destruction.
  m_symbols.EndDrag();
  if (m_pPreview && m_pPreview->GetSafeHwnd()) m_pPreview->DestroyWindow();
  m_pPreview.reset();
  CTranslatablePropSheet::OnDestroy();
}

// Hiding keeps the pages, the open library and the selection for the next time the sheet is shown.
void CSymbolsDialog::OnClose() { ShowWindow(SW_HIDE); }

// Made at first use and kept until the sheet is destroyed, so successive imports share one
// control. The importer gets its window handle.
CDOLVControl* CSymbolsDialog::GetPreviewControl() {
  if (!m_pPreview) {
    m_pPreview = std::make_unique<CDOLVControl>();
    m_pPreview->Create(RECT{7000, 7000, 99, 99}, this, 127);
  }
  return m_pPreview.get();
}

void CSymbolsDialog::ShowWait(BOOL show) {
  if (show) {
    m_pWait = std::make_unique<CMessageDlg>(this, IDS_MRKPSTR_WAITUPDATE);
    m_pWait->ShowWindow(SW_SHOW);
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  } else {
    // Without a wait window there is nothing to destroy, so hiding twice does no harm; the cursor
    // is reset either way.
    if (m_pWait && m_pWait->GetSafeHwnd()) m_pWait->DestroyWindow();
    m_pWait.reset();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  }
}

BOOL CSymbolsDialog::ImportFile(const CString& path, const CString& name, const CString& description,
                                const std::u16string& storage, const std::u16string& group, BOOL quiet) {
  if (!quiet) ShowWait(TRUE);
  CDOLVControl* preview = GetPreviewControl();
  CSymbolImporter importer(preview ? preview->GetSafeHwnd() : nullptr, &m_library);
  const int result = importer.ImportFile(std::string(path), std::string(name), std::string(description), storage, group);
  // The wait window goes before a message box may appear, so that it does not stand beside it.
  if (!quiet) ShowWait(FALSE);
  // The importer returns 1 for success and -1 for a file type it cannot use. Only the latter is
  // reported, even in quiet mode; other results just give FALSE.
  if (result == -1) {
    ::MessageBeep(MB_ICONERROR);
    CString text;
    text.Format(Tr("IDS_MRKPERR_WRONGFTYPE", "The file %s is not of a type symbols are made from."), (LPCSTR)path);
    AfxMessageBox(text, MB_ICONERROR);
    return FALSE;
  }
  return result == 1;
}

BOOL CSymbolsDialog::UpdateSymbol(const SymInfoRecord& record, const std::u16string& storage) {
  // Without a storage name there is no existing symbol to replace.
  if (storage.empty()) return FALSE;
  CDOLVControl* preview = GetPreviewControl();
  CSymbolImporter importer(preview ? preview->GetSafeHwnd() : nullptr, &m_library);
  return importer.ReimportSymbol(record, storage);
}

void CSymbolsDialog::ReloadLibraries() {
  ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  if (!direct_f(m_strFolder)) PANmakedir(m_strFolder);
  m_libraries.clear();
  // The one library object also serves to read the headers below, so the open library is closed
  // here. Callers that need it open it again by name.
  m_library.Close();
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // With the error code a folder that cannot be listed gives an empty loop and no exception. The
  // extension is compared exactly, so ".SMB" is passed over.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(m_strFolder), ec))
    if (entry.path().extension() == ".smb") files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the result repeatable, also for which of two
  // libraries with the same name is found first.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    bool readOnly = false;
    // The probe finds out how the file can be opened, and Open then uses that mode. Files that
    // fail either step are skipped.
    if (!m_library.ProbeFile(f.string(), &readOnly) || !m_library.Open(f.string(), readOnly)) continue;
    SymLibHeader h{};
    const bool read = m_library.ReadHeader(h);
    m_library.Close();
    if (!read) continue;
    // The name stored in the header is replaced by the real one, so a library that was copied or
    // renamed on disk is still found by OpenLibrary and DeleteLibrary.
    Put(h.szFileName, CString(f.filename().c_str()));
    m_libraries.push_back(h);
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

// Points into m_libraries, so the result is valid only until the next ReloadLibraries.
const SymLibHeader* CSymbolsDialog::FindLibrary(const CString& name) const {
  for (const auto& h : m_libraries)
    if (Get(h.szName) == name) return &h;
  return nullptr;
}

BOOL CSymbolsDialog::OpenLibrary(const CString& name) {
  // The name alone is not enough: after ReloadLibraries it is still set although the library is
  // closed.
  if (name == m_strCurrent && m_library.IsOpen()) return TRUE;
  const SymLibHeader* h = FindLibrary(name);
  if (!h) return FALSE;
  m_library.Close();
  const std::string file = std::string(m_strFolder) + "/" + std::string(h->szFileName);
  m_bReadOnly = FALSE;
  // Read-only is the fallback for a file that cannot be opened for writing. The pages disable
  // their editing buttons by m_bReadOnly.
  if (!m_library.Open(file, false)) {
    m_library.Open(file, true);
    m_bReadOnly = TRUE;
  }
  m_strCurrent = name;
  return TRUE;
}

BOOL CSymbolsDialog::NewLibrary(SymLibHeader& header, BOOL reopen) {
  // Named by the second, as before; a name taken already (two libraries made
  // in one second) moves on to the next free one.
  unsigned long stamp = (unsigned long)(uint32_t(time(nullptr)));
  std::string file;
  for (;; ++stamp) {
    char name[32];
    // The stamp is written in hex: 255 gives "ff.smb", and if that exists 256 gives "100.smb". The
    // check matters because Create would replace an existing file.
    std::snprintf(name, sizeof name, "%lx.smb", stamp);
    file = std::string(m_strFolder) + "/" + name;
    if (!std::filesystem::exists(file)) break;
  }
  if (!m_library.Create(file, header)) {
    ::MessageBeep(MB_ICONERROR);
    AfxMessageBox(Tr("IDS_MRKPERR_CANNOT_CREATE_LIB", "The symbol library cannot be created."), MB_ICONERROR);
    return FALSE;
  }
  // The new file is entered in m_libraries by the reload. OpenLibrary looks there, so the order
  // cannot be turned round.
  ReloadLibraries();
  if (reopen) OpenLibrary(Get(header.szName));
  return TRUE;
}

void CSymbolsDialog::DeleteLibrary(const CString& name) {
  // The current library is closed before its file is removed, and its name cleared so that it is
  // neither looked for nor remembered.
  if (name == m_strCurrent) {
    m_library.Close();
    m_strCurrent.Empty();
  }
  if (const SymLibHeader* h = FindLibrary(name))
    PanUnlink((std::string(m_strFolder) + "/" + std::string(h->szFileName)).c_str());
  ReloadLibraries();
}

BOOL CSymbolsDialog::IsLibraryCurrent(const CString& name) {
  // OpenLibrary overwrites m_strCurrent, so the name is saved to return to that library
  // afterwards. If it is the same one, the second call has nothing to do.
  const CString remembered = m_strCurrent;
  // A library that cannot be found counts as current, which keeps the Update button off.
  if (!OpenLibrary(name)) return TRUE;
  // No window is needed, because this only compares sources and makes no previews.
  CSymbolImporter importer(nullptr, &m_library);
  const BOOL current = importer.AllSourcesCurrent();
  if (!remembered.IsEmpty()) OpenLibrary(remembered);
  return current;
}

BOOL CSymbolsDialog::UpdateLibrary(const CString& name) {
  const CString remembered = m_strCurrent;
  if (!OpenLibrary(name)) return FALSE;
  ShowWait(TRUE);
  CDOLVControl* preview = GetPreviewControl();
  CSymbolImporter importer(preview ? preview->GetSafeHwnd() : nullptr, &m_library);
  // Works on the open library, so it has to run before the remembered one is opened again.
  importer.RefreshChanged();
  if (!remembered.IsEmpty()) OpenLibrary(remembered);
  ShowWait(FALSE);
  return TRUE;
}

CString CSymbolsDialog::MakeUniqueLibraryName(const CString& name) const {
  CString candidate = name;
  // A free name is used as it is. If "Bolts" is taken, "Bolts3" is tried next, then "Bolts4". The
  // number is added to the original name each time, not to the last candidate.
  for (int n = 3; FindLibrary(candidate); ++n) candidate.Format("%s%d", (LPCSTR)name, n);
  return candidate;
}
