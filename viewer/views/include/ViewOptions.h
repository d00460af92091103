// Display options of the profile brought onto an engine control: only what
// differs from the control's current values is sent, then the control repaints.
#pragma once

class CCfg3DPMIDlg;
class CDOLVControl;
class CView;
class IPanConvertView;

// Applies the [BaseFont], [Options] and [ECAD] display settings of the
// application's profile to control (the view's own control or one of its
// overlay controls). 1, or 0 when either is missing.
int ApplyViewOptions(CView* view, CDOLVControl* control);

// The display-part word (option 6 of the control) built from the profile's
// SHOW* keys: a set bit hides fills 0x1, text 0x2, dimensions 0x8, external
// references 0x10, line styles 0x20, line weights 0x80.
unsigned long DisplayPartsFromProfile();

// After the options sheet closed with OK: when its 3D PMI page changed, the
// view's model tree is built again with the page's tree and view filters.
// 1, or 0 when either is missing.
int ApplyOptionsSheetToView(IPanConvertView* view, const CCfg3DPMIDlg* page);
