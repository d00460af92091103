// Number texts, unit factors, the calibration factor kept per file format
// and the angle between two directions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <afxwin.h>
#include <ctlbase/panmodel.h>

#include "DOLVControl.h"
#include "MeasureFormat3D.h"

namespace {

TEST(MeasureFormat, DecimalValueNotationAndClamp) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {99999.0, 6, "99999"},          // the upper bound itself: general notation
      {99998.5, 6, "99998.500000"},   // fixed below it
      {12.5, 6, "12.500000"},
      {0, 6, "0"},
      {0.0001, 6, "0.0001"},          // the lower bound itself: general
      {0.00005, 6, "5e-05"},
      {-3.25, 2, "-3.25"},            // the magnitude decides
      {1.0 / 3, 25, "0.3333"},        // out of range: 4 decimals
      {1.0 / 3, -1, "0.3333"},
      {1.0 / 3, 18, "0.333333333333333315"},
      {1e300, 18, "1.00000000000000005e+300"},
  };
  for (const Case& c : cases) {
    std::string text;
    FormatDecimalValue(c.value, text, c.decimals);
    EXPECT_EQ(text, c.text) << c.value << " with " << c.decimals;
  }
}

TEST(MeasureFormat, PointsChooseNotationPerCoordinate) {
  std::string text;
  FormatPointWithDecimals(text, CPanPoint(0, 12, -0.5), 6);
  EXPECT_EQ(text, "(0, 12.000000, -0.500000)");
  // The decimals are clamped as for single values, and huge values in
  // general notation still give the whole text.
  FormatPointWithDecimals(text, CPanPoint(1e308, -1e308, 2), 99);
  EXPECT_EQ(text, "(1e+308, -1e+308, 2.0000)");
  FormatPoint3D(text, CPanPoint(1, 2, 3), 1);
  EXPECT_EQ(text, "(1.0, 2.0, 3.0)");
}

TEST(MeasureFormat, UnitFactorsGoThroughInches) {
  EXPECT_DOUBLE_EQ(GetUnitConversionFactor(2, 9, 0), 0.03937007874015748 / 12);
  EXPECT_DOUBLE_EQ(GetUnitConversionFactor(2, 9, 1), 0.0015500031000062 / 144);
  EXPECT_DOUBLE_EQ(GetUnitConversionFactor(1, 2, 0), 25.4);
  EXPECT_DOUBLE_EQ(GetUnitConversionFactor(7, 2, 0), 39.37007874015748 * 25.4);
  EXPECT_NEAR(GetUnitConversionFactor(7, 2, 0), 1000, 1e-9);
  EXPECT_NEAR(GetUnitConversionFactor(7, 2, 1), 1e6, 1e-3);
  EXPECT_NEAR(GetUnitConversionFactor(9, 10, 0), 1.0 / 3, 1e-15);
  // Codes the table does not know count as inches.
  EXPECT_EQ(GetUnitConversionFactor(3, 13, 0), 1);
  EXPECT_EQ(GetUnitConversionFactor(3, 13, 1), 1);
  EXPECT_DOUBLE_EQ(GetUnitConversionFactor(3, 2, 0), 25.4);
  // Compared as 16-bit codes.
  EXPECT_DOUBLE_EQ(GetUnitConversionFactor(0x10002, 9, 0), 0.03937007874015748 / 12);
}

TEST(MeasureFormat, ParsesTexts) {
  EXPECT_EQ(ParseDoubleText(nullptr), 0.0);
  EXPECT_EQ(ParseDoubleText("2.5"), 2.5);
  EXPECT_EQ(ParseDoubleText("-1e3"), -1000.0);
}

TEST(MeasureFormat, AngleIsClampedForParallelDirections) {
  EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 1, 0}), M_PI / 2, 1e-15);
  // Opposite directions whose normalised dot product rounds to just below -1.
  CPanPoint d(-0.7312715117751976, 0.6948674738744653, 0.5275492379532281);
  EXPECT_EQ(AngleBetween(d, CPanPoint(-d.x * 5, -d.y * 5, -d.z * 5)), M_PI);
  EXPECT_EQ(AngleBetween({0, 0, 0}, {1, 0, 0}), 0);
}

TEST(MeasureFormat, CalibrationAcceptsOnlyPositiveFactors) {
  EXPECT_DOUBLE_EQ(CalibratedFactor(1.0, true, 1.25), 1.25);
  EXPECT_DOUBLE_EQ(CalibratedFactor(2.0, true, 1.25), 2.5);
  EXPECT_DOUBLE_EQ(CalibratedFactor(1.25, false, 3), 3);
  for (double typed : {0.0, -2.0, 0.00001, std::nan("")})
    EXPECT_DOUBLE_EQ(CalibratedFactor(1.25, false, typed), 1.25) << typed;
  // A ratio that would take the factor to 0 or below keeps it.
  for (double ratio : {0.0, -1.0, 0.000001})
    EXPECT_DOUBLE_EQ(CalibratedFactor(1.25, true, ratio), 1.25) << ratio;
}

// The factor is kept under the document's format description.
class CalibrationStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("calib3d-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    app = new CWinApp("CalibrationTest");
    app->m_pszProfileName = strdup((dir / "calib.ini").string().c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &parent, 1));
    control.SetFile((std::string(NYX_SOURCE_DIR) + "/examples/bolts.json").c_str());
    ASSERT_EQ(control.GetError(), 0);
  }
  void TearDown() override {
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    free(const_cast<char*>(app->m_pszProfileName));
    app->m_pszProfileName = nullptr;
    delete app;
    std::filesystem::remove_all(dir);
  }
  std::string Stored() {
    PAN_CtlFileInfo info{};
    control.GetFile(info);
    char text[64] = "";
    GetPrivateProfileStringA("Calibrate", info.szDesc, "", text, sizeof text, app->m_pszProfileName);
    return text;
  }
  std::filesystem::path dir;
  CWinApp* app = nullptr;
  CWnd parent;
  CDOLVControl control;
};

TEST_F(CalibrationStoreTest, StoredUnderTheFormatDescription) {
  EXPECT_EQ(LoadCalibrationFactor(&control), 1.0);
  EXPECT_TRUE(StoreCalibrationFactor(&control, 1.25));
  EXPECT_EQ(Stored(), "1.25");
  EXPECT_EQ(LoadCalibrationFactor(&control), 1.25);
  // A factor of 0 or below is neither written nor, when found, used.
  EXPECT_FALSE(StoreCalibrationFactor(&control, 0));
  EXPECT_EQ(Stored(), "1.25");
  PAN_CtlFileInfo info{};
  control.GetFile(info);
  WritePrivateProfileStringA("Calibrate", info.szDesc, "-3", app->m_pszProfileName);
  EXPECT_EQ(LoadCalibrationFactor(&control), 1.0);
  EXPECT_EQ(LoadCalibrationFactor(nullptr), 1.0);
}

}  // namespace
