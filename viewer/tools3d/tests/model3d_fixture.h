// A 3D document in a real engine window, a view over it with its selector
// and model-tree helper, and a model tab on a tree panel that records the
// icons and redraw switches it is given. The document is the example plate
// with four identical bolts (two bodies each).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <afxwin.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmodel.h>
#include <solidlib/pantreeinfo.h>
#include <treecontainers.h>
#include <win32/systest.h>
#include <win32/testapi.h>

#include "3DLogic.h"
#include "DOLVControl.h"
#include "FakeView3D.h"
#include "HelpApp3D.h"
#include "ModelTools3D.h"

// A classic panel that keeps the icon of each row and the redraw switches.
class CRecordingTree : public CNyxTree {
 public:
  using CNyxTree::CNyxTree;
  void SetItemBitmap(TREEID id, int row, int picture) override {
    if (id == TREE_MODELS) icons[row] = picture;
    CNyxTree::SetItemBitmap(id, row, picture);
  }
  int SetRedrawFlag(TREEID id, int redraw) override {
    if (id == TREE_MODELS) redraws.push_back(redraw);
    return CNyxTree::SetRedrawFlag(id, redraw);
  }
  void AddItem(TREEID id, LPCSTR text, int row, int level, int picture, int itemId, CRowData* data, int shown,
               double transparency) override {
    if (id == TREE_MODELS) ++added;
    CNyxTree::AddItem(id, text, row, level, picture, itemId, data, shown, transparency);
  }
  void UpdateSectionColumn(int itemId, int state) override {
    sections[itemId] = state;
    CNyxTree::UpdateSectionColumn(itemId, state);
  }
  void UpdateTranspColumn(double transparency, int itemId) override {
    translucency[itemId] = transparency;
    CNyxTree::UpdateTranspColumn(transparency, itemId);
  }
  void UpdateTransformColumn(int itemId, int state) override {
    transforms[itemId] = state;
    CNyxTree::UpdateTransformColumn(itemId, state);
  }
  // The model tab's grid (its caret row is the tab's selected item).
  CSftTree* Grid() { return GetTreeCtrl(TREE_MODELS); }
  std::map<int, int> icons;
  std::vector<int> redraws;
  int added = 0;
  // The state cells last set, by node.
  std::map<int, int> sections, transforms;
  std::map<int, double> translucency;
};

class Model3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tools3d-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    app = new CHelpRecordingApp("Tools3DTest");
    app->m_pszProfileName = strdup((dir / "tools3d.ini").string().c_str());
    NyxTest_ResetInput();
    NyxTest_ClearMessageBoxLog();
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &parent, 1));
    std::string path = std::string(NYX_SOURCE_DIR) + "/examples/bolts.json";
    control.SetFile(path.c_str());
    ASSERT_EQ(control.GetError(), 0);
    control.SetLMBAction(3);  // as a 3D view sets it: rotate, clicks are the view's
    view.control = &control;
    selector = new C3DSelector(&view);
    tree = new C3DModelTree(&view);
    view.selector = selector;
    view.tree = tree;
    frame = new CFrameWnd;
    frame->Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400));
    panel = new CRecordingTree(TREEMODE_3D);
    panel->CreateTree(frame);
    panel->AddTab(TREE_MODELS);
    tree->SetPanel(panel);
    CPanTreeInfo info;
    control.GetModelTreeInfo(&info, &nodes);
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder({});
    NyxTest_ResetInput();
    delete tree;
    delete selector;
    delete panel;
    if (frame) frame->DestroyWindow();
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    free(const_cast<char*>(app->m_pszProfileName));
    app->m_pszProfileName = nullptr;
    delete app;
    std::filesystem::remove_all(dir);
  }
  // Destroys a modeless tool window without its close messages and frees it.
  template <class W>
  static void DestroyTool(W*& w) {
    if (!w) return;
    if (w->GetSafeHwnd()) w->DestroyQuietly();
    delete w;
    w = nullptr;
  }
  // The node of a name (the first in tree order).
  uint32_t Node(const std::string& name) {
    for (const PAN_EntityRef& r : nodes) {
      char text[256] = "";
      if (control.GetName(text, PAN_EntityRef(r.first, nullptr)) && name == text) return uint32_t(r.first);
    }
    ADD_FAILURE() << "no node " << name;
    return 0;
  }
  // The client point where a model point is drawn.
  POINT ClientOf(double x, double y, double z) {
    tagPAN_Point p{x, y, z};
    control.WorldToClient(p);
    return POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
  }
  std::vector<uint32_t> Selected() { return control.GetSelectedIds(); }

  std::filesystem::path dir;
  CHelpRecordingApp* app = nullptr;
  CWnd parent;
  CDOLVControl control;
  CFakeView3D view;
  C3DSelector* selector = nullptr;
  C3DModelTree* tree = nullptr;
  CFrameWnd* frame = nullptr;
  CRecordingTree* panel = nullptr;
  std::vector<PAN_EntityRef> nodes;
};
