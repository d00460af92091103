// The print stamps page.
#include <DOLVControl.h>
#include <PrintPageUtils.h>
#include <PrintStampDlg.h>
#include <PrintTemplates.h>
#include <profileutils.h>
#include <uilang.h>

#include <algorithm>
#include <cstdio>

namespace {
// Manages the image stamps printed on pages: a list, edit fields for the selected stamp and a
// preview to drag it in. Row i of the list box stands for m_stamps[i], and the two must change
// together. The position, size, unit and page members are a working copy of the selected stamp:
// OnSelectStamp fills them, and StoreFields writes them back after an edit or a drag. Painting
// moves the tracker to the selected stamp, and presses are tested against that place. Stamps are
// read from the profile on demand and written back by SaveSettings.
constexpr char kSection[] = "NyxPrintStamp";
constexpr int IDC_PREVIEW = 6177, IDC_LIST = 6193, IDC_ADD = 6178, IDC_REMOVE = 6179, IDC_FIRST = 6172,
              IDC_ALLBUTFIRST = 6171, IDC_EVERY = 6170, IDC_X = 6175, IDC_Y = 6176, IDC_W = 6173, IDC_H = 6174,
              IDC_UNITS = 6180;
// These controls are disabled while there is no stamp to edit or remove.
constexpr int kEdits[] = {IDC_X, IDC_Y, IDC_W, IDC_H, IDC_UNITS, IDC_REMOVE};

// The index ends the key: suffix "_Posx_" and index 0 give "Stamp_entry_Posx_0".
CString Key(const char* suffix, int i) {
  char key[64];
  std::snprintf(key, sizeof key, "%s%s%d", "Stamp_entry", suffix, i);
  return key;
}
}  // namespace

STAMPInfo::STAMPInfo(double x, double y, double width, double height, LPCSTR fileName, int units, int pageChoice)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_nUnits(units), m_nPageChoice(pageChoice),
      m_strFileName(fileName ? fileName : "") {}

// The stamp owns its image window, which is destroyed before the object behind it is deleted.
STAMPInfo::~STAMPInfo() {
  if (m_pImage) {
    if (m_pImage->GetSafeHwnd()) m_pImage->DestroyWindow();
    delete m_pImage;
  }
}

// Scales the stamp from its own unit to the paper rectangle, with the paper size given in
// millimetres. On paper 254 mm wide and drawn 1000 pixels wide, a stamp at 1 inch with a width of
// 2 inches runs from about 100 to 300.
void STAMPInfo::MapToPage(RECT& out, const RECT& paper, double wMm, double hMm) const {
  double k = m_nUnits == 1 ? 1 : 25.4;
  double pw = paper.right - paper.left, ph = paper.bottom - paper.top;
  // Without a usable paper size the result is an empty rectangle at the top left corner, which
  // avoids a division by zero.
  if (wMm <= 0 || hMm <= 0) {
    out = RECT{paper.left, paper.top, paper.left, paper.top};
    return;
  }
  out.left = paper.left + (LONG)(pw * m_x * k / wMm);
  out.top = paper.top + (LONG)(ph * m_y * k / hMm);
  // The far edge is computed from position plus size and cut to whole pixels once, so the rounding
  // errors of the two do not add up.
  out.right = paper.left + (LONG)(pw * (m_x + m_width) * k / wMm);
  out.bottom = paper.top + (LONG)(ph * (m_y + m_height) * k / hMm);
}

CNyxStampDlg::CNyxStampDlg(CWnd*, CDOLVControl* control)
    : CPropertyPage(IDD), m_tracker(CRect(0, 0, 1, 1), 17), m_pControl(control) {
  NyxRegisterPrintTemplates();
}

CNyxStampDlg::~CNyxStampDlg() {
  for (STAMPInfo* s : m_stamps) delete s;
}

// Loads on first use, so the stamps are available without opening the page. The page keeps
// ownership of the pointers; they become invalid when the settings are loaded again or the stamp
// is removed.
const std::vector<STAMPInfo*>& CNyxStampDlg::GetStampList() {
  if (!m_bLoaded) LoadSettings();
  return m_stamps;
}

void CNyxStampDlg::SetPrinterPageSize(HDC dc) {
  m_hPrinterDC = dc;
  if (!dc) return;
  // HORZSIZE and VERTSIZE are in millimetres, the unit of the paper members. A null device context
  // or a size of zero keeps the former paper size.
  int w = ::GetDeviceCaps(dc, HORZSIZE), h = ::GetDeviceCaps(dc, VERTSIZE);
  if (w > 0 && h > 0) m_dPaperWidth = w, m_dPaperHeight = h;
}

// Replaces the whole list and deletes the old stamps. The page members serve as scratch space for
// the values read, so afterwards they hold those of the last entry read.
void CNyxStampDlg::LoadSettings() {
  m_bLoaded = true;
  for (STAMPInfo* s : m_stamps) delete s;
  m_stamps.clear();
  int n = CProfileUtils::GetProfileIntA(kSection, "NumberOfStamp", 0);
  for (int i = 0; i < n; ++i) {
    m_nUnits = CProfileUtils::GetProfileIntA(kSection, Key("_Units_", i), 0) == 1 ? 1 : 0;
    m_x = NyxGetProfileReal(kSection, Key("_Posx_", i), 0);
    m_y = NyxGetProfileReal(kSection, Key("_Posy_", i), 0);
    m_width = NyxGetProfileReal(kSection, Key("_Sizex_", i), 0);
    m_height = NyxGetProfileReal(kSection, Key("_Sizey_", i), 0);
    // A choice outside the three radio buttons is pulled into range: 7 becomes 2, which is also
    // the default.
    m_nPageChoice = std::clamp((int)NyxGetProfileReal(kSection, Key("_PageChoice_", i), 2), 0, 2);
    CString file = CProfileUtils::GetProfileStringA(kSection, Key("_Filename_", i), "");
    // The first entry without a file name ends the list, whatever count was stored.
    if (file.IsEmpty()) break;
    m_stamps.push_back(new STAMPInfo(m_x, m_y, m_width, m_height, file, m_nUnits, m_nPageChoice));
  }
}

void CNyxStampDlg::SaveSettings() {
  // Without this test, saving a page that was not loaded would write a count of 0 and lose the
  // stored stamps.
  if (!m_bLoaded) return;
  // The count limits what LoadSettings reads, so keys left over from a longer list do no harm.
  CProfileUtils::WriteProfileInt(kSection, "NumberOfStamp", (int)m_stamps.size());
  for (int i = 0; i < (int)m_stamps.size(); ++i) {
    const STAMPInfo* s = m_stamps[i];
    CProfileUtils::WriteProfileInt(kSection, Key("_Units_", i), s->m_nUnits);
    NyxWriteProfileReal(kSection, Key("_Posx_", i), s->m_x);
    NyxWriteProfileReal(kSection, Key("_Posy_", i), s->m_y);
    NyxWriteProfileReal(kSection, Key("_Sizex_", i), s->m_width);
    NyxWriteProfileReal(kSection, Key("_Sizey_", i), s->m_height);
    NyxWriteProfileReal(kSection, Key("_PageChoice_", i), s->m_nPageChoice);
    CProfileUtils::WriteProfileStringA(kSection, Key("_Filename_", i), s->m_strFileName);
  }
}

// The paper is kept in millimetres: a width of 215.9 gives 8.5 when the unit is inches.
double CNyxStampDlg::PaperWidthInUnit() const { return m_nUnits == 1 ? m_dPaperWidth : m_dPaperWidth / 25.4; }
double CNyxStampDlg::PaperHeightInUnit() const { return m_nUnits == 1 ? m_dPaperHeight : m_dPaperHeight / 25.4; }

bool CNyxStampDlg::StampFitsOnPaper() const {
  // Allows for rounding in the unit conversion, so that a stamp exactly as large as the paper
  // still fits.
  const double eps = 1e-9;
  return m_x >= 0 && m_y >= 0 && m_width >= 0 && m_height >= 0 && m_x + m_width <= PaperWidthInUnit() + eps &&
         m_y + m_height <= PaperHeightInUnit() + eps;
}

int CNyxStampDlg::Selected() const {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
  return list ? list->GetCurSel() : LB_ERR;
}

// Copies the working members to the selected stamp; without a selection it just repaints.
void CNyxStampDlg::StoreFields() {
  int sel = Selected();
  if (sel >= 0 && sel < (int)m_stamps.size()) {
    STAMPInfo* s = m_stamps[sel];
    s->m_nUnits = m_nUnits;
    s->m_x = m_x, s->m_y = m_y, s->m_width = m_width, s->m_height = m_height;
    s->m_nPageChoice = m_nPageChoice;
  }
  Invalidate();
}

void CNyxStampDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // The unit must be transferred first because the limits below depend on it. Likewise x and y
  // come before width and height: on paper 8.5 inches wide, x = 3 leaves a width of at most 5.5. A
  // value outside its limits makes UpdateData return FALSE.
  DDX_CBIndex(pDX, IDC_UNITS, m_nUnits);
  DDX_Radio(pDX, IDC_FIRST, m_nPageChoice);
  // One limit for the fields and for the fit test: the paper itself.
  double w = PaperWidthInUnit(), h = PaperHeightInUnit();
  DDX_Text(pDX, IDC_X, m_x);
  DDV_MinMaxDouble(pDX, m_x, 0, w);
  DDX_Text(pDX, IDC_Y, m_y);
  DDV_MinMaxDouble(pDX, m_y, 0, h);
  DDX_Text(pDX, IDC_W, m_width);
  DDV_MinMaxDouble(pDX, m_width, 0, w - m_x);
  DDX_Text(pDX, IDC_H, m_height);
  DDV_MinMaxDouble(pDX, m_height, 0, h - m_y);
}

bool CNyxStampDlg::ReadFields() {
  // UpdateData has already shown its own message when it fails, so none is added here.
  if (!UpdateData(TRUE)) return false;
  if (!StampFitsOnPaper()) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_STAMP_OUTSIDE_PAPER", "The stamp does not fit on the paper."),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void CNyxStampDlg::EnableEdits(bool on) {
  for (int id : kEdits)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

BOOL CNyxStampDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
  units->ResetContent();
  units->AddString(CTranslationUtils::sTranslate("IDS_UNITINCH", "inch"));
  units->AddString(CTranslationUtils::sTranslate("IDS_UNITMM", "mm"));
  m_tracker.m_nStyle = 17;
  m_tracker.m_rect = CRect(0, 0, 1, 1);
  LoadSettings();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
  list->ResetContent();
  for (STAMPInfo* s : m_stamps) list->AddString(s->m_strFileName);
  if (m_stamps.empty()) {
    EnableEdits(false);
  } else {
    // The last stamp is selected because LoadSettings leaves its values in the members that
    // UpdateData shows next.
    list->SetCurSel((int)m_stamps.size() - 1);
  }
  // The base class has already transferred the data once, but before the unit list was filled and
  // the stamps were loaded.
  UpdateData(FALSE);
  if (NyxAnyFeatureDisabled({"PrintStamps", "PrintSettings"})) DisableAllControls(this);
  return TRUE;
}

BOOL CNyxStampDlg::OnKillActive() {
  // Returning FALSE keeps the user on this page until the values are in range.
  if (!UpdateData(TRUE)) return FALSE;
  return CPropertyPage::OnKillActive();
}

void CNyxStampDlg::OnOK() {
  // This updates the stamp in memory; the profile is written by SaveSettings.
  if (ReadFields()) StoreFields();
  CPropertyPage::OnOK();
}

void CNyxStampDlg::OnAddStamp() {
  CFileDialog dlg(TRUE, nullptr, "*.*", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  CTranslationUtils::sTranslate("STAMPDLG_FILE_FILTER",
                                                "All Files (*.*)|*.*|Graphics Files|*.bmp;*.gif;*.wmf||"),
                  this);
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  LRESULT type = m_pControl ? m_pControl->GetFileType(path) : 0;
  // Only types 1 and 2 are accepted. Without a control the type stays 0, so no stamp can be added.
  if (type != 1 && type != 2) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_SELECT_GRAPHICS_FORMAT", "Please select a raster or vector file."),
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EnableEdits(true);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
  int at = list->AddString(path);
  // A new stamp starts at the top left corner, one inch wide and high. The working members get the
  // same values as the stored stamp, so the fields show what the list holds.
  m_x = m_y = 0;
  m_width = m_height = 1;
  m_nUnits = 0;
  m_stamps.push_back(new STAMPInfo(0, 0, 1, 1, path, 0, 2));
  list->SetCurSel(at);
  UpdateData(FALSE);
  Invalidate();
}

void CNyxStampDlg::OnRemoveStamp() {
  int sel = Selected();
  if (sel < 0 || sel >= (int)m_stamps.size()) return;
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
  list->DeleteString(sel);
  delete m_stamps[sel];
  m_stamps.erase(m_stamps.begin() + sel);
  if (m_stamps.empty()) {
    EnableEdits(false);
  } else {
    // The next stamp moves up into the freed row. After removing row 2 of three, min(2, 1) selects
    // row 1, the new last one.
    list->SetCurSel(std::min(sel, (int)m_stamps.size() - 1));
    // SetCurSel sends no selection notification, so the fields are filled by a direct call.
    OnSelectStamp();
  }
  Invalidate();
}

void CNyxStampDlg::OnSelectStamp() {
  int sel = Selected();
  if (sel < 0 || sel >= (int)m_stamps.size()) return;
  const STAMPInfo* s = m_stamps[sel];
  m_nUnits = s->m_nUnits;
  m_x = s->m_x, m_y = s->m_y, m_width = s->m_width, m_height = s->m_height;
  m_nPageChoice = s->m_nPageChoice;
  UpdateData(FALSE);
  Invalidate();
}

void CNyxStampDlg::OnUnitsChange() {
  int now = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS))->GetCurSel() == 1 ? 1 : 0;
  // Choosing the same unit again must not scale the values a second time.
  if (now == m_nUnits) return;
  double k = now == 1 ? 25.4 : 1 / 25.4;
  // Converts the members so that the stamp keeps its real size: 2 inches become 50.8 mm. The edit
  // fields are not read here, since their text is still in the old unit.
  m_x *= k, m_y *= k, m_width *= k, m_height *= k;
  m_nUnits = now;
  UpdateData(FALSE);
  StoreFields();
}

// Finds the largest rectangle with the paper's proportions inside area. For an area of 200 by 100
// and paper of 210 by 297, d is 70, and the paper is centred from 65 to 135. If the area is only
// 50 wide, the full width is used, the height becomes 70 and the paper stays at the top. The long
// long products avoid overflow.
CRect CNyxStampDlg::FitPaperRect(const CRect& area, int w, int h) {
  if (w <= 0 || h <= 0) return area;
  int aw = area.Width(), ah = area.Height();
  int d = (int)((long long)w * ah / h);
  if (aw < d) return CRect(area.left, area.top, area.left + aw, area.top + (int)((long long)h * aw / w));
  int left = area.left + (aw - d) / 2;
  return CRect(left, area.top, left + d, area.top + ah);
}

// The result is in client coordinates of the preview, the same as the tracker and the mapped
// stamps.
CRect CNyxStampDlg::PaperInPreview() const {
  CRect area;
  if (CWnd* preview = GetDlgItem(IDC_PREVIEW)) preview->GetClientRect(&area);
  return FitPaperRect(area, (int)m_dPaperWidth, (int)m_dPaperHeight);
}

void CNyxStampDlg::TrackerToFields(const CRect& paper) {
  if (paper.Width() <= 0 || paper.Height() <= 0) return;
  double w = PaperWidthInUnit(), h = PaperHeightInUnit();
  CRect t = m_tracker.m_rect;
  // Dragging a handle past the opposite edge turns the rectangle inside out; this puts its edges
  // back in order.
  t.NormalizeRect();
  m_x = w * (t.left - paper.left) / paper.Width();
  m_y = h * (t.top - paper.top) / paper.Height();
  // The size is limited before the position, so that w - m_width cannot be negative as a clamp
  // bound. A stamp dragged over the edge is pushed back: on paper 8.5 inches wide, x = 8 with a
  // width of 1 becomes 7.5.
  m_width = std::clamp(w * t.Width() / paper.Width(), 0.0, w);
  m_height = std::clamp(h * t.Height() / paper.Height(), 0.0, h);
  m_x = std::clamp(m_x, 0.0, w - m_width);
  m_y = std::clamp(m_y, 0.0, h - m_height);
  UpdateData(FALSE);
}

// The selected stamp is tested first, so it can be dragged even where another stamp overlaps it.
// Otherwise the first stamp in list order under the point becomes selected.
void CNyxStampDlg::OnPress(CPoint point) {
  CWnd* preview = GetDlgItem(IDC_PREVIEW);
  if (!preview) return;
  ::MapWindowPoints(m_hWnd, preview->GetSafeHwnd(), &point, 1);
  CRect paper = PaperInPreview();
  int sel = Selected();
  if (sel >= 0 && m_tracker.HitTest(point) != CRectTracker::hitNothing) {
    // Track runs its own mouse loop and returns once the drag is over; a drag that changed nothing
    // leaves the fields alone.
    if (m_tracker.Track(preview, point)) {
      TrackerToFields(paper);
      StoreFields();
    }
    Invalidate();
    return;
  }
  for (int i = 0; i < (int)m_stamps.size(); ++i) {
    if (i == sel) continue;
    RECT r;
    m_stamps[i]->MapToPage(r, paper, m_dPaperWidth, m_dPaperHeight);
    if (CRect(r).PtInRect(point)) {
      static_cast<CListBox*>(GetDlgItem(IDC_LIST))->SetCurSel(i);
      OnSelectStamp();
      break;
    }
  }
  Invalidate();
}

// Besides drawing, this sets the tracker rectangle from the selected stamp, so changed fields
// reach the hit test in OnPress with the next paint.
void CNyxStampDlg::PaintPreview() {
  CWnd* preview = GetDlgItem(IDC_PREVIEW);
  if (!preview) return;
  HDC dc = ::GetDC(preview->GetSafeHwnd());
  CRect area;
  preview->GetClientRect(&area);
  ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
  CRect paper = PaperInPreview();
  ::FillRect(dc, &paper, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  HBRUSH grey = ::CreateSolidBrush(0xC0C0C0);
  int sel = Selected();
  for (int i = 0; i < (int)m_stamps.size(); ++i) {
    RECT r;
    m_stamps[i]->MapToPage(r, paper, m_dPaperWidth, m_dPaperHeight);
    if (i == sel)
      m_tracker.m_rect = r;
    else
      ::FillRect(dc, &r, grey);
  }
  ::DeleteObject(grey);
  // Drawn after the loop so that no other stamp covers the tracker.
  if (sel >= 0 && sel < (int)m_stamps.size()) m_tracker.Draw(CDC::FromHandle(dc));
  ::ReleaseDC(preview->GetSafeHwnd(), dc);
}

LRESULT CNyxStampDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // The base class goes first: it handles the paint message of the page, and the preview is then
    // drawn on top.
    LRESULT r = CPropertyPage::WindowProc(message, wParam, lParam);
    PaintPreview();
    return r;
  }
  if (message == WM_LBUTTONDOWN) {
    // The casts to short keep negative coordinates negative.
    OnPress(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
    return 0;
  }
  // For this message wParam is the window under the cursor and the low word of lParam the hit-test
  // code. Outside the tracker the base class chooses the cursor.
  if (message == WM_SETCURSOR && (HWND)wParam == ::GetDlgItem(m_hWnd, IDC_PREVIEW)) {
    CWnd* preview = GetDlgItem(IDC_PREVIEW);
    if (m_tracker.SetCursor(preview, LOWORD(lParam))) return TRUE;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL CNyxStampDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if ((id == IDC_X || id == IDC_Y || id == IDC_W || id == IDC_H) && code == EN_KILLFOCUS) {
    // A refused value takes the focus back: that focus change reads nothing.
    static bool reading = false;
    // Without a selected stamp there is nothing to store the fields in, so they are not checked.
    if (!reading && Selected() >= 0) {
      reading = true;
      if (ReadFields()) StoreFields();
      reading = false;
    }
    return TRUE;
  }
  if ((id == IDC_FIRST || id == IDC_ALLBUTFIRST || id == IDC_EVERY) && code == BN_CLICKED) {
    if (UpdateData(TRUE)) StoreFields();
    return TRUE;
  }
  if (id == IDC_LIST && code == LBN_SELCHANGE) return OnSelectStamp(), TRUE;
  if (id == IDC_UNITS && code == CBN_SELCHANGE) return OnUnitsChange(), TRUE;
  if (id == IDC_ADD && code == BN_CLICKED) return OnAddStamp(), TRUE;
  if (id == IDC_REMOVE && code == BN_CLICKED) return OnRemoveStamp(), TRUE;
  return CPropertyPage::OnCommand(wParam, lParam);
}
