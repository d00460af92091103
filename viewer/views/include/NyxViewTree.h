// Command ids of the main view's tree panel commands and their entries in
// the view's message map.
#pragma once

#define ID_OPTIONS_SHOW_ALLTREES 41317
#define ID_OPTIONS_HIDE_ALLTREES 41318

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_TREE_MESSAGE_ENTRIES                                               \
  ON_COMMAND(ID_OPTIONS_SHOW_ALLTREES, &CNyxView::OnShowAllTrees)                  \
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_SHOW_ALLTREES, &CNyxView::OnUpdateShowAllTrees)  \
  ON_COMMAND(ID_OPTIONS_HIDE_ALLTREES, &CNyxView::OnHideAllTrees)                  \
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_HIDE_ALLTREES, &CNyxView::OnUpdateHideAllTrees)
