// Unit lists of the translation library beside CTranslationUtils's own
// length list: the area units.
#pragma once

#include <afxwin.h>

class CComboBox;

// Fills a combo box with the translated, capitalised names of the area
// units ("Square Millimeters"), in the order of the length list, the item
// data being the unit code, and selects unitCode (none when it is not
// listed). flags is not used.
AFX_EXT_API void FillAreaUnitComboCap(CComboBox* pCombo, int unitCode, int flags);
