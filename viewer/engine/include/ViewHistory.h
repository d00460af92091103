// The views a document window showed before, newest first, for going back.
#pragma once

#include <ctlbase.h>

struct CViewHistory {
  enum { kMaxEntries = 20 };
  struct Entry {
    tagPAN_Rect extents;  // as the engine reports the view extents
    int zoom;             // the engine's zoom value (kind 2)
  };

  int count = 0;
  int reserved = 0;  // kept for the readers of the history
  Entry entries[kMaxEntries] = {};

  // Puts a view in front; the oldest of a full history drops out.
  void Push(tagPAN_Rect extents, int zoom) {
    for (int i = kMaxEntries - 1; i > 0; --i) entries[i] = entries[i - 1];
    entries[0] = Entry{extents, zoom};
    if (count < kMaxEntries) ++count;
  }
};
