// Resources described in code: string table (afx.h), menus, dialog templates
// and toolbars, registered by id at start-up and looked up by the framework
// (CMenu::LoadMenu, CDialog, CToolBar::LoadToolBar, CFrameWnd::LoadFrame).
#pragma once

#include "afxwin.h"

#include <initializer_list>
#include <string>
#include <vector>

struct CMenuTemplateItem {
  std::string text;  // empty with MF_SEPARATOR
  UINT nID = 0;      // command id; 0 for pop-ups
  UINT nFlags = 0;   // MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...
  std::vector<CMenuTemplateItem> popup;  // non-empty: a pop-up item
  CMenuTemplateItem(const char* t, UINT id, UINT flags = 0) : text(t ? t : ""), nID(id), nFlags(flags) {}
  CMenuTemplateItem(const char* t, std::initializer_list<CMenuTemplateItem> items) : text(t ? t : ""), popup(items) {}
};
AFX_EXT_API void AfxRegisterMenu(UINT nID, std::initializer_list<CMenuTemplateItem> items);
AFX_EXT_API void AfxRegisterMenu(UINT nID, std::vector<CMenuTemplateItem> items);

// One control of a dialog template. Coordinates are pixels in the dialog's
// client area.
struct CDialogItemTemplate {
  std::string className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "SysTabControl32", ...
  std::string text;
  int nID;
  DWORD dwStyle;          // WS_CHILD and WS_VISIBLE are added
  int x, y, cx, cy;
  DWORD dwExStyle = 0;
};

struct CDialogTemplateDesc {
  std::string caption;
  DWORD dwStyle = 0;  // WS_POPUP|WS_CAPTION|WS_SYSMENU when 0 (WS_CHILD for pages)
  int cx = 300, cy = 200;
  std::vector<CDialogItemTemplate> items;
};
// Found as strings are (afx.h): the current resource module's first, then the program's.
AFX_EXT_API void AfxRegisterDialogTemplate(UINT nID, const CDialogTemplateDesc& desc);
AFX_EXT_API void AfxRegisterDialogTemplate(HINSTANCE hModule, UINT nID, const CDialogTemplateDesc& desc);
AFX_EXT_API const CDialogTemplateDesc* AfxFindDialogTemplate(UINT nID);

// Accelerator table: AfxLoadAccelerators(nID) returns one shared handle per id.
AFX_EXT_API void AfxRegisterAccelerators(UINT nID, std::initializer_list<ACCEL> entries);

// Bitmap resource: a PNG picture kept by the caller for the life of the
// process, whole or the part of a sheet from column x, width pixels wide
// (-1: to the right edge). An id may be registered once per picture height;
// AfxLoadBitmap and LoadImage pick the height asked for.
// A library's own bitmaps go under its module handle (found as strings are);
// the library's pictures are forgotten when it is unloaded.
AFX_EXT_API void AfxRegisterBitmap(UINT nID, const void* pngData, size_t size, int x = 0, int width = -1);
AFX_EXT_API void AfxRegisterBitmap(HINSTANCE hModule, UINT nID, const void* pngData, size_t size, int x = 0,
                                   int width = -1);

// Toolbar: command ids in order, 0 for a separator.
AFX_EXT_API void AfxRegisterToolBar(UINT nID, std::initializer_list<UINT> ids);
AFX_EXT_API const std::vector<UINT>* AfxFindToolBar(UINT nID);
