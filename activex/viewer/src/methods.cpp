// The viewer control's dispatch members beyond SRC: the persistent
// properties 2-20 and the methods, most of them running a command of the
// view as the menu choice would.
#include <BookmarkRows.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <ole/variant.h>
#include <strings.h>

#include <cstring>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

using ole::Variant;

namespace {

// Fills the control's dispatch table with name, id, types and handler for its members, then
// implements the control methods that several of those handlers call. A handler gets the control
// back from the call through Self, reads its arguments by position and writes c.result(). From
// there, work goes to the active view as a command message, to a method of the view, or straight
// to the engine control. The view may not exist yet, so handlers and methods test for it or use
// helpers that do. Engine errors are mostly swallowed, leaving a neutral value such as 0 as the
// answer.
CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

// Returns an all-zero record when there is no engine, so callers may pass null and test
// afterwards. GetMousePos relies on this by reading nType 0 as "no file".
PAN_CtlFileInfo FileInfo(CDOLVControl* engine) {
  PAN_CtlFileInfo info{};
  if (engine) IgnoreDOLVError([&] { engine->GetFile(info); });
  return info;
}

// Reads a double at a byte offset into the record. The copy through memcpy avoids alignment and
// aliasing trouble; the offset is not checked, so offset plus 8 has to stay within the record.
double RecordDouble(const PAN_CtlFileInfo& info, size_t offset) {
  double v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(&info) + offset, sizeof v);
  return v;
}

// Which documents a command is for.
enum class For { Any, Ecad, ThreeD, EcadElse3D };

}  // namespace

// The handlers registered here run long after this function has returned. Whatever they need from
// its locals is therefore captured by value, never by reference.
void CSorvanoXCtrl::AddMembers(ole::DispatchTable& d) {
  // Boolean and toolbar properties 2-10.
  const std::pair<int, const char*> flags[] = {
      {SORVANOX_SHOWSCROLLBARS, "ShowScrollBars"},   {SORVANOX_SHOWMAINTOOLBAR, "ShowMainToolBar"},
      {SORVANOX_SHOWAUXITOOLBAR, "ShowAuxiToolBar"}, {SORVANOX_SHOWSTATUSBAR, "ShowStatusBar"},
      {SORVANOX_ENABLEPOPUPMENU, "EnablePopupMenu"}, {SORVANOX_MRKMAINTOOLBAR, "MrkMainToolbar"},
      {SORVANOX_MRKPENSTOOLBAR, "MrkPensToolbar"},   {SORVANOX_MRKENTITIESTOOLBAR, "MrkEntitiesToolbar"},
      {SORVANOX_MRKCOLORSTOOLBAR, "MrkColorsToolbar"}};
  // The getter finds its value by distance from the first id, so the nine ids have to be
  // consecutive and in the same order as the values array. A flag inserted in one list alone would
  // make later properties read their neighbour's value.
  for (const auto& [id, name] : flags) {
    // A plain copy of the id, because a structured binding cannot be captured by a lambda before
    // C++20.
    int dispid = id;
    d.property(
        id, name, VT_BOOL,
        [dispid](ole::DispCall& c) {
          const Properties& p = Self(c).Props();
          const bool values[] = {p.showScrollBars,  p.showMainToolBar, p.showAuxiToolBar,
                                 p.showStatusBar,   p.enablePopupMenu, p.mrkMainToolbar,
                                 p.mrkPensToolbar,  p.mrkEntitiesToolbar, p.mrkColorsToolbar};
          // With consecutive ids, ShowStatusBar is 3 past ShowScrollBars and picks values[3],
          // p.showStatusBar.
          c.result() = Variant(values[dispid - SORVANOX_SHOWSCROLLBARS]);
          return S_OK;
        },
        [dispid](ole::DispCall& c) {
          // In a property assignment the new value is the last argument, hence count() - 1 here
          // and in the other setters.
          Self(c).SetToolbarProperty(dispid, c.boolean(c.count() - 1));
          return S_OK;
        });
  }
  d.property(
      SORVANOX_BGCOLOR, "BgColor", VT_I4,
      [](ole::DispCall& c) {
        // The colour is unsigned but travels as a signed VT_I4 with the same bits: 0x80000005
        // reads as -2147483643, and the setter's cast turns it back.
        c.result() = Variant(LONG(Self(c).Props().bgColor), VT_I4);
        return S_OK;
      },
      [](ole::DispCall& c) {
        Self(c).SetBgColor(OLE_COLOR(c.i4(c.count() - 1)));
        return S_OK;
      });
  d.property(
      SORVANOX_ROTATE, "Rotate", VT_I2,
      [](ole::DispCall& c) {
        c.result() = Variant(Self(c).Props().rotate);
        return S_OK;
      },
      [](ole::DispCall& c) {
        Self(c).SetRotate(c.i2(c.count() - 1));
        return S_OK;
      });
  d.property(
      SORVANOX_FLIP, "Flip", VT_I2,
      [](ole::DispCall& c) {
        c.result() = Variant(Self(c).Props().flip);
        return S_OK;
      },
      [](ole::DispCall& c) {
        Self(c).SetFlip(c.i2(c.count() - 1));
        return S_OK;
      });
  d.property(
      SORVANOX_PAGE, "Page", VT_I2,
      [](ole::DispCall& c) {
        c.result() = Variant(Self(c).GetPage());
        return S_OK;
      },
      [](ole::DispCall& c) {
        Self(c).SetPage(c.i2(c.count() - 1));
        return S_OK;
      });
  d.property(
      SORVANOX_EXTENTS, "Extents", VT_I2,
      [](ole::DispCall& c) {
        c.result() = Variant(Self(c).Props().extents);
        return S_OK;
      },
      [](ole::DispCall& c) {
        // Index 0 stands for the Extents property itself; the four corner values below use 1 to 4
        // of the same setter.
        Self(c).SetExtentsProperty(0, c.i2(c.count() - 1));
        return S_OK;
      });
  const char* const ext[] = {"ExtMinX", "ExtMinY", "ExtMaxX", "ExtMaxY"};
  // The four ids have to follow SORVANOX_EXTMINX without a gap, in the order of ext and of the
  // getter's array v.
  for (int i = 0; i < 4; ++i)
    d.property(
        SORVANOX_EXTMINX + i, ext[i], VT_R8,
        [i](ole::DispCall& c) {
          const Properties& p = Self(c).Props();
          const double v[] = {p.extMinX, p.extMinY, p.extMaxX, p.extMaxY};
          c.result() = Variant(v[i]);
          return S_OK;
        },
        [i](ole::DispCall& c) {
          // ExtMaxX, for example, has i = 2 and reaches the setter as index 3.
          Self(c).SetExtentsProperty(i + 1, c.r8(c.count() - 1));
          return S_OK;
        });
  d.property(
      SORVANOX_MRKFILELOCATION, "MrkFileLocation", VT_BSTR,
      [](ole::DispCall& c) {
        c.result() = Variant(Self(c).Props().mrkFileLocation);
        return S_OK;
      },
      [](ole::DispCall& c) {
        Self(c).SetMrkFileLocation(c.text(c.count() - 1));
        return S_OK;
      });

  // Methods that run a command of the view; those limited to a document
  // kind do nothing for the others. `result` is the value returned when a
  // view exists (VT_EMPTY: none).
  struct Command {
    DISPID id;
    const char* name;
    UINT command;
    // Checked at call time, since the same control can show a different kind of document later.
    For kind;
    // VT_EMPTY also tells the handler to leave c.result() alone; otherwise it writes a VT_I4.
    VARTYPE result;
    // Returned for any existing view, even one of the wrong kind for the command; without a view
    // the result is 0.
    LONG value;
  };
  const Command commands[] = {
      {21, "ZoomFit", IDM_ZOOM_FIT, For::Any, VT_EMPTY, 0},
      {22, "ZoomPrevious", IDM_ZOOM_PREVIOUS, For::Any, VT_EMPTY, 0},
      {23, "ZoomWidth", IDM_ZOOM_WIDTH, For::Any, VT_EMPTY, 0},
      {24, "ZoomHeight", IDM_ZOOM_HEIGHT, For::Any, VT_EMPTY, 0},
      {26, "ZoomFullResolution", IDM_ZOOM_FULLRES, For::Any, VT_EMPTY, 0},
      {35, "PageNext", IDM_PAGENEXT, For::Any, VT_EMPTY, 0},
      {36, "PagePrevious", IDM_PAGEPREV, For::Any, VT_EMPTY, 0},
      {37, "PageSelect", IDM_PAGESELECT, For::Any, VT_EMPTY, 0},
      {48, "ShowNamedViewsDlg", ID_VIEW_NAMED_VIEWS, For::Any, VT_I4, 0},
      {49, "ShowXREFDlg", ID_VIEW_XREFS, For::Any, VT_I4, 0},
      {75, "ShowEntityTypeFilterDlg", ID_VIEWX_ECAD_ENTITYVISIBILITY, For::Ecad, VT_I4, 0},
      {76, "ShowVerifyDesignDlg", ID_VIEWX_ECAD_VERIFYDESIGN, For::Ecad, VT_I4, 0},
      {77, "ShowEntityBrowserDlg", ID_VIEWX_ECAD_ENTITYBROWSER, For::Ecad, VT_I4, 0},
      {84, "ShowImportDesignDlg", IDM_IMPORTDESIGN, For::ThreeD, VT_I4, 0},
      {88, "ShowPMIFilteringDlg", ID_VIEW3D_PMI_FILTER, For::ThreeD, VT_I4, 0},
      {89, "ShowLightingDlg", IDM_VIEW3D_LIGHT, For::ThreeD, VT_I4, 0},
      {90, "ShowDefineSectionDlg", ID_VIEW3D_SECTION, For::ThreeD, VT_I4, 0},
      {91, "ShowUserCoordSystemsDlg", ID_VIEW_COORD_SYSTEM, For::ThreeD, VT_I4, 0},
      {93, "ShowPartAlignmentDlg", ID_VIEW3D_PARTALIGN, For::ThreeD, VT_I4, 0},
      {94, "ShowModelTransformDlg", IDM_VIEW3D_TRANSFORM, For::ThreeD, VT_I4, 0},
      {95, "ResetTransformation", ID_VIEW3D_RESETTRANSFORM, For::ThreeD, VT_EMPTY, 0},
      {96, "ShowInterferenceCheckDlg", ID_VIEW3D_CLEARANCE, For::ThreeD, VT_I4, 0},
      {114, "ShowExplodeDialog", ID_VIEW3D_EXPLODE, For::Any, VT_I4, 1},
      {115, "Show3DSearchDialog", ID_3DVIEW_3DSEARCH, For::Any, VT_I4, 1},
  };
  for (const Command& cmd : commands) {
    // Each handler keeps its own copy of the row, as the commands array is gone once this function
    // returns.
    Command k = cmd;
    d.method(k.id, k.name, k.result, {}, [k](ole::DispCall& c) {
      CSorvanoXCtrl& self = Self(c);
      bool view = self.ActiveView() != nullptr;
      // IsViewEcad and IsView3D look at the active view again, so a row limited to one kind
      // follows the document shown at the moment of the call.
      bool fits = k.kind == For::Any || (k.kind == For::Ecad && self.IsViewEcad()) ||
                  (k.kind == For::ThreeD && self.IsView3D());
      if (view && fits) self.RunViewCommand(k.command);
      // The value says only that there was a view to send to, not what the command did.
      // ShowExplodeDialog gives 1 over a 2D drawing too, and 0 with no view.
      if (k.result != VT_EMPTY) c.result() = Variant(LONG(view ? k.value : 0), VT_I4);
      return S_OK;
    });
  }
  d.method(46, "ShowLayersDlg", VT_I4, {}, [](ole::DispCall& c) {
    // Unlike the table's rows, this one asks the control whether layers are enabled before running
    // the command. The result is 0 either way.
    if (Self(c).LayersEnabled()) Self(c).RunViewCommand(ID_VIEW_LAYERS);
    c.result() = Variant(LONG(0), VT_I4);
    return S_OK;
  });
  d.method(47, "ShowBlocksDlg", VT_I4, {}, [](ole::DispCall& c) {
    if (Self(c).BlocksEnabled()) Self(c).RunViewCommand(ID_VIEW_BLOCKS);
    c.result() = Variant(LONG(0), VT_I4);
    return S_OK;
  });
  d.method(78, "ShowBillOfMaterialDlg", VT_I4, {}, [](ole::DispCall& c) {
    CSorvanoXCtrl& self = Self(c);
    // ECAD is tested first, so a view that answers yes to both kinds gets the ECAD command. The
    // result is 0 even when neither branch runs.
    if (self.IsViewEcad()) self.RunViewCommand(ID_VIEWX_ECAD_BILLOFMATERIAL);
    else if (self.IsView3D()) self.RunViewCommand(ID_VIEW3D_BOM);
    c.result() = Variant(LONG(0), VT_I4);
    return S_OK;
  });
  d.method(79, "ShowEntityPropertiesDlg", VT_I4, {}, [](ole::DispCall& c) {
    CSorvanoXCtrl& self = Self(c);
    if (self.IsViewEcad()) self.RunViewCommand(ID_ECAD_ENTITY_PROPERTIES);
    else if (self.IsView3D()) self.RunViewCommand(ID_3DMEASURE_MASSPROPS);
    c.result() = Variant(LONG(0), VT_I4);
    return S_OK;
  });
  d.method(85, "EnableZoomBoxMode", VT_EMPTY, {{VT_BOOL, "bEnable"}}, [](ole::DispCall& c) {
    CSorvanoXCtrl& self = Self(c);
    // There is no command for leaving zoom box mode as such: switching it off puts a 3D view into
    // rotate mode and does nothing in other views.
    if (c.boolean(0)) self.RunViewCommand(IDM_ZOOM_BOX);
    else if (self.IsView3D()) self.RunViewCommand(IDM_VIEW3D_ROTATE);
    return S_OK;
  });
  d.method(86, "EnableRotateMode", VT_EMPTY, {{VT_BOOL, "bEnable"}}, [](ole::DispCall& c) {
    // FALSE is accepted and ignored; rotate mode ends when another mode is chosen.
    if (c.boolean(0) && Self(c).IsView3D()) Self(c).RunViewCommand(IDM_VIEW3D_ROTATE);
    return S_OK;
  });
  d.method(SORVANOX_RECENTER, "ReCenter", VT_I4, {{VT_I2, "nType"}}, [](ole::DispCall& c) {
    c.result() = Variant(LONG(Self(c).ReCenter(c.i2(0))), VT_I4);
    return S_OK;
  });

  d.method(SORVANOX_ZOOMBYFACTOR, "ZoomByFactor", VT_EMPTY, {{VT_R8, "factor"}}, [](ole::DispCall& c) {
    Self(c).ZoomByFactor(c.r8(0));
    return S_OK;
  });
  d.method(SORVANOX_PRINTIT, "PrintIt", VT_EMPTY, {{VT_BOOL, "bPrintDirect"}}, [](ole::DispCall& c) {
    Self(c).PrintIt(c.boolean(0));
    return S_OK;
  });
  d.method(SORVANOX_PRINTPREVIEW, "PrintPreview", VT_EMPTY, {{VT_BOOL, "bPreviewDirect"}, {VT_BOOL, "bWantFrame"}},
           [](ole::DispCall& c) {
             Self(c).PrintPreview(c.boolean(0), c.boolean(1));
             return S_OK;
           });
  d.method(SORVANOX_GETDOLVHANDLE, "GetDolvHandle", VT_I4, {}, [](ole::DispCall& c) {
    CNyxXView* view = Self(c).ActiveView();
    c.result() = Variant(LONG(view ? (intptr_t)view->EngineWindow() : 0), VT_I4);
    return S_OK;
  });
  d.method(SORVANOX_PRNOBJ, "PrnObj", VT_DISPATCH, {}, [](ole::DispCall& c) {
    IDispatch* disp = Self(c).PreviewDispatch();
    // The caller releases the pointer it finds in the result, so it needs a reference of its own.
    // Without AddRef that release would take away one the preview still counts on.
    if (disp) disp->AddRef();
    c.result().vt = VT_DISPATCH;
    // With no preview this is a null pointer under VT_DISPATCH, which a script sees as Nothing.
    c.result().pdispVal = disp;
    return S_OK;
  });
  d.method(SORVANOX_GETMODE, "GetMode", VT_I2, {}, [](ole::DispCall& c) {
    // 2 while a preview exists, 1 in markup mode, 0 otherwise. The preview is tested first, so it
    // wins if both are present.
    c.result() = Variant(Self(c).GetMode());
    return S_OK;
  });
  d.method(SORVANOX_GETMOUSEPOS, "GetMousePos", VT_BOOL, {{VT_R8 | VT_BYREF, "pPosX"}, {VT_R8 | VT_BYREF, "pPosY"}},
           [](ole::DispCall& c) {
             // The two pointers are passed on as they come; GetMousePos refuses null ones and
             // writes to them only when it succeeds.
             c.result() = Variant(Self(c).GetMousePos(c.arg(0).pdblVal, c.arg(1).pdblVal) != FALSE);
             return S_OK;
           });
  d.method(SORVANOX_ENTERMARKUPMODE, "EnterMarkupMode", VT_BOOL, {}, [](ole::DispCall& c) {
    CNyxXView* view = Self(c).ActiveView();
    c.result() = Variant(view && view->BeginMarkup());
    return S_OK;
  });
  d.method(SORVANOX_SETMARKUPMODE, "SetMarkupMode", VT_BOOL, {{VT_BSTR, "sMarkup"}}, [](ole::DispCall& c) {
    CNyxXView* view = Self(c).ActiveView();
    // A null BSTR begins markup without a name, while a non-null one, even of length zero, goes to
    // BeginMarkupAt. FALSE without a view.
    c.result() = Variant(view && (c.arg(0).bstrVal ? view->BeginMarkupAt(c.text(0)) : view->BeginMarkup()));
    return S_OK;
  });
  // Ending markup mode, when the markup control agrees; TRUE when there is
  // nothing to end.
  for (const auto& [id, name] : {std::pair<DISPID, const char*>{SORVANOX_EXITMARKUPMODE, "ExitMarkupMode"},
                                 std::pair<DISPID, const char*>{41, "CanClose"}})
    d.method(id, name, VT_BOOL, {}, [](ole::DispCall& c) {
      CNyxXView* view = Self(c).ActiveView();
      // Both names share this handler, so CanClose is more than a question: when it returns TRUE,
      // a running markup has been ended.
      c.result() = Variant(!view || view->EndMarkup());
      return S_OK;
    });
  d.method(SORVANOX_MRKOBJ, "MrkObj", VT_DISPATCH, {}, [](ole::DispCall& c) {
    CNyxMarkupX* markup = Self(c).RunningMarkup();
    IDispatch* disp = markup ? markup->Dispatch() : nullptr;
    // Same ownership rule as in PrnObj: the reference added here belongs to the caller. Outside
    // markup mode the result is a null dispatch pointer.
    if (disp) disp->AddRef();
    c.result().vt = VT_DISPATCH;
    c.result().pdispVal = disp;
    return S_OK;
  });
  d.method(SORVANOX_MRKWND, "MrkWnd", VT_I4, {}, [](ole::DispCall& c) {
    // The identity of the markup wrapper: non-zero exactly in markup mode.
    c.result() = Variant(LONG(Self(c).RunningMarkup() ? 1 : 0), VT_I4);
    return S_OK;
  });
  d.method(SORVANOX_PRNWND, "PrnWnd", VT_I4, {}, [](ole::DispCall& c) {
    // The identity of the preview wrapper: non-zero exactly while the preview runs.
    c.result() = Variant(LONG(Self(c).PreviewControl() ? 1 : 0), VT_I4);
    return S_OK;
  });
  d.method(SORVANOX_GETCONTRAST, "GetContrast", VT_I4, {}, [](ole::DispCall& c) {
    c.result() = Variant(LONG(Self(c).ImageOption(0)), VT_I4);
    return S_OK;
  });
  d.method(SORVANOX_SETCONTRAST, "SetContrast", VT_I4, {{VT_I4, "contrastValue"}}, [](ole::DispCall& c) {
    // Returns the contrast that was in force before the call, so a host can put it back later.
    c.result() = Variant(LONG(Self(c).SetContrast(c.i4(0))), VT_I4);
    return S_OK;
  });
  d.method(44, "GetAntiAlias", VT_I4, {}, [](ole::DispCall& c) {
    c.result() = Variant(LONG(Self(c).ImageOption(1)), VT_I4);
    return S_OK;
  });
  d.method(45, "SetAntiAlias", VT_I4, {{VT_I4, "antialiasValue"}}, [](ole::DispCall& c) {
    // Returns the value read back after the change, not the earlier one as SetContrast does.
    c.result() = Variant(LONG(Self(c).SetAntiAlias(c.i4(0))), VT_I4);
    return S_OK;
  });
  d.method(SORVANOX_ENABLEMARKUP, "EnableMarkup", VT_BOOL, {{VT_BOOL, "fShow"}}, [](ole::DispCall& c) {
    // The result is the previous state, not success or failure.
    c.result() = Variant(Self(c).EnableMarkup(c.boolean(0)) != FALSE);
    return S_OK;
  });
  d.method(SORVANOX_SETPRINTOPTIONS, "SetPrintOptions", VT_EMPTY, {{VT_BSTR, "sEntry"}, {VT_BSTR, "sValue"}},
           [](ole::DispCall& c) {
             Self(c).SetPrintOptions(c.text(0), c.text(1));
             return S_OK;
           });
  d.method(SORVANOX_ZOOMINWORLD, "ZoomInWorld", VT_EMPTY,
           {{VT_R8, "MinX"}, {VT_R8, "MinY"}, {VT_R8, "MaxX"}, {VT_R8, "MaxY"}}, [](ole::DispCall& c) {
             Self(c).ZoomInWorld(c.r8(0), c.r8(1), c.r8(2), c.r8(3));
             return S_OK;
           });
  d.method(55, "EnablePanMode", VT_EMPTY, {{VT_BOOL, "bEnable"}}, [](ole::DispCall& c) {
    CNyxXView* view = Self(c).ActiveView();
    CDOLVControl* engine = view ? view->Engine() : nullptr;
    // Checked before either branch, because pan mode needs the engine as well as the view.
    if (!engine) return S_OK;
    if (c.boolean(0)) {
      view->StartPanMode();
    } else if (view->IsPanModeActive()) {
      view->EndPanMode();
      // A 3D view also gets its left-button behaviour set again after panning; a 2D view needs
      // only EndPanMode.
      if (view->Is3D()) IgnoreDOLVError([&] {
          engine->EnableCaps(0x80, TRUE);
          engine->SetLMBAction(3);
        });
    }
    return S_OK;
  });
  d.method(92, "EnableManipulators", VT_EMPTY, {{VT_BOOL, "bEnable"}}, [](ole::DispCall& c) {
    // The view's manipulators are off until the toggle command turns them on.
    CSorvanoXCtrl& self = Self(c);
    CNyxXView* view = self.ActiveView();
    // The command is a toggle, so it is sent only when the current state differs from the wanted
    // one. Sending it for TRUE with manipulators already on would turn them off.
    if (view && view->Is3D() && view->HasManipulation() != c.boolean(0))
      self.RunViewCommand(ID_VIEW3D_MANIPULATORTRANSFORM);
    return S_OK;
  });
  d.method(SORVANOX_SETPAGEBYTITLE, "SetPageByTitle", VT_EMPTY, {{VT_BSTR, "sTitle"}}, [](ole::DispCall& c) {
    Self(c).SetPageByTitle(c.text(0));
    return S_OK;
  });
  d.method(SORVANOX_DUMPMODELTREE, "DumpModelTree", VT_BOOL, {{VT_BSTR, "sFileName"}}, [](ole::DispCall& c) {
    c.result() = Variant(Self(c).DumpModelTree(c.text(0)) != FALSE);
    return S_OK;
  });
  d.method(SORVANOX_SETCONVERTOPTIONS, "SetConvertOptions", VT_EMPTY,
           {{VT_BSTR, "sEntry"}, {VT_BSTR, "sValue1"}, {VT_BSTR, "sValue2", true}}, [](ole::DispCall& c) {
             // The third argument is declared optional; when the host leaves it out, an empty
             // string is passed instead.
             Self(c).SetConvertOptions(c.text(0), c.text(1), c.given(2) ? c.text(2) : std::string());
             return S_OK;
           });
  d.method(SORVANOX_SAVEVIEWSTATETOFILE, "SaveViewStateToFile", VT_BOOL, {{VT_BSTR, "sFileName"}},
           [](ole::DispCall& c) {
             c.result() = Variant(Self(c).SaveViewStateToFile(c.text(0)) != FALSE);
             return S_OK;
           });
  d.method(SORVANOX_RESTOREVIEWSTATEFROMFILE, "RestoreViewStateFromFile", VT_BOOL, {{VT_BSTR, "sFileName"}},
           [](ole::DispCall& c) {
             c.result() = Variant(Self(c).RestoreViewStateFromFile(c.text(0)) != FALSE);
             return S_OK;
           });
  // These add their members to the same table, so a new id has to be free there too: the named
  // views use 82 and 83, the overlays 97 to 107.
  AddEcadMembers(d);
  AddCrossProbeMembers(d);
  AddConversionMembers(d);
  AddOverlayMembers(d);
  AddNamedViewMembers(d);
  d.method(80, "ShowFileVersionInfoDlg", VT_I4, {}, [](ole::DispCall& c) {
    Self(c).ShowFileVersionInfoDlg();
    c.result() = Variant(LONG(0), VT_I4);
    return S_OK;
  });
  d.method(SORVANOX_GETNUMPAGES, "GetNumPages", VT_I4, {}, [](ole::DispCall& c) {
    c.result() = Variant(LONG(Self(c).GetNumPages()), VT_I4);
    return S_OK;
  });
}

// ---- what the methods do ----------------------------------------------------------------------------

short CSorvanoXCtrl::GetMode() const { return m_pPreview ? 2 : RunningMarkup() ? 1 : 0; }

// Null both without a view and with a view not in markup mode. GetMode, MrkObj and MrkWnd all draw
// their answer from this one test.
CNyxMarkupX* CSorvanoXCtrl::RunningMarkup() const {
  CNyxXView* view = ActiveView();
  return view ? view->Markup() : nullptr;
}

// False without a view, so callers can go on to RunViewCommand without a test of their own.
BOOL CSorvanoXCtrl::IsView3D() const {
  CNyxXView* view = ActiveView();
  return view && view->Is3D();
}

BOOL CSorvanoXCtrl::IsViewEcad() const {
  CNyxXView* view = ActiveView();
  return view && view->IsEcad();
}

void CSorvanoXCtrl::RunViewCommand(UINT id) {
  // SendMessage returns only after the view has handled the command, so a modal dialog opened by
  // it holds up the host's call until it closes. Without a view nothing happens.
  if (CNyxXView* view = ActiveView()) view->SendMessage(WM_COMMAND, id, 0);
}

BOOL CSorvanoXCtrl::EnableMarkup(BOOL show) {
  BOOL before = m_bMarkupEnabled;
  // Switching off always works, but switching on needs markup to be available. If it is not, TRUE
  // leaves the flag as it was, and the returned earlier state does not show the refusal.
  if (!show || m_bMarkupAvailable) m_bMarkupEnabled = show;
  MarkModified();
  return before;
}

long CSorvanoXCtrl::ReCenter(short type) {
  static const UINT kCommands[] = {ID_VIEW3D_RECENTER_0, ID_VIEW3D_RECENTER_1, ID_VIEW3D_RECENTER_2};
  // The range test comes before the array access. Types outside 0 to 2 and views that are not 3D
  // are ignored, and the result is 0 in each case.
  if (type >= 0 && type <= 2 && IsView3D()) RunViewCommand(kCommands[type]);
  return 0;
}

void CSorvanoXCtrl::ZoomByFactor(double factor) {
  if (CNyxXView* view = ActiveView()) view->ZoomByFactor(factor);
}

// Gives the cursor position in units that depend on the file type: world units for type 1, drawing
// units for type 2, client pixels for the rest. On FALSE the outputs are left untouched.
BOOL CSorvanoXCtrl::GetMousePos(double* x, double* y) {
  if (m_pPreview || !x || !y) return FALSE;
  CDOLVControl* engine = EngineInUse();
  if (!engine) return FALSE;
  PAN_CtlFileInfo info = FileInfo(engine);
  if (info.nType == 0) return FALSE;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(engine->GetSafeHwnd(), &cursor);
  RECT client{};
  ::GetClientRect(engine->GetSafeHwnd(), &client);
  // PtInRect leaves out the right and bottom edges: in a client area 800 wide, x = 799 passes and
  // x = 800 does not.
  if (!::PtInRect(&client, cursor)) return FALSE;
  tagPAN_Point world{double(cursor.x), double(cursor.y), 0};
  bool ok = true;
  // Caught by hand rather than through IgnoreDOLVError, because the failure has to reach the
  // caller as FALSE. The exception arrives as a pointer and is freed with Delete.
  try {
    engine->ClientToWorld(world);
  } catch (CDOLVException* e) {
    e->Delete();
    ok = false;
  }
  if (!ok) return FALSE;
  double vx = world.x, vy = world.y;
  if (info.nType == 2) {
    double sx = RecordDouble(info, 496), sy = RecordDouble(info, 504);
    // Undoes the origin and scale that ZoomInWorld applies. With origin 100 and scale 2, world x
    // 150 becomes (150 - 100) / 2 = 25. If either scale is 0 the division is skipped and the world
    // values stand.
    if (sx != 0 && sy != 0) vx = (world.x - RecordDouble(info, 472)) / sx, vy = (world.y - RecordDouble(info, 480)) / sy;
  } else if (info.nType != 1) {
    // The converted point is dropped here, yet a failed conversion above has already returned
    // FALSE for these types too.
    vx = cursor.x, vy = cursor.y;
  }
  *x = vx, *y = vy;
  return TRUE;
}

// Takes a rectangle in the drawing's own units and maps it to world units before zooming, the
// reverse of what GetMousePos does for type 2.
void CSorvanoXCtrl::ZoomInWorld(double minX, double minY, double maxX, double maxY) {
  CDOLVControl* engine = EngineInUse();
  if (!engine) return;
  PAN_CtlFileInfo info = FileInfo(engine);
  tagPAN_Rect r{};
  r.min.x = minX, r.min.y = minY, r.max.x = maxX, r.max.y = maxY;
  double sx = RecordDouble(info, 496), sy = RecordDouble(info, 504);
  // Decided by the scales alone, not by the file type. With a zero scale the corners go to the
  // engine just as the host gave them.
  if (sx != 0 && sy != 0) {
    double ox = RecordDouble(info, 472), oy = RecordDouble(info, 480);
    double x1 = ox + minX * sx, x2 = ox + maxX * sx, y1 = oy + minY * sy, y2 = oy + maxY * sy;
    // A negative scale swaps the corners, so they are sorted again. With origin 100, scale -2 and
    // x from 0 to 10, the mapped values are 100 and 80, and the extents run from 80 to 100.
    r.min.x = std::min(x1, x2), r.max.x = std::max(x1, x2), r.min.y = std::min(y1, y2), r.max.y = std::max(y1, y2);
  }
  IgnoreDOLVError([&] { engine->SetViewExtents(r); });
  ::UpdateWindow(engine->GetSafeHwnd());
}

void CSorvanoXCtrl::SetPageByTitle(const std::string& title) {
  // With a view that has an engine, the view does the whole job, and nothing below runs.
  if (CNyxXView* view = ActiveView(); view && view->Engine()) {
    view->GoToBookmark(title);
    return;
  }
  // The engine window made before the view: the page property follows.
  CDOLVControl* engine = EngineInUse();
  if (!engine) return;
  short page = short(BookmarkPageByTitle(ReadBookmarks(engine), title));
  // Zero or less means no page goes with the title, and the current page stays.
  if (page <= 0) return;
  short before = m_props.page;
  SetPage(page);
  // Compares the stored property before and after SetPage, so the event fires only for a real
  // change and carries the page actually stored.
  if (m_props.page != before) FireEvent(SORVANOX_EVENT_PAGECHANGED, {Variant(m_props.page)});
}

long CSorvanoXCtrl::GetNumPages() {
  // The engine's own count: 0 while no file is shown.
  CDOLVControl* engine = EngineInUse();
  return engine ? long(::SendMessageA(engine->GetSafeHwnd(), PAN_CTLM_GETNUMPAGES, 0, 0)) : 0;
}

// Index 0 is contrast and 1 is anti-aliasing. A result of 0 may be the real setting, a missing
// engine or a failed read.
long CSorvanoXCtrl::ImageOption(int index) {
  CDOLVControl* engine = EngineInUse();
  long v = 0;
  if (engine) IgnoreDOLVError([&] { v = engine->GetImageEx(index); });
  return v;
}

long CSorvanoXCtrl::SetContrast(long value) {
  CDOLVControl* engine = EngineInUse();
  long old = 0;
  if (engine) IgnoreDOLVError([&] {
      // Read before the write, which would overwrite it. If the read fails the new value is not
      // set; if only the write fails, the old value is still returned.
      old = engine->GetImageEx(0);
      engine->SetImageEx(0, int(value));
    });
  return old;
}

long CSorvanoXCtrl::SetAntiAlias(long value) {
  CDOLVControl* engine = EngineInUse();
  PAN_CtlFileInfo info = FileInfo(engine);
  // Only files of type 1 with colour depth 1 take this option; for others nothing is set and 0 is
  // returned. FileInfo accepts a null engine, so the test can come after it.
  if (!engine || info.nType != 1 || info.nColorDepth != 1) return 0;
  long v = 0;
  IgnoreDOLVError([&] {
    engine->SetImageEx(1, int(value));
    v = engine->GetImageEx(1);
  });
  return v;
}
