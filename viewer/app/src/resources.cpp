// The string table entries and menus the shell uses: the document menus,
// the views' context menus (16) and the tree panel's context menus (278).
#include <afxrescode.h>
#include <afxwin.h>
#include <uilang.h>

#include <mutex>

namespace {

// The "Views" submenu of the 3D context menus: the standard views, the
// native views of the model and the user views of the page (their lists
// are filled by the view).
CMenuTemplateItem ViewsSubmenu() {
  return {"MS_POPUP_NYX3DVIEW_VIEWS",
          {{"MS_VIEW3D_ISO", 41013},
           {"MS_VIEW3D_VIEWTOP", 41014},
           {"MS_VIEW3D_VIEWBOTTOM", 41015},
           {"MS_VIEW3D_VIEWFRONT", 41016},
           {"MS_VIEW3D_VIEWBACK", 41017},
           {"MS_VIEW3D_VIEWLEFT", 41019},
           {"MS_VIEW3D_VIEWRIGHT", 41018},
           {"", 0, MF_SEPARATOR},
           {"MS_NATIVE_VIEWS", {{"", 0, MF_SEPARATOR}}},
           {"MS_POPUP_NYX3DVIEW_USER_DEFINED_VIEWS",
            {{"MS_NYX3DVIEW_VIEW3D_USERVIEW_ADDVIEW", 41109}, {"", 0, MF_SEPARATOR}}}}};
}

CMenuTemplateItem View3DPopup(const char* name) {
  return {name,
          {{"MS_RIGHTBUTTONMENU_VIEW3D_ROTATE", 41004},
           {"MS_RIGHTBUTTONMENU_VIEW3D_ZOOMINOUT", 41003},
           {"MS_RIGHTBUTTONMENU_VIEW3D_SPIN", 41002},
           {"MS_RIGHTBUTTONMENU_3DVIEW_ZOOMBOX_1", 41072},
           {"", 0, MF_SEPARATOR},
           {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_FIT_BOTH", 32110},
           {"MS_RIGHTBUTTONMENU_VIEW3D_VIEWPOINT", 41020},
           ViewsSubmenu(),
           {"MS_RIGHTBUTTONMENU_VIEW3D_ADDVIEW", 41065}}};
}

CMenuTemplateItem View2DPopup(const char* name) {
  return {name,
          {{"MS_RIGHTBUTTONMENU_VIEW_ZOOM_FIT_BOTH", 32110},
           {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_IN", 32114},
           {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_OUT", 32115},
           {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_BOX", 32109},
           {"MS_RIGHTBUTTONMENU_VIEW_PAN", 32098},
           {"", 0, MF_SEPARATOR},
           {"MS_RIGHTBUTTONMENU_VIEW_ROTATE_CW", 32100},
           {"MS_RIGHTBUTTONMENU_VIEW_ROTATE_CCW", 32101},
           {"", 0, MF_SEPARATOR},
           {"MS_RIGHTBUTTONMENU_VIEW_BIRDS_EYE", 32082},
           {"MS_RIGHTBUTTONMENU_VIEW_REFRESH", 32099}}};
}

}  // namespace

void RegisterNyxResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Document strings of the view template; the other templates have none.
    AfxRegisterString(8, "\nSorvano\nSorvano Document\nAll files (*.*)\n.*\nSorvano.Document\nSorvano Document");
    AfxRegisterString(20, "Sorvano");
    // The menus of the document kinds (plain forms); the thumbnail browser
    // also has accelerators.
    for (UINT id : {8u, 277u, 19u, 160u, 178u, 329u})
      AfxRegisterMenu(id, {{"MS_POPUP_FILE", {{"ID_FILE_OPEN", ID_FILE_OPEN},
                                              {"ID_FILE_CLOSE", ID_FILE_CLOSE},
                                              {"", 0, MF_SEPARATOR},
                                              {"ID_FILE_MRU_FILE1", ID_FILE_MRU_FILE1},
                                              {"", 0, MF_SEPARATOR},
                                              {"ID_APP_EXIT", ID_APP_EXIT}}}});
    // The main frame's menu while no document is shown.
    AfxRegisterMenu(20, {{"MS_POPUP_FILE", {{"ID_FILE_OPEN", ID_FILE_OPEN},
                                            {"ID_FILE_NEW", ID_FILE_NEW},
                                            {"", 0, MF_SEPARATOR},
                                            {"ID_FILE_MRU_FILE1", ID_FILE_MRU_FILE1},
                                            {"", 0, MF_SEPARATOR},
                                            {"ID_APP_EXIT", ID_APP_EXIT}}},
                         {"MS_POPUP_VIEW", {{"ID_VIEW_TOOLBAR", ID_VIEW_TOOLBAR}}},
                         {"MS_POPUP_HELP", {{"ID_HELP_INDEX", ID_HELP_INDEX}}}});
    CTranslationUtils::AddTexts("en", {{"MS_POPUP_FILE", "&File"},
                                       {"MS_POPUP_VIEW", "&View"},
                                       {"MS_POPUP_HELP", "&Help"}});
    AfxRegisterAccelerators(329, {{FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN}});
    // The views' context menus, by popup index.
    AfxRegisterMenu(16, {View2DPopup("RMB_2D_VIEW"), View2DPopup("RMB_2D_MARKUP"), View3DPopup("RMB_3D_VIEW"),
                         View3DPopup("RMB_3D_VIEW_SELECTED"), View3DPopup("RMB_3D_VIEW_SELECTED_PMI"),
                         View3DPopup("RMB_3D_MARKUP"), View3DPopup("RMB_3D_SNAPARC"),
                         View3DPopup("RMB_3D_SHOWANCESTORS"), View2DPopup("RMB_ECAD_VIEW"),
                         View2DPopup("RMB_ECAD_VIEW_SELECTED"), View2DPopup("RMB_ECAD_MARKUP")});
    // The tree panel's context menus; the views tab's (2) adds and deletes
    // user views.
    auto empty = [](const char* name) { return CMenuTemplateItem(name, {{"", 0, MF_SEPARATOR}}); };
    AfxRegisterMenu(278, {empty("RMB_TREE_3D_MODELTREE"), empty("RMB_TREE_3D_MODELTREE_PMI"),
                          {"RMB_TREE_3D_VIEWPANEL",
                           {{"MS_RIGHTBUTTONMENU_VIEW3D_ADDVIEW", 41065},
                            {"MS_RIGHTBUTTONMENU_VIEW3D_DELETEVIEW", 41066}}},
                          empty("RMB_TREE_COMPARE_3D_MODELTREE"), empty("RMB_TREE_COMPARE_3D_MODELTREE_MODIFIED"),
                          empty("RMB_TREE_ECAD_NAVIGATIONPANEL"), empty("RMB_TREE_ECAD_NAVIGATIONPANEL_HEADER"),
                          empty("RMB_TREE_MARKUPTREE_ENTITY"), empty("RMB_TREE_MARKUPTREE_FILE"),
                          empty("RMB_3D_SEARCH_MODELTREE"), empty("RMB_3D_SEARCH_MODELTREE_PMI")});
    CTranslationUtils::AddTexts(
        "en", {{"MS_POPUP_NYX3DVIEW_VIEWS", "&Views"},
               {"MS_NATIVE_VIEWS", "&Native Views"},
               {"MS_POPUP_NYX3DVIEW_USER_DEFINED_VIEWS", "&User Defined Views"},
               {"MS_NYX3DVIEW_VIEW3D_USERVIEW_ADDVIEW", "&Add View..."},
               {"MS_RIGHTBUTTONMENU_VIEW3D_ADDVIEW", "Add View..."},
               {"MS_RIGHTBUTTONMENU_VIEW3D_DELETEVIEW", "Delete View"},
               {"MS_VIEW3D_ISO", "&Isometric"},
               {"MS_VIEW3D_VIEWTOP", "&Top"},
               {"MS_VIEW3D_VIEWBOTTOM", "&Bottom"},
               {"MS_VIEW3D_VIEWFRONT", "&Front"},
               {"MS_VIEW3D_VIEWBACK", "B&ack"},
               {"MS_VIEW3D_VIEWLEFT", "&Left"},
               {"MS_VIEW3D_VIEWRIGHT", "&Right"},
               {"MS_RIGHTBUTTONMENU_VIEW3D_ROTATE", "Rotate"},
               {"MS_RIGHTBUTTONMENU_VIEW3D_ZOOMINOUT", "Zoom In/Out"},
               {"MS_RIGHTBUTTONMENU_VIEW3D_SPIN", "Spin"},
               {"MS_RIGHTBUTTONMENU_3DVIEW_ZOOMBOX_1", "Zoom Box"},
               {"MS_RIGHTBUTTONMENU_VIEW3D_VIEWPOINT", "Viewpoint..."},
               {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_FIT_BOTH", "Fit"},
               {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_IN", "Zoom In"},
               {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_OUT", "Zoom Out"},
               {"MS_RIGHTBUTTONMENU_VIEW_ZOOM_BOX", "Zoom Box"},
               {"MS_RIGHTBUTTONMENU_VIEW_PAN", "Pan"},
               {"MS_RIGHTBUTTONMENU_VIEW_ROTATE_CW", "Rotate Clockwise"},
               {"MS_RIGHTBUTTONMENU_VIEW_ROTATE_CCW", "Rotate Counterclockwise"},
               {"MS_RIGHTBUTTONMENU_VIEW_BIRDS_EYE", "Bird's Eye"},
               {"MS_RIGHTBUTTONMENU_VIEW_REFRESH", "Refresh"}});
  });
}
