// Command ids of the main view's named-view commands and their entries in
// the view's message map.
#pragma once

#define ID_NATIVE_VIEW_FIRST 41110  // native views of a 3D model, at most 30
#define ID_NATIVE_VIEW_LAST 41139
#define ID_USER_VIEW_FIRST 32205    // user views of the current page, at most 30
#define ID_USER_VIEW_LAST 32234
#define ID_RBMENU_VIEW3D_ADDVIEW 41065
#define ID_VIEW3D_USERVIEW_ADDVIEW 41109
#define ID_RBMENU_VIEW3D_DELETEVIEW 41066

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_NAMED_MESSAGE_ENTRIES                                                          \
  ON_COMMAND_RANGE(ID_NATIVE_VIEW_FIRST, ID_NATIVE_VIEW_LAST, &CNyxView::OnNativeViewCommand) \
  ON_COMMAND_RANGE(ID_USER_VIEW_FIRST, ID_USER_VIEW_LAST, &CNyxView::OnUserViewCommand)       \
  ON_COMMAND(ID_RBMENU_VIEW3D_ADDVIEW, &CNyxView::OnAddUserViewCommand)                        \
  ON_COMMAND(ID_VIEW3D_USERVIEW_ADDVIEW, &CNyxView::OnAddUserViewCommand)                      \
  ON_UPDATE_COMMAND_UI(ID_RBMENU_VIEW3D_ADDVIEW, &CNyxView::OnUpdateAddUserView)               \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_USERVIEW_ADDVIEW, &CNyxView::OnUpdateAddUserView)             \
  ON_COMMAND(ID_RBMENU_VIEW3D_DELETEVIEW, &CNyxView::OnDeleteUserViewCommand)                  \
  ON_UPDATE_COMMAND_UI(ID_RBMENU_VIEW3D_DELETEVIEW, &CNyxView::OnUpdateDeleteUserView)
