// Translation of menus, windows without templates, formatted texts, string
// table entries and the unit lists.
#include <uilang.h>
#include <uilangunits.h>

#include <afxcmn.h>

#include <cstring>

#include <string>

// Applies key lookup to whatever shows text: menus, windows, tab titles, string-table entries and
// unit lists. Apart from string-table entries and unit lists, the key is read from the item itself
// and overwritten by its translation, so a second pass looks up the translated text, not the key.
// Text that is no known key comes back unchanged. When a single argument is filled in, "%1" takes
// precedence over "%s", and a null argument counts as empty.
CString CTranslationUtils::sTranslateFormatString1(LPCSTR key, LPCSTR argument) {
  CString text = sTranslate(key);
  if (text.Find("%1") >= 0) {
    text.Replace("%1", argument ? argument : "");
    return text;
  }
  int at = text.Find("%s");
  // In "File %s not found" the marker is at 5, so Left(5) and Mid(7) frame the argument.
  if (at >= 0) text = text.Left(at) + (argument ? argument : "") + text.Mid(at + 2);
  return text;
}

void CTranslationUtils::TranslateMenu(CMenu* pMenu) {
  if (pMenu) TranslateMenu(pMenu->GetSafeHmenu());
}

// Works on one menu level by position and calls itself for each popup. Positions are used because
// separators and popups have no id of their own to go by.
void CTranslationUtils::TranslateMenu(HMENU hMenu) {
  if (!hMenu || !::IsMenu(hMenu)) return;
  int count = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < count; ++i) {
    UINT state = ::GetMenuState(hMenu, i, MF_BYPOSITION);
    if (state == (UINT)-1) continue;
    HMENU sub = ::GetSubMenu(hMenu, i);
    if (sub) state &= 0xFF;  // the high byte of a popup's state is its item count
    // Such items hold no string that could serve as a key, so they are left as they are.
    if (state & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)) continue;
    char text[512] = {};
    ::GetMenuStringA(hMenu, i, text, sizeof text, MF_BYPOSITION);
    // ModifyMenu sets the item's state anew from the flags it is given; without these a greyed or
    // checked item would lose its mark.
    UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK);
    if (text[0]) {
      CString t = sTranslate(text);
      if (sub)
        ::ModifyMenuA(hMenu, i, MF_BYPOSITION | MF_STRING | MF_POPUP | keep, (UINT_PTR)sub, t);
      else
        ::ModifyMenuA(hMenu, i, MF_BYPOSITION | MF_STRING | keep, ::GetMenuItemID(hMenu, i), t);
    }
    // Outside the test for text, so that the items of a popup with an empty caption are translated
    // too.
    if (sub) TranslateMenu(sub);
  }
}

void CDialogTranslate::Translate(CWnd* pWnd) {
  if (!pWnd || !pWnd->GetSafeHwnd()) return;
  CString text;
  pWnd->GetWindowText(text);
  if (!text.IsEmpty()) pWnd->SetWindowText(CTranslationUtils::sTranslate(text));
  // Only direct children are visited; windows nested deeper keep their text.
  for (HWND child = ::GetWindow(pWnd->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char buf[512] = {};
    ::GetWindowTextA(child, buf, sizeof buf);
    if (buf[0]) ::SetWindowTextA(child, CTranslationUtils::sTranslate(buf));
  }
}

void CDialogTranslate::TranslatePropSheet(CWnd* pSheet, int) {
  if (!pSheet || !pSheet->GetSafeHwnd()) return;
  CString text;
  pSheet->GetWindowText(text);
  if (!text.IsEmpty()) pSheet->SetWindowText(CTranslationUtils::sTranslate(text));
  for (HWND child = ::GetWindow(pSheet->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    ::GetClassNameA(child, name, sizeof name);
    if (std::strcmp(name, WC_TABCONTROL) != 0) continue;
    auto* tabs = static_cast<CTabCtrl*>(CWnd::FromHandle(child));
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
      char title[256] = {};
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = title;
      item.cchTextMax = sizeof title;
      // A tab without a title has no key, and writing to it would gain nothing.
      if (!tabs->GetItem(i, &item) || !title[0]) continue;
      CString translated = CTranslationUtils::sTranslate(title);
      // SetItem only reads the text, which makes the cast harmless, and translated outlives the
      // call.
      item.pszText = const_cast<LPSTR>(LPCSTR(translated));
      tabs->SetItem(i, &item);
    }
  }
}

BOOL CTraString::LoadString(UINT nID) {
  CString key;
  if (!key.LoadString(nID)) {
    // Cleared so that a text from an earlier successful load does not linger.
    Empty();
    return FALSE;
  }
  // The implicit assignment of CTraString hides that of CString, so the base operator has to be
  // named.
  CString::operator=(CTranslationUtils::sTranslate(key));
  return TRUE;
}

namespace {

// One row of a unit list. FillUnitCombo takes an array of exactly 11 rows, so a unit added to one
// list needs its counterpart in the other and a new size there, or the code does not compile.
struct UnitName {
  int code;
  const char* key;
};

// Fills the combo with the translated names, the item data being the unit
// code, and selects unitCode (none when it is not listed).
void FillUnitCombo(CComboBox* pCombo, const UnitName (&units)[11], int unitCode) {
  if (!pCombo || !pCombo->GetSafeHwnd()) return;
  pCombo->ResetContent();
  // Stays -1 when no row has the wanted code, and SetCurSel(-1) clears the selection.
  int selected = -1;
  for (const auto& u : units) {
    int i = pCombo->AddString(CTranslationUtils::sTranslate(u.key));
    if (i < 0) continue;
    pCombo->SetItemData(i, (DWORD_PTR)u.code);
    if (u.code == unitCode) selected = i;
  }
  pCombo->SetCurSel(selected);
}

}  // namespace

void CTranslationUtils::FillDistUnitComboPlural(CComboBox* pCombo, int unitCode, int) {
  // The length units in list order, with their codes and plural-name keys.
  static const UnitName units[] = {
      {12, "IDS_UNITS_MILS"},        {1, "IDS_UNITS_INCHES"},      {14, "IDS_UNITS_MICRONS"},
      {2, "IDS_UNITS_MILLIMETERS"},  {5, "IDS_UNITS_CENTIMETERS"}, {7, "IDS_UNITS_METERS"},
      {15, "IDS_UNITS_MICROINCHES"}, {9, "IDS_UNITS_FEET"},        {10, "IDS_UNITS_YARDS"},
      {11, "IDS_UNITS_MILES"},       {8, "IDS_UNITS_KILOMETERS"},
  };
  FillUnitCombo(pCombo, units, unitCode);
}

void FillAreaUnitComboCap(CComboBox* pCombo, int unitCode, int) {
  // The same units squared, in the same order.
  static const UnitName units[] = {
      {12, "IDS_UNITS_SQ_MILS"},        {1, "IDS_UNITS_SQ_INCHES"},      {14, "IDS_UNITS_SQ_MICRONS"},
      {2, "IDS_UNITS_SQ_MILLIMETERS"},  {5, "IDS_UNITS_SQ_CENTIMETERS"}, {7, "IDS_UNITS_SQ_METERS"},
      {15, "IDS_UNITS_SQ_MICROINCHES"}, {9, "IDS_UNITS_SQ_FEET"},        {10, "IDS_UNITS_SQ_YARDS"},
      {11, "IDS_UNITS_SQ_MILES"},       {8, "IDS_UNITS_SQ_KILOMETERS"},
  };
  FillUnitCombo(pCombo, units, unitCode);
}
