// Class id of the tests' local server (tests/localserver).
#pragma once

#include <ole/com.h>

namespace oletest {
inline const CLSID kLocalText = {0x5E1F0021, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
}
