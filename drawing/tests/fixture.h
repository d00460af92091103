// Test fixture of the CE_ layer: the test reader in place of the real
// readers, the library loaded, files in the test's scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dwgacc.h"
#include "test_reader.h"

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1); }
  void TearDown() override { CE_UnloadLibrary(); }

  // A file name of this test in the scratch folder.
  static std::string path(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "_" + info->name() + "_" + name;
  }

  // Writes a drawing of the test format and gives its path.
  static std::string drawing(const std::string& name, const std::string& head,
                             const std::string& body = "ENTITIES\nENDSEC\n") {
    const std::string p = path(name);
    testreader::write_drawing(p, head, body);
    return p;
  }

  testreader::Install readers_;
};

// Heads of the test format: DWG R12 (slot kind 1), DXF (2), DGN (3), DWG R14 (19).
constexpr const char* kDwg12 = "NYXTEST 1 0C00 1";
constexpr const char* kDxf = "NYXTEST 2 0C00 1";
constexpr const char* kDgn = "NYXTEST 3 0 1";
constexpr const char* kDwg14 = "NYXTEST 1 0E01 1";
