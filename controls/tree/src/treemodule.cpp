// Start of the tree library: its module handle, dialog templates and texts.
#include <afxcmn.h>
#include <afxrescode.h>
#include <nyxtree.h>
#include <uilang.h>

#include "treeresources.h"

namespace {

// Null until the ModuleStart constructor has run. Its address also matters, since the lookup there
// uses it to find the module that contains this variable.
HINSTANCE g_instance = nullptr;

// Position and size come in dialog units and are converted here, so the rows below must not be
// scaled again.
CDialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy) {
  return {cls, text, id, style, DluX(x), DluY(y), DluX(cx), DluY(cy)};
}

// The tab control leaves a small margin inside the page: 6 + 137 = 143 of 147 units across and 3 +
// 100 = 103 of 106 down.
void RegisterTemplates() {
  CDialogTemplateDesc page;
  page.dwStyle = WS_CHILD;
  page.cx = DluX(147);
  page.cy = DluY(106);
  page.items = {Item(WC_TABCONTROL, "", IDC_TREE_TABS, TCS_BOTTOM | TCS_HOTTRACK, 6, 3, 137, 100)};
  AfxRegisterDialogTemplate(IDD_TREE_PAGE, page);

  CDialogTemplateDesc side;
  side.dwStyle = WS_CHILD;
  side.cx = DluX(19);
  side.cy = DluY(249);
  side.items = {Item(WC_TABCONTROL, "", IDC_SIDE_TABS, TCS_VERTICAL | TCS_RIGHT | TCS_HOTTRACK, 0, 0, 17, 249)};
  AfxRegisterDialogTemplate(IDD_SIDE_TAB, side);

  // Texts such as "COLUMNS" and "IDS_SHOW_ALL" are keys of the table in RegisterTexts, so a key
  // has to be spelled the same in both places. The caption, "OK" and "Cancel" have no entry there.
  CDialogTemplateDesc cust;
  cust.caption = "Customize Columns";
  cust.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  cust.cx = DluX(180);
  cust.cy = DluY(246);
  cust.items = {
      Item("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 12, 220, 50, 14),
      Item("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 67, 220, 50, 14),
      Item(WC_LISTVIEW, "", IDC_CUST_LIST, LVS_REPORT | WS_BORDER | WS_TABSTOP, 13, 37, 103, 154),
      Item("Button", "IDS_SHOW_ALL", IDC_CUST_SHOW_ALL, BS_PUSHBUTTON | WS_TABSTOP, 123, 38, 37, 14),
      Item("Button", "IDS_HIDE_ALL", IDC_CUST_HIDE_ALL, BS_PUSHBUTTON | WS_TABSTOP, 123, 59, 37, 14),
      Item("Static", "DECRIPTIONCUSTOMIZEDLG", IDC_CUST_DESCRIPTION, SS_LEFT, 14, 7, 161, 12),
      Item("Static", "COLUMNS", IDC_CUST_COLUMNS, SS_LEFT, 14, 21, 72, 13),
      Item("Button", "SAVECOLUMNSETTING", IDC_CUST_SAVE, BS_AUTOCHECKBOX | WS_TABSTOP, 12, 199, 90, 14),
  };
  AfxRegisterDialogTemplate(IDD_TREE_CUSTOMIZE, cust);
}

// Several keys share one text, such as IDS_3DVIEW_MODEL_TREE and COMPARE_TREE with "Model", so
// each can be reworded without touching the other.
void RegisterTexts() {
  CTranslationUtils::AddTexts(
      "en", {{"IDS_TAB_MODELS", "Models"},
             {"IDS_TAB_VIEWS", "Views"},
             {"IDS_TAB_BOOKMARKS", "Bookmarks"},
             {"IDS_TAB_MARKUPS", "Markups"},
             {"IDS_TAB_COMPONENTS", "Components"},
             {"IDS_TAB_NETS", "Nets"},
             {"IDS_CAPTION_COMPONENT_ASSOC", "Associated nets"},
             {"IDS_CAPTION_NET_ASSOC", "Associated components"},
             {"IDS_3DVIEW_MODEL_TREE", "Model"},
             {"SECTION", "Section"},
             {"TRANSFORM", "Transform"},
             {"TRANSPARENCY", "Transparency"},
             {"COMPARE_TREE", "Model"},
             {"STATE", "State"},
             {"IDS_VIEW_VIEWS", "Views"},
             {"MARKUP_ENTITY", "Markup"},
             {"IDS_AUTHOR", "Author"},
             {"LAST_MODIFIED", "Last modified"},
             {"IDS_ENTTYPE_PAGE", "Page"},
             {"LAYER", "Layer"},
             {"IDS_SHOW_ALL", "Show all"},
             {"IDS_HIDE_ALL", "Hide all"},
             {"DECRIPTIONCUSTOMIZEDLG", "Choose the columns to show."},
             {"COLUMNS", "Columns:"},
             {"SAVECOLUMNSETTING", "Save column settings"}});
}

// Registration when the library is loaded, as the extension module start.
struct ModuleStart {
  // Runs while the library's static objects are constructed, before any explicit call to
  // InitTreeExtDLL. The handle is stored before registration, so NyxTreeInstance() already answers
  // during it.
  ModuleStart() {
    // The flags make the call read its second argument as an address inside the module, not as a
    // name, and leave the reference count alone, so no FreeLibrary is owed. If the lookup fails,
    // the handle stays null and registration still goes ahead.
    HMODULE self = nullptr;
    ::GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                        reinterpret_cast<LPCSTR>(&g_instance), &self);
    g_instance = self;
    NyxTreeRegisterResources();
  }
} g_start;

}  // namespace

HINSTANCE NyxTreeInstance() { return g_instance; }

// Reached from both g_start and InitTreeExtDLL, so the same IDs and keys can be registered more
// than once in a process.
void NyxTreeRegisterResources() {
  RegisterTemplates();
  RegisterTexts();
}

void InitTreeExtDLL() { NyxTreeRegisterResources(); }
