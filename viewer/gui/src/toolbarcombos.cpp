// The toolbar combo boxes of the toolbar builder: reading the chosen
// entries, and filling them from the markup control, the view's layer sets
// and its user coordinate systems. Every copy of a combo on any toolbar is
// kept in step.
#include <NyxCombos.h>
#include <NyxToolbars.h>
#include <bcgp.h>
#include <notelib/mrkprotocol.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace {

// Moves state between the toolbar combos on one side and the markup control, the host and the
// callers on the other. Readers such as GetFontSize and GetActiveLayerSet ask only the first copy
// of a combo, while the fillers write to each copy they find, which is what makes the first one
// representative. UpdateFromMarkup is the widest refresh: it rebuilds the markup list, shows the
// font of the selection and ends in FillActiveLayerCombo. Several entry points do nothing while
// the host reports that it is busy.
constexpr UINT kFontName = 36501;
constexpr UINT kLayerSet = 36502;
constexpr UINT kActiveMarkup = 36503;
constexpr UINT kActiveLayer = 36504;
constexpr UINT kFontSize = 36505;
constexpr UINT kActiveUcs = 36506;

// Every combo button of a command on every toolbar, in toolbar order.
std::vector<CBCGPToolbarComboBoxButton*> Combos(UINT id) {
  std::vector<CBCGPToolbarComboBoxButton*> out;
  CObList buttons;
  CBCGPToolBar::GetCommandButtons(id, buttons);
  // GetNext moves p forward, so the loop has no step of its own. Buttons with the right command
  // but of another class, such as plain ones, fail the cast and are left out.
  for (POSITION p = buttons.GetHeadPosition(); p;)
    if (auto* c = DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, buttons.GetNext(p))) out.push_back(c);
  return out;
}

// Returns null when no toolbar carries the combo, so callers have to test the result.
CBCGPToolbarComboBoxButton* FirstCombo(UINT id) {
  auto all = Combos(id);
  return all.empty() ? nullptr : all.front();
}

// The toolbar button and the combo box inside it keep separate enabled states, so both are set.
// The inner box may have no window yet, hence the handle test.
void EnableCombo(CBCGPToolbarComboBoxButton* c, BOOL enable) {
  c->EnableWindow(enable);
  if (CComboBox* box = c->GetComboBox(); box && box->GetSafeHwnd()) box->EnableWindow(enable);
}

void DropWidth(CBCGPToolbarComboBoxButton* c) {
  if (CComboBox* box = c->GetComboBox()) CNyxToolbars::SetComboDropWidth(box);
}

}  // namespace

CComboBox* CNyxToolbars::GetComboBox(UINT id, int* selection) {
  CBCGPToolbarComboBoxButton* c = FirstCombo(id);
  // A selection of -1 means either that there is no such combo or that nothing is chosen in it.
  if (selection) *selection = c ? c->GetCurSel() : -1;
  return c ? c->GetComboBox() : nullptr;
}

void CNyxToolbars::SetComboText(int index, UINT id, LPCSTR text) {
  for (CBCGPToolbarComboBoxButton* c : Combos(id)) {
    // An index of 0 or more picks a list entry in any combo. A negative index writes free text,
    // but only for the font size: (-1, kFontSize, "13") shows 13, while the same call for the font
    // name changes nothing.
    if (index >= 0) c->SelectItem(index, TRUE);
    else if (id == kFontSize) c->SetText(text ? text : "");
  }
}

void CNyxToolbars::GetFontSize(int* size) {
  if (!size) return;
  *size = 12;
  if (CBCGPToolbarComboBoxButton* c = FirstCombo(kFontSize)) {
    // atoi stops at the first character that is not a digit, so "14.5" gives 14. Text without a
    // leading number gives 0 and leaves the size at 12.
    int value = atoi(c->GetText());
    if (value > 0) *size = value;
  }
}

void CNyxToolbars::GetFontName(int index, char* face, int size) {
  if (!face || size <= 0) return;
  CString name = "Arial";
  if (CBCGPToolbarComboBoxButton* c = FirstCombo(kFontName)) {
    // A real font combo is asked through its own GetFontName; any other combo class supplies the
    // item text. Arial remains when neither yields a name.
    if (auto* fonts = DYNAMIC_DOWNCAST(CFontComboBox, c->GetComboBox())) {
      char buffer[260] = {};
      if (fonts->GetFontName(index, buffer)) name = buffer;
    } else if (LPCSTR item = c->GetItem(index)) {
      name = item;
    }
  }
  // Cuts the name to the caller's buffer and always terminates it: with size 4, Arial becomes
  // "Ari".
  snprintf(face, size, "%s", (LPCSTR)name);
}

int CNyxToolbars::GetActiveLayerSet(CString& name, DWORD_PTR* value) {
  CBCGPToolbarComboBoxButton* c = FirstCombo(kLayerSet);
  // On a return of 0 the caller's name and value are left untouched.
  if (!c || c->GetCurSel() < 0) return 0;
  name = c->GetItem(c->GetCurSel());
  if (value) *value = c->GetItemData(c->GetCurSel());
  return 1;
}

int CNyxToolbars::OnActiveUcsCombo() {
  INyxToolbarHost* host = GetHost();
  if (host && host->IsBusy()) return 0;
  CBCGPToolbarComboBoxButton* c = FirstCombo(kActiveUcs);
  if (!c || c->GetCurSel() < 0) return 0;
  // The item data is the id that UpdateUcsCombo stored with the entry, not its position in the
  // list. 0 is also the answer for a busy host or no selection.
  return (int)c->GetItemData(c->GetCurSel());
}

void CNyxToolbars::SetComboDropWidth(CComboBox* combo) {
  if (!combo || !combo->GetSafeHwnd()) return;
  CClientDC dc(combo);
  CFont* font = combo->GetFont();
  // The text has to be measured in the combo's own font, because a new device context starts with
  // the system font.
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int widest = 0;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString text;
    combo->GetLBText(i, text);
    widest = std::max(widest, (int)dc.GetTextExtent(text).cx);
  }
  // The font belongs to the combo, so it must be out of the device context before dc is destroyed.
  if (old) dc.SelectObject(old);
  // Room for the longest text, an edge on both sides and the scroll bar: a text of 120 with an
  // edge of 2 and a bar of 17 gives 141.
  combo->SetDroppedWidth(widest + 2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CXVSCROLL));
}

void CNyxToolbars::FillActiveLayerCombo(CWnd* control, int markup) {
  if (!control || !control->GetSafeHwnd()) return;
  // Filling the combo also switches the control to this markup. That comes first because the layer
  // requests below carry no markup number.
  control->SendMessage(MRK_CTLM_SETACTIVEMARKUP, (WPARAM)markup, 0);
  int32_t active = 0;
  control->SendMessage(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LAYER, (LPARAM)&active);
  // Called with no buffer, the message gives the number of layers; the second call below fetches
  // them into the array.
  int count = (int)control->SendMessage(MRK_CTLM_GETLAYER, 0, 0);
  std::vector<MRK_CtlLayer> layers;
  if (count > 0) {
    try {
      layers.resize((size_t)count);
    } catch (const std::bad_alloc&) {
      return;  // the combos stay as they are
    }
    count = (int)control->SendMessage(MRK_CTLM_GETLAYER, (WPARAM)count, (LPARAM)layers.data());
    // The second answer decides the final length, and a negative one empties the list.
    layers.resize((size_t)std::max(0, count));
  }
  for (CBCGPToolbarComboBoxButton* c : Combos(kActiveLayer)) {
    c->RemoveAllItems();
    for (const MRK_CtlLayer& layer : layers) {
      // One zeroed byte more than the field, so a name that fills szName completely is still
      // terminated.
      char name[sizeof layer.szName + 1] = {};
      memcpy(name, layer.szName, sizeof layer.szName);
      c->AddItem(name);
    }
    c->SelectItem(active, TRUE);
  }
}

void CNyxToolbars::SelectActiveMarkup(CWnd* control) {
  if (!control || !control->GetSafeHwnd()) return;
  int active = (int)control->SendMessage(MRK_CTLM_GETACTIVEMARKUP, 0, 0);
  for (CBCGPToolbarComboBoxButton* c : Combos(kActiveMarkup)) c->SelectItem(active, TRUE);
  FillActiveLayerCombo(control, active);
}

void CNyxToolbars::SetFontCombos(const LOGFONTA* font, BOOL sizeBlank, BOOL faceBlank) {
  if (!font) return;
  // FALSE in the SelectItem calls here suppresses the notification, so showing a font is not taken
  // for the user choosing one.
  for (CBCGPToolbarComboBoxButton* c : Combos(kFontName)) {
    if (faceBlank) {
      c->SelectItem(-1, FALSE);
    } else {
      int match = -1;
      if (auto* fonts = DYNAMIC_DOWNCAST(CFontComboBox, c->GetComboBox()))
        match = fonts->MatchFont(font->lfFaceName, font->lfCharSet);
      else
        match = c->FindItem(font->lfFaceName);
      // A face that is not in the list is still shown, as plain text.
      if (match >= 0) c->SelectItem(match, FALSE);
      else c->SetText(font->lfFaceName);
    }
    DropWidth(c);
  }
  for (CBCGPToolbarComboBoxButton* c : Combos(kFontSize)) {
    if (sizeBlank) {
      c->SelectItem(-1, FALSE);
    } else {
      int match = -1;
      if (auto* sizes = DYNAMIC_DOWNCAST(CSizeComboBox, c->GetComboBox())) match = sizes->MatchSize(font->lfHeight);
      if (match >= 0) {
        c->SelectItem(match, FALSE);
      } else {
        CString text;
        // lfHeight is negative when it states a character height, so the sign is dropped: -16 is
        // shown as 16.
        text.Format("%d", abs((int)font->lfHeight));
        c->SetText(text);
      }
    }
    DropWidth(c);
  }
}

void CNyxToolbars::UpdateFromMarkup(CWnd* control, CView* view) {
  INyxToolbarHost* host = GetHost();
  if (!control || !control->GetSafeHwnd() || (host && host->IsBusy())) return;
  for (CBCGPToolbarComboBoxButton* c : Combos(kActiveMarkup)) {
    EnableCombo(c, host && view && host->IsInteractive(view));
    c->RemoveAllItems();
    for (int i = 0; i < (int)control->SendMessage(MRK_CTLM_GETMARKUPCOUNT, 0, 0); ++i) {
      CString name;
      // Without a host, or at the first name it cannot give, the list ends with what was added so
      // far.
      if (!host || !host->GetMarkupFileName(control, i, name)) break;
      c->AddItem(name, 0);
    }
    c->SelectItem((int)control->SendMessage(MRK_CTLM_GETACTIVEMARKUP, 0, 0), FALSE);
    DropWidth(c);
  }
  MRK_CtlQuery query{};
  // The font combos keep their contents unless this query returns 0 and the font attribute can be
  // read.
  if (control->SendMessage(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_SELECTION, (LPARAM)&query) == 0) {
    MRK_CtlFont font{};
    if (control->SendMessage(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, (LPARAM)&font)) SetFontCombos(&font.lf, FALSE, FALSE);
  }
  FillActiveLayerCombo(control, (int)control->SendMessage(MRK_CTLM_GETACTIVEMARKUP, 0, 0));
}

void CNyxToolbars::UpdateUcsCombo(CView* view) {
  INyxToolbarHost* host = GetHost();
  if (!host || !view || host->IsBusy()) return;
  std::vector<NyxUcsEntry> entries;
  BOOL enabled = FALSE;
  // A refusal by the host leaves the combos as they were; they are emptied only once there are
  // entries to show.
  if (!host->GetUcsEntries(view, entries, &enabled)) return;
  for (CBCGPToolbarComboBoxButton* c : Combos(kActiveUcs)) {
    EnableCombo(c, enabled);
    c->RemoveAllItems();
    // position counts only the entries added, since skipped ones take no place in the combo. With
    // A missing, B present and C current, C is selected at index 1. If none is current, index 0 is
    // selected.
    int current = 0, position = 0;
    for (const NyxUcsEntry& e : entries) {
      if (!e.exists) continue;
      c->AddItem(e.name.c_str(), (DWORD_PTR)e.id);
      if (e.current) current = position;
      ++position;
    }
    c->SelectItem(current, TRUE);
    c->SetVisible(TRUE);
    DropWidth(c);
  }
}

void CNyxToolbars::FillLayerSetCombo(CView* view) {
  INyxToolbarHost* host = GetHost();
  for (CBCGPToolbarComboBoxButton* c : Combos(kLayerSet)) {
    c->RemoveAllItems();
    CStringArray names;
    // With no view or host the combo is left empty rather than showing the sets of an earlier
    // view.
    if (view && host && host->GetLayerSetNames(view, names))
      for (INT_PTR i = 0; i < names.GetSize(); ++i) c->AddItem(names[i]);
    DropWidth(c);
  }
}
