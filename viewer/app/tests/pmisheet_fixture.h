// Answers the options sheet as a user who takes the notes out of the model
// tree on its PMI page and presses OK.
#pragma once

#include <CfgAllDlgs.h>
#include <mcclist.h>
#include <options/Cfg3DPages.h>

namespace nyxtest {

// The modal answer for the options sheet; any other window is cancelled.
inline INT_PTR UnlistPmiNotes(CWnd* wnd) {
  auto* sheet = dynamic_cast<CCfgAllDlgs*>(wnd);
  CCfg3DPMIDlg* page = sheet ? sheet->GetPmiPage() : nullptr;
  if (!page) return IDCANCEL;
  sheet->GetTreePane()->SelectItem(sheet->FindPageNode(sheet->GetPageIndex(page)));
  constexpr int kNoteType = 9, kTreeColumn = 1;
  CMCCListCtrl& list = page->GetList();
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (list.GetItemData(row) == kNoteType) list.SetSubItemCheck(row, kTreeColumn, FALSE);
  sheet->PressButton(PSBTN_OK);
  return IDOK;
}

}  // namespace nyxtest
