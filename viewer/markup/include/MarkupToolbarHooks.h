// What the markup view asks of the main frame's markup toolbars: the font
// name and size combos, the active-markup and current-layer combos, and the
// toolbars following the markup control. The program sets one object for
// the run; without one every call does nothing and the combos answer
// "nothing chosen".
#pragma once

#include <afxwin.h>

class CNyxView;

class IMarkupToolbarHooks {
 public:
  virtual ~IMarkupToolbarHooks() = default;
  // The selected index of a combo (the first copy on any toolbar); -1 none.
  virtual int GetComboSelection(UINT id) {
    (void)id;
    return -1;
  }
  // Selects index in every copy of a combo.
  virtual void SelectComboItem(UINT id, int index) { (void)id, (void)index; }
  // The face name at index of the font name combo; false without one.
  virtual BOOL GetComboFontName(int index, CString& face) {
    (void)index, (void)face;
    return FALSE;
  }
  // The size typed or chosen in the font size combo; 0 when it gives none.
  virtual int GetComboFontSize() { return 0; }
  // Shows a font in the font name and size combos; a selection of mixed
  // faces leaves the name blank.
  virtual void SetFontCombos(const LOGFONTA& font, BOOL mixed = FALSE) { (void)font, (void)mixed; }
  // The toolbars make markup index active and refill the layer combo with
  // its layers.
  virtual void SelectActiveMarkup(HWND control, int index) { (void)control, (void)index; }
  // The toolbars follow the control (markups, layers, font) and the main
  // frame refreshes its bars and menus.
  virtual void RefreshFromMarkup(CNyxView* view, HWND control) { (void)view, (void)control; }
};

// The program's hooks (never null). The caller keeps the object alive while
// it is set.
IMarkupToolbarHooks* NyxGetMarkupToolbarHooks();
void NyxSetMarkupToolbarHooks(IMarkupToolbarHooks* hooks);
