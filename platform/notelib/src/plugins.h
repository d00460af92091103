// Entity plug-in libraries: loading by full path, their exports, and the
// kind list (kind = 25 + position).
#pragma once

#include <notelib/mrkplugin.h>

#include <string>

namespace notelib {

struct PlugIn {
  std::string path;
  std::string fileName;  // what entity records name it by
  void* handle = nullptr;
  int kind = 0;
  MRK_WhoIAmProc whoIAm = nullptr;
  MRK_InitEntityProc initEntity = nullptr;
  MRK_ReleaseEntityProc releaseEntity = nullptr;
  MRK_TranslateProc translate = nullptr;
  MRK_WriteEntityProc writeEntity = nullptr;
  MRK_ReadEntityProc readEntity = nullptr;
  MRK_DoEditProc doEdit = nullptr;
  MRK_DoCopyProc doCopy = nullptr;
  MRK_DrawProc draw = nullptr;
  MRK_SelectionTestProc selectionTest = nullptr;
  MRK_GetControlPointsProc getControlPoints = nullptr;
  MRK_BoundingBoxProc boundingBox = nullptr;
  MRK_MouseProcProc mouseProc = nullptr;
};

int PlugInCount();
PlugIn* PlugInAt(int index);
// By file name (letter case ignored), or null.
PlugIn* PlugInByName(const std::string& fileName);
// By file name without its extension ("rir_grop" finds "rir_grop.so" and
// "rir_grop.dll"), letter case ignored; or null.
PlugIn* PlugInByStem(const std::string& stem);
// Loads the plug-ins of the library's folder and NOTELIB_PLUGIN_PATH once.
void LoadPlugInFolders();
void UnloadPlugIns();

}  // namespace notelib
