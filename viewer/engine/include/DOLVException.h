// The engine error, thrown by pointer and caught by pointer; handlers read the
// code and never delete the object.
#pragma once

#include <afx.h>

#include <functional>
#include <source_location>

class CDOLVException : public CException {
 public:
  explicit CDOLVException(int code = 0) : CException(FALSE), m_nErrorCode(code) {}
  int GetErrorCode() const { return m_nErrorCode; }

  int m_nErrorCode;
};

// Stores the code in an engine exception of this thread and throws a pointer
// to it. Each throw uses the next of a ring of objects per thread, so the
// object a handler holds keeps its code while nested engine calls throw and
// catch their own, and threads never share one.
[[noreturn]] void ThrowDOLVException(int code);

// An engine error that its handler does not show the user goes to the log:
// one line with the code, its meaning, what was being done (context, or the
// function) and where. The program sets the sink (its report); without one
// the line is dropped. A line equal to the last one is not repeated.
using DOLVErrorSink = std::function<void(const char* line)>;
void SetDOLVErrorSink(DOLVErrorSink sink);
void LogDOLVError(const CDOLVException* e, const char* context = nullptr,
                  std::source_location where = std::source_location::current());
// The meaning of an engine error code in a few words ("the page does not
// exist"); "engine error" for a code without one.
const char* DOLVErrorText(int code);

// Runs f; an engine error it throws ends it and goes to the log (the error
// object stays the engine's).
template <typename F>
void IgnoreDOLVError(F f, std::source_location where = std::source_location::current()) {
  try {
    f();
  } catch (CDOLVException* e) {
    LogDOLVError(e, nullptr, where);
  }
}

// Loads the engine library for the process (profile: the application's
// profile file name); throws CDOLVException when the engine reports an error.
void LoadDOLVControls(LPCSTR profileName);
// Frees it; throws CDOLVException when the engine reports an error.
void FreeDOLVControls();
