// Command ids of the main view's 3D navigation commands and their entries in
// the view's message map.
#pragma once

// Routes the 3D navigation commands to member functions of CNyxView. The ids arrive as WM_COMMAND
// numbers, and the entry macro pairs all but three of them with a command handler and an update
// handler, which MFC calls to set the state of the menu item or button. Nothing takes effect until
// the macro is expanded in the view's message map. MFC uses the first entry there that matches, so
// an id must not repeat or fall inside a range from another entry macro of the same map.
#define ID_VIEW3D_SPIN 41002
#define ID_VIEW3D_ZOOMINOUT 41003
#define ID_VIEW3D_ROTATE 41004
#define ID_VIEW3D_ZOOM_SELECTED 41005
// Has only an update entry in the macro, sharing OnUpdateView3DSubmenu with
// ID_VIEW3D_MESHRESOLUTION. Choosing this id runs no handler from here.
#define ID_VIEW3D_RENDER 41011
// Low end of a range of seven ids, 41013 to 41019, that share OnView3DStandard. They must stay
// consecutive, because the handler is told the view only by the id it receives: 41016 means the
// front view. The number just below, 41012, is ID_VIEW3D_LIGHT, so the range cannot grow
// downwards.
#define ID_VIEW3D_ISO 41013
#define ID_VIEW3D_VIEWTOP 41014
#define ID_VIEW3D_VIEWBOTTOM 41015
#define ID_VIEW3D_VIEWFRONT 41016
#define ID_VIEW3D_VIEWBACK 41017
#define ID_VIEW3D_VIEWRIGHT 41018
// High end of the standard view range, itself included. The next number, 41020, is the viewpoint
// command with handlers of its own, so a further standard view cannot simply be added here.
#define ID_VIEW3D_VIEWLEFT 41019
#define ID_VIEW3D_VIEWPOINT 41020
#define ID_VIEW3D_PERSPECTIVE_VIEW 41021
#define ID_VIEW3D_RECENTER 41023
#define ID_3DEDIT_SELECT 41041
#define ID_VIEW3D_RESETTRANSFORM 41057
#define ID_VIEW3D_ZOOMBOX 41072
#define ID_VIEW3D_MESHRESOLUTION 41074
// Update entry only, and with a handler of its own, unlike the render and mesh resolution ids.
#define ID_VIEW3D_VIEWS 41081
#define ID_VIEW3D_RECENTERSELECTED 41141
#define ID_VIEW3D_RESETALLTRANSFORM 41175

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_3DNAV_MESSAGE_ENTRIES                                                                     \
  ON_COMMAND_RANGE(ID_VIEW3D_ISO, ID_VIEW3D_VIEWLEFT, &CNyxView::OnView3DStandard)                        \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_ISO, ID_VIEW3D_VIEWLEFT, &CNyxView::OnUpdateView3DStandard)        \
  ON_COMMAND(ID_VIEW3D_VIEWPOINT, &CNyxView::OnView3DViewpoint)                                           \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_VIEWPOINT, &CNyxView::OnUpdateView3DViewpoint)                           \
  ON_COMMAND(ID_3DEDIT_SELECT, &CNyxView::On3DEditSelect)                                                 \
  ON_UPDATE_COMMAND_UI(ID_3DEDIT_SELECT, &CNyxView::OnUpdate3DEditSelect)                                 \
  ON_COMMAND(ID_VIEW3D_ROTATE, &CNyxView::OnView3DRotate)                                                 \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_ROTATE, &CNyxView::OnUpdateView3DRotate)                                 \
  ON_COMMAND(ID_VIEW3D_ZOOMINOUT, &CNyxView::OnView3DZoomInOut)                                           \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_ZOOMINOUT, &CNyxView::OnUpdateView3DZoomInOut)                           \
  ON_COMMAND(ID_VIEW3D_SPIN, &CNyxView::OnView3DSpin)                                                     \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SPIN, &CNyxView::OnUpdateView3DSpin)                                     \
  ON_COMMAND(ID_VIEW3D_ZOOMBOX, &CNyxView::OnView3DZoomBox)                                               \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_ZOOMBOX, &CNyxView::OnUpdateView3DZoomBox)                               \
  ON_COMMAND(ID_VIEW3D_PERSPECTIVE_VIEW, &CNyxView::OnView3DPerspective)                                  \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PERSPECTIVE_VIEW, &CNyxView::OnUpdateView3DPerspective)                  \
  ON_COMMAND(ID_VIEW3D_RECENTER, &CNyxView::OnView3DRecenter)                                             \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RECENTER, &CNyxView::OnUpdateView3DRecenter)                             \
  ON_COMMAND(ID_VIEW3D_RECENTERSELECTED, &CNyxView::OnView3DRecenterSelected)                             \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RECENTERSELECTED, &CNyxView::OnUpdateView3DRecenterSelected)             \
  ON_COMMAND(ID_VIEW3D_ZOOM_SELECTED, &CNyxView::OnView3DZoomSelected)                                    \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_ZOOM_SELECTED, &CNyxView::OnUpdateView3DZoomSelected)                    \
  ON_COMMAND(ID_VIEW3D_RESETTRANSFORM, &CNyxView::OnView3DResetTransform)                                 \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RESETTRANSFORM, &CNyxView::OnUpdateView3DResetTransform)                 \
  ON_COMMAND(ID_VIEW3D_RESETALLTRANSFORM, &CNyxView::OnView3DResetAllTransform)                           \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RESETALLTRANSFORM, &CNyxView::OnUpdateView3DResetAllTransform)           \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RENDER, &CNyxView::OnUpdateView3DSubmenu)                                \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_MESHRESOLUTION, &CNyxView::OnUpdateView3DSubmenu)                        \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_VIEWS, &CNyxView::OnUpdateView3DViewsSubmenu)
