// Bodies selected by clicks on the picture, the selector's copy of the
// engine's selection with its highlight and display modes, the ancestor
// walk from a picked body, and the name tables.
#include <viewcore/attribkeys.h>
#include <viewcore/entitytypes.h>
#include <uilang.h>

#include "Snap3D.h"
#include "model3d_fixture.h"

namespace {

TEST_F(Model3DTest, ClicksSelectBodies) {
  // The head of Bolt 1 stands at (6, 6) on top; the plate's corner area at
  // (20, 15) is the slab; (-5, -5) lies off the model.
  POINT head = ClientOf(6, 6, 6), slab = ClientOf(20, 15, 4), off = ClientOf(-5, -5, 0);
  ASSERT_TRUE(Select3DBodyAtPoint(&view, 0, head));
  ASSERT_EQ(Selected().size(), 1u);
  uint32_t headBody = Selected()[0];
  char name[256] = "";
  control.GetName(name, PAN_EntityRef(headBody, nullptr));
  EXPECT_STREQ(name, "Head");
  // A plain click replaces, Control adds and takes out again.
  ASSERT_TRUE(Select3DBodyAtPoint(&view, 0, slab));
  EXPECT_EQ(Selected(), std::vector<uint32_t>{Node("Slab")});
  ASSERT_TRUE(Select3DBodyAtPoint(&view, MK_CONTROL, head));
  EXPECT_EQ(Selected().size(), 2u);
  ASSERT_TRUE(Select3DBodyAtPoint(&view, MK_CONTROL, head));
  EXPECT_EQ(Selected(), std::vector<uint32_t>{Node("Slab")});
  // Shift adds, but never takes out.
  Select3DBodyAtPoint(&view, MK_SHIFT, head);
  Select3DBodyAtPoint(&view, MK_SHIFT, head);
  EXPECT_EQ(Selected().size(), 2u);
  // Empty space: Control keeps the selection, a plain click clears it.
  EXPECT_FALSE(Select3DBodyAtPoint(&view, MK_CONTROL, off));
  EXPECT_EQ(Selected().size(), 2u);
  EXPECT_FALSE(Select3DBodyAtPoint(&view, 0, off));
  EXPECT_TRUE(Selected().empty());
  // The select action of the engine's own left button leaves clicks to it.
  control.SetLMBAction(1);
  EXPECT_FALSE(Select3DBodyAtPoint(&view, 0, head));
}

TEST_F(Model3DTest, ClicksFollowTheCamera) {
  // Seen from the front (looking along +y, z up) the plate is a thin band
  // under the bolt heads; a click on a head (z 4 to 6) still finds a head.
  PAN_CtlCamera camera{{20, -100, 2}, {20, 15, 2}, {0, 0, 1}};
  control.Request1122(LPARAM(&camera));
  POINT head = ClientOf(6, 6, 5);
  ASSERT_TRUE(Select3DBodyAtPoint(&view, 0, head));
  char name[256] = "";
  control.GetName(name, PAN_EntityRef(Selected()[0], nullptr));
  EXPECT_STREQ(name, "Head");
}

TEST_F(Model3DTest, SelectorMirrorsTheEngineSelection) {
  selector->ReloadSelection();
  std::vector<PanNodeRef> nodes;
  selector->GetSelectedNodes(&nodes, true);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].id, 0) << "the root stands for an empty selection";
  control.HighlightNode(1, Node("Plate"));
  control.HighlightNode(1, Node("Bolt 1"));
  app->WriteProfileInt("Options", "HIGHLIGHTCOLOR", 0x00FF00);
  selector->ReloadSelection();
  EXPECT_EQ(selector->GetCount(), 2);
  // A list that a tool keeps gets the selection in place of its content.
  std::vector<PanNodeRef> kept{{int32_t(Node("Head")), 0}};
  EXPECT_EQ(selector->GetSelectedNodes(kept, false), 2);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(uint32_t(kept[0].id), Node("Plate"));
  EXPECT_EQ(uint32_t(kept[1].id), Node("Bolt 1"));
  EXPECT_EQ(selector->GetHighlightColor(), COLORREF(0x00FF00));
  // Display modes: written to each selected node, checked on all of them.
  selector->SetFlagOnSelected(0x4, true);
  EXPECT_TRUE(selector->AllSelectedHaveFlag(0x4));
  EXPECT_FALSE(selector->AllSelectedHaveFlag(0x1));
  control.SetDisplayMode(0x8, PAN_EntityRef(Node("Plate"), nullptr));
  EXPECT_FALSE(selector->AllSelectedHaveFlag(0x4 | 0x8)) << "no one bit is common";
  EXPECT_TRUE(selector->AllSelectedHaveFlag(0x8 | 0x4 | 0x2) == false);
  // With nothing selected the whole model takes the mode.
  control.ClearSels();
  selector->ReloadSelection();
  selector->SetFlagOnSelected(0x8020, true);
  EXPECT_TRUE(selector->AllSelectedHaveFlag(0x8000));
  EXPECT_EQ(app->GetProfileInt("Options", "DISPLAYMODE", 0), 0x8000u);
}

TEST_F(Model3DTest, ShiftPickOffersTheSelectedAncestorAndItsLevels) {
  POINT head = ClientOf(6, 6, 6);
  control.HighlightNode(1, Node("Fasteners"));
  selector->ReloadSelection();
  ASSERT_TRUE(selector->OnLButtonDown(head.x, head.y, parent.GetSafeHwnd()));
  ASSERT_EQ(view.menus.size(), 1u);
  EXPECT_EQ(view.menus[0], std::make_pair(1, int(Node("Fasteners"))));
  // Level 1 is the bolt above the picked head, alone.
  selector->SelectAncestorLevel(1);
  EXPECT_EQ(Selected(), std::vector<uint32_t>{Node("Bolt 1")});
  // Past the chain only the highlights go.
  selector->SelectAncestorLevel(7);
  EXPECT_TRUE(Selected().empty());
  // A pick with no selected ancestor offers nothing.
  control.ClearSels();
  selector->ReloadSelection();
  EXPECT_FALSE(selector->OnLButtonDown(head.x, head.y, parent.GetSafeHwnd()));
}

TEST(Names3D, TablesAndFormatting) {
  EXPECT_EQ(Get3DEntityTypeName(DOLV3D_ENTITY_TYPE_BODY), "Body");
  EXPECT_EQ(Get3DEntityTypeName("SOMETHING"), "SOMETHING");
  EXPECT_EQ(Get3DEntityTypeName(std::string(DOLV3D_ENTITY_TYPE_PMI_PREFIX) + "NOTE"), "Note");
  EXPECT_EQ(GetPmiTypeName(8), "Unknown");
  EXPECT_EQ(GetPmiTypeName(17), "Unknown");
  EXPECT_EQ(GetPmiTypeName(40), "Unknown");
  EXPECT_EQ(GetPmiEntityTypeName(13), "");
  EXPECT_EQ(PmiTypeIndexOfName(GetPmiEntityTypeName(16)), 16);
  EXPECT_EQ(PmiTypeIndexOfName(DOLV3D_ENTITY_TYPE_WIRE), kNoPmiType);
  EXPECT_EQ(PhysicalKindOfFormat(std::string(ENTITY_ATTRIB_FORMAT_PHYSICAL) + "(-3_1_0)"), 11);
  EXPECT_EQ(PhysicalKindOfFormat(ENTITY_ATTRIB_FORMAT_PHYSICAL), 0);
  EXPECT_EQ(GetValueKindName(10), "Length");
  // The lowest display-mode bit names the mode; mesh level 0 is medium.
  EXPECT_EQ(Format3DAttributeValue(DOLV_ATTRIB_DISPLAY_MODE, uint32_t(0x06)),
            std::string(CTranslationUtils::sTranslate("IDS_3DOPTION_WIRE_POLYGONS")));
  EXPECT_EQ(Format3DAttributeValue(DOLV_ATTRIB_DISPLAY_MODE, uint32_t(0)), PanAny::ToString(boost::any(uint32_t(0))));
  EXPECT_EQ(Format3DAttributeValue(DOLV_ATTRIB_MESH_RESOLUTION, (unsigned char)0),
            std::string(CTranslationUtils::sTranslate("IDS_3DOPTION_MEDIUM")));
  EXPECT_EQ(ToUpperString("pmi"), "PMI");
}

}  // namespace
