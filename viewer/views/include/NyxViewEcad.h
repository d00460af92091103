// Command ids of the main view's ECAD commands and their entries in the
// view's message map.
#pragma once

#include <Measure2DMessages.h>

#ifndef ID_EDIT_LAYERSETS_COMBO
// Gives the ECAD commands their ids and routes them to CNyxView. Some commands are split between
// two headers: the entity browser, entity properties and ECAD zoom have their update entries here
// and their command entries in the cross-probe macro, so the view's map needs both macros for them
// to work fully. The surrounding check tests this one name for the whole group of twelve, so a
// source that defines it beforehand must supply the other eleven as well.
#define ID_EDIT_LAYERSETS_COMBO 36502
#define ID_ECAD_ENTITY_PROPERTIES 41101
#define ID_ECAD_ZOOM_SELECTED 41103
// An ordinary command in spite of its different prefix, with its own command and update handlers
// in the macro.
#define MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE 41104
// Shares OnUpdateViewEcadEntityTools with ID_VIEW_ECAD_ENTITYVISIBILITY, so both items are enabled
// or disabled by the same code.
#define ID_VIEW_ECAD_ENTITYBROWSER 41301
#define ID_VIEW_ECAD_ENTITYVISIBILITY 41302
#define ID_VIEW_ECAD_ASCENDHIERARCHY 41304
#define ID_VIEW_ECAD_DESCENDHIERARCHY 41305
#define ID_VIEW_ECAD_GOTONETINSTANCES 41307
#define ID_VIEW_ECAD_VERIFYDESIGN 41309
// Both the command and the update entry are in this header's macro; the cross-probe macro does not
// map this id.
#define ID_VIEW_ECAD_BILLOFMATERIAL 41310
// Starts the measurement through OnEcadMeasureMinDist. The macro also maps WM_NYX_END2DMEASURE to
// OnEnd2DMeasure, a window message rather than a command.
#define ID_VIEW_ECAD_MESURE_MIN_DIST 61326
#endif

// The view's context menu (menu resource 16) and its two ECAD popups.
#define NYX_VIEW_CONTEXT_MENU 16
// This and the next value pick out popups within the context menu. They are not command ids and
// have no entries in the message map.
#define NYX_RMB_ECAD_VIEW 8
#define NYX_RMB_ECAD_VIEW_SELECTED 9

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...). The entity browser, the
// bill of materials, entity properties and ECAD zoom get their update
// handlers here; their commands come with the cross-probing tools.
#define NYXVIEW_ECAD_MESSAGE_ENTRIES                                                                        \
  ON_COMMAND(ID_EDIT_LAYERSETS_COMBO, &CNyxView::OnEditLayersetsCombo)                                      \
  ON_UPDATE_COMMAND_UI(ID_EDIT_LAYERSETS_COMBO, &CNyxView::OnUpdateEditLayersetsCombo)                      \
  ON_COMMAND(ID_VIEW_ECAD_ENTITYVISIBILITY, &CNyxView::OnViewEcadEntityVisibility)                          \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_ENTITYVISIBILITY, &CNyxView::OnUpdateViewEcadEntityTools)               \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_ENTITYBROWSER, &CNyxView::OnUpdateViewEcadEntityTools)                  \
  ON_COMMAND(ID_VIEW_ECAD_BILLOFMATERIAL, &CNyxView::OnViewEcadBillOfMaterial)                              \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_BILLOFMATERIAL, &CNyxView::OnUpdateViewEcadBillOfMaterial)              \
  ON_COMMAND(ID_VIEW_ECAD_ASCENDHIERARCHY, &CNyxView::OnViewEcadAscendHierarchy)                            \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_ASCENDHIERARCHY, &CNyxView::OnUpdateViewEcadAscendHierarchy)            \
  ON_COMMAND(ID_VIEW_ECAD_DESCENDHIERARCHY, &CNyxView::OnViewEcadDescendHierarchy)                          \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_DESCENDHIERARCHY, &CNyxView::OnUpdateViewEcadDescendHierarchy)          \
  ON_COMMAND(ID_VIEW_ECAD_GOTONETINSTANCES, &CNyxView::OnViewEcadGoToNetInstances)                          \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_GOTONETINSTANCES, &CNyxView::OnUpdateViewEcadGoToNetInstances)          \
  ON_COMMAND(ID_VIEW_ECAD_VERIFYDESIGN, &CNyxView::OnViewEcadVerifyDesign)                                  \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_VERIFYDESIGN, &CNyxView::OnUpdateViewEcadVerifyDesign)                  \
  ON_UPDATE_COMMAND_UI(ID_ECAD_ENTITY_PROPERTIES, &CNyxView::OnUpdateEcadEntityProperties)                  \
  ON_UPDATE_COMMAND_UI(ID_ECAD_ZOOM_SELECTED, &CNyxView::OnUpdateEcadZoomSelected)                          \
  ON_COMMAND(ID_VIEW_ECAD_MESURE_MIN_DIST, &CNyxView::OnEcadMeasureMinDist)                                 \
  ON_MESSAGE(WM_NYX_END2DMEASURE, &CNyxView::OnEnd2DMeasure)                                    \
  ON_UPDATE_COMMAND_UI(ID_VIEW_ECAD_MESURE_MIN_DIST, &CNyxView::OnUpdateEcadMeasureMinDist)                 \
  ON_COMMAND(MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE, &CNyxView::OnEcadCustomize)                                 \
  ON_UPDATE_COMMAND_UI(MS_RIGHTBUTTONMENU_ECAD_CUSTOMIZE, &CNyxView::OnUpdateEcadCustomize)
