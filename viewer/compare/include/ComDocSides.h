// The steps the compare documents share over their sides: making them,
// dropping a side,
// dropping all sides, the colour rule, building the result side again, the settings of a side
// whose file just opened and the alignment of a side's extents to the other.
#pragma once

#include <ComView.h>

// Clears the view's first synchronisation switch (its redraw suspension of
// the sides) for a scope.
class CComSyncOff {
 public:
  explicit CComSyncOff(CComView* view) : m_pView(view), m_nSaved(view ? view->m_nSync1 : 1) {
    if (view) view->m_nSync1 = 0;
  }
  ~CComSyncOff() {
    if (m_pView) m_pView->m_nSync1 = m_nSaved;
  }
  CComSyncOff(const CComSyncOff&) = delete;
  CComSyncOff& operator=(const CComSyncOff&) = delete;

 private:
  CComView* m_pView;
  int m_nSaved;
};

// Makes the sides of a compare off-screen in the view, owned by it; the
// engine windows tell notify. A password given is set on each engine side.
// The 3D side: false, with none, when the engine refuses it.
BOOL CreateCompareModelSide(C3DComControl*& model, CComView* view, PAN_NOTIFYPROC notify, LPCSTR password);
// The caption windows of the first model, the second and the result:
// false when one cannot be made; all shown, or only the result's.
BOOL CreateCompareCaptionWindows(CComWnd* (&windows)[3], CComView* view, bool showAll);
// The first and second file sides with their titles: false when the engine
// refuses one (what was made stays for the document's drop).
BOOL CreateCompareFileSides(CComControl*& first, CComControl*& second, CComView* view, PAN_NOTIFYPROC notify,
                            LPCSTR password);

// Destroys and deletes a side (null afterwards); the view no longer has it
// as its active side.
void DropCompareSide(CComControl*& side, CComView* view);

// Drops the result, first and second sides, the 3D side and the three
// caption windows, each side by drop (DropCompareSide unless the document
// has more to undo).
void DestroyCompareSides(CComView* view, CComControl*& result, CComControl*& first, CComControl*& second,
                         C3DComControl*& model, CComWnd* (&windows)[3],
                         void (*drop)(CComControl*&, CComView*) = DropCompareSide);

// The side's colours over the background: a design (kinds 3 to 6) is never
// drawn on a dark background (light grey instead); the foreground is black
// on a light background, white on a dark one, and the 3D compare's
// [Options] ENTITYDEFAULTCOLOR in 3D.
void SetCompareSideColours(CComControl* side, COLORREF background, bool threeD);

// Makes the result side again over the first side (a copy of it when the
// sides are comparable, else an empty side without scrolling and zooming),
// at the old result's place and active when the old one was; the old result
// is dropped. False, with no result, when the engine refuses the window.
BOOL RebuildResultSide(CComControl*& result, CComControl* first, CComView* view, PAN_NOTIFYPROC notify);

// The settings of a side by the kind of the file it just opened (the
// password already asked): mouse actions, modes and colours; a raster fits
// by [Options] RASTERFIT and takes the image settings, a drawing its insert
// page. skipShownPage leaves the page alone when it is the one shown.
void ApplySideKindSettings(CComControl* side, CComView* view, COLORREF background, bool threeD, bool skipShownPage);

// The page a first model opens at: page's low word when set (then drawn),
// else the page of source when that is not the first.
void SetFirstModelPage(C3DComControl* model, CDOLVControl* source, int page);

// Shows in target what other shows, mapped between the two files.
void AlignSideToOther(CComControl* other, CComControl* target);
