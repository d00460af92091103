// The command catalogue: one definition per toolbar command, and the
// category list that the customisation dialog shows.
#include <NyxCmdDefs.h>
#include <uilang.h>

#include <initializer_list>

namespace {

constexpr int kIconWidth = 24;
constexpr LPCSTR kButtonClass = "CObjBitmapButton";

// Combo boxes: 24 pixels high; list style with scroll bar, automatic
// horizontal scroll, strings and no integral height; the font names sorted;
// the font size editable.
constexpr DWORD kComboList = 0x50200A43;
constexpr DWORD kComboSorted = 0x50200B43;
constexpr DWORD kComboEdit = 0x50200A42;

// The command's key with everything up to the first line feed removed.
CString KeyText(int id) {
  CString key;
  if (!key.LoadString(id)) return key;
  int lf = key.Find('\n');
  return lf >= 0 ? key.Mid(lf + 1) : key;
}

CNyxCmdDef Combo(int id, LPCSTR cls, int width, LPCSTR text, DWORD style, int bitmap, LPCSTR caption) {
  CNyxCtl ctl(width, 24, cls, text, style);
  CNyxDocSrc desc(caption, caption);
  if (!bitmap) return CNyxCmdDef(id, ctl, desc);
  return CNyxCmdDef(id, CNyxBmpSrc(bitmap, 0, kIconWidth), ctl, desc);
}

struct Category {
  const char* key;
  const char* english;
  std::initializer_list<int> ids;
};

// The categories in order, each with its commands.
const Category kCategories[] = {
    {"COMMAND_CATEGORY_FILE", "File", {57601, 32032, 32020, 32028, 32031, 32068, 57607, 57609, 32022, 32030, 41062}},
    {"COMMAND_CATEGORY_EDIT", "Edit", {32005, 57634, 57637, 32052, 32004, 41301, 41173}},
    {"COMMAND_CATEGORY_VIEW",
     "View",
     {36508, 32111, 32112, 32110, 40001, 40002, 32082, 32098, 36510, 36511, 32039,
      32040, 32108, 32097, 32096, 32095, 41103, 36509, 41005, 36516, 41023}},
    {"COMMAND_CATEGORY_MANIPULATE",
     "Manipulate",
     {32094, 32083, 40034, 32090, 32089, 32092, 32091, 32088, 32093, 32029, 41302, 41102,
      41152, 41021, 41012, 41011, 41074, 41053, 41064, 41025, 41024, 36517, 41144}},
    {"COMMAND_CATEGORY_ANALYSIS", "Analysis", {63316, 63306, 41309, 41310, 41101, 41145, 41143, 36506, 41027}},
    {"COMMAND_CATEGORY_MARKUP",
     "Markup",
     {32027, 40038, 32046, 32049, 61283, 63325, 32017, 32013, 32014, 32012, 36513, 32007, 32008, 40042, 32009,
      36512, 32134, 32015, 32006, 32011, 41201, 32038, 41157, 32016, 32436, 63326, 32002, 32401, 32402, 32403,
      36501, 36505, 32405, 32406, 32404, 32407, 32408, 35500, 32037, 32036, 36503, 32439, 32438, 36504}},
    {"COMMAND_CATEGORY_TOOLS", "Tools", {32072, 32073, 32074, 32075, 32076, 32077, 32078, 32079, 32080, 32081}},
    {"COMMAND_CATEGORY_OPTIONS", "Options", {41326}},
    {"COMMAND_CATEGORY_COMPARE", "Compare", {63317, 32437}},
    {"COMMAND_CATEGORY_THUMBNAILS", "Thumbnails", {22785, 22772, 22788, 22789, 22786}},
    {"COMMAND_CATEGORY_ACROBATEXCHANGE",
     "Acrobat Exchange",
     {40081, 40063, 40064, 40065, 40066, 40067, 40068, 40078, 40079, 40072, 40073, 40074, 40075, 40076, 40077, 40069,
      40070, 40071, 40080}},
};

// Commands whose button shows another command's image (the menu buttons
// among them show their default sub-command's).
const struct {
  int id;
  int bitmap;
} kBorrowedImages[] = {
    {32027, 32048}, {40038, 32048}, {41326, 41022}, {32002, 32013}, {63326, 63325}, {36508, 32109},
    {36509, 32109}, {36510, 32100}, {36511, 32084}, {36512, 32134}, {36513, 32007}, {36516, 41004},
    {36517, 41146}, {22789, 57607}, {22788, 32022}, {63306, 1605},  {41302, 1606},  {41301, 1607},
    {41173, 1607},  {41310, 1608},  {41309, 1609},  {41101, 1610},  {63328, 63317}, {63330, 41035},
    {63331, 41036}, {63333, 63319}, {63329, 41051}, {63332, 41034}, {41072, 32109},
};

// Commands with a button of their own bitmap.
constexpr int kOwnBitmaps[] = {
    // Category commands.
    57601, 32032, 32020, 32028, 32031, 32068, 57607, 57609, 32022, 32030, 41062, 32005, 57634, 57637, 32052, 32004,
    32111, 32112, 32110, 40001, 40002, 32082, 32098, 32039, 32040, 32108, 32097, 32096, 32095, 41103, 41005, 41023,
    32094, 32083, 40034, 32090, 32089, 32092, 32091, 32088, 32093, 32029, 41102, 41152, 41021, 41012, 41011, 41074,
    41053, 41064, 41025, 41024, 41144, 63316, 41145, 41143, 41027, 32046, 32049, 61283, 63325, 32017, 32013, 32014,
    32012, 32007, 32008, 40042, 32009, 32134, 32015, 32006, 32011, 41201, 32038, 41157, 32016, 32436, 32401, 32402,
    32403, 32405, 32406, 32404, 32407, 32408, 35500, 32037, 32036, 32439, 32438, 63317, 32437,
    // In no category: new markup, fill types, the 2D and 3D sub-commands,
    // 3D selection, measures and export.
    32048, 32332, 32333, 32334, 32335, 32109, 32113, 32114, 32115, 40030, 32100, 32101, 32084, 32085, 41002, 41003,
    41004, 41006, 41007, 41008, 41009, 41010, 41140, 41164, 41165, 41013, 41014, 41015, 41016, 41017, 41018, 41019,
    41056, 41146, 41077, 41078, 41080, 41041, 41039, 41040, 41071,
    // On no toolbar either.
    32010, 32018, 32025, 32042, 32435, 40029, 41081,
    // Menu-only commands whose images the menus show.
    57666, 41282, 41283, 41151, 41298, 41155, 41022,
};

}  // namespace

CNyxCmdDef CNyxCmdCatalogue::MakeBitmapCommand(int id) { return MakeImageCommand(id, id); }

CNyxCmdDef CNyxCmdCatalogue::MakeImageCommand(int id, int bitmap) {
  return CNyxCmdDef(id, CNyxBmpSrc(bitmap, 0, kIconWidth), CNyxCtl(0, 0, kButtonClass, "", 0));
}

CNyxCmdDef CNyxCmdCatalogue::MakeStripCommand(int id, int bitmap, int n) {
  return CNyxCmdDef(id, CNyxBmpSrc(bitmap, n, kIconWidth));
}

CNyxCmdDef CNyxCmdCatalogue::MakeTextCommand(int id, int n) {
  CString key = KeyText(id);
  return CNyxCmdDef(id, CNyxBmpSrc(nyxres::kBitmapPdf, n, kIconWidth), CNyxCtl(0, 0, kButtonClass, "", 0),
                    CNyxDocSrc(key, key));
}

BOOL CNyxCmdCatalogue::Create() { return CreateDefinitions() && CreateCategories(); }

BOOL CNyxCmdCatalogue::CreateDefinitions() {
  NyxRegisterCommandKeys();
  m_defs.RemoveAll();
  for (int id : kOwnBitmaps) Add(MakeBitmapCommand(id));
  for (const auto& b : kBorrowedImages) Add(MakeImageCommand(b.id, b.bitmap));

  // The combo boxes.
  Add(Combo(36501, "CFontComboBox", 120, "Arial", kComboSorted, 0, "IDS_FONT_NAME"));
  Add(Combo(36502, "CLayerSetComboBox", 120, "", kComboList, 32094, ""));
  Add(Combo(36503, "CMarkupComboBox", 110, "Untitled Markup", kComboList, 32048, "IDS_MARKP_ACTIVE_MARKUP"));
  Add(Combo(36504, "CActiveLayerComboBox", 90, "Layer 0", kComboList, 32438, "IDS_MARKP_ACTIVE_LAYER"));
  Add(Combo(36505, "CSizeComboBox", 40, "Size", kComboEdit, 0, "IDS_FONT_SIZE"));
  Add(Combo(36506, "CCoordComboBox", 160, "Global", kComboList, 41143, "IDS_USERCOORDSYS"));

  // Line and fill colours: the sixteen swatches, in the order black to
  // white, custom, by layer, hidden; fill colour as the line colour; fill types.
  for (int n = 0; n < 16; ++n) {
    Add(MakeStripCommand(32300 + n, nyxres::kBitmapColors, n));
    Add(MakeStripCommand(32316 + n, nyxres::kBitmapColors, n));
  }
  // Line styles, line widths and arrow styles: strips of the drop-down menu items.
  const int styles[] = {32136, 32137, 32138, 32139, 32140, 41095, 61282};
  for (int n = 0; n < 7; ++n) Add(CNyxCmdDef(styles[n], CNyxBmpSrc(nyxres::kBitmapLineStyles, n, 80)));
  for (int n = 0; n < 6; ++n) Add(CNyxCmdDef(32141 + n, CNyxBmpSrc(nyxres::kBitmapLineWidths, n, 80)));
  for (int n = 0; n < 4; ++n) Add(CNyxCmdDef(183 + n, CNyxBmpSrc(nyxres::kBitmapArrows, n, 96)));

  // The tools, the thumbnail browser and the PDF viewer.
  for (int n = 0; n < 10; ++n) Add(MakeStripCommand(32072 + n, nyxres::kBitmapTools, n));
  Add(MakeStripCommand(22785, nyxres::kBitmapThumbnails, 0));
  Add(MakeStripCommand(22772, nyxres::kBitmapThumbnails, 1));
  Add(MakeStripCommand(22786, nyxres::kBitmapThumbnails, 2));
  const int pdf[] = {40063, 40064, 40065, 40066, 40067, 40068, 40078, 40079, 40072, 40073,
                     40074, 40075, 40076, 40077, 40069, 40070, 40071, 40080, 40081};
  for (int n = 0; n < 19; ++n) Add(MakeTextCommand(pdf[n], n));
  return TRUE;
}

BOOL CNyxCmdCatalogue::CreateCategories() {
  m_categories.RemoveAll();
  for (const Category& c : kCategories) {
    m_categories.Append(CNyxCmdDef(CTranslationUtils::sTranslate(c.key, c.english)));
    for (int id : c.ids)
      if (const CNyxCmdDef* def = Find(id)) m_categories.Append(*def);
  }
  return TRUE;
}

const CNyxCmdDef* CNyxCmdCatalogue::Find(int id) const {
  int i = m_defs.FindCommand(id);
  return i >= 0 ? m_defs.GetAt(i) : nullptr;
}
