// A 3D view for the tests of the 3D tools: the engine control, the
// selector and the model-tree helper it was given, the tree-sync lock, and
// a record of selection changes and context menus; every other operation
// is empty.
#pragma once

#include <utility>
#include <vector>

#include <DOLVControl.h>
#include <ctlbase/panrecords.h>
#include <viewcore/nullpanview.h>

#include "ModelTools3D.h"

class CFakeView3D : public CNullPanView {
 public:
  BOOL Is3DView() const override { return TRUE; }
  int GetSelectedNodeCount() override { return selector ? selector->GetCount() : 0; }
  int GetDocumentUnits() override { return 1; }
  int GetFileUnits(int unit) override { return unit; }
  CDOLVControl* GetViewControl() const override { return control; }
  BOOL PostToView(UINT, WPARAM, LPARAM) override { return TRUE; }
  void SyncTreeSelection() override {
    ++treeSyncs;
    if (!suspended && tree) tree->SyncSelection();
  }
  BOOL SuspendTreeSync(BOOL s) override {
    BOOL old = suspended;
    suspended = s;
    return old;
  }
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL root) override {
    return selector ? selector->GetSelectedNodes(nodes, root != FALSE) : 0;
  }
  int OnSelectionChanged3D() override {
    ++selectionChanges;
    if (selector) selector->ReloadSelection();
    return 1;
  }
  C3DModelTree* GetModelTree() override { return tree; }
  int ShowModelContextMenu(POINT, int kind, int node) override {
    menus.emplace_back(kind, node);
    return 1;
  }
  C3DSelector* Get3DSelector() const override { return selector; }
  C3DViewTranpDlg* GetTransparencyDlg() override { return transparency; }
  CNyxSecDlgBar* GetSectionDlgBar() override { return sectionBar; }

  CDOLVControl* control = nullptr;
  C3DSelector* selector = nullptr;
  C3DModelTree* tree = nullptr;
  C3DViewTranpDlg* transparency = nullptr;
  CNyxSecDlgBar* sectionBar = nullptr;
  BOOL suspended = FALSE;
  int treeSyncs = 0;
  int selectionChanges = 0;
  std::vector<std::pair<int, int>> menus;
};

// A fake view that runs one snap at a time and owns it, as the views do: a
// new snap replaces (deletes) the running one; `starts` counts the starts.
class CSnapOwningView3D : public CFakeView3D {
 public:
  int StartSnap(CSnap* s) override {
    delete snap;
    snap = s;
    ++starts;
    return 1;
  }
  int EndSnap(BOOL) override {
    delete snap;
    snap = nullptr;
    return 1;
  }
  ~CSnapOwningView3D() override { delete snap; }
  CSnap* snap = nullptr;
  int starts = 0;
};
