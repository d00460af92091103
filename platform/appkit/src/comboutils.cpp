// Combo box helpers.
#include <winctrlutils.h>

int CWinCtrlUtils::AddStringToCombo(CComboBox* pCombo, LPCSTR text, DWORD_PTR data) {
  if (!pCombo || !pCombo->GetSafeHwnd()) return -1;
  // A sorted combo box may place the item anywhere, so the data follows the returned index.
  int i = pCombo->AddString(text ? text : "");
  if (i >= 0) pCombo->SetItemData(i, data);
  return i;
}
