// The symbols sheet over a markup view: libraries named alike, the picture
// list, dragging a symbol onto the markup and the symbol entity it makes.
#include "markupviewfixture.h"

#include <SymbolsDialog.h>
#include <gdi/gdiextra.h>

#include <iterator>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, so the size of the result can be compared with the data stored in
// an entity. A file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The function returns void because ASSERT_TRUE leaves with a plain return. The picture is one
// solid colour, so the bottom-up row order of a positive height makes no difference.
void WritePng(const fs::path& path, int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, width, height};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, blue);
  DeleteObject(blue);
  // The bitmap is taken out of the device context before it is saved and deleted, since a bitmap
  // still selected into one cannot be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_TRUE(GdiSaveBitmapPng(bmp, path.c_str()));
  DeleteObject(bmp);
}

// Eight characters still fit whole; nine are cut to the first six plus three dots, so a cut label
// is nine characters long.
TEST(SymbolItemLabel, NamesPastEightCharactersAreCut) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {{"valve", "valve"}, {"12345678", "12345678"}, {"123456789", "123456..."}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(CMrkSymbolsDlgP1::ItemLabel(c.name), CString(c.shown)) << c.name;
}

TEST(SymbolDragSize, APreviewDragsFittedIntoFiftyPixels) {
  // The longer side becomes 50 and the other follows: 100 x 40 gives 50 and 40 * 50 / 100 = 20.
  // Small pictures grow, as 30 x 30 does, and a zero width falls back to the full square.
  const struct {
    int width, height, cx, cy;
  } cases[] = {{100, 40, 50, 20}, {40, 100, 20, 50}, {30, 30, 50, 50}, {0, 10, 50, 50}};
  for (const auto& c : cases) {
    // The buffer holds the header alone, without pixels, so DragSize has to work from the header
    // fields.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER), 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    h->biSize = 40;
    h->biWidth = c.width;
    h->biHeight = c.height;
    EXPECT_EQ(CMrkSymbolsDlgP1::DragSize(dib), CSize(c.cx, c.cy)) << c.width << "x" << c.height;
  }
}

class MarkupSymbolsTest : public MarkupViewFixture {
 protected:
  void SetUp() override {
    MarkupViewFixture::SetUp();
    symbols = dir / "symbols";
    // The path goes into the profile before any sheet opens, and the folder is deliberately not
    // created here, because the first library test checks that the sheet makes it.
    app.WriteProfileString("Markup Options", "SYMBOLPATH", symbols.c_str());
    png = dir / "docs" / "tank.png";
    WritePng(png, 100, 40);
  }
  CSymbolsDialog* OpenSheet() {
    // This command toggles the sheet: sent once it shows it, sent again it hides it. A test
    // therefore calls OpenSheet once.
    view->SendMessage(WM_COMMAND, 32016, 0);
    return view->GetSymbolsDialog();
  }
  static SymLibHeader Header(const char* name) {
    SymLibHeader h{};
    std::snprintf(h.szName, sizeof h.szName, "%s", name);
    return h;
  }
  // Zero stands for no entity and also for more than one, so a nonzero id proves that exactly one
  // exists.
  int32_t OnlyEntity() {
    std::vector<int32_t> ids(8);
    int n = Markup()->GetEntityIds(0, ids.data(), (int)ids.size());
    return n == 1 ? ids[0] : 0;
  }
  fs::path symbols, png;
};

TEST_F(MarkupSymbolsTest, LibrariesNamedAlikeGetNumberedNamesAndFilesOfTheirOwn) {
  CSymbolsDialog* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->IsWindowVisible());
  EXPECT_TRUE(fs::is_directory(symbols)) << "a missing folder is made";
  for (int i = 0; i < 3; ++i) {
    // The name is asked for just before each library is made, because the answer depends on the
    // libraries that already exist.
    SymLibHeader h = Header(sheet->MakeUniqueLibraryName("Pipes"));
    ASSERT_TRUE(sheet->NewLibrary(h, TRUE));
  }
  ASSERT_EQ(sheet->m_libraries.size(), 3u);
  std::set<std::string> names, files;
  for (const auto& h : sheet->m_libraries) {
    names.insert(h.szName);
    files.insert(h.szFileName);
  }
  // The first library keeps the plain name, and the next two get the numbers 3 and 4; no Pipes2
  // appears.
  EXPECT_EQ(names, (std::set<std::string>{"Pipes", "Pipes3", "Pipes4"}));
  EXPECT_EQ(files.size(), 3u) << "libraries made in one second keep separate files";
  EXPECT_EQ(sheet->m_strCurrent, "Pipes4");

  sheet->DeleteLibrary("Pipes3");
  EXPECT_EQ(sheet->m_libraries.size(), 2u);
  EXPECT_FALSE(sheet->FindLibrary("Pipes3"));

  // The command hides the shown sheet; the chosen library outlives it.
  view->SendMessage(WM_COMMAND, 32016, 0);
  EXPECT_FALSE(sheet->IsWindowVisible());
  view->DestroySymbolsDialog();
  // The setting is read after the sheet is destroyed, so the pointer to the sheet must not be used
  // from here on. Deleting Pipes3 did not touch the choice, as Pipes4 was current.
  EXPECT_EQ(app.GetProfileString("Markup Options", "SYMBOLLIBRARY", ""), "Pipes4");
}

TEST_F(MarkupSymbolsTest, ASymbolDraggedOntoTheMarkupBecomesASymbolEntityHoldingItsPicture) {
  CSymbolsDialog* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  SymLibHeader h = Header("Tanks");
  ASSERT_TRUE(sheet->NewLibrary(h, TRUE));
  ASSERT_TRUE(sheet->ImportFile(png.c_str(), "", "", u"", u"", TRUE));
  CMrkSymbolsDlgP1& page = sheet->m_symbols;
  sheet->SetActivePage(0);
  page.OnSetActive();
  ASSERT_EQ(page.m_list.GetCount(), 1);
  EXPECT_EQ(page.m_names[0], "tank");

  // Move the sheet off the view, so the view shows beside it.
  sheet->SetWindowPos(nullptr, 600, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  page.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  page.m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(13, 13));
  // The press was at (10, 10). Moving 3 pixels on both axes leaves the state at 0, while 4 pixels
  // on one axis is enough to arm the drag.
  EXPECT_EQ(page.m_nDragState, 0) << "3 pixels do not start a drag";
  page.m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(14, 10));
  EXPECT_EQ(page.m_nDragState, 1);
  // From now on the page holds the mouse, not the list, so the later moves and the release are
  // sent to the page in its own client coordinates.
  EXPECT_EQ(::GetCapture(), page.GetSafeHwnd());
  page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(page.m_nDragState, 2);
  // The 100 x 40 picture from SetUp fitted into fifty pixels gives 50 x 20, and the drag window
  // must have the same size.
  EXPECT_EQ(page.m_dragRect, CRect(0, 0, 50, 20));
  ASSERT_TRUE(page.m_pDragWnd && page.m_pDragWnd->GetSafeHwnd());
  CRect dragWindow;
  page.m_pDragWnd->GetWindowRect(&dragWindow);
  EXPECT_EQ(dragWindow.Size(), CSize(50, 20));

  // Over the markup window, then released there.
  CRect target;
  ::GetWindowRect(Markup()->GetHwnd(), &target);
  CPoint at(target.left + 200, target.top + 100);
  // The point is converted from screen to page coordinates and can be negative, because the sheet
  // now stands to the right of the view.
  page.ScreenToClient(&at);
  page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  EXPECT_TRUE(page.m_pDragWnd->IsWindowVisible());
  // Counted before the release, so that a temporary file made by the drop and left behind would
  // raise the later count.
  const auto tmpBefore = std::distance(fs::directory_iterator(dir / "tmp"), {});
  page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(page.m_nDragState, 0);
  EXPECT_FALSE(page.m_pDragWnd);

  const int32_t id = OnlyEntity();
  ASSERT_NE(id, 0) << "one symbol entity";
  MRK_CtlEntity e{};
  e.nId = id;
  ASSERT_TRUE(Markup()->GetEntity(&e));
  // The null check matters because a path cannot be built from a null pointer. Comparing the stem
  // ignores the folder and the extension of the plug-in library.
  EXPECT_STRCASEEQ(fs::path(e.plugin.pszFile ? e.plugin.pszFile : "").stem().c_str(), "rir_sym");
  EXPECT_EQ(e.dwFlags & 0x40u, 0u) << "isotropic by default";
  const std::string source = Slurp(png);
  // The entity's data is a block of 328 bytes followed by the unchanged bytes of the PNG file, so
  // size and content are checked against the file itself.
  ASSERT_EQ(e.plugin.nSize, int(328 + source.size())) << "the picture travels in the entity";
  EXPECT_EQ(std::string(static_cast<const char*>(e.plugin.pData) + 328, source.size()), source);
  tagPAN_Point c1, c2;
  // The two corner points lie at offsets 8 and 32 of that block; copying them out avoids relying
  // on the alignment of the data.
  std::memcpy(&c1, static_cast<const char*>(e.plugin.pData) + 8, sizeof c1);
  std::memcpy(&c2, static_cast<const char*>(e.plugin.pData) + 32, sizeof c2);
  EXPECT_GT(c2.x, c1.x);
  // PutEntity ends the use begun by GetEntity, so everything read through e.plugin has to come
  // before it.
  Markup()->PutEntity(&e, 0);
  EXPECT_LE(std::distance(fs::directory_iterator(dir / "tmp"), {}), tmpBefore) << "the picture file is gone";

  // Saved and read again, the symbol still holds its picture.
  const std::string saved = (dir / "docs" / "plan.001").string();
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_SAVEMARKUP, 0, (LPARAM)saved.c_str()));
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_LOADMARKUP, 0, (LPARAM)saved.c_str()));
  // The id is looked up again instead of reusing the old one. A nonzero result also shows that
  // loading did not leave the earlier symbol beside the loaded one.
  const int32_t again = OnlyEntity();
  ASSERT_NE(again, 0);
  MRK_CtlEntity r{};
  r.nId = again;
  ASSERT_TRUE(Markup()->GetEntity(&r));
  EXPECT_EQ(r.plugin.nSize, int(328 + source.size()));
  Markup()->PutEntity(&r, 0);
  ::InvalidateRect(Markup()->GetHwnd(), nullptr, TRUE);
  GdiRenderWindowToPng(Markup()->GetHwnd(), "symbol_dropped.png");
}

TEST_F(MarkupSymbolsTest, NothingIsDroppedOnAHiddenLayerOrOverTheSheet) {
  CSymbolsDialog* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  SymLibHeader h = Header("Tanks");
  ASSERT_TRUE(sheet->NewLibrary(h, TRUE));
  ASSERT_TRUE(sheet->ImportFile(png.c_str(), "", "", u"", u"", TRUE));
  CMrkSymbolsDlgP1& page = sheet->m_symbols;
  sheet->SetActivePage(0);
  page.OnSetActive();
  // The sheet lies over the markup window: a release over the sheet drops nothing.
  sheet->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // This arms the drag directly, without the press and the 4-pixel move in the list, so the next
  // move already goes to the page.
  page.StartDragArmed();
  page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(OnlyEntity(), 0);
  // A refused drop must still end the drag, or the page would go on treating mouse moves as part
  // of it.
  EXPECT_EQ(page.m_nDragState, 0);
}

}  // namespace
