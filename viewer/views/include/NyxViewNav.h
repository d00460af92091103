// Command ids of the main view's 2D navigation commands and their entries in
// the view's message map.
#pragma once

#ifndef ID_VIEW_PAGE_NEXT
// Ties the view's navigation, image and panel commands to CNyxView handlers: MFC calls the command
// handler when an item is chosen and the update handler when it refreshes the item's state.
// Several entries take a range of ids with both ends included, so the numeric order of the ids
// matters as much as their values. The guard tests ID_VIEW_PAGE_NEXT alone; where that is already
// defined, this whole block is skipped and the earlier header must supply all the ids the map
// uses, with the same runs.
#define ID_VIEW_FLIP_HORZ_AXIS 32084
// The two flip ids must stay adjacent. Each has its own command handler, but one update entry
// covers the range 32084 to 32085, so an id placed between them would be drawn into
// OnUpdateViewFlip as well.
#define ID_VIEW_FLIP_VERT_AXIS 32085
#define ID_VIEW_IMAGE_ANTIALIAS 32088
// Start of the contrast run, 32089 to 32092, which shares one command handler and one update
// handler; the id passed in is what tells the four levels apart. The range ends at NORMAL, not at
// LIGHT, because the numbers follow the names alphabetically. Invert, at 32093, lies just past the
// end and keeps its own handlers.
#define ID_VIEW_IMAGE_CONTRAST_DARK 32089
#define ID_VIEW_IMAGE_CONTRAST_DARKEST 32090
#define ID_VIEW_IMAGE_CONTRAST_LIGHT 32091
#define ID_VIEW_IMAGE_CONTRAST_NORMAL 32092
#define ID_VIEW_IMAGE_INVERT 32093
#define ID_VIEW_PAGE_NEXT 32095
#define ID_VIEW_PAGE_PREVIOUS 32097
// Refresh shares OnUpdateViewAnyFile with the zoom commands but lies outside their range (32099
// against 32110 to 32115), so it needs a separate update entry.
#define ID_VIEW_REFRESH 32099
// Both directions have their own command handler and share OnUpdateViewRotate through the range
// 32100 to 32101. The toolbar id ID_TOOLBAR_2DROTATE is bound to that update handler too, so a
// change to its rule affects the button as well as the two commands.
#define ID_VIEW_ROTATE_CW 32100
#define ID_VIEW_ROTATE_CCW 32101
// The three tile modes form one run for both command and update, so the handler has to work out
// the mode from the id: 32104 is the first, 32105 the second and 32106 the third. Changing their
// order changes which mode a given offset means.
#define ID_VIEW_TILEMODE_AUTOMATIC 32104
#define ID_VIEW_TILEMODE_MODELSPACE 32105
#define ID_VIEW_TILEMODE_PAPERSPACE 32106
// First of six ids, 32110 to 32115, that share one update entry while each keeps its own command
// handler. The box zoom at 32109 stops just short of the range and has its own update handler;
// moving it inside would let the range entry, which comes earlier in the map, answer for it.
#define ID_VIEW_ZOOM_FIT_BOTH 32110
#define ID_VIEW_ZOOM_FIT_HORZ 32111
#define ID_VIEW_ZOOM_FIT_VERT 32112
#define ID_VIEW_ZOOM_FULL_RES 32113
#define ID_VIEW_ZOOM_IN 32114
#define ID_VIEW_ZOOM_OUT 32115
#define ID_EDIT_SELECT 32005
#define ID_VIEW_BIRDS_EYE 32082
#define ID_VIEW_BLOCKS 32083
#define ID_VIEW_LAYERS 32094
#define ID_VIEW_PAGE_NUMBER 32096
#define ID_VIEW_PAN 32098
#define ID_VIEW_VIEWPOINT 32107
#define ID_VIEW_VIEWS 32108
#define ID_VIEW_ZOOM_BOX 32109
#define ID_VIEW_XREFS 40034
// The five toolbar ids from here on have update entries but no command entry in this list, so the
// list only controls the state of their buttons. The two zoom ids and the 3D rotate id share
// OnUpdateToolbarDropDown.
#define ID_TOOLBAR_2DZOOM 36508
#define ID_TOOLBAR_3DZOOM 36509
#define ID_TOOLBAR_2DROTATE 36510
#define ID_TOOLBAR_3DROTATE 36516
#define ID_TOOLBAR_3DMANIPULATORS 36517
// The content ids 40039 to 40041 get a single update entry for the range and no command entry in
// this list. A command sent with one of them therefore finds no handler here and continues along
// MFC's command routing.
#define ID_VIEW_CONTENT_NEXT 40039
#define ID_VIEW_CONTENT_PREVIOUS 40040
#define ID_VIEW_CONTENT_NUMBER 40041
#endif

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_NAV_MESSAGE_ENTRIES                                                                      \
  ON_COMMAND(ID_VIEW_PAGE_NEXT, &CNyxView::OnViewPageNext)                                               \
  ON_UPDATE_COMMAND_UI(ID_VIEW_PAGE_NEXT, &CNyxView::OnUpdateViewPageNext)                               \
  ON_COMMAND(ID_VIEW_PAGE_PREVIOUS, &CNyxView::OnViewPagePrevious)                                       \
  ON_UPDATE_COMMAND_UI(ID_VIEW_PAGE_PREVIOUS, &CNyxView::OnUpdateViewPagePrevious)                       \
  ON_COMMAND(ID_VIEW_ZOOM_FIT_BOTH, &CNyxView::OnViewZoomFitBoth)                                        \
  ON_COMMAND(ID_VIEW_ZOOM_FIT_HORZ, &CNyxView::OnViewZoomFitHorz)                                        \
  ON_COMMAND(ID_VIEW_ZOOM_FIT_VERT, &CNyxView::OnViewZoomFitVert)                                        \
  ON_COMMAND(ID_VIEW_ZOOM_FULL_RES, &CNyxView::OnViewZoomFullRes)                                        \
  ON_COMMAND(ID_VIEW_ZOOM_IN, &CNyxView::OnViewZoomIn)                                                   \
  ON_COMMAND(ID_VIEW_ZOOM_OUT, &CNyxView::OnViewZoomOut)                                                 \
  ON_COMMAND(ID_VIEW_REFRESH, &CNyxView::OnViewRefresh)                                                  \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_ZOOM_FIT_BOTH, ID_VIEW_ZOOM_OUT, &CNyxView::OnUpdateViewAnyFile)    \
  ON_UPDATE_COMMAND_UI(ID_VIEW_REFRESH, &CNyxView::OnUpdateViewAnyFile)                                  \
  ON_COMMAND(ID_VIEW_ROTATE_CW, &CNyxView::OnViewRotateCw)                                               \
  ON_COMMAND(ID_VIEW_ROTATE_CCW, &CNyxView::OnViewRotateCcw)                                             \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_ROTATE_CW, ID_VIEW_ROTATE_CCW, &CNyxView::OnUpdateViewRotate)       \
  ON_COMMAND(ID_VIEW_FLIP_HORZ_AXIS, &CNyxView::OnViewFlipHorzAxis)                                      \
  ON_COMMAND(ID_VIEW_FLIP_VERT_AXIS, &CNyxView::OnViewFlipVertAxis)                                      \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_FLIP_HORZ_AXIS, ID_VIEW_FLIP_VERT_AXIS, &CNyxView::OnUpdateViewFlip) \
  ON_COMMAND_RANGE(ID_VIEW_TILEMODE_AUTOMATIC, ID_VIEW_TILEMODE_PAPERSPACE, &CNyxView::OnViewTileMode)  \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TILEMODE_AUTOMATIC, ID_VIEW_TILEMODE_PAPERSPACE,                   \
                             &CNyxView::OnUpdateViewTileMode)                                            \
  ON_COMMAND_RANGE(ID_VIEW_IMAGE_CONTRAST_DARK, ID_VIEW_IMAGE_CONTRAST_NORMAL,                           \
                   &CNyxView::OnViewImageContrast)                                                       \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_IMAGE_CONTRAST_DARK, ID_VIEW_IMAGE_CONTRAST_NORMAL,                 \
                             &CNyxView::OnUpdateViewImageContrast)                                       \
  ON_COMMAND(ID_VIEW_IMAGE_INVERT, &CNyxView::OnViewImageInvert)                                         \
  ON_UPDATE_COMMAND_UI(ID_VIEW_IMAGE_INVERT, &CNyxView::OnUpdateViewImageInvert)                         \
  ON_COMMAND(ID_VIEW_IMAGE_ANTIALIAS, &CNyxView::OnViewImageAntialias)                                   \
  ON_UPDATE_COMMAND_UI(ID_VIEW_IMAGE_ANTIALIAS, &CNyxView::OnUpdateViewImageAntialias)                   \
  ON_COMMAND(ID_VIEW_PAGE_NUMBER, &CNyxView::OnViewPageNumber)                                           \
  ON_UPDATE_COMMAND_UI(ID_VIEW_PAGE_NUMBER, &CNyxView::OnUpdateViewPageNumber)                           \
  ON_COMMAND(ID_VIEW_ZOOM_BOX, &CNyxView::OnViewZoomBox)                                                 \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_BOX, &CNyxView::OnUpdateViewZoomBox)                                 \
  ON_COMMAND(ID_VIEW_PAN, &CNyxView::OnViewPan)                                                          \
  ON_UPDATE_COMMAND_UI(ID_VIEW_PAN, &CNyxView::OnUpdateViewPan)                                          \
  ON_COMMAND(ID_EDIT_SELECT, &CNyxView::OnEditSelect)                                                    \
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT, &CNyxView::OnUpdateEditSelect)                                    \
  ON_COMMAND(ID_VIEW_LAYERS, &CNyxView::OnViewLayers)                                                    \
  ON_UPDATE_COMMAND_UI(ID_VIEW_LAYERS, &CNyxView::OnUpdateViewLayers)                                    \
  ON_COMMAND(ID_VIEW_BLOCKS, &CNyxView::OnViewBlocks)                                                    \
  ON_UPDATE_COMMAND_UI(ID_VIEW_BLOCKS, &CNyxView::OnUpdateViewBlocks)                                    \
  ON_COMMAND(ID_VIEW_XREFS, &CNyxView::OnViewXRefs)                                                      \
  ON_UPDATE_COMMAND_UI(ID_VIEW_XREFS, &CNyxView::OnUpdateViewXRefs)                                      \
  ON_COMMAND(ID_VIEW_VIEWPOINT, &CNyxView::OnViewViewpoint)                                              \
  ON_UPDATE_COMMAND_UI(ID_VIEW_VIEWPOINT, &CNyxView::OnUpdateViewViewpoint)                              \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_CONTENT_NEXT, ID_VIEW_CONTENT_NUMBER, &CNyxView::OnUpdateViewContent)  \
  ON_COMMAND(ID_VIEW_VIEWS, &CNyxView::OnViewViews)                                                      \
  ON_UPDATE_COMMAND_UI(ID_VIEW_VIEWS, &CNyxView::OnUpdateViewViews)                                      \
  ON_UPDATE_COMMAND_UI(ID_TOOLBAR_2DROTATE, &CNyxView::OnUpdateViewRotate)                               \
  ON_UPDATE_COMMAND_UI(ID_TOOLBAR_2DZOOM, &CNyxView::OnUpdateToolbarDropDown)                            \
  ON_UPDATE_COMMAND_UI(ID_TOOLBAR_3DZOOM, &CNyxView::OnUpdateToolbarDropDown)                            \
  ON_UPDATE_COMMAND_UI(ID_TOOLBAR_3DROTATE, &CNyxView::OnUpdateToolbarDropDown)                          \
  ON_UPDATE_COMMAND_UI(ID_TOOLBAR_3DMANIPULATORS, &CNyxView::OnUpdateToolbar3DManipulators)              \
  ON_COMMAND(ID_VIEW_BIRDS_EYE, &CNyxView::OnViewBirdsEye)                                               \
  ON_UPDATE_COMMAND_UI(ID_VIEW_BIRDS_EYE, &CNyxView::OnUpdateViewBirdsEye)
