// The markup view's formatting dialogs and editing commands over a real
// markup window, the dialogs answered headless: colours, custom width and
// entity properties, moving to a layer and the layers dialog, the toolbar
// combos through the toolbar hooks, the font dialog, paste, editing texts
// and notes, the tree's markup made active or hidden and its entity gone to,
// turning and mirroring the markups with the drawing, and 3D dimensions.
#include "markupviewfixture.h"

#include <MarkupFormatDlgs.h>
#include <MarkupLayerDlgs.h>
#include <MarkupToolbarHooks.h>
#include <MrkUserData.h>
#include <NyxViewHooks.h>
#include <afxdlgs.h>
#include <gdi/gdiextra.h>
#include <viewcore/panfontdlg.h>

#include <iterator>
#include <notelib.h>
#include <win32/clipboard.h>

#include <map>

namespace {

// Sends the view the command ids a menu or toolbar would send, answers the dialogs they open
// through a modal responder and then reads the result back from the markup control itself.
// MarkupEditTest puts a fake toolbar behind the global hooks and replaces the control's window
// procedure, so that combo updates and requests to edit an entity are recorded. Layer, entity and
// attribute checks mostly concern the active markup, so tests with two markups switch between them
// before reading. The recordings in globals are shared by the tests and have to be cleared before
// they are counted.
std::vector<int32_t> g_edited;
WNDPROC g_controlProc = nullptr;
// Notes the entity id, which travels in lParam, and passes every message on, so the control still
// acts on the request.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == MRK_CTLM_EDITENTITY) g_edited.push_back((int32_t)l);
  return ::CallWindowProcA(g_controlProc, hwnd, msg, w, l);
}

// Toolbar combos as a test sets them.
struct FakeBars : IMarkupToolbarHooks {
  std::map<UINT, int> selection;
  std::vector<CString> faces{"Arial", "Courier New", "Times New Roman"};
  int size = 0;
  std::vector<std::pair<UINT, int>> selected;
  std::vector<LOGFONTA> shownFonts;
  int refreshes = 0;
  // A combo the test has not set answers -1, the usual value for no selection.
  int GetComboSelection(UINT id) override { return selection.count(id) ? selection[id] : -1; }
  void SelectComboItem(UINT id, int index) override { selected.emplace_back(id, index); }
  // An index outside faces, -1 for no selection included, leaves face untouched and answers FALSE.
  BOOL GetComboFontName(int index, CString& face) override {
    if (index < 0 || index >= (int)faces.size()) return FALSE;
    face = faces[(size_t)index];
    return TRUE;
  }
  int GetComboFontSize() override { return size; }
  void SetFontCombos(const LOGFONTA& font, BOOL) override { shownFonts.push_back(font); }
  void RefreshFromMarkup(CNyxView*, HWND) override { ++refreshes; }
};

class MarkupEditTest : public MarkupViewFixture {
 protected:
  void SetUp() override {
    // The base comes first because it makes the view and the markup window whose procedure is
    // replaced below.
    MarkupViewFixture::SetUp();
    NyxSetMarkupToolbarHooks(&bars);
    g_edited.clear();
    g_controlProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(Markup()->GetHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
  }
  void TearDown() override {
    // The global hook points at bars, a member of this test object, so it must be cleared before
    // the object goes.
    NyxSetMarkupToolbarHooks(nullptr);
    MarkupViewFixture::TearDown();
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
  // Asks the view about a command the way a menu does before it opens. The answer holds both the
  // enabled state and the check mark.
  CTestCmdUI Update(UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  // Copies an entity of the active markup. GetEntity is paired with PutEntity, whose 0 gives the
  // record back without storing it; tests that change an entity pass 1. The font is copied over
  // separately from the record the control filled.
  MRK_CtlEntity Read(int32_t id) {
    MRK_CtlEntity e{};
    e.nId = id;
    Markup()->GetEntity(&e);
    MRK_CtlEntity copy = CEntityInfo(e).m_entity;
    copy.font = e.font;
    Markup()->PutEntity(&e, 0);
    return copy;
  }
  // T has to be the type the control writes for the item, since it writes through a bare pointer:
  // double for the line width, int32_t for colour and layer, MRK_CtlFont for the font.
  template <typename T>
  T Attribute(int item) {
    T v{};
    Markup()->SendMsg(MRK_CTLM_GETATTRIBUTE, (WPARAM)item, reinterpret_cast<LPARAM>(&v));
    return v;
  }
  // Replaces the layer list of the active markup. The layers are all shown and have colour 0; a
  // name too long for szName is cut off.
  void SetLayers(std::initializer_list<const char*> names) {
    std::vector<MRK_CtlLayer> layers;
    for (const char* name : names) {
      MRK_CtlLayer l{};
      std::snprintf(l.szName, sizeof l.szName, "%s", name);
      l.bShown = 1;
      layers.push_back(l);
    }
    Markup()->SendMsg(MRK_CTLM_SETLAYER, layers.size(), reinterpret_cast<LPARAM>(layers.data()));
  }
  // Asks twice: with a count of 0 the control only answers how many layers there are, then it
  // fills an array of that size. A negative answer gives an empty list.
  std::vector<MRK_CtlLayer> Layers() {
    int n = (int)Markup()->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
    std::vector<MRK_CtlLayer> layers((size_t)std::max(0, n));
    if (n > 0) Markup()->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)n, reinterpret_cast<LPARAM>(layers.data()));
    return layers;
  }
  // Runs what with each modal dialog of the given class; others cancel.
  template <typename D>
  void Answer(std::function<INT_PTR(D*)> what) {
    // what is copied into the responder, which stays installed after Answer returns. The locals
    // that what itself refers to must live until the dialog has run.
    AfxSetModalResponder([what](CWnd* w) -> INT_PTR {
      if (auto* d = dynamic_cast<D*>(w)) return what(d);
      return IDCANCEL;
    });
  }
  // A second, untitled markup, made active.
  void AddMarkup() {
    CNyxMarkupFile second;
    second.MakeUntitled();
    view->LoadMarkups({&second}, FALSE);
    // The loaded markup is the last one, so with two markups its index is 2 - 1 = 1.
    Markup()->SetActiveMarkup(Markup()->GetMarkupCount() - 1);
  }
  static CComboBox* Combo(CWnd* dlg, int id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }
  // SetCurSel from code sends no CBN_SELCHANGE, so the notification is sent by hand to make the
  // dialog react as it does to a person's choice.
  static void Choose(CWnd* dlg, int id, int index) {
    Combo(dlg, id)->SetCurSel(index);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)dlg->GetDlgItem(id)->GetSafeHwnd());
  }
  // Selects a row of the layers dialog's grid as a click does.
  static void SelectRow(CRedLayerDlg* d, int row) {
    // As with the combos, the selection set from code is followed by the notification the dialog
    // waits for.
    d->GetTree().SetCurSel(row);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CRedLayerDlg::kTreeId, SFTTREEN_SELCHANGE), (LPARAM)d->GetTree().GetSafeHwnd());
  }
  // Presses OK; the dialog's answer when it ended, else -2 (still open).
  static INT_PTR PressOK(CDialog* d) {
    d->SendMessage(WM_COMMAND, IDOK, 0);
    // A dialog that has ended is no longer visible. -2 is no button's id, so a refused OK cannot
    // be taken for an answer.
    return d->IsWindowVisible() ? -2 : IDOK;
  }
  FakeBars bars;
};

// ---- the dialogs ------------------------------------------------------------------------------------

TEST_F(MarkupEditTest, ColourListsSelectTheEntryOfTheColourAndAnswerItsValue) {
  // Mode 0 lists -1, -2 and then the named colours, with custom last at 10. Mode 1 puts -3 in
  // front, which moves the rest by one: black goes from 9 to 10 and custom from 10 to 11. Colours
  // are 0x00BBGGRR, so 0x0000FF is red, and 0x123456 has no name and falls to custom.
  const struct {
    int mode, color, index;
  } cases[] = {{0, -1, 0},        {0, -2, 1},         {0, 0x0000FF, 2}, {0, 0x000000, 9}, {0, 0x123456, 10},
               {1, -3, 0},        {1, -1, 1},         {1, -2, 2},       {1, 0x000000, 10}, {1, 0x123456, 11}};
  for (const auto& c : cases) {
    CEntityColorDlg dlg(c.mode, c.color, &parent);
    // Starts at a value no list gives, so a dialog that never ran shows up as a failure.
    int shown = -5;
    Answer<CEntityColorDlg>([&](CEntityColorDlg* d) {
      shown = Combo(d, 6092)->GetCurSel();
      return PressOK(d);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, c.index) << c.mode << " " << c.color;
    EXPECT_EQ(dlg.GetColor(), c.color) << c.mode << " " << c.color;
  }
}

TEST_F(MarkupEditTest, ACancelledColourChooserKeepsTheNamedColourItHad) {
  CEntityColorDlg dlg(1, 0x00FF00, &parent);
  bool chooserOpened = false;
  // One responder serves both dialogs, because the colour chooser opens inside the Choose call
  // that picks the custom entry.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (dynamic_cast<CColorDialog*>(w)) {
      chooserOpened = true;
      return IDCANCEL;
    }
    auto* d = dynamic_cast<CEntityColorDlg*>(w);
    Choose(d, 6092, 10);  // black: no chooser
    EXPECT_FALSE(chooserOpened);
    Choose(d, 6092, 11);  // custom
    return PressOK(d);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(chooserOpened);
  // This is the colour given to the constructor: neither the black picked on the way nor the
  // cancelled chooser replaces it.
  EXPECT_EQ(dlg.GetColor(), 0x00FF00);
}

TEST_F(MarkupEditTest, PropertyWidthsShowInTheCustomFieldOnlyEditableForCustomize) {
  // Width 3 is item 2, one less than the width. Width 7 has no item and goes to Customize at 5,
  // with the field enabled. Width 0 selects nothing.
  const struct {
    int width, index;
    bool fieldOn;
    const char* field;
  } cases[] = {{3, 2, false, "3"}, {7, 5, true, "7"}, {0, -1, false, "0"}};
  for (const auto& c : cases) {
    CMrkEntityPropDlg dlg(-1, -3, 0, 0, c.width, 0, 0, 0, 1, view, FALSE, &parent);
    Answer<CMrkEntityPropDlg>([&](CMrkEntityPropDlg* d) {
      EXPECT_EQ(Combo(d, 1003)->GetCurSel(), c.index) << c.width;
      EXPECT_EQ(d->GetDlgItem(1016)->IsWindowEnabled(), c.fieldOn) << c.width;
      CString text;
      d->GetDlgItemText(1016, text);
      EXPECT_EQ(text, CString(c.field));
      return (INT_PTR)IDCANCEL;
    });
    dlg.DoModal();
  }
  // Customize with nothing typed gives 0; triangles, no fill, a 3D model's
  // alignment locked.
  CMrkEntityPropDlg dlg(0x0000FF, -3, 1, 7, 2, 3, 0, 4, 0, view, TRUE, &parent);
  Answer<CMrkEntityPropDlg>([&](CMrkEntityPropDlg* d) {
    // The TRUE passed to the constructor marks a 3D model, which locks this list; alignment 4
    // still comes back unchanged below.
    EXPECT_FALSE(Combo(d, 1017)->IsWindowEnabled());
    Choose(d, 1003, 5);
    d->SetDlgItemText(1016, "");
    return PressOK(d);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // The emptied field counts as 0; the width of 2 the dialog started with does not come back.
  EXPECT_EQ(dlg.m_nLineWidth, 0);
  EXPECT_EQ(dlg.m_nLineStyle, 7);
  EXPECT_EQ(dlg.m_nLineColor, 0x0000FF);
  EXPECT_EQ(dlg.m_nFillColor, -3);
  EXPECT_EQ(dlg.m_nArrows, 3);
  EXPECT_EQ(dlg.m_nLeaderAlign, 4);
  EXPECT_EQ(dlg.m_nTextBoxVisible, 0);
}

TEST_F(MarkupEditTest, PropertyListsAnswerTheValueOfTheChosenItem) {
  // The style list has no item for value 5: items 0 to 4 answer their own index, while 5 answers 6
  // and 6 answers 7. The fill list has -3 in front of the line list's entries, so red is item 2
  // for lines and 3 for fills.
  const struct {
    int style, lineColor, fillColor, fillType, arrows;  // item indexes
    int wantStyle, wantLine, wantFill;
  } cases[] = {{0, 0, 0, 0, 0, 0, -1, -3},         {4, 1, 1, 1, 1, 4, -2, -1},
               {5, 2, 2, 2, 2, 6, 0x0000FF, -2},   {6, 9, 3, 1, 3, 7, 0x000000, 0x0000FF},
               {3, 4, 10, 2, 0, 3, 0x00FF00, 0x000000}};
  for (const auto& c : cases) {
    // The starting colours are in neither list, so an answer that merely kept them would be
    // noticed.
    CMrkEntityPropDlg dlg(0x123456, 0x654321, 0, 0, 1, 0, 0, 0, 1, view, FALSE, &parent);
    Answer<CMrkEntityPropDlg>([&](CMrkEntityPropDlg* d) {
      Choose(d, 1009, c.style);
      Choose(d, 1012, c.lineColor);
      Choose(d, 1001, c.fillColor);
      Choose(d, 1014, c.fillType);
      Choose(d, 1013, c.arrows);
      return PressOK(d);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nLineStyle, c.wantStyle) << c.style;
    EXPECT_EQ(dlg.m_nLineColor, c.wantLine) << c.lineColor;
    EXPECT_EQ(dlg.m_nFillColor, c.wantFill) << c.fillColor;
    EXPECT_EQ(dlg.m_nFillType, c.fillType);
    EXPECT_EQ(dlg.m_nArrows, c.arrows);
  }
}

// A 120 by 20 white memory picture an item is drawn into through the
// dialog, which hands the drawing to the combo box.
struct ItemCanvas {
  static constexpr int kWidth = 120, kHeight = 20;
  ItemCanvas() {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    // Made to match the screen and not dc, since a new memory DC holds a monochrome bitmap and
    // would give a picture without colours.
    bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    ::ReleaseDC(nullptr, screen);
    // The DC's first bitmap is kept so the destructor can select it back; a bitmap still selected
    // into a DC cannot be deleted.
    old = ::SelectObject(dc, bitmap);
  }
  ~ItemCanvas() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  // Fills the canvas white before each item, so nothing of the one drawn before is counted.
  void Draw(CWnd* dlg, int id, int item, UINT state = 0) {
    RECT all = {0, 0, kWidth, kHeight};
    ::FillSolidRect(dc, &all, RGB(255, 255, 255));
    ::SetBkColor(dc, RGB(255, 255, 255));
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = (UINT)id;
    dis.itemID = (UINT)item;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = combo->GetSafeHwnd();
    dis.hDC = dc;
    dis.rcItem = all;
    // A real WM_DRAWITEM carries the item's data, so it is fetched from the combo for the drawing
    // code to use.
    dis.itemData = combo->GetItemData(item);
    dlg->SendMessage(WM_DRAWITEM, (WPARAM)id, (LPARAM)&dis);
  }
  // Drops the high byte so the result compares directly with RGB values.
  COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y) & 0xFFFFFF; }
  // Pixels of row y from x0 to x1 that are not white.
  int Inked(int y, int x0, int x1) const {
    // Each comparison adds 0 or 1. x1 itself is not counted, so 10 to 110 is 100 pixels.
    int n = 0;
    for (int x = x0; x < x1; ++x) n += At(x, y) != RGB(255, 255, 255);
    return n;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST_F(MarkupEditTest, OwnerDrawnItemsDrawTheirSwatchesAndPictures) {
  const COLORREF white = RGB(255, 255, 255), black = 0;
  CMrkEntityPropDlg dlg(-1, -3, 0, 0, 1, 0, 0, 0, 1, view, FALSE, &parent);
  Answer<CMrkEntityPropDlg>([&](CMrkEntityPropDlg* d) {
    ItemCanvas c;
    const int y = ItemCanvas::kHeight / 2;
    // Line colours: red's swatch is red inside a grey outline; "by layer"
    // shows its picture in the square.
    c.Draw(d, 1012, 2);
    EXPECT_EQ(c.At(5, y), RGB(255, 0, 0));
    // The left edge at x 0 belongs to the outline, while x 5 above lies inside the swatch.
    EXPECT_EQ(c.At(0, 4), RGB(0xC0, 0xC0, 0xC0));
    c.Draw(d, 1012, 0);
    EXPECT_GT(c.Inked(y, 0, 12), 0) << "the by-layer picture";
    // Selected: only the text area is highlighted, not the swatch.
    c.Draw(d, 1001, 3, ODS_SELECTED);  // fill list: red
    EXPECT_EQ(c.At(5, y), RGB(255, 0, 0));
    // Far right and near the top, so the point lies in the highlighted area clear of the item's
    // text.
    EXPECT_EQ(c.At(100, 1), ::GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF);

    // Widths: item 2 is a bar 3 pixels high, from x 10 to x 110.
    c.Draw(d, 1003, 2);
    int high = 0;
    // Counts the black pixels down column 60, halfway along the bar, which gives its height.
    for (int row = 0; row < ItemCanvas::kHeight; ++row) high += c.At(60, row) == black;
    EXPECT_EQ(high, 3);
    EXPECT_EQ(c.At(9, y), white);
    EXPECT_EQ(c.At(10, y), black);
    // Selected: white on the highlight colour.
    c.Draw(d, 1003, 2, ODS_SELECTED);
    EXPECT_EQ(c.At(60, y), white);
    EXPECT_EQ(c.At(60, 1), ::GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF);

    // Styles: solid is unbroken, dash is broken; the cloud rises above the
    // middle, the zigzag reaches 4 pixels above it.
    c.Draw(d, 1009, 0);
    // All 100 pixels from x 10 to 109 are inked, so the line has no gap.
    EXPECT_EQ(c.Inked(y, 10, 110), 100);
    c.Draw(d, 1009, 1);
    EXPECT_GT(c.Inked(y, 10, 110), 20);
    EXPECT_LT(c.Inked(y, 10, 110), 100);
    c.Draw(d, 1009, 5);
    EXPECT_GT(c.Inked(y - 3, 10, 110), 0);
    // Row 16, six pixels below the middle, has to stay white across the whole cloud.
    EXPECT_EQ(c.Inked(y + 6, 10, 110), 0) << "only the upper halves";
    c.Draw(d, 1009, 6);
    // One peak and the next trough of the zigzag: x 18 at row 6 and x 26 at row 14.
    EXPECT_EQ(c.At(18, y - 4), black);
    EXPECT_EQ(c.At(26, y + 4), black);

    // Arrows: heads at the end (1), at the start (2), both (3), none (0).
    const struct {
      int item;
      bool end, start;
    } arrows[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto& a : arrows) {
      c.Draw(d, 1013, a.item);
      // Both points lie 2 pixels off the middle row, beside the shaft, so they are black only
      // where an arrow head widens the line.
      EXPECT_EQ(c.At(ItemCanvas::kWidth - 16, y - 2) == black, a.end) << a.item;
      EXPECT_EQ(c.At(16, y + 2) == black, a.start) << a.item;
    }
    return (INT_PTR)IDCANCEL;
  });
  dlg.DoModal();
}

// ---- commands over the selection -------------------------------------------------------------------

TEST_F(MarkupEditTest, CustomWidthIsRefusedOutsideOneToTenAndAppliedInPixels) {
  int32_t box = Add(7, {{10, 10, 0}, {40, 30, 0}});
  Select({box});
  int tries = 0;
  Answer<CCustomThickDlg>([&](CCustomThickDlg* d) {
    d->SetDlgItemText(6043, "11");
    // The refused OK leaves the dialog running, so the same answer can go on to type a width that
    // is accepted.
    EXPECT_EQ(PressOK(d), -2) << "11 keeps the dialog open";
    ++tries;
    d->SetDlgItemText(6043, "4");
    return PressOK(d);
  });
  Command(32146);
  EXPECT_EQ(tries, 1);
  // A negative width counts pixels and a positive one drawing units, so 4 pixels are stored as -4.
  EXPECT_EQ(Read(box).dLineWidth, -4.0);
  // The width also becomes the markup's current one, not just that of the selected box.
  EXPECT_EQ(Attribute<double>(MRK_ATTR_LINEWIDTH), -4.0);
}

TEST_F(MarkupEditTest, EntityPropertiesStartFromTheSelectionAndApplyEveryAnswer) {
  int32_t a = Add(7, {{10, 10, 0}, {40, 30, 0}});
  int32_t b = Add(7, {{50, 10, 0}, {80, 30, 0}});
  {
    MRK_CtlEntity e{};
    e.nId = b;
    Markup()->GetEntity(&e);
    // Gives b a colour different from a's, so the selection has no shared colour for the dialog to
    // start from.
    e.crColor = 0x00FF00;
    Markup()->PutEntity(&e, 1);
  }
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_COLOR, 0xFF0000);
  Select({a, b});
  int startColor = -5;
  Answer<CMrkEntityPropDlg>([&](CMrkEntityPropDlg* d) {
    // Read before the first Choose, which would replace the starting value.
    startColor = d->m_nLineColor;
    Choose(d, 1012, 9);  // black
    Choose(d, 1009, 1);  // dash
    Choose(d, 1003, 2);  // 3 pixels
    Choose(d, 1013, 1);  // arrow at the end
    return PressOK(d);
  });
  Command(41183);
  EXPECT_EQ(startColor, 0xFF0000) << "colours that differ start from the current colour";
  for (int32_t id : {a, b}) {
    MRK_CtlEntity e = Read(id);
    EXPECT_EQ(e.crColor, 0);
    EXPECT_EQ(e.nLineStyle, 1);
    // Item 2 of the width list means 3 pixels, stored as a negative number.
    EXPECT_EQ(e.dLineWidth, -3.0);
    EXPECT_EQ(e.nArrowEnd, 1);
    EXPECT_EQ(e.nArrowStart, 0);
  }
  // The answers become the current attributes as well; the blue set before the command is replaced
  // by black.
  EXPECT_EQ(Attribute<int32_t>(MRK_ATTR_COLOR), 0);
  EXPECT_EQ(Attribute<int32_t>(MRK_ATTR_LINESTYLE), 1);
  EXPECT_EQ(Attribute<int32_t>(MRK_ATTR_ARROWEND), 1);
}

TEST_F(MarkupEditTest, MoveToLayerPreselectsTheSharedLayerAndMovesTheSelection) {
  SetLayers({"base", "notes", "red"});
  int32_t a = Add(2, {{10, 10, 0}, {40, 30, 0}});
  int32_t b = Add(2, {{50, 10, 0}, {80, 30, 0}});
  Select({a, b});
  // The one responder answers both runs of the command, so the vectors hold one entry for each
  // run.
  std::vector<int> preselected;
  std::vector<int> counts;
  Answer<CMarkupLayerList>([&](CMarkupLayerList* d) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(2035));
    preselected.push_back(list->GetCurSel());
    counts.push_back(list->GetCount());
    // No notification follows, so the dialog has to read the list's selection when OK is pressed.
    list->SetCurSel(2);
    return PressOK(d);
  });
  Command(32057);
  EXPECT_EQ(Read(a).nLayer, 2);
  EXPECT_EQ(Read(b).nLayer, 2);
  Select({a});
  {
    MRK_CtlEntity e{};
    e.nId = b;
    Markup()->GetEntity(&e);
    // The first run left both lines on layer 2; putting b on layer 1 makes the selection's layers
    // differ.
    e.nLayer = 1;
    Markup()->PutEntity(&e, 1);
  }
  Select({a, b});
  Command(32057);
  ASSERT_EQ(preselected.size(), 2u);
  EXPECT_EQ(preselected[0], 0) << "both on layer 0";
  EXPECT_EQ(preselected[1], -1) << "layers differ: nothing preselected";
  EXPECT_EQ(counts[0], 3);
}

TEST_F(MarkupEditTest, LayersDialogAsksBeforeLeavingTheCurrentLayerOffAndWritesOnOK) {
  SetLayers({"base", "notes"});
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LAYER, 1);
  int asked = 0;
  // The question must name the layer that is current when OK is pressed: "notes" the first time
  // and "base" the second, after the combo has changed.
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char* caption, UINT type) {
    ++asked;
    EXPECT_TRUE(type & MB_OKCANCEL);
    EXPECT_STREQ(caption, "Current Layer");
    EXPECT_NE(std::string(text).find(asked == 1 ? "notes" : "base"), std::string::npos) << text;
    return asked == 1 ? IDCANCEL : IDOK;
  });
  int current = -1;
  Answer<CRedLayerDlg>([&](CRedLayerDlg* d) {
    current = Combo(d, 6053)->GetCurSel();
    // Turning all layers off includes the current one, and that is what makes OK ask.
    d->SendMessage(WM_COMMAND, 2004, 0);  // all off
    EXPECT_EQ(PressOK(d), -2) << "Cancel keeps the dialog";
    // "base" is off too, so the next OK asks again, and this time the answer is OK.
    Choose(d, 6053, 0);
    return PressOK(d);
  });
  Command(32438);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(asked, 2);
  std::vector<MRK_CtlLayer> layers = Layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].bShown, 0);
  EXPECT_EQ(layers[1].bShown, 0);
  // The layer chosen in the dialog becomes the current one although it is now hidden.
  EXPECT_EQ(Attribute<int32_t>(MRK_ATTR_LAYER), 0);
  EXPECT_GT(bars.refreshes, 0);
}

TEST_F(MarkupEditTest, LayersAreDeletedRecolouredAndAddedButAMarkupKeepsItsLastLayer) {
  SetLayers({"base", "notes", "dims"});
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LAYER, 2);
  bool lastDeletable = true;
  int currentAfterDelete = -1;
  // Commands in the layers dialog open the colour and name dialogs inside it, so a single
  // responder tells the three apart by type.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* color = dynamic_cast<CColorDlg*>(w)) {
      Combo(color, 2028)->SetCurSel(2);  // green
      return PressOK(color);
    }
    if (auto* name = dynamic_cast<CRedLayerNameDlg*>(w)) {
      name->SetDlgItemText(2039, "  ");
      EXPECT_EQ(PressOK(name), -2) << "a blank name is refused";
      // The leading spaces are dropped: the layer is stored as "added".
      name->SetDlgItemText(2039, "  added");
      return PressOK(name);
    }
    auto* d = dynamic_cast<CRedLayerDlg*>(w);
    if (!d) return IDCANCEL;
    CSftCtl* rows = &d->GetTree();
    SelectRow(d, 1);  // notes
    d->SendMessage(WM_COMMAND, 6062, 0);  // delete
    // "dims", the third layer, was current. Deleting "notes" at row 1 still moves the choice to
    // row 0, "base".
    currentAfterDelete = Combo(d, 6053)->GetCurSel();
    SelectRow(d, 0);  // base
    d->SendMessage(WM_COMMAND, 2027, 0);  // colour
    // The new layer comes after the colour was chosen, so it gets the green just given to "base".
    d->SendMessage(WM_COMMAND, 2038, 0);  // new
    d->SendMessage(WM_COMMAND, 6062, 0);
    d->SendMessage(WM_COMMAND, 6062, 0);  // base and dims gone: "added" is left
    EXPECT_EQ(rows->GetCount(), 1);
    SelectRow(d, 0);
    lastDeletable = d->GetDlgItem(6062)->IsWindowEnabled();
    // The button is disabled, but the message goes straight to the dialog, so the command's own
    // handler has to refuse as well.
    d->SendMessage(WM_COMMAND, 6062, 0);
    EXPECT_EQ(rows->GetCount(), 1) << "the last layer stays";
    return PressOK(d);
  });
  Command(32438);
  EXPECT_EQ(currentAfterDelete, 0) << "the layer before the deleted one becomes current";
  EXPECT_FALSE(lastDeletable);
  std::vector<MRK_CtlLayer> layers = Layers();
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_STREQ(layers[0].szName, "added");
  EXPECT_EQ(layers[0].crColor, 0x00FF00) << "the new layer takes the colour chosen last";
  EXPECT_EQ(layers[0].bShown, 1);
  // The colour is kept in the profile file, so a new run gives it too.
  std::ifstream in(profile);
  std::string ini((std::istreambuf_iterator<char>(in)), {});
  // 65280 is 0x00FF00 written in decimal.
  EXPECT_NE(ini.find("DEF_LAYERCOLOR=65280"), std::string::npos) << ini;
}

TEST_F(MarkupEditTest, TheLayersOfAnotherMarkupAreOnlySwitched) {
  SetLayers({"base", "notes"});
  AddMarkup();
  SetLayers({"other"});
  bool recolour = true, rename = true, remove = true;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* d = dynamic_cast<CRedLayerDlg*>(w);
    if (!d) return IDCANCEL;
    // Two rows for the first markup's layers and one for "other"; the grid lists the layers of
    // both markups.
    EXPECT_EQ(d->GetTree().GetCount(), 3);
    SelectRow(d, 0);  // base, of the first markup
    recolour = d->GetDlgItem(2027)->IsWindowEnabled();
    rename = d->GetDlgItem(6060)->IsWindowEnabled();
    remove = d->GetDlgItem(6062)->IsWindowEnabled();
    // Switching a layer on and off stays possible where recolouring, renaming and deleting are
    // disabled.
    d->SendMessage(WM_COMMAND, 2006, 0);  // toggle
    return PressOK(d);
  });
  Command(32438);
  EXPECT_FALSE(recolour || rename || remove);
  // Layers() answers for the active markup, so the first one has to be active before its layers
  // are read.
  Markup()->SetActiveMarkup(0);
  std::vector<MRK_CtlLayer> layers = Layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].bShown, 0);
  EXPECT_EQ(layers[1].bShown, 1);
}

TEST_F(MarkupEditTest, TheLayerGridShowsChecksAndSwatchesAndItsRowsFollowTheLayers) {
  SetLayers({"base", "notes"});
  std::vector<MRK_CtlLayer> first = Layers();
  // The control takes the layer list as a whole, so one colour is changed by writing all the
  // layers back.
  first[1].crColor = 0x00FF00;
  Markup()->SendMsg(MRK_CTLM_SETLAYER, first.size(), reinterpret_cast<LPARAM>(first.data()));
  AddMarkup();
  SetLayers({"other"});
  // AddMarkup left the second markup active. Going back makes the new layer below belong to the
  // first.
  Markup()->SetActiveMarkup(0);
  std::vector<std::string> before, after;
  COLORREF swatchMiddle = 0, swatchCorner = 0;
  BOOL baseChecked = TRUE, notesChecked = FALSE;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* name = dynamic_cast<CRedLayerNameDlg*>(w)) {
      name->SetDlgItemText(2039, "added");
      return PressOK(name);
    }
    auto* d = dynamic_cast<CRedLayerDlg*>(w);
    if (!d) return IDCANCEL;
    CSftCtl& grid = d->GetTree();
    // Writes each row as its layer name and a sign, "+" for checked and "-" for unchecked.
    auto rows = [&] {
      std::vector<std::string> r;
      for (int i = 0; i < grid.GetCount(); ++i)
        r.push_back(std::string(grid.GetText(i, 1)) + (grid.GetItemLabelCheck(i) ? "+" : "-"));
      return r;
    };
    // A click on the check of the first row's label switches that layer.
    CRect content;
    EXPECT_TRUE(grid.GetDisplayCellRect(0, 0, TRUE, &content));
    // The check box lies to the left of the label's content, so a point 9 pixels before the
    // content hits it.
    grid.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(content.left - 9, content.CenterPoint().y));
    baseChecked = grid.GetItemLabelCheck(0);
    notesChecked = grid.GetItemLabelCheck(1);
    EXPECT_EQ(grid.GetText(1, 2), GetMarkupColorName(FindMarkupColor(0x00FF00)));
    // The swatch of "notes": the colour in its middle, white at its corner.
    CRect cell;
    EXPECT_TRUE(grid.GetDisplayCellRect(1, 2, FALSE, &cell));
    BITMAP bm{};
    ::GetObject(grid.GetBitmap(1, 2), sizeof bm, &bm);
    // The grid is rendered into a bitmap so its real pixels can be read.
    HBITMAP shot = GdiRenderWindow(grid.m_hWnd);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, shot);
    // Finds the swatch's top left corner: 2 pixels into the cell and centred in its height. A 10
    // pixel swatch in a 16 pixel cell would start 3 pixels down.
    const int x = cell.left + 2, y = cell.top + (cell.Height() - bm.bmHeight) / 2;
    swatchMiddle = ::GetPixel(dc, x + bm.bmWidth / 2, y + bm.bmHeight / 2);
    swatchCorner = ::GetPixel(dc, x + 1, y + 1);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(shot);
    before = rows();
    d->SendMessage(WM_COMMAND, 2038, 0);  // new, in the active (first) markup
    after = rows();
    return PressOK(d);
  });
  Command(32438);
  EXPECT_FALSE(baseChecked);
  EXPECT_TRUE(notesChecked) << "only the clicked row changes";
  EXPECT_EQ(swatchMiddle, RGB(0, 255, 0));
  EXPECT_EQ(swatchCorner, RGB(255, 255, 255));
  EXPECT_EQ(before, (std::vector<std::string>{"base-", "notes+", "other+"}));
  // The new row goes behind the last layer of its own markup and not to the end of the grid;
  // "base" keeps the state the click gave it.
  EXPECT_EQ(after, (std::vector<std::string>{"base-", "notes+", "added+", "other+"}));
  std::vector<MRK_CtlLayer> layers = Layers();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].bShown, 0);
  EXPECT_STREQ(layers[2].szName, "added");
}

TEST_F(MarkupEditTest, AnUnnamedOnlyLayerIsCalledZeroEvenWhenTheDialogIsCancelled) {
  SetLayers({""});
  Answer<CRedLayerDlg>([&](CRedLayerDlg*) { return (INT_PTR)IDCANCEL; });
  Command(32438);
  ASSERT_EQ(Layers().size(), 1u);
  // The responder cancelled, so the name does not depend on OK.
  EXPECT_STREQ(Layers()[0].szName, "0");
}

// ---- fonts and the toolbar combos -------------------------------------------------------------------

TEST_F(MarkupEditTest, FontCombosReachTheSelectionsTextMembersAndTheDefaultFont) {
  int32_t text = Add(MRK_KIND_TEXT, {{10, 10, 0}});
  Select({text});
  bars.size = 0;
  Command(36505);
  EXPECT_EQ(Read(text).font.lf.lfHeight, 12) << "an empty size combo gives 12";
  bars.size = 18;
  Command(36505);
  EXPECT_EQ(Read(text).font.lf.lfHeight, 18);
  // The size is kept twice, as the font's height and as a number in dValues[1], and the two have
  // to agree.
  EXPECT_EQ(Read(text).font.dValues[1], 18.0);
  EXPECT_EQ(Attribute<MRK_CtlFont>(MRK_ATTR_FONT).lf.lfHeight, 18);

  // Index 1 of the fake combo is the second face, "Courier New".
  bars.selection[36501] = 1;
  Command(36501);
  EXPECT_STREQ(Read(text).font.lf.lfFaceName, "Courier New");
  EXPECT_STREQ(Attribute<MRK_CtlFont>(MRK_ATTR_FONT).lf.lfFaceName, "Courier New");
  ASSERT_FALSE(bars.selected.empty());
  // The view also tells the combo to show the face it has applied.
  EXPECT_EQ(bars.selected.back(), std::make_pair(36501u, 1));
}

TEST_F(MarkupEditTest, TheFontDialogSetsFaceSizeAndStylesAndShowsTheFontInTheCombos) {
  int32_t text = Add(MRK_KIND_TEXT, {{10, 10, 0}});
  Select({text});
  bool opened = false;
  // The dialog starts from the selection's font, its size in points.
  {
    MRK_CtlEntity r{};
    r.nId = text;
    ASSERT_TRUE(Markup()->GetEntity(&r));
    std::strcpy(r.font.lf.lfFaceName, "DejaVu Sans");
    r.font.lf.lfHeight = 18;
    // The 1 stores the changed font, so the dialog opens with values unlike those it will be
    // given.
    Markup()->PutEntity(&r, 1);
  }
  CString startFace, startSize;
  Answer<CPanFontDialog>([&](CPanFontDialog* d) {
    opened = true;
    d->GetDlgItem(IDC_PANFONT_FACE)->GetWindowText(startFace);
    d->GetDlgItem(IDC_PANFONT_SIZE)->GetWindowText(startSize);
    EXPECT_EQ(d->m_cf.nFontType, SCREEN_FONTTYPE);
    d->GetDlgItem(IDC_PANFONT_FACE)->SetWindowText("Times New Roman");
    d->GetDlgItem(IDC_PANFONT_SIZE)->SetWindowText("24");
    Combo(d, IDC_PANFONT_STYLE)->SetCurSel(2);  // bold
    static_cast<CButton*>(d->GetDlgItem(IDC_PANFONT_UNDERLINE))->SetCheck(BST_CHECKED);
    return PressOK(d);
  });
  Command(41313);
  ASSERT_TRUE(opened);
  EXPECT_STREQ(startFace, "DejaVu Sans");
  EXPECT_STREQ(startSize, "18");
  MRK_CtlEntity e = Read(text);
  EXPECT_STREQ(e.font.lf.lfFaceName, "Times New Roman");
  EXPECT_EQ(e.font.lf.lfHeight, 24);
  // 700 is the weight Windows uses for bold.
  EXPECT_EQ(e.font.lf.lfWeight, 700);
  EXPECT_EQ(e.font.lf.lfUnderline, 1);
  EXPECT_EQ(e.font.lf.lfItalic, 0);
  MRK_CtlFont font = Attribute<MRK_CtlFont>(MRK_ATTR_FONT);
  EXPECT_EQ(font.lf.lfHeight, 24);
  EXPECT_EQ(font.dValues[1], 24.0);
  // Shown in the combos exactly once for one OK.
  ASSERT_EQ(bars.shownFonts.size(), 1u);
  EXPECT_STREQ(bars.shownFonts[0].lfFaceName, "Times New Roman");
}

// ---- paste, edit -----------------------------------------------------------------------------------

TEST_F(MarkupEditTest, PasteIsOfferedAfterACopyAndAddsTheCopiedEntities) {
  // The clipboard outlives a single test, and entities left on it would enable paste before
  // anything is copied.
  if (::OpenClipboard(nullptr)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
  int32_t line = Add(2, {{10, 10, 0}, {40, 30, 0}});
  EXPECT_FALSE(Update(57637).m_bEnabled) << "an empty clipboard";
  Select({line});
  ASSERT_TRUE(view->CopyMarkupSelection());
  EXPECT_TRUE(Update(57637).m_bEnabled);
  int before = Markup()->GetEntityCount(0);
  Command(57637);
  // The copy is a new entity beside the line it was made from, so the count goes up by one.
  EXPECT_EQ(Markup()->GetEntityCount(0), before + 1);
  int32_t locked = 1;
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  EXPECT_FALSE(Update(57637).m_bEnabled) << "a locked markup";
}

TEST_F(MarkupEditTest, EditTextAndNoteEditTheSelectedOneOrBeepWhenNoneCanBePicked) {
  int32_t box = Add(7, {{10, 10, 0}, {40, 30, 0}});
  EXPECT_FALSE(Update(40035).m_bEnabled) << "no text anywhere";
  int32_t text = Add(MRK_KIND_TEXT, {{60, 60, 0}});
  EXPECT_TRUE(Update(40035).m_bEnabled) << "nothing selected, a text exists";
  EXPECT_FALSE(Update(40036).m_bEnabled) << "no note";
  Select({box});
  EXPECT_FALSE(Update(40035).m_bEnabled) << "the selected box is no text";
  Select({text});
  EXPECT_TRUE(Update(41207).m_bEnabled);
  Command(40035);
  ASSERT_EQ(g_edited.size(), 1u);
  EXPECT_EQ(g_edited[0], text);

  // The command's own pick: a click that misses beeps and edits nothing.
  Markup()->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
  g_edited.clear();
  // The recorded beeps are not cleared, so the count from before the command is the base for
  // comparison.
  size_t beeps = NyxTest_MessageBeeps().size();
  // The click is posted before the command and waits in the queue until the command's own pick
  // takes it. Sent directly, it would be over before the command started.
  POINT miss = Client({150, 5, 0});
  ::PostMessageA(view->GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(miss.x, miss.y));
  Command(40035);
  EXPECT_TRUE(g_edited.empty());
  EXPECT_GT(NyxTest_MessageBeeps().size(), beeps);
}

// ---- the markup of the tree, turning with the drawing ----------------------------------------------

TEST_F(MarkupEditTest, TheTreesMarkupBecomesActiveAndIsShownOrHidden) {
  CFixtureView* rows = view;
  AddMarkup();
  ASSERT_EQ(Markup()->GetMarkupCount(), 2);
  Markup()->SetActiveMarkup(0);
  rows->treeMarkup = 0;
  EXPECT_FALSE(Update(41181).m_bEnabled) << "already active";
  // The fixture's view answers the tree questions from these fields, so no real tree is needed.
  rows->treeMarkup = 1;
  EXPECT_TRUE(Update(41181).m_bEnabled);
  int refreshes = bars.refreshes;
  Command(41181);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 1);
  EXPECT_GT(bars.refreshes, refreshes);
  if (CMrkUserDataSets* sets = view->GetUserDataSets()) EXPECT_EQ(sets->GetRecordedActive(), 1);

  ASSERT_TRUE(Markup()->IsMarkupVisibleAt(0));
  rows->treeMarkup = 0;
  // Acts on the tree's markup, 0, while markup 1 is the active one.
  Command(41182);
  EXPECT_FALSE(Markup()->IsMarkupVisibleAt(0));
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 1) << "the active markup stays";
  Command(41182);
  EXPECT_TRUE(Markup()->IsMarkupVisibleAt(0));

  // The toolbar's markup combo switches the same way.
  bars.selection[36503] = 0;
  Command(36503);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0);

  // Go to: the tree row's entity fills the view at four times its box.
  int32_t tiny = Add(MRK_KIND_LINE, {{100, 40, 0}, {102, 41, 0}});
  tagPAN_Rect before{}, after{};
  control.GetViewExtents(before);
  rows->treeEntity = 0;  // a markup row
  Command(41098);
  control.GetViewExtents(after);
  EXPECT_EQ(after.max.x - after.min.x, before.max.x - before.min.x) << "nothing to go to";
  rows->treeEntity = tiny;
  Command(41098);
  control.GetViewExtents(after);
  // The line's box is 2 units wide, and four times that gives a view 8 units wide.
  EXPECT_NEAR(after.max.x - after.min.x, 8.0, 1.0);
}

TEST_F(MarkupEditTest, UngroupNeedsTheGroupPlugInBesideTheProgramAndASelectedGroup) {
  int32_t a = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  int32_t b = Add(MRK_KIND_LINE, {{30, 30, 0}, {40, 40, 0}});
  // Counts entities that are not inside a group, so grouping two lines takes the count from 2 to
  // 1.
  auto topLevel = [&] { return Markup()->GetEntityCount(0); };
  Select({a, b});
  Command(41155);
  ASSERT_EQ(topLevel(), 1);
  int32_t group = 0;
  Markup()->GetEntityIds(0, &group, 1);
  int32_t plain = Add(MRK_KIND_LINE, {{50, 50, 0}, {60, 60, 0}});

  const struct {
    std::vector<int32_t> selection;
    bool plugIn;
    bool enabled;
  } cases[] = {{{}, true, false},
               {{plain}, true, false},
               {{group}, true, true},
               {{plain, group}, true, true},
               {{group}, false, false}};
  for (const auto& c : cases) {
    // The view looks for the plug-in by file name; a name in this list counts as missing.
    view->missingPlugIns = c.plugIn ? std::vector<std::string>{} : std::vector<std::string>{"rir_grop.dll"};
    Markup()->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
    for (int32_t id : c.selection) {
      int32_t item[4] = {1, 0, id, 1};
      Markup()->SendMsg(MRK_CTLM_SELECTITEM, 1, reinterpret_cast<LPARAM>(item));
    }
    EXPECT_EQ(Update(41156).m_bEnabled != 0, c.enabled) << c.selection.size() << " selected, plug-in " << c.plugIn;
  }
  // The group is selected; without the plug-in ungrouping does nothing.
  Command(41156);
  // The group and the plain line; the group from the last case is still selected.
  EXPECT_EQ(topLevel(), 2);
  view->missingPlugIns.clear();
  Command(41156);
  // The two lines of the group and the plain line.
  EXPECT_EQ(topLevel(), 3) << "the lines stand alone again";
}

TEST_F(MarkupEditTest, TheShowItemOfTheMarkupMenuNamesWhatItWillDo) {
  CFrameWnd& frame = *new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  CMenu bar;
  bar.CreateMenu();
  HMENU markupMenu = nullptr;
  // Only the ninth popup, at position 8, gets the show command, so the view has to find its item
  // there; the others hold unrelated ids.
  for (int i = 0; i < 9; ++i) {
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuA(sub, MF_STRING, i == 8 ? 41182 : 100 + i, "item");
    ::AppendMenuA(bar.GetSafeHmenu(), MF_POPUP, (UINT_PTR)sub, "menu");
    if (i == 8) markupMenu = sub;
  }
  frame.SetMenu(&bar);
  // The view reaches the menu bar through the application's main window.
  app.m_pMainWnd = &frame;
  auto text = [&] {
    char buffer[32] = {};
    ::GetMenuStringA(markupMenu, 0, buffer, sizeof buffer, MF_BYPOSITION);
    return std::string(buffer);
  };
  view->treeMarkup = 0;
  EXPECT_TRUE(Update(41182).m_bEnabled);
  EXPECT_EQ(text(), "Hide");
  EXPECT_EQ(::GetMenuItemID(markupMenu, 0), 41182u) << "the item keeps its command";
  Command(41182);
  ASSERT_FALSE(Markup()->IsMarkupVisibleAt(0));
  Update(41182);
  EXPECT_EQ(text(), "Show");
  // Without a selected markup row there is nothing to hide.
  Command(41182);
  view->treeMarkup = -1;
  Update(41182);
  // Markup 0 is visible again, so a tree row on it would give "Hide"; with no row the item reads
  // "Show".
  EXPECT_EQ(text(), "Show");
  // A hidden control disables it.
  ::ShowWindow(Markup()->GetHwnd(), SW_HIDE);
  EXPECT_FALSE(Update(41182).m_bEnabled);
  // Cleared before the frame is destroyed, so the application does not keep a pointer to a deleted
  // object.
  app.m_pMainWnd = nullptr;
  // Destroying a window destroys its menu too. The menu belongs to bar, so it is taken off the
  // frame first.
  frame.SetMenu(nullptr);
  frame.DestroyWindow();
}

TEST_F(MarkupEditTest, TurningAndMirroringTheDrawingTakesTheMarkupsAlong) {
  Add(2, {{10, 10, 0}, {40, 30, 0}});
  // Reads the angle and mirror state the markup control keeps for the drawing, not those of the
  // markups on their own.
  auto frame = [&] {
    double angle = 0;
    int32_t mirror = 0;
    Markup()->SendMsg(MRK_CTLM_GETROTATION, MRK_FRAME_DRAWING, reinterpret_cast<LPARAM>(&angle));
    Markup()->SendMsg(MRK_CTLM_GETMIRROR, MRK_FRAME_DRAWING, reinterpret_cast<LPARAM>(&mirror));
    return std::make_pair(angle, mirror);
  };
  Command(32100);
  EXPECT_NE(control.GetRotation(), 0.0) << "the drawing turned";
  // From 0, 90 degrees less is -90, which is kept as 270.
  EXPECT_EQ(frame(), std::make_pair(270.0, 0)) << "clockwise: 90 degrees off the markups' angle";
  Command(32084);
  EXPECT_NE(control.GetFlip(), 0) << "the drawing mirrored";
  EXPECT_EQ(frame().second, 1);
  Command(32101);
  // Unmirrored, this turn would add 90 and come to 0; mirrored it takes 90 off, so 270 becomes
  // 180.
  EXPECT_EQ(frame().first, 180.0) << "mirrored, counter-clockwise turns the other way round";
}

// Paints of a window inside the engine window.
int g_probePaints = 0;
LRESULT CALLBACK PaintProbe(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    // BeginPaint and EndPaint mark the window as painted. Without them WM_PAINT would keep coming
    // and the count would mean nothing.
    ++g_probePaints;
    PAINTSTRUCT ps;
    ::BeginPaint(hwnd, &ps);
    ::EndPaint(hwnd, &ps);
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, w, l);
}

// Lets the test claim that the PDF viewer shows the page, without a PDF being open.
struct PdfViewerHooks : INyxViewHooks {
  BOOL pdf = FALSE;
  BOOL IsPdfViewerMode(CNyxView*) override { return pdf; }
};

// Turning or mirroring the markups alone repaints the windows inside the
// engine window when the PDF viewer shows the page (they cover the view),
// and invalidates the view otherwise.
TEST_F(MarkupEditTest, TurningTheMarkupsAloneRepaintsWhatShowsThePage) {
  Add(2, {{10, 10, 0}, {40, 30, 0}});
  WNDCLASSA wc{};
  wc.lpfnWndProc = PaintProbe;
  wc.lpszClassName = "MarkupTurnPaintProbe";
  ::RegisterClassA(&wc);
  HWND picture = ::CreateWindowExA(0, "MarkupTurnPaintProbe", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                   control.GetSafeHwnd(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(picture);
  PdfViewerHooks hooks;
  NyxSetViewHooks(&hooks);
  for (BOOL pdf : {TRUE, FALSE}) {
    hooks.pdf = pdf;
    for (UINT id : {40005u, 40006u, 40007u, 40008u}) {
      ::UpdateWindow(picture);
      // Paints still due from the step before are done first and the counter is reset after them,
      // so what follows is the command's own work.
      view->UpdateWindow();
      g_probePaints = 0;
      Command(id);
      RECT pending{};
      // Only looks at the pending area: FALSE asks for no erasing, and the area stays invalid
      // until the next UpdateWindow.
      BOOL viewInvalid = ::GetUpdateRect(view->GetSafeHwnd(), &pending, FALSE);
      EXPECT_EQ(g_probePaints > 0, pdf != FALSE) << id << " pdf " << pdf;
      // Exactly one of the two happens: the inner window paints at once for a PDF, or the view is
      // left waiting to paint.
      EXPECT_EQ(viewInvalid != FALSE, pdf == FALSE) << id << " pdf " << pdf;
    }
  }
  // hooks is a local, so the global pointer to it is removed before it goes out of scope.
  NyxSetViewHooks(nullptr);
  ::DestroyWindow(picture);
  double angle = -1;
  Markup()->SendMsg(MRK_CTLM_GETROTATION, MRK_FRAME_MARKUP, reinterpret_cast<LPARAM>(&angle));
  EXPECT_EQ(angle, 0.0) << "two turns each way come back";
}

// The attachment commands stand still while the 3D explode dialog shows.
TEST_F(MarkupEditTest, AttachmentCommandsWaitWhileTheExplodeDialogShows) {
  int32_t link = AddLink(0, "plan", MRK_LINK_ATTACHMENT);
  ASSERT_NE(link, 0);
  Select({link});
  ASSERT_EQ(Markup()->GetSelectedCount(), 1);
  const UINT commands[] = {41218, 41211, 41216, 41206};
  for (UINT id : commands) EXPECT_TRUE(Update(id).m_bEnabled) << id;
  // Tool dialogs belong to the view's frame.
  CFrameWnd& frame = *new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  view->SetParent(&frame);
  ASSERT_TRUE(view->Create3DExplodeDlg());
  ASSERT_TRUE(view->Show3DExplodeDlg(1));
  // The selection has not changed since the first check, so it is the visible dialog that disables
  // the commands.
  for (UINT id : commands) EXPECT_FALSE(Update(id).m_bEnabled) << id;
  view->Show3DExplodeDlg(0);
  for (UINT id : commands) EXPECT_TRUE(Update(id).m_bEnabled) << id;
  view->Destroy3DExplodeDlg(TRUE);
  // Goes back to its first parent before the frame is destroyed, since a window takes its children
  // with it.
  view->SetParent(&parent);
  frame.DestroyWindow();
}

// ---- 3D dimension markups --------------------------------------------------------------------------

class MarkupDimensionTest : public MarkupEditTest {
 protected:
  // Runs once before the suite's first test. The dimension kinds come from these plug-ins, so they
  // must be loaded before MapEntityCode is asked for them.
  static void SetUpTestSuite() {
    for (const char* name : {"rir_rowk", "rir_pefs", "rir_tuzb", "rir_qoswen"})
      ASSERT_GT(MrkAddEntityPlugIn((std::string(NYX_MEASURE_PLUGINS) + "/" + name + ".so").c_str()), 0) << name;
  }
  // Maps a command code to the kind its plug-in registered; a result of 0 or less means there is
  // none. x shifts the 20 by 20 box so that dimensions do not overlap.
  int32_t AddKind(int code, double x) {
    int kind = view->MapEntityCode(code);
    EXPECT_GT(kind, 0) << code;
    return Add(kind, {{x, 10, 0}, {x + 20, 30, 0}});
  }
  // Like Exists, this answers for the active markup, so the tests switch markups before asking
  // about an entity.
  bool Hidden(int32_t id) { return (Read(id).dwFlags & MRK_EF_HIDDEN) != 0; }
  bool Exists(int32_t id) {
    MRK_CtlEntity e{};
    e.nId = id;
    bool found = Markup()->GetEntity(&e) != 0;
    Markup()->PutEntity(&e, 0);
    return found;
  }
};

TEST_F(MarkupDimensionTest, DimensionsOfEveryMarkupAreHiddenShownAndDeletedOthersStay) {
  doc.type = 7;
  int32_t line = Add(2, {{10, 60, 0}, {40, 80, 0}});
  int32_t linear = AddKind(1037, 10);
  int32_t arc = AddKind(1039, 60);
  AddMarkup();
  // Added while the second markup is active, so the dimensions are spread over two markups.
  int32_t angular = AddKind(1038, 100);
  Markup()->SetActiveMarkup(0);
  EXPECT_TRUE(Update(41089).m_bEnabled);
  EXPECT_EQ(Update(41089).m_nCheck, 0);

  // Given with the first markup active, it has to reach the second one too.
  Command(41089);
  EXPECT_TRUE(Hidden(linear) && Hidden(arc));
  Markup()->SetActiveMarkup(1);
  EXPECT_TRUE(Hidden(angular));
  // The check mark stands for hidden dimensions, so it was 0 while they were shown.
  EXPECT_EQ(Update(41089).m_nCheck, 1);
  Command(41089);
  EXPECT_FALSE(Hidden(angular));
  Markup()->SetActiveMarkup(0);
  EXPECT_FALSE(Hidden(linear));
  EXPECT_FALSE(Hidden(line));

  Select({line});
  EXPECT_FALSE(Update(41091).m_bEnabled) << "the selected line is no dimension";
  Select({arc});
  EXPECT_TRUE(Update(41091).m_bEnabled);
  Command(41091);
  ASSERT_EQ(g_edited.size(), 1u);
  EXPECT_EQ(g_edited[0], arc);

  Command(41088);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0) << "the active markup stays";
  EXPECT_FALSE(Exists(linear) || Exists(arc));
  EXPECT_TRUE(Exists(line));
  Markup()->SetActiveMarkup(1);
  EXPECT_FALSE(Exists(angular));
  // Neither markup has a dimension left, so there is nothing for the delete command to work on.
  EXPECT_FALSE(Update(41088).m_bEnabled) << "none left";

  doc.type = 1;
  EXPECT_FALSE(Update(41089).m_bEnabled) << "a 2D document";
}

}  // namespace
