// The main view's message map entries of the mouse rules beyond measuring
// and hover tips: left release and double click, the right and middle
// buttons, erasing and the menu initialisation.
#pragma once

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_MOUSE_MESSAGE_ENTRIES \
  ON_WM_LBUTTONUP()                   \
  ON_WM_LBUTTONDBLCLK()               \
  ON_WM_RBUTTONUP()                   \
  ON_WM_RBUTTONDBLCLK()               \
  ON_WM_MBUTTONDOWN()                 \
  ON_WM_MBUTTONUP()                   \
  ON_WM_MBUTTONDBLCLK()               \
  ON_WM_ERASEBKGND()                  \
  ON_MESSAGE(WM_INITMENU, &CNyxView::OnInitMenuMessage)
