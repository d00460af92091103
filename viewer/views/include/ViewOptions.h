// Display options of the profile brought onto an engine control: only what
// differs from the control's current values is sent, then the control repaints.
#pragma once

class CDOLVControl;
class CView;

// Applies the [BaseFont], [Options] and [ECAD] display settings of the
// application's profile to control (the view's own control or one of its
// overlay controls). 1, or 0 when either is missing.
int ApplyViewOptions(CView* view, CDOLVControl* control);

// The display-part word (option 6 of the control) built from the profile's
// SHOW* keys: a set bit hides fills 0x1, text 0x2, dimensions 0x8, external
// references 0x10, line styles 0x20, line weights 0x80.
unsigned long DisplayPartsFromProfile();
