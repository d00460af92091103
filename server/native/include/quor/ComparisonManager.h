// The 3D compare state of a document context: the viewer's compare state
// under the names the server uses, loading and removing the compared model.
#pragma once

#include <3DCompareState.h>

class CPanComparisonManager : public C3DCompareState {
 public:
  // Loads the file as the compared model of the window; on success keeps
  // its document id, page and file information.
  bool LoadComparedFile(HWND window, PAN_CtlImportFile& record) { return ImportSecondModel(window, record); }
  // Takes the compared model out of the window again, when one was loaded.
  void UnloadComparedFile(HWND window) { RemoveSecondModel(window); }
};
