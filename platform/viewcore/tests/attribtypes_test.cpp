#include <gtest/gtest.h>

#include "viewcore/attribtypes.h"

TEST(DensityFactor, ConvertsStoredUnitsToKilogramsPerCubicMetre) {
  // Engine codes: length 1 mm, 3 cm, 5 m, 7 foot; mass 1 kg, 2 mg, 3 pound,
  // 0 (no unit: grams). Expected values are the physical densities.
  struct Case {
    int length, mass;
    double kgPerM3;
  } cases[] = {
      {5, 1, 1.0},                 // kg/m³ stays
      {3, 0, 1000.0},              // g/cm³
      {7, 3, 16.018463373960138},  // lb/ft³
      {1, 2, 1000.0},              // mg/mm³: 1e-6 kg in 1e-9 m³
      {12, 2, 1e12},               // mg/µm³: 1e-6 kg in 1e-18 m³
      {0, 3, 27679.904710203125},  // lb/in³
  };
  for (const auto& c : cases)
    EXPECT_NEAR(PanUtil_DensityFactor(c.length, c.mass, 5, 1), c.kgPerM3, c.kgPerM3 * 1e-12)
        << c.length << " " << c.mass;
}

TEST(DensityFactor, NoConversionTargetsAndVanishingBases) {
  // Length 14 and mass 8 as targets leave that part alone.
  EXPECT_DOUBLE_EQ(PanUtil_DensityFactor(3, 1, PAN_LENGTH_NONE, 1), 1.0);
  EXPECT_DOUBLE_EQ(PanUtil_DensityFactor(5, 3, 5, PAN_MASS_NONE), 1.0);
  EXPECT_DOUBLE_EQ(PanUtil_DensityFactor(3, 3, PAN_LENGTH_NONE, PAN_MASS_NONE), 1.0);
}

TEST(UnitCodes, ApplicationLengthCodesMapBothWays) {
  struct Case {
    int app, engine;
  } cases[] = {{1, 0},  {2, 1},  {5, 3},   {7, 5},   {8, 6},  {9, 7},
               {10, 8}, {11, 9}, {12, 10}, {14, 12}, {15, 13}};
  for (const auto& c : cases) {
    EXPECT_EQ(PanUtil_ConvertLengthUnit(c.app), c.engine) << c.app;
    EXPECT_EQ(PanUtil_ConvertLengthUnit(c.engine, false), c.app) << c.engine;
  }
  EXPECT_EQ(PanUtil_ConvertLengthUnit(0), 0);  // pixels have no engine unit

  // Each application unit lands on an engine unit of the same length (the
  // millimetres per unit of the application's unit table).
  struct Length {
    int app;
    double mm;
  } lengths[] = {{1, 25.4},       {2, 1},     {5, 10},       {7, 1000},   {8, 1e6},     {9, 304.8},
                 {10, 914.4},     {12, 0.0254}, {14, 0.001}, {15, 2.54e-5}};
  for (const auto& l : lengths)
    EXPECT_NEAR(PanUtil_InchesPerLengthUnit(PanUtil_ConvertLengthUnit(l.app)) * 25.4, l.mm, l.mm * 1e-12) << l.app;
  EXPECT_EQ(PanUtil_ConvertMassUnit(1), 1);
  EXPECT_EQ(PanUtil_ConvertMassUnit(9), 0);
}

TEST(CustomAttributes, SetReplacesByNameAndKeepsOrder) {
  CPanAttribCustomAttributes a;
  a.Set("b", "1");
  a.Set("a", "2");
  a.Set("b", "3");
  ASSERT_EQ(a.items.size(), 2u);
  EXPECT_EQ(a.items[0], std::make_pair(std::string("b"), std::string("3")));
  ASSERT_NE(a.Find("a"), nullptr);
  EXPECT_EQ(*a.Find("a"), "2");
  EXPECT_EQ(a.Find("c"), nullptr);
}

TEST(Color, RoundTripsThroughAColourReference) {
  zeph::Color c = zeph::Color::FromRef(0x123456);
  EXPECT_EQ(c, zeph::Color(0x56, 0x34, 0x12));
  EXPECT_EQ(c.ToRef(), 0x123456u);
}
