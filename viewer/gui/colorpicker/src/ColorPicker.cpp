// The colour button, its popup palette and the translated colour dialog.
#include "ColorPicker.h"

#include <afxgdi.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <mutex>

namespace {
// Lets the user pick a colour: a click on the button opens a popup with a palette below it, and
// the palette's other-colour button opens a modal dialog. The popup answers once, with the colour
// or -1; the button then stores a chosen colour, deletes the popup and passes the value on to its
// parent. The answer has to be posted, not sent, because the button deletes the popup on receipt
// and the popup's own handler must have returned by then.
constexpr UINT kPaletteId = 8000;
constexpr UINT kColorDialogTemplate = 6537;

// Template 6537: the framework's colour dialog with its texts as keys.
void RegisterColorDialogTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> keys[] = {
        {"Color", "D_COLORDLG_CAPTION"},
        {"&Basic colors:", "D_COLORDLG_BASIC"},
        {"&Custom colors:", "D_COLORDLG_CUSTOM"},
        {"&Define Custom Colors >>", "D_COLORDLG_DEFINE"},
        {"OK", "D_OK"},
        {"Cancel", "D_CANCEL"},
        {"Hu&e:", "D_COLORDLG_HUE"},
        {"&Sat:", "D_COLORDLG_SAT"},
        {"&Lum:", "D_COLORDLG_LUM"},
        {"&Red:", "D_COLORDLG_RED"},
        {"&Green:", "D_COLORDLG_GREEN"},
        {"Bl&ue:", "D_COLORDLG_BLUE"},
        {"&Add to Custom Colors", "D_COLORDLG_ADD"}};
    auto key = [](const std::string& text) -> std::string {
      // A text found in the table is replaced by its key, so "&Red:" becomes D_COLORDLG_RED; other
      // texts stay as they are.
      for (const auto& [english, k] : keys)
        if (text == english) {
          // The English text is added only where the key has no translation yet, so texts already
          // loaded are kept.
          if (CTranslationUtils::sTranslate(k, "") == "") CTranslationUtils::AddTexts("en", {{k, english}});
          return k;
        }
      return text;
    };
    // The changes are made on a copy and registered under a separate number, so the framework's
    // own template keeps its texts.
    CDialogTemplateDesc d = CColorDialog::GetSystemTemplate();
    d.caption = key(d.caption);
    for (CDialogItemTemplate& item : d.items) item.text = key(item.text);
    AfxRegisterDialogTemplate(kColorDialogTemplate, d);
  });
}
}  // namespace

// Palette -------------------------------------------------------------------------------

BOOL CColorBarNyx::OpenColorDialog(const COLORREF colorDefault, COLORREF& colorRes) {
  CTraColorDialog dlg(colorDefault, 0, nullptr);
  // The dialog takes the focus from the popup. With the flag still set, OnKillFocus would answer
  // -1 and destroy the popup while the dialog is open.
  m_bCloseOnFocusLoss = 0;
  // On cancel colorRes keeps the value it came with, and the method still returns TRUE.
  if (dlg.DoModal() == IDOK) colorRes = dlg.GetColor();
  m_bCloseOnFocusLoss = 1;
  return TRUE;
}

// Popup ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxColorPopup, CWnd)
  ON_WM_CLOSE()
  ON_WM_KILLFOCUS()
  ON_COMMAND(kPaletteId, &CNyxColorPopup::OnColorChosen)
END_MESSAGE_MAP()

CNyxColorPopup::CNyxColorPopup(CWnd* pOwner, int x, int y, COLORREF color) : m_pOwner(pOwner), m_color(color) {
  LPCSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW, nullptr,
                                   (HBRUSH)(COLOR_WINDOW + 1));
  if (!CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, 100, 100,
                pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr))
    return;
  CRect client;
  GetClientRect(&client);
  // The placeholder only supplies the rectangle for the palette. Its window rectangle is in screen
  // coordinates and is converted before use.
  m_placeholder.Create("", 0, client, this, kPaletteId);
  CRect place;
  m_placeholder.GetWindowRect(&place);
  ScreenToClient(&place);
  m_palette.SetHorzMargin(0);
  m_palette.SetVertMargin(0);
  m_palette.EnableOtherButton(CTranslationUtils::sTranslate("IDS_MARKP_CUSTOMCOLOR"), TRUE, TRUE);
  m_palette.CreateControl(this, place, kPaletteId, 5);
  m_palette.SetColor(color);
  m_palette.SetHorzMargin(0);
  // The popup needs the focus, since losing it is what closes the popup when the user turns
  // elsewhere.
  SetFocus();
}

CNyxColorPopup::~CNyxColorPopup() {
  // After an answer the window is already gone and only the object is left to free.
  if (m_hWnd) DestroyWindow();
}

// One answer only: destroying the window takes its focus, which would
// answer again.
void CNyxColorPopup::Answer(COLORREF color) {
  if (m_bAnswered) return;
  m_bAnswered = true;
  if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->PostMessage(WM_NYX_COLORPICKED, (WPARAM)color, 0);
  DestroyWindow();
}

void CNyxColorPopup::OnColorChosen() {
  m_color = m_palette.GetColor();
  Answer(m_color);
}

// As a COLORREF, -1 is 0xFFFFFFFF, which cannot be mistaken for white, 0xFFFFFF.
void CNyxColorPopup::OnClose() { Answer((COLORREF)-1); }

void CNyxColorPopup::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  if (m_palette.m_bCloseOnFocusLoss && m_hWnd) Answer((COLORREF)-1);
}

// Picker --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorPicker, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &CColorPicker::OnClicked)
  ON_MESSAGE(WM_NYX_COLORPICKED, &CColorPicker::OnColorPicked)
END_MESSAGE_MAP()

CColorPicker::~CColorPicker() { delete m_pPopup; }

void CColorPicker::PreSubclassWindow() {
  // Button types are values and not single flags, so the whole type field is cleared first.
  // Without the owner-draw type DrawItem would not be called.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
}

void CColorPicker::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect r = lpDrawItemStruct->rcItem;
  const UINT state = lpDrawItemStruct->itemState;
  const int thumbX = GetSystemMetrics(SM_CXHTHUMB);
  const int thumbY = GetSystemMetrics(SM_CYVTHUMB);

  CRect arrow(r.right - thumbX - 2, r.top + 2, r.right - 2, thumbY);
  dc->DrawFrameControl(&arrow, DFC_SCROLL, DFCS_SCROLLDOWN | ((state & ODS_DISABLED) ? DFCS_INACTIVE : 0));

  r.bottom = r.top + thumbY + 2;
  dc->DrawEdge(&r, EDGE_SUNKEN, BF_RECT);

  // With an arrow 17 wide and the right edge at 100, the arrow spans 81 to 98. The edge moves to
  // 83, and shrinking by 1 and then 2 ends the colour field at 80, left of the arrow.
  r.right -= arrow.Width();
  r.DeflateRect(1, 1);
  dc->Draw3dRect(&r, 0x7B7B7B, 0xC8C8C8);

  r.DeflateRect(2, 2);
  if (!(state & ODS_DISABLED)) dc->FillSolidRect(&r, m_color);
  if (state & ODS_FOCUS) {
    r.DeflateRect(1, 1);
    dc->DrawFocusRect(&r);
  }

  CRect w;
  GetWindowRect(&w);
  // The height is corrected only when it differs, so drawing does not set off one resize after
  // another.
  if (w.Height() != thumbY + 2)
    SetWindowPos(nullptr, 0, 0, w.Width(), thumbY + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CColorPicker::OnClicked() {
  CRect w;
  GetWindowRect(&w);
  // A popup left from an earlier click is replaced; deleting null does nothing.
  delete m_pPopup;
  m_pPopup = new CNyxColorPopup(this, w.left, w.bottom, m_color);
}

LRESULT CColorPicker::OnColorPicked(WPARAM wParam, LPARAM) {
  const COLORREF color = (COLORREF)wParam;
  if (color != (COLORREF)-1) {
    m_color = color;
    Invalidate();
    UpdateWindow();
  }
  // The popup is gone and the pointer cleared before the parent hears of it, so a parent that
  // calls GetPopup gets null. The parent is told of a cancelled choice too, with -1.
  delete m_pPopup;
  m_pPopup = nullptr;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_NYX_COLORPICKED, wParam, (LPARAM)GetDlgCtrlID());
  return 0;
}

// Colour dialog -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTraColorDialog, CColorDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CTraColorDialog::CTraColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CColorDialog(clrInit, dwFlags, pParentWnd) {
  RegisterColorDialogTemplate();
  // The common dialog looks at the template name only when this flag is set.
  m_cc.Flags |= CC_ENABLETEMPLATE;
  m_cc.lpTemplateName = MAKEINTRESOURCE(kColorDialogTemplate);
}

// The short form: up to the define-custom-colours button.
BOOL CTraColorDialog::OnInitDialog() {
  CColorDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kColorDialogTemplate);
  CRect dlg, button;
  GetWindowRect(&dlg);
  if (CWnd* define = GetDlgItem(719)) {
    define->GetWindowRect(&button);
    SetWindowPos(nullptr, 0, 0, button.right - dlg.left + 12, dlg.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  // Set last, because the resize above already calls OnSize, which would otherwise apply the full
  // form at once.
  m_bInitialised = 1;
  return TRUE;
}

// The full form, whenever the dialog opens its custom-colour part.
void CTraColorDialog::OnSize(UINT nType, int cx, int cy) {
  CColorDialog::OnSize(nType, cx, cy);
  if (!m_bInitialised) return;
  CWnd* add = GetDlgItem(712);
  CWnd* ok = GetDlgItem(IDOK);
  if (!add || !ok) return;
  CRect dlg, a, o;
  GetWindowRect(&dlg);
  add->GetWindowRect(&a);
  ok->GetWindowRect(&o);
  // The size comes from the controls' places in the dialog and not from cx and cy, so an OnSize
  // set off by this call asks for the same size and the chain ends. With bottoms at 340 and 360
  // and the dialog's top at 100, the height is 360 - 100 + 10 = 270.
  SetWindowPos(nullptr, 0, 0, a.right - dlg.left + 12, std::max(a.bottom, o.bottom) - dlg.top + 10,
               SWP_NOMOVE | SWP_NOZORDER);
}
