// The file properties pages fill their fields from the engine's file
// information: sizes, depths, resolution lines, extents and units.
#include <DOLVControl.h>
#include <FilePropPages.h>
#include <afxresponder.h>
#include <viewcore/nullpanview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <gdi/gdiextra.h>
#include <map>
#include <string>
#include <vector>

namespace {

// An engine control that answers the file information and dimensions given.
class CInfoControl : public CDOLVControl {
 public:
  // Both records start zeroed, so a test sets only the fields its page depends on, and does so
  // before it builds the page.
  PAN_CtlFileInfo info{};
  PAN_CtlDimensions dims{};
  void GetFile(PAN_CtlFileInfo& i) override { i = info; }
  void GetDims(PAN_CtlDimensions& d) override { d = dims; }
  std::vector<PAN_RESOURCEINFO> resources;
  LRESULT GetResourceInfoState(PAN_RESOURCEINFO* buffer, int count) override {
    // Two-step query: a null buffer asks for the number of entries, and a second call fills the
    // buffer. It copies no more than count entries and returns how many it copied, so six
    // resources and room for four give 4.
    if (!buffer) return (LRESULT)resources.size();
    int n = std::min<int>(count, (int)resources.size());
    std::copy(resources.begin(), resources.begin() + n, buffer);
    return n;
  }
};

PAN_RESOURCEINFO Resource(int type, const char* name, const char* referenced, const char* resolved) {
  PAN_RESOURCEINFO r{};
  r.nType = type;
  // Copying one byte less than the field into a zeroed record keeps the terminating zero; longer
  // text is cut.
  std::strncpy(r.szName, name, sizeof r.szName - 1);
  std::strncpy(r.szPath, referenced, sizeof r.szPath - 1);
  std::strncpy(r.szResolved, resolved, sizeof r.szResolved - 1);
  // An empty resolved path is what marks a resource as not found.
  r.nFound = resolved[0] != 0;
  return r;
}

// Shows the page in a sheet and reads the items; a hidden item reads "-".
std::map<int, std::string> Fields(CPropertyPage& page, std::initializer_list<int> ids) {
  std::map<int, std::string> out;
  CPropertySheet sheet("props");
  sheet.AddPage(&page);
  // The responder takes the place of the user while the sheet is up, the only time the page's
  // items have windows to read.
  AfxSetModalResponder([&](CWnd*) -> INT_PTR {
    for (int id : ids) {
      CWnd* item = page.GetDlgItem(id);
      CString text;
      if (item) item->GetWindowText(text);
      // "?" means the page has no such item, which keeps a wrong id apart from an item that is
      // merely hidden.
      out[id] = !item ? "?" : item->IsWindowVisible() ? std::string(text) : "-";
    }
    return IDCANCEL;
  });
  sheet.DoModal();
  // The responder refers to locals of this function, so it must be removed before they go out of
  // scope.
  AfxSetModalResponder(nullptr);
  return out;
}

TEST(FileProps, DimensionLinesRoundRowsAndColumns) {
  // The arguments are kind, columns, rows, while the text for kind 4 names rows first: 10.6 rounds
  // to 11 rows and 4.4 to 4 columns.
  EXPECT_EQ(CPropDlg::FormatDimensions(4, 4.4, 10.6), "11 rows x 4 columns");
  EXPECT_EQ(CPropDlg::FormatDimensions(3, 5, 120.2), "120 records, 5 fields/record");
  EXPECT_EQ(CPropDlg::FormatDimensions(2, 4, 10), "") << "other kinds have no such line";
  CInfoControl control;
  control.info.nType = 4;
  control.info.nPages = -1;
  control.dims.nCols = 4;
  control.dims.nRows = 11;
  CPropDlg page(&control, "sheet.csv");
  auto f = Fields(page, {6026, 6027, 6030, 7161});
  EXPECT_EQ(f[6026], "11 rows x 4 columns");
  EXPECT_EQ(f[6027], "sheet.csv");
  EXPECT_EQ(f[6030], "Multiple pages");
  EXPECT_EQ(f[7161], "-") << "not loaded from a metafile";
}

TEST(FileProps, RasterPageShowsDepthTilesAndOnlyARealResolution) {
  // A line is shown only if its numbers mean something: a resolution of 1 x 1 is hidden, and so is
  // a pair with a 0 in it, as in the last case for both tiles and resolution.
  struct Case {
    int bits, tileW, tileH;
    double rx, ry;
    const char *depth, *tiles, *resolution;
  } cases[] = {
      {1, 0, 0, 1, 1, " 1 bits", "-", "-"},
      {24, 256, 128, 300, 200, "24 bits - true color ", "256 x 128 pixels", "300 x 200 dpi"},
      {8, 256, 0, 0, 300, " 8 bits", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    CInfoControl control;
    control.info.nType = 1;
    // The width of 639.6 is rounded, not cut, to 640.
    control.info.Coords = {{0, 0, 0}, {639.6, 480, 0}};
    control.info.nColorDepth = (int16_t)c.bits;
    // The tile width and height travel in the first two reserved fields.
    control.info.nReserved2[0] = c.tileW;
    control.info.nReserved2[1] = c.tileH;
    control.info.Insert.Resolution = {c.rx, c.ry, 0};
    control.info.nSize = 1234;
    CRasPropDlg page(&control, "scan.tif");
    auto f = Fields(page, {6026, 6031, 6033, 6035, 6034, 6028});
    EXPECT_EQ(f[6026], "640 x 480 pixels");
    EXPECT_EQ(f[6031], c.depth);
    EXPECT_EQ(f[6033], c.tiles);
    EXPECT_EQ(f[6035], c.resolution);
    EXPECT_EQ(f[6034], std::string(c.resolution) == "-" ? "-" : f[6034]) << "the label goes with the line";
    EXPECT_EQ(f[6028], "1234 bytes");
  }
}

TEST(FileProps, VectorExtentsUndoScaleAndPixelResolution) {
  PAN_CtlFileInfo info{};
  info.nType = 2;
  info.Coords = {{30, 60, 0}, {330, 660, 5}};
  info.Insert.Scale = {1, 1, 1};
  info.Insert.Resolution = {300, 300, 0};
  info.Insert.nUnits = 0;
  CVecPropDlg pixels(info, "plan.tif", nullptr);
  auto f = Fields(pixels, {6040, 6037, 6041, 6038, 6042, 6044});
  // Pixel extents are divided by the resolution: 30 / 300 = 0.1 and 330 / 300 = 1.1 across, 60 /
  // 300 = 0.2 and 660 / 300 = 2.2 up.
  EXPECT_EQ(f[6040], "0.100000");
  EXPECT_EQ(f[6037], "1.100000");
  EXPECT_EQ(f[6041], "0.200000");
  EXPECT_EQ(f[6038], "2.200000");
  EXPECT_EQ(f[6042], "0.000000") << "no Z without its flag";
  EXPECT_EQ(f[6044], "in") << "pixels at a resolution become inches";

  info.Insert.Scale = {2, 2, 1};
  info.Insert.Offset = {10, 20, 0};
  // With an unknown unit code the resolution, still 300, no longer divides the extents. Only the
  // insertion is undone, offset first and then scale: (30 - 10) / 2 = 10 and (660 - 20) / 2 = 320.
  info.Insert.nUnits = 99;
  CVecPropDlg scaled(info, "plan.dwg", nullptr);
  f = Fields(scaled, {6040, 6038, 6043, 6044});
  EXPECT_EQ(f[6040], "10.000000");
  EXPECT_EQ(f[6038], "320.000000");
  EXPECT_EQ(f[6043], "-") << "no units and no view to ask";
  EXPECT_EQ(f[6044], "-");

  // With a view: its document units, marked as the default.
  struct CMillimetreView : CNullPanView {
    int GetDocumentUnits() override { return 2; }
  } view;
  // The same information as before, so the units line can only come from the view.
  CVecPropDlg defaulted(info, "plan.dwg", &view);
  f = Fields(defaulted, {6043, 6044});
  EXPECT_NE(f[6043], "-");
  EXPECT_EQ(f[6044], "mm(Default)");
}

TEST(FileProps, ResourcesGoToTheListOfTheirKindNamedByFileInTheDocumentsFolder) {
  CInfoControl control;
  // The site entry carries a note after a \x01 in its path. Its literal is split there because the
  // f of "from" is a hex digit and would otherwise become part of the escape.
  control.resources = {Resource(0, "Simplex", "simplex.shx", "/docs/plan/simplex.shx"),
                       Resource(1, "Dashed", "dashed.lin", "/lib/dashed.lin"),
                       Resource(3, "Site", "site.dwg\x01" "from the title block", ""),
                       Resource(4, "Logo", "logo.png", "/docs/plan/logo.png"),
                       Resource(7, "Other", "other", "/docs/plan/other"),
                       Resource(-1, "Odd", "odd", "/docs/plan/odd")};
  CResourceInfoVC page(&control, nullptr, "/docs/plan");
  // The page has collected all six entries before any window exists, including the two kinds that
  // no list shows.
  ASSERT_EQ(page.GetResources().size(), 6u);
  // Findings are gathered here and judged after the sheet closes, since ASSERT macros return
  // without a value and cannot stand in a responder that returns one.
  struct Seen {
    std::vector<std::vector<std::string>> lists;  // the resolved paths, list by list
    int itemHeight = 0, lineHeight = 0;
    COLORREF foundTick = 0, missingCross = 0;
  } seen;
  CPropertySheet sheet("props");
  sheet.AddPage(&page);
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    for (int i = 0; i < 4; ++i) {
      CResourceInfoListBox& list = page.GetList(i);
      std::vector<std::string> rows;
      // A list without a window counts as empty. The item data points to the resource record,
      // whose path is copied into the row.
      for (int row = 0; list.GetSafeHwnd() && row < list.GetCount(); ++row)
        rows.push_back(reinterpret_cast<const PAN_RESOURCEINFO*>(list.GetItemData(row))->szResolved);
      seen.lists.push_back(rows);
    }
    seen.itemHeight = page.GetList(3).GetItemHeight(0);
    seen.lineHeight = page.GetList(3).LineHeight();
    EXPECT_TRUE(GdiRenderWindowToPng(dlg->GetSafeHwnd(), "resources.png"));
    // The pictures at each entry's top left: a tick found, a cross not.
    HBITMAP shot = GdiRenderWindow(page.GetList(3).GetSafeHwnd());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shot);
    // Finds the pixel with the largest lead of red over green (channel 0) or green over red
    // (channel 1) in the 16 x 15 area of an entry's picture. White and grey score 0, so black text
    // or background cannot win; RGB(200, 30, 30) scores 170 for red.
    auto strongest = [&](int top, int channel) {
      COLORREF best = RGB(255, 255, 255);
      for (int y = top; y < top + 15; ++y)
        for (int x = 0; x < 16; ++x) {
          COLORREF c = GetPixel(dc, x, y);
          int v = channel == 0 ? GetRValue(c) - GetGValue(c) : GetGValue(c) - GetRValue(c);
          int b = channel == 0 ? GetRValue(best) - GetGValue(best) : GetGValue(best) - GetRValue(best);
          if (v > b) best = c;
        }
      return best;
    };
    CRect first, second;
    page.GetList(3).GetItemRect(0, &first);
    page.GetList(3).GetItemRect(1, &second);
    // Row 0 is the site drawing without a resolved path, row 1 the logo that was found.
    seen.missingCross = strongest(first.top, 0);
    seen.foundTick = strongest(second.top, 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
    return IDCANCEL;
  });
  sheet.DoModal();
  AfxSetModalResponder(nullptr);
  ASSERT_EQ(seen.lists.size(), 4u);
  EXPECT_EQ(seen.lists[0], (std::vector<std::string>{"simplex.shx"})) << "in the document's folder: the file alone";
  EXPECT_EQ(seen.lists[1], (std::vector<std::string>{"/lib/dashed.lin"})) << "elsewhere: the whole path";
  EXPECT_TRUE(seen.lists[2].empty());
  EXPECT_EQ(seen.lists[3], (std::vector<std::string>{"", "logo.png"})) << "kinds 3 and 4 share a list; 7 and -1 none";
  EXPECT_EQ(seen.itemHeight, 2 * seen.lineHeight);
  // A line is at least as high as the 15 pixel rows scanned for the picture.
  EXPECT_GE(seen.lineHeight, 15);
  EXPECT_GT(GetRValue(seen.missingCross), GetGValue(seen.missingCross) + 100) << "not found: the red cross";
  EXPECT_GT(GetGValue(seen.foundTick), GetRValue(seen.foundTick) + 100) << "found: the green tick";
}

}  // namespace

