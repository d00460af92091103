// Translation of user-interface texts by key. Dialog templates, menus and
// string tables hold keys; callers translate them when they show them.
#pragma once

#include <afxwin.h>

#include <initializer_list>
#include <span>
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
  // Gives English texts to the keys that have no text yet; a text a
  // translation file or an earlier call gave is kept.
  static void AddEnglishDefaults(std::span<const std::pair<const char*, const char*>> texts);

  // Names the profile INI file that holds the user's settings. Its [Options]
  // TRA_NAME names the translation file ("de.tra": language "de") in the
  // program's folder, which is read; without one the language is English.
  static void SetAppProfile(LPCSTR profileName);
  static CString GetAppProfile();
  // Reads a translation file: a header line "abbreviation,name,number",
  // then lines KEY=text ("\n" and "\t" stand for line end and tab; lines
  // beginning with ';' are comments). The texts join the language named by
  // langAbbr. FALSE when the file cannot be read.
  static BOOL LoadTranslationFile(LPCSTR path, LPCSTR langAbbr);
  // The translation with "%1" (every one) or else the first "%s" replaced
  // by the argument.
  static CString sTranslateFormatString1(LPCSTR key, LPCSTR argument);
  // Replaces the text of every item of the menu and its sub-menus by its
  // translation, keeping ids, states and sub-menus.
  static void TranslateMenu(CMenu* pMenu);
  static void TranslateMenu(HMENU hMenu);
  // Fills a combo box with the translated plural names of the length units,
  // the item data being the unit code, and selects unitCode (none when it
  // is not listed). flags is not used.
  static void FillDistUnitComboPlural(CComboBox* pCombo, int unitCode, int flags);
};

class AFX_EXT_CLASS CDialogTranslate {
 public:
  // Replaces the caption and the control texts of a dialog, as its template
  // lists them, by their translations.
  static void TranslateDlg(CWnd* pDlg, UINT templateId, int flags = 0);
  // The same for a window without a template: its text and the text of each
  // child window are taken as keys.
  static void Translate(CWnd* pWnd);
  // The caption of a property sheet or frame and the titles of its tabs
  // (when it has a tab control) taken as keys and translated. flags is not
  // used.
  static void TranslatePropSheet(CWnd* pSheet, int flags = 0);
};

class AFX_EXT_CLASS CDialogLayout {
 public:
  // The layout of a translated dialog made good again: each shown label
  // (static control) that its text no longer fits grows to fit it, as far as
  // the client area allows, and the shown controls to its right on its row
  // move right by as much, narrowing where they would pass the client area.
  // templateId names the dialog's template; a dialog without one is laid out
  // the same way.
  static void LayoutDlg(CWnd* pDlg, UINT templateId);
};

// A string-table entry (a key) held as its translation.
class AFX_EXT_CLASS CTraString : public CString {
 public:
  // FALSE (and empty) when the string table has no entry of that id.
  BOOL LoadString(UINT nID);
};

// Translates a key into buffer (at most size - 1 characters) and returns buffer.
AFX_EXT_API LPSTR gTranslateChars(LPCSTR key, LPSTR buffer, int size);
