// The viewer's menus and accelerator tables: the document menus of every
// document type, the context menus, the toolbar drop-downs, the small menus
// of the tray icon and the tool windows; items are keys ("MS_", "RMB_")
// with English texts as the fallback of every language.
#include <NyxCmdDefs.h>
#include <NyxMenus.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Item = CMenuTemplateItem;
using Items = std::vector<Item>;

// English menu texts of the commands (the item keys of every menu that
// shows the command take them).
const struct {
  // EnglishOf looks texts up by this id. An id listed twice would keep the later text, as each
  // entry overwrites the one before in its map.
  UINT id;
  // The literal itself is used, not a copy: EnglishOf hands out this pointer, which stays valid
  // for the whole run.
  const char* text;
} kMenuTexts[] = {
    {182, "&Arrow Style..."},
    {2016, "&Zoom Box"},
    {2017, "&Move"},
    {2018, "E&xit"},
    {2019, "&Dynamic Update"},
    {2022, "E&xit"},
    {6203, "&Keyboard"},
    {22772, "&Update"},
    {22773, "&Load File"},
    {22775, "&Configuration..."},
    {22776, "By &Name"},
    {22777, "By &Size"},
    {22778, "By &Date"},
    {22779, "By &Type"},
    {22780, "By &Extension"},
    {22781, "&Ascending"},
    {22782, "&Descending"},
    {22783, "Update &Selected"},
    {22784, "&Properties..."},
    {22785, "&Browse Folder..."},
    {22786, "&Close"},
    {22788, "Con&vert..."},
    {22789, "&Print..."},
    {32002, "3D &Leader"},
    {32004, "&Search..."},
    {32005, "&Select"},
    {32006, "&Arc"},
    {32007, "&Box"},
    {32008, "&Circle"},
    {32009, "Cl&oud"},
    {32010, "&Filled Box"},
    {32011, "&Freestyle"},
    {32012, "&Highlight"},
    {32013, "&Leader"},
    {32014, "&Note"},
    {32015, "&Polyline"},
    {32016, "S&ymbol"},
    {32017, "&Text"},
    {32018, "&Associate..."},
    {32020, "&Browse..."},
    {32021, "Co&mpare..."},
    {32022, "Con&vert..."},
    {32023, "E&xit"},
    {32024, "&Launch"},
    {32025, "&Send by Mail..."},
    {32026, "&Route by Mail..."},
    {32027, "&Markup"},
    {32028, "&Next File"},
    {32029, "&Modify Overlays..."},
    {32030, "&Overlays..."},
    {32031, "Pre&vious File"},
    {32032, "Propert&ies..."},
    {32036, "&Break Hyperlink"},
    {32037, "&Edit Hyperlink..."},
    {32038, "&Establish Hyperlink"},
    {32039, "&Follow Hyperlink"},
    {32040, "Go &Back"},
    {32041, "&History..."},
    {32042, "&List..."},
    {32045, "&Distance"},
    {32046, "E&xit Markup"},
    {32047, "&Information..."},
    {32048, "&New Markup"},
    {32049, "&Save Markup"},
    {32050, "Save Markup &As..."},
    {32051, "&Copy"},
    {32052, "&Delete"},
    {32053, "Delete &All"},
    {32054, "Edit &Note..."},
    {32055, "Edit &Text..."},
    {32056, "Entity &Color..."},
    {32057, "Markup &Layers..."},
    {32058, "Markups &On/Off..."},
    {32059, "&Move"},
    {32060, "&Mail..."},
    {32061, "&Scanner..."},
    {32062, "&Thumbnails..."},
    {32064, "&Clipboard..."},
    {32066, "&Floating Toolbar"},
    {32067, "&General..."},
    {32068, "&Thumbnails"},
    {32069, "T&oolbars..."},
    {32070, "&Configure Tools..."},
    {32072, "Tool &1"},
    {32073, "Tool &2"},
    {32074, "Tool &3"},
    {32075, "Tool &4"},
    {32076, "Tool &5"},
    {32077, "Tool &6"},
    {32078, "Tool &7"},
    {32079, "Tool &8"},
    {32080, "Tool &9"},
    {32081, "Tool 1&0"},
    {32082, "&Bird's Eye"},
    {32083, "&Blocks..."},
    {32084, "&Horizontal Axis"},
    {32085, "&Vertical Axis"},
    {32088, "&Antialias"},
    {32089, "&Dark"},
    {32090, "Dar&kest"},
    {32091, "&Light"},
    {32092, "&Normal"},
    {32093, "&Invert"},
    {32094, "&Layers..."},
    {32095, "&Next Page"},
    {32096, "Page &Number..."},
    {32097, "&Previous Page"},
    {32098, "&Pan"},
    {32099, "&Refresh"},
    {32100, "&Clockwise"},
    {32101, "&Counterclockwise"},
    {32104, "&Automatic"},
    {32105, "&Model Space"},
    {32106, "&Paper Space"},
    {32107, "View&point..."},
    {32108, "&Views..."},
    {32109, "Zoom &Box"},
    {32110, "&Fit"},
    {32111, "Fit &Width"},
    {32112, "Fit &Height"},
    {32113, "&Full Resolution"},
    {32114, "Zoom &In"},
    {32115, "Zoom &Out"},
    {32117, "&Entity..."},
    {32118, "&Attributes..."},
    {32119, "E&ntities..."},
    {32124, "&Undo"},
    {32126, "&Redo"},
    {32127, "&Redo"},
    {32128, "&Select"},
    {32129, "Line &Style..."},
    {32130, "Line &Width..."},
    {32134, "&Line"},
    {32147, "Save A&ll"},
    {32150, "&Consolidate..."},
    {32151, "Set &Active..."},
    {32401, "&Bold"},
    {32412, "&File Versions..."},
    {32413, "Change &Language..."},
    {32402, "&Italic"},
    {32403, "&Underline"},
    {32435, "Text &Color..."},
    {32436, "&Intelligent Stamp"},
    {32437, "E&xit Compare"},
    {32438, "Markup &Layers..."},
    {40001, "&Magnify"},
    {40002, "Magnifier &Window"},
    {40003, "&Select Source..."},
    {40004, "&Acquire..."},
    {40005, "Rotate &Clockwise"},
    {40006, "Rotate C&ounterclockwise"},
    {40007, "Flip &Horizontal"},
    {40008, "Flip &Vertical"},
    {40027, "List &Notes..."},
    {40029, "&OLE Object"},
    {40030, "Zoom &Previous"},
    {40032, "Repeat Searc&h"},
    {40034, "&External References..."},
    {40036, "Edit &Note..."},
    {40038, "&Open Markup..."},
    {40039, "&Next Content"},
    {40040, "&Previous Content"},
    {40041, "Content &Number..."},
    {40042, "Filled &Polyline"},
    {40049, "E&xit"},
    {40050, "&Show"},
    {40052, "Tool &Library"},
    {41002, "&Spin"},
    {41003, "&Zoom In/Out"},
    {41004, "&Rotate"},
    {41005, "Zoom &Selected"},
    {41006, "&Wireframe"},
    {41007, "&Shaded"},
    {41008, "&Hidden Line"},
    {41009, "S&ilhouette"},
    {41010, "Wire &Polygons"},
    {41012, "&Lights..."},
    {41013, "&Isometric"},
    {41014, "&Top"},
    {41015, "&Bottom"},
    {41016, "&Front"},
    {41017, "B&ack"},
    {41018, "&Right"},
    {41019, "&Left"},
    {41020, "View&point..."},
    {41021, "&Perspective"},
    {41022, "Model &Tree"},
    {41023, "&Recenter"},
    {41024, "&Explode..."},
    {41025, "&Section..."},
    {41027, "&Mass Properties..."},
    {41028, "&Vertex"},
    {41030, "&Edge Length"},
    {41031, "&Circular Edge"},
    {41032, "3D &Tools..."},
    {41033, "&3D Options..."},
    {41034, "&Vertex Coordinates"},
    {41037, "&Clear Section"},
    {41038, "&Invert Section"},
    {41039, "&Edge Length"},
    {41040, "&Face Surface"},
    {41041, "&Select"},
    {41044, "&Edges Only"},
    {41053, "&Color..."},
    {41056, "&Transform"},
    {41057, "&Reset Transform"},
    {41062, "&Import Model..."},
    {41064, "&Transparency..."},
    {41071, "E&xport 3D..."},
    {41072, "Zoom &Box"},
    {41077, "&High"},
    {41078, "&Medium"},
    {41080, "&Low"},
    {41094, "&Tree"},
    {41100, "&Offset..."},
    {41101, "Entity &Properties..."},
    {41102, "Selection &Mode"},
    {41103, "Zoom &Selected"},
    {41106, "Net &Connectivity"},
    {41140, "Shaded &with Wire"},
    {41143, "&Coordinate System..."},
    {41144, "Part &Align"},
    {41145, "&Clearance..."},
    {41146, "&Manipulate"},
    {41147, "Entity &Visibility..."},
    {41148, "Entity &Browser..."},
    {41149, "Select &Entities"},
    {41150, "&Bill of Material..."},
    {41151, "&Bill of Material..."},
    {41152, "&PMI Filter..."},
    {41155, "&Group"},
    {41156, "&Ungroup"},
    {41157, "Sign &Off"},
    {41158, "&Batch Print..."},
    {41164, "&Material"},
    {41165, "Material with Wi&re"},
    {41173, "3D &Search..."},
    {41174, "&Distance..."},
    {41175, "Reset &All Transforms"},
    {41183, "&Properties..."},
    {41201, "&Attach File..."},
    {41206, "Save &As..."},
    {41207, "&Edit"},
    {41215, "Open With &Other Application..."},
    {41216, "Open With &Default Application"},
    {41218, "&Open"},
    {41275, "&Customize Toolbars..."},
    {41276, "&Reset All Toolbars"},
    {41277, "&Markup Tab"},
    {41278, "Open in &New Window..."},
    {41282, "&Create Picture"},
    {41283, "&Send Picture..."},
    {41285, "&Left Panel"},
    {41287, "&Right Panel"},
    {41288, "&Bottom Panel"},
    {41296, "Edit &Order..."},
    {41297, "&Order"},
    {41298, "&Rotate"},
    {41301, "Entity &Browser..."},
    {41302, "Entity &Visibility..."},
    {41304, "&Ascend Hierarchy"},
    {41305, "&Descend Hierarchy"},
    {41307, "Go to Net &Instances"},
    {41309, "&Verify Design..."},
    {41310, "&Bill of Material..."},
    {41326, "&Trees"},
    {57600, "&New"},
    {57601, "&Open..."},
    {57602, "&Close"},
    {57606, "P&rint Setup..."},
    {57607, "&Print..."},
    {57609, "Print Pre&view"},
    {57610, "&Update"},
    {57616, "Recent File"},
    {57634, "&Copy"},
    {57637, "&Paste"},
    {57642, "Select &All"},
    {57648, "&New Window"},
    {57649, "&Arrange Icons"},
    {57650, "&Cascade"},
    {57651, "Tile &Horizontally"},
    {57652, "Tile &Vertically"},
    {57664, "&About..."},
    {57665, "E&xit"},
    {57666, "&Help Topics"},
    {57668, "&Using Help"},
    {57669, "&What's This?"},
    {59392, "&Toolbar"},
    {59393, "&Status Bar"},
    {61283, "&Select"},
    {61306, "Select &Entities"},
    {61326, "&Minimum Distance"},
    {61327, "Between &Nets"},
    {61328, "Between &Pins"},
    {61329, "Between &Vias"},
    {61330, "Between &Traces"},
    {61331, "&Layer Sets..."},
    {62055, "Between Trace &Segments"},
    {63316, "&Measurements..."},
    {63317, "&Distance"},
    {63320, "&Calibrate..."},
    {63328, "&Distance"},
    {63329, "&Minimum Distance"},
    {63330, "&Arc"},
    {63331, "An&gle"},
    {63332, "&Vertex Coordinates"},
    {63333, "A&rea"},
    {41320, "by &Author..."},
    {41321, "by &Entity Type..."},
    {41322, "by &Last Modified..."},
    {41323, "by &Page..."},
    {41324, "by La&yer..."},
    {41325, "Show &All"},
};

// English texts of the popups and of the items whose key is given.
const std::pair<const char*, const char*> kKeyTexts[] = {
    {"MS_FILE", "&File"},
    {"MS_EDIT", "&Edit"},
    {"MS_VIEW", "&View"},
    {"MS_MANIPULATE", "&Manipulate"},
    {"MS_ANALYSIS", "&Analysis"},
    {"MS_POPUP_NYXMARKUP_MARKUP", "Mar&kup"},
    {"MS_COLLABORATE", "&Collaborate"},
    {"MS_TOOLS", "&Tools"},
    {"MS_OPTIONS", "&Options"},
    {"MS_WINDOW", "&Window"},
    {"MS_HELP", "&Help"},
    {"MS_POPUP_NYX3DCOMPARE_FILE", "&File"},
    {"MS_POPUP_NYX3DCOMPARE_EDIT", "&Edit"},
    {"MS_POPUP_NYX3DCOMPARE_VIEW", "&View"},
    {"MS_POPUP_NYX3DCOMPARE_ANALYSIS", "&Analysis"},
    {"MS_POPUP_NYX3DCOMPARE_OPTIONS", "&Options"},
    {"MS_POPUP_NYX3DCOMPARE_WINDOW", "&Window"},
    {"MS_POPUP_NYX3DCOMPARE_HELP", "&Help"},
    {"MS_POPUP_NYXTHUMB_THUMBNAIL", "&Thumbnail"},
    {"MS_POPUP_NYX3DMARKUP_WINDOW", "&Window"},
    {"MS_POPUP_ZOOM", "&Zoom"},
    {"MS_POPUP_ROTATE", "&Rotate"},
    {"MS_POPUP_FLIP", "&Flip"},
    {"MS_POPUP_PAGE", "&Page"},
    {"MS_POPUP_PANELS", "Pa&nels"},
    {"MS_POPUP_HYPERLINK", "&Hyperlink"},
    {"MS_POPUP_IMAGE", "&Image"},
    {"MS_POPUP_CONTRAST", "&Contrast"},
    {"MS_POPUP_DRAWING_INFO", "&Drawing Information"},
    {"MS_POPUP_SCAN", "Sc&an"},
    {"MS_POPUP_ENTITIES", "&Entities"},
    {"MS_POPUP_MEASURE", "Me&asure"},
    {"MS_POPUP_MODIFY", "&Modify"},
    {"MS_POPUP_FILTER", "&Filter"},
    {"MS_POPUP_TILEMODE", "&Tile Mode"},
    {"MS_POPUP_RENDER", "&Render"},
    {"MS_POPUP_MESH", "&Mesh Resolution"},
    {"MS_POPUP_SECTION", "&Section"},
    {"MS_POPUP_TRANSFORM", "&Transform"},
    {"MS_POPUP_ECAD_MINDIST", "&Minimum Distance"},
    {"MS_POPUP_ECAD_HIERARCHY", "&Hierarchy"},
    {"MS_POPUP_SORT", "&Sort"},
    {"MS_POPUP_SORTORDER", "Sort &Order"},
    {"MS_POPUP_NYX3DVIEW_VIEWS", "&Views"},
    {"MS_NATIVE_VIEWS", "&Native Views"},
    {"MS_POPUP_NYX3DVIEW_USER_DEFINED_VIEWS", "&User Defined Views"},
    {"MS_NYX3DVIEW_VIEW3D_USERVIEW_ADDVIEW", "&Add View..."},
    {"MS_NYX3DVIEW_VIEW3D_RENDER_MATERIAL", "&Material"},
    {"MS_NYX3DVIEW_VIEW3D_RENDER_MATERIALWIRE", "Material with Wi&re"},
    {"MS_ROTATE_CW", "&Clockwise"},
    {"MS_ROTATE_CCW", "&Counterclockwise"},
    {"MS_HORZ_AXIS", "&Horizontal Axis"},
    {"MS_VERT_AXIS", "&Vertical Axis"},
    {"MS_VERTEX_COORDINATE", "&Vertex Coordinates"},
    {"MS_POPUP_NYX3DVIEW_TRANSFORM", "&Transform"},
    {"MS_NYXVIEW_OPTIONS_TOOLBARS", "&Toolbars"},
    {"MS_POPUP_TRAYPOPUP__POPUP_", "Tray"},
    {"MS_TRAYPOPUP_SHOW_APP", "&Show"},
    {"MS_TRAYPOPUP_EXIT_APP", "E&xit"},
    {"MS_TRAYPOPUP_APP_ABOUT", "&About..."},
    {"MS_POPUP_3DRMBLIGHTDLG_LIGHT2", "Light"},
    {"MS_POPUP_3DRMBLIGHTDLG_DEFAULT_MENU", "Default"},
    {"MS_3DRMBLIGHTDLG_ADD", "&Add Light"},
    {"MS_3DRMBLIGHTDLG_DELETE", "&Delete Light"},
    {"MS_3DRMBLIGHTDLG_ON", "Light &On"},
    {"MS_3DRMBLIGHTDLG_OFF", "Light O&ff"},
    {"MS_3DRMBLIGHTDLG_PROPERTIES", "&Properties..."},
    {"MS_3DRMBLIGHTDLG_RESET", "&Reset Lights"},
    {"MS_3DRMBLIGHTDLG_ALL_ON", "&All Lights On"},
    {"ID_RESET_ALL_TOOLBARS", "&Reset All Toolbars"},
    {"MS_POPUP_ECADLAYER_LOGICAL", "Logical"},
    {"MS_POPUP_ECADLAYER_PHYSICAL", "Physical"},
    {"MS_ECADLAYER_SHOW_ALL", "&Show All"},
    {"MS_ECADLAYER_HIDE_ALL", "&Hide All"},
    {"MS_ECADLAYER_INVERT", "&Invert"},
    {"MS_ECADLAYER_PROPERTIES", "&Properties..."},
    {"MS_POPUP_BIRD_BIRDS_EYE", "&Bird's Eye"},
    {"MS_MAGNIFY_MAGNIFYWND_EXIT", "E&xit"},
    {"IDS_MARKP_BYLAYER", "By Layer"},
    {"IDS_MARKP_HIDE", "Hide"},
    {"IDS_MARKP_BLACK", "Black"},
    {"IDS_MARKP_BROWN", "Brown"},
    {"IDS_MARKP_RED", "Red"},
    {"IDS_MARKP_CYAN", "Cyan"},
    {"IDS_MARKP_GREEN", "Green"},
    {"IDS_MARKP_BRIGHT_GREEN", "Bright Green"},
    {"IDS_MARKP_PURPLE", "Purple"},
    {"IDS_MARKP_AQUA", "Aqua"},
    {"IDS_MARKP_BLUE", "Blue"},
    {"IDS_MARKP_DARK_BLUE", "Dark Blue"},
    {"IDS_MARKP_MAGENTA", "Magenta"},
    {"IDS_MARKP_YELLOW", "Yellow"},
    {"IDS_MARKP_WHITE", "White"},
    {"IDS_MRKPSTR_MORE", "More..."},
    {"IDS_MARKP_LINECOLOR", "Line Color"},
    {"IDS_MARKP_NOFILL", "No Fill"},
    {"IDS_MARKP_SOLIDFILL", "Solid Fill"},
    {"IDS_MARKP_TRANSPFILL", "Transparent Fill"},
    {"IDS_3DOPTION_WIRE_POLYGONS", "Wire Polygons"},
    {"D_MARKUP_ENTITY_PROP_CUSTOMIZE", "Customize..."},
    {"IDS_MARKUP_MEAS_DISTANCE", "Distance"},
    {"IDS_MEAS_AREA", "Area"},
    {"IDS_MEAS_ANGLE", "Angle"},
    {"IDS_MEAS_ARC", "Arc"},
    {"IDS_MEAS_MINIMUMDIST", "Minimum Distance"},
    {"RMB_2D_VIEW", "2D View"},
    {"RMB_2D_MARKUP", "2D Markup"},
    {"RMB_3D_VIEW", "3D View"},
    {"RMB_3D_VIEW_SELECTED", "3D Selection"},
    {"RMB_3D_VIEW_SELECTED_PMI", "3D PMI Selection"},
    {"RMB_3D_MARKUP", "3D Markup"},
    {"RMB_3D_SNAPARC", "3D Arc"},
    {"RMB_3D_SHOWANCESTORS", "3D Ancestors"},
    {"RMB_ECAD_VIEW", "ECAD View"},
    {"RMB_ECAD_VIEW_SELECTED", "ECAD Selection"},
    {"RMB_ECAD_MARKUP", "ECAD Markup"},
    {"MS_RIGHTBUTTONMENU_VIEW3D_ADDVIEW", "Add View..."},
    {"MS_RIGHTBUTTONMENU_VIEW3D_DELETEVIEW", "Delete View"},
};

// Key and text pairs gathered as a side effect of building menus: Key and Family add to it,
// NyxRegisterMenus hands the lot to the translation tables and clears it, and
// NyxRegisterBirdsEyeMenu cuts its own share off the end. The strings are owned here because
// Family puts its keys together at run time. Being a function static, the list exists from its
// first use, whatever order the files are initialised in.
std::vector<std::pair<std::string, std::string>>& PendingTexts() {
  static std::vector<std::pair<std::string, std::string>> texts;
  return texts;
}

// Builds the id map from kMenuTexts on the first call and only searches it afterwards. Returns
// null for an id without a text, which callers take as nothing to record: 32110 gives "&Fit",
// 41109 gives null.
const char* EnglishOf(UINT id) {
  static const std::map<UINT, const char*> texts = [] {
    std::map<UINT, const char*> m;
    for (const auto& t : kMenuTexts) m[t.id] = t.text;
    return m;
  }();
  auto it = texts.find(id);
  return it == texts.end() ? nullptr : it->second;
}

// Separators have an empty key and id 0, and Family reads the same id 0 in its lists as a
// separator.
Item Sep() { return Item("", 0, MF_SEPARATOR); }

// An item with its own key; english, when given, becomes the key's text.
Item Key(const char* key, UINT id, const char* english = nullptr) {
  // A given text wins over the command's own. With neither, as for the light dialog's id 1034,
  // nothing is recorded and the key has to find its English text in kKeyTexts.
  const char* text = english ? english : EnglishOf(id);
  if (text) PendingTexts().emplace_back(key, text);
  return Item(key, id);
}

// The title is not recorded in PendingTexts, so a key used here gets an English text from
// kKeyTexts or not at all in this code. A title such as "Line Color" is plain words and no key.
Item Popup(const char* key, Items items) {
  // The separator only serves to call the constructor that takes a list; the next line replaces
  // that list, so it never shows.
  Item p(key, {Sep()});
  p.popup = std::move(items);
  return p;
}

// The items of one menu family: their keys are "MS_", the family and the
// command's key without its "ID_".
class Family {
 public:
  explicit Family(const char* name) : m_prefix(std::string("MS_") + name + "_") {}
  // Makes one key per family and command: in the family "NYXVIEW" a command key "ID_VIEW_ZOOM_BOX"
  // becomes "MS_NYXVIEW_VIEW_ZOOM_BOX". The same command thus has a separate key in each family,
  // and translations can differ between menus, while the English text is the same because
  // EnglishOf goes by id.
  Item operator()(UINT id) const {
    LPCSTR key = NyxGetCommandKey(id);
    // Without a command key, or with one that does not start with "ID_", the decimal id takes its
    // place, so 32109 would give "MS_NYXVIEW_32109" and keys still differ from command to command.
    std::string name = m_prefix + (key && strncmp(key, "ID_", 3) == 0 ? key + 3 : std::to_string(id));
    if (const char* text = EnglishOf(id)) PendingTexts().emplace_back(name, text);
    return Item(name.c_str(), id);
  }
  // Turns a list of ids into items in the same order, 0 standing for a separator: {32025, 0,
  // 41282, 41283} gives four items, the second a separator.
  Items operator()(std::initializer_list<UINT> ids) const {
    Items out;
    for (UINT id : ids) out.push_back(id ? (*this)(id) : Sep());
    return out;
  }

 private:
  std::string m_prefix;
};

// Elements of an initializer list are const, so the parts are copied, not moved. Nothing is put
// between them; a separator at a seam has to be in one of the parts, as a leading or trailing 0.
Items Join(std::initializer_list<Items> parts) {
  Items out;
  for (const Items& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- document menus ----------------------------------------------------------------

Items ZoomItems(const Family& f) { return f({32109, 32114, 32115, 40030, 32113, 0, 32110, 32111, 32112}); }

Items WindowItems(const Family& f) { return f({57648, 57650, 57651, 57652, 57649}); }

Items HelpItems(const Family& f) { return f({57666, 57668, 57669, 0, 32412, 32413, 0, 57664}); }

// threeD changes only the entity and the measure lists; the commands around them are shared by
// both menus. The popups come between two f lists, the first ending and the last starting with 0,
// which gives the separators around them.
Items MarkupPopup(const Family& f, bool threeD) {
  Items entities = threeD ? f({61283, 0, 32002, 32014, 0, 41201, 32038, 0, 41157, 32016, 32436})
                          : f({61283, 0, 32017, 32013, 32014, 32012, 0, 32007, 32010, 32008, 40042, 32009, 0, 32134,
                               32015, 32006, 32011, 0, 32016, 32436, 41157, 40029, 41201});
  // Area, 63333, is 2D only and vertex coordinates, 63332, are 3D only; the other four are in
  // both, in a different order.
  Items measures = threeD ? f({63328, 63330, 63331, 63332, 63329}) : f({63328, 63333, 63331, 63330, 63329});
  return Join({f({32048, 40038, 32027, 0, 32049, 32050, 32046, 0, 32151, 32150, 40027, 32047, 0}),
               {Popup("MS_POPUP_ENTITIES", entities), Popup("MS_POPUP_MEASURE", measures),
                Popup("MS_POPUP_MODIFY", f({32059, 32051, 32053, 0, 32054, 32055, 41183, 0, 41155, 41156, 41298})),
                Popup("MS_POPUP_HYPERLINK", f({32038, 32037, 32036})),
                Popup("MS_POPUP_FILTER", f({41320, 41321, 41322, 41323, 41324, 41325}))},
               f({0, 32438, 32057, 32058})});
}

Items CollaboratePopup(const Family& f) { return f({32025, 0, 41282, 41283}); }

// The ten slots run without a gap from 32072 to 32081, followed by the tool library, 40052.
Items ToolsPopup(const Family& f) {
  // Place-holders of the user tools and the tool libraries, replaced when
  // the Tools menu is built.
  return f({32072, 32073, 32074, 32075, 32076, 32077, 32078, 32079, 32080, 32081, 40052});
}

// The 3D entries go at the end behind a separator of their own, so the shared ones have the same
// positions in both menus.
Items OptionsPopup(const Family& f, bool threeD) {
  Items items = f({32067, 32064, 32070, 0, 32060, 32061, 32062, 32068, 0, 32069, 41275, 41276});
  if (threeD) {
    Items more = f({0, 41033, 41032});
    items.insert(items.end(), more.begin(), more.end());
  }
  return items;
}

// The pop-ups of the 2D documents' menus; ECAD designs also have their
// entity browser and entity selection in the edit menu.
struct Menu2DParts {
  // Parts2D fills these by position and all have the same type, so the compiler would not notice
  // two members swapped here and not there. They are separate so that Menu2DServer can leave some
  // out and move the markup popup.
  Item file, edit, view, manipulate, analysis, markup, collaborate, tools, options, window, help;
};

// All eleven popups are built for each caller, so the texts of popups that Menu2DServer drops are
// recorded in PendingTexts all the same.
Menu2DParts Parts2D(const Family& f, bool ecad) {
  // The scan popup has to stand between two runs of ids, hence the Join; the first run ends with 0
  // and the last begins with one, so the popup is set off on both sides.
  Items file = Join({f({57601, 41278, 57602, 0, 32020, 32028, 32031, 0, 32021, 32030, 32029, 0, 32022, 32147, 0,
                        57607, 41158, 57609, 57606, 0, 32032, 0}),
                     {Popup("MS_POPUP_SCAN", f({40003, 40004}))},
                     f({0, 57616, 0, 57665})});
  Items edit = f({32005, 57634, 57637, 32052, 0, 32124, 32127, 0, 32004, 40032, 0, 61306});
  if (ecad) {
    Items more = f({0, 41301, 41148, 41149});
    edit.insert(edit.end(), more.begin(), more.end());
  }
  // ZoomItems is shared with the 2D comparison. The hyperlink popup here holds the commands that
  // follow and list links; those that make and change them are in the markup menu's popup of the
  // same key.
  Items view = Join({{Popup("MS_POPUP_ZOOM", ZoomItems(f))},
                     f({32098, 40001, 40002, 32082, 0}),
                     {Popup("MS_POPUP_ROTATE", f({32100, 32101})), Popup("MS_POPUP_FLIP", f({32084, 32085})),
                      Popup("MS_POPUP_PAGE", f({32097, 32095, 32096}))},
                     f({0, 32099, 32108, 0, 41326}),
                     {Popup("MS_POPUP_PANELS", f({41285, 41287, 41288, 41277}))},
                     f({0, 59392, 59393, 0}),
                     {Popup("MS_POPUP_HYPERLINK", f({32039, 32040, 32041, 32042}))}});
  // The contrast commands are ordered from darkest to light, which is not the order of their ids.
  Items manipulate = Join({f({32094, 32083, 40034, 0}),
                           {Popup("MS_POPUP_IMAGE", f({32090, 32089, 32092, 32091, 0, 32088, 32093})),
                            Popup("MS_POPUP_DRAWING_INFO", f({32117, 32118, 32119}))}});
  return {Popup("MS_FILE", file),
          Popup("MS_EDIT", edit),
          Popup("MS_VIEW", view),
          Popup("MS_MANIPULATE", manipulate),
          Popup("MS_ANALYSIS", f({63316, 63317, 63320})),
          Popup("MS_POPUP_NYXMARKUP_MARKUP", MarkupPopup(f, false)),
          Popup("MS_COLLABORATE", CollaboratePopup(f)),
          Popup("MS_TOOLS", ToolsPopup(f)),
          Popup("MS_OPTIONS", OptionsPopup(f, false)),
          Popup("MS_WINDOW", WindowItems(f)),
          Popup("MS_HELP", HelpItems(f))};
}

// 2D documents (view and markup).
Items Menu2D(bool ecad) {
  Family f("NYXVIEW");
  Menu2DParts p = Parts2D(f, ecad);
  return {p.file, p.edit, p.view, p.manipulate, p.analysis, p.markup, p.collaborate, p.tools, p.options, p.window,
          p.help};
}

// A 2D document embedded in a container. Opened in a window of its own
// (embedding), its file menu only prints, converts, shows the properties
// and exits; in place, the container's file and window groups stand in for
// the document's. In markup mode the markup menu follows Edit, and image
// manipulation and analysis are left out.
Items Menu2DServer(bool markup, bool inPlace) {
  Family f("NYXVIEW");
  Menu2DParts p = Parts2D(f, false);
  Items items;
  // The short menu takes the place of p.file, which would also offer to open, scan and step
  // through files.
  if (!inPlace) items.push_back(Popup("MS_FILE", f({32022, 0, 57607, 57609, 57606, 0, 32032, 0, 57665})));
  items.push_back(p.edit);
  // The markup popup is added exactly once in either mode: here, or behind analysis in the branch
  // below. For markup in place the result is Edit, Markup, View, Options and Help; for viewing in
  // a window of its own it is File, Edit, View, Manipulate, Analysis, Markup, Tools, Options,
  // Window and Help.
  if (markup) items.push_back(p.markup);
  items.push_back(p.view);
  if (!markup) {
    items.push_back(p.manipulate);
    items.push_back(p.analysis);
    items.push_back(p.markup);
  }
  // The tools are also left out in place, while p.collaborate is not used in any of the four
  // variants.
  if (!inPlace) items.push_back(p.tools);
  items.push_back(p.options);
  if (!inPlace) items.push_back(p.window);
  items.push_back(p.help);
  return items;
}

// The standard, native and user views of a 3D model (the view fills the two lists).
Item ViewsSubmenu() {
  // The native list starts with a lone separator and the user list with "Add View" and a
  // separator, so both popups exist before the view has any names to put in. The keys are fixed
  // rather than made by a Family, which lets the 3D menu, the 3D comparison and the 3D context
  // popups share them. 41109 is not in kMenuTexts, so its text is given here.
  return Popup("MS_POPUP_NYX3DVIEW_VIEWS",
               {Key("MS_VIEW3D_ISO", 41013), Key("MS_VIEW3D_VIEWTOP", 41014), Key("MS_VIEW3D_VIEWBOTTOM", 41015),
                Key("MS_VIEW3D_VIEWFRONT", 41016), Key("MS_VIEW3D_VIEWBACK", 41017), Key("MS_VIEW3D_VIEWLEFT", 41019),
                Key("MS_VIEW3D_VIEWRIGHT", 41018), Sep(), Popup("MS_NATIVE_VIEWS", {Sep()}),
                Popup("MS_POPUP_NYX3DVIEW_USER_DEFINED_VIEWS",
                      {Key("MS_NYX3DVIEW_VIEW3D_USERVIEW_ADDVIEW", 41109, "&Add View..."), Sep()})});
}

// The first six commands take their keys from the family of the calling menu; the two material
// commands have the same NYX3DVIEW key in every menu, which is also the one the toolbar's render
// drop-down uses.
Items RenderItems(const Family& f) {
  return Join({f({41006, 41007, 41008, 41009, 41010, 41140}),
               {Key("MS_NYX3DVIEW_VIEW3D_RENDER_MATERIAL", 41164), Key("MS_NYX3DVIEW_VIEW3D_RENDER_MATERIALWIRE", 41165)}});
}

Items Menu3D() {
  Family f("NYX3DVIEW");
  // There is no scan popup here, so a single list of ids is enough; 41062 and 41071, import and
  // export, are offered only in this file menu.
  Items file = f({57601, 41278, 57602, 0, 32020, 32028, 32031, 0, 32021, 41062, 41071, 0, 57607, 41158, 57609, 57606,
                  0, 32032, 0, 57616, 0, 57665});
  Items edit = f({41041, 57634, 57637, 32052, 0, 32124, 32127, 0, 41173, 40032});
  // The zoom list is written out instead of taken from ZoomItems, because 3D has 41003 and 41005
  // but no full resolution and no fit to width or height.
  Items view = Join({{Popup("MS_POPUP_ZOOM", f({32109, 32114, 32115, 40030, 41003, 41005, 0, 32110}))},
                     f({41004, 41002, 32098, 41023, 41020, 0}),
                     {ViewsSubmenu()},
                     f({41021, 0}),
                     {Popup("MS_POPUP_RENDER", RenderItems(f)), Popup("MS_POPUP_MESH", f({41080, 41078, 41077}))},
                     f({41012, 41044, 0}),
                     {Popup("MS_POPUP_PAGE", f({32097, 32095, 32096}))},
                     f({0, 41326, 41022}),
                     {Popup("MS_POPUP_PANELS", f({41285, 41287, 41288, 41277}))},
                     f({0, 59392, 59393})});
  Items manipulate = Join({f({41053, 41064, 0}),
                           {Popup("MS_POPUP_SECTION", f({41025, 41037, 41038})),
                            Popup("MS_POPUP_TRANSFORM", f({41146, 41056, 41057, 41175}))},
                           f({41024, 41144, 0, 41152})});
  Items analysis =
      f({63316, 0, 41034, 41039, 41040, 41031, 41174, 41028, 41030, 0, 41145, 41143, 41027, 0, 41150, 41151});
  // The same eleven popups in the same order as the full 2D menu, with the same title keys, so a
  // translated title serves both; the keys of the items inside differ through the family
  // NYX3DVIEW.
  return {Popup("MS_FILE", file),
          Popup("MS_EDIT", edit),
          Popup("MS_VIEW", view),
          Popup("MS_MANIPULATE", manipulate),
          Popup("MS_ANALYSIS", analysis),
          Popup("MS_POPUP_NYXMARKUP_MARKUP", MarkupPopup(f, true)),
          Popup("MS_COLLABORATE", CollaboratePopup(f)),
          Popup("MS_TOOLS", ToolsPopup(f)),
          Popup("MS_OPTIONS", OptionsPopup(f, true)),
          Popup("MS_WINDOW", WindowItems(f)),
          Popup("MS_HELP", HelpItems(f))};
}

// Leaves out the markup, collaborate and tools popups of the 2D menu and adds 41100, the offset.
// The file menu has two ways out: 32437 leaves the comparison and 57665 the program.
Items MenuCompare2D() {
  Family f("NYXCOMPARE");
  return {Popup("MS_FILE", f({57601, 57602, 0, 57607, 57609, 57606, 0, 32437, 57665})),
          Popup("MS_EDIT", f({32005, 57634})),
          Popup("MS_VIEW", Join({{Popup("MS_POPUP_ZOOM", ZoomItems(f))},
                                 f({32098, 32082, 0}),
                                 {Popup("MS_POPUP_ROTATE", f({32100, 32101})), Popup("MS_POPUP_FLIP", f({32084, 32085})),
                                  Popup("MS_POPUP_PAGE", f({32097, 32095, 32096}))},
                                 f({0, 32099, 0, 59392, 59393})})),
          Popup("MS_MANIPULATE", Join({f({32094, 32083, 40034, 41100, 0}),
                                       {Popup("MS_POPUP_IMAGE", f({32090, 32089, 32092, 32091, 0, 32088, 32093}))}})),
          Popup("MS_ANALYSIS", f({63317, 63316})),
          Popup("MS_OPTIONS", f({32067, 0, 32069, 41275, 41276})),
          Popup("MS_WINDOW", WindowItems(f)),
          Popup("MS_HELP", f({57666, 57668, 57669, 0, 57664}))};
}

// All seven titles have keys of their own, so their English texts are separate entries in
// kKeyTexts, and a title added here needs one there too. The popups further inside, such as zoom,
// render and views, keep the keys shared with the other menus.
Items MenuCompare3D() {
  Family f("NYX3DCOMPARE");
  return {Popup("MS_POPUP_NYX3DCOMPARE_FILE", f({57601, 57602, 0, 57607, 57609, 57606, 0, 32437, 57665})),
          Popup("MS_POPUP_NYX3DCOMPARE_EDIT", f({41041, 57634, 0, 41173})),
          Popup("MS_POPUP_NYX3DCOMPARE_VIEW",
                Join({{Popup("MS_POPUP_ZOOM", f({32109, 32114, 32115, 40030, 41003, 41005, 0, 32110}))},
                      f({41004, 32098, 0}),
                      {ViewsSubmenu(), Popup("MS_POPUP_RENDER", RenderItems(f))},
                      f({0, 41326, 0, 59392, 59393})})),
          Popup("MS_POPUP_NYX3DCOMPARE_ANALYSIS", f({63316, 41145, 41027})),
          Popup("MS_POPUP_NYX3DCOMPARE_OPTIONS", f({32067, 41033, 0, 41276})),
          Popup("MS_POPUP_NYX3DCOMPARE_WINDOW", f({57650, 57651, 57652})),
          Popup("MS_POPUP_NYX3DCOMPARE_HELP", f({57666, 0, 57664}))};
}

// Shared by MenuThumbnails and MenuThumbServer, both with the family NYXTHUMB, so the keys are
// identical and one translation does for both.
Items ThumbnailItems(const Family& f) {
  return Join({f({22785, 22772, 22783, 0, 22773, 22788, 22789, 22784, 0, 22775, 0}),
               {Popup("MS_POPUP_SORT", f({22776, 22777, 22778, 22779, 22780})),
                Popup("MS_POPUP_SORTORDER", f({22781, 22782}))},
               f({0, 22786})});
}

Items MenuThumbnails() {
  Family f("NYXTHUMB");
  return {Popup("MS_POPUP_NYXTHUMB_THUMBNAIL", ThumbnailItems(f)), Popup("MS_OPTIONS", f({32062})),
          Popup("MS_POPUP_NYX3DMARKUP_WINDOW", f({57650, 57651})), Popup("MS_HELP", f({57666, 0, 57664}))};
}

// The server form has a view popup with toolbar, status bar and update in place of the options,
// one more window command and the full help list.
Items MenuThumbServer() {
  Family f("NYXTHUMB");
  return {Popup("MS_POPUP_NYXTHUMB_THUMBNAIL", ThumbnailItems(f)), Popup("MS_VIEW", f({59392, 59393, 0, 57610})),
          Popup("MS_POPUP_NYX3DMARKUP_WINDOW", f({57650, 57651, 57652})), Popup("MS_HELP", HelpItems(f))};
}

Items MenuMainFrame() {
  Family f("NYXMAIN");
  return {Popup("MS_FILE", f({57601, 32020, 57606, 0, 57616, 0, 57665})), Popup("MS_HELP", f({57666, 57668, 0, 32412, 32413, 0, 57664}))};
}

// ---- context menus -------------------------------------------------------------------

Items View2DContext(const Family& f, bool markup, bool selected) {
  // Blocks are added in a fixed order: navigation, then the entity commands for an ECAD selection,
  // then the markup edits, each extra block starting with its own separator. No caller here asks
  // for both extras at once.
  Items items = f({32110, 32114, 32115, 32109, 40030, 32098, 0, 32100, 32101, 32084, 32085, 0, 32082});
  if (selected) {
    Items more = f({0, 41101, 41302, 41301, 41106, 0, 41304, 41305, 41307, 0, 41103});
    items.insert(items.end(), more.begin(), more.end());
  }
  if (markup) {
    Items more = f({0, 32052, 32059, 32051, 0, 32124, 32127, 0, 41183, 41155, 41156, 41298});
    items.insert(items.end(), more.begin(), more.end());
  }
  return items;
}

// The 3D popups: the view's navigation and views, and what the kind of
// click adds.
Items View3DContext(const Family& f, std::initializer_list<UINT> more) {
  // more starts with 0 when it is not empty, which sets it off from 41023; an empty list adds
  // nothing, not even a separator. The views popup is the one of the menu bar, with "Add View..."
  // repeated beside it under another id, 41065 instead of 41109.
  return Join({f({41004, 41003, 41002, 41072, 0, 32110, 41020}),
               {ViewsSubmenu(), Key("MS_RIGHTBUTTONMENU_VIEW3D_ADDVIEW", 41065, "Add View...")}, f({0, 41023}),
               f(more)});
}

Items MenuViewContext() {
  Family f("RIGHTBUTTONMENU");
  // The ECAD view and markup popups have the same items as the 2D ones and differ only in title,
  // so a change to View2DContext reaches both.
  return {Popup("RMB_2D_VIEW", View2DContext(f, false, false)),
          Popup("RMB_2D_MARKUP", View2DContext(f, true, false)),
          Popup("RMB_3D_VIEW", View3DContext(f, {})),
          Popup("RMB_3D_VIEW_SELECTED", View3DContext(f, {0, 41005, 41053, 41064})),
          Popup("RMB_3D_VIEW_SELECTED_PMI", View3DContext(f, {0, 41152, 41005})),
          Popup("RMB_3D_MARKUP", View3DContext(f, {0, 32052, 41183, 32124})),
          Popup("RMB_3D_SNAPARC", View3DContext(f, {0, 41031, 41034})),
          Popup("RMB_3D_SHOWANCESTORS", View3DContext(f, {0, 41022, 41005})),
          Popup("RMB_ECAD_VIEW", View2DContext(f, false, false)),
          Popup("RMB_ECAD_VIEW_SELECTED", View2DContext(f, false, true)),
          Popup("RMB_ECAD_MARKUP", View2DContext(f, true, false))};
}

Items MenuCompareContext() {
  Family f("RIGHTBUTTONMENU_COMPARE");
  // The 3D popups of a comparison have no views popup, so their common part is one list, and more
  // again brings its own leading separator.
  auto view3d = [&](std::initializer_list<UINT> more) {
    return Join({f({41004, 41003, 41002, 41072, 0, 32110, 41020, 41023, 32098}), f(more)});
  };
  return {Popup("RMB_COMPARE_2D",
                f({32110, 32114, 32115, 32109, 40030, 32098, 0, 32100, 32101, 32084, 32085, 0, 32082, 32099, 0, 41100})),
          Popup("RMB_COMPARE_3D", view3d({})),
          Popup("RMB_COMPARE_3D_SELECTED", view3d({0, 41005, 41064, 41044})),
          Popup("RMB_COMPARE_3D_SELECTED_MODIFIED", view3d({0, 41005, 41064, 41053, 41044})),
          Popup("RMB_COMPARE_3D_SNAPARC", view3d({0, 41031})),
          Popup("RMB_COMPARE_3D_SHOWANCESTORS", view3d({0, 41022}))};
}

Items MenuTreeContext() {
  Family f("TREE");
  Items modelTree = Join({f({41005, 41023, 0, 41053, 41064, 41044, 0}), {Popup("MS_POPUP_RENDER", RenderItems(f))},
                          f({0, 41146, 41056, 41057, 41175, 41144, 0, 41024, 41025, 0, 41027, 41145, 0, 41150, 41151})});
  Items ecadNavigation =
      Join({f({41103, 41101, 41302, 41301, 41106, 0, 41304, 41305, 41307, 0, 61306, 0}),
            {Popup("MS_POPUP_ECAD_MINDIST", f({61326, 61327, 61328, 61329, 61330, 62055}))}});
  return {Popup("RMB_TREE_3D_MODELTREE", modelTree),
          Popup("RMB_TREE_3D_MODELTREE_PMI", f({41152, 41005, 41053, 41064})),
          Popup("RMB_TREE_3D_VIEWPANEL", {Key("MS_RIGHTBUTTONMENU_VIEW3D_ADDVIEW", 41065, "Add View..."),
                                          Key("MS_RIGHTBUTTONMENU_VIEW3D_DELETEVIEW", 41066, "Delete View")}),
          Popup("RMB_TREE_COMPARE_3D_MODELTREE", f({41005, 41023, 0, 41053, 41064, 41044, 0, 41150})),
          Popup("RMB_TREE_COMPARE_3D_MODELTREE_MODIFIED", f({41005, 41023, 0, 41053, 41064, 41044, 0, 41150, 41027})),
          Popup("RMB_TREE_ECAD_NAVIGATIONPANEL", ecadNavigation),
          Popup("RMB_TREE_ECAD_NAVIGATIONPANEL_HEADER", f({41302, 41301, 0, 61331})),
          Popup("RMB_TREE_MARKUPTREE_ENTITY",
                f({32052, 32053, 0, 32059, 32051, 32056, 41183, 0, 41155, 41156, 41296, 41298, 0, 32054, 32055})),
          Popup("RMB_TREE_MARKUPTREE_FILE", f({32049, 32050, 32046, 0, 32151, 32150, 32047, 0, 32058, 32057})),
          Popup("RMB_3D_SEARCH_MODELTREE",
                Join({f({41005, 41023, 0, 41053, 41064, 0, 41027, 0}), {Popup("MS_POPUP_RENDER", RenderItems(f))}})),
          Popup("RMB_3D_SEARCH_MODELTREE_PMI", f({41152, 41005}))};
}

// The drop-downs of the toolbar menu buttons, in menu-button order.
Items MenuToolbarPopups() {
  // For drop-downs whose texts come from the command: Key records EnglishOf(id) under the given
  // key, so a pair that joins a key to the wrong id also gives that key the wrong English text. An
  // id of 0 gives a separator and its key is ignored.
  auto keyed = [](std::initializer_list<std::pair<UINT, const char*>> items) {
    Items out;
    for (const auto& [id, key] : items) out.push_back(id ? Key(key, id) : Sep());
    return out;
  };
  // Records no text. The second value is either a key listed in kKeyTexts, such as IDS_MEAS_AREA,
  // or a word such as "Solid" that has no entry there.
  auto plain = [](std::initializer_list<std::pair<UINT, const char*>> items) {
    Items out;
    for (const auto& [id, text] : items) out.push_back(Item(text, id));
    return out;
  };
  // The position in this list is the command offset: red, at index 2, is 32302 for lines and 32318
  // for fills. Moving an entry would give a colour the command of another.
  const char* colours[] = {"IDS_MARKP_BLACK", "IDS_MARKP_BROWN",  "IDS_MARKP_RED",    "IDS_MARKP_CYAN",
                           "IDS_MARKP_GREEN", "IDS_MARKP_BRIGHT_GREEN", "IDS_MARKP_PURPLE", "IDS_MARKP_AQUA",
                           "IDS_MARKP_BLUE",  "IDS_MARKP_DARK_BLUE",    "IDS_MARKP_MAGENTA", "IDS_MARKP_YELLOW",
                           "IDS_MARKP_WHITE"};
  // The special entries come first on the menu though their ids follow those of the colours: 32314
  // and 32315 for lines, 32330 to 32332 for fills.
  Items line = {Item("IDS_MARKP_BYLAYER", 32314), Item("IDS_MARKP_HIDE", 32315)};
  Items fill = {Item("IDS_MARKP_LINECOLOR", 32332), Item("IDS_MARKP_BYLAYER", 32330), Item("IDS_MARKP_HIDE", 32331)};
  // 13 is the number of colours above and also the room there is: index 12, white, takes 32312 and
  // 32328, and the next ids, 32313 and 32329, are the "More..." commands. A fourteenth colour
  // would collide with them.
  for (int n = 0; n < 13; ++n) {
    line.push_back(Item(colours[n], 32300 + n));
    fill.push_back(Item(colours[n], 32316 + n));
  }
  line.push_back(Item("IDS_MRKPSTR_MORE", 32313));
  fill.push_back(Item("IDS_MRKPSTR_MORE", 32329));
  // NyxReplaceMarkupMenuItems picks the line style, line width and arrow style popups by the
  // positions 3, 4 and 5, so a popup inserted before them shifts what it finds. It also goes by
  // the ids of the items in these three popups and draws them as pictures, apart from 32146, which
  // stays text; a new style, width or arrow needs a change there too.
  return {
      Popup("Line Color", line),
      Popup("Fill Color", fill),
      Popup("Fill Type", plain({{32333, "IDS_MARKP_NOFILL"}, {32334, "IDS_MARKP_SOLIDFILL"},
                                {32335, "IDS_MARKP_TRANSPFILL"}})),
      Popup("Line Style", plain({{32136, "Solid"}, {32137, "Dash"}, {32138, "Dot"}, {32139, "Dash Dot"},
                                 {32140, "Dash Dot Dot"}, {41095, "Cloud"}, {61282, "Triangle"}})),
      Popup("Line Width", plain({{32141, "1 Pixel"}, {32142, "2 Pixel"}, {32143, "3 Pixel"}, {32144, "4 Pixel"},
                                 {32145, "5 Pixel"}, {32146, "D_MARKUP_ENTITY_PROP_CUSTOMIZE"}})),
      Popup("Arrow Style", plain({{183, "None"}, {184, "At the End"}, {185, "At the Start"}, {186, "Both"}})),
      Popup("3D Render", plain({{41006, "WIREFRAME"}, {41007, "SHADED"}, {41008, "HIDDENLINE"},
                                {41009, "SILHOUETTE"}, {41010, "IDS_3DOPTION_WIRE_POLYGONS"},
                                {41140, "SHADEDWIRE"}, {41164, "MS_NYX3DVIEW_VIEW3D_RENDER_MATERIAL"},
                                {41165, "MS_NYX3DVIEW_VIEW3D_RENDER_MATERIALWIRE"}})),
      Popup("3D Mesh Resolution", plain({{41080, "Low"}, {41078, "Medium"}, {41077, "High"}})),
      Popup("3D Views", plain({{41013, "Iso"}, {41014, "Top"}, {41015, "Bottom"}, {41016, "Front"}, {41017, "Back"},
                               {41019, "Left"}, {41018, "Right"}})),
      Popup("2D Zoom", Join({keyed({{32109, "MS_NYXVIEW_VIEW_ZOOM_BOX"}, {32114, "MS_NYXVIEW_VIEW_ZOOM_IN"},
                                    {32115, "MS_NYXVIEW_VIEW_ZOOM_OUT"}, {40030, "MS_NYXVIEW_VIEW_ZOOM_PREVIOUS"},
                                    {32113, "MS_NYXVIEW_VIEW_ZOOM_FULL_RES"}}),
                             {Sep()}})),
      Popup("3D Zoom", keyed({{32109, "MS_NYX3DMARKUP_VIEW_ZOOM_BOX"}, {32114, "MS_NYX3DMARKUP_VIEW_ZOOM_IN"},
                              {32115, "MS_NYX3DMARKUP_VIEW_ZOOM_OUT"}, {40030, "MS_NYX3DMARKUP_VIEW_ZOOM_PREVIOUS"},
                              {41003, "MS_NYX3DMARKUP_VIEW3D_ZOOMINOUT"}})),
      Popup("2D ROTATE", keyed({{32100, "MS_ROTATE_CW"}, {32101, "MS_ROTATE_CCW"}})),
      Popup("2D FLIP", keyed({{32084, "MS_HORZ_AXIS"}, {32085, "MS_VERT_AXIS"}})),
      Popup("Markup Line Entities", keyed({{32134, "MS_NYXMARKUP_ENTITIES_LINE"}, {32015, "MS_NYXMARKUP_ENTITIES_POLYLINE"},
                                           {32006, "MS_NYXMARKUP_ENTITIES_ARC"},
                                           {32011, "MS_NYXMARKUP_ENTITIES_FREESTYLE"}})),
      Popup("Markup Shape Entities", keyed({{32007, "MS_NYXMARKUP_ENTITIES_BOX"}, {32008, "MS_NYXMARKUP_ENTITIES_CIRCLE"},
                                            {40042, "MS_NYXMARKUP_ENTITIES_FILLED_POLYLINE"},
                                            {32009, "MS_NYXMARKUP_ENTITIES_CLOUD"}})),
      Popup("Markup 2D Measure Entities", plain({{63328, "IDS_MARKUP_MEAS_DISTANCE"}, {63333, "IDS_MEAS_AREA"},
                                                 {63331, "IDS_MEAS_ANGLE"}, {63330, "IDS_MEAS_ARC"},
                                                 {63329, "IDS_MEAS_MINIMUMDIST"}})),
      Popup("Markup 3D Measure Entities", plain({{63328, "IDS_MARKUP_MEAS_DISTANCE"}, {63330, "IDS_MEAS_ARC"},
                                                 {63331, "IDS_MEAS_ANGLE"}, {63332, "MS_VERTEX_COORDINATE"},
                                                 {63329, "IDS_MEAS_MINIMUMDIST"}})),
      Popup("Markup Filter", keyed({{41320, "MS_NYXMARKUP_MARKUP_FILTER_AUTHOR"},
                                    {41321, "MS_NYXMARKUP_MARKUP_FILTER_ENTITYTYPE"},
                                    {41322, "MS_NYXMARKUP_MARKUP_FILTER_LASTMODIFIED"},
                                    {41323, "MS_NYXMARKUP_MARKUP_FILTER_PAGE"},
                                    {41324, "MS_NYXMARKUP_MARKUP_FILTER_LAYER"},
                                    {41325, "MS_NYXMARKUP_MARKUP_FILTER_SHOWALL"}})),
      Popup("3D Rotations", keyed({{41004, "MS_NYX3DVIEW_VIEW3D_ROTATE"}, {41002, "MS_NYX3DVIEW_VIEW3D_SPIN"}})),
      Popup("3D Manipulators", keyed({{41146, "MS_MANIPULATE"}, {41056, "MS_POPUP_NYX3DVIEW_TRANSFORM"},
                                      {41144, "MS_NYX3DVIEW_VIEW3D_PARTALIGN"}})),
  };
}

// ---- accelerators --------------------------------------------------------------------

constexpr BYTE kVirt = FVIRTKEY;
// FVIRTKEY makes the key a virtual key code; for letters that is the code of the capital, which is
// why the tables write 'C' and not 'c'. The modifiers have to match, so Ctrl+F1 does not trigger
// the plain F1 entry.
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;
constexpr BYTE kAlt = FVIRTKEY | FALT;

// Each table is registered under an id from nyxmenu, and NyxGetDocAcceleratorId relies on a
// document's table having the id of its menu.
void RegisterAccelerators() {
  // The general table, used for document types without one of their own. Some commands have two
  // keys, such as copy on Ctrl+C and Ctrl+Insert and paste on Ctrl+V and Shift+Insert; both
  // entries have to change when the command does.
  AfxRegisterAccelerators(nyxmenu::kMainFrame, {{kCtrl, 'Y', 32127},
                                                {kCtrl, 'C', 57634},
                                                {kCtrl, VK_INSERT, 57634},
                                                {kCtrl, 'F', 32004},
                                                {kCtrl, 'O', 57601},
                                                {kCtrl, 'P', 57607},
                                                {kVirt, VK_ADD, 32114},
                                                {kVirt, VK_SUBTRACT, 32115},
                                                {kCtrl, VK_BACK, 40030},
                                                {kVirt, VK_F1, 57670},
                                                {kShift, VK_F1, 57669},
                                                {kVirt, VK_F10, 32028},
                                                {kVirt, VK_F9, 32031},
                                                {kVirt, VK_F3, 40032},
                                                {kVirt, VK_F6, 57680},
                                                {kShift, VK_F6, 57681},
                                                {kShift, VK_INSERT, 57637},
                                                {kCtrl, 'V', 57637},
                                                {kVirt, VK_NEXT, 32095},
                                                {kVirt, VK_PRIOR, 32097},
                                                {kAlt, VK_RETURN, 32032},
                                                {kCtrl, 'Z', 32124}});
  // NyxGetDocAcceleratorId names only one table, so a thumbnail document gets these three keys
  // from it and not the general ones.
  AfxRegisterAccelerators(nyxmenu::kThumbnails, {{kVirt, VK_F5, 57610}, {kVirt, VK_RETURN, 22773}, {kAlt, VK_RETURN, 22784}});
  AfxRegisterAccelerators(nyxmenu::kPrintPreview, {{kVirt, VK_NEXT, 58114}, {kVirt, VK_PRIOR, 58115}, {kVirt, VK_ESCAPE, 58112}});
}

}  // namespace

// Can be called on its own or from NyxRegisterMenus; the once flag makes the later call do
// nothing. Its texts are passed on as defaults instead of full "en" texts, so they must not stay
// in PendingTexts, where NyxRegisterMenus would pick them up and register them in full.
void NyxRegisterBirdsEyeMenu() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Marks where this menu's texts will start. If 500 are waiting, the eight commands below add
    // entries 500 to 507; those are copied into texts and the list is cut back to 500, leaving the
    // entries of other menus as they were.
    const size_t pending = PendingTexts().size();
    Family f("BIRD");
    // Named once for two uses: as titles of the menu and as the keys looked up in kKeyTexts
    // further down, since Popup records no text.
    const char* popups[] = {"MS_POPUP_BIRD_BIRDS_EYE", "MS_OPTIONS", "MS_HELP"};
    AfxRegisterMenu(nyxmenu::kBirdsEye, {Popup(popups[0], f({2016, 2017, 0, 2018})), Popup(popups[1], f({2019})),
                                         Popup(popups[2], f({57666, 57668, 57669, 0, 57664}))});
    AfxRegisterAccelerators(nyxmenu::kBirdsEye, {{kVirt, VK_F1, 57670}, {kShift, VK_F1, 57669}});
    // English texts only where a user of the menu has none of its own.
    std::vector<std::pair<std::string, std::string>> texts(PendingTexts().begin() + ptrdiff_t(pending),
                                                           PendingTexts().end());
    PendingTexts().resize(pending);
    for (const char* key : popups)
      for (const auto& [k, text] : kKeyTexts)
        if (strcmp(k, key) == 0) texts.emplace_back(key, text);
    // The pairs point into the strings of texts, so texts must be complete before the next loop
    // and not grow afterwards, as a reallocation would leave the pointers dangling. With eight
    // commands and three titles there are 11 pairs.
    std::vector<std::pair<const char*, const char*>> defaults;
    for (const auto& [key, text] : texts) defaults.emplace_back(key.c_str(), text.c_str());
    CTranslationUtils::AddEnglishDefaults(defaults);
  });
}

// Does all the work on the first call; a second thread calling meanwhile waits until it is done.
// Nothing inside may call this function again, as it would wait on its own once flag.
// NyxRegisterBirdsEyeMenu has a separate flag and can therefore be called from within.
void NyxRegisterMenus() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Comes before the menus, because Family asks NyxGetCommandKey for the name of each command
    // while they are being built.
    NyxRegisterCommandKeys();
    AfxRegisterMenu(nyxmenu::k2D, Menu2D(false));
    AfxRegisterMenu(nyxmenu::k2DEcad, Menu2D(true));
    // The first argument of Menu2DServer is markup and the second in place; the four calls cover
    // all combinations.
    AfxRegisterMenu(nyxmenu::k2DEmbedded, Menu2DServer(false, false));
    AfxRegisterMenu(nyxmenu::k2DInPlace, Menu2DServer(false, true));
    AfxRegisterMenu(nyxmenu::k2DMarkupEmbedded, Menu2DServer(true, false));
    AfxRegisterMenu(nyxmenu::k2DMarkupInPlace, Menu2DServer(true, true));
    AfxRegisterMenu(nyxmenu::kCompare2D, MenuCompare2D());
    AfxRegisterMenu(nyxmenu::k3D, Menu3D());
    AfxRegisterMenu(nyxmenu::kCompare3D, MenuCompare3D());
    AfxRegisterMenu(nyxmenu::kThumbnails, MenuThumbnails());
    AfxRegisterMenu(nyxmenu::kThumbServer, MenuThumbServer());
    // The same menu is built twice, for two ids, so its texts wait twice in PendingTexts as well.
    AfxRegisterMenu(nyxmenu::kThumbServer2, MenuThumbServer());
    {
      Family f("NYXTHUMB");
      AfxRegisterMenu(nyxmenu::kThumbServerHelp, {Sep(), Sep(), Popup("MS_HELP", f({57666, 57668, 57669, 57664}))});
    }
    AfxRegisterMenu(nyxmenu::kMainFrame, MenuMainFrame());
    AfxRegisterMenu(nyxmenu::kViewContext, MenuViewContext());
    AfxRegisterMenu(nyxmenu::kCompareContext, MenuCompareContext());
    AfxRegisterMenu(nyxmenu::kTreeContext, MenuTreeContext());
    AfxRegisterMenu(nyxmenu::kToolbarPopups, MenuToolbarPopups());
    // The toolbar list takes the place of its first item.
    AfxRegisterMenu(nyxmenu::kToolbarContext,
                    {Popup("MS_NYXVIEW_OPTIONS_TOOLBARS", {Key("MS_NYXVIEW_VIEW_TOOLBAR", 59392), Sep(),
                                                          Key("ID_RESET_ALL_TOOLBARS", 41276)})});
    // The texts of these keys stand both in kKeyTexts and, through Key, in kMenuTexts; a change of
    // wording has to be made in both.
    AfxRegisterMenu(nyxmenu::kTray, {Popup("MS_POPUP_TRAYPOPUP__POPUP_", {Key("MS_TRAYPOPUP_SHOW_APP", 40050), Sep(),
                                                                          Key("MS_TRAYPOPUP_EXIT_APP", 40049), Sep(),
                                                                          Key("MS_TRAYPOPUP_APP_ABOUT", 57664)})});
    // The ids 1034 to 1040 are not in kMenuTexts, so Key records nothing and the texts come from
    // kKeyTexts alone. Properties, 1037, is in both popups under one key.
    AfxRegisterMenu(nyxmenu::kLightDialog,
                    {Popup("MS_POPUP_3DRMBLIGHTDLG_LIGHT2",
                           {Key("MS_3DRMBLIGHTDLG_ON", 1034), Key("MS_3DRMBLIGHTDLG_OFF", 1035), Sep(),
                            Key("MS_3DRMBLIGHTDLG_DELETE", 1036), Key("MS_3DRMBLIGHTDLG_PROPERTIES", 1037)}),
                     Popup("MS_POPUP_3DRMBLIGHTDLG_DEFAULT_MENU",
                           {Key("MS_3DRMBLIGHTDLG_ADD", 1038), Key("MS_3DRMBLIGHTDLG_ALL_ON", 1040), Key("MS_3DRMBLIGHTDLG_RESET", 1039), Sep(),
                            Key("MS_3DRMBLIGHTDLG_PROPERTIES", 1037)})});
    // Both popups use the same four ids, 1584 to 1587, so a command alone does not tell whether
    // the logical or the physical layers are meant; whoever handles it has to know which popup was
    // open.
    AfxRegisterMenu(nyxmenu::kEcadLayerDialog,
                    {Popup("MS_POPUP_ECADLAYER_LOGICAL",
                           {Key("MS_ECADLAYER_SHOW_ALL", 1584), Key("MS_ECADLAYER_HIDE_ALL", 1585),
                            Key("MS_ECADLAYER_INVERT", 1586), Sep(), Key("MS_ECADLAYER_PROPERTIES", 1587)}),
                     Popup("MS_POPUP_ECADLAYER_PHYSICAL",
                           {Key("MS_ECADLAYER_SHOW_ALL", 1584), Key("MS_ECADLAYER_HIDE_ALL", 1585),
                            Key("MS_ECADLAYER_INVERT", 1586), Sep(), Key("MS_ECADLAYER_PROPERTIES", 1587)})});
    // Does nothing when the bird's eye menu was registered earlier; otherwise it takes only its
    // own entries out of PendingTexts, so the texts gathered above are still there for the loops
    // below.
    NyxRegisterBirdsEyeMenu();
    AfxRegisterMenu(nyxmenu::kMagnifier, {Key("MS_MAGNIFY_MAGNIFYWND_EXIT", 2022)});
    RegisterAccelerators();

    // English texts: the keys' own, then the menu items'.
    for (const auto& [key, text] : kKeyTexts) CTranslationUtils::AddTexts("en", {{key, text}});
    // Has to come after the last menu, as the list is filled by building them. The c_str pointers
    // go into strings that live until the clear below.
    for (const auto& [key, text] : PendingTexts()) CTranslationUtils::AddTexts("en", {{key.c_str(), text.c_str()}});
    PendingTexts().clear();
  });
}

// Gives the id under which NyxRegisterMenus stores the menu, or 0 for a type without one, such as
// 4. Unlike NyxGetDocAcceleratorId it registers nothing itself. ecad counts only for types 1 and
// 3; type 7 gives k3D whatever its value.
UINT NyxGetDocMenuId(int docType, BOOL ecad) {
  switch (docType) {
    case 1:
    case 3: return ecad ? nyxmenu::k2DEcad : nyxmenu::k2D;
    case 2: return nyxmenu::kCompare2D;
    case 5: return nyxmenu::kThumbnails;
    case 6:
    case 7: return nyxmenu::k3D;
    case 8: return nyxmenu::kCompare3D;
    default: return 0;
  }
}

// The menu id doubles as the id of the accelerator table. Of the ids NyxGetDocMenuId can return,
// only kThumbnails gets a table in RegisterAccelerators, so with these tables type 5 yields
// kThumbnails, while types 1 and 7 fall back to kMainFrame.
UINT NyxGetDocAcceleratorId(int docType, BOOL ecad) {
  UINT menu = NyxGetDocMenuId(docType, ecad);
  // Must run before AfxLoadAccelerators, since a table that is not yet registered would not be
  // found and its document type would end up with the fallback.
  NyxRegisterMenus();
  // A type without a menu has id 0, skips the lookup and takes the fallback too, so even an
  // unknown type has the general keys.
  return menu && AfxLoadAccelerators(menu) ? menu : nyxmenu::kMainFrame;
}
