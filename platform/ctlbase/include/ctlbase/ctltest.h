// Test controls of the engine windows: injected errors, a busy engine and the
// log of messages each window received.
#pragma once

#include <string>
#include <vector>

#include <boost/any.hpp>
#include <windows.h>

#include "ctlbase/panattrib.h"

namespace ctlbase::test {

// From now on, after handling msg, the window (any engine window when hwnd is
// null) reports code as its error. count limits how many times (-1: always).
void InjectError(HWND hwnd, UINT msg, int code, int count = -1);
void ClearInjectedErrors();
// From now on loading the engine (PAN_LoadControls) fails with code; 0 lets
// it load again.
void FailLoads(int code);

// A busy engine answers PAN_CTLM_GETSTATUS with 1 and does not finish
// closing (the status stays 1 instead of -1 after PAN_CTLM_CLOSE).
void SetBusy(HWND hwnd, bool busy);

struct LogEntry {
  UINT msg;
  WPARAM w;
  LPARAM l;
};
// The engine messages (WM_USER and above) the window received, in order.
std::vector<LogEntry> MessageLog(HWND hwnd);
void ClearMessageLog(HWND hwnd);
// How many of the logged messages were msg.
int CountMessages(HWND hwnd, UINT msg);
// The entity identifiers of the last release of cached data
// (PAN_CTLM_MODELCOMMAND w 2), and how many part objects the window keeps.
std::vector<uint32_t> ReleasedEntities(HWND hwnd);
size_t KeptPartObjects(HWND hwnd);
// How many engine windows so far freed their state as they went.
int FreedEngineWindows();

// The attribute writes (PAN_CTLM_SETATTRIBUTE) the window took, in order.
struct AttributeWrite {
  PAN_EntityRef target;
  std::string key;
  BYTE flags;
  boost::any value;
};
std::vector<AttributeWrite> AttributeWrites(HWND hwnd);

// Drawings are read through the drawing library found at this path from now
// on (null or empty: the library beside the engine, as usual).
void SetDrawingLibrary(const char* path);

}  // namespace ctlbase::test
