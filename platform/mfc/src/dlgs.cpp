// Common dialogs and property sheets.
#include "pch.h"

#include <afxrescode.h>
#include <afxresponder.h>

#include "afximpl.h"

// Runs the common dialogs and the property sheet, whose modal outcome comes from
// AfxCallModalResponder. File, font and print dialogs reach it through CCommonDialog::DoModal,
// while the colour dialog registers its own template and goes through CDialog::DoModal. The
// find/replace dialog is modeless and reports to its owner with a registered message. A property
// sheet keeps an array of page pointers and makes a page's window only when that page is first
// activated. Its buttons and keys go through PressButton and tab clicks through OnNotify; both
// rely on m_nActive, which is -1 while no page is active.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

INT_PTR CCommonDialog::DoModal() {
  // A responder result of -1 is turned into IDCANCEL, so a caller that tests for IDOK sees a
  // dismissal.
  INT_PTR r = AfxCallModalResponder(this);
  return r == -1 ? IDCANCEL : r;
}

// CFileDialog ---------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_strFilter(lpszFilter),
      m_strInitialFile(lpszFileName), m_strDefExt(lpszDefExt) {
  memset(&m_ofn, 0, sizeof m_ofn);
  memset(m_szFile, 0, sizeof m_szFile);
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  // m_ofn points into this object's own buffer, so the structure is usable only while the dialog
  // object lives.
  m_ofn.lpstrFile = m_szFile;
  m_ofn.nMaxFile = MAX_PATH;
  // An empty extension or filter is passed as null. Otherwise the pointers alias the buffers of
  // m_strDefExt and m_strFilter, so changing either string later would leave m_ofn with a stale
  // pointer.
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : (LPCSTR)m_strDefExt;
  m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : (LPCSTR)m_strFilter;
  // Filter indexes count from 1, so this selects the first filter.
  m_ofn.nFilterIndex = 1;
  snprintf(m_szFile, sizeof m_szFile, "%s", (LPCSTR)m_strInitialFile);
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  // Cleared on each run, so that an IDOK without new paths can't hand back the choice of an
  // earlier run.
  m_results.RemoveAll();
  // The owner is read at each run because the parent may have gained its window after this object
  // was constructed.
  m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  INT_PTR r = CCommonDialog::DoModal();
  if (r == IDOK && m_results.GetSize() == 0) return IDCANCEL;  // nothing chosen
  // The first path is mirrored into the buffer behind m_ofn.lpstrFile for code that reads the
  // structure. A path longer than the buffer is cut there, while m_results keeps it whole.
  if (r == IDOK) snprintf(m_szFile, sizeof m_szFile, "%s", (LPCSTR)m_results[0]);
  return r;
}

// Has to be called while DoModal is waiting for its answer, since DoModal empties m_results on
// entry. A filter index of 0 leaves the current one unchanged.
void CFileDialog::SetResultPaths(const CStringArray& paths, DWORD nFilterIndex) {
  m_results.Copy(paths);
  if (nFilterIndex) m_ofn.nFilterIndex = nFilterIndex;
}

void CFileDialog::SetResultPath(LPCSTR path, DWORD nFilterIndex) {
  CStringArray a;
  a.Add(path);
  SetResultPaths(a, nFilterIndex);
}

// Without results this gives the contents of m_szFile, which start out as the initial file name.
CString CFileDialog::GetPathName() const {
  if (m_results.GetSize() > 0) return m_results[0];
  return CString(m_szFile);
}

CString CFileDialog::GetFileName() const {
  CString p = GetPathName();
  // ReverseFind gives -1 for a missing separator, so the larger value is the last separator of
  // either kind. For "C:\a/b.txt" the two are 2 and 4, and Mid(5) gives "b.txt". With no
  // separator, Mid(0) returns the whole string.
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return p.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString n = GetFileName();
  // Searching the bare name keeps a dot in a folder from counting: "a.b/readme" has no extension,
  // and "x.tar.gz" has "gz".
  int dot = n.ReverseFind('.');
  return dot < 0 ? CString() : n.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString n = GetFileName();
  // Only the last extension is dropped, so "x.tar.gz" becomes "x.tar".
  int dot = n.ReverseFind('.');
  return dot < 0 ? n : n.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString p = GetPathName();
  // The folder comes back without its trailing separator: "/tmp/a.txt" gives "/tmp". A bare file
  // name gives an empty string.
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return slash < 0 ? CString() : p.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const {
  // A POSITION here is the result index plus one, which leaves null free to mean the end of the
  // list.
  return m_results.GetSize() ? reinterpret_cast<POSITION>((INT_PTR)1) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  // With two results, position 1 gives index 0 and moves pos to 2; position 2 gives index 1 and
  // sets pos to null, which ends the caller's loop. A null pos becomes index -1 and returns an
  // empty string.
  INT_PTR i = reinterpret_cast<INT_PTR>(pos) - 1;
  if (i < 0 || i >= m_results.GetSize()) {
    pos = nullptr;
    return CString();
  }
  pos = i + 1 < m_results.GetSize() ? reinterpret_cast<POSITION>(i + 2) : nullptr;
  return m_results[i];
}

// Colour, font, print --------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  memset(&m_cc, 0, sizeof m_cc);
  m_cc.lStructSize = sizeof m_cc;
  m_cc.rgbResult = clrInit;
  // CC_RGBINIT is forced on, because without it the clrInit stored in rgbResult would not count as
  // the initial selection.
  m_cc.Flags = dwFlags | CC_RGBINIT;
  m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  // One static array serves all colour dialogs, so custom colours written to it last for the whole
  // run and the pointer in m_cc never dangles. lpCustColors requires exactly 16 entries.
  static COLORREF colors[16] = {};
  return colors;
}

namespace {
// Control ids of the colour dialog.
constexpr int kColorMix = 719, kColorAdd = 712, kColorRed = 706, kColorGreen = 707, kColorBlue = 708;
constexpr int kColorHue = 703, kColorSat = 704, kColorLum = 705, kColorCurrent = 709, kColorRainbow = 710,
              kColorLumScroll = 702, kColorBox1 = 720, kColorCustom1 = 721;
}  // namespace

const CDialogTemplateDesc& CColorDialog::GetSystemTemplate() {
  // Built on the first call and then kept, so the returned reference stays valid for the rest of
  // the program.
  static const CDialogTemplateDesc desc = [] {
    // ES_NUMBER restricts typing to digits but sets no upper limit, which is why OnOK checks the
    // range itself.
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_NUMBER, label = 0, push = WS_TABSTOP;
    CDialogTemplateDesc d;
    d.caption = "Color";
    d.cx = 480;
    d.cy = 290;
    // The last four numbers of an item are x, y, width and height. The left column ends at 6 + 216
    // = 222 and the right one starts at 234; OnInitDialog uses that gap to cut the dialog down to
    // its short form.
    d.items = {{"Static", "&Basic colors:", -1, label, 6, 6, 216, 16},
               {"Static", "", kColorBox1, SS_SUNKEN, 6, 24, 216, 128},
               {"Static", "&Custom colors:", -1, label, 6, 158, 216, 16},
               {"Static", "", kColorCustom1, SS_SUNKEN, 6, 176, 216, 40},
               {"Button", "&Define Custom Colors >>", kColorMix, push, 6, 222, 216, 24},
               {"Button", "OK", IDOK, push | BS_DEFPUSHBUTTON, 6, 254, 104, 24},
               {"Button", "Cancel", IDCANCEL, push, 118, 254, 104, 24},
               {"Static", "", kColorRainbow, SS_SUNKEN, 234, 6, 200, 150},
               {"Static", "", kColorLumScroll, SS_SUNKEN, 444, 6, 16, 150},
               {"Static", "", kColorCurrent, SS_SUNKEN, 234, 164, 60, 50},
               {"Static", "Hu&e:", -1, label, 302, 166, 36, 16},
               {"Edit", "", kColorHue, edit, 340, 164, 40, 20},
               {"Static", "&Sat:", -1, label, 302, 190, 36, 16},
               {"Edit", "", kColorSat, edit, 340, 188, 40, 20},
               {"Static", "&Lum:", -1, label, 302, 214, 36, 16},
               {"Edit", "", kColorLum, edit, 340, 212, 40, 20},
               {"Static", "&Red:", -1, label, 388, 166, 40, 16},
               {"Edit", "", kColorRed, edit, 430, 164, 40, 20},
               {"Static", "&Green:", -1, label, 388, 190, 40, 16},
               {"Edit", "", kColorGreen, edit, 430, 188, 40, 20},
               {"Static", "Bl&ue:", -1, label, 388, 214, 40, 16},
               {"Edit", "", kColorBlue, edit, 430, 212, 40, 20},
               {"Button", "&Add to Custom Colors", kColorAdd, push, 234, 254, 236, 24}};
    return d;
  }();
  return desc;
}

// May be called before the window exists: the colour is then only stored, and OnInitDialog shows
// it later.
void CColorDialog::SetCurrentColor(COLORREF clr) {
  m_cc.rgbResult = clr;
  if (m_hWnd) ShowColor();
}

void CColorDialog::ShowColor() {
  SetDlgItemInt(kColorRed, GetRValue(m_cc.rgbResult), FALSE);
  SetDlgItemInt(kColorGreen, GetGValue(m_cc.rgbResult), FALSE);
  SetDlgItemInt(kColorBlue, GetBValue(m_cc.rgbResult), FALSE);
}

INT_PTR CColorDialog::DoModal() {
  // The static initializer registers the template once, on the first DoModal, and before the
  // lookups by m_nIDHelp that depend on it.
  static const bool registered = (AfxRegisterDialogTemplate(kTemplate, GetSystemTemplate()), true);
  (void)registered;
  m_nIDHelp = kTemplate;
  // A caller's template replaces the built-in one only if the flag is set, the name is an integer
  // id and that id is registered. In the other cases m_nIDHelp stays at kTemplate, so OnCommand
  // later looks up the same template the dialog was run with.
  if ((m_cc.Flags & CC_ENABLETEMPLATE) && m_cc.lpTemplateName && IS_INTRESOURCE(m_cc.lpTemplateName) &&
      AfxFindDialogTemplate((UINT)(ULONG_PTR)m_cc.lpTemplateName))
    m_nIDHelp = (UINT)(ULONG_PTR)m_cc.lpTemplateName;
  m_cc.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  return CDialog::DoModal();
}

// Opens in the short form: up to the define-custom-colours button.
BOOL CColorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowColor();
  CWnd* mix = GetDlgItem(kColorMix);
  // With CC_FULLOPEN the dialog keeps its full width from the start.
  if (mix && !(m_cc.Flags & CC_FULLOPEN)) {
    CRect dlg, button;
    GetWindowRect(&dlg);
    mix->GetWindowRect(&button);
    // The new width reaches from the dialog's left edge to 6 past the button's right edge. In the
    // built-in template that falls between the button's end at 222 and the second column at 234,
    // which hides that column.
    SetWindowPos(nullptr, 0, 0, button.right - dlg.left + 6, dlg.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  return TRUE;
}

void CColorDialog::OnOK() {
  // GetDlgItemInt returns 0 for an empty field as well as for a typed 0; only the ok flags tell
  // the two apart.
  BOOL ok[3] = {};
  UINT r = GetDlgItemInt(kColorRed, &ok[0], FALSE), g = GetDlgItemInt(kColorGreen, &ok[1], FALSE),
       b = GetDlgItemInt(kColorBlue, &ok[2], FALSE);
  // The colour changes only if all three fields are valid. With 300 in the red field rgbResult
  // keeps its earlier value, and the dialog still closes with IDOK.
  if (ok[0] && ok[1] && ok[2] && r < 256 && g < 256 && b < 256) m_cc.rgbResult = RGB(r, g, b);
  EndDialog(IDOK);
}

BOOL CColorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word holds the control id and the high word the notification code, so other
  // notifications of this button go to the base class.
  if (LOWORD(wParam) == kColorMix && HIWORD(wParam) == BN_CLICKED) {
    // The full form: the width of the whole template.
    const CDialogTemplateDesc* t = AfxFindDialogTemplate(m_nIDHelp);
    CRect dlg;
    GetWindowRect(&dlg);
    if (t) SetWindowPos(nullptr, 0, 0, t->cx, dlg.Height(), SWP_NOMOVE | SWP_NOZORDER);
    // Widening goes one way, so the button has nothing left to do once the full form is open.
    if (CWnd* mix = GetDlgItem(kColorMix)) mix->EnableWindow(FALSE);
    return TRUE;
  }
  return CCommonDialog::OnCommand(wParam, lParam);
}

// Keeps the caller's pointer instead of copying what it points to, so that data must live as long
// as m_lplfInitial is used. The third argument is ignored.
CFontDialog::CFontDialog(void* lplfInitial, DWORD dwFlags, void*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_dwFlags(dwFlags), m_lplfInitial(lplfInitial) {}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  memset(&m_pd, 0, sizeof m_pd);
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nFromPage = m_pd.nMinPage = 1;
  // The page fields are 16 bits wide, so 0xFFFF is the largest value they hold and the range
  // starts out as unrestricted.
  m_pd.nToPage = m_pd.nMaxPage = 0xFFFF;
  m_pd.nCopies = 1;
}

BOOL CPrintDialog::GetDefaults() {
  // The flag is set only around this call, so a later DoModal on the same object doesn't run in
  // return-default mode.
  m_pd.Flags |= PD_RETURNDEFAULT;
  INT_PTR r = DoModal();
  m_pd.Flags &= ~PD_RETURNDEFAULT;
  return r == IDOK;
}

// Find / replace -------------------------------------------------------------------------------

CFindReplaceDialog::CFindReplaceDialog() {
  memset(&m_fr, 0, sizeof m_fr);
  m_szFindWhat[0] = m_szReplaceWith[0] = 0;
  m_fr.lStructSize = sizeof m_fr;
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wFindWhatLen = sizeof m_szFindWhat;
  m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
  // Stores the object's address in the structure, from which GetNotifier recovers it when the
  // owner receives the message.
  m_fr.lCustData = reinterpret_cast<LPARAM>(this);
}

CFindReplaceDialog::~CFindReplaceDialog() = default;

// Null strings become empty here, whereas Request takes null as "keep the current text". The first
// argument is ignored.
BOOL CFindReplaceDialog::Create(BOOL, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd) {
  snprintf(m_szFindWhat, sizeof m_szFindWhat, "%s", lpszFindWhat ? lpszFindWhat : "");
  snprintf(m_szReplaceWith, sizeof m_szReplaceWith, "%s", lpszReplaceWith ? lpszReplaceWith : "");
  m_fr.Flags = dwFlags;
  // Without a parent the main window becomes the owner and receives the notifications. If that is
  // missing too, the handle is null and Request sends nothing.
  CWnd* pOwner = pParentWnd ? pParentWnd : AfxGetMainWnd();
  m_hWndOwnerNotify = pOwner ? pOwner->GetSafeHwnd() : nullptr;
  m_fr.hwndOwner = m_hWndOwnerNotify;
  return CreateEx(0, AFX_WND_CLASS, "Find", WS_POPUP | WS_CAPTION, 0, 0, 300, 120, m_hWndOwnerNotify, nullptr);
}

// lParam must be the FINDREPLACE pointer that Request sends, since its lCustData is cast back
// without a check. A null lParam gives null.
CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  FINDREPLACE* fr = reinterpret_cast<FINDREPLACE*>(lParam);
  return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

void CFindReplaceDialog::Request(LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith, DWORD dwFlags) {
  if (lpszFindWhat) snprintf(m_szFindWhat, sizeof m_szFindWhat, "%s", lpszFindWhat);
  if (lpszReplaceWith) snprintf(m_szReplaceWith, sizeof m_szReplaceWith, "%s", lpszReplaceWith);
  m_fr.Flags = dwFlags;
  // Registering the same string yields the same message number, so the owner's handler for
  // FINDMSGSTRING matches it. The static keeps this to one call.
  static const UINT msg = ::RegisterWindowMessage(FINDMSGSTRING);
  // SendMessage returns only after the owner has handled the request, so m_fr and its text buffers
  // are still alive while the owner reads them.
  if (m_hWndOwnerNotify) ::SendMessage(m_hWndOwnerNotify, msg, 0, reinterpret_cast<LPARAM>(&m_fr));
  // Destroying the window leads to PostNcDestroy, which deletes this object, so no member may be
  // touched after this line.
  if ((dwFlags & FR_DIALOGTERM) && m_hWnd) DestroyWindow();
}

// The object must come from new, and the caller's pointer is dead once the window is destroyed.
void CFindReplaceDialog::PostNcDestroy() { delete this; }

// CPropertyPage ----------------------------------------------------------------------------------

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD) { Construct(nIDTemplate, nIDCaption); }

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  // The template id doubles as the page's key: CreatePage finds the template by it, and
  // PressButton matches it against the target a wizard page returns.
  m_nIDHelp = nIDTemplate;
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
  // A missing caption is taken from the template. If the template isn't registered yet the caption
  // stays empty, and InsertTab tries again.
  if (m_strCaption.IsEmpty())
    if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(nIDTemplate)) m_strCaption = t->caption.c_str();
}

BOOL CPropertyPage::OnSetActive() {
  // The first activation normally follows the WM_INITDIALOG sent by CreatePage, so the controls
  // are reloaded from the members only on later visits.
  if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
  else UpdateData(FALSE);
  return TRUE;
}

// Moves the controls' values into the members. A validation failure returns FALSE, which keeps the
// page active and stops OK, Apply and Finish.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  m_bModified = FALSE;
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  if (m_pSheet && m_pSheet->m_hWnd) {
    // Null when the sheet has no Apply button, as in a wizard or with PSH_NOAPPLYNOW.
    HWND apply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW);
    BOOL any = FALSE;
    // The button stays enabled while at least one page is modified: with two changed pages,
    // clearing one doesn't grey it.
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i) any |= m_pSheet->GetPage(i)->m_bModified;
    if (apply) ::EnableWindow(apply, any);
  }
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  if (!m_pSheet) return 0;
  for (int i = 0; i < m_pSheet->GetPageCount(); ++i) {
    CPropertyPage* p = m_pSheet->GetPage(i);
    // Pages that were never shown have no window and are passed over. The first non-zero answer
    // ends the query, so later pages don't see it.
    if (p != this && p->m_hWnd)
      if (LRESULT r = p->SendMessage(0x046C /*PSM_QUERYSIBLINGS*/, wParam, lParam)) return r;
  }
  return 0;
}

// CPropertySheet ---------------------------------------------------------------------------------

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  CString caption;
  caption.LoadString(nIDCaption);
  Construct(caption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() {
  // The window is destroyed only if its handle still maps to this object. The image list goes
  // afterwards, when the tab control no longer uses it.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  delete m_pTabImages;
}

void CPropertySheet::Construct(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption;
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  // The sheet stores a bare pointer and deletes pages neither on removal nor in its destructor, so
  // a page must outlive its time in the sheet.
  m_pages.Add(pPage);
  pPage->m_pSheet = this;
  // Before the window exists no tab is made; CreateSheetWindow adds tabs for the pages collected
  // so far.
  if (m_hWnd) InsertTab(GetPageCount() - 1);
}

void CPropertySheet::InsertTab(int nPage) {
  CPropertyPage* p = GetPage(nPage);
  // A page made before its template was registered takes its caption now.
  if (p->m_strCaption.IsEmpty())
    if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(p->GetTemplateID())) p->m_strCaption = t->caption.c_str();
  // A title given through PSP_USETITLE takes precedence over the caption.
  LPCSTR text = (p->m_psp.dwFlags & PSP_USETITLE) && p->m_psp.pszTitle ? p->m_psp.pszTitle : LPCSTR(p->m_strCaption);
  int image = -1;
  if ((p->m_psp.dwFlags & PSP_USEHICON) && p->m_psp.hIcon) {
    // The image list is made with the first page that has an icon. Pages without one keep image
    // -1, which means no image.
    if (!m_pTabImages) {
      m_pTabImages = new CImageList;
      m_pTabImages->Create(16, 16, ILC_COLOR32, 0, 1);
      m_tab.SetImageList(m_pTabImages);
    }
    image = m_pTabImages->Add(p->m_psp.hIcon);
  }
  m_tab.InsertItem(nPage, text, image);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* p = GetPage(nPage);
  if (m_hWnd && nPage == m_nActive) {
    // Resetting the index first means SetActivePage finds no old page, so the page being removed
    // isn't asked for permission through OnKillActive.
    m_nActive = -1;
    if (GetPageCount() > 1) SetActivePage(nPage == 0 ? 1 : 0);
  }
  if (p->m_hWnd) p->DestroyWindow();
  p->m_pSheet = nullptr;
  m_pages.RemoveAt(nPage);
  // Pages behind the removed one move down by one. Removing active page 0 activates page 1, which
  // then sits at index 0, so m_nActive goes from 1 to 0.
  if (m_nActive > nPage) --m_nActive;
  if (m_tab.m_hWnd) m_tab.DeleteItem(nPage);
}

// Gives null for an index out of range, which lets callers pass an m_nActive of -1 and test the
// result.
CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? static_cast<CPropertyPage*>(m_pages[nPage]) : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[i] == pPage) return i;
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  // Until the window exists, the start page stands in for the active one.
  return m_hWnd ? GetPage(m_nActive) : GetPage((int)m_psh.nStartPage);
}

int CPropertySheet::GetActiveIndex() const { return m_hWnd ? m_nActive : (int)m_psh.nStartPage; }

CTabCtrl* CPropertySheet::GetTabControl() const { return m_tab.m_hWnd ? const_cast<CTabCtrl*>(&m_tab) : nullptr; }

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT) {
  m_strCaption = lpszText;
  if (m_hWnd) SetWindowText(lpszText);
}

BOOL CPropertySheet::CreatePage(CPropertyPage* pPage) {
  // A page's window is made once and reused, so its controls keep their contents while it is
  // hidden.
  if (pPage->m_hWnd) return TRUE;
  const CDialogTemplateDesc* t = AfxFindDialogTemplate(pPage->m_nIDHelp);
  if (!t) return FALSE;
  CRect r;
  m_tab.GetWindowRect(&r);
  // The page is a child of the sheet, not of the tab control, so the rectangle goes from screen to
  // sheet coordinates. AdjustRect(FALSE) then shrinks it to the area inside the tabs.
  ScreenToClient(&r);
  m_tab.AdjustRect(FALSE, &r);
  if (!pPage->CreateEx(0, AFX_WND_CLASS, "", WS_CHILD, r, this, 0)) return FALSE;
  // Above the tab control, as the sheet shows it.
  pPage->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!AfxCreateDialogControls(pPage->m_hWnd, *t)) return FALSE;
  // Sent after the controls are created, so the page's WM_INITDIALOG handler can find them.
  pPage->SendMessage(WM_INITDIALOG, 0, 0);
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    // Without a window this only records the choice, which OnInitDialog carries out later.
    m_psh.nStartPage = (UINT)nPage;
    return TRUE;
  }
  if (nPage == m_nActive) return TRUE;
  if (CPropertyPage* old = GetPage(m_nActive)) {
    // A page that refuses to be left stays active, and the tab selection is put back to it.
    // SetCurSel sends no TCN_SELCHANGING or TCN_SELCHANGE, so OnNotify isn't entered again.
    if (!old->OnKillActive()) {
      m_tab.SetCurSel(m_nActive);
      return FALSE;
    }
    old->ShowWindow(SW_HIDE);
  }
  CPropertyPage* page = GetPage(nPage);
  if (!CreatePage(page)) return FALSE;
  // Set before OnSetActive, so that code called from there already sees this page as the active
  // one.
  m_nActive = nPage;
  m_tab.SetCurSel(nPage);
  page->OnSetActive();
  page->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* pParentWnd, BOOL bModal) {
  int cx = 200, cy = 100;
  for (int i = 0; i < GetPageCount(); ++i)
    if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(GetPage(i)->m_nIDHelp)) {
      cx = std::max(cx, t->cx);
      cy = std::max(cy, t->cy);
    }
  // The sheet is sized for its largest page, with 200 by 100 as the minimum. That minimum gives
  // 216 by 178: the tab control then covers y 4 to 138, and the buttons start at y 146.
  int width = cx + 16, height = cy + 26 + 16 + 36;
  HWND hParent = pParentWnd ? (pParentWnd ? pParentWnd->m_hWnd : nullptr) : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
  m_bModal = bModal;
  // -1 marks that EndDialog hasn't been called yet; DoModal relies on it to tell whose result
  // counts.
  m_nModalResult = -1;
  m_nActive = -1;
  if (!CreateEx(0, AFX_WND_CLASS, m_strCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, width, height, hParent,
                nullptr))
    return FALSE;
  {
    // The layout below is in client coordinates: the client gets the whole size.
    CRect outer, inner;
    GetWindowRect(&outer);
    GetClientRect(&inner);
    // CreateEx took the size as the outer size. Adding the difference between the outer and client
    // rectangles makes the client area exactly width by height.
    SetWindowPos(nullptr, 0, 0, width + outer.Width() - inner.Width(), height + outer.Height() - inner.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!m_tab.Create(WS_CHILD | WS_VISIBLE, CRect(4, 4, width - 4, height - 40), this, AFX_IDC_TAB_CONTROL))
    return FALSE;
  if (m_pTabImages) m_pTabImages->Remove(-1);
  for (int i = 0; i < GetPageCount(); ++i) InsertTab(i);
  struct {
    int id;
    LPCSTR text;
    bool show;
  } buttons[] = {{IDOK, "OK", !IsWizard()},
                 {IDCANCEL, "Cancel", true},
                 {ID_APPLY_NOW, "&Apply", !IsWizard() && !(m_psh.dwFlags & PSH_NOAPPLYNOW)},
                 {IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0},
                 {ID_WIZBACK, "< &Back", IsWizard() != FALSE},
                 {ID_WIZNEXT, "&Next >", IsWizard() != FALSE},
                 {ID_WIZFINISH, "Finish", IsWizard() != FALSE}};
  // Buttons are placed from right to left, 76 wide with a gap of 4, so the first shown entry ends
  // up rightmost. At a width of 416, OK is at x 332, Cancel at 252 and Apply at 172.
  int x = width - 4;
  for (auto& b : buttons) {
    if (!b.show) continue;
    x -= 80;
    HWND h = ::CreateWindowEx(0, "Button", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, height - 32, 76, 24, m_hWnd,
                              (HMENU)(INT_PTR)b.id, AfxGetInstanceHandle(), nullptr);
    // Nothing has changed yet; SetModified enables the button.
    if (b.id == ID_APPLY_NOW) ::EnableWindow(h, FALSE);
  }
  return OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog() {
  // A start page beyond the end falls back to the last page. An empty sheet gives -1 and activates
  // nothing.
  int start = std::min((int)m_psh.nStartPage, GetPageCount() - 1);
  if (start >= 0) SetActivePage(start);
  return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
  CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND hTop = pParent ? pParent->GetTopLevelParent()->GetSafeHwnd() : nullptr;
  // Remembers whether this call disables the parent. A parent that was already disabled, for
  // instance by another modal window, is left disabled on return.
  BOOL enabled = hTop && ::IsWindowEnabled(hTop);
  if (enabled) ::EnableWindow(hTop, FALSE);
  INT_PTR result = -1;
  if (CreateSheetWindow(pParent, TRUE)) {
    ShowWindow(SW_SHOW);
    INT_PTR answer = AfxCallModalResponder(this);
    // A result stored by EndDialog wins over the responder's answer. If neither exists, the sheet
    // counts as cancelled.
    result = m_nModalResult != -1 ? m_nModalResult : (answer == -1 ? IDCANCEL : answer);
    // Covers a cancel that didn't pass through PressButton, which would have called OnReset
    // already and stored a result.
    if (m_nModalResult == -1 && result == IDCANCEL)
      for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->m_hWnd) GetPage(i)->OnReset();
    // EndDialog merely hides a modal sheet, so its window is destroyed here, after the result has
    // been read.
    if (m_hWnd) DestroyWindow();
  }
  if (enabled) ::EnableWindow(hTop, TRUE);
  m_bModal = FALSE;
  return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) { return CreateSheetWindow(pParentWnd, FALSE); }

void CPropertySheet::EndDialog(int nEndID) {
  m_nModalResult = nEndID;
  // A modeless sheet ends at once. A modal one is only hidden, because DoModal is still working
  // with the window.
  if (!m_bModal && m_hWnd) DestroyWindow();
  else if (m_hWnd) ShowWindow(SW_HIDE);
}

// Applies every created page; a page that refuses is shown.
BOOL CPropertySheet::Apply() {
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* p = GetPage(i);
    // Pages without a window were never opened and have nothing to apply. Pages applied before a
    // refusal stay applied.
    if (p->m_hWnd && !p->OnApply()) {
      SetActivePage(i);
      return FALSE;
    }
  }
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
  return TRUE;
}

BOOL CPropertySheet::PressButton(int nButton) {
  if (!m_hWnd) return FALSE;
  CPropertyPage* active = GetPage(m_nActive);
  switch (nButton) {
    case PSBTN_OK:
    case PSBTN_FINISH:
      // The active page is checked first, then Finish asks OnWizardFinish, then all created pages
      // are applied. A refusal at any step leaves the sheet open.
      if (active && !active->OnKillActive()) return FALSE;
      if (nButton == PSBTN_FINISH && active && !active->OnWizardFinish()) return FALSE;
      if (!Apply()) return FALSE;
      EndDialog(nButton == PSBTN_FINISH ? ID_WIZFINISH : IDOK);
      return TRUE;
    case PSBTN_APPLYNOW:
      if (active && !active->OnKillActive()) return FALSE;
      return Apply();
    case PSBTN_CANCEL:
      if (active && !active->OnQueryCancel()) return FALSE;
      for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->m_hWnd) GetPage(i)->OnReset();
      EndDialog(IDCANCEL);
      return TRUE;
    case PSBTN_NEXT:
    case PSBTN_BACK: {
      if (!active) return FALSE;
      // The wizard handlers return -1 to stay, 0 for the neighbouring page, or the template id of
      // the page to go to.
      LRESULT target = nButton == PSBTN_NEXT ? active->OnWizardNext() : active->OnWizardBack();
      if (target == -1) return FALSE;
      int next = m_nActive + (nButton == PSBTN_NEXT ? 1 : -1);
      if (target) {
        // An id that matches no page leaves next at the neighbour. On the last of three pages Next
        // gives 3, which SetActivePage rejects with FALSE.
        for (int i = 0; i < GetPageCount(); ++i)
          if (GetPage(i)->m_nIDHelp == (UINT)target) next = i;
      }
      return SetActivePage(next);
    }
  }
  return FALSE;
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The normal routing goes first, so a handler in a derived sheet takes precedence over the
  // built-in button actions.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Only a real command may press a button. A non-null pHandlerInfo merely asks who would handle
  // it, and update requests carry another code.
  if ((UINT)nCode != CN_COMMAND || pHandlerInfo) return FALSE;
  switch (nID) {
    case IDOK: PressButton(PSBTN_OK); return TRUE;
    case IDCANCEL: PressButton(PSBTN_CANCEL); return TRUE;
    case ID_APPLY_NOW: PressButton(PSBTN_APPLYNOW); return TRUE;
    case ID_WIZBACK: PressButton(PSBTN_BACK); return TRUE;
    case ID_WIZNEXT: PressButton(PSBTN_NEXT); return TRUE;
    case ID_WIZFINISH: PressButton(PSBTN_FINISH); return TRUE;
  }
  return AfxRouteHelpCommand(this, nID, nCode, pExtra, pHandlerInfo);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr->hwndFrom == m_tab.m_hWnd) {
    if (hdr->code == TCN_SELCHANGING) {
      // While TCN_SELCHANGING is handled m_nActive still names the page being left, so that page
      // gets to decide.
      CPropertyPage* active = GetPage(m_nActive);
      *pResult = active && !active->OnKillActive();  // non-zero keeps the page
      return TRUE;
    }
    if (hdr->code == TCN_SELCHANGE) {
      // The control has already switched by now, so this is the new tab. SetActivePage isn't used
      // because it would run OnKillActive a second time.
      int n = m_tab.GetCurSel();
      if (CPropertyPage* old = GetPage(m_nActive)) old->ShowWindow(SW_HIDE);
      m_nActive = -1;  // kill-active already ran on TCN_SELCHANGING
      CPropertyPage* page = GetPage(n);
      if (page && CreatePage(page)) {
        m_nActive = n;
        page->OnSetActive();
        page->ShowWindow(SW_SHOW);
      }
      *pResult = 0;
      return TRUE;
    }
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    // Both keys are consumed even if a page refuses, so the focused control doesn't receive them.
    PressButton(pMsg->wParam == VK_RETURN ? PSBTN_OK : PSBTN_CANCEL);
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}
