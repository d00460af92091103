// Message-map entries of the main view's life cycle: destruction, the
// bird's-eye window closing and the close messages of the tool windows.
#pragma once

#include <EcadDialogs.h>
#include <EntityPropDlg.h>
#include <Tool3DDialogs.h>

// Routes the life-cycle notices of the main view and the close messages of its tool windows to
// CNyxView, with one handler, OnToolClosed, behind the tool entries listed below. That handler is
// given only the message number, so the number alone tells which tool closed, and each tool needs
// a distinct one. The names p and c are not declared here: AFX_ON_WM has to supply them where it
// expands, which ties the entry to a message map.
#define NYXVIEW_TOOL_CLOSED_ENTRY(closeMessage) AFX_ON_WM(closeMessage, return p->OnToolClosed(c.message);)

// Names in this list are looked up only where it is expanded, so the source with the message map
// must also see WM_NYX_BIRDSEYECLOSED, which NyxViewMessages.h defines.
#define NYXVIEW_LIFE_MESSAGE_ENTRIES                                   \
  ON_WM_DESTROY()                                                      \
  ON_WM_SETFOCUS()                                                     \
  ON_MESSAGE(WM_NYX_BIRDSEYECLOSED, &CNyxView::OnBirdsEyeClosed)       \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DVIEWTOOLS_CLOSED)                 \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DLIGHTTOOLS_CLOSED)                \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DTRANSPARENCY_CLOSED)              \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DRECENTER_CLOSED)                  \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DMEASURE_CLOSED)                   \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_SECTIONBAR_CLOSED)                  \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_HEALBAR_CLOSED)                     \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_USERCOORDSYS_CLOSED)                \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_PARTALIGN_CLOSED)                   \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_CLEARANCE_CLOSED)                   \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DEXPLODE_CLOSED)                   \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DBOM_CLOSED)                       \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DENTITYPROPS_CLOSED)               \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_3DSEARCH_CLOSED)                    \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_ECADENTITYSV_CLOSED)                \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_ECADBOM_CLOSED)                     \
  NYXVIEW_TOOL_CLOSED_ENTRY(WM_NYX_ENTITYPROPS_CLOSED)
