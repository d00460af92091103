// The compare documents' shared side steps: drop, colours, result rebuild,
// settings by file kind and extent alignment.
#include <ComDocSides.h>

#include <3DComControl.h>
#include <ComControl.h>
#include <DOLVException.h>
#include <profileutils.h>
#include <uilang.h>

namespace {

// A square of 100 by 100 far outside the view (-32668 minus -32768 is 100). Windows are created
// here and stay out of sight until they are placed.
const RECT kOffScreen{-32768, -32768, -32668, -32668};

}  // namespace

// On failure the half-made control is deleted and model is null again, so the caller has nothing
// to clean up.
BOOL CreateCompareModelSide(C3DComControl*& model, CComView* view, PAN_NOTIFYPROC notify, LPCSTR password) {
  try {
    model = new C3DComControl;
    model->SetOwner(view);
    model->Create3D(kOffScreen, view, 100, notify, nullptr, FALSE);
    if (password) model->SetPassword(password);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    delete model;
    model = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CreateCompareCaptionWindows(CComWnd* (&windows)[3], CComView* view, bool showAll) {
  const char* titles[3] = {"IDS_COMPARE_FILE1", "IDS_COMPARE_FILE2", "IDS_COMPARE_RESULT"};
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  for (int i = 0; i < 3; ++i) {
    auto* w = new CComWnd;
    // Stored before Create, so a window that fails is still in the array and DestroyCompareSides
    // can delete it along with the earlier ones. This function frees nothing itself.
    windows[i] = w;
    w->SetOwner(view);
    if (!w->Create(AFX_WND_CLASS, CTranslationUtils::sTranslate(titles[i]), style, CRect(kOffScreen), view, 100))
      return FALSE;
    if (showAll) w->ShowWindow(SW_SHOW);
  }
  // Without showAll the result window is the one shown; the two file windows stay hidden.
  if (!showAll) windows[2]->ShowWindow(SW_SHOW);
  return TRUE;
}

// Unlike CreateCompareModelSide, a failure leaves the objects made so far in first and second, and
// the caller has to drop them.
BOOL CreateCompareFileSides(CComControl*& first, CComControl*& second, CComView* view, PAN_NOTIFYPROC notify,
                            LPCSTR password) {
  try {
    const char* titles[2] = {"IDS_COMPARE_FILE1", "IDS_COMPARE_FILE2"};
    CComControl** sides[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
      auto* c = new CComControl;
      *sides[i] = c;
      c->SetOwner(view);
      c->CreateSide(kOffScreen, nullptr, view, 100, notify, nullptr, FALSE);
      if (password) c->SetPassword(password);
      c->SetWindowText(CTranslationUtils::sTranslate(titles[i]));
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  return TRUE;
}

void DropCompareSide(CComControl*& side, CComView* view) {
  if (!side) return;
  // The view must let go of the side before it is deleted, or its active side would point to freed
  // memory.
  if (view && view->GetActiveSide() == side) view->SetActiveSide(nullptr);
  // Set before DestroyWindow, because destroying a window sends messages to it while it goes down.
  side->SetClosing(TRUE);
  try {
    side->DestroyWindow();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // Reached after an exception too, so the object is freed and the caller's pointer cleared in
  // both cases.
  delete side;
  side = nullptr;
}

void DestroyCompareSides(CComView* view, CComControl*& result, CComControl*& first, CComControl*& second,
                         C3DComControl*& model, CComWnd* (&windows)[3], void (*drop)(CComControl*&, CComView*)) {
  // The result goes before the two files, since RebuildResultSide may have created it from the
  // first one.
  drop(result, view);
  drop(first, view);
  drop(second, view);
  if (model) {
    // A reference to C3DComControl* cannot bind to the CComControl*& that drop takes, hence the
    // local pointer. The caller's model is already null while the control is being destroyed.
    CComControl* control = model;
    model = nullptr;
    drop(control, nullptr);
  }
  for (CComWnd*& w : windows) {
    if (!w) continue;
    if (view && view->GetActive3DWindow() == w) view->SetActive3DWindow(nullptr);
    if (w->GetSafeHwnd()) w->DestroyWindow();
    delete w;
    w = nullptr;
  }
}

void SetCompareSideColours(CComControl* side, COLORREF background, bool threeD) {
  if (!side || !side->GetSafeHwnd()) return;
  const int kind = side->FileInfo().nType;
  // Light means that at least one colour channel is 0x80 or more: 0x404040 is dark, 0xFF0000 is
  // light. A dark background for kinds 3 to 6 is replaced by grey 0xC0C0C0 and so gets black as
  // foreground.
  bool light = (background & 0x808080) != 0;
  if (kind >= 3 && kind <= 6 && !light) {
    background = 0xC0C0C0;
    light = true;
  }
  COLORREF fg = light ? 0x000000 : 0xFFFFFF;
  // In 3D the colour from the profile replaces the black or white chosen above.
  if (threeD) fg = (COLORREF)CProfileUtils::GetProfileIntA("Options", "ENTITYDEFAULTCOLOR", 0x808040);
  side->SetFgBgColor(0, fg);
  side->SetFgBgColor(1, background);
}

// Replaces the result control by a new one in the same place and makes it active again if the old
// one was. The place and the active state must be read before DropCompareSide, which destroys
// both. Without an old window the new one starts at kOffScreen.
BOOL RebuildResultSide(CComControl*& result, CComControl* first, CComView* view, PAN_NOTIFYPROC notify) {
  if (!view || !first) return FALSE;
  CComSyncOff hold(view);
  RECT place = kOffScreen;
  bool wasActive = false;
  if (result) {
    if (result->GetSafeHwnd()) {
      CRect r;
      result->GetWindowRect(&r);
      view->ScreenToClient(&r);
      place = r;
      result->SetWindowPos(nullptr, -32768, -32768, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    }
    wasActive = view->GetActiveSide() == result;
    DropCompareSide(result, view);
  }
  auto* fresh = new CComControl;
  fresh->SetOwner(view);
  try {
    // Comparable files give a result created from the first side. Otherwise it is created without
    // one, and further modes and caps are switched off.
    if (view->AreComparableFiles()) {
      fresh->CreateSide(place, first, view, 100, notify, nullptr, TRUE);
      fresh->EnableModes(0x10, FALSE);
    } else {
      fresh->CreateSide(place, nullptr, view, 100, notify, nullptr, TRUE);
      fresh->EnableModes(0x34, FALSE);
      fresh->EnableCaps(0x1E0, FALSE);
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    delete fresh;
    // The old result has already gone, so its area must be repainted; result stays null for the
    // caller.
    view->InvalidateRect(&place, TRUE);
    return FALSE;
  }
  result = fresh;
  fresh->SetWindowText(CTranslationUtils::sTranslate("IDS_COMPARE_RESULT"));
  if (wasActive) view->SetActiveSide(fresh);
  return TRUE;
}

void ApplySideKindSettings(CComControl* side, CComView* view, COLORREF background, bool threeD, bool skipShownPage) {
  side->ReloadFileInfo();
  const PAN_CtlFileInfo& f = side->FileInfo();
  // Read before the zoom and page calls below and applied again after them, so the side keeps its
  // rotation and flip.
  const WORD rotation = side->GetRotation(), flip = side->GetFlip();
  if (f.nType == 1 || f.nType == 2) {
    side->EnableModes(0x20, FALSE);
    side->EnableModes(0x4, TRUE);
    side->SetLMBAction(2);
    side->SetRMBAction(0);
    SetCompareSideColours(side, background, threeD);
    if (f.nType == 1) {
      if (view) {
        CComControl* active = view->GetActiveSide();
        // Zoom takes no side, so this one is made active for the call and the former active side
        // is put back afterwards. RASTERFIT other than 0 chooses zoom 3, 0 chooses 4.
        view->SetActiveSide(side);
        view->CBaseComView::Zoom(CProfileUtils::GetProfileIntA("Options", "RASTERFIT", 1) ? 3 : 4, 1.0);
        view->SetActiveSide(active);
      }
      side->Rotate(rotation);
      side->Flip(flip);
      if (f.nColorDepth == 1) {
        side->SetImageEx(1, CProfileUtils::GetProfileIntA("Options", "AntiAlias", 1));
        side->SetImageEx(2, CProfileUtils::GetProfileIntA("Options", "Invert", 0));
        side->SetImageEx(0, CProfileUtils::GetProfileIntA("Options", "Contrast", 0));
      }
    } else {
      // Page 0 means that no page is given. With skipShownPage a side already on page 3 is not set
      // to page 3 again.
      if (f.Insert.nPage > 0 && !(skipShownPage && f.Insert.nPage == int(side->GetPage())))
        side->SetPage(UINT(f.Insert.nPage), FALSE);
      side->Rotate(rotation);
      side->Flip(flip);
    }
  } else if (f.nType >= 3 && f.nType <= 6) {
    side->EnableModes(0x24, FALSE);
    side->SetLMBAction(1);
    side->SetRMBAction(0);
    SetCompareSideColours(side, background, threeD);
  } else {
    side->SetLMBAction(0);
    side->SetRMBAction(0);
  }
}

// Only the low 16 bits of page count, so 0x10000 is taken as no page and the source's page is
// used. A source on page 1 leaves the model's page alone.
void SetFirstModelPage(C3DComControl* model, CDOLVControl* source, int page) {
  if ((page & 0xFFFF) != 0) {
    model->SetPage(UINT(page & 0xFFFF), FALSE);
    model->Paint();
  } else if (source && source->GetPage() != 1) {
    model->SetPage(source->GetPage(), FALSE);
  }
}

// The view range of other is carried over in r through three mappings, each working on the result
// of the one before, so their order matters. The outer two use opposite flags, FALSE for other and
// TRUE for target.
void AlignSideToOther(CComControl* other, CComControl* target) {
  tagPAN_Rect r{};
  other->GetViewExtents(r);
  MapRangeToControl(other, r, FALSE, 1.0);
  MapRangeBetweenControls(other, target, r, TRUE);
  MapRangeToControl(target, r, TRUE, 1.0);
  target->SetViewExtents(r);
}
