// What the markup tab and the entity lists show of a markup entity: its
// category (1..29), a short text, and the texts of its tree row.
#pragma once

#include <afx.h>
#include <notelib.h>

class CMarkupControl;

// The category of an entity: built-in kinds by kind and fill, plug-in kinds
// by the plug-in's file name (case ignored); 29 for anything unknown.
int GetEntityCategory(const MRK_CtlEntity& entity);

// One row of the markup tab.
struct MrkEntityInfo {
  CString strText;    // the short text: line breaks blanked, at most 30 characters
  CString strAuthor;
  CString strTime;
  CString strPage;    // 1-based
  CString strLayer;   // the name of the entity's layer in its markup
  int nCategory = 29;
  int nCharSet = 0;   // of the entity's font
};

// The short text of an entity (its text, note text, link text or 3D
// leader label).
CString GetEntityListText(const MRK_CtlEntity& entity);

// Fills info from the entity (read and handed back unchanged); FALSE when it
// cannot be read. The active markup stays as it was.
BOOL GetEntityInfo(CMarkupControl* markup, int32_t id, MrkEntityInfo& info);
