// The menus of the control's view and frame: the frame's menu and
// accelerators (10025), the 2D and ECAD view menus (10055), the 3D view
// menu with its views submenu (10056), the markup-mode menus (10057) and
// the tree-panel menus (10062), and the viewer's bird's-eye menu (2015).
// Item texts are translation keys.
#include <NyxMenus.h>
#include <afxrescode.h>

#include "MarkupCmds.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"

namespace {

using Item = CMenuTemplateItem;

// A single shared entry that is copied into each list that needs a dividing line. It has no text,
// and its id of 0 ties it to no command; the MF_SEPARATOR flag alone makes it a line.
const Item kSeparator("", 0, MF_SEPARATOR);

// The zoom and page part every view menu starts with.
std::vector<Item> ViewItems() {
  // Each call builds a fresh vector of twelve entries, so the 2D and ECAD menus can extend theirs
  // independently. The list ends with the print preview item and not with a separator, which is
  // why both callers begin their additions with kSeparator.
  return {Item("IDM_ZOOM_FIT", IDM_ZOOM_FIT),       Item("IDM_ZOOM_PREVIOUS", IDM_ZOOM_PREVIOUS),
          Item("IDM_ZOOM_WIDTH", IDM_ZOOM_WIDTH),   Item("IDM_ZOOM_HEIGHT", IDM_ZOOM_HEIGHT),
          Item("IDM_ZOOM_BOX", IDM_ZOOM_BOX),       kSeparator,
          Item("IDM_PAGEPREV", IDM_PAGEPREV),       Item("IDM_PAGENEXT", IDM_PAGENEXT),
          Item("IDM_PAGESELECT", IDM_PAGESELECT),   kSeparator,
          Item("IDM_PRINT", IDM_PRINT),             Item("IDM_PRINTPREVIEW", IDM_PRINTPREVIEW)};
}

// Builds an entry that opens a submenu, or one top-level popup of a registered menu. The items
// come in by value: a caller that passes a named vector keeps it unchanged and can use it again,
// as the markup popups do.
Item Popup(const char* text, std::vector<Item> items) {
  Item popup(text, {});
  // The parameter is already this function's own copy, so its contents are moved and nested
  // submenus are not copied a second time.
  popup.popup = std::move(items);
  return popup;
}

// Closes a view menu with a separator and the properties item. It works on a copy, so the caller's
// list stays without them. Apply it last, when the popup is made: anything appended to its result
// would come after the properties item.
std::vector<Item> WithProperties(std::vector<Item> items) {
  items.push_back(kSeparator);
  items.emplace_back("IDM_PROPERTIES", IDM_PROPERTIES);
  return items;
}

// The line thickness, line style and arrow style items the owner-drawn
// submenus replace.
std::vector<Item> MarkupEntityItems() {
  // These three entries take positions 0 to 2 wherever the list is used: in the four popups of
  // menu 10057 and in the eighth popup of menu 10062. Both users append after them, so the
  // positions hold.
  return {Item("ID_MODIFY_LINEWIDTH", 10163), Item("ID_MODIFY_LINESTYLE", 10205), Item("ID_MODIFY_ARROWSTYLE", 10300)};
}

}  // namespace

// Builds the item lists from the small helpers above, then hands each finished menu to
// AfxRegisterMenu under its resource id, and the frame's keys to AfxRegisterAccelerators. Within a
// menu the popups are told apart by position, as most have an empty caption, so a new popup
// belongs at the end unless the code that picks them by index changes too. It can be called
// repeatedly; the work is done once.
void RegisterContextMenus() {
  // The initializer of a function-local static runs on the first call only, and a second thread
  // arriving meanwhile waits for it. If it throws, the static stays uninitialized and the next
  // call starts again from the top. Nothing called inside may call RegisterContextMenus again,
  // because re-entering the initialization is undefined behaviour.
  static const bool done = [] {
    // The bird's-eye window's menu is the viewer's.
    NyxRegisterBirdsEyeMenu();
    std::vector<Item> plain = ViewItems();
    // Adds eleven entries to the twelve shared ones, giving 23. The list stops at the
    // configuration item without a separator, since WithProperties brings its own; the finished
    // popup has 25 entries.
    plain.insert(plain.end(), {kSeparator, Item("ID_VIEW_LAYERS", ID_VIEW_LAYERS),
                               Item("ID_VIEW_BLOCKS", ID_VIEW_BLOCKS), Item("ID_VIEW_NAMED_VIEWS", ID_VIEW_NAMED_VIEWS),
                               Item("ID_VIEW_XREFS", ID_VIEW_XREFS), kSeparator,
                               Item("MSX_POPUP_VIEW_EDIT_SEARCH", ID_EDIT_SEARCHX),
                               Item("MSX_POPUP_VIEW_EDIT_REPEATSEARCH", ID_EDIT_REPEATSEARCHX), kSeparator,
                               Item("ID_POPUP_BACKGROUNDCOLOR", ID_POPUP_BACKGROUNDCOLOR),
                               Item("ID_VIEWX_2D_CONFIGURATION", ID_VIEWX_2D_CONFIGURATION)});
    std::vector<Item> ecad = ViewItems();
    // Sixteen entries join the twelve shared ones, giving 28. The search item has a different
    // translation key from the one in the 2D menu but sends the same command, ID_EDIT_SEARCHX, so
    // one handler serves both.
    ecad.insert(ecad.end(), {kSeparator, Item("ID_VIEWX_ECAD_ENTITYSELECT", ID_VIEWX_ECAD_ENTITYSELECT),
                             Item("ID_VIEWX_ECAD_ENTITYVISIBILITY", ID_VIEWX_ECAD_ENTITYVISIBILITY),
                             Item("ID_VIEWX_ECAD_ENTITYBROWSER", ID_VIEWX_ECAD_ENTITYBROWSER), kSeparator,
                             Item("ID_VIEWX_ECAD_ASCENDHIERARCHY", ID_VIEWX_ECAD_ASCENDHIERARCHY),
                             Item("ID_VIEWX_ECAD_DESCENDHIERARCHY", ID_VIEWX_ECAD_DESCENDHIERARCHY), kSeparator,
                             Item("MSX_POPUP_VIEW_ECAD_ZOOM_SELECTED", MSX_POPUP_VIEW_ECAD_ZOOM_SELECTED),
                             Item("MSX_POPUP_VIEW_ECAD_SHOW_NET_CONNECTIVITY", MSX_POPUP_VIEW_ECAD_SHOW_NET_CONNECTIVITY),
                             Item("ID_VIEWX_ECAD_GOTONETINSTANCES", ID_VIEWX_ECAD_GOTONETINSTANCES), kSeparator,
                             Item("MSX_POPUP_VIEW_EDIT_SEARCH02", ID_EDIT_SEARCHX), kSeparator,
                             Item("ID_POPUP_BACKGROUNDCOLOR", ID_POPUP_BACKGROUNDCOLOR),
                             Item("ID_VIEWX_2D_CONFIGURATION", ID_VIEWX_2D_CONFIGURATION)});
    // Copied only after ecad is complete and before the properties item is added. The selection
    // menu thus repeats the whole ECAD menu, and its own extra items still come before the
    // properties item.
    std::vector<Item> ecadSelection = ecad;
    ecadSelection.insert(ecadSelection.end(), {kSeparator, Item("ID_ECAD_ENTITY_PROPERTIES", ID_ECAD_ENTITY_PROPERTIES),
                                               Item("ID_VIEWX_ECAD_DIMUNSELECTED", ID_VIEWX_ECAD_DIMUNSELECTED)});
    // The order fixes the indexes: 0 is the plain 2D menu with 25 entries, 1 the ECAD menu with
    // 30, and 2 the ECAD menu for a selection with 33.
    AfxRegisterMenu(10055, std::vector<Item>{Popup("", WithProperties(plain)),
                                             Popup("MS_POPUPX_POPUP_VIEW_MODEECADVIEW", WithProperties(ecad)),
                                             Popup("MS_POPUPX_POPUP_VIEW_MODEECADVIEWSEL", WithProperties(ecadSelection))});

    // The 3D popup: its item 11 is the views submenu.
    std::vector<Item> views;
    // The order must match the command ids 40147 to 40153, because the loop below pairs text and
    // id by position alone. Swapping two texts would leave each one sending the other's command.
    static const char* const kStandardViews[] = {
        "MSX_POPUP_VIEW3D_VIEW3D_ISO",       "MSX_POPUP_VIEW3D_VIEW3D_VIEWTOP",  "MSX_POPUP_VIEW3D_VIEW3D_VIEWBOTTOM",
        "MSX_POPUP_VIEW3D_VIEW3D_VIEWFRONT", "MSX_POPUP_VIEW3D_VIEW3D_VIEWBACK", "MSX_POPUP_VIEW3D_VIEW3D_VIEWLEFT",
        "MSX_POPUP_VIEW3D_VIEW3D_VIEWRIGHT"};
    // The id doubles as the index: 40147 takes entry 0, the ISO view, and 40153 takes entry 6, the
    // right view. Widening the range without adding texts would read past the array.
    for (UINT id = 40147; id <= 40153; ++id) views.emplace_back(kStandardViews[id - 40147], id);
    // After the seven standard views at 0 to 6, the native views submenu lands at position 8 and
    // the user-defined one at 10. The first is empty at this point; the second holds the add-view
    // command and a separator.
    views.insert(views.end(), {kSeparator, Popup("MS_POPUPX_POPUP_VIEW3D_NATIVE_VIEWS", {}), kSeparator,
                               Popup("MS_POPUPX_POPUP_VIEW3D_USER_DEFINED_VIEWS",
                                     {Item("MSX_POPUP_VIEW3D_VIEW3D_ADDVIEW", 40199), kSeparator}),
                               kSeparator, Item("MSX_POPUP_VIEW3D_VIEW3D_VIEWPOINT", 40155)});
    // Counting from 0 with separators included, the views submenu is at 11: four zoom and rotate
    // items, a separator, five model items and another separator come before it. An entry inserted
    // above it shifts that position. The submenu holds a copy of views, so views must be complete
    // by now.
    std::vector<Item> model = {Item("IDM_ZOOM_FIT", IDM_ZOOM_FIT),
                               Item("IDM_ZOOM_PREVIOUS", IDM_ZOOM_PREVIOUS),
                               Item("IDM_ZOOM_BOX", IDM_ZOOM_BOX),
                               Item("IDM_VIEW3D_ROTATE", IDM_VIEW3D_ROTATE),
                               kSeparator,
                               Item("ID_VIEW3D_SECTION", ID_VIEW3D_SECTION),
                               Item("ID_VIEW3D_EXPLODE", ID_VIEW3D_EXPLODE),
                               Item("ID_VIEW3D_RESETTRANSFORM", ID_VIEW3D_RESETTRANSFORM),
                               Item("ID_VIEW3D_MANIPULATORTRANSFORM", ID_VIEW3D_MANIPULATORTRANSFORM),
                               Item("ID_3DVIEW_3DSEARCH", ID_3DVIEW_3DSEARCH),
                               kSeparator,
                               Popup("MS_POPUPX_POPUP_VIEW3D_VIEWS", views),
                               Item("MSX_POPUP_VIEW3D_VIEW3D_PERSPECTIVE_VIEW", ID_VIEW3D_PERSPECTIVE_VIEW),
                               kSeparator,
                               Item("MSX_POPUP_VIEW3D_IDM_ZOOM_BOX_ONCE", IDM_VIEW3D_ZOOM_BOX_ONCE),
                               Item("MSX_POPUP_VIEW3D_VIEW3D_ZOOM_SELECTED", ID_VIEW3D_ZOOM_SELECTED),
                               Item("MSX_POPUP_VIEW3D_VIEW3D_RECENTER", ID_VIEW3D_RECENTER_0),
                               Item("MSX_POPUP_VIEW3D_VIEW3D_RECENTERSELECTED", ID_VIEW3D_RECENTER_1),
                               Item("MSX_POPUP_VIEW3D_VIEW3D_RECENTERTO", ID_VIEW3D_RECENTER_2),
                               kSeparator,
                               Item("MSX_POPUP_VIEW3D_VIEW3D_COLORCHANGE", ID_VIEW3D_COLORCHANGE),
                               Item("MSX_POPUP_VIEW3D_VIEW3D_TRANSPARENCY", ID_VIEW3D_TRANSPARENCY),
                               kSeparator,
                               Item("MS_RIGHTBUTTONMENU_VIEW3D_PMI_ACTIVATE", ID_VIEW3D_PMI_ACTIVATE),
                               Item("MS_RIGHTBUTTONMENU_VIEW3D_FOLLOWHYPERLINK", ID_VIEW3D_FOLLOWHYPERLINK),
                               kSeparator,
                               Item("MS_CONFIGURATION_", ID_OPTIONS_3D),
                               kSeparator,
                               Item("IDM_PRINT", IDM_PRINT),
                               Item("IDM_PRINTPREVIEW", IDM_PRINTPREVIEW)};
    // Popup 1 offers the snap points of a 3D measuring pick; popup 2 is
    // filled with the ancestors of the body picked (its separator only
    // keeps it a popup until then).
    AfxRegisterMenu(10056, std::vector<Item>{Popup("", WithProperties(model)),
                                             Popup("", {Item("MSX_POPUP_TREE_VIEW3D_ARCCENTER", 40272),
                                                        Item("MSX_POPUP_TREE_VIEW3D_MIDEDGE", 40273)}),
                                             Popup("", {kSeparator})});

    // Markup mode: 2D, 3D, ECAD and ECAD with a selection, each with the
    // markup entity's line items.
    std::vector<Item> markup = MarkupEntityItems();
    // Only zoom to fit is taken from the view items here, which gives five entries in all. Neither
    // ViewItems nor WithProperties is used, so these popups have no paging, printing or properties
    // entries.
    markup.insert(markup.end(), {kSeparator, Item("IDM_ZOOM_FIT", IDM_ZOOM_FIT)});
    // The four popups start out identical but are separate copies, one for each mode's index. To
    // make one mode differ, give it a list of its own and keep the count and order.
    AfxRegisterMenu(10057, std::vector<Item>{Popup("", markup), Popup("", markup), Popup("", markup), Popup("", markup)});

    // The tree panels: one popup a context. In the markup tree an entity's
    // row gets the eighth (the line items, then go to and edit), a markup
    // file's row the ninth; the last popup is the markup files' menu too.
    std::vector<Item> markupEntityRow = MarkupEntityItems();
    // The separator divides the three line items from the two commands on the entity itself, so go
    // to is at position 4 and edit at 5.
    markupEntityRow.insert(markupEntityRow.end(),
                           {kSeparator, Item("MSX_POPUP_TREE_MODIFY_GOTO", MSX_POPUP_TREE_MODIFY_GOTO),
                            Item("MSX_POPUP_TREE_MODIFY_EDIT", MSX_POPUP_TREE_MODIFY_EDIT)});
    // This list is used twice below, for the ninth popup and for the one added at the end, so a
    // change here reaches both menus.
    const std::vector<Item> markupFileRow = {Item("MS_NYXMARKUP_MARKUP_HIDE", IDM_MARKUP_SHOWHIDE),
                                             Item("MS_NYXMARKUP_MARKUP_SETACTIVE", IDM_MARKUP_SETACTIVE)};
    std::vector<Item> tree;
    // Creates indexes 0 to 14 first, so that the assignments below can fill chosen ones without
    // moving the rest. Index 7 is the eighth popup and 8 the ninth. The empty vector is spelled
    // out with its type because a bare pair of braces cannot be an operand of the conditional
    // operator.
    for (int i = 0; i < 15; ++i)
      tree.push_back(Popup("", i == 7 ? markupEntityRow : i == 8 ? markupFileRow : std::vector<Item>{}));
    // A model's tree rows: the selected parts shown, hidden, taken out,
    // meshed finer or coarser, cut and put back, and their annotations.
    const std::vector<Item> modelRows = {
        Item("ID_VIEW3D_SHOW", ID_VIEW3D_SHOW),
        Item("ID_VIEW3D_HIDE", ID_VIEW3D_HIDE),
        Item("ID_VIEW3D_REMOVE", ID_VIEW3D_REMOVE),
        kSeparator,
        Popup("MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION",
              {Item("MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_HIGH", ID_VIEW3D_MESH_HIGH),
               Item("MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_MEDIUM", ID_VIEW3D_MESH_HIGH + 1),
               Item("MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_LOW", ID_VIEW3D_MESH_LOW)}),
        kSeparator,
        Item("MSX_POPUP_TREE_VIEW3D_EN_DISABLE", ID_VIEW3D_EN_DISABLE),
        Item("MSX_POPUP_TREE_VIEW3D_SHOWBOTH", ID_VIEW3D_SHOWBOTH),
        Item("MSX_POPUP_TREE_VIEW3D_EDGESONLY", ID_VIEW3D_EDGESONLY),
        Item("ID_VIEW3D_INVERTSECTION", ID_VIEW3D_INVERTSECTION),
        Item("ID_VIEW3D_CLEARSECTION", ID_VIEW3D_CLEARSECTION),
        kSeparator,
        Item("ID_VIEW3D_RESETTRANSFORM", ID_VIEW3D_RESETTRANSFORM),
        Item("ID_VIEW3D_RESETALLTRANSFORM", ID_VIEW3D_RESETALLTRANSFORM),
        kSeparator,
        Item("ID_VIEW3D_PMI_GOTO", ID_VIEW3D_PMI_GOTO),
        Item("ID_VIEW3D_PMI_ALIGNTO", ID_VIEW3D_PMI_ALIGNTO)};
    // Only the item list is replaced, so the popup keeps its place and its empty caption. Indexes
    // 0 and 1 each get their own copy of the same rows.
    tree[0].popup = modelRows;
    tree[1].popup = modelRows;
    // The views tab of a model's tree panel: a user view's row can go.
    tree[2].popup = {Item("MSX_POPUP_VIEW3D_VIEW3D_ADDVIEW", 40199),
                     Item("MSX_POPUP_TREE_VIEW3D_DELETEVIEW", ID_VIEW3D_DELETEVIEW)};
    // A design's component and net rows: the panel's columns.
    tree[5].popup = {Item("MSX_POPUP_TREE_ECAD_CUSTOMIZE", MSX_POPUP_TREE_ECAD_CUSTOMIZE)};
    // Copies the list just assigned to index 5, so it has to follow that line; placed earlier it
    // would copy an empty list.
    tree[6].popup = tree[5].popup;
    // The loop made 15 popups, so this one becomes index 15. It must be added after the loop to
    // stay the last.
    tree.push_back(Popup("", markupFileRow));
    // Indexes 3, 4 and 9 to 14 are registered with no items. They hold their places so that the
    // later popups keep their indexes.
    AfxRegisterMenu(10062, tree);

    // The frame's menu (a child frame shows no menu bar) and its keys.
    AfxRegisterMenu(IDR_MAINFRAME_VIEWX,
                    std::vector<Item>{Popup("MS_FILE", {Item("ID_FILE_PRINT", 57607), Item("IDM_PRINTPREVIEW", IDM_PRINTPREVIEW)}),
                                      Popup("MS_EDIT", {Item("ID_EDIT_UNDO", 57643), Item("ID_EDIT_CUT", 57635),
                                                        Item("ID_EDIT_COPY", 57634), Item("ID_EDIT_PASTE", 57637),
                                                        kSeparator,
                                                        Item("MSX_MAINFRAME_VIEWX_EDIT_SEARCH", ID_EDIT_SEARCHX),
                                                        Item("MSX_MAINFRAME_VIEWX_EDIT_REPEATSEARCH",
                                                             ID_EDIT_REPEATSEARCHX)}),
                                      Popup("MS_VIEW", {Popup("MS_VIEW_IMAGE", {}), Popup("MS_VIEW_CONTRAST",
                                                              {Item("MSX_MAINFRAME_VIEWX_CONTRAST_LIGHT", ID_CONTRAST_LIGHT),
                                                               Item("MSX_MAINFRAME_VIEWX_CONTRAST_NORMAL", ID_CONTRAST_LIGHT + 1),
                                                               Item("MSX_MAINFRAME_VIEWX_CONTRAST_DARK", ID_CONTRAST_LIGHT + 2),
                                                               Item("MSX_MAINFRAME_VIEWX_CONTRAST_DARKEST",
                                                                    ID_CONTRAST_LIGHT + 3)}),
                                                        Popup("MS_VIEW_SPECIALVIEWMODES", {})}),
                                      Popup("MS_HELP", {})});
    // FVIRTKEY makes the key field a virtual-key code, which for a letter equals its capital, so
    // 'P' matches the P key whatever the state of Caps Lock. Without the flag the value would be
    // compared as a typed character.
    constexpr BYTE kCtrl = FVIRTKEY | FCONTROL, kShift = FVIRTKEY | FSHIFT, kAlt = FVIRTKEY | FALT;
    // Registered under the same resource id as the frame's menu. The older key pairs sit beside
    // the Ctrl ones and send the same command: Ctrl+Z and Alt+Backspace both give 57643, the id of
    // the undo item above, and Ctrl+X and Shift+Delete both give 57635, that of cut.
    AfxRegisterAccelerators(IDR_MAINFRAME_VIEWX,
                            {{kCtrl, 'N', 57600}, {kCtrl, 'O', 57601}, {kCtrl, 'S', 57603}, {kCtrl, 'P', 57607},
                             {kCtrl, 'Z', 57643}, {kAlt, VK_BACK, 57643}, {kCtrl, 'X', 57635}, {kShift, VK_DELETE, 57635},
                             {kCtrl, 'C', 57634}, {kCtrl, VK_INSERT, 57634}, {kCtrl, 'V', 57637},
                             {kShift, VK_INSERT, 57637}, {FVIRTKEY, VK_F6, 57680}, {kShift, VK_F6, 57681}});
    // The value itself carries no meaning. Returning is what marks the static as initialized, so
    // that later calls skip the whole block.
    return true;
  }();
  (void)done;
}
