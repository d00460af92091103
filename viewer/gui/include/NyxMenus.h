// The viewer's menus, accelerator tables and command keys: resource tables
// registered with the framework by id, their items' texts being keys that
// the translation service turns into the user-interface language.
#pragma once

#include <afxwin.h>

// Menu and accelerator resources.
namespace nyxmenu {
constexpr UINT k2D = 8;              // 2D documents, view and markup
constexpr UINT k2DEcad = 277;        // 2D documents of ECAD designs
constexpr UINT k2DEmbedded = 9;      // a 2D document embedded in a container, in its own window
constexpr UINT k2DInPlace = 10;      // ... in place in the container's window
constexpr UINT k2DMarkupEmbedded = 6;  // the same in markup mode
constexpr UINT k2DMarkupInPlace = 7;
constexpr UINT kCompare2D = 19;
constexpr UINT k3D = 160;            // 3D documents, view and markup
constexpr UINT kCompare3D = 178;
constexpr UINT kThumbnails = 329;
constexpr UINT kThumbServer = 330;   // the thumbnail server variants
constexpr UINT kThumbServerHelp = 331;
constexpr UINT kThumbServer2 = 332;
constexpr UINT kMainFrame = 20;      // the main frame without document
constexpr UINT kViewContext = 16;    // the views' context menus
constexpr UINT kCompareContext = 17;
constexpr UINT kTreeContext = 278;
constexpr UINT kToolbarPopups = 259; // drop-downs of the toolbar menu buttons
constexpr UINT kToolbarContext = 267;
constexpr UINT kTray = 18;
constexpr UINT kLightDialog = 1033;
constexpr UINT kEcadLayerDialog = 1583;
constexpr UINT kBirdsEye = 2015;
constexpr UINT kMagnifier = 2021;
constexpr UINT kPrintPreview = 30997;  // accelerators only
}  // namespace nyxmenu

// Registers every menu, accelerator table and command key with the
// framework, and the English texts of the menu keys (once).
void NyxRegisterMenus();
// Only the bird's-eye window's menu and keys, for a program that has menus
// of its own; English texts go only to keys without a text.
void NyxRegisterBirdsEyeMenu();

// The menu of a document type (1 2D, 2 compare, 3 2D markup, 5 thumbnails,
// 6 3D, 7 3D markup, 8 3D compare); 0 for another type.
UINT NyxGetDocMenuId(int docType, BOOL ecad);
// The accelerator table a document type uses: its menu's number when that
// table exists, else the main frame's.
UINT NyxGetDocAcceleratorId(int docType, BOOL ecad);
