// The pages of the file properties sheet: templates registered on first use,
// the file's fields, the general, raster, vector and PDF pages, the
// resources, custom properties and document-management attributes.
#include <FilePropPages.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <IPanDMS.h>
#include <ctlbase/panprops.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

// Builds the pages of the file properties sheet from dialog templates that are described in code
// and registered before a page is constructed. AddFilePagesOfKind picks pages by file type, and
// each page fills its controls in OnInitDialog from the file information, the engine window or the
// document-management interface. The item ids link the two halves: a template places an item and a
// page sets its text by that id. A CDOLVException from the control is logged, and the page opens
// with what could be read. The resource page owns the records its list boxes point to.
void RegisterFilePropTemplates();

namespace {

// Registers three of the templates on the first call only. RegisterFilePropTemplates runs before
// that test on every call, but it keeps a once flag of its own.
void RegisterTemplates() {
  RegisterFilePropTemplates();
  static bool done = false;
  if (done) return;
  done = true;
  struct Page {
    UINT id;
    const char* key;
    const char* caption;
  };
  static const Page kPages[] = {{IDD_FILEPROP_CUSTOM, "IDS_FILEPROP_CUSTOM", "Custom"},
                                {IDD_FILEPROP_RESOURCES, "IDS_FILEPROP_RESOURCES", "Resources"},
                                {IDD_FILEPROP_DMSATTRIBUTES, "IDS_FILEPROP_DMS", "Attributes"}};
  const std::pair<const char*, const char*> texts[] = {{"D_RESOURCES_FONTS", "Fonts"},
                                                       {"D_RESOURCES_LINESTYLES", "Line styles"},
                                                       {"D_RESOURCES_SHAPES", "Shapes"},
                                                       {"D_RESOURCES_XREFS", "External references"}};
  // The list labels below are keys, so their English texts are handed to the translator before a
  // page can show them.
  CTranslationUtils::AddEnglishDefaults(texts);
  for (const Page& p : kPages) {
    CDialogTemplateDesc desc;
    desc.caption = (LPCSTR)CTranslationUtils::sTranslate(p.key, p.caption);
    desc.dwStyle = WS_CHILD;
    desc.cx = 360;
    desc.cy = p.id == IDD_FILEPROP_RESOURCES ? 380 : 260;
    if (p.id == IDD_FILEPROP_RESOURCES) {
      // Four lists under their labels, one per kind of resource.
      const char* labels[] = {"D_RESOURCES_FONTS", "D_RESOURCES_LINESTYLES", "D_RESOURCES_SHAPES", "D_RESOURCES_XREFS"};
      for (int i = 0; i < 4; ++i) {
        // Each label and list pair sits 92 units below the last. For i = 3 the label is at 280 and
        // the list runs from 294 to 370, inside the height of 380. The list ids go from 6056 to
        // 6059 in the order CResourceInfoVC::OnInitDialog expects.
        desc.items.push_back({"Static", labels[i], -1, 0, 8, 4 + 92 * i, 340, 14});
        // The list is owner-drawn and has no LBS_HASSTRINGS, so it stores the pointer given to
        // AddString as item data instead of copying a text. DrawItem depends on that.
        desc.items.push_back({"ListBox", "", 6056 + i,
                              WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_OWNERDRAWVARIABLE |
                                  LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                              8, 18 + 92 * i, 344, 76});
      }
    }
    AfxRegisterDialogTemplate(p.id, desc);
  }
}

}  // namespace

CFilePropPage::CFilePropPage(UINT templateId, CDOLVControl* control, LPCSTR title)
    : m_pControl(control), m_strTitle(title ? title : "") {
  // The template has to be registered before Construct names it by id.
  RegisterTemplates();
  Construct(templateId);
}

// ---- resources -------------------------------------------------------------------------------

namespace {

// The list's pictures, drawn on white (the colour left out when drawn):
// found, a green tick; not found, a red cross; the path, a folder.
HBITMAP MakePicture(int kind) {
  // Kind 0 is the tick, 1 the cross, and any other value the path picture, which is wider to hold
  // a line and a folder. DrawItem's text offsets count on the widths 15 and 34. The caller owns
  // the returned bitmap.
  const int w = kind == 2 ? 34 : 15, h = 15;
  HDC screen = ::GetDC(nullptr);
  // The bitmap is matched to the screen because a new memory DC holds a monochrome one, and a
  // bitmap made to match that would lose its colours.
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
  ::ReleaseDC(nullptr, screen);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The DC's own bitmap, pen and brush are kept and selected back before anything is deleted. GDI
  // does not delete a pen or brush that is in use, and a bitmap can be in only one DC at a time,
  // so DrawPicture could not select it otherwise.
  HGDIOBJ old = ::SelectObject(dc, bmp);
  RECT all{0, 0, w, h};
  ::FillSolidRect(dc, &all, RGB(255, 255, 255));
  HPEN pen = ::CreatePen(PS_SOLID, 2, kind == 0 ? RGB(0, 150, 0) : kind == 1 ? RGB(200, 0, 0) : RGB(150, 110, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  auto line = [&](int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
  };
  if (kind == 0) {
    line(2, 8, 6, 12), line(6, 12, 13, 3);
  } else if (kind == 1) {
    line(3, 3, 12, 12), line(12, 3, 3, 12);
  } else {
    HBRUSH fill = ::CreateSolidBrush(RGB(240, 200, 80));
    HGDIOBJ oldBrush = ::SelectObject(dc, fill);
    POINT folder[] = {{20, 3}, {25, 3}, {27, 5}, {32, 5}, {32, 13}, {20, 13}};
    ::Polygon(dc, folder, 6);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(fill);
    line(2, 8, 16, 8);  // the path leads to the folder
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return bmp;
}

// Copies a picture with white left out.
void DrawPicture(HDC target, HBITMAP picture, int x, int y) {
  // The size comes from the bitmap itself, so one loop serves both widths. Only exact white is
  // skipped, which lets a row's normal or highlighted background show around the shape.
  BITMAP info{};
  ::GetObject(picture, sizeof info, &info);
  HDC dc = ::CreateCompatibleDC(target);
  HGDIOBJ old = ::SelectObject(dc, picture);
  for (int j = 0; j < info.bmHeight; ++j)
    for (int i = 0; i < info.bmWidth; ++i)
      if (COLORREF c = ::GetPixel(dc, i, j); c != RGB(255, 255, 255)) ::SetPixel(target, x + i, y + j, c);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
}

// A fixed-width text field of a record, up to its terminator or its end.
std::string Field(const char* text, size_t room) { return std::string(text, strnlen(text, room)); }

}  // namespace

CResourceInfoListBox::CResourceInfoListBox()
    : m_hFound(MakePicture(0)), m_hMissing(MakePicture(1)), m_hPath(MakePicture(2)) {
  HFONT font = (HFONT)::GetStockObject(SYSTEM_FONT);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // Descent is left out of the height. With a height of 16 and a descent of 4 this gives 12, and
  // LineHeight then raises it to 15.
  m_nTextHeight = tm.tmHeight - tm.tmDescent;
  m_nCharWidth = tm.tmAveCharWidth;
}

CResourceInfoListBox::~CResourceInfoListBox() {
  ::DeleteObject(m_hFound);
  ::DeleteObject(m_hMissing);
  ::DeleteObject(m_hPath);
}

// A line is at least as high as the pictures. MeasureItem takes two lines for each record, one for
// the name and one for the path, so the least item height is 30.
int CResourceInfoListBox::LineHeight() const { return std::max(15, m_nTextHeight); }

void CResourceInfoListBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  CRect client;
  if (GetSafeHwnd()) GetClientRect(&client);
  item->itemWidth = (UINT)client.Width();
  item->itemHeight = (UINT)(2 * LineHeight());
}

void CResourceInfoListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  const auto* record = reinterpret_cast<const PAN_RESOURCEINFO*>(item->itemData);
  // itemData is the record pointer given to AddString. An itemID of -1 comes when an empty list
  // box has only its focus to show, and there is no record to read then.
  if (!record || item->itemID == (UINT)-1) return;
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // The DC belongs to the list box. Its colours are put back at the end, or the highlight of a
  // selected row would carry over into later drawing.
  COLORREF oldText = ::GetTextColor(dc), oldBack = ::GetBkColor(dc);
  if (selected) {
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
  }
  ::FillSolidRect(dc, &r, ::GetBkColor(dc));
  const int line = LineHeight();
  auto text = [&](int x, int y, const std::string& s) {
    ::TextOutA(dc, x, y, s.c_str(), (int)s.size());
    SIZE size{};
    ::GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &size);
    // The scroll width only grows, and only as rows are drawn. A text 200 wide that starts at x =
    // 67 needs 67 + 200 + 6 = 273, and the control is told only when that exceeds the widest text
    // so far.
    if (x + size.cx + 6 > m_nWidest) {
      m_nWidest = x + size.cx + 6;
      SetHorizontalExtent(m_nWidest);
    }
  };
  DrawPicture(dc, record->nFound ? m_hFound : m_hMissing, r.left, r.top);
  // The text starts after the 15 pixel mark and a gap of 6.
  text(r.left + 15 + 6, r.top, Field(record->szName, sizeof record->szName));
  DrawPicture(dc, m_hPath, 27, r.top + line);
  std::string path = Field(record->szResolved, sizeof record->szResolved);
  // The resolved path is shown when there is one. Otherwise the recorded path is used up to its
  // first \x01 character. Without such a character find gives npos, and substr keeps the whole
  // text.
  if (path.empty()) {
    path = Field(record->szPath, sizeof record->szPath);
    path = path.substr(0, path.find('\x01'));
  }
  text(27 + 34 + 6, r.top + line, path);
  if (item->itemState & ODS_FOCUS) ::DrawFocusRect(dc, &r);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
}

CResourceInfoVC::CResourceInfoVC(CDOLVControl* control, CWnd* view, LPCSTR folder)
    : CFilePropPage(IDD_FILEPROP_RESOURCES, control, ""), m_pView(view), m_strFolder(folder ? folder : "") {
  if (!control) return;
  int count = 0;
  try {
    // The first call, with no buffer, asks how many records there are, and the second fills a
    // buffer of that size. Nothing is read when the count is zero or negative.
    count = (int)control->GetResourceInfoState(nullptr, 0);
    if (count > 0) {
      m_resources.assign((size_t)count, PAN_RESOURCEINFO{});
      int read = (int)control->GetResourceInfoState(m_resources.data(), count);
      // The second answer is held between 0 and count: with room for 5 records, an answer of 7
      // keeps 5 and an answer of -1 keeps none.
      m_resources.resize((size_t)std::clamp(read, 0, count));
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    m_resources.clear();
  }
}

BOOL CResourceInfoVC::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILEPROP_RESOURCES);
  // The lists are attached before any record is added, because adding an item to a variable-height
  // list asks for its height at once, and MeasureItem has to answer.
  for (int i = 0; i < 4; ++i)
    if (CWnd* list = GetDlgItem(6056 + i)) m_lists[i].SubclassWindow(list->GetSafeHwnd());
  for (PAN_RESOURCEINFO& record : m_resources) {
    // A resource in the document's own folder is named by its file alone.
    std::string path = Field(record.szResolved, sizeof record.szResolved);
    const size_t slash = path.find_last_of("/\\");
    // With the folder "C:\dwg\", the path "C:\dwg\a.shx" is cut to "a.shx". Ending slashes of the
    // folder are dropped first, since the part of the path before its last slash has none. A file
    // in a subfolder keeps its full path.
    if (!m_strFolder.IsEmpty() && slash != std::string::npos) {
      std::string folder = (LPCSTR)m_strFolder;
      while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
      if (path.substr(0, slash) == folder) {
        std::string name = path.substr(slash + 1);
        // The name is at least one character shorter than the path it came from, so it fits the
        // field and a zero stays behind it.
        std::memset(record.szResolved, 0, sizeof record.szResolved);
        std::memcpy(record.szResolved, name.data(), name.size());
      }
    }
    // Types 0 to 2 have a list each, types 3 and 4 share the last one, and a record of another
    // type is not shown.
    const int list = record.nType >= 0 && record.nType <= 2 ? record.nType : record.nType == 3 || record.nType == 4 ? 3 : -1;
    if (list < 0 || !m_lists[list].GetSafeHwnd()) continue;
    // The list box keeps this address, so m_resources must not grow, shrink or be reassigned while
    // the lists exist.
    m_lists[list].AddString(reinterpret_cast<LPCSTR>(&record));
  }
  return TRUE;
}

// ---- custom properties -------------------------------------------------------------------------

CCusPropDlg::CCusPropDlg(CDOLVControl* control, LPCSTR title, CWnd* view)
    : CFilePropPage(IDD_FILEPROP_CUSTOM, control, title), m_pView(view), m_properties(ReadProperties(control)) {}

// Asks the engine window twice with the same message: first for the number of properties, then
// with a buffer for them. A result other than 0 is taken as failure and gives an empty list.
// SendMessage returns only after the message is handled, so the local buffers last long enough.
std::vector<CCusPropDlg::Property> CCusPropDlg::ReadProperties(CDOLVControl* control) {
  std::vector<Property> out;
  HWND engine = control ? control->GetHwnd() : nullptr;
  if (!engine || !::IsWindow(engine)) return out;
  PAN_CtlFileProperties request{};
  if (::SendMessage(engine, PAN_CTLM_GETFILE, PAN_GETFILE_PROPERTIES, (LPARAM)&request) != 0 || request.nCount == 0)
    return out;
  // At most 4096 properties are read, whatever count the engine reports, which limits the buffer.
  std::vector<PAN_CtlFileProperty> items(std::min<uint32_t>(request.nCount, 4096));
  request.nMax = (uint32_t)items.size();
  request.pItems = items.data();
  if (::SendMessage(engine, PAN_CTLM_GETFILE, PAN_GETFILE_PROPERTIES, (LPARAM)&request) != 0) return out;
  // The count may differ at the second call, so the loop stops at both the room and the reported
  // number.
  for (uint32_t i = 0; i < request.nMax && i < request.nCount; ++i) {
    auto text = [](const WCHAR* s, size_t room) {
      // Copies up to the terminator or the end of the field, 64 characters for a name and 256 for
      // a value, as a full field may have no terminator.
      size_t n = 0;
      while (n < room && s[n]) ++n;
      return std::u16string(reinterpret_cast<const char16_t*>(s), n);
    };
    out.emplace_back(text(items[i].szName, 64), text(items[i].szValue, 256));
  }
  return out;
}

BOOL CCusPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // With no properties the list is not created and the page stays blank.
  if (m_properties.empty()) return TRUE;
  CRect client;
  GetClientRect(&client);
  client.DeflateRect(8, 8);
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, client, this, IDC_CUSTOM_PROPERTY_LIST)) {
    m_properties.clear();
    return TRUE;
  }
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.InsertColumn(0, CTranslationUtils::sTranslate("IDS_FILE_CUSTOM_PROPS_NAME", "Name"), LVCFMT_LEFT, 100);
  m_list.InsertColumn(1, CTranslationUtils::sTranslate("IDS_FILE_CUSTOM_PROPS_VALUE", "Value"), LVCFMT_LEFT, 380);
  // Texts are shown as UTF-8, which holds every character of the names and
  // values.
  auto narrow = [](const std::u16string& s) {
    // The first call only measures and the second converts. The length is passed explicitly, so no
    // terminator is counted, and an empty text gives 0 and skips the second call.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(s.c_str()), (int)s.size(), nullptr, 0,
                                  nullptr, nullptr);
    std::string out(size_t(std::max(n, 0)), '\0');
    if (n > 0)
      ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(s.c_str()), (int)s.size(), out.data(), n,
                            nullptr, nullptr);
    return CString(out.c_str());
  };
  for (size_t i = 0; i < m_properties.size(); ++i) {
    // InsertItem returns the row actually used, and the value goes into column 1 of that row.
    int row = m_list.InsertItem((int)i, narrow(m_properties[i].first));
    m_list.SetItemText(row, 1, narrow(m_properties[i].second));
  }
  return TRUE;
}

// ---- document-management attributes ------------------------------------------------------------

CDmsAttributeDlg::CDmsAttributeDlg(IPanDMS* dms, CWnd* view) : m_pDms(dms), m_pView(view) {
  // This constructor does not go through CFilePropPage, so it registers the templates itself
  // before Construct.
  RegisterTemplates();
  Construct(IDD_FILEPROP_DMSATTRIBUTES);
}

// True only when there is an interface, the name query succeeds and the names are not empty. A
// null dms is allowed.
BOOL CDmsAttributeDlg::HasAttributes(IPanDMS* dms) {
  CString names;
  return dms && dms->GetAttributeNames(names) && !names.IsEmpty();
}

BOOL CDmsAttributeDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CTreeCtrl* tree = &m_tree;
  CRect client;
  GetClientRect(&client);
  client.DeflateRect(8, 8);
  if (!tree->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, client, this,
                    IDC_DMS_ATTRIBUTE_TREE))
    return TRUE;
  HTREEITEM root = tree->InsertItem(CTranslationUtils::sTranslate("IDS_DMS_ATTRIBUTES", "DMS Attributes"));
  CString names;
  if (m_pDms && m_pDms->GetAttributeNames(names)) {
    int at = 0;
    // Splits the names at semicolons, and at becomes -1 after the last one. "A;;B" gives A, an
    // empty name and B, and "A;" gives A and an empty name. Empty names are skipped below.
    while (at >= 0 && at <= names.GetLength()) {
      int end = names.Find(';', at);
      CString name = end < 0 ? names.Mid(at) : names.Mid(at, end - at);
      at = end < 0 ? -1 : end + 1;
      CString value;
      // An attribute whose value cannot be read is left out, and the others are still shown.
      if (!name.IsEmpty() && m_pDms->GetAttributeValue(name, value)) tree->InsertItem(name + " = " + value, root);
    }
  }
  // Expanding comes after the children are added, because an item without children has nothing to
  // expand.
  tree->Expand(root, TVE_EXPAND);
  return TRUE;
}

// ---- the general, document, raster, vector and PDF pages ---------------------------------------

namespace {

// These ids are used twice, in the templates and in the pages' OnInitDialog. An id that is in only
// one of them causes no error, but its text never appears.
enum : int {
  kFileName = 6027,
  kFormat = 6036,
  kFileSize = 6028,
  kPageCount = 6030,
  kFileDate = 6029,
  kFromMetafile = 7161,
  kDimensions = 6026,
  kDepth = 6031,
  kTileLabel = 6032,
  kTileSize = 6033,
  kResolutionLabel = 6034,
  kResolution = 6035,
  kMaxX = 6037, kMaxY = 6038, kMaxZ = 6039, kMinX = 6040, kMinY = 6041, kMinZ = 6042,
  kUnitsLabel = 6043,
  kUnits = 6044,
  kPdfSecured = 6046, kPdfChanging = 6048, kPdfSelecting = 6050, kPdfNotes = 6052, kPdfPrinting = 6054,
};

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

void SetText(CWnd* page, int id, const CString& text) {
  // An id the page's template lacks is ignored, which lets FillCommon serve several layouts.
  if (CWnd* item = page->GetDlgItem(id)) item->SetWindowText(text);
}

void Show(CWnd* page, int id, bool shown) {
  if (CWnd* item = page->GetDlgItem(id)) item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// Works like sprintf, but the result is cut at 511 characters. A CString argument has to be cast
// to LPCSTR, as a class object must not go through the variable arguments.
CString Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Rounded as the pages round: + 0.5, truncated.
long Round(double v) { return (long)(v + 0.5); }

// Gives zeroed information when there is no control. If GetFile throws, the result is whatever
// info holds at that point, so callers need no error path.
PAN_CtlFileInfo ReadFileInfo(CDOLVControl* control) {
  PAN_CtlFileInfo info{};
  if (!control) return info;
  try {
    control->GetFile(info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  return info;
}

// The fields every page built on the file information shows.
void FillCommon(CWnd* page, const CString& title, const PAN_CtlFileInfo& info, bool metafileItem) {
  SetText(page, kFileName, title);
  SetText(page, kFormat, CString(std::string(info.szDesc, strnlen(info.szDesc, sizeof info.szDesc)).c_str()));
  SetText(page, kFileSize, Format("%ld", (long)info.nSize) + " " + Tr("IDS_FILESIZE_BYTES", "bytes"));
  // A negative page count stands for a file with several pages whose number is not given.
  SetText(page, kPageCount, info.nPages < 0 ? Tr("IDS_MULTIPAGE", "Multiple pages") : Format("%d", info.nPages));
  char date[256] = "";
  // The cast through uint32_t reads the date as unsigned, so a value from 0x80000000 up is a day
  // after January 2038 and not one before 1970.
  time_t when = (time_t)(uint32_t)info.nDate;
  struct tm local {};
  // strftime returns 0 when it fails and leaves the buffer undefined, so it is emptied. A normal
  // date reads like "Monday March 04, 2024".
  if (localtime_r(&when, &local) && !std::strftime(date, sizeof date, "%A %B %d, %Y", &local)) date[0] = 0;
  SetText(page, kFileDate, date);
  if (metafileItem) Show(page, kFromMetafile, info.bFromMetafile != 0);
}

// Short names of the length units.
CString UnitName(int code) {
  static const std::pair<int, const char*> kNames[] = {{0, "pixels"}, {1, "in"},  {2, "mm"},  {5, "cm"},
                                                       {7, "m"},      {8, "km"},  {9, "ft"},  {10, "yd"},
                                                       {11, "mi"},    {12, "mil"}, {14, "micron"}, {15, "uin"}};
  for (auto& [c, name] : kNames)
    if (c == code) return name;
  // A code outside the table gives an empty text, and the units field is then blank.
  return "";
}

struct Item {
  int id;
  const char* text;  // a key, or "" for a value field
  int x, y, w;
};

// Five rows, 18 units apart from y = 8 to y = 80, which nearly every page built here starts with.
// Extra rows therefore begin at 98.
std::vector<Item> CommonItems() {
  return {{-1, "D_FILEPROP_NAME", 8, 8, 90},     {kFileName, "", 100, 8, 250},
                                {-1, "D_FILEPROP_FORMAT", 8, 26, 90},  {kFormat, "", 100, 26, 250},
                                {-1, "D_FILEPROP_SIZE", 8, 44, 90},    {kFileSize, "", 100, 44, 250},
                                {-1, "D_FILEPROP_DATE", 8, 62, 90},    {kFileDate, "", 100, 62, 250},
                                {-1, "D_FILEPROP_PAGES", 8, 80, 90},   {kPageCount, "", 100, 80, 250}};
}

}  // namespace

// The templates are registered once, even if several threads arrive together. If registration
// throws, call_once leaves the flag open and the next call tries again.
void RegisterFilePropTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto with = [](std::initializer_list<Item> extra, bool metafile) {
      std::vector<Item> all = CommonItems();
      all.insert(all.end(), extra.begin(), extra.end());
      // The metafile note sits at y = 230 and is 16 high, so it ends at 246, inside the height of
      // 260. The rows above it have to stay clear of 230.
      if (metafile) all.push_back({kFromMetafile, "LOADED_FROM_METAFILE", 8, 230, 340});
      return all;
    };
    auto reg = [](UINT id, const char* key, const char* caption, const std::vector<Item>& items) {
      CDialogTemplateDesc desc;
      desc.caption = (LPCSTR)CTranslationUtils::sTranslate(key, caption);
      desc.dwStyle = WS_CHILD;
      desc.cx = 360;
      desc.cy = 260;
      for (const Item& i : items) desc.items.push_back({"Static", i.text, i.id, 0, i.x, i.y, i.w, 16});
      AfxRegisterDialogTemplate(id, desc);
    };
    reg(IDD_FILEPROP_GENERAL, "IDS_FILEPROP_GENERAL", "General",
        with({{-1, "D_FILEPROP_DIMENSIONS", 8, 98, 90}, {kDimensions, "", 100, 98, 250}}, true));
    reg(IDD_FILEPROP_DOCUMENT, "IDS_FILEPROP_DOCUMENT", "Document", with({}, true));
    reg(IDD_FILEPROP_RASTER, "IDS_FILEPROP_IMAGE", "Image",
        with({{-1, "D_FILEPROP_IMAGESIZE", 8, 98, 90},
              {kDimensions, "", 100, 98, 250},
              {-1, "D_FILEPROP_DEPTH", 8, 116, 90},
              {kDepth, "", 100, 116, 250},
              {kTileLabel, "D_FILEPROP_TILES", 8, 134, 90},
              {kTileSize, "", 100, 134, 250},
              {kResolutionLabel, "D_FILEPROP_RESOLUTION", 8, 152, 90},
              {kResolution, "", 100, 152, 250}},
             false));
    reg(IDD_FILEPROP_VECTOR, "IDS_FILEPROP_DRAWING", "Drawing",
        with({{-1, "D_FILEPROP_MIN", 100, 98, 120},
              {-1, "D_FILEPROP_MAX", 230, 98, 120},
              {-1, "X", 8, 116, 90},
              {kMinX, "", 100, 116, 120},
              {kMaxX, "", 230, 116, 120},
              {-1, "Y", 8, 134, 90},
              {kMinY, "", 100, 134, 120},
              {kMaxY, "", 230, 134, 120},
              {-1, "Z", 8, 152, 90},
              {kMinZ, "", 100, 152, 120},
              {kMaxZ, "", 230, 152, 120},
              {kUnitsLabel, "D_FILEPROP_UNITS", 8, 170, 90},
              {kUnits, "", 100, 170, 250}},
             true));
    // The PDF page has only its own rows and does not start with the common ones, so its
    // OnInitDialog does not call FillCommon.
    reg(IDD_FILEPROP_PDFPLUGIN, "IDS_FILEPROP_PDF", "PDF",
        {{-1, "D_PDF_SECURED", 8, 8, 150},   {kPdfSecured, "", 170, 8, 180},  {-1, "D_PDF_PRINTING", 8, 26, 150},
         {kPdfPrinting, "", 170, 26, 180}, {-1, "D_PDF_CHANGING", 8, 44, 150}, {kPdfChanging, "", 170, 44, 180},
         {-1, "D_PDF_SELECTING", 8, 62, 150}, {kPdfSelecting, "", 170, 62, 180}, {-1, "D_PDF_NOTES", 8, 80, 150},
         {kPdfNotes, "", 170, 80, 180}});
  });
}

// x counts fields or columns and y counts records or rows, so the text names them in reverse
// order. Kind 3 with x = 12 and y = 340 gives "340 records, 12 fields/record". Other kinds give an
// empty text.
CString CPropDlg::FormatDimensions(int kind, double x, double y) {
  if (kind == 3) return Format("%ld records, %ld fields/record", Round(y), Round(x));
  if (kind == 4) return Format("%ld rows x %ld columns", Round(y), Round(x));
  return "";
}

BOOL CPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILEPROP_GENERAL);
  const PAN_CtlFileInfo info = ReadFileInfo(m_pControl);
  FillCommon(this, m_strTitle, info, true);
  // Only types 3 and 4 are asked for their dimensions, and for the others the field stays empty.
  // If GetDims throws before filling dims, both numbers are shown as 0.
  if (m_pControl && (info.nType == 3 || info.nType == 4)) {
    PAN_CtlDimensions dims{};
    try {
      m_pControl->GetDims(dims);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    SetText(this, kDimensions, FormatDimensions(info.nType, dims.nCols, dims.nRows));
  }
  return TRUE;
}

BOOL CDocPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILEPROP_DOCUMENT);
  FillCommon(this, m_strTitle, ReadFileInfo(m_pControl), true);
  return TRUE;
}

BOOL CRasPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILEPROP_RASTER);
  const PAN_CtlFileInfo info = ReadFileInfo(m_pControl);
  // The image template has no metafile item, hence the false.
  FillCommon(this, m_strTitle, info, false);
  SetText(this, kDimensions,
          Format("%d x %d pixels", (int)Round(info.Coords.max.x - info.Coords.min.x),
                 (int)Round(info.Coords.max.y - info.Coords.min.y)));
  const int bits = info.nColorDepth;
  SetText(this, kDepth, bits >= 1 && bits <= 8 ? Format(" %d bits", bits) : Format("%d bits - true color ", bits));
  const int tileW = info.nReserved2[0], tileH = info.nReserved2[1];
  // Tile rows appear only when both sizes are set. Otherwise the label is hidden together with the
  // value.
  const bool tiled = tileW != 0 && tileH != 0;
  Show(this, kTileLabel, tiled);
  Show(this, kTileSize, tiled);
  if (tiled) SetText(this, kTileSize, Format("%d x %d pixels", tileW, tileH));
  const double rx = info.Insert.Resolution.x, ry = info.Insert.Resolution.y;
  // A resolution of 0 or 1 on either axis counts as none given, and both items are hidden.
  const bool resolution = !(rx == 0 || rx == 1 || ry == 0 || ry == 1);
  Show(this, kResolutionLabel, resolution);
  Show(this, kResolution, resolution);
  if (resolution) SetText(this, kResolution, Format("%d x %d dpi", (int)rx, (int)ry));
  return TRUE;
}

BOOL CVecPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILEPROP_VECTOR);
  // This page works from the information given to it and does not ask the control again. The local
  // copy is needed because the extents are converted in place below.
  PAN_CtlFileInfo info = m_info;
  FillCommon(this, m_strTitle, info, true);
  // Overwrites the format text that FillCommon has just set, so it has to come after it.
  if (info.dwHints & 0x4000)
    SetText(this, kFormat,
            Format("%s (%s)", std::string(info.szDesc, strnlen(info.szDesc, sizeof info.szDesc)).c_str(),
                   (LPCSTR)Tr("STR_MESHDATA_LOADED", "Mesh data loaded")));
  const bool hasZ = (info.dwHints & 0x400) != 0;
  const double eps = 1.0 / (1 << 23);
  auto unscale = [&](double& lo, double& hi, double scale, double origin) {
    // Undoes the insertion's scale and offset: with scale 2 and offset 10, a coordinate of 30
    // becomes 10. A scale near 0 is skipped, as it would divide by almost nothing, and with a
    // scale near 1 or -1 the values stay as they are.
    if (std::fabs(scale) > eps && std::fabs(std::fabs(scale) - 1) > eps) {
      lo = (lo - origin) / scale;
      hi = (hi - origin) / scale;
    }
  };
  tagPAN_Rect& e = info.Coords;
  const PAN_CtlInsertion& in = info.Insert;
  unscale(e.min.x, e.max.x, in.Scale.x, in.Offset.x);
  unscale(e.min.y, e.max.y, in.Scale.y, in.Offset.y);
  if (hasZ) unscale(e.min.z, e.max.z, in.Scale.z, in.Offset.z);
  int units = in.nUnits;
  // Pixel extents with a known resolution are shown in inches: 600 pixels at 300 dpi become 2, and
  // code 1 makes the unit "in". This follows the unscaling, so the resolution divides coordinates
  // that are already unscaled.
  if (units == 0 && in.Resolution.x > 1 && in.Resolution.y > 1) {
    e.min.x /= in.Resolution.x, e.max.x /= in.Resolution.x;
    e.min.y /= in.Resolution.y, e.max.y /= in.Resolution.y;
    if (hasZ && in.Resolution.z > 1) e.min.z /= in.Resolution.z, e.max.z /= in.Resolution.z;
    units = 1;
  }
  SetText(this, kMinX, Format("%lf", e.min.x));
  SetText(this, kMaxX, Format("%lf", e.max.x));
  SetText(this, kMinY, Format("%lf", e.min.y));
  SetText(this, kMaxY, Format("%lf", e.max.y));
  // Without the Z hint the stored Z values are ignored and both fields show zero.
  SetText(this, kMinZ, Format("%lf", hasZ ? e.min.z : 0.0));
  SetText(this, kMaxZ, Format("%lf", hasZ ? e.max.z : 0.0));
  // Codes up to 15 are looked up by name. For a higher one the document's unit is shown, marked
  // "(Default)", and without a view the label and the field are hidden.
  if (units <= 15) {
    Show(this, kUnitsLabel, true);
    SetText(this, kUnits, UnitName(units));
  } else if (m_pView) {
    Show(this, kUnitsLabel, true);
    SetText(this, kUnits, UnitName(m_pView->GetDocumentUnits()) + "(Default)");
  } else {
    Show(this, kUnitsLabel, false);
    Show(this, kUnits, false);
  }
  return TRUE;
}

BOOL CPDFPluginPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILEPROP_PDFPLUGIN);
  DWORD permissions = 0;
  // Without a window permissions stays 0, and the page then reads as secured with nothing allowed.
  if (m_pControl && m_pControl->GetSafeHwnd()) permissions = (DWORD)::SendMessage(m_pControl->GetHwnd(), 1532, 0, 0);
  auto allowed = [&](DWORD bit) {
    return (permissions & bit) ? Tr("IDS_PDFALLOWED", "Allowed") : Tr("IDS_PDFNOTALLOWED", "Not allowed");
  };
  // The first row is the reverse of its bit: 0x2 set means the file is not secured. With
  // permissions 0x14 the page shows secured Yes, printing and selecting allowed, and changing and
  // notes not allowed.
  SetText(this, kPdfSecured, (permissions & 0x2) ? Tr("IDS_PDFNO", "No") : Tr("IDS_PDFYES", "Yes"));
  SetText(this, kPdfPrinting, allowed(0x4));
  SetText(this, kPdfChanging, allowed(0x8));
  SetText(this, kPdfSelecting, allowed(0x10));
  SetText(this, kPdfNotes, allowed(0x20));
  return TRUE;
}

void AddFilePagesOfKind(const PAN_CtlFileInfo& info, CDOLVControl* control, LPCSTR title, LPCSTR folder, CWnd* view,
                        IPanConvertView* panView, bool pdfPage, const std::function<void(CPropertyPage*)>& add) {
  // Pages are created with new and handed to add. Nothing here deletes them, so the receiver has
  // to take them over.
  auto resources = [&] { add(new CResourceInfoVC(control, view, folder)); };
  switch (info.nType) {
    case 1: add(new CRasPropDlg(control, title)); break;
    case 2:
      add(new CVecPropDlg(info, title, panView));
      // A PDF shown as a drawing gets the permissions page in place of the resources page.
      if (pdfPage) add(new CPDFPluginPropDlg(control, title));
      else resources();
      break;
    case 4:
      add(new CPropDlg(control, title));
      resources();
      break;
    case 5:
      add(new CDocPropDlg(control, title));
      resources();
      break;
    case 6: add(new CDocPropDlg(control, title)); break;
    // Type 3 also comes here and gets CPropDlg, which shows its records and fields. Unlike type 4,
    // it gets no resources page.
    default: add(new CPropDlg(control, title)); break;
  }
}
