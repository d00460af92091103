// Command ids and message map entries of cross-probing, the ECAD tool
// windows' close messages and the layer-set menu of the main view.
#pragma once

#include <CrossProbeManager.h>
#include <nyxtree.h>

// Brings cross-probe messages, tool window notices and ECAD commands together in CNyxView. Window
// messages go through ON_MESSAGE, whose handlers take WPARAM and LPARAM and return an LRESULT,
// while menu choices go through command entries. The macro also uses three ids defined in
// NyxViewEcad.h, so that header must be included where the macro is expanded.
#define ID_FILE_ECAD_CROSSPROBE 63306
#define ID_ECAD_SHOW_NET_CONNECTIVITY 41106
// The 21 ids from 61500 to 61520 share OnLayerSetMenuItem, which receives the chosen id. They have
// no update entry here, so a menu filled from this range can hold at most 21 items.
#define ID_LAYERSET_MENU_FIRST 61500
#define ID_LAYERSET_MENU_LAST 61520
// Posted by the ECAD tool windows when they go.
#define WM_NYX_ENTITYSEARCH_CLOSED 2092
// Matched by number alone, so the sending window and the view must be built with the same value.
#define WM_NYX_ECADLAYERDLG_CLOSED 2093
#define WM_NYX_VERIFYDLG_CLOSED 2098

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_CROSSPROBE_MESSAGE_ENTRIES                                                               \
  ON_MESSAGE(WM_NYX_CROSSPROBE, &CNyxView::OnCrossProbeRequest)                                          \
  ON_MESSAGE(WM_NYX_CROSSPROBESHOW, &CNyxView::OnCrossProbeShow)                                         \
  ON_MESSAGE(WM_NYX_CROSSPROBEEND, &CNyxView::OnCrossProbeEnd)                                           \
  ON_MESSAGE(WM_NYX_ENTITYSEARCH_CLOSED, &CNyxView::OnEntitySearchClosed)                                \
  ON_MESSAGE(WM_NYX_TREE_ECAD, &CNyxView::OnEcadTreeMessage)                                             \
  ON_COMMAND(ID_VIEW_ECAD_ENTITYBROWSER, &CNyxView::OnViewEcadEntityBrowser)                             \
  ON_MESSAGE(WM_NYX_ECADLAYERDLG_CLOSED, &CNyxView::OnEcadLayerDlgClosed)                                \
  ON_MESSAGE(WM_NYX_VERIFYDLG_CLOSED, &CNyxView::OnVerifyDlgClosed)                                      \
  ON_COMMAND(ID_FILE_ECAD_CROSSPROBE, &CNyxView::OnFileEcadCrossprobe)                                   \
  ON_UPDATE_COMMAND_UI(ID_FILE_ECAD_CROSSPROBE, &CNyxView::OnUpdateFileEcadCrossprobe)                   \
  ON_COMMAND(ID_ECAD_ENTITY_PROPERTIES, &CNyxView::OnEcadEntityProperties)                               \
  ON_COMMAND(ID_ECAD_ZOOM_SELECTED, &CNyxView::OnEcadZoomSelected)                                       \
  ON_COMMAND(ID_ECAD_SHOW_NET_CONNECTIVITY, &CNyxView::OnEcadShowNetConnectivity)                        \
  ON_UPDATE_COMMAND_UI(ID_ECAD_SHOW_NET_CONNECTIVITY, &CNyxView::OnUpdateEcadShowNetConnectivity)        \
  ON_COMMAND_RANGE(ID_LAYERSET_MENU_FIRST, ID_LAYERSET_MENU_LAST, &CNyxView::OnLayerSetMenuItem)
