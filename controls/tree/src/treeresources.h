// Resources of the tree library: its pictures, dialog templates and English
// texts, and the library's module handle.
#pragma once

#include <afxwin.h>

// Dialog templates.
#define IDD_TREE_PAGE 4002
#define IDD_SIDE_TAB 4006
#define IDD_TREE_CUSTOMIZE 4057

// Controls.
#define IDC_TREE_TABS 1003
#define IDC_SIDE_TABS 1005
#define IDC_CUST_LIST 10013
#define IDC_CUST_SHOW_ALL 10014
#define IDC_CUST_HIDE_ALL 10015
#define IDC_CUST_SAVE 10016
#define IDC_CUST_DESCRIPTION 10017
#define IDC_CUST_COLUMNS 10018

// Pictures (bitmap resource numbers).
#define IDB_TAB_IMAGES 4005      // six 18-pixel images: models, bookmarks, views, markups, components, nets
#define IDB_BOOK_CLOSED 4007
#define IDB_BOOK_OPEN 4008
#define IDB_BOX_EMPTY 4011
#define IDB_BOX_TICKED 4012
#define IDB_MODEL_COLLAPSED 4013
#define IDB_MODEL_EXPANDED 4014
#define IDB_MODEL_LEAF 4015
#define IDB_HEADER_SECTION 4018
#define IDB_HEADER_TRANSFORM 4019
#define IDB_HEADER_TRANSPARENCY 4020
#define IDB_PAGE 4023
#define IDB_BOX_GREYED 4028
#define IDB_COMPARE_REMOVED 4085
#define IDB_COMPARE_ADDED 4086
#define IDB_COMPARE_MODIFIED 4087
#define IDB_COMPARE_MOVED 4088
#define IDB_COMPARE_UNCHANGED 4089
#define IDB_SORT_UP 4092
#define IDB_SORT_DOWN 4093
#define IDB_SORT_UP_FILTER 4094
#define IDB_SORT_DOWN_FILTER 4095
#define IDB_FILTER 4096

// The library's instance handle (its load address).
HINSTANCE NyxTreeInstance();
// Registers the library's templates and texts; safe to call again.
void NyxTreeRegisterResources();
// A new bitmap with the artwork of a picture resource (the caller deletes it);
// null for an unknown number. Pixels of RGB 255, 0, 255 are transparent.
HBITMAP LoadTreeBitmap(UINT id);
class CImageList;
class CTabCtrl;
// Gives a tab strip the tab pictures (bitmap 4005, 18 pixels per image).
void SetTabImages(CTabCtrl& strip, CImageList& images);

// Dialog units of the templates' font to pixels.
inline int DluX(int x) { return x * 3 / 2; }
inline int DluY(int y) { return y * 13 / 8; }
