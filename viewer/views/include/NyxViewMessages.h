// The word and the message the main view exchanges with the windows around
// it: the document-content bit of the main window's queue-script message and
// the bird's-eye window's close message.
#pragma once

#include <afxwin.h>

// Word w of the main window's queue-script message (1799): bit 0 puts the
// command at the head of the queue, this bit marks a command made from
// document content (archive members, links).
constexpr WPARAM kNyxQueueFromDocument = 0x100;

// Posted by the bird's-eye window when the user closes it (w 0, l 0).
#define WM_NYX_BIRDSEYECLOSED 1809
