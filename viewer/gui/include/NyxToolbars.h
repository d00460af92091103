// The toolbar builder of a frame: the per-mode toolbar groups (view,
// compare, markup, thumbnail, 3D view, 3D markup, PDF) docked at the top of
// the frame, each bar shown only while its [Toolbars] key allows it.
#pragma once

#include <bcgp.h>

#include <vector>

class CNyxToolbars {
 public:
  // Toolbar modes of the builder (the document kind whose bars are shown).
  enum { kModeNone = 0, kModeThumbnail = 5, kMode3DView = 6, kMode3DMarkup = 7, kModeNoDocument = 9 };

  explicit CNyxToolbars(CFrameWnd* frame);
  ~CNyxToolbars();

  // Makes every bar with its default buttons; FALSE when a bar cannot be made.
  BOOL CreateToolbars();
  // Show command 5 shows, 0 hides the bars of a group (a bar whose
  // [Toolbars] key is 0 stays hidden); FALSE when the group's bars do not
  // exist. now: the frame is re-laid out at once.
  BOOL ShowViewToolbars(int show, BOOL now);
  BOOL ShowCompareToolbars(int show, BOOL now);
  BOOL ShowMarkupToolbars(int show, BOOL now);
  BOOL ShowThumbnailToolbar(int show, BOOL now);
  BOOL Show3DViewToolbars(int show, BOOL now);
  BOOL Show3DMarkupToolbars(int show, BOOL now);
  BOOL ShowPdfToolbar(int show, BOOL now);
  // The main view toolbar alone.
  BOOL ShowNoDocumentToolbar(int show, BOOL now);

  // Every bar back to its default buttons.
  void ResetAll();
  void RefreshLayout();
  // The combo boxes of the bars emptied (and filled from the view when it
  // has what they list); 1.
  int RefreshCombos(CView* view);
  // Gives each drop-down button its default command.
  void ApplyDropDownDefaults();
  // The default command of a drop-down command; 0 for another command.
  static UINT GetDropDownDefault(UINT id);

  // The bar of a [Toolbars] key ("VM_MAIN", ...); null when absent.
  CBCGPToolBar* GetBar(LPCSTR key) const;
  // The mode of the last group shown (kModeNone when none).
  int GetMode() const { return m_nMode; }

 private:
  struct Bar {
    const char* key;
    int group;
    CBCGPToolBar* bar;
  };
  BOOL ShowGroup(int group, int show, BOOL now);

  CFrameWnd* m_pFrame;
  std::vector<Bar> m_bars;
  int m_nMode = kModeNone;
};
