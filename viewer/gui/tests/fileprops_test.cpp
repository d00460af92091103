// The file properties pages fill their fields from the engine's file
// information: sizes, depths, resolution lines, extents and units.
#include <DOLVControl.h>
#include <FilePropPages.h>
#include <afxresponder.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// An engine control that answers the file information and dimensions given.
class CInfoControl : public CDOLVControl {
 public:
  PAN_CtlFileInfo info{};
  PAN_CtlDimensions dims{};
  void GetFile(PAN_CtlFileInfo& i) override { i = info; }
  void GetDims(PAN_CtlDimensions& d) override { d = dims; }
};

// Shows the page in a sheet and reads the items; a hidden item reads "-".
std::map<int, std::string> Fields(CPropertyPage& page, std::initializer_list<int> ids) {
  std::map<int, std::string> out;
  CPropertySheet sheet("props");
  sheet.AddPage(&page);
  AfxSetModalResponder([&](CWnd*) -> INT_PTR {
    for (int id : ids) {
      CWnd* item = page.GetDlgItem(id);
      CString text;
      if (item) item->GetWindowText(text);
      out[id] = !item ? "?" : item->IsWindowVisible() ? std::string(text) : "-";
    }
    return IDCANCEL;
  });
  sheet.DoModal();
  AfxSetModalResponder(nullptr);
  return out;
}

TEST(FileProps, DimensionLinesRoundRowsAndColumns) {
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
    control.info.Coords = {{0, 0, 0}, {639.6, 480, 0}};
    control.info.nColorDepth = (int16_t)c.bits;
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
  EXPECT_EQ(f[6040], "0.100000");
  EXPECT_EQ(f[6037], "1.100000");
  EXPECT_EQ(f[6041], "0.200000");
  EXPECT_EQ(f[6038], "2.200000");
  EXPECT_EQ(f[6042], "0.000000") << "no Z without its flag";
  EXPECT_EQ(f[6044], "in") << "pixels at a resolution become inches";

  info.Insert.Scale = {2, 2, 1};
  info.Insert.Offset = {10, 20, 0};
  info.Insert.nUnits = 99;
  CVecPropDlg scaled(info, "plan.dwg", nullptr);
  f = Fields(scaled, {6040, 6038, 6043, 6044});
  EXPECT_EQ(f[6040], "10.000000");
  EXPECT_EQ(f[6038], "320.000000");
  EXPECT_EQ(f[6043], "-") << "no units and no view to ask";
  EXPECT_EQ(f[6044], "-");
}

}  // namespace
