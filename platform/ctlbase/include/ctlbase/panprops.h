// The custom properties stored in a file, as the engine hands them out:
// message PAN_CTLM_GETFILE with w = PAN_GETFILE_PROPERTIES. The engine sets
// nCount to the number of properties and fills the first min(nCount, nMax)
// entries of pItems, each text cut to fit its field and terminated; ask
// with nMax 0 for the count first. The answer is 0 (no error).
#pragma once

#include <cstdint>

#include <windows.h>

#define PAN_GETFILE_PROPERTIES 1

typedef struct tagPAN_CtlFileProperty {
  WCHAR szName[64];
  WCHAR szValue[256];
} PAN_CtlFileProperty;

typedef struct tagPAN_CtlFileProperties {
  uint32_t nCount;
  uint32_t nMax;
  PAN_CtlFileProperty* pItems;
} PAN_CtlFileProperties;
