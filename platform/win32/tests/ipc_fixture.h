// A private runtime folder per test, so shared objects of parallel tests (and
// of a viewer the developer runs) never meet.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace nyxtest {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/nyxrt-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    runtime = templ;
    setenv("NYX_RUNTIME_DIR", runtime.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("NYX_RUNTIME_DIR");
    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
  }
  std::string runtime;
};

}  // namespace nyxtest
