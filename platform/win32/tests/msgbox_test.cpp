/*
 * Exercises the message box calls with no one there to click: a box is answered by the responder
 * function if one is set and gives an answer, or else by its default button, and is recorded in a
 * log the tests read back. Responder and log outlast a single test, so the fixture resets them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "win32/systest.h"

namespace {

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    NyxTest_ClearMessageBoxLog();
  }
  // A responder may hold references to a test's locals, which are gone once the test body ends.
  void TearDown() override { NyxTest_SetMessageBoxResponder(nullptr); }
};

TEST_F(MessageBoxes, DefaultAnswerIsTheDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
      {MB_YESNO | MB_DEFBUTTON4, IDYES},  // no fourth button: the first
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << c.type;
  EXPECT_EQ(NyxTest_MessageBoxLog().size(), std::size(cases));
}

TEST_F(MessageBoxes, ResponderAnswersAndTheLogRecordsWhatWasShown) {
  std::string seenText;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT type) {
    seenText = text;
    // The type also carries icon and default-button bits. Unmasked, the first box would not match
    // because of MB_ICONQUESTION.
    if ((type & MB_TYPEMASK) == MB_YESNOCANCEL) return IDCANCEL;
    return 0;  // take the default
  });
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxA(owner, "Save changes?", "Viewer", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_EQ(seenText, "Save changes?");
  EXPECT_EQ(MessageBoxExA(nullptr, "Done", nullptr, MB_OK, 0), IDOK);
  // The responder returns 0 for this type, so the second button, No, answers. The log holds narrow
  // text, so the UTF-16 strings must arrive there converted.
  EXPECT_EQ(MessageBoxW(nullptr, u"Größe", u"Wide", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));

  auto log = NyxTest_MessageBoxLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].owner, owner);
  EXPECT_EQ(log[0].caption, "Viewer");
  EXPECT_EQ(log[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(log[0].answer, IDCANCEL);
  EXPECT_EQ(log[1].caption, "Error");  // the caption Windows uses when none is given
  EXPECT_EQ(log[1].text, "Done");
  EXPECT_EQ(log[2].text, "Größe");
  EXPECT_EQ(log[2].answer, IDNO);
  EXPECT_EQ(NyxTest_MessageBeeps(), std::vector<UINT>{MB_ICONEXCLAMATION});

  NyxTest_ClearMessageBoxLog();
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
  EXPECT_TRUE(NyxTest_MessageBeeps().empty());
}

TEST_F(MessageBoxes, BoxesFromOtherThreadsReachTheResponder) {
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDIGNORE; });
  int answer = 0;
  std::thread t([&] { answer = MessageBoxA(nullptr, "from a worker", "Worker", MB_ABORTRETRYIGNORE); });
  // The join comes before the read of answer, which is a plain int written by the worker.
  t.join();
  EXPECT_EQ(answer, IDIGNORE);
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u);
  EXPECT_EQ(NyxTest_MessageBoxLog()[0].text, "from a worker");
}

}  // namespace
