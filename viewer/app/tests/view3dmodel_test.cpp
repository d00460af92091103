// A 3D model opened in the viewer: its model tab, the identical-part
// command, render modes and mesh levels of the selection or the whole model,
// showing and hiding through the nodes' visibility, and clicks that select
// bodies, all seen in the engine window's picture, and the PMI filters of the
// visibility dialog and the options sheet.
#include <ColorEntity.h>
#include <Manipulator3D.h>
#include <SectionDlgBar.h>
#include <DOLVEntityQueries.h>
#include <ModelTools3D.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <NyxView3DModel.h>
#include <NyxView3DTools.h>
#include <PmiVisibDlg.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <gdi/gdiextra.h>
#include <solidlib/pantreeinfo.h>
#include <profileutils.h>
#include <uilang.h>
#include <nyxtree.h>
#include <win32/systest.h>
#include <wingdi.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "doc_fixture.h"
#include "pmisheet_fixture.h"

namespace nyxtest {
namespace {

// Fixture for the tests of one fixed model. Each test starts with bolts.json opened by a VIEW
// script command, finds nodes by their names and judges what is drawn by counting coloured pixels
// in a captured picture.
class View3DModelTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/examples/bolts.json\"");
  }
  // SendMessage returns only when the handler has finished, so a check on the next line sees its
  // result. A dialog or message box that the command opens is answered inside this call, so its
  // responder has to be set beforehand.
  void Command(UINT id) { View()->SendMessage(WM_COMMAND, id); }
  // Runs an update handler directly on a test CCmdUI, without a menu or toolbar, and returns the
  // enabled state the handler left there.
  BOOL Enabled(void (CNyxView::*update)(CCmdUI*), UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    (View()->*update)(&ui);
    return ui.m_bEnabled;
  }
  // Searches the whole tree list and returns the first node with exactly this name. When several
  // nodes share a name, the later ones can't be reached this way; the deletion test gets the head
  // of Bolt 2 from its parent's child list instead.
  uint32_t Node(const char* name) {
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> nodes;
    Control()->GetModelTreeInfo(&info, &nodes);
    for (const PAN_EntityRef& r : nodes) {
      char text[256] = "";
      if (Control()->GetName(text, PAN_EntityRef(r.first, nullptr)) && std::string(text) == name)
        return uint32_t(r.first);
    }
    // A gtest ASSERT can't be used in a function that returns a value, so a missing name is
    // recorded as a failure and the test runs on with id 0.
    ADD_FAILURE() << "no node " << name;
    return 0;
  }
  // The engine window's picture: its pixels, top-down, 0xRRGGBB.
  std::vector<uint32_t> Picture(int& width, int& height) {
    // Pending painting is done first, so the picture shows the state after the last command and
    // not the one before it.
    Control()->UpdateWindow();
    HBITMAP bmp = GdiRenderWindow(Control()->GetHwnd());
    BITMAP info{};
    GetObject(bmp, sizeof info, &info);
    width = info.bmWidth, height = info.bmHeight;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height makes GetDIBits deliver the top row first; with a positive one the picture
    // would arrive upside down.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel fills one uint32_t and rows need no padding, so width times height
    // elements hold the picture exactly.
    bmi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bits(size_t(width) * height);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bmp, 0, (UINT)height, bits.data(), &bmi, DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(bmp);
    // The top byte of a 32-bit BI_RGB pixel carries no colour and its value is not defined, so it
    // is cleared before pixels are compared.
    for (uint32_t& p : bits) p &= 0xFFFFFF;
    return bits;
  }
  // Pixels of the plate's blue.
  int Bluish() {
    int w = 0, h = 0;
    int n = 0;
    for (uint32_t p : Picture(w, h)) {
      int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      // The comparison adds 0 or 1. A pixel of (40, 60, 120) counts, since 120 is above 60, above
      // 40 + 30 and above 60 + 10; a grey of (120, 120, 120) fails on the margins however bright
      // it is.
      n += b > 60 && b > r + 30 && b > g + 10;
    }
    return n;
  }
  // Pixels of a clear green.
  int Greenish() {
    int w = 0, h = 0;
    int n = 0;
    for (uint32_t p : Picture(w, h)) {
      int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      // RGB(0, 200, 0) counts here. No pixel can count in both Bluish and Greenish, because one
      // needs blue above green and the other green above blue.
      n += g > 60 && g > r + 30 && g > b + 30;
    }
    return n;
  }
  // Makes the named node the only selected one. The old selection is cleared first, and the view
  // is told once, after the new node is highlighted, so its handler works on the final selection
  // and not on an empty one in between.
  void Select(const char* name) {
    Control()->ClearSels();
    Control()->HighlightNode(1, Node(name));
    View()->OnSelectionChanged3D();
  }
  // The same search as Node, but a missing name is an ordinary answer and no failure, so it can be
  // used to check that a node has gone.
  bool Listed(const char* name) {
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> nodes;
    Control()->GetModelTreeInfo(&info, &nodes);
    for (const PAN_EntityRef& r : nodes) {
      char text[256] = "";
      if (Control()->GetName(text, PAN_EntityRef(r.first, nullptr)) && std::string(text) == name) return true;
    }
    return false;
  }
  POINT ClientOf(double x, double y, double z) {
    tagPAN_Point p{x, y, z};
    // WorldToClient overwrites the point in place: afterwards x and y are client pixels, which are
    // rounded to the nearest whole one and not cut off.
    Control()->WorldToClient(p);
    return POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
  }
};

TEST_F(View3DModelTest, AModelOpensAsA3DDocumentWithItsModelTab) {
  ASSERT_TRUE(View()->Is3D());
  EXPECT_EQ(Doc()->GetDocType(), 6);
  INyxTree* tree = View()->GetModelTreePanel();
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->GetNumItems(TREE_MODELS), 16);
  int plate = tree->GetIndex_fromItemID(int(Node("Plate")), TREE_MODELS);
  EXPECT_EQ(std::string(tree->GetItemLabel(TREE_MODELS, plate)), "Plate");
  // The body's row comes straight after the row of its part, so the tab lists children directly
  // below their parent.
  EXPECT_EQ(std::string(tree->GetItemLabel(TREE_MODELS, plate + 1)), "Slab");
  EXPECT_TRUE(tree->IsTabAdded(TREE_VIEWS));

  // The tree command hides the tabs and shows them again.
  Command(ID_VIEW3D_TREEDLG);
  EXPECT_FALSE(tree->IsTabVisible(TREE_MODELS));
  Command(ID_VIEW3D_TREEDLG);
  EXPECT_TRUE(tree->IsTabVisible(TREE_MODELS));
}

TEST_F(View3DModelTest, IdenticalPartsOfABoltAreSelectedAndThePlateHasNone) {
  std::vector<std::string> shown;
  // Answers message boxes in place of a user and keeps their texts. It holds the local vector by
  // reference, so an empty responder replaces it at the end of the test.
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateSelectIdenticalParts, ID_VIEW3D_SELECTALLIDENTICALPARTS));
  Control()->HighlightNode(1, Node("Bolt 3"));
  View()->OnSelectionChanged3D();
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateSelectIdenticalParts, ID_VIEW3D_SELECTALLIDENTICALPARTS));
  Command(ID_VIEW3D_SELECTALLIDENTICALPARTS);
  // Bolt 3 brings the other three bolts with it, which makes four. The engine, the view and the
  // model tab each keep their own record of the selection, and all three have to agree.
  EXPECT_EQ(Control()->GetSelectedIds().size(), 4u);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 4);
  EXPECT_EQ(View()->GetModelTreePanel()->Get_CurIdList()->GetCount(), 4);

  Control()->ClearSels();
  Control()->HighlightNode(1, Node("Plate"));
  View()->OnSelectionChanged3D();
  Command(ID_VIEW3D_SELECTALLIDENTICALPARTS);
  // Exactly one box in the whole test: the plate's search found nothing and said so, while the
  // bolt's search before it showed none.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(CTranslationUtils::sTranslate("IDS_3DIDENTICALPARTNOTFOUND")));
  NyxTest_SetMessageBoxResponder({});
}

TEST_F(View3DModelTest, RenderModesAndMeshLevelsChangeThePicture) {
  // The shaded picture is the measure for the later counts, so the limits are shares of it and not
  // fixed numbers. With 10000 blue pixels here, wire frame has to leave fewer than 2500.
  int shaded = Bluish();
  ASSERT_GT(shaded, 1000);
  // Nothing selected: the whole model is drawn as wire frame, and the
  // command's check mark follows the root's mode.
  Command(ID_VIEW3D_RENDER_WIREFRAME);
  EXPECT_LT(Bluish(), shaded / 4);
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW3D_RENDER_WIREFRAME;
  View()->OnUpdateRender3D(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 1);
  // The chosen mode is also stored in the profile. The default of 0 differs from the expected 4,
  // so a missing entry fails the check.
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "DISPLAYMODE", 0), 4u);
  // Shaded again, then the plate alone as hidden lines.
  Command(ID_VIEW3D_RENDER_SHADED);
  EXPECT_GT(Bluish(), shaded / 2);
  Control()->HighlightNode(1, Node("Plate"));
  View()->OnSelectionChanged3D();
  Command(ID_VIEW3D_RENDER_HIDDEN);
  EXPECT_LT(Bluish(), shaded / 4);
  EXPECT_EQ(Control()->GetDisplayMode(PAN_EntityRef(Node("Plate"), nullptr), 6), 8u);
  // A bolt that is not in mode 8 shows that the command changed the selected plate alone, unlike
  // the wire frame command above, which had no selection and took the whole model.
  EXPECT_NE(Control()->GetDisplayMode(PAN_EntityRef(Node("Bolt 1"), nullptr), 6), 8u);

  // Mesh levels are written to the selection and checked from it.
  Command(ID_VIEW3D_MESH_HIGH);
  // Starts at a value other than the expected 2, so a call that reports success without writing a
  // level is caught.
  unsigned char level = 9;
  ASSERT_TRUE(Control()->GetMeshResolution(&level, PAN_EntityRef(Node("Plate"), nullptr), 6));
  EXPECT_EQ(level, 2);
  ui.m_nID = ID_VIEW3D_MESH_HIGH;
  View()->OnUpdateMesh3D(&ui);
  EXPECT_EQ(ui.m_nCheck, 1);

  // The picture as a PNG file that an independent checker accepts.
  auto dir = std::filesystem::temp_directory_path() / ("view3d-" + std::to_string(getpid()));
  // The process id in the folder's name keeps test processes that run at the same time from
  // overwriting or removing each other's picture.
  std::filesystem::create_directories(dir);
  std::string png = (dir / "bolts.png").string();
  HBITMAP bmp = GdiRenderWindow(Control()->GetHwnd());
  ASSERT_TRUE(GdiSaveBitmapPng(bmp, png.c_str()));
  // The bitmap from GdiRenderWindow belongs to the caller and has to be deleted after each use, as
  // Picture does too.
  DeleteObject(bmp);
  // NYX_KEEP_PICTURES names a folder that keeps the picture for a look.
  if (const char* keep = std::getenv("NYX_KEEP_PICTURES"))
    std::filesystem::copy_file(png, std::filesystem::path(keep) / "bolts-3d.png",
                               std::filesystem::copy_options::overwrite_existing);
  // The outside check runs only where the shell finds pngcheck; on other machines it is left out
  // and the test doesn't fail for it.
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0)
    EXPECT_EQ(std::system(("pngcheck -q '" + png + "'").c_str()), 0);
  std::filesystem::remove_all(dir);
}

TEST_F(View3DModelTest, ShowAndHideGoThroughVisibilityNotTheHighlight) {
  INyxTree* tree = View()->GetModelTreePanel();
  ASSERT_NE(tree, nullptr);
  int shaded = Bluish();
  Control()->HighlightNode(1, Node("Plate"));
  View()->OnSelectionChanged3D();
  ASSERT_EQ(tree->Get_CurIdList()->GetCount(), 1);
  // This test meets three answers: 1 when the selected nodes are shown, 0 when they are hidden and
  // 2 for a mixture. The Show and Hide commands are enabled to match, so a fully shown selection
  // offers only Hide.
  EXPECT_EQ(View()->GetSelectionVisibility(), 1);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateShow3D, ID_VIEW3D_SHOW));
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateHide3D, ID_VIEW3D_HIDE));
  // The message log is emptied just before the command, so the count after it covers Hide alone
  // and not the highlighting done above.
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  Command(ID_VIEW3D_HIDE);
  EXPECT_EQ(ctlbase::test::CountMessages(Control()->GetHwnd(), PAN_CTLM_SELECTENTITY), 0);
  EXPECT_FALSE(Control()->GetVisible(PAN_EntityRef(Node("Plate"), nullptr), 6));
  // Only the plate was hidden, yet its body reports itself hidden too, so hiding a node reaches
  // its children.
  EXPECT_FALSE(Control()->GetVisible(PAN_EntityRef(Node("Slab"), nullptr), 6));
  EXPECT_EQ(Control()->GetSelectedIds(), std::vector<uint32_t>{Node("Plate")}) << "still selected";
  EXPECT_LT(Bluish(), shaded / 10);
  // An unticked row leaves the tab's selection: the state is that of every
  // row, hidden and shown ones mixed.
  EXPECT_EQ(View()->GetSelectionVisibility(), 2);
  // Brings the plate's row back into the tab's selection from the engine, where it stayed
  // selected. The state is then that of the hidden plate again, and Show becomes available.
  View()->SyncTreeSelection();
  EXPECT_EQ(View()->GetSelectionVisibility(), 0);
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateShow3D, ID_VIEW3D_SHOW));
  Command(ID_VIEW3D_SHOW);
  EXPECT_TRUE(Control()->GetVisible(PAN_EntityRef(Node("Slab"), nullptr), 6));
  EXPECT_GT(Bluish(), shaded / 2);

  // Hide rest: only the selection stays.
  Command(ID_VIEW3D_HIDEREST);
  EXPECT_FALSE(Control()->GetVisible(PAN_EntityRef(Node("Bolt 2"), nullptr), 6));
  EXPECT_TRUE(Control()->GetVisible(PAN_EntityRef(Node("Slab"), nullptr), 6));
  int boltRow = tree->GetIndex_fromItemID(int(Node("Bolt 2")), TREE_MODELS);
  // The row's tick box has to follow the engine: a node hidden as part of the rest is unticked in
  // the tab as well.
  EXPECT_EQ(tree->GetNodeState(boltRow, 0), 0);
}

TEST_F(View3DModelTest, ClicksOnTheEngineWindowSelectBodies) {
  // Empty space inside the window: a click outside the client is no pick.
  POINT head = ClientOf(6, 6, 6), off{2, 2};
  HWND engine = Control()->GetHwnd();
  // Press and release come at the same point, so they make a click and not a drag. As in real
  // mouse messages, MK_LBUTTON is set in the press but no longer in the release.
  auto click = [&](POINT p, UINT keys) {
    ::SendMessage(engine, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessage(engine, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
  };
  click(head, MK_CONTROL);
  ASSERT_EQ(View()->GetSelectedNodeCount(), 1);
  char name[256] = "";
  Control()->GetName(name, PAN_EntityRef(Control()->GetSelectedIds()[0], nullptr));
  // The pick gives the body that was hit and not the bolt it belongs to.
  EXPECT_STREQ(name, "Head");
  // With Ctrl held, a click toggles: the first one selected the head and this one takes it out
  // again. The plain clicks below replace the selection, so one on empty space clears it.
  click(head, MK_CONTROL);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 0);
  click(head, 0);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 1);
  click(off, 0);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 0);
}

TEST_F(View3DModelTest, TheColourChooserPaintsTheSelectionAndItsResetGivesTheFileColourBack) {
  Select("Plate");
  int blue = Bluish();
  ASSERT_GT(blue, 1000);
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateColorChange3D, ID_VIEW3D_COLORCHANGE));
  // The file's colour is read before anything changes it, so the reset at the end is compared with
  // the real value and not with a fixed one.
  const COLORREF plate = Control()->GetColor(PAN_EntityRef(Node("Plate"), nullptr), 6);

  // The chooser opens narrow, up to the colour sample; opening the custom
  // part widens it to 15 pixels past the red edit. Apply takes the colour.
  int narrowRight = -1, sampleLeft = 0, wideRight = -1, redRight = 0;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = DYNAMIC_DOWNCAST(CColorEntity, wnd);
    // Any other dialog is cancelled. The plate then keeps its colour and the checks below fail, so
    // a wrong dialog doesn't pass unseen.
    if (!dlg) return IDCANCEL;
    CRect win, item;
    dlg->GetWindowRect(&win);
    narrowRight = win.right;
    dlg->GetDlgItem(709)->GetWindowRect(&item);
    sampleLeft = item.left;
    // The click is sent and not posted, so the dialog already has its new width when its rectangle
    // is read on the next line.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(719, BN_CLICKED));
    dlg->GetWindowRect(&win);
    wideRight = win.right;
    dlg->GetDlgItem(706)->GetWindowRect(&item);
    redRight = item.right;
    // Edits 706, 707 and 708 take red, green and blue, so Apply has to give the plate RGB(0, 200,
    // 0).
    dlg->SetDlgItemInt(706, 0, FALSE);
    dlg->SetDlgItemInt(707, 200, FALSE);
    dlg->SetDlgItemInt(708, 0, FALSE);
    dlg->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  Command(ID_VIEW3D_COLORCHANGE);
  // Had the responder not run, narrowRight would still be -1 against 0 and wideRight -1 against
  // 15, so both checks would fail.
  EXPECT_EQ(narrowRight, sampleLeft);
  EXPECT_EQ(wideRight, redRight + 15);
  EXPECT_EQ(Control()->GetColor(PAN_EntityRef(Node("Plate"), nullptr), 6), RGB(0, 200, 0));
  EXPECT_GT(Greenish(), blue / 2) << "the plate is drawn green";
  EXPECT_LT(Bluish(), blue / 10);

  // Cancel changes nothing; reset ends as OK and gives the file's colour back.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  Command(ID_VIEW3D_COLORCHANGE);
  EXPECT_EQ(Control()->GetColor(PAN_EntityRef(Node("Plate"), nullptr), 6), RGB(0, 200, 0));
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_3DENTITYCOLOR_RESET, BN_CLICKED));
    return IDOK;
  });
  Command(ID_VIEW3D_COLORCHANGE);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(Control()->GetColor(PAN_EntityRef(Node("Plate"), nullptr), 6), plate);
  EXPECT_GT(Bluish(), blue / 2);
}

TEST_F(View3DModelTest, DeletingAsksFirstAndTakesAnEmptiedParentAlong) {
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateDeleteNodes3D, ID_VIEW3D_DELETE)) << "nothing selected";
  int answer = IDNO;
  // The responder refers to `answer`, so setting that variable to IDYES further down changes the
  // reply without installing a new responder.
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return answer; });
  Select("Slab");
  Command(ID_VIEW3D_DELETE);
  EXPECT_TRUE(Listed("Slab")) << "answered No";
  int blue = Bluish();

  answer = IDYES;
  Command(ID_VIEW3D_DELETE);
  EXPECT_FALSE(Listed("Slab"));
  EXPECT_FALSE(Listed("Plate")) << "the plate had no other body";
  EXPECT_LT(Bluish(), blue / 10);
  // Slab and the plate it emptied are gone from the 16 rows that the model opens with, which
  // leaves 14.
  EXPECT_EQ(View()->GetModelTreePanel()->GetNumItems(TREE_MODELS), 14);

  // A bolt keeps its shank when its head goes.
  uint32_t head = 0;
  {
    DOLV_EntityListRequest below{Node("Bolt 2"), nullptr, 0, 0, 0, nullptr};
    Control()->GetChildNodes(below);
    ASSERT_EQ(below.nCount, 2);
    // The child list comes back as a global memory handle owned by the caller: lock it, read the
    // items, unlock it and free it. The second child of a bolt is its head.
    auto* items = static_cast<DOLV_EntityItem*>(GlobalLock(below.hList));
    head = items[1].nId;
    GlobalUnlock(below.hList);
    GlobalFree(below.hList);
  }
  Control()->ClearSels();
  Control()->HighlightNode(1, head);
  View()->OnSelectionChanged3D();
  Command(ID_VIEW3D_DELETE);
  EXPECT_TRUE(Listed("Bolt 2"));
  DOLV_EntityListRequest left{Node("Bolt 2"), nullptr, 0, 0, 0, nullptr};
  Control()->GetChildNodes(left);
  EXPECT_EQ(left.nCount, 1);
  // Only a handle that was really returned is freed.
  if (left.hList) GlobalFree(left.hList);
  NyxTest_SetMessageBoxResponder({});
}

TEST_F(View3DModelTest, TheFramePassesModelTabClicksToTheView) {
  INyxTree* tree = View()->GetModelTreePanel();
  ASSERT_NE(tree, nullptr);
  CFrameWnd* frame = View()->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  const uint32_t plate = Node("Plate");
  TreeRowRef ref{tree->GetIndex_fromItemID(int(plate), TREE_MODELS), 1};
  ASSERT_GE(ref.row, 0);

  // Emptied and ticked rows hide and show their node.
  frame->SendMessage(WM_NYX_TREE_CHECK, 0, (LPARAM)&ref);
  EXPECT_FALSE(Control()->GetVisible(PAN_EntityRef(plate, nullptr), 6));
  // In this message wParam is 0 for an unticked row, 1 for a ticked one and 2 for a changed
  // selection. lParam points to a local row reference, which is sound only because SendMessage
  // returns before that local goes.
  frame->SendMessage(WM_NYX_TREE_CHECK, 1, (LPARAM)&ref);
  EXPECT_TRUE(Control()->GetVisible(PAN_EntityRef(plate, nullptr), 6));

  // A changed tab selection selects its nodes in the engine.
  tree->Get_CurIdList()->RemoveAll();
  // The tab's selection list holds row numbers written as text, not node ids. Changing the list
  // does nothing to the engine by itself; the message on the next line carries it over.
  tree->Get_CurIdList()->AddTail(std::to_string(ref.row).c_str());
  frame->SendMessage(WM_NYX_TREE_CHECK, 2, (LPARAM)&ref);
  EXPECT_EQ(Control()->GetSelectedIds(), std::vector<uint32_t>{plate});

  // Asked to, the tab takes the engine's selection.
  const uint32_t slab = Node("Slab");
  const CString slabRow = std::to_string(tree->GetIndex_fromItemID(int(slab), TREE_MODELS)).c_str();
  Control()->HighlightNode(1, slab);
  // Highlighting in the engine alone must not have changed the tab yet, or the check after the
  // refresh message would prove nothing.
  ASSERT_FALSE(tree->Get_CurIdList()->Find(slabRow));
  frame->SendMessage(WM_NYX_TREE_REFRESHMODEL, 0, 0);
  EXPECT_TRUE(tree->Get_CurIdList()->Find(slabRow));

  // In multi-selection mode a click toggles the row and hides nothing.
  View()->SetTreeSelectionMode(1);
  frame->SendMessage(WM_NYX_TREE_CHECK, 0, (LPARAM)&ref);
  // The same message with 0 hid the plate earlier in this test; with the selection mode on, the
  // plate stays visible.
  EXPECT_TRUE(Control()->GetVisible(PAN_EntityRef(plate, nullptr), 6));
  View()->SetTreeSelectionMode(0);

  // A cleared translucency cell makes the node opaque again.
  Control()->SetTranslucency(0.5, PAN_EntityRef(plate, nullptr));
  // Unlike the tick message, this one carries the node's id itself in lParam and not a pointer to
  // a row reference.
  frame->SendMessage(WM_NYX_TREE_CLEARSTATE, 3, (LPARAM)plate);
  EXPECT_EQ(Control()->GetTranslucency(PAN_EntityRef(plate, nullptr), 6), 1.0);
}


TEST_F(View3DModelTest, ManipulatorsAreDrawnOverTheModel) {
  int w = 0, h = 0;
  // Takes a new picture at each call and counts the pixels that the given colour test accepts, so
  // one helper serves both magenta and yellow.
  auto count = [&](auto match) {
    int n = 0;
    for (uint32_t p : Picture(w, h)) n += match(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
    return n;
  };
  // The divisions are whole-number ones. (200, 80, 200) passes, as 80 is below 100; white fails
  // because its green is as strong as the rest.
  auto magenta = [](int r, int g, int b) { return r > 120 && b > 120 && g < r / 2 && g < b / 2; };
  auto yellow = [](int r, int g, int b) { return r > 150 && g > 150 && b < r / 3; };
  // The model may already have a few such pixels, so the checks look at the growth over these
  // counts and not at the totals.
  const int magentaBefore = count(magenta), yellowBefore = count(yellow);
  Select("Plate");
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  ASSERT_TRUE(View()->m_pManipulatorMngr->m_bActive);
  ASSERT_EQ(View()->m_pManipulatorMngr->GetNumbers().size(), 1u);
  EXPECT_GT(count(magenta), magentaBefore + 20) << "the corner cubes";
  EXPECT_GT(count(yellow), yellowBefore + 20) << "the shafts and arrows of axis 2";

  // The picture for a look (NYX_KEEP_PICTURES names a folder).
  if (const char* keep = std::getenv("NYX_KEEP_PICTURES")) {
    HBITMAP bmp = GdiRenderWindow(Control()->GetHwnd());
    GdiSaveBitmapPng(bmp, (std::filesystem::path(keep) / "bolts-manipulator.png").string().c_str());
    DeleteObject(bmp);
  }
  // Switched off, the picture loses them.
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  // The command is a switch, so sending it again turns the manipulators off. A few pixels of
  // difference from the first picture are allowed.
  EXPECT_LE(count(magenta), magentaBefore + 5);
}

TEST_F(View3DModelTest, ManipulationFollowsTheSelection) {
  Select("Plate");
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  CManipulatorMngr* manipulators = View()->m_pManipulatorMngr;
  ASSERT_TRUE(manipulators->m_bActive);
  ASSERT_EQ(manipulators->GetNumbers().size(), 1u);

  // A new selection gets a manipulator of its own, the current one, and
  // the snap that drags it.
  Select("Bolt 1");
  // The plate's manipulator stays beside the new one, because Select tells the view only of the
  // final selection. It is when the view hears of an empty selection, as further down, that all of
  // them are removed.
  ASSERT_EQ(manipulators->GetNumbers().size(), 2u);
  ASSERT_NE(manipulators->GetCurrent(), nullptr);
  ASSERT_EQ(manipulators->GetCurrent()->GetNodes().size(), 1u);
  EXPECT_EQ(uint32_t(manipulators->GetCurrent()->GetNodes()[0].id), Node("Bolt 1"));
  // The active snap is held through a base pointer. The cast gives null both when there is no snap
  // and when it is one of another kind, so one check covers both.
  EXPECT_NE(dynamic_cast<CSnapManipulator*>(View()->m_pActiveSnap), nullptr);

  // An emptied selection takes every manipulator and the snap away, and
  // manipulating stays on for the next one.
  Control()->ClearSels();
  View()->OnSelectionChanged3D();
  EXPECT_TRUE(manipulators->GetNumbers().empty());
  EXPECT_EQ(View()->m_pActiveSnap, nullptr);
  EXPECT_TRUE(manipulators->m_bActive);
  Select("Plate");
  EXPECT_EQ(manipulators->GetNumbers().size(), 1u);
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
}

// A manipulator's handle is taken with the mouse in the engine window: the
// move finds it, the press takes it from the engine, a drag with the button
// held moves the part, and a move without it gives the engine its button back.
TEST_F(View3DModelTest, AManipulatorIsDraggedByItsHandle) {
  Select("Plate");
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
  CManipulatorMngr* manipulators = View()->m_pManipulatorMngr;
  ASSERT_NE(manipulators->GetCurrent(), nullptr);
  auto* snap = dynamic_cast<CSnapManipulator*>(View()->m_pActiveSnap);
  ASSERT_NE(snap, nullptr);
  // The corner of the box nearest the eye.
  const CManipBox& box = manipulators->GetCurrent()->GetBox();
  ASSERT_FALSE(box.cleared);
  tagPAN_Point nearest{};
  // WorldToClient also puts a depth in z, where smaller is nearer the eye. Any corner below 2
  // beats the start value, and of two equally near corners the earlier one is kept.
  double depth = 2;
  for (int i = 0; i < 8; ++i) {
    tagPAN_Point p = box.Corner(i);
    Control()->WorldToClient(p);
    if (p.z < depth) depth = p.z, nearest = p;
  }
  const POINT at{LONG(std::lround(nearest.x)), LONG(std::lround(nearest.y))};
  HWND engine = Control()->GetHwnd();
  // The engine's left button action is remembered here, because the press on the handle sets it to
  // 0 and the last check wants this very value back.
  const WORD action = Control()->GetLMBAction();
  ::SendMessage(engine, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  // The move without a button has to come before the press, since it is the move that finds the
  // handle the press then takes.
  EXPECT_NE(snap->GetHandle(), 0) << "the move found the handle";
  ::SendMessage(engine, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(Control()->GetLMBAction(), 0) << "the engine leaves the press to the handle";
  // Both matrices start as zeros. If neither read wrote anything they would compare equal, and the
  // check for a moved plate would fail as it should.
  hmatrix before{}, after{};
  Control()->GetTransform(PAN_TRANSFORM_USER, &before, PAN_EntityRef(Node("Plate"), nullptr));
  ::SendMessage(engine, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 40, at.y + 30));
  Control()->GetTransform(PAN_TRANSFORM_USER, &after, PAN_EntityRef(Node("Plate"), nullptr));
  EXPECT_NE(std::memcmp(&before, &after, sizeof before), 0) << "the drag moved the plate";
  ::SendMessage(engine, WM_LBUTTONUP, 0, MAKELPARAM(at.x + 40, at.y + 30));
  ::SendMessage(engine, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 41, at.y + 30));
  EXPECT_EQ(Control()->GetLMBAction(), action);
  Command(ID_VIEW3D_MANIPULATORTRANSFORM);
}

// The section bar follows the selection, but not while the tools are told
// to wait (the model tree switching its rows one by one).
TEST_F(View3DModelTest, TheSectionBarFollowsTheSelectionWhileToolsRefresh) {
  Select("Plate");
  ASSERT_EQ(View()->CreateSectionDlgBar(), 1);
  CNyxSecDlgBar* bar = View()->m_pSectionDlgBar;
  ASSERT_NE(bar, nullptr);
  // True only when the bar holds exactly one node and it is the named one, so a bar that merely
  // added the new node to the old would not pass.
  auto shows = [&](const char* name) {
    const auto& nodes = bar->GetSelectedNodes();
    return nodes.size() == 1 && uint32_t(nodes[0].id) == Node(name);
  };
  EXPECT_TRUE(shows("Plate"));
  View()->SetToolRefresh(FALSE);
  Select("Bolt 1");
  EXPECT_TRUE(shows("Plate")) << "the bar waits while tools do not refresh";
  View()->SetToolRefresh(TRUE);
  // The bolt is selected once more after refreshing is switched on, so the test asks only that a
  // new change reaches the bar, not that the bar catches up with the one it missed.
  Select("Bolt 1");
  EXPECT_TRUE(shows("Bolt 1"));
  View()->DestroySectionDlgBar(TRUE);
}

TEST_F(View3DModelTest, TheMassPropertyReportOfTheSelectionIsWritten) {
  const std::string report = (dir / "mass.txt").string();
  Select("Plate");
  Run("EXPORTMASSPROP \"" + report + "\"");
  // Opened as binary, so that line ends arrive as written; in text mode Windows would turn CR LF
  // into LF and the check for it below would fail.
  std::ifstream in(report, std::ios::binary);
  ASSERT_TRUE(in.good());
  // Reads the whole report into one string. The figure searched for next is the slab's volume, 40
  // x 30 x 4 = 4800.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 40 x 30 x 4 slab, with CR LF lines.
  EXPECT_NE(text.find("\t\t4800.000000  "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_FALSE(View()->SaveMassPropertiesReport((dir / "no" / "such" / "folder" / "m.txt").string().c_str()));
  EXPECT_FALSE(View()->SaveMassPropertiesReport(dir.string().c_str())) << "a folder";
}

TEST_F(View3DModelTest, TheBillOfMaterialsIsWrittenByScript) {
  const std::filesystem::path bom = dir / "bom.csv";
  Run("EXPORT3DBOM \"" + bom.string() + "\"");
  std::ifstream in(bom, std::ios::binary);
  ASSERT_TRUE(in.good());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind with position 0 can match only at the very start, so this tests how the file begins. The
  // four equal bolts share one row with the count 4, and their names are quoted as one field
  // because they contain commas.
  EXPECT_EQ(text.rfind("Count, Part Name\r\n1,Plate\r\n4,\"Bolt 1, Bolt 2, Bolt 3, Bolt 4\"\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("Model Tree (With transformation information):"), std::string::npos);
  // A folder is refused and nothing is written.
  EXPECT_EQ(ExportActive3DBom(dir.string().c_str()), 0);
  // A usable path in the same folder gives 1, so the 0 above comes from the path and not from the
  // model.
  EXPECT_EQ(ExportActive3DBom((dir / "second.csv").string().c_str()), 1);
}

TEST_F(View3DModelTest, AnExportThatWritesNothingIsReported) {
  Run("INTERNAL TOOL3D SECTION");
  ASSERT_NE(View()->GetSectionDlgBar(), nullptr);
  Run("INTERNAL TOOL3D CLEARANCE");
  const std::filesystem::path missing = dir / "no" / "such" / "folder" / "out";
  const struct {
    const char* words;
    const char* refusal;
  } exports[] = {
      {"INTERNAL TOOL3D SECTION EXPORT", "skipped: the section was not written to"},
      {"INTERNAL TOOL3D CLEARANCE EXPORT", "skipped: the clearance results were not written to"},
      {"INTERNAL TOOL3D PNG", "skipped: the picture was not written to"},
      {"INTERNAL MEASURE3D PNG", "skipped: the picture was not written to"},
      {"INTERNAL MEASURE3D SCREEN", "skipped: the picture was not written to"},
  };
  for (const auto& e : exports) {
    // Messages of the previous command are dropped, so the refusal found below was reported by
    // this one. Four of the commands expect the same words or nearly so, and an old message would
    // hide a missing one.
    report.clear();
    Run(std::string(e.words) + " \"" + missing.string() + "\"");
    EXPECT_FALSE(std::filesystem::exists(missing)) << e.words;
    EXPECT_TRUE(Reported(e.refusal)) << e.words << ": " << (report.empty() ? "" : report.back());
  }

  // A cut written to a folder that exists is no failure.
  report.clear();
  Run("INTERNAL TOOL3D SECTION CUT 1");
  Run("INTERNAL TOOL3D SECTION SET 0 0 1 20 15 2");
  const std::filesystem::path cut = dir / "cut.dxf";
  Run("INTERNAL TOOL3D SECTION EXPORT \"" + cut.string() + "\"");
  EXPECT_TRUE(std::filesystem::exists(cut));
  EXPECT_FALSE(Reported("skipped")) << report.back();
}

// Starts from the plain document fixture, without bolts.json, because the test opens a file of its
// own with both drawing pages and a model page.
class PageSwitchTest : public DocTest {};

TEST_F(PageSwitchTest, TurningToTheModelPageMakesA3DDocumentAndBack) {
  // The model is on page 2 of 3, so there is a drawing page on either side: the test enters from
  // page 1 and leaves to page 3. The text is a JSON fragment and ends with a comma because other
  // members follow it.
  const std::string file = Drawing("mixed.json", R"("modelPage": 2, "model": {"children": [
      {"type": "part", "name": "Block", "children": [{"name": "B", "box": [0, 0, 0, 10, 10, 10]}]}]}, )", 2);
  Run("VIEW \"" + file + "\"");
  ASSERT_NE(View(), nullptr);
  ASSERT_EQ(Control()->GetNumPages(), 3);
  EXPECT_FALSE(View()->Is3D()) << "page 1 is a drawing";
  EXPECT_EQ(Doc()->GetDocType(), 1);

  View()->SetPage(0, 2, TRUE, FALSE);
  ASSERT_TRUE(View()->Is3D());
  EXPECT_EQ(Doc()->GetDocType(), 6);
  // The left button's action goes with the kind of page: 3 on the model page here and 2 once a
  // drawing page is shown again.
  EXPECT_EQ(Control()->GetLMBAction(), 3);
  INyxTree* tree = View()->GetModelTreePanel();
  ASSERT_NE(tree, nullptr);
  EXPECT_GE(tree->GetNumItems(TREE_MODELS), 3) << "model, part and body";

  // A tool open on the model page closes when the page goes.
  ASSERT_EQ(View()->Create3DMeasureSheet(0, FALSE), 1);
  View()->SetPage(0, 3, TRUE, FALSE);
  EXPECT_FALSE(View()->Is3D());
  EXPECT_EQ(Doc()->GetDocType(), 1);
  EXPECT_EQ(View()->Get3DMeasureSheet(), nullptr);
  EXPECT_EQ(Control()->GetLMBAction(), 2);
  // A drawing page has no model tab, so the `tree` pointer taken on the model page must not be
  // used after the page has changed.
  EXPECT_EQ(View()->GetModelTreePanel(), nullptr);
}

// Supplies a small model with one annotation of each of two kinds, so the number of rows that
// leave the tab tells which filters were applied.
class PmiFilterTest : public DocTest {
 protected:
  // A plate with a note and a dimension.
  std::string Annotated(const std::string& name) {
    return File(name, R"({"model": {"children": [
    {"type": "part", "name": "Plate", "children": [
      {"type": "body", "name": "Slab", "box": [0, 0, 0, 10, 10, 1]},
      {"type": "pmi", "name": "Note A", "pmiType": "note"},
      {"type": "pmi", "name": "Size", "pmiType": "dimension"}]}]}})");
  }
};

TEST_F(PmiFilterTest, TheVisibilityDialogRebuildsTheModelTabWithItsFilter) {
  const std::string file = Annotated("annotated.json");
  Run("VIEW \"" + file + "\"");
  ASSERT_NE(View(), nullptr);
  INyxTree* tree = View()->GetModelTreePanel();
  ASSERT_NE(tree, nullptr);
  const int before = tree->GetNumItems(TREE_MODELS);
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW3D_PMI_FILTER;
  View()->OnUpdateView3DPmiFilter(&ui);
  ASSERT_TRUE(ui.m_bEnabled);

  // Nothing listed: both annotation rows leave the tab.
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    if (!dynamic_cast<C3DPMIVisibDlg*>(wnd)) return IDCANCEL;
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_3DPMI_TREE_NONE, BN_CLICKED));
    wnd->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  View()->SendMessage(WM_COMMAND, ID_VIEW3D_PMI_FILTER);
  AfxSetModalResponder(nullptr);
  // The note and the dimension each had one row, hence two fewer; the plate and its body stay.
  EXPECT_EQ(tree->GetNumItems(TREE_MODELS), before - 2);
  // The default of -1 becomes a huge unsigned number, so a setting that was never stored can't be
  // mistaken for the expected 0.
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "PMI_TREE_NOTE", -1), 0u);
}

TEST_F(PmiFilterTest, TheOptionsSheetsPmiPageRebuildsTheModelTabWithItsFilter) {
  // Both commands have to lead to the same outcome, so the whole sequence runs once for each, with
  // a file name of its own.
  for (UINT command : {41033u, 32067u}) {
    // The setting is stored and outlasts one pass, so the note is switched on again before each
    // document is opened.
    CProfileUtils::WriteProfileInt("Options", "PMI_TREE_NOTE", 1);
    Run("VIEW \"" + Annotated("annotated" + std::to_string(command) + ".json") + "\"");
    ASSERT_NE(View(), nullptr);
    INyxTree* tree = View()->GetModelTreePanel();
    ASSERT_NE(tree, nullptr);
    View()->RefreshModelTree(TRUE, FALSE, FALSE, 1, 0, FALSE);  // the note listed again
    // Counted after the rebuild, with the note listed. Only notes are then taken off, so one row
    // goes and the dimension keeps its own.
    const int before = tree->GetNumItems(TREE_MODELS);
    AfxSetModalResponder(UnlistPmiNotes);
    View()->SendMessage(WM_COMMAND, command);
    AfxSetModalResponder(nullptr);
    EXPECT_EQ(tree->GetNumItems(TREE_MODELS), before - 1) << command << ": the note leaves the tab";
  }
}

}  // namespace
}  // namespace nyxtest
