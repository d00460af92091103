// The viewer control's overlay methods: other files laid over the shown 2D
// drawing, addressed by the number the view's overlay list gives each.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <Overlays.h>
#include <afxdlgs.h>
#include <ctlbase.h>
#include <ole/variant.h>

#include <filesystem>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

using ole::Variant;

namespace {

// Adds, places and removes overlay files on the active view's overlay list, and gives a host
// access to each by its number. Loading goes through OverlaysFor, which checks the view and the
// file; work on an existing overlay goes through FindOverlay or the list itself. Placement is
// either set from the given numbers or finished by the user dragging with the mouse. Changes end
// in RepaintOverlays, which updates the overlays and then invalidates the view.
CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

// Engine option word 0 bit: the engine's own left-button handling, off
// while the user drags an overlay.
constexpr DWORD kEngineMouseBit = 128;

}  // namespace

COverlays* CSorvanoXCtrl::ViewOverlays() const {
  CNyxXView* view = ActiveView();
  return view ? view->Overlays() : nullptr;
}

// Overlays go over 2D drawings only, and only a file that is there is
// laid over one: the list would take a missing file as an empty overlay.
COverlays* CSorvanoXCtrl::OverlaysFor(const std::string& path) const {
  CNyxXView* view = ActiveView();
  std::error_code ec;
  // The error_code form does not throw: a path that cannot be examined simply counts as no file.
  if (!view || view->Is3D() || path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
  return view->Overlays();
}

// Searches by the overlay's number, which is not its position in the list. Null for an unknown
// number or when there is no list.
COverlay* CSorvanoXCtrl::FindOverlay(long id) const {
  COverlays* list = ViewOverlays();
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (list->GetOverlay(i)->GetNumber() == id) return list->GetOverlay(i);
  return nullptr;
}

void CSorvanoXCtrl::RepaintOverlays() {
  CNyxXView* view = ActiveView();
  if (COverlays* list = ViewOverlays()) list->UpdateAll();
  if (view) view->InvalidateViewRect(nullptr, FALSE);
}

long CSorvanoXCtrl::AddOverlay(const std::string& path) {
  COverlays* list = OverlaysFor(path);
  if (!list) return -1;
  // The overlay starts at offset 0, 0 with scale 1. The third-from-last values are the same ones
  // LoadOverlay fills from its arguments.
  int id = list->AddOverlay(path.c_str(), TRUE, 0, 0, 1, FALSE);
  if (id < 0) return -1;
  RepaintOverlays();
  return id;
}

long CSorvanoXCtrl::SelectOverlay() {
  // Asked first, so the user is not shown a file dialog when there is no list to add to.
  if (!ViewOverlays()) return -1;
  CString filter, title;
  // The built-in English text is used when the string resource cannot be loaded.
  if (!filter.LoadString(20048)) filter = "All files (*.*)|*.*||";
  if (!title.LoadString(20052)) title = "Please select an overlay file";
  CFileDialog dlg(TRUE, nullptr, "*.*", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
  dlg.m_ofn.lpstrTitle = title;
  // Cancelling gives -1, the same as a file that could not be added.
  if (dlg.DoModal() != IDOK) return -1;
  return AddOverlay(std::string((LPCSTR)dlg.GetPathName()));
}

BOOL CSorvanoXCtrl::RemoveOverlay(long id) {
  COverlays* list = ViewOverlays();
  // An unknown number gives FALSE without a repaint.
  if (!list || !list->RemoveOverlayNumber(int(id))) return FALSE;
  RepaintOverlays();
  return TRUE;
}

void CSorvanoXCtrl::RemoveOverlays() {
  if (COverlays* list = ViewOverlays(); list && list->GetCount() > 0) {
    list->RemoveAll();
    RepaintOverlays();
  }
}

long CSorvanoXCtrl::LoadOverlay(const std::string& path, double x, double y, double scale, BOOL positionByUser,
                                BOOL sizeByUser) {
  COverlays* list = OverlaysFor(path);
  if (!list) return -1;
  // Nothing is left to the user, so the overlay is added at its final place and no drag follows.
  if (!positionByUser && !sizeByUser) {
    int id = list->AddOverlay(path.c_str(), FALSE, x, y, scale, FALSE);
    if (id >= 0) RepaintOverlays();
    return id;
  }
  CWaitCursor wait;
  // Whatever the user will set starts neutral. With positionByUser set, sizeByUser clear and scale
  // 3, the overlay is added at 0, 0 with scale 3.
  int id = list->AddOverlay(path.c_str(), FALSE, positionByUser ? 0 : x, positionByUser ? 0 : y,
                            sizeByUser ? 1 : scale, FALSE);
  if (id < 0) return id;
  // On success SetOverlayParameters has already repainted, so only the failure branch does it
  // here.
  if (!SetOverlayParameters(id, x, y, scale, positionByUser, sizeByUser)) {
    // A placement the user did not finish leaves no overlay behind.
    list->RemoveOverlayNumber(id);
    RepaintOverlays();
    return -1;
  }
  return id;
}

BOOL CSorvanoXCtrl::SetOverlayParameters(long id, double x, double y, double scale, BOOL positionByUser,
                                         BOOL sizeByUser) {
  COverlay* overlay = FindOverlay(id);
  // The overlay needs a live window, since dragging captures the mouse for it.
  if (!overlay || !overlay->GetControl() || !overlay->GetControl()->GetSafeHwnd()) return FALSE;
  if (!positionByUser && !sizeByUser) {
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0)) return FALSE;
    overlay->ApplyPlacement(scale, x, y);
  } else {
    double s = 1, ox = 0, oy = 0, fourth = 0;
    // Starts from the present placement, so the parts the user is to set keep their current values
    // until the drag.
    overlay->GetPlacement(&s, &ox, &oy, &fourth);
    if (!positionByUser) ox = x, oy = y;
    // Here a scale of zero or less is not an error: the present scale is kept.
    if (!sizeByUser && scale > 0) s = scale;
    overlay->ApplyPlacement(s, ox, oy);
    CDOLVControl* control = overlay->GetControl();
    HWND wnd = control->GetSafeHwnd();
    DWORD saved = 0;
    IgnoreDOLVError([&] {
      saved = control->GetCaps(0);
      // Clears just the one bit and keeps the others, so the engine does not react to the same
      // drag.
      control->SetCaps(0, saved & ~kEngineMouseBit);
    });
    ::SetCapture(wnd);
    CPoint origin;
    CRect before = overlay->GetPageOnScreen(&origin);
    CRect placed = before;
    // The move tracker runs whenever the position is the user's, even if the size is too; the
    // resize tracker runs only when the size alone is.
    bool done = positionByUser ? CDraw::TrackMove(wnd, placed, origin, !sizeByUser)
                               : CDraw::TrackProportionalResize(wnd, placed, origin);
    ::ReleaseCapture();
    // Restored before the result is tested, so an abandoned drag also gives the engine its mouse
    // handling back.
    IgnoreDOLVError([&] { control->SetCaps(0, saved); });
    if (!done || placed.IsRectEmpty()) return FALSE;
    overlay->FitIntoRect(before, placed);
  }
  RepaintOverlays();
  return TRUE;
}

void CSorvanoXCtrl::AddOverlayMembers(ole::DispatchTable& d) {
  d.method(97, "SelectOverlay", VT_I4, {}, [](ole::DispCall& c) {
    c.result() = Variant(LONG(Self(c).SelectOverlay()), VT_I4);
    return S_OK;
  });
  d.method(98, "RemoveOverlay", VT_BOOL, {{VT_I4, "ID"}}, [](ole::DispCall& c) {
    c.result() = Variant(Self(c).RemoveOverlay(c.i4(0)) != FALSE);
    return S_OK;
  });
  d.method(99, "RemoveOverlays", VT_EMPTY, {}, [](ole::DispCall& c) {
    Self(c).RemoveOverlays();
    return S_OK;
  });
  d.method(100, "LoadOverlay", VT_I4,
           {{VT_BSTR, "sFileName"}, {VT_R8, "x"}, {VT_R8, "y"}, {VT_R8, "scale"}, {VT_BOOL, "positionByUser"},
            {VT_BOOL, "sizeByUser"}},
           [](ole::DispCall& c) {
             c.result() = Variant(LONG(Self(c).LoadOverlay(c.text(0), c.r8(1), c.r8(2), c.r8(3), c.boolean(4),
                                                           c.boolean(5))),
                                  VT_I4);
             return S_OK;
           });
  d.method(101, "GetOverlayParameters", VT_BSTR, {{VT_I4, "ID"}, {VT_R8 | VT_BYREF, "x"}, {VT_R8 | VT_BYREF, "y"},
                                                  {VT_R8 | VT_BYREF, "scale"}},
           [](ole::DispCall& c) {
             // For an unknown number the result is an empty name and the host's variables keep
             // their old values.
             COverlay* o = Self(c).FindOverlay(c.i4(0));
             std::string name;
             if (o) {
               double s = 0, x = 0, y = 0, fourth = 0;
               o->GetPlacement(&s, &x, &y, &fourth);
               name = (LPCSTR)o->GetPath();
               // The host's order is x, y, scale, whereas GetPlacement delivers the scale first.
               const double values[] = {x, y, s};
               // Argument 0 is the number, so the outputs are arguments 1 to 3. One that is not a
               // reference to a double, or is null, is skipped without failing the call.
               for (UINT k = 0; k < 3; ++k)
                 if (VARIANT& out = c.arg(k + 1); out.vt == (VT_R8 | VT_BYREF) && out.pdblVal) *out.pdblVal = values[k];
             }
             c.result() = Variant(name);
             return S_OK;
           });
  d.method(102, "GetOverlayFileName", VT_BSTR, {{VT_I4, "ID"}}, [](ole::DispCall& c) {
    COverlay* o = Self(c).FindOverlay(c.i4(0));
    c.result() = Variant(o ? std::string((LPCSTR)o->GetPath()) : std::string());
    return S_OK;
  });
  const char* const placement[] = {"GetOverlayPosX", "GetOverlayPosY", "GetOverlayScale"};
  // Ids 103, 104 and 105 follow the order of the names, and i also picks the value from v.
  for (int i = 0; i < 3; ++i)
    d.method(103 + i, placement[i], VT_R8, {{VT_I4, "ID"}}, [i](ole::DispCall& c) {
      // An unknown number yields 0 for all three; a scale of 0 is thus a hint that no overlay was
      // found.
      double v[3] = {0, 0, 0}, s = 0, fourth = 0;
      if (COverlay* o = Self(c).FindOverlay(c.i4(0))) {
        o->GetPlacement(&s, &v[0], &v[1], &fourth);
        v[2] = s;
      }
      c.result() = Variant(v[i]);
      return S_OK;
    });
  d.method(106, "AddOverlay", VT_I4, {{VT_BSTR, "sFileName"}}, [](ole::DispCall& c) {
    c.result() = Variant(LONG(Self(c).AddOverlay(c.text(0))), VT_I4);
    return S_OK;
  });
  d.method(107, "SetOverlayParameters", VT_BOOL,
           {{VT_I4, "ID"}, {VT_R8, "x"}, {VT_R8, "y"}, {VT_R8, "scale"}, {VT_BOOL, "positionByUser"},
            {VT_BOOL, "sizeByUser"}},
           [](ole::DispCall& c) {
             c.result() = Variant(Self(c).SetOverlayParameters(c.i4(0), c.r8(1), c.r8(2), c.r8(3), c.boolean(4),
                                                               c.boolean(5)) != FALSE);
             return S_OK;
           });
}
