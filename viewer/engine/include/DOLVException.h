// The engine error, thrown by pointer and caught by pointer; handlers read the
// code and never delete the object.
#pragma once

#include <afx.h>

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

// Runs f; an engine error it throws ends it and is dropped (the error
// object stays the engine's).
template <typename F>
void IgnoreDOLVError(F f) {
  try {
    f();
  } catch (CDOLVException*) {
  }
}

// Loads the engine library for the process (profile: the application's
// profile file name); throws CDOLVException when the engine reports an error.
void LoadDOLVControls(LPCSTR profileName);
// Frees it; throws CDOLVException when the engine reports an error.
void FreeDOLVControls();
