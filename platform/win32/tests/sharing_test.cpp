// Share modes of CreateFile: opens that refuse each other, in one process and
// across processes, and what a refused open leaves alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "sys_fixture.h"

namespace {

using nyxtest::readFile;
using nyxtest::writeFile;

class Sharing : public nyxtest::SysTest {
 protected:
  HANDLE open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
    return CreateFileA(file.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  void SetUp() override {
    SysTest::SetUp();
    file = path("held.txt");
    writeFile(file, "keep me");
  }
  std::string file;
};

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

TEST_F(Sharing, ASecondOpenMustFitTheFirstBothWays) {
  struct Case {
    DWORD access1, share1, access2, share2;
    bool opens;
  } cases[] = {
      {R, 0, R, SRW, false},   // the first denies reading
      {R, SR, R, SR, true},    // readers that let readers in
      {R, SR, W, SRW, false},  // the first denies writing
      {R, SR, R, 0, false},    // the second would deny the first's reading
      {W, SRW, R, SR, false},  // the second would deny the first's writing
      {W, SRW, R, SRW, true},
      {W, SR, W, SRW, false},  // write-only opens are marked too
      {RW, SRW, RW, SRW, true},
      {RW, SRW, RW, SW, false},
      {0, 0, RW, 0, true},  // an open without data access shares everything
      {RW, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    HANDLE first = open(c.access1, c.share1);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = open(c.access2, c.share2);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens)
        << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2;
    if (second == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    else CloseHandle(second);
    CloseHandle(first);
  }
}

TEST_F(Sharing, ARefusedOpenLeavesTheFileAndClosingLetsOthersIn) {
  HANDLE holder = open(R, SR);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // Replacing the content needs write access, which the holder denies: the
  // content stays.
  EXPECT_EQ(open(W, SRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(open(W, SRW, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(readFile(file), "keep me");
  // Another process meets the same refusal.
  nyxtest::inChildProcesses(1, [&](int) {
    HANDLE h = open(RW, SRW);
    return h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
  });
  CloseHandle(holder);
  HANDLE h = open(W, SRW, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(readFile(file), "");
}
