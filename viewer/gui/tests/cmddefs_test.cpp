// Command catalogue tests: categories, image indexes, lists, menu buttons,
// combo definitions and command texts.
#include <NyxCmdDefs.h>
#include <gtest/gtest.h>
#include <uilang.h>

#include <set>

namespace {

// Each test gets a freshly built catalogue. A failed Create in SetUp is a fatal failure, so the
// test body does not run on a half-built list. TearDown puts the language back to English because
// it is set through a static call and would otherwise carry over into later tests.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(cat.Create()); }
  void TearDown() override { CTranslationUtils::SetCurLang("en"); }
  CNyxCmdCatalogue cat;
};

TEST_F(Catalogue, CategoryListHoldsElevenCategoriesAndTheirCommandsInOrder) {
  struct Expected {
    const char* name;
    int count;
    int first;
    int last;
  };
  // Each row gives the category name, how many commands follow it, and the ids of the first and
  // last of them. The counts add up to 152, the total checked at the end, so a command placed
  // ahead of the first category would be noticed as well.
  const Expected expected[] = {
      {"File", 11, 57601, 41062},        {"Edit", 7, 32005, 41173},        {"View", 21, 36508, 41023},
      {"Manipulate", 23, 32094, 41144},  {"Analysis", 9, 63316, 41027},    {"Markup", 44, 32027, 36504},
      {"Tools", 10, 32072, 32081},       {"Options", 1, 41326, 41326},     {"Compare", 2, 63317, 32437},
      {"Thumbnails", 5, 22785, 22786},   {"Acrobat Exchange", 19, 40081, 40080},
  };
  const CNyxCmdDefList& list = cat.GetCategories();
  int categories = 0, commands = 0;
  std::vector<int> ids;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CNyxCmdDef* d = list.GetAt(i);
    if (d->IsCategory()) {
      // This has to be a fatal check: a twelfth category would otherwise read past the end of the
      // expected table.
      ASSERT_LT(categories, 11);
      const Expected& e = expected[categories];
      EXPECT_STREQ(d->m_strCategory, e.name);
      EXPECT_EQ(d->m_nID, -1);
      // Looks ahead over the unbroken run of commands behind the category without moving i, so the
      // outer loop still visits and counts each of them. For "File" at index 0, n becomes 11, the
      // first command is at 1 and the last at i + n = 11.
      int n = 0;
      while (i + 1 + n < list.GetSize() && list.GetAt(i + 1 + n)->IsCommand()) ++n;
      EXPECT_EQ(n, e.count) << e.name;
      // In an empty category the entry at i + 1 would be the next category or lie past the end, so
      // first and last are compared only when there is a command.
      if (n) {
        EXPECT_EQ(list.GetAt(i + 1)->m_nID, e.first) << e.name;
        EXPECT_EQ(list.GetAt(i + n)->m_nID, e.last) << e.name;
      }
      ++categories;
    } else {
      // Whatever is not a category must be a command here; no other kind of entry may appear
      // between them.
      ASSERT_TRUE(d->IsCommand());
      ++commands;
    }
  }
  EXPECT_EQ(categories, 11);
  EXPECT_EQ(commands, 152);
}

TEST_F(Catalogue, CategoryNamesAreTranslated) {
  CTranslationUtils::AddTexts("de", {{"COMMAND_CATEGORY_FILE", "Datei"}});
  CTranslationUtils::SetCurLang("de");
  // SetUp filled the list while English was current, so it is built again after the switch.
  // Finding the German name at index 0 also shows that the rebuild replaces the old entries and
  // does not add to them.
  ASSERT_TRUE(cat.CreateCategories());
  EXPECT_STREQ(cat.GetCategories().GetAt(0)->m_strCategory, "Datei");
  // A category without German text keeps its English one.
  int edit = cat.GetCategories().FindCommand(-1, 1);
  // Categories share the id -1, so the search starts at index 1 to step over "File" and stops at
  // the next category, which stands at index 12 behind the 11 file commands.
  EXPECT_STREQ(cat.GetCategories().GetAt(edit)->m_strCategory, "Edit");
}

TEST(ToolbarImages, IndexesFollowTheImageTable) {
  int n = 0;
  const NyxToolbarImageEntry* table = GetToolbarImageTable(&n);
  ASSERT_EQ(n, 165);
  EXPECT_EQ(table[0].bitmap, 57601u);
  EXPECT_EQ(GetToolbarImageIndex(57601, 0), 0);
  // The tools strip is the 57th entry: the images before it plus the number.
  ASSERT_EQ(table[56].bitmap, (UINT)nyxres::kBitmapTools);
  int before = 0;
  // An entry may hold several images, so its place in the table is not its image index. The index
  // of an entry's first image is the sum of the counts before it, which is 0 for the first entry.
  for (int i = 0; i < 56; ++i) before += table[i].count;
  EXPECT_EQ(GetToolbarImageIndex(nyxres::kBitmapTools, 3), before + 3);
  // The drop-down strips are not in the table, nor is an unknown bitmap.
  EXPECT_EQ(GetToolbarImageIndex(nyxres::kBitmapLineStyles, 0), 0);
  // The answer 0 is also the valid index of the first image of bitmap 57601, so a caller cannot
  // tell an unknown bitmap from that image by the result alone.
  EXPECT_EQ(GetToolbarImageIndex(nyxres::kBitmapLineStyles, 4), 0);
  EXPECT_EQ(GetToolbarImageIndex(99999, 2), 0);
  // Every bitmap appears once.
  std::set<UINT> seen;
  for (int i = 0; i < n; ++i) EXPECT_TRUE(seen.insert(table[i].bitmap).second) << table[i].bitmap;
}

TEST_F(Catalogue, EveryCommandImageComesFromTheImageTable) {
  int n = 0;
  const NyxToolbarImageEntry* table = GetToolbarImageTable(&n);
  // Maps a bitmap id to its number of images, so that each definition can be checked without
  // searching the table again.
  std::map<int, int> counts;
  for (int i = 0; i < n; ++i) counts[(int)table[i].bitmap] = table[i].count;
  const std::set<int> dropDownStrips = {nyxres::kBitmapLineStyles, nyxres::kBitmapLineWidths, nyxres::kBitmapArrows};
  const CNyxCmdDefList& defs = cat.GetDefinitions();
  for (int i = 0; i < defs.GetSize(); ++i) {
    const CNyxCmdDef* d = defs.GetAt(i);
    // Definitions without a bitmap have nothing to look up, and the three drop-down strips are
    // skipped because the table does not list them.
    if (d->m_image.m_nKind != CNyxBmpSrc::kBitmap || dropDownStrips.count(d->m_image.m_nBitmap)) continue;
    auto it = counts.find(d->m_image.m_nBitmap);
    // Fatal, because the next line dereferences the iterator.
    ASSERT_NE(it, counts.end()) << "command " << d->m_nID << " bitmap " << d->m_image.m_nBitmap;
    // Image numbers count from 0, so the highest one allowed is the count less one.
    EXPECT_LT(d->m_image.m_nImage, it->second) << "command " << d->m_nID;
  }
}

TEST_F(Catalogue, DefinitionsCarryTheirImageAndControl) {
  struct Case {
    int id;
    int bitmap;
    int image;
    int width;
    const char* cls;
  };
  // Columns are command id, bitmap id, image number within that bitmap, image width and control
  // class. An empty class means that the definition names no control. The strips from the PDF
  // bitmap do name one, so a strip image does not by itself mean an empty class.
  const Case cases[] = {
      {57601, 57601, 0, 24, "CObjBitmapButton"},  // own bitmap
      {32027, 32048, 0, 24, "CObjBitmapButton"},  // another command's image
      {36510, 32100, 0, 24, "CObjBitmapButton"},  // menu button: its default's image
      {63326, 63325, 0, 24, "CObjBitmapButton"},
      {41302, 1606, 0, 24, "CObjBitmapButton"},
      {22789, 57607, 0, 24, "CObjBitmapButton"},
      {32075, nyxres::kBitmapTools, 3, 24, ""},  // strip image, no control part
      {32313, nyxres::kBitmapColors, 13, 24, ""},
      {32329, nyxres::kBitmapColors, 13, 24, ""},
      {22786, nyxres::kBitmapThumbnails, 2, 24, ""},
      {61282, nyxres::kBitmapLineStyles, 6, 80, ""},
      {32146, nyxres::kBitmapLineWidths, 5, 80, ""},
      {186, nyxres::kBitmapArrows, 3, 96, ""},
      {40079, nyxres::kBitmapPdf, 7, 24, "CObjBitmapButton"},
      {40081, nyxres::kBitmapPdf, 18, 24, "CObjBitmapButton"},
  };
  for (const Case& c : cases) {
    const CNyxCmdDef* d = cat.Find(c.id);
    ASSERT_NE(d, nullptr) << c.id;
    EXPECT_EQ(d->m_image.m_nKind, CNyxBmpSrc::kBitmap) << c.id;
    EXPECT_EQ(d->m_image.m_nBitmap, c.bitmap) << c.id;
    EXPECT_EQ(d->m_image.m_nImage, c.image) << c.id;
    EXPECT_EQ(d->m_image.m_nWidth, c.width) << c.id;
    EXPECT_STREQ(d->m_ctl.m_strClass, c.cls) << c.id;
    EXPECT_EQ(d->m_nOption, 0);
  }
  // The PDF commands describe themselves by their key.
  EXPECT_STREQ(cat.Find(40066)->m_desc.m_strText1, "ID_VIEW_PDF_PAN");
  EXPECT_EQ(cat.Find(32095)->GetImageIndex(), GetToolbarImageIndex(32095, 0));
  EXPECT_EQ(cat.Find(32138)->GetImageIndex(), 0);
  // An id that the catalogue does not know gives a null pointer, so callers have to test the
  // result before using it.
  EXPECT_EQ(cat.Find(12345), nullptr);
}

TEST_F(Catalogue, ComboDefinitions) {
  struct Case {
    int id;
    const char* cls;
    int width;
    const char* text;
    DWORD style;
    int bitmap;
    const char* caption;
  };
  const Case cases[] = {
      {36501, "CFontComboBox", 120, "Arial", 0x50200B43, 0, "IDS_FONT_NAME"},
      {36502, "CLayerSetComboBox", 120, "", 0x50200A43, 32094, ""},
      {36503, "CMarkupComboBox", 110, "Untitled Markup", 0x50200A43, 32048, "IDS_MARKP_ACTIVE_MARKUP"},
      {36504, "CActiveLayerComboBox", 90, "Layer 0", 0x50200A43, 32438, "IDS_MARKP_ACTIVE_LAYER"},
      {36505, "CSizeComboBox", 40, "Size", 0x50200A42, 0, "IDS_FONT_SIZE"},
      {36506, "CCoordComboBox", 160, "Global", 0x50200A43, 41143, "IDS_USERCOORDSYS"},
  };
  for (const Case& c : cases) {
    const CNyxCmdDef* d = cat.Find(c.id);
    ASSERT_NE(d, nullptr) << c.id;
    EXPECT_TRUE(d->IsCombo());
    EXPECT_STREQ(d->m_ctl.m_strClass, c.cls);
    EXPECT_EQ(d->m_ctl.m_nWidth, c.width);
    EXPECT_EQ(d->m_ctl.m_nHeight, 24);
    EXPECT_STREQ(d->m_ctl.m_strDefault, c.text);
    EXPECT_EQ(d->m_ctl.m_dwStyle, c.style);
    // A bitmap of 0 in the table stands for a combo without an image. The kind must then be kNone,
    // and the bitmap number itself is not looked at.
    EXPECT_EQ(d->m_image.m_nKind, c.bitmap ? CNyxBmpSrc::kBitmap : CNyxBmpSrc::kNone) << c.id;
    if (c.bitmap) {
      EXPECT_EQ(d->m_image.m_nBitmap, c.bitmap);
    }
    // Both description texts hold the same string key, or both are empty, as for 36502.
    EXPECT_STREQ(d->m_desc.m_strText1, c.caption);
    EXPECT_STREQ(d->m_desc.m_strText2, c.caption);
  }
  EXPECT_FALSE(cat.Find(32094)->IsCombo());
}

TEST(CmdDefList, AppendInsertFindAndCopies) {
  CNyxCmdDefList list;
  CNyxCmdDef open = CNyxCmdCatalogue::MakeBitmapCommand(57601);
  EXPECT_EQ(list.Append(open), 0);
  EXPECT_EQ(list.Append(CNyxCmdDef()), 1);
  // A refused duplicate returns -1 and changes nothing, which is why entry 0 still shows bitmap
  // 57601 and not 32022 below.
  EXPECT_EQ(list.Append(CNyxCmdCatalogue::MakeImageCommand(57601, 32022)), -1);  // same id: first kept
  EXPECT_EQ(list.Append(CNyxCmdDef()), 2);                                     // separators repeat
  EXPECT_EQ(list.Append(CNyxCmdDef("Cat")), 3);
  EXPECT_EQ(list.Append(CNyxCmdDef("Cat")), 4);
  ASSERT_EQ(list.GetSize(), 5);
  EXPECT_EQ(list.GetAt(0)->m_image.m_nBitmap, 57601);

  // Unlike Append, InsertCopyAt returns 1 or 0 for done or refused, not a position. The second
  // call is refused because 32020 is already listed, so that entry stays at index 1.
  EXPECT_EQ(list.InsertCopyAt(1, CNyxCmdCatalogue::MakeBitmapCommand(32020)), 1);
  EXPECT_EQ(list.InsertCopyAt(0, CNyxCmdCatalogue::MakeBitmapCommand(32020)), 0);
  EXPECT_EQ(list.GetAt(1)->m_nID, 32020);
  // The result is 1 although the entry lands at index 6. The list is now 57601, 32020, two
  // separators, two categories and 32028, which the searches below rely on.
  EXPECT_EQ(list.InsertCopyAt(99, CNyxCmdCatalogue::MakeBitmapCommand(32028)), 1);  // past the end: appended
  EXPECT_EQ(list.GetAt(list.GetSize() - 1)->m_nID, 32028);

  // A negative start searches from the beginning. With start 1 the entry at index 0 is out of
  // reach and the result is -1.
  EXPECT_EQ(list.FindCommand(57601, -5), 0);
  EXPECT_EQ(list.FindCommand(57601, 1), -1);
  EXPECT_EQ(list.FindCommand(0), 2);     // the first separator
  EXPECT_EQ(list.FindCommand(0, 3), 3);  // the second one
  EXPECT_EQ(list.FindCommand(-1, 0), 4);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(list.GetSize()), nullptr);

  // The list holds copies.
  open.m_image.m_nBitmap = 1;
  EXPECT_EQ(list.GetAt(0)->m_image.m_nBitmap, 57601);
  list.RemoveAll();
  EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(Catalogue, ListsSurviveTheCatalogue) {
  CNyxCmdDefList copy;
  copy.Append(*cat.Find(57601));
  // The copy was made from a pointer into the catalogue. Rebuilding and then emptying the source
  // checks that the copied definition keeps nothing that belongs to it.
  cat.Create();  // rebuilt: the copy is untouched
  cat.GetCategories().RemoveAll();
  EXPECT_EQ(copy.GetAt(0)->m_nID, 57601);
  EXPECT_EQ(copy.GetAt(0)->m_image.m_nBitmap, 57601);
}

TEST(MenuButtons, TableOfPopupsAndDefaults) {
  const struct {
    UINT id;
    int popup;
    UINT def;
  } cases[] = {{32404, 0, 0},      {35500, 5, 0},      {41081, 8, 0},      {36508, 9, 32109},
               {36509, 10, 32109}, {36511, 12, 32084}, {63326, 16, 63328}, {32439, 17, 0},
               {36517, 19, 41146}};
  for (const auto& c : cases) {
    EXPECT_TRUE(IsMenuButtonCommand(c.id)) << c.id;
    EXPECT_EQ(GetMenuButtonPopup(c.id), c.popup) << c.id;
    EXPECT_EQ(GetMenuButtonDefault(c.id), c.def) << c.id;
  }
  EXPECT_FALSE(IsMenuButtonCommand(57601));
  // 0 is also the popup number of menu button 32404, so IsMenuButtonCommand has to be asked before
  // the popup number means anything.
  EXPECT_EQ(GetMenuButtonPopup(57601), 0);
  EXPECT_EQ(GetMenuButtonDefault(57601), 0u);
  int n = 0;
  const UINT* ids = GetMenuButtonCommands(&n);
  ASSERT_EQ(n, 20);
  // A button's place in the array is its popup number, so reordering the array would give buttons
  // other menus.
  for (int i = 0; i < n; ++i) EXPECT_EQ(GetMenuButtonPopup(ids[i]), i);
}

TEST(CommandText, TranslationAfterTheLineFeedOrTheFallback) {
  // The keys link command ids to string names and have to be registered before a text is looked up
  // by id.
  NyxRegisterCommandKeys();
  CTranslationUtils::AddTexts("en", {{"ID_FILE_OPEN", "Opens a document\nOpen"}, {"ID_VIEW_PAN", "Pan"}});
  CTranslationUtils::AddTexts("de", {{"IDS_COMMAND", "Befehl"}, {"ID_FILE_OPEN", "Dokument öffnen\nÖffnen"}});
  // The stored text is a long description, a line feed and the short name; only the part behind
  // the line feed is returned. "Pan" has no line feed and comes back whole.
  EXPECT_STREQ(NyxGetCommandText(57601), "Open");
  EXPECT_STREQ(NyxGetCommandText(32098), "Pan");
  // 3D plug-in markup entities have no string resource.
  EXPECT_STREQ(NyxGetCommandText(32235), "Command 32235");
  CTranslationUtils::SetCurLang("de");
  EXPECT_STREQ(NyxGetCommandText(57601), "Öffnen");
  EXPECT_STREQ(NyxGetCommandText(32235), "Befehl 32235");
  // This test does not use the fixture, so it restores the language itself.
  CTranslationUtils::SetCurLang("en");
}

TEST(CommandKeys, StringTableKeys) {
  NyxRegisterCommandKeys();
  const struct {
    UINT id;
    const char* key;
  } cases[] = {{32126, "ID_NODIFY_REDO"},  {32127, "ID_MODIFY_REDO"}, {57616, "ID_FILE_MRU_FILE"},
               {57619, "ID_FILE_MRU_FILE"}, {22789, "ID_FILE_PRINT"},  {57607, "ID_FILE_PRINT"},
               {182, "ID_MODIFY_ARROWSTYLE"}, {63333, "ID_ENTITIES_AREA_MEAS"}, {32314, "ID_MVIEW_LINECOLOR_BYLAYER"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(NyxGetCommandKey(c.id), c.key);
    CString s;
    // Loading the string of a command id yields the key and not a readable text. Several ids may
    // share one key, as 57616 and 57619 do.
    ASSERT_TRUE(s.LoadString(c.id)) << c.id;
    EXPECT_STREQ(s, c.key);
  }
  // No key is registered for this id, the same one that gets the numbered fallback text in the
  // test above.
  EXPECT_EQ(NyxGetCommandKey(32235), nullptr);
}

}  // namespace
