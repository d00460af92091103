// Texts of the conversion windows: string ids and keys, translated, with
// the English text where no translation exists.
#pragma once

#include <afxwin.h>

// The translated text of a string id of conversion (20064 "IDS_AUTO", 10109
// "IDS_OUTFILE_EXISTS", 59394 "IDS_CVT_LOADINGFILE", ...).
CString NyxCvtString(UINT id);
// The translated text of a key of conversion.
CString NyxCvtText(LPCSTR key);
