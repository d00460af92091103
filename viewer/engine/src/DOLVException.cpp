#include "DOLVException.h"

#include <ctlbase.h>

namespace {
// Throws on one thread use the objects of its ring in turn.
constexpr int kRing = 32;
}  // namespace

void ThrowDOLVException(int code) {
  thread_local CDOLVException ring[kRing];
  thread_local int next = 0;
  CDOLVException* e = &ring[next];
  next = (next + 1) % kRing;
  e->m_nErrorCode = code;
  throw e;
}

void LoadDOLVControls(LPCSTR profileName) {
  PAN_LoadControls(profileName ? profileName : "", "NYXWIN");
  if (int code = PAN_GetCtlErrorCode()) {
    PAN_ClearCtlErrorCode();
    ThrowDOLVException(code);
  }
}

void FreeDOLVControls() {
  PAN_FreeControls();
  if (int code = PAN_GetCtlErrorCode()) {
    PAN_ClearCtlErrorCode();
    ThrowDOLVException(code);
  }
}
