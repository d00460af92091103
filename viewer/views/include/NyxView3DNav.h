// Command ids of the main view's standard 3D views and 3D viewpoint, and
// their entries in the view's message map.
#pragma once

#define ID_VIEW3D_ISO 41013
#define ID_VIEW3D_VIEWTOP 41014
#define ID_VIEW3D_VIEWBOTTOM 41015
#define ID_VIEW3D_VIEWFRONT 41016
#define ID_VIEW3D_VIEWBACK 41017
#define ID_VIEW3D_VIEWRIGHT 41018
#define ID_VIEW3D_VIEWLEFT 41019
#define ID_VIEW3D_VIEWPOINT 41020

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_3DNAV_MESSAGE_ENTRIES                                                               \
  ON_COMMAND_RANGE(ID_VIEW3D_ISO, ID_VIEW3D_VIEWLEFT, &CNyxView::OnView3DStandard)                  \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_ISO, ID_VIEW3D_VIEWLEFT, &CNyxView::OnUpdateView3DStandard)  \
  ON_COMMAND(ID_VIEW3D_VIEWPOINT, &CNyxView::OnView3DViewpoint)                                     \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_VIEWPOINT, &CNyxView::OnUpdateView3DViewpoint)
