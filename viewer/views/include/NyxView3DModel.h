// Command ids of the main view's 3D display and model-tree commands (render
// modes, mesh resolution, show and hide, identical parts, the tree panel and
// its rows), and their entries in the view's message map.
#pragma once

#define ID_VIEW3D_RENDER_WIREFRAME 41006
#define ID_VIEW3D_RENDER_SHADED 41007
#define ID_VIEW3D_RENDER_HIDDEN 41008
#define ID_VIEW3D_RENDER_SIL 41009
#define ID_VIEW3D_RENDER_WIREPOLY 41010
#define ID_VIEW3D_TREEDLG 41022
#define ID_VIEW3D_COLORCHANGE 41053
#define ID_VIEW3D_SHOW 41059
#define ID_VIEW3D_HIDE 41060
#define ID_VIEW3D_DELETE 41061
#define ID_VIEW3D_MESH_HIGH 41077
#define ID_VIEW3D_MESH_MEDIUM 41078
#define ID_VIEW3D_MESH_LOW 41080
#define ID_VIEW3D_RENDER_SHADEWIRE 41140
#define ID_VIEW3D_RENDER_MATERIAL 41164
#define ID_VIEW3D_RENDER_MATERIALWIRE 41165
#define ID_VIEW3D_COLLAPSEALLCHILDREN 41170
#define ID_VIEW3D_SELECTALLIDENTICALPARTS 41171
#define ID_VIEW3D_EXPANDALLCHILDREN 41172
#define ID_VIEW3D_HIDEREST 41179

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_3DMODEL_ONE(id, command, update)  \
  ON_COMMAND_RANGE(id, id, &CNyxView::command)     \
  ON_UPDATE_COMMAND_UI_RANGE(id, id, &CNyxView::update)
#define NYXVIEW_3DMODEL_MESSAGE_ENTRIES                                                            \
  ON_COMMAND_RANGE(ID_VIEW3D_RENDER_WIREFRAME, ID_VIEW3D_RENDER_WIREPOLY, &CNyxView::OnRender3D)   \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_RENDER_WIREFRAME, ID_VIEW3D_RENDER_WIREPOLY,                \
                             &CNyxView::OnUpdateRender3D)                                          \
  NYXVIEW_3DMODEL_ONE(ID_VIEW3D_RENDER_SHADEWIRE, OnRender3D, OnUpdateRender3D)                    \
  NYXVIEW_3DMODEL_ONE(ID_VIEW3D_RENDER_MATERIAL, OnRender3D, OnUpdateRender3D)                     \
  NYXVIEW_3DMODEL_ONE(ID_VIEW3D_RENDER_MATERIALWIRE, OnRender3D, OnUpdateRender3D)                 \
  NYXVIEW_3DMODEL_ONE(ID_VIEW3D_MESH_HIGH, OnMesh3D, OnUpdateMesh3D)                               \
  NYXVIEW_3DMODEL_ONE(ID_VIEW3D_MESH_MEDIUM, OnMesh3D, OnUpdateMesh3D)                             \
  NYXVIEW_3DMODEL_ONE(ID_VIEW3D_MESH_LOW, OnMesh3D, OnUpdateMesh3D)                                \
  ON_COMMAND(ID_VIEW3D_SHOW, &CNyxView::OnShow3D)                                                  \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SHOW, &CNyxView::OnUpdateShow3D)                                  \
  ON_COMMAND(ID_VIEW3D_HIDE, &CNyxView::OnHide3D)                                                  \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_HIDE, &CNyxView::OnUpdateHide3D)                                  \
  ON_COMMAND(ID_VIEW3D_HIDEREST, &CNyxView::OnHideRest3D)                                          \
  ON_COMMAND(ID_VIEW3D_SELECTALLIDENTICALPARTS, &CNyxView::OnSelectIdenticalParts)                 \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SELECTALLIDENTICALPARTS, &CNyxView::OnUpdateSelectIdenticalParts) \
  ON_COMMAND(ID_VIEW3D_EXPANDALLCHILDREN, &CNyxView::OnExpandAllChildren)                          \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_EXPANDALLCHILDREN, &CNyxView::OnUpdateTreeRows3D)                 \
  ON_COMMAND(ID_VIEW3D_COLLAPSEALLCHILDREN, &CNyxView::OnCollapseAllChildren)                      \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_COLLAPSEALLCHILDREN, &CNyxView::OnUpdateTreeRows3D)               \
  ON_COMMAND(ID_VIEW3D_TREEDLG, &CNyxView::OnTreeDlg3D)                                            \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_TREEDLG, &CNyxView::OnUpdateTreeDlg3D)                            \
  ON_COMMAND(ID_VIEW3D_COLORCHANGE, &CNyxView::OnColorChange3D)                                    \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_COLORCHANGE, &CNyxView::OnUpdateColorChange3D)                    \
  ON_COMMAND(ID_VIEW3D_DELETE, &CNyxView::OnDeleteNodes3D)                                         \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_DELETE, &CNyxView::OnUpdateDeleteNodes3D)
