// Definition records and lists, the toolbar image table, the menu-button
// table and the command keys of the string table.
#include <NyxCmdDefs.h>
#include <uilang.h>

#include <algorithm>
#include <mutex>

// IMPLEMENT_DYNAMIC gives the record classes MFC run-time type information, so IsKindOf() can tell
// them apart through a CObject pointer. It does not provide creation by class, which would need
// IMPLEMENT_DYNCREATE or IMPLEMENT_SERIAL.
IMPLEMENT_DYNAMIC(CNyxBmpSrc, CObject)
IMPLEMENT_DYNAMIC(CNyxCtl, CObject)
IMPLEMENT_DYNAMIC(CNyxDocSrc, CObject)
IMPLEMENT_DYNAMIC(CNyxCmdDef, CObject)

CNyxBmpSrc& CNyxBmpSrc::operator=(const CNyxBmpSrc& o) {
  // In MFC the assignment of CObject is not accessible, so none can be generated for a derived
  // record and the fields are copied by hand. A field added to the class must be added here too,
  // or an assigned record silently keeps its old value.
  m_nKind = o.m_nKind;
  m_nBitmap = o.m_nBitmap;
  m_strText = o.m_strText;
  m_strFile = o.m_strFile;
  m_nWidth = o.m_nWidth;
  // Position of the image inside the strip m_nBitmap; GetImageIndex() adds it to the strip's start
  // in the toolbar image table.
  m_nImage = o.m_nImage;
  m_nReserved1 = o.m_nReserved1;
  m_nReserved2 = o.m_nReserved2;
  return *this;
}

// Buttons and combo boxes share this record: the catalogue gives buttons zero width, height and
// style, and combo boxes a real width, a height of 24 and a style. The copy carries every field
// for both.
CNyxCtl& CNyxCtl::operator=(const CNyxCtl& o) {
  m_nWidth = o.m_nWidth;
  m_nHeight = o.m_nHeight;
  m_strClass = o.m_strClass;
  m_strDefault = o.m_strDefault;
  m_dwStyle = o.m_dwStyle;
  m_strExtra = o.m_strExtra;
  return *this;
}

CNyxDocSrc& CNyxDocSrc::operator=(const CNyxDocSrc& o) {
  m_strText1 = o.m_strText1;
  m_strText2 = o.m_strText2;
  return *this;
}

CNyxCmdDef::CNyxCmdDef() = default;

// CObject() is named because CObject itself cannot be copied. The members first take their default
// state and then receive the values of o through operator=, which keeps the list of copied fields
// in one place. The lists use this constructor for the entries they take in.
CNyxCmdDef::CNyxCmdDef(const CNyxCmdDef& o) : CObject() { *this = o; }

// A category heading has a name but no command, and its id -1 keeps it from matching a real
// command id in FindCommand(). Asking FindCommand() for -1 finds the first heading instead.
CNyxCmdDef::CNyxCmdDef(LPCSTR categoryName) : m_nKind(kCategory), m_strCategory(categoryName), m_nID(-1) {}

// The four command constructors differ only in the parts they are given; a part left out stays
// default-constructed. None of them sets m_nKind, so its default must be the command kind for
// IsCombo() to work on their objects.
CNyxCmdDef::CNyxCmdDef(int id, const CNyxBmpSrc& image) : m_nID(id), m_image(image) {}

CNyxCmdDef::CNyxCmdDef(int id, const CNyxBmpSrc& image, const CNyxCtl& control)
    : m_nID(id), m_image(image), m_ctl(control) {}

// Serves controls without a bitmap, such as the font name and font size combo boxes of the
// catalogue. m_image keeps its default kind, and GetImageIndex() returns -1 unless that kind is
// kBitmap.
CNyxCmdDef::CNyxCmdDef(int id, const CNyxCtl& control, const CNyxDocSrc& description)
    : m_nID(id), m_ctl(control), m_desc(description) {}

CNyxCmdDef::CNyxCmdDef(int id, const CNyxBmpSrc& image, const CNyxCtl& control, const CNyxDocSrc& description)
    : m_nID(id), m_image(image), m_ctl(control), m_desc(description) {}

// Copies the heading fields and the command fields alike, whatever the kind, so an object that
// turns from heading into command keeps no trace of its former role. The three parts go through
// their own operator=.
CNyxCmdDef& CNyxCmdDef::operator=(const CNyxCmdDef& o) {
  m_nKind = o.m_nKind;
  m_strCategory = o.m_strCategory;
  m_nOption = o.m_nOption;
  m_nID = o.m_nID;
  m_image = o.m_image;
  m_ctl = o.m_ctl;
  m_desc = o.m_desc;
  return *this;
}

// The kind is tested first, so a category heading is never looked up by its id -1.
BOOL CNyxCmdDef::IsCombo() const { return m_nKind == kCommand && IsComboCommand(m_nID); }

int CNyxCmdDef::GetImageIndex() const {
  // -1 means that the image source is not a bitmap resource. Otherwise bitmap and position become
  // one running number over the whole table: bitmap 32020 with image 0 gives 1, as one image
  // stands before it.
  if (m_image.m_nKind != CNyxBmpSrc::kBitmap) return -1;
  return GetToolbarImageIndex(m_image.m_nBitmap, m_image.m_nImage);
}

// ---- lists ------------------------------------------------------------------------

int CNyxCmdDefList::Append(const CNyxCmdDef& def) {
  // A command may stand in a list only once; a second one with the same id is refused with -1 and
  // the list stays unchanged. Entries that are not commands skip the test, so headings, which
  // share the id -1, can follow one another. A command named under two categories of one list
  // would appear only under the first.
  if (def.IsCommand() && FindCommand(def.m_nID) >= 0) return -1;
  // The list owns a heap copy, so def may be a temporary. Pointers handed out by GetAt() stay
  // valid when the vector grows, because only the unique_ptrs move.
  m_defs.push_back(std::make_unique<CNyxCmdDef>(def));
  return (int)m_defs.size() - 1;
}

// Unlike Append(), the result is a success flag and not a position: 1 when inserted, 0 when the
// command was already there.
int CNyxCmdDefList::InsertCopyAt(int index, const CNyxCmdDef& def) {
  if (def.IsCommand() && FindCommand(def.m_nID) >= 0) return 0;
  // An index outside the list is pulled to the nearest end: in a list of three, -5 inserts at the
  // front and 99 at position 3, behind the last entry. The upper bound is size() and not size() -
  // 1 so that this last place can be reached; an empty list leaves only 0.
  index = std::clamp(index, 0, (int)m_defs.size());
  m_defs.insert(m_defs.begin() + index, std::make_unique<CNyxCmdDef>(def));
  return 1;
}

// Linear search by m_nID from start on; the first match wins and -1 means none. Passing the last
// hit plus one continues the search. A negative start begins at 0, and a start past the end finds
// nothing. The kind is not examined.
int CNyxCmdDefList::FindCommand(int id, int start) const {
  for (int i = std::max(start, 0); i < (int)m_defs.size(); ++i)
    if (m_defs[i]->m_nID == id) return i;
  return -1;
}

const CNyxCmdDef* CNyxCmdDefList::GetAt(int index) const {
  // Null for an index outside the list, so the -1 of a failed FindCommand() can be passed in
  // directly. The list keeps ownership, and the pointer dies with its entry.
  return index >= 0 && index < (int)m_defs.size() ? m_defs[index].get() : nullptr;
}

// Lets a caller edit an entry in place. A write to m_nID through this pointer bypasses the
// duplicate test of Append() and InsertCopyAt(), so keeping ids unique is then the caller's duty.
CNyxCmdDef* CNyxCmdDefList::GetAt(int index) {
  return index >= 0 && index < (int)m_defs.size() ? m_defs[index].get() : nullptr;
}

// ---- the toolbar image table --------------------------------------------------------

namespace {

// Single images are a command's own bitmap; the strips hold the tool, PDF,
// thumbnail and colour images, and 1605 to 1610 the ECAD, cross-probe and
// search images.
const NyxToolbarImageEntry kImageTable[] = {
    {57601, 1}, {32020, 1}, {32437, 1}, {32028, 1}, {32031, 1}, {32030, 1}, {32029, 1}, {32032, 1}, {57609, 1},
    {57607, 1}, {32068, 1}, {32022, 1}, {41062, 1}, {32005, 1}, {57634, 1}, {57637, 1}, {32052, 1}, {32004, 1},
    {32111, 1}, {32112, 1}, {32110, 1}, {40001, 1}, {40002, 1}, {32082, 1}, {32098, 1}, {32039, 1}, {32040, 1},
    {32108, 1}, {32097, 1}, {32096, 1}, {32095, 1}, {41103, 1}, {41005, 1}, {41023, 1}, {32094, 1}, {32083, 1},
    {40034, 1}, {32090, 1}, {32089, 1}, {32092, 1}, {32091, 1}, {32088, 1}, {32093, 1}, {41102, 1}, {41152, 1},
    {41021, 1}, {41012, 1}, {41011, 1}, {41074, 1}, {41053, 1}, {41064, 1}, {41025, 1}, {41024, 1}, {41144, 1},
    {63316, 1}, {41145, 1},
    {nyxres::kBitmapTools, 10}, {nyxres::kBitmapPdf, 19}, {nyxres::kBitmapThumbnails, 3}, {nyxres::kBitmapColors, 16},
    {1605, 1}, {1606, 1}, {1607, 1}, {1608, 1}, {1609, 1}, {1610, 1},
    {41143, 1}, {41027, 1}, {32048, 1}, {32046, 1}, {32049, 1}, {61283, 1}, {63325, 1}, {32017, 1}, {32013, 1},
    {32014, 1}, {32012, 1}, {32007, 1}, {32008, 1}, {40042, 1}, {32009, 1}, {32134, 1}, {32015, 1}, {32006, 1},
    {32011, 1}, {41201, 1}, {32038, 1}, {41157, 1}, {32016, 1}, {32436, 1}, {32401, 1}, {32402, 1}, {32403, 1},
    {32405, 1}, {32406, 1}, {32404, 1}, {32407, 1}, {32408, 1}, {35500, 1}, {32037, 1}, {32036, 1}, {32439, 1},
    {32438, 1}, {41022, 1}, {63317, 1}, {32332, 1}, {32333, 1}, {32334, 1}, {32335, 1}, {32109, 1}, {32113, 1},
    {32114, 1}, {32115, 1}, {40030, 1}, {32100, 1}, {32101, 1}, {32084, 1}, {32085, 1}, {41002, 1}, {41003, 1},
    {41004, 1}, {41006, 1}, {41007, 1}, {41008, 1}, {41009, 1}, {41010, 1}, {41140, 1}, {41164, 1}, {41165, 1},
    {41013, 1}, {41014, 1}, {41015, 1}, {41016, 1}, {41017, 1}, {41018, 1}, {41019, 1}, {41056, 1}, {41146, 1},
    {41077, 1}, {41078, 1}, {41080, 1}, {41041, 1}, {41039, 1}, {41040, 1}, {41071, 1}, {32010, 1}, {32018, 1},
    {32025, 1}, {32042, 1}, {32435, 1}, {40029, 1}, {41081, 1}, {57666, 1}, {41282, 1}, {41283, 1}, {41151, 1},
    {41035, 1}, {41036, 1}, {63319, 1}, {41051, 1}, {41034, 1}, {41298, 1}, {41155, 1}, {32124, 1}, {32127, 1},
};
// Counts rows, not images: 161 single images and four strips. With the strips' 10 + 19 + 3 + 16 =
// 48 images the total is 209. The assertion catches a row lost or added; a changed order passes
// it, yet changes the image indices.
static_assert(std::size(kImageTable) == 165);

// Toolbar buttons with a drop-down popup of menu 259 and their default sub-command.
const struct {
  UINT id;
  // Zero-based, so 0 is a real popup here, the one of 32404.
  int popup;
  // 0 where the button has no default. For 36510 this is 32100, which is also the bitmap the
  // catalogue borrows for that button, so change both together.
  UINT defaultId;
} kMenuButtons[] = {
    {32404, 0, 0},      {32405, 1, 0},      {32406, 2, 0},      {32407, 3, 0},      {32408, 4, 0},
    {35500, 5, 0},      {41011, 6, 0},      {41074, 7, 0},      {41081, 8, 0},      {36508, 9, 32109},
    {36509, 10, 32109}, {36510, 11, 32100}, {36511, 12, 32084}, {36512, 13, 32134}, {36513, 14, 32007},
    {63325, 15, 63328}, {63326, 16, 63328}, {32439, 17, 0},     {36516, 18, 41004}, {36517, 19, 41146},
};

}  // namespace

// count may be null when the length is not needed. The table is static: the pointer stays valid
// for the whole run and must not be freed.
const NyxToolbarImageEntry* GetToolbarImageTable(int* count) {
  if (count) *count = (int)std::size(kImageTable);
  return kImageTable;
}

// Adds up images and not rows, which gives 209 for the table above. Indices from
// GetToolbarImageIndex() stay below this total as long as n lies within its strip.
int GetToolbarImageTotal() {
  int total = 0;
  for (const auto& e : kImageTable) total += e.count;
  return total;
}

// An image's index is the number of images in the rows before its own, plus its position n in the
// strip. The tools strip follows 56 single images, so its n = 2 gives 56 + 2 = 58; the PDF strip
// starts at 56 + 10 = 66. An image list used with these indices must hold the images in exactly
// the table's order.
int GetToolbarImageIndex(int bitmap, int n) {
  int before = 0;
  for (const auto& e : kImageTable) {
    // n is not compared with e.count and must stay below it: the thumbnails start at 66 + 19 = 85
    // and hold three images, so n = 3 would name 88, the first colour image.
    if ((int)e.bitmap == bitmap) return before + n;
    before += e.count;
  }
  // An unlisted bitmap yields 0, which is also the index of the first row's image, so the result
  // alone does not tell whether the bitmap was found.
  return 0;
}

// Ask this before the two getters below, whose 0 also stands for a command outside the table.
BOOL IsMenuButtonCommand(UINT id) {
  for (const auto& m : kMenuButtons)
    if (m.id == id) return TRUE;
  return FALSE;
}

// 36510 gives 11, while 32404 and a command that is no menu button both give 0.
int GetMenuButtonPopup(UINT id) {
  for (const auto& m : kMenuButtons)
    if (m.id == id) return m.popup;
  return 0;
}

// 0 covers two cases: a menu button without a default, such as 32404, and a command outside the
// table. 63325 and 63326 share the default 63328.
UINT GetMenuButtonDefault(UINT id) {
  for (const auto& m : kMenuButtons)
    if (m.id == id) return m.defaultId;
  return 0;
}

const UINT* GetMenuButtonCommands(int* count) {
  // Built on the first call, and C++ makes that initialisation thread-safe. The vector is never
  // changed afterwards, so the returned pointer stays valid; the ids come in table order.
  static const auto ids = [] {
    std::vector<UINT> v;
    for (const auto& m : kMenuButtons) v.push_back(m.id);
    return v;
  }();
  if (count) *count = (int)ids.size();
  return ids.data();
}

// ---- command keys -----------------------------------------------------------------

namespace {

// The string table's command keys, by command id.
const struct {
  // Rows must stay in ascending id order, because NyxGetCommandKey() does a binary search. A row
  // out of place can make itself or others impossible to find, without any error.
  UINT id;
  // Keys need not be unique: 57616 to 57619 share one, and 22789 and 57607 share another.
  const char* key;
} kCommandKeys[] = {
    {182, "ID_MODIFY_ARROWSTYLE"},
    {183, "ID_MVIEW_ARROW_NONE"},
    {184, "ID_MVIEW_ARROW_END"},
    {185, "ID_MVIEW_ARROW_START"},
    {186, "ID_MVIEW_ARROW_BOTH"},
    {2016, "ID_BIRDSEYE_BOX"},
    {2017, "ID_BIRDSEYE_MOVE"},
    {2018, "ID_BIRDSEYE_EXIT"},
    {2019, "ID_OPTIONS_DYNAMIC"},
    {2022, "ID_MAGNIFY_EXIT"},
    {6203, "ID_HELP_KEY"},
    {22772, "ID_THUMB_UPDATE"},
    {22773, "ID_THUMB_LOADFILE"},
    {22775, "ID_THUMB_CONFIGURATION"},
    {22776, "ID_THUMB_SORT_NAME"},
    {22777, "ID_THUMB_SORT_SIZE"},
    {22778, "ID_THUMB_SORT_DATE"},
    {22779, "ID_THUMB_SORT_TYPE"},
    {22780, "ID_THUMB_SORT_EXTENSION"},
    {22781, "ID_THUMB_SORTORDER_ASCENDING"},
    {22782, "ID_THUMB_SORTORDER_DESCENDING"},
    {22783, "ID_THUMB_UPDATESELECTED"},
    {22784, "ID_THUMB_PROPS"},
    {22785, "ID_THUMB_NEWFOLDERBROWSE"},
    {22786, "ID_THUMB_CLOSE"},
    {22788, "ID_THUMB_CONVERT"},
    {22789, "ID_FILE_PRINT"},
    {32002, "ID_ENTITIES_3DLEADER"},
    {32004, "ID_EDIT_SEARCH"},
    {32005, "ID_EDIT_SELECT"},
    {32006, "ID_ENTITIES_ARC"},
    {32007, "ID_ENTITIES_BOX"},
    {32008, "ID_ENTITIES_CIRCLE"},
    {32009, "ID_ENTITIES_CLOUD"},
    {32010, "ID_ENTITIES_FILLED_BOX"},
    {32011, "ID_ENTITIES_FREESTYLE"},
    {32012, "ID_ENTITIES_HIGHLIGHT"},
    {32013, "ID_ENTITIES_LEADER"},
    {32014, "ID_ENTITIES_NOTE"},
    {32015, "ID_ENTITIES_POLYLINE"},
    {32016, "ID_ENTITIES_SYMBOL"},
    {32017, "ID_ENTITIES_TEXT"},
    {32018, "ID_FILE_ASSOCIATE"},
    {32020, "ID_FILE_BROWSE"},
    {32021, "ID_FILE_COMPARE"},
    {32022, "ID_FILE_CONVERT"},
    {32023, "ID_FILE_EXIT"},
    {32024, "ID_FILE_LAUNCH"},
    {32025, "ID_FILE_MAIL"},
    {32026, "ID_FILE_MAIL_ROUTE"},
    {32027, "ID_FILE_MARKUP"},
    {32028, "ID_FILE_NEXT"},
    {32029, "ID_FILE_OVERLAYS_MODIFY"},
    {32030, "ID_FILE_OVERLAYS_SELECT"},
    {32031, "ID_FILE_PREVIOUS"},
    {32032, "ID_FILE_PROPERTIES"},
    {32036, "ID_HYPERLINK_BREAK"},
    {32037, "ID_HYPERLINK_EDIT"},
    {32038, "ID_HYPERLINK_ESTABLISH"},
    {32039, "ID_HYPERLINK_FIRE"},
    {32040, "ID_HYPERLINK_GO_BACK"},
    {32041, "ID_HYPERLINK_HISTORY"},
    {32042, "ID_HYPERLINK_LIST"},
    {32045, "ID_MARKUP_DISTANCE"},
    {32046, "ID_MARKUP_EXIT"},
    {32047, "ID_MARKUP_INFO"},
    {32048, "ID_MARKUP_NEW"},
    {32049, "ID_MARKUP_SAVE"},
    {32050, "ID_MARKUP_SAVE_AS"},
    {32051, "ID_MODIFY_COPY"},
    {32052, "ID_MODIFY_DELETE"},
    {32053, "ID_MODIFY_DELETE_ALL"},
    {32054, "ID_MODIFY_EDIT_NOTE"},
    {32055, "ID_MODIFY_EDIT_TEXT"},
    {32056, "ID_MODIFY_ENTITY_COLOR"},
    {32057, "ID_MODIFY_MARKUP_LAYERS"},
    {32058, "ID_MODIFY_MARKUP_ONOFF"},
    {32059, "ID_MODIFY_MOVE"},
    {32060, "ID_OPTION_CFG_MAIL"},
    {32061, "ID_OPTION_CFG_SCANNER"},
    {32062, "ID_OPTION_CFG_THUMBNAILS"},
    {32064, "ID_OPTIONS_CLIPBOARD"},
    {32066, "ID_OPTIONS_FLOATING_TOOLBAR"},
    {32067, "ID_OPTIONS_GENERAL"},
    {32068, "ID_OPTIONS_THUMBNAILS"},
    {32069, "ID_OPTIONS_TOOLBARS"},
    {32070, "ID_OPTIONS_TOOLS"},
    {32072, "ID_TOOLS_0"},
    {32073, "ID_TOOLS_1"},
    {32074, "ID_TOOLS_2"},
    {32075, "ID_TOOLS_3"},
    {32076, "ID_TOOLS_4"},
    {32077, "ID_TOOLS_5"},
    {32078, "ID_TOOLS_6"},
    {32079, "ID_TOOLS_7"},
    {32080, "ID_TOOLS_8"},
    {32081, "ID_TOOLS_9"},
    {32082, "ID_VIEW_BIRDS_EYE"},
    {32083, "ID_VIEW_BLOCKS"},
    {32084, "ID_VIEW_FLIP_HORZ_AXIS"},
    {32085, "ID_VIEW_FLIP_VERT_AXIS"},
    {32088, "ID_VIEW_IMAGE_ANTIALIAS"},
    {32089, "ID_VIEW_IMAGE_CONTRAST_DARK"},
    {32090, "ID_VIEW_IMAGE_CONTRAST_DARKEST"},
    {32091, "ID_VIEW_IMAGE_CONTRAST_LIGHT"},
    {32092, "ID_VIEW_IMAGE_CONTRAST_NORMAL"},
    {32093, "ID_VIEW_IMAGE_INVERT"},
    {32094, "ID_VIEW_LAYERS"},
    {32095, "ID_VIEW_PAGE_NEXT"},
    {32096, "ID_VIEW_PAGE_NUMBER"},
    {32097, "ID_VIEW_PAGE_PREVIOUS"},
    {32098, "ID_VIEW_PAN"},
    {32099, "ID_VIEW_REFRESH"},
    {32100, "ID_VIEW_ROTATE_CW"},
    {32101, "ID_VIEW_ROTATE_CCW"},
    {32104, "ID_VIEW_TILEMODE_AUTOMATIC"},
    {32105, "ID_VIEW_TILEMODE_MODELSPACE"},
    {32106, "ID_VIEW_TILEMODE_PAPERSPACE"},
    {32107, "ID_VIEW_VIEWPOINT"},
    {32108, "ID_VIEW_VIEWS"},
    {32109, "ID_VIEW_ZOOM_BOX"},
    {32110, "ID_VIEW_ZOOM_FIT_BOTH"},
    {32111, "ID_VIEW_ZOOM_FIT_HORZ"},
    {32112, "ID_VIEW_ZOOM_FIT_VERT"},
    {32113, "ID_VIEW_ZOOM_FULL_RES"},
    {32114, "ID_VIEW_ZOOM_IN"},
    {32115, "ID_VIEW_ZOOM_OUT"},
    {32117, "ID_VIEW_DRAWING_INFO_ENTITY"},
    {32118, "ID_VIEW_DRAWING_INFO_ATTS"},
    {32119, "ID_VIEW_DRAWING_INFO_ENTS"},
    {32124, "ID_MODIFY_UNDO"},
    {32126, "ID_NODIFY_REDO"},
    {32127, "ID_MODIFY_REDO"},
    {32128, "ID_MODIFY_SELECT"},
    {32129, "ID_MODIFY_LINESTYLE"},
    {32130, "ID_MODIFY_LINEWIDTH"},
    {32134, "ID_ENTITIES_LINE"},
    {32136, "ID_MVIEW_LINESTYLE_SOLID"},
    {32137, "ID_MVIEW_LINESTYLE_DASH"},
    {32138, "ID_MVIEW_LINESTYLE_DOT"},
    {32139, "ID_MVIEW_LINESTYLE_DASHDOT"},
    {32140, "ID_MVIEW_LINESTYLE_DASHDOTDOT"},
    {32141, "ID_MVIEW_LINEWIDTH_1"},
    {32142, "ID_MVIEW_LINEWIDTH_2"},
    {32143, "ID_MVIEW_LINEWIDTH_3"},
    {32144, "ID_MVIEW_LINEWIDTH_4"},
    {32145, "ID_MVIEW_LINEWIDTH_5"},
    {32146, "ID_MVIEW_LINEWIDTH_CUSTOM"},
    {32147, "ID_FILE_SAVEALL"},
    {32150, "ID_MARKUP_CONSOLIDATE"},
    {32151, "ID_MARKUP_SETACTIVE"},
    {32300, "ID_MVIEW_LINECOLOR_BLACK"},
    {32301, "ID_MVIEW_LINECOLOR_BROWN"},
    {32302, "ID_MVIEW_LINECOLOR_RED"},
    {32303, "ID_MVIEW_LINECOLOR_CYAN"},
    {32304, "ID_MVIEW_LINECOLOR_GREEN"},
    {32305, "ID_MVIEW_LINECOLOR_BRIGHTGREEN"},
    {32306, "ID_MVIEW_LINECOLOR_PURPLE"},
    {32307, "ID_MVIEW_LINECOLOR_AQUA"},
    {32308, "ID_MVIEW_LINECOLOR_BLUE"},
    {32309, "ID_MVIEW_LINECOLOR_DARKBLUE"},
    {32310, "ID_MVIEW_LINECOLOR_MAGENTA"},
    {32311, "ID_MVIEW_LINECOLOR_YELLOW"},
    {32312, "ID_MVIEW_LINECOLOR_WHITE"},
    {32313, "ID_MVIEW_LINECOLOR_USER"},
    {32314, "ID_MVIEW_LINECOLOR_BYLAYER"},
    {32315, "ID_MVIEW_LINECOLOR_HIDE"},
    {32316, "ID_MVIEW_FILLCOLOR_BLACK"},
    {32317, "ID_MVIEW_FILLCOLOR_BROWN"},
    {32318, "ID_MVIEW_FILLCOLOR_RED"},
    {32319, "ID_MVIEW_FILLCOLOR_CYAN"},
    {32320, "ID_MVIEW_FILLCOLOR_GREEN"},
    {32321, "ID_MVIEW_FILLCOLOR_BRIGHTGREEN"},
    {32322, "ID_MVIEW_FILLCOLOR_PURPLE"},
    {32323, "ID_MVIEW_FILLCOLOR_AQUA"},
    {32324, "ID_MVIEW_FILLCOLOR_BLUE"},
    {32325, "ID_MVIEW_FILLCOLOR_DARKBLUE"},
    {32326, "ID_MVIEW_FILLCOLOR_MAGENTA"},
    {32327, "ID_MVIEW_FILLCOLOR_YELLOW"},
    {32328, "ID_MVIEW_FILLCOLOR_WHITE"},
    {32329, "ID_MVIEW_FILLCOLOR_USER"},
    {32330, "ID_MVIEW_FILLCOLOR_BYLAYER"},
    {32331, "ID_MVIEW_FILLCOLOR_HIDE"},
    {32332, "ID_MVIEW_FILLCOLOR_LINECOLOR"},
    {32333, "ID_MVIEW_FILLTYPE_NONE"},
    {32334, "ID_MVIEW_FILLTYPE_SOLID"},
    {32335, "ID_MVIEW_FILLTYPE_TRANSPARENT"},
    {32401, "ID_MVIEW_BUTTON_BOLD"},
    {32402, "ID_MVIEW_BUTTON_ITALIC"},
    {32403, "ID_MVIEW_BUTTON_UNDERLINE"},
    {32404, "ID_TOOLBAR_ENTITY_LINECOLOR"},
    {32405, "ID_TOOLBAR_ENTITY_FILLCOLOR"},
    {32406, "ID_TOOLBAR_ENTITY_FILLTYPE"},
    {32407, "ID_TOOLBAR_ENTITY_LINESTYLE"},
    {32408, "ID_TOOLBAR_ENTITY_LINEWIDTH"},
    {32412, "ID_HELP_FILEVERSIONS"},
    {32413, "ID_HELP_CHANGELANGUAGE"},
    {32435, "ID_MVIEW_BUTTON_TEXTCOLOR"},
    {32436, "ID_ENTITIES_INTELSTAMP"},
    {32437, "ID_FILE_EXIT_COMPARE"},
    {32438, "ID_MARKUP_LAYERS"},
    {32439, "ID_TOOLBAR_MARKUP_FILTER"},
    {35500, "ID_TOOLBAR_ENTITY_ARROWSTYLE"},
    {36501, "ID_EDIT_FONTNAME_COMBO"},
    {36502, "ID_EDIT_LAYERSETS_COMBO"},
    {36503, "ID_EDIT_ACTIVEMRKUP_COMBO"},
    {36504, "ID_EDIT_ACTIVELAYER_COMBO"},
    {36505, "ID_EDIT_FONTSIZE_COMBO"},
    {36506, "ID_EDIT_ACTIVEUCS_COMBO"},
    {36508, "ID_TOOLBAR_2DZOOM"},
    {36509, "ID_TOOLBAR_3DZOOM"},
    {36510, "ID_TOOLBAR_2DROTATE"},
    {36511, "ID_TOOLBAR_2DFLIP"},
    {36512, "ID_TOOLBAR_LINES"},
    {36513, "ID_TOOLBAR_SHAPES"},
    {36514, "ID_TOOLBAR_2DMEASURE"},
    {36515, "ID_TOOLBAR_3DMEASURE"},
    {36516, "ID_TOOLBAR_3DROTATE"},
    {36517, "ID_TOOLBAR_3DMANIPULATORS"},
    {40001, "ID_VIEW_MAGNIFY"},
    {40002, "ID_VIEW_MAGNIFYWND"},
    {40003, "ID_FILE_SCAN_SELECTSOURCE"},
    {40004, "ID_FILE_SCAN_ACQUIRE"},
    {40005, "ID_MVIEW_ROTATEM_CW"},
    {40006, "ID_MVIEW_ROTATEM_CCW"},
    {40007, "ID_MVIEW_FLIPM_HORZ"},
    {40008, "ID_MVIEW_FLIPM_VERT"},
    {40027, "ID_MARKUP_LISTNOTES"},
    {40029, "ID_ENTITIES_OLE"},
    {40030, "ID_VIEW_ZOOM_PREVIOUS"},
    {40032, "ID_EDIT_REPEATSEARCH"},
    {40034, "ID_VIEW_XREFS"},
    {40036, "ID_MARKUP_EDITNOTE"},
    {40038, "ID_MARKUP_OPEN"},
    {40039, "ID_VIEW_CONTENT_NEXT"},
    {40040, "ID_VIEW_CONTENT_PREVIOUS"},
    {40041, "ID_VIEW_CONTENT_NUMBER"},
    {40042, "ID_ENTITIES_FILLED_POLYLINE"},
    {40046, "ID_POPUP_SHOW"},
    {40047, "ID_POPUP_EXIT"},
    {40049, "ID_EXIT_APP"},
    {40050, "ID_SHOW_APP"},
    {40063, "ID_VIEW_PDF_DISPLAY_PAGEONLY"},
    {40064, "ID_VIEW_PDF_DISPLAY_BOOKMARKS"},
    {40065, "ID_VIEW_PDF_DISPLAY_THUMBNAILS"},
    {40066, "ID_VIEW_PDF_PAN"},
    {40067, "ID_VIEW_PDF_ZOOM_IN"},
    {40068, "ID_VIEW_PDF_ZOOM_OUT"},
    {40069, "ID_VIEW_PDF_ZOOM_FULL_RES"},
    {40070, "ID_VIEW_PDF_ZOOM_FIT_BOTH"},
    {40071, "ID_VIEW_PDF_ZOOM_FIT_HORZ"},
    {40072, "ID_VIEW_PDF_PAGE_FIRST"},
    {40073, "ID_VIEW_PDF_PAGE_PREVIOUS"},
    {40074, "ID_VIEW_PDF_PAGE_NEXT"},
    {40075, "ID_VIEW_PDF_PAGE_LAST"},
    {40076, "ID_VIEW_PDF_PREVIOUS_VIEW"},
    {40077, "ID_VIEW_PDF_NEXT_VIEW"},
    {40078, "ID_EDIT_PDF_SELECT_TEXT"},
    {40079, "ID_EDIT_PDF_SELECT_GRAPHICS"},
    {40080, "ID_EDIT_PDF_SEARCH"},
    {40081, "ID_FILE_PDF_PRINT"},
    {41002, "ID_VIEW3D_SPIN"},
    {41003, "ID_VIEW3D_ZOOMINOUT"},
    {41004, "ID_VIEW3D_ROTATE"},
    {41005, "ID_VIEW3D_ZOOM_SELECTED"},
    {41006, "ID_VIEW3D_RENDER_WIREFRAME"},
    {41007, "ID_VIEW3D_RENDER_SHADED"},
    {41008, "ID_VIEW3D_RENDER_HIDDENLINE"},
    {41009, "ID_VIEW3D_RENDER_SILHOUETTE"},
    {41010, "ID_VIEW3D_RENDER_WIREPOLYGONS"},
    {41011, "ID_VIEW3D_RENDER"},
    {41012, "ID_VIEW3D_LIGHT"},
    {41013, "ID_VIEW3D_VIEWISO"},
    {41014, "ID_VIEW3D_VIEWTOP"},
    {41015, "ID_VIEW3D_VIEWBOTTOM"},
    {41016, "ID_VIEW3D_VIEWFRONT"},
    {41017, "ID_VIEW3D_VIEWBACK"},
    {41018, "ID_VIEW3D_VIEWRIGHT"},
    {41019, "ID_VIEW3D_VIEWLEFT"},
    {41020, "ID_VIEW3D_VIEWPOINT"},
    {41021, "ID_VIEW3D_PERSPECTIVE_VIEW"},
    {41022, "ID_VIEW3D_TREEDLG"},
    {41023, "ID_VIEW3D_RECENTER"},
    {41024, "ID_VIEW3D_EXPLODE"},
    {41025, "ID_VIEW3D_SECTION"},
    {41027, "ID_3DMEASURE_MASSPROPS"},
    {41028, "ID_VIEW3D_MEASUREVERTEX"},
    {41030, "ID_VIEW3D_EDGELENGTH"},
    {41031, "ID_VIEW3D_CIRCULAR"},
    {41032, "ID_OPTIONS3D_TOOLS"},
    {41033, "ID_OPTIONS3D_GENERAL"},
    {41034, "ID_3DMEASURE_VERTEXCOORD"},
    {41035, "ID_3DMEASURE_ARC"},
    {41036, "ID_3DMEASURE_ANGLE"},
    {41037, "ID_VIEW3D_CLEARSECTION"},
    {41038, "ID_VIEW3D_INVERTSECTION"},
    {41039, "ID_3DMEASURE_EDGELENGTH"},
    {41040, "ID_3DMEASURE_FACESURFACE"},
    {41041, "ID_3DEDIT_SELECT"},
    {41044, "ID_VIEW3D_EDGESONLY"},
    {41051, "ID_3DMEASURE_MINDIST"},
    {41053, "ID_VIEW3D_COLORCHANGE"},
    {41056, "ID_VIEW3D_TRANSFORM"},
    {41057, "ID_VIEW3D_RESETTRANSFORM"},
    {41062, "ID_VIEW3D_IMPORTMODEL"},
    {41064, "ID_VIEW3D_TRANSPARENCY"},
    {41071, "ID_FILE_3D_EXPORT"},
    {41072, "ID_3DVIEW_ZOOMBOX"},
    {41074, "ID_VIEW3D_MESHRESOLUTION"},
    {41077, "ID_VIEW3D_MESHRESOLUTION_HIGH"},
    {41078, "ID_VIEW3D_MESHRESOLUTION_MEDIUM"},
    {41080, "ID_VIEW3D_MESHRESOLUTION_LOW"},
    {41081, "ID_VIEW3D_VIEWS"},
    {41094, "ID_VIEW_TREEDLG"},
    {41095, "ID_MVIEW_LINESTYLE_CLOUD"},
    {41100, "ID_VIEW_OFFSET"},
    {41101, "ID_ECAD_ENTITY_PROPERTIES"},
    {41102, "ID_ECAD_SELECTION_MODE"},
    {41103, "ID_ECAD_ZOOM_SELECTED"},
    {41106, "ID_ECAD_SHOW_NET_CONNECTIVITY"},
    {41140, "ID_VIEW3D_RENDER_SHADEDWIRE"},
    {41143, "ID_VIEW_COORD_SYSTEM"},
    {41144, "ID_VIEW3D_PARTALIGN"},
    {41145, "ID_VIEW_CLEARANCE"},
    {41146, "ID_VIEW3D_MANIPULATORTRANSFORM"},
    {41147, "ID_VIEW_ECAD_ENTITYVISIBILITY_C"},
    {41148, "ID_VIEW_ECAD_ENTITYBROWSER_C"},
    {41149, "ID_EDIT_ENTITY_SELECT_C"},
    {41150, "ID_VIEW3D_BOM"},
    {41151, "ID_3DVIEW_BOM"},
    {41152, "ID_VIEW3D_PMIFILTER"},
    {41155, "ID_MARKUP_EDIT_GROUP"},
    {41156, "ID_MARKUP_EDIT_UNGROUP"},
    {41157, "ID_ENTITIES_SIGNOFF"},
    {41158, "ID_FILE_BATCH_PRINT"},
    {41164, "ID_VIEW3D_RENDER_MATERIAL"},
    {41165, "ID_VIEW3D_RENDER_MATERIALWIRE"},
    {41173, "ID_3DVIEW_3DSEARCH"},
    {41174, "ID_3DMEASURE_DISTANCEDLG"},
    {41175, "ID_VIEW3D_RESETALLTRANSFORM"},
    {41183, "ID_MODIFY_ENTITY_PROP"},
    {41201, "ID_MARKUP_ATTACH_FILE"},
    {41206, "ID_MODIFY_SAVE_AS"},
    {41207, "ID_MODIFY_EDIT"},
    {41215, "ID_MODIFY_OPENWITH_OTHERAPP"},
    {41216, "ID_MODIFY_OPENWITH_DEFAULTAPP"},
    {41218, "ID_MODIFY_OPEN"},
    {41275, "ID_CUSTOMIZE_TOOLBAR"},
    {41276, "ID_RESET_ALL_TOOLBARS"},
    {41277, "ID_VIEW_MARKUPTAB"},
    {41278, "ID_FILE_OPEN_IN_NEW_WIN"},
    {41282, "ID_COLLAB_CREATE_PNG"},
    {41283, "ID_COLLAB_SEND_PNG"},
    {41285, "ID_OPTION_SHOW_LTREE"},
    {41287, "ID_OPTION_SHOW_RTREE"},
    {41288, "ID_OPTION_SHOW_BTREE"},
    {41296, "ID_MARKUP_EDIT_ORDER"},
    {41297, "ID_MARKUP_OBJECT_ORDER"},
    {41298, "ID_MARKUP_OBJECT_ROTATE"},
    {41301, "ID_VIEW_ECAD_ENTITYBROWSER"},
    {41302, "ID_VIEW_ECAD_ENTITYVISIBILITY"},
    {41304, "ID_VIEW_ECAD_ASCENDHIERARCHY"},
    {41305, "ID_VIEW_ECAD_DESCENDHIERARCHY"},
    {41307, "ID_VIEW_ECAD_GOTONETINSTANCES"},
    {41309, "ID_VIEW_ECAD_VERIFYDESIGN"},
    {41310, "ID_VIEW_ECAD_BILLOFMATERIAL"},
    {41320, "ID_MARKUP_FILTER_AUTHOR"},
    {41321, "ID_MARKUP_FILTER_ENTITYTYPE"},
    {41322, "ID_MARKUP_FILTER_LASTMODIFIED"},
    {41323, "ID_MARKUP_FILTER_PAGE"},
    {41324, "ID_MARKUP_FILTER_LAYER"},
    {41325, "ID_MARKUP_FILTER_SHOWALL"},
    {41326, "ID_VIEW_TOGGLE_TREES"},
    {57600, "ID_FILE_NEW"},
    {57601, "ID_FILE_OPEN"},
    {57602, "ID_FILE_CLOSE"},
    {57603, "ID_FILE_SAVE"},
    {57604, "ID_FILE_SAVE_AS"},
    {57605, "ID_FILE_PAGE_SETUP"},
    {57606, "ID_FILE_PRINT_SETUP"},
    {57607, "ID_FILE_PRINT"},
    {57609, "ID_FILE_PRINT_PREVIEW"},
    {57610, "ID_FILE_UPDATE"},
    {57611, "ID_FILE_SAVE_COPY_AS"},
    {57616, "ID_FILE_MRU_FILE"},
    {57617, "ID_FILE_MRU_FILE"},
    {57618, "ID_FILE_MRU_FILE"},
    {57619, "ID_FILE_MRU_FILE"},
    {57632, "ID_EDIT_CLEAR"},
    {57633, "ID_EDIT_CLEAR_ALL"},
    {57634, "ID_EDIT_COPY"},
    {57635, "ID_EDIT_CUT"},
    {57636, "ID_EDIT_FIND"},
    {57637, "ID_EDIT_PASTE"},
    {57638, "ID_EDIT_PASTE_LINK"},
    {57639, "ID_EDIT_PASTE_SPECIAL"},
    {57640, "ID_EDIT_REPEAT"},
    {57641, "ID_EDIT_REPLACE"},
    {57642, "ID_EDIT_SELECT_ALL"},
    {57643, "ID_EDIT_UNDO"},
    {57644, "ID_EDIT_REDO"},
    {57648, "ID_WINDOW_NEW"},
    {57649, "ID_WINDOW_ARRANGE"},
    {57650, "ID_WINDOW_CASCADE"},
    {57651, "ID_WINDOW_TILE_HORZ"},
    {57652, "ID_WINDOW_TILE_VERT"},
    {57653, "ID_WINDOW_SPLIT"},
    {57664, "ID_APP_ABOUT"},
    {57665, "ID_APP_EXIT"},
    {57666, "ID_HELP_INDEX"},
    {57668, "ID_HELP_USING"},
    {57669, "ID_CONTEXT_HELP"},
    {57670, "ID_HELP"},
    {57680, "ID_NEXT_PANE"},
    {57681, "ID_PREV_PANE"},
    {57856, "ID_OLE_INSERT_NEW"},
    {57857, "ID_OLE_EDIT_LINKS"},
    {57858, "ID_OLE_EDIT_CONVERT"},
    {57872, "ID_OLE_VERB_FIRST"},
    {58112, "ID_FILE_PRINT_PREVIEW_CLOSE"},
    {58114, "ID_PREVIEW_NEXT"},
    {58115, "ID_PREVIEW_PREV"},
    {59392, "ID_VIEW_TOOLBAR"},
    {59393, "ID_VIEW_STATUS_BAR"},
    {61282, "ID_MVIEW_LINESTYLE_TRIANGLE"},
    {61283, "ID_ENTITIES_SELECTION"},
    {61306, "ID_EDIT_ENTITY_SELECT"},
    {61326, "ID_VIEW_ECAD_MESURE_MIN_DIST"},
    {61327, "ID_VIEW_ECAD_MESURE_MIN_DIST_NET"},
    {61328, "ID_VIEW_ECAD_MESURE_MIN_DIST_PIN"},
    {61329, "ID_VIEW_ECAD_MESURE_MIN_DIST_VIA"},
    {61330, "ID_VIEW_ECAD_MESURE_MIN_DIST_TRACE"},
    {61331, "ID_VIEW_ECAD_LAYERSETS"},
    {62055, "ID_VIEW_ECAD_MESURE_MIN_DIST_TRACE_SEG"},
    {63306, "ID_FILE_ECAD_CROSSPROBE"},
    {63316, "ID_MEASUREMENTS_DLG"},
    {63317, "ID_MEAS_DIST_SIMPLE"},
    {63319, "ID_MEAS_AREA"},
    {63320, "ID_MARKUP_CALIBRATE"},
    {63325, "ID_TBAR_MARKENT_MEAS_2D"},
    {63326, "ID_TBAR_MARKENT_MEAS_3D"},
    {63328, "ID_ENTITIES_DIST_MEAS"},
    {63329, "ID_ENTITIES_MINDIST_MEAS"},
    {63330, "ID_ENTITIES_ARC_MEAS"},
    {63331, "ID_ENTITIES_ANGLE_MEAS"},
    {63332, "ID_ENTITIES_VERTEXCOORD_MEAS"},
    {63333, "ID_ENTITIES_AREA_MEAS"},
};

}  // namespace

// Registers each id with its key once per process, however often it is called. The catalogue calls
// it before it builds definitions, since the texts of its PDF commands are read back with
// LoadString(). NyxGetCommandText() loads keys in the same way but does not call this itself.
void NyxRegisterCommandKeys() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const auto& k : kCommandKeys) AfxRegisterString(k.id, k.key);
  });
}

// Null for an id without a key. The result points to a string literal of the table, so the caller
// must not free it.
LPCSTR NyxGetCommandKey(UINT id) {
  auto it = std::lower_bound(std::begin(kCommandKeys), std::end(kCommandKeys), id,
                             [](const auto& k, UINT v) { return k.id < v; });
  // lower_bound gives the first row whose id is not below the wanted one, which need not be a
  // match: 187 lands on 2016, and an id above 63333 on the end, which must be ruled out before it
  // is read.
  return it != std::end(kCommandKeys) && it->id == id ? it->key : nullptr;
}

CString NyxGetCommandText(UINT id) {
  CString fallback;
  // The cast is needed because %s reads a plain pointer from the variable arguments; the temporary
  // CString lives until Format() returns. If the word stays "Command", id 99 gives "Command 99".
  fallback.Format("%s %i", (LPCSTR)CTranslationUtils::sTranslate("IDS_COMMAND", "Command"), (int)id);
  CString key;
  // The fallback serves twice: as the text when no string is found for the id, and as the second
  // argument of the translation when one is.
  CString text = key.LoadString(id) ? CTranslationUtils::sTranslate(key, fallback) : fallback;
  int lf = text.Find('\n');
  // MFC command strings hold the status bar prompt, a line feed and the short tooltip text, and
  // only the part behind the first line feed is returned: "Prints the drawing\nPrint" gives
  // "Print". A text without a line feed, such as the fallback, comes back whole.
  return lf >= 0 ? text.Mid(lf + 1) : text;
}
