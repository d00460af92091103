// Translation of user-interface texts by key. Dialog templates, menus and
// string tables hold keys; callers translate them when they show them.
#pragma once

#include <afxwin.h>

#include <initializer_list>
#include <utility>

class AFX_EXT_CLASS CTranslationUtils {
 public:
  // The text of a key in the current language, else in English, else the
  // default text (second form) or the key itself.
  static CString sTranslate(LPCSTR key);
  static CString sTranslate(LPCSTR key, LPCSTR defaultText);
  // Two-letter abbreviation of the current language ("en" at start).
  static CString sGetCurLangAbbr();
  static void SetCurLang(LPCSTR langAbbr);
  // Adds texts of a language; a key added again takes the new text.
  static void AddTexts(LPCSTR langAbbr, std::initializer_list<std::pair<const char*, const char*>> texts);
};

class AFX_EXT_CLASS CDialogTranslate {
 public:
  // Replaces the caption and the control texts of a dialog, as its template
  // lists them, by their translations.
  static void TranslateDlg(CWnd* pDlg, UINT templateId, int flags = 0);
};

// Translates a key into buffer (at most size - 1 characters) and returns buffer.
AFX_EXT_API LPSTR gTranslateChars(LPCSTR key, LPSTR buffer, int size);
