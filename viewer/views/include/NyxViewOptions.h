// Command ids of the options sheet commands and their entries in the main
// view's message map.
#pragma once

#ifndef ID_OPTIONS_GENERAL
#define ID_OPTIONS_GENERAL 32067
#define ID_OPTIONS3D_GENERAL 41033
#endif

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_OPTIONS_MESSAGE_ENTRIES                                            \
  ON_COMMAND(ID_OPTIONS_GENERAL, &CNyxView::OnOptionsGeneral)                      \
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_GENERAL, &CNyxView::OnUpdateOptionsGeneral)      \
  ON_COMMAND(ID_OPTIONS3D_GENERAL, &CNyxView::OnOptions3DGeneral)                  \
  ON_UPDATE_COMMAND_UI(ID_OPTIONS3D_GENERAL, &CNyxView::OnUpdateOptions3DGeneral)
