// A 3D model opened in the viewer: its model tab, the identical-part
// command, render modes and mesh levels of the selection or the whole model,
// showing and hiding through the nodes' visibility, and clicks that select
// bodies, all seen in the engine window's picture.
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxView3DModel.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <gdi/gdiextra.h>
#include <solidlib/pantreeinfo.h>
#include <uilang.h>
#include <nyxtree.h>
#include <win32/systest.h>
#include <wingdi.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class View3DModelTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/examples/bolts.json\"");
  }
  void Command(UINT id) { View()->SendMessage(WM_COMMAND, id); }
  BOOL Enabled(void (CNyxView::*update)(CCmdUI*), UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    (View()->*update)(&ui);
    return ui.m_bEnabled;
  }
  uint32_t Node(const char* name) {
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> nodes;
    Control()->GetModelTreeInfo(&info, &nodes);
    for (const PAN_EntityRef& r : nodes) {
      char text[256] = "";
      if (Control()->GetName(text, PAN_EntityRef(r.first, nullptr)) && std::string(text) == name)
        return uint32_t(r.first);
    }
    ADD_FAILURE() << "no node " << name;
    return 0;
  }
  // The engine window's picture: its pixels, top-down, 0xRRGGBB.
  std::vector<uint32_t> Picture(int& width, int& height) {
    Control()->UpdateWindow();
    HBITMAP bmp = GdiRenderWindow(Control()->GetHwnd());
    BITMAP info{};
    GetObject(bmp, sizeof info, &info);
    width = info.bmWidth, height = info.bmHeight;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bits(size_t(width) * height);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bmp, 0, (UINT)height, bits.data(), &bmi, DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(bmp);
    for (uint32_t& p : bits) p &= 0xFFFFFF;
    return bits;
  }
  // Pixels of the plate's blue.
  int Bluish() {
    int w = 0, h = 0;
    int n = 0;
    for (uint32_t p : Picture(w, h)) {
      int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      n += b > 60 && b > r + 30 && b > g + 10;
    }
    return n;
  }
  POINT ClientOf(double x, double y, double z) {
    tagPAN_Point p{x, y, z};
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
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateSelectIdenticalParts, ID_VIEW3D_SELECTALLIDENTICALPARTS));
  Control()->HighlightNode(1, Node("Bolt 3"));
  View()->OnSelectionChanged3D();
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateSelectIdenticalParts, ID_VIEW3D_SELECTALLIDENTICALPARTS));
  Command(ID_VIEW3D_SELECTALLIDENTICALPARTS);
  EXPECT_EQ(Control()->GetSelectedIds().size(), 4u);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 4);
  EXPECT_EQ(View()->GetModelTreePanel()->Get_CurIdList()->GetCount(), 4);

  Control()->ClearSels();
  Control()->HighlightNode(1, Node("Plate"));
  View()->OnSelectionChanged3D();
  Command(ID_VIEW3D_SELECTALLIDENTICALPARTS);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(CTranslationUtils::sTranslate("IDS_3DIDENTICALPARTNOTFOUND")));
  NyxTest_SetMessageBoxResponder({});
}

TEST_F(View3DModelTest, RenderModesAndMeshLevelsChangeThePicture) {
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
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "DISPLAYMODE", 0), 4u);
  // Shaded again, then the plate alone as hidden lines.
  Command(ID_VIEW3D_RENDER_SHADED);
  EXPECT_GT(Bluish(), shaded / 2);
  Control()->HighlightNode(1, Node("Plate"));
  View()->OnSelectionChanged3D();
  Command(ID_VIEW3D_RENDER_HIDDEN);
  EXPECT_LT(Bluish(), shaded / 4);
  EXPECT_EQ(Control()->GetDisplayMode(PAN_EntityRef(Node("Plate"), nullptr), 6), 8u);
  EXPECT_NE(Control()->GetDisplayMode(PAN_EntityRef(Node("Bolt 1"), nullptr), 6), 8u);

  // Mesh levels are written to the selection and checked from it.
  Command(ID_VIEW3D_MESH_HIGH);
  unsigned char level = 9;
  ASSERT_TRUE(Control()->GetMeshResolution(&level, PAN_EntityRef(Node("Plate"), nullptr), 6));
  EXPECT_EQ(level, 2);
  ui.m_nID = ID_VIEW3D_MESH_HIGH;
  View()->OnUpdateMesh3D(&ui);
  EXPECT_EQ(ui.m_nCheck, 1);

  // The picture as a PNG file that an independent checker accepts.
  auto dir = std::filesystem::temp_directory_path() / ("view3d-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string png = (dir / "bolts.png").string();
  HBITMAP bmp = GdiRenderWindow(Control()->GetHwnd());
  ASSERT_TRUE(GdiSaveBitmapPng(bmp, png.c_str()));
  DeleteObject(bmp);
  // NYX_KEEP_PICTURES names a folder that keeps the picture for a look.
  if (const char* keep = std::getenv("NYX_KEEP_PICTURES"))
    std::filesystem::copy_file(png, std::filesystem::path(keep) / "bolts-3d.png",
                               std::filesystem::copy_options::overwrite_existing);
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
  EXPECT_EQ(View()->GetSelectionVisibility(), 1);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateShow3D, ID_VIEW3D_SHOW));
  ASSERT_TRUE(Enabled(&CNyxView::OnUpdateHide3D, ID_VIEW3D_HIDE));
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  Command(ID_VIEW3D_HIDE);
  EXPECT_EQ(ctlbase::test::CountMessages(Control()->GetHwnd(), PAN_CTLM_SELECTENTITY), 0);
  EXPECT_FALSE(Control()->GetVisible(PAN_EntityRef(Node("Plate"), nullptr), 6));
  EXPECT_FALSE(Control()->GetVisible(PAN_EntityRef(Node("Slab"), nullptr), 6));
  EXPECT_EQ(Control()->GetSelectedIds(), std::vector<uint32_t>{Node("Plate")}) << "still selected";
  EXPECT_LT(Bluish(), shaded / 10);
  // An unticked row leaves the tab's selection: the state is that of every
  // row, hidden and shown ones mixed.
  EXPECT_EQ(View()->GetSelectionVisibility(), 2);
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
  EXPECT_EQ(tree->GetNodeState(boltRow, 0), 0);
}

TEST_F(View3DModelTest, ClicksOnTheEngineWindowSelectBodies) {
  // Empty space inside the window: a click outside the client is no pick.
  POINT head = ClientOf(6, 6, 6), off{2, 2};
  HWND engine = Control()->GetHwnd();
  auto click = [&](POINT p, UINT keys) {
    ::SendMessage(engine, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessage(engine, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
  };
  click(head, MK_CONTROL);
  ASSERT_EQ(View()->GetSelectedNodeCount(), 1);
  char name[256] = "";
  Control()->GetName(name, PAN_EntityRef(Control()->GetSelectedIds()[0], nullptr));
  EXPECT_STREQ(name, "Head");
  click(head, MK_CONTROL);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 0);
  click(head, 0);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 1);
  click(off, 0);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 0);
}

}  // namespace
}  // namespace nyxtest
