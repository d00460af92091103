// Ids of the package tool's resources and the call that registers them.
#pragma once

#include <afxwin.h>

// Controls of the wizard's pages and of the password dialog.
enum {
  kResourceList = 1032, kResSelectAll = 1033, kResDeselectAll = 1034,
  kMarkupList = 1029, kAddMarkups = 1031, kMkSelectAll = 1035, kMkDeselectAll = 1036, kSetPassword = 1057,
  kOutput = 1027, kBrowse = 1038,
  kSummary = 1053, kWait = 1051, kProgress = 1030,
  kLog = 1056,
  kPrompt = 1058, kPassword = 1059, kConfirm = 1060
};

// Pictures of the markup rows: a markup, a markup protected by a password.
#define IDB_MARKUPS 157

// The tool's strings, dialog templates and bitmap, under the module they
// belong to (null: the program's).
void RegisterToolResources(HINSTANCE module);
