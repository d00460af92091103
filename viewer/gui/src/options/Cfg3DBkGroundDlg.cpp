// The 3D background page, its image entry dialog and gradient previews.
#include "options/Cfg3DBkGroundDlg.h"

#include <afxrescode.h>
#include <afxgdi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <profileutils.h>
#include <uilang.h>

#include "BgFill.h"

#ifndef LVS_NOCOLUMNHEADER
#define LVS_NOCOLUMNHEADER 0x4000
#endif
#ifndef LVSCW_AUTOSIZE
#define LVSCW_AUTOSIZE -1
#endif

namespace {

constexpr UINT IDD_CFG_3DBKGROUND = 6538;
constexpr UINT IDD_BGIMAGE = 6539;
constexpr int IDC_IMAGES = 6216, IDC_ADD = 6217, IDC_REMOVE = 6218, IDC_UP = 6219, IDC_DOWN = 6220;
constexpr int IDC_EDIT = 7135, IDC_PLAIN = 7138, IDC_DIRECTIONAL = 7139, IDC_RADIAL = 7140;
// First of nine consecutive ids, 7141 to 7149. DoDataExchange and the message map's range both
// count up from it, so no other control may take an id in that span.
constexpr int IDC_PREVIEW0 = 7141;
constexpr int IDC_PATH = 6223, IDC_BROWSE = 6224, IDC_STRETCH = 7152, IDC_POSITION = 6181;

// Indexed by preview cell, row by row: 0 is the top left, 4 the middle, 8 the bottom right.
// ReadBkType and ComposeBkType both use this order, so a reordering would change the meaning of
// the position.
const char* const kCentres[9] = {"TOP_LEFT", "TOP",         "TOP_RIGHT", "LEFT",        "CENTER",
                                 "RIGHT",    "BOTTOM_LEFT", "BOTTOM",    "BOTTOM_RIGHT"};
// The same nine cells as angles in degrees, counterclockwise from the right-hand cell (5 is "0", 1
// is "90"). The middle cell has no direction and so holds "PLAIN".
const char* const kAngles[9] = {"135", "90", "45", "180", "PLAIN", "0", "225", "270", "315"};
// Ordered as the position combo box of CBGImageDlg, not as the preview grid: here 0 is the centre.
const char* const kImagePositions[9] = {"CENTER", "TOP",       "BOTTOM",      "LEFT",        "TOP_LEFT",
                                        "RIGHT",  "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT"};
// The index is also the row in the stretch combo box of CBGImageDlg.
const char* const kStretches[4] = {"NONE", "FILL", "UNIFORM", "UNIFORM_TO_FILL"};

// Called from the dialogs' constructors, so that the templates exist before a window is created
// from their ids. The static flag makes later calls return at once.
void RegisterTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
  CDialogTemplateDesc d;
  d.caption = "D_CAPTION_3D_BKGROUND";
  d.dwStyle = WS_CHILD;
  d.cx = 340;
  d.cy = 330;
  // WS_GROUP on the plain button and again on the first preview splits the radio buttons into two
  // groups. Without the second one, picking a position would clear the gradient kind.
  d.items = {
      {"Static", "IDS_BKGROUND_GRADIENT", 7137, 0, 5, 5, 330, 16},
      {"Button", "IDS_PLAIN", IDC_PLAIN, radio | WS_GROUP, 15, 25, 140, 20},
      {"Button", "IDS_DIRECTIONAL_GRADIENT", IDC_DIRECTIONAL, radio, 15, 50, 140, 20},
      {"Button", "IDS_RADIAL_GRADIENT", IDC_RADIAL, radio, 15, 75, 140, 20},
      {"Static", "IDS_BKGROUND_IMAGES", 7136, 0, 5, 160, 330, 16},
      {"SysListView32", "", IDC_IMAGES, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER,
       15, 180, 230, 140},
      {"Button", "ADD", IDC_ADD, push, 255, 180, 80, 22},
      {"Button", "IDS_EDIT", IDC_EDIT, push, 255, 206, 80, 22},
      {"Button", "D_OPTIONS_CFG_PATHS_CFG_PATH_REMOVE", IDC_REMOVE, push, 255, 232, 80, 22},
      {"Button", "D_ECADVIEW_LAYER_BUTTONMOVEUP", IDC_UP, push, 255, 258, 80, 22},
      {"Button", "D_ECADVIEW_LAYER_BUTTONMOVEDOWN", IDC_DOWN, push, 255, 284, 80, 22},
      {"Edit", "", 7150, ES_MULTILINE, 0, 0, 1, 1},
  };
  // Lays the previews out three to a row, 50 apart across and 42 down. Cell 5, for example, lands
  // at x = 180 + 2 * 50 = 280 and y = 22 + 1 * 42 = 64.
  for (int i = 0; i < 9; ++i)
    d.items.push_back({"Button", "", IDC_PREVIEW0 + i,
                       BS_AUTORADIOBUTTON | BS_PUSHLIKE | (i == 0 ? (DWORD)WS_GROUP : 0u), 180 + (i % 3) * 50,
                       22 + (i / 3) * 42, 46, 38});
  AfxRegisterDialogTemplate(IDD_CFG_3DBKGROUND, d);
  // The hidden edit is not used; keep it hidden.
  auto* t = const_cast<CDialogTemplateDesc*>(AfxFindDialogTemplate(IDD_CFG_3DBKGROUND));
  for (auto& item : t->items)
    if (item.nID == 7150) item.cx = item.cy = 0;

  CDialogTemplateDesc b;
  b.caption = "IDS_BACKGROUND_IMAGE";
  b.cx = 360;
  b.cy = 170;
  // The heights of the two combo boxes, 120 and 160, include the dropped list, not just the closed
  // field.
  b.items = {
      {"Static", "IDS_IMAGE_FILE", 7151, 0, 10, 10, 200, 16},
      {"Edit", "", IDC_PATH, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 28, 300, 22},
      {"Button", "...", IDC_BROWSE, push, 315, 28, 30, 22},
      {"Static", "IDS_STRECH_TYPE", 7156, 0, 10, 60, 160, 16},
      {"ComboBox", "", IDC_STRETCH, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 78, 160, 120},
      {"Static", "IDS_POSITION_IN_BACKGROUND", 7157, 0, 185, 60, 160, 16},
      {"ComboBox", "", IDC_POSITION, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 185, 78, 160, 160},
      {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 185, 130, 75, 24},
      {"Button", "Cancel", IDCANCEL, push, 270, 130, 75, 24},
  };
  AfxRegisterDialogTemplate(IDD_BGIMAGE, b);
}

// The error_code overload turns a failed query into false instead of an exception. A folder also
// counts as existing here, while CBGImageDlg::OnOK insists on a regular file.
bool Exists(const CString& path) {
  std::error_code ec;
  return !path.IsEmpty() && std::filesystem::exists(std::filesystem::path((LPCSTR)path), ec);
}

// One token of "BkImages": its text and where it starts in the key.
struct Token {
  CString text;
  // Offset into the original text, with an opening quote included, so that ReadBkImages can cut
  // the unread rest out unchanged.
  int start;
};

// Splits at "," and ";" (empty tokens skipped); a token opening with a
// double quote runs to the closing quote, a doubled quote standing for one.
std::vector<Token> Tokens(const CString& text) {
  std::vector<Token> out;
  const char* s = text;
  const int n = text.GetLength();
  int i = 0;
  // For "a,b.png",TOP,FILL; with the path in quotes this gives the tokens a,b.png, TOP and FILL,
  // starting at 0, 10 and 14. Blanks are not trimmed, so a blank after a comma becomes part of the
  // token.
  while (i < n) {
    if (s[i] == ',' || s[i] == ';') {
      ++i;
      continue;
    }
    Token t{CString(), i};
    std::string value;
    if (s[i] == '"') {
      ++i;
      // A quote that is never closed takes everything to the end of the text, separators included.
      while (i < n) {
        if (s[i] == '"') {
          // Two quotes in a row are content, so the scan stays inside the quoted part; a single
          // one ends it.
          if (i + 1 < n && s[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += s[i++];
      }
      while (i < n && s[i] != ',' && s[i] != ';') value += s[i++];  // text after a stray quote
    } else {
      while (i < n && s[i] != ',' && s[i] != ';') value += s[i++];
    }
    t.text = value.c_str();
    // An empty pair of quotes still yields a token, unlike nothing between two separators. An
    // entry with an empty path keeps its three tokens that way.
    out.push_back(t);
  }
  return out;
}

// The comparison is exact and case-sensitive; -1 means the name is not in the table.
int Find(const char* const* names, int count, const CString& name) {
  for (int i = 0; i < count; ++i)
    if (name == names[i]) return i;
  return -1;
}

}  // namespace

// Codecs --------------------------------------------------------------------------------

void CCfg3DBkGroundDlg::ReadBkType(const CString& text, int& kind, int& position) {
  // The kind follows the order of the radio buttons: 0 plain, 1 directional, 2 radial. The
  // position is a preview cell from 0 to 8.
  if (text == "PLAIN") {
    kind = 0;
    position = 0;
    return;
  }
  // Names must be tried before numbers, because strtol would read a name as 0 and turn a radial
  // background into a directional one.
  int centre = Find(kCentres, 9, text);
  if (centre >= 0) {
    kind = 2;
    position = centre;
    return;
  }
  // The remainder brings 405 down to 45. A negative angle keeps its sign through the remainder and
  // is then set to 0.
  long angle = strtol(text, nullptr, 10) % 360;  // text that is no number reads as 0
  if (angle < 0) angle = 0;
  // Maps each 45 degree sector to its cell, the reverse of kAngles. An angle between two steps
  // drops to the lower one: 100 / 45 is 2, which gives cell 1, and that is composed as "90" again.
  // Cell 4 never comes out of this table.
  static const int kSector[8] = {5, 2, 1, 0, 3, 6, 7, 8};
  kind = 1;
  position = kSector[angle / 45];
}

// The reverse of ReadBkType. A position out of range counts as 0, and a directional gradient at
// cell 4 comes out as "PLAIN", as does any kind other than 1 and 2.
CString CCfg3DBkGroundDlg::ComposeBkType(int kind, int position) {
  if (position < 0 || position > 8) position = 0;
  if (kind == 1) return kAngles[position];
  if (kind == 2) return kCentres[position];
  return "PLAIN";
}

void CCfg3DBkGroundDlg::ReadBkImages(const CString& text, std::vector<BkGroundImg>& entries, CString& tail) {
  // Reads groups of three tokens: path, position, stretch. Reading stops at the first group that
  // is incomplete or has an unknown name, and everything from there on goes to the tail as it was
  // written. With a.png,TOP,FILL;b.png,MID,FILL; there is one entry and the tail is
  // b.png,MID,FILL;. Good groups behind a bad one stay in the tail too.
  entries.clear();
  tail.Empty();
  std::vector<Token> tokens = Tokens(text);
  for (size_t i = 0; i < tokens.size(); i += 3) {
    // With four tokens the second round has i = 3, and 3 + 2 >= 4 shows that the group is cut
    // short.
    if (i + 2 >= tokens.size()) {
      tail = text.Mid(tokens[i].start);
      return;
    }
    int position = Find(kImagePositions, 9, tokens[i + 1].text);
    int stretch = Find(kStretches, 4, tokens[i + 2].text);
    if (position < 0 || stretch < 0) {
      tail = text.Mid(tokens[i].start);
      return;
    }
    BkGroundImg e;
    e.path = tokens[i].text;
    e.position = position;
    e.stretch = stretch;
    // An entry whose file is gone is kept and only marked, so saving the page does not drop it.
    e.missing = !Exists(e.path);
    entries.push_back(e);
  }
}

// Every entry ends with ";", so the tail from ReadBkImages can follow directly. Passing that tail
// back in is what preserves the entries the page could not read.
CString CCfg3DBkGroundDlg::ComposeBkImages(const std::vector<BkGroundImg>& entries, const CString& tail) {
  CString out;
  for (const BkGroundImg& e : entries) {
    CString path = e.path;
    // A path with a separator or quote would split into other tokens, and an empty one would be
    // skipped and shift the group of three. Quoting covers both; inner quotes must be doubled
    // before the outer ones are added.
    if (path.FindOneOf(",;\"") >= 0 || path.IsEmpty()) {
      path.Replace("\"", "\"\"");
      path = "\"" + path + "\"";
    }
    // An index out of range falls back to the first name of its table, since any unknown name
    // would make ReadBkImages stop at this entry.
    const char* position = e.position >= 0 && e.position <= 8 ? kImagePositions[e.position] : "CENTER";
    const char* stretch = e.stretch >= 0 && e.stretch <= 3 ? kStretches[e.stretch] : "NONE";
    out += path + "," + position + "," + stretch + ";";
  }
  return out + tail;
}

// Preview button ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBgGradientPreview, CButton)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CBgGradientPreview::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // The checked state shows only as a blue frame; otherwise the frame takes the DC's background
  // colour. OnPreview therefore has to repaint the old and the new choice.
  COLORREF frame = GetCheck() == BST_CHECKED ? RGB(0, 0, 255) : dc.GetBkColor();
  dc.Draw3dRect(&rc, frame, frame);
  rc.DeflateRect(2, 2);
  dc.DrawEdge(&rc, EDGE_RAISED, BF_RECT);
  rc.DeflateRect(2, 2);
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom, W = r - l, H = b - t;
  CBgFill fill;
  fill.m_nKind = CBgFill::kGradient;
  fill.m_color1 = RGB(225, 225, 255);
  fill.m_color2 = RGB(0, 0, 225);
  fill.m_nEasing = 1;
  // Shape numbers for the fill, indexed by styles 0 to 9. OnKindDirectional hands out 1 to 4 and 6
  // to 9.
  static const int kShapes[10] = {0, 17, 1, 20, 3, 0, 4, 19, 2, 18};
  // Styles 10 to 18 are the radial ones, set by OnKindRadial as 10 plus the cell number.
  if (m_nStyle >= 10 && m_nStyle <= 18) {
    const int k = m_nStyle - 10;
    // The column k % 3 picks the left edge, middle or right edge as the centre; the row k / 3 does
    // the same from top to bottom.
    const int ax = k % 3 == 0 ? l : k % 3 == 1 ? l + W / 2 : r;
    const int ay = k / 3 == 0 ? t : k / 3 == 1 ? t + H / 2 : b;
    // dx and dy are the distances to the farther edges. Their sum is at least the distance to the
    // farthest corner, so the square box around the centre reaches over the whole button. For 40
    // by 30 with the centre at the top left, the box extends 70 each way and the far corner is 50
    // away.
    const int dx = std::max(ax - l, r - ax), dy = std::max(ay - t, b - ay);
    fill.m_nShape = 13;
    fill.SetBox(ax - dx - dy, ay - dx - dy, ax + dx + dy, ay + dx + dy);
  } else {
    fill.m_nShape = m_nStyle >= 0 && m_nStyle < 10 ? kShapes[m_nStyle] : 0;
    fill.SetBox(l, t, r, b);
  }
  // The radial box is larger than the button face, so without the clip the fill would run over the
  // frame and the raised edge.
  CRgn clip;
  clip.CreateRectRgnIndirect(&rc);
  dc.SelectClipRgn(&clip);
  fill.Paint(&dc);
  dc.SelectClipRgn(nullptr);
}

// Image entry dialog --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBGImageDlg, CDialog)
  ON_BN_CLICKED(IDC_BROWSE, &CBGImageDlg::OnBrowse)
  ON_EN_CHANGE(IDC_PATH, &CBGImageDlg::OnPathChanged)
END_MESSAGE_MAP()

CBGImageDlg::CBGImageDlg(CWnd* pParent) : CDialog(IDD_BGIMAGE, pParent) { RegisterTemplates(); }

// Used for editing an existing entry. The indexes are taken as given here and brought into range
// in OnInitDialog.
CBGImageDlg::CBGImageDlg(LPCSTR path, int stretch, int position, CWnd* pParent)
    : CDialog(IDD_BGIMAGE, pParent), m_strPath(path), m_nStretch(stretch), m_nPosition(position) {
  RegisterTemplates();
}

void CBGImageDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PATH, m_strPath);
  DDX_CBIndex(pDX, IDC_STRETCH, m_nStretch);
  DDX_CBIndex(pDX, IDC_POSITION, m_nPosition);
}

BOOL CBGImageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_BGIMAGE, 0);
  // The row order must match kStretches, because the selected row number is stored in the entry
  // and later used as an index into that table.
  static const char* const kStretchItems[4][2] = {{"IDS_STRECH_TYPE1", "None"},
                                                  {"IDS_STRECH_TYPE2", "Stretch to fill"},
                                                  {"IDS_STRECH_TYPE3", "Zoom to fit"},
                                                  {"IDS_STRECH_TYPE4", "Zoom to fill"}};
  // Same rule as above, with kImagePositions as the table.
  static const char* const kPositionItems[9][2] = {
      {"IDS_CENTER", "Center"},         {"IDS_TOP", "Top"},           {"IDS_BOTTOM", "Bottom"},
      {"IDS_LEFT", "Left"},             {"IDS_TOP_LEFT", "Top Left"}, {"IDS_RIGHT", "Right"},
      {"IDS_TOP_RIGHT", "Top Right"},   {"IDS_BOTTOM_LEFT", "Bottom Left"}, {"IDS_BOTTOM_RIGHT", "Bottom Right"}};
  auto* stretch = static_cast<CComboBox*>(GetDlgItem(IDC_STRETCH));
  auto* position = static_cast<CComboBox*>(GetDlgItem(IDC_POSITION));
  for (const auto& item : kStretchItems) stretch->AddString(CTranslationUtils::sTranslate(item[0], item[1]));
  for (const auto& item : kPositionItems) position->AddString(CTranslationUtils::sTranslate(item[0], item[1]));
  // Has to happen before UpdateData, since an index outside the list would leave the combo box
  // without a selection.
  if (m_nStretch < 0 || m_nStretch > 3) m_nStretch = 0;
  if (m_nPosition < 0 || m_nPosition > 8) m_nPosition = 0;
  // The combo boxes were still empty during the base class call, so the selections can only be set
  // now that the rows are there.
  UpdateData(FALSE);
  return TRUE;
}

void CBGImageDlg::OnPathChanged() { GetDlgItemText(IDC_PATH, m_strPath); }

void CBGImageDlg::OnBrowse() {
  CFileDialog dlg(TRUE, nullptr, "*.*", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  CTranslationUtils::sTranslate("IDS_BGIMAGE_FILE_FILTER",
                                                "All Files (*.*)|*.*|Image Files|*.bmp;*.jpeg;*.jpg;*.png||"),
                  this);
  // Cancelling the file dialog leaves the typed path as it was.
  if (dlg.DoModal() != IDOK) return;
  m_strPath = dlg.GetPathName();
  SetDlgItemText(IDC_PATH, m_strPath);
}

// Closes only for an existing regular file of an accepted type; otherwise it shows a message and
// stays open. Callers rely on this: OnEdit clears the missing mark without checking the file
// again.
void CBGImageDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::error_code ec;
  std::filesystem::path p((LPCSTR)m_strPath);
  CString ext = p.extension().string().c_str();
  // Lower case first, so that .PNG passes like .png.
  ext.MakeLower();
  const bool typeOk = ext == ".bmp" || ext == ".jpeg" || ext == ".jpg" || ext == ".png";
  if (m_strPath.IsEmpty() || !std::filesystem::is_regular_file(p, ec) || !typeOk) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_INVALID_BGIMAGE", "File does not exist or invalid file type"),
                  MB_OK);
    return;
  }
  EndDialog(IDOK);
}

// Page ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCfg3DBkGroundDlg, CPropertyPage)
  ON_BN_CLICKED(IDC_PLAIN, &CCfg3DBkGroundDlg::OnKindPlain)
  ON_BN_CLICKED(IDC_DIRECTIONAL, &CCfg3DBkGroundDlg::OnKindDirectional)
  ON_BN_CLICKED(IDC_RADIAL, &CCfg3DBkGroundDlg::OnKindRadial)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_PREVIEW0, IDC_PREVIEW0 + 8, &CCfg3DBkGroundDlg::OnPreview)
  ON_BN_CLICKED(IDC_ADD, &CCfg3DBkGroundDlg::OnAdd)
  ON_BN_CLICKED(IDC_EDIT, &CCfg3DBkGroundDlg::OnEdit)
  ON_BN_CLICKED(IDC_REMOVE, &CCfg3DBkGroundDlg::OnRemove)
  ON_BN_CLICKED(IDC_UP, &CCfg3DBkGroundDlg::OnMoveUp)
  ON_BN_CLICKED(IDC_DOWN, &CCfg3DBkGroundDlg::OnMoveDown)
  ON_NOTIFY(NM_CLICK, IDC_IMAGES, &CCfg3DBkGroundDlg::OnListClick)
END_MESSAGE_MAP()

CCfg3DBkGroundDlg::CCfg3DBkGroundDlg(IPanConvertView*) : CPropertyPage(IDD_CFG_3DBKGROUND) { RegisterTemplates(); }

CCfg3DBkGroundDlg::~CCfg3DBkGroundDlg() = default;

void CCfg3DBkGroundDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // The controls are attached here, so m_list and m_previews have windows only after the first
  // exchange, which the base OnInitDialog runs.
  DDX_Control(pDX, IDC_IMAGES, m_list);
  for (int i = 0; i < 9; ++i) DDX_Control(pDX, IDC_PREVIEW0 + i, m_previews[i]);
  DDX_Radio(pDX, IDC_PLAIN, m_nGradientKind);
  DDX_Radio(pDX, IDC_PREVIEW0, m_nPosition);
}

// The note is for display only. The path itself is always taken from m_images, never read back
// from the list.
CString CCfg3DBkGroundDlg::ItemText(const BkGroundImg& entry) const {
  if (!entry.missing) return entry.path;
  return entry.path + "  " + CTranslationUtils::sTranslate("IDS_BGIMAGE_MISSING", "(file not found)");
}

// Row i of the list shows m_images[i]. The handlers below use the selected row directly as an
// index, so both must be changed together.
void CCfg3DBkGroundDlg::FillList() {
  m_list.DeleteAllItems();
  for (int i = 0; i < (int)m_images.size(); ++i) m_list.InsertItem(i, ItemText(m_images[i]));
  m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
}

BOOL CCfg3DBkGroundDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CFG_3DBKGROUND, 2);
  ReadBkType(CProfileUtils::GetProfileStringA("Options", "BkType", "PLAIN"), m_nGradientKind, m_nPosition);
  ReadBkImages(CProfileUtils::GetProfileStringA("Options", "BkImages", ""), m_images, m_strUnreadImages);
  m_list.InsertColumn(0, "");
  FillList();
  // The kind handlers begin by reading the controls, so the loaded values must be in the buttons
  // first; otherwise the unchecked buttons would overwrite them.
  UpdateData(FALSE);
  if (m_nGradientKind == 1) OnKindDirectional();
  else if (m_nGradientKind == 2) OnKindRadial();
  else OnKindPlain();
  UpdateButtons();
  return TRUE;
}

void CCfg3DBkGroundDlg::RepaintPreviews() {
  for (auto& p : m_previews)
    if (p.GetSafeHwnd()) p.Invalidate();
}

// Only hides the previews. m_nPosition stays, so a later switch to a gradient starts from the same
// cell.
void CCfg3DBkGroundDlg::OnKindPlain() {
  UpdateData(TRUE);
  for (auto& p : m_previews) p.ShowWindow(SW_HIDE);
  RepaintPreviews();
}

void CCfg3DBkGroundDlg::OnKindDirectional() {
  UpdateData(TRUE);
  // The middle cell is valid for a radial gradient but has no direction, so coming from there
  // selects the top left cell instead.
  if (m_nPosition == 4 || m_nPosition < 0) {
    m_nPosition = 0;
    UpdateData(FALSE);
  }
  // Styles for OnPaint by cell; -1 leaves the hidden middle preview's style alone.
  static const int kStyles[9] = {1, 2, 3, 4, -1, 6, 7, 8, 9};
  for (int i = 0; i < 9; ++i) {
    if (kStyles[i] >= 0) m_previews[i].m_nStyle = kStyles[i];
    m_previews[i].ShowWindow(i == 4 ? SW_HIDE : SW_SHOW);
  }
  RepaintPreviews();
}

void CCfg3DBkGroundDlg::OnKindRadial() {
  UpdateData(TRUE);
  if (m_nPosition < 0) {
    m_nPosition = 0;
    UpdateData(FALSE);
  }
  for (int i = 0; i < 9; ++i) {
    m_previews[i].m_nStyle = 10 + i;
    m_previews[i].ShowWindow(SW_SHOW);
  }
  RepaintPreviews();
}

void CCfg3DBkGroundDlg::OnPreview(UINT) {
  // m_nPosition still holds the previous choice until UpdateData, so this line repaints the button
  // that loses its frame and the last one repaints the button that gains it.
  if (m_nPosition >= 0 && m_nPosition < 9) m_previews[m_nPosition].Invalidate();
  UpdateData(TRUE);
  if (m_nPosition >= 0 && m_nPosition < 9) m_previews[m_nPosition].Invalidate();
}

// Must follow every change of selection or row count. With three rows and the last one selected,
// up is enabled and down is not; without a selection all four buttons are off.
void CCfg3DBkGroundDlg::UpdateButtons() {
  const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
  const int count = m_list.GetItemCount();
  GetDlgItem(IDC_REMOVE)->EnableWindow(sel >= 0);
  GetDlgItem(IDC_EDIT)->EnableWindow(sel >= 0);
  GetDlgItem(IDC_UP)->EnableWindow(sel > 0);
  GetDlgItem(IDC_DOWN)->EnableWindow(sel >= 0 && sel < count - 1);
}

void CCfg3DBkGroundDlg::OnListClick(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  if (pResult) *pResult = 0;
}

void CCfg3DBkGroundDlg::OnAdd() {
  CBGImageDlg dlg(this);
  if (dlg.DoModal() == IDOK && !dlg.m_strPath.IsEmpty()) {
    BkGroundImg e;
    e.path = dlg.m_strPath;
    e.stretch = dlg.m_nStretch;
    e.position = dlg.m_nPosition;
    m_images.push_back(e);
    m_list.InsertItem((int)m_images.size() - 1, e.path);
    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  }
  // The selection has not moved, but the row above the new one is no longer the last, so moving
  // down may now be possible.
  UpdateButtons();
}

void CCfg3DBkGroundDlg::OnEdit() {
  const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (sel < 0 || sel >= (int)m_images.size()) return;
  // A reference into the vector, valid only as long as m_images is not resized before the last use
  // below.
  BkGroundImg& e = m_images[sel];
  CBGImageDlg dlg(e.path, e.stretch, e.position, this);
  if (dlg.DoModal() == IDOK) {
    e.path = dlg.m_strPath;
    e.stretch = dlg.m_nStretch;
    e.position = dlg.m_nPosition;
    e.missing = false;
    m_list.SetItemText(sel, 0, e.path);
  }
  UpdateButtons();
}

void CCfg3DBkGroundDlg::OnRemove() {
  const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (sel < 0 || sel >= (int)m_images.size()) return;
  m_list.DeleteItem(sel);
  m_images.erase(m_images.begin() + sel);
  // The row that moved up into the gap is selected, or the new last row if the end was removed:
  // deleting row 2 of 3 selects row 1. When the list becomes empty this is -1 and nothing is
  // selected.
  const int next = sel < (int)m_images.size() ? sel : sel - 1;
  if (next >= 0) m_list.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UpdateButtons();
}

// Moves the entry at a to b, and the selection with it, so that repeated clicks keep moving the
// same image. Both indexes must be valid; the two callers check them.
void CCfg3DBkGroundDlg::Swap(int a, int b) {
  std::swap(m_images[a], m_images[b]);
  m_list.SetItemText(a, 0, ItemText(m_images[a]));
  m_list.SetItemText(b, 0, ItemText(m_images[b]));
  m_list.SetItemState(a, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetItemState(b, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UpdateButtons();
}

void CCfg3DBkGroundDlg::OnMoveUp() {
  const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (sel > 0 && sel < (int)m_images.size()) Swap(sel, sel - 1);
}

void CCfg3DBkGroundDlg::OnMoveDown() {
  const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (sel >= 0 && sel + 1 < (int)m_images.size()) Swap(sel, sel + 1);
}

void CCfg3DBkGroundDlg::OnOK() {
  UpdateData(TRUE);
  m_bBackgroundChanged = 0;
  CString type = ComposeBkType(m_nGradientKind, m_nPosition);
  // Compared before the write, or the difference would be lost. A missing key reads as "PLAIN" and
  // is no change, while a stored "100" is, because it composes to "90".
  if (CProfileUtils::GetProfileStringA("Options", "BkType", "PLAIN") != type) m_bBackgroundChanged = 1;
  CProfileUtils::WriteProfileStringA("Options", "BkType", type);
  CString images = ComposeBkImages(m_images, m_strUnreadImages);
  // The comparison is on the text, so a stored list without its final ";" also counts as changed
  // even if nobody edited it.
  if (CProfileUtils::GetProfileStringA("Options", "BkImages", "") != images) {
    m_bBackgroundChanged = 1;
    CProfileUtils::WriteProfileStringA("Options", "BkImages", images);
  }
  CPropertyPage::OnOK();
}
