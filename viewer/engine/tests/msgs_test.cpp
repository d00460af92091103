/*
 * Drives the control wrapper's option, selection, clipboard, search, convert and sort calls
 * against a live engine window and checks what comes back or which messages go out. The fixture
 * builds a one-page document in memory, registers it under a name and loads it by that name; the
 * selection test takes its entity ids from that same document. Engine refusals surface as thrown
 * CDOLVException pointers, and a wrapper without a window answers with defaults.
 */
#include <gtest/gtest.h>

#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>
#include <ctlbase/panprint.h>
#include <ctlbase/pantext.h>
#include <win32/clipboard.h>

#include "DOLVControl.h"

using namespace ctlbase;

namespace {

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 100}, &parent, 1));
    doc = DocumentBuilder().AddPage(200, 100).AddLine(0, 25, 200, 25).AddText(0, 50, 5, "Note").Build();
    RegisterDocument("mem:msgs", doc);
    c.SetFile("mem:msgs");
  }
  void TearDown() override {
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  CWnd parent;
  CDOLVControl c;
  std::shared_ptr<Document> doc;
};

}  // namespace

TEST_F(MessagesTest, OptionWordsGoAndComeBack) {
  c.SetShowAxes(FALSE);
  c.SetCullBackFaces(TRUE);
  c.SetPreciseHiddenLine(TRUE);
  c.SetDynamicDisplay(0x1234);
  c.SetOptions(0x2);
  c.SetDimLevel(0.25);
  COLORREF edge = 0x00FF00;
  c.SetSectionEdgeColor(&edge);
  EXPECT_FALSE(c.GetShowAxes());
  EXPECT_TRUE(c.GetCullBackFaces());
  EXPECT_TRUE(c.GetPreciseHiddenLine());
  EXPECT_EQ(c.GetDynamicDisplay(), 0x1234u);
  EXPECT_EQ(c.GetOptions(), 0x2u);
  EXPECT_EQ(c.GetDimLevel(), 0.25);
  COLORREF back = 0;
  c.GetSectionEdgeColor(&back);
  EXPECT_EQ(back, edge);
  DWORD nine = 77, out = 0;
  c.SetOption9(&nine);
  EXPECT_TRUE(c.GetOption9(&out));
  EXPECT_EQ(out, 77u);
  // A null target is refused with FALSE instead of being written through.
  EXPECT_FALSE(c.GetOption9(nullptr));

  // The section hatch's foreground pair and background getter send nothing.
  test::ClearMessageLog(c.GetHwnd());
  c.SetSectionHatchFgColor(edge);
  c.SetSectionHatchFgColor(&edge);
  c.GetSectionHatchBkColor(&back);
  c.SetCapsHigh(TRUE);
  EXPECT_TRUE(test::MessageLog(c.GetHwnd()).empty());

  // Without a window: the defaults.
  CDOLVControl none;
  EXPECT_EQ(none.GetDimLevel(), 0.5);
  EXPECT_EQ(none.GetOptions(), 0u);
  EXPECT_FALSE(none.GetShowAxes());
  PAN_CtlPrintOptions o{};
  EXPECT_EQ(none.PrintPreview(o), 1);
  // Without a window Convert hands its argument back, so a nonzero result is no proof of a
  // converter's address.
  EXPECT_EQ(none.Convert(3), 3);
  EXPECT_EQ(none.GetNumSels(), 0);
}

TEST_F(MessagesTest, SelectionAndCopyThroughTheWrapper) {
  PAN_EntityRef line(doc->pages[0].entities[0].id, nullptr), note(doc->pages[0].entities[1].id, nullptr);
  c.SelectEntity(2, line);
  // Mode 1 adds to the selection: the line stays selected and the count becomes 2.
  c.SelectEntity(1, note);
  EXPECT_EQ(c.GetNumSels(), 2);
  PAN_CtlSelItem items[2] = {};
  // The caller lends the array and states its room, 2 items; the call fills it and sets nSels.
  PAN_CtlSelList list{0, 2, items};
  c.GetSels(list);
  EXPECT_EQ(list.nSels, 2);
  EXPECT_EQ(items[1].nID, note.first);
  c.SelectEntity(2, note);
  c.Copy(PAN_COPY_TEXT);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "Note\r\n");
  // The handle stays the clipboard's property, so it is unlocked but not freed.
  GlobalUnlock(h);
  CloseClipboard();
  c.ClearSels();
  EXPECT_EQ(c.GetNumSels(), 0);
  // An entity that is not there passes the error check; a bad mode throws.
  c.SelectEntity(2, PAN_EntityRef(999, nullptr));
  EXPECT_EQ(c.GetNumSels(), 0);
  EXPECT_THROW(c.SelectEntity(5, line), CDOLVException*);
}

TEST_F(MessagesTest, SearchAndConvertThroughTheWrapper) {
  PAN_CtlSearchInfo s{};
  s.bDown = 1;
  // The lower-case text finds "Note", so with these settings case does not matter.
  s.pszText = "note";
  s.Start = {1, 1, 0};
  c.Search(s);
  EXPECT_EQ(s.nFound, 1);
  EXPECT_EQ(s.Hit.nRow, 1);

  // The converter's address fills a pointer-sized word.
  auto proc = reinterpret_cast<PAN_CONVERTPROC>(c.Convert(PAN_CONVERT_TEXT));
  ASSERT_NE(proc, nullptr);
  PAN_CtlConvertRequest r;
  r.pszPath = "wrapper_texts.txt";
  EXPECT_EQ(proc(c.GetHwnd(), &r), 0);

  // Engine refusals come back as the wrapper's exception.
  PAN_CtlSortInfo sort{0, 9, 0, 0, 0};
  // Starting at 0 makes the test fail if Sort returns without throwing.
  int code = 0;
  try {
    c.Sort(sort);
  } catch (CDOLVException* e) {
    code = e->GetErrorCode();
  }
  EXPECT_EQ(code, PAN_ERR_BADPARAM);
}
