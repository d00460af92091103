// The toolbar builder of a frame: eighteen toolbars made through the GUI
// factory and filled from the command catalogue, shown and hidden with the
// document mode, plug-in markup entity commands, and the toolbar combo boxes
// (font, size, markup, markup layer, layer set, coordinate system).
#pragma once

#include <NyxCmdDefs.h>
#include <afxwin.h>

#include <memory>
#include <string>
#include <vector>

class INyxToolBar;
class INyxGuiFactory;
class INyxGuiManager;

// A markup entity plug-in record as the builder reads it.
struct NyxEntityPluginRecord {
  char imageFile[260] = {};
  int imageRef = 0;
  int present = 0;  // non-zero when usable
  int index = 0;    // the plug-in's index
  int flags = 0;    // bit 0 usable in 2D, bit 1 usable in 3D
};

// One user coordinate system as the coordinate-system combo lists it.
struct NyxUcsEntry {
  int id = 0;
  std::string name;
  bool exists = true;
  bool current = false;
};

// What the builder asks of the program about its views and documents (the
// program knows the view classes; the builder does not).
class INyxToolbarHost {
 public:
  virtual ~INyxToolbarHost() = default;
  // The document type code of the view's document (0 for none).
  virtual int GetDocType(CView* view) = 0;
  virtual BOOL IsEcadDocument(CView* view) = 0;
  virtual BOOL IsMarkupView(CView* view) = 0;
  // A compare view that shows a 3D compare document.
  virtual BOOL Is3DCompareView(CView* view) = 0;
  // Record n (from 1) of the markup view's plug-in list; 0 out of range.
  virtual int GetEntityPluginRecord(CView* view, int n, NyxEntityPluginRecord* record) = 0;
  // The view refills and selects its layer sets.
  virtual void UpdateLayerSetCombo(CView* view) = 0;
  // The names of the view's layer sets (document and page sets); FALSE for none.
  virtual BOOL GetLayerSetNames(CView* view, CStringArray& names) = 0;
  // The window of the document's markup control (null without).
  virtual CWnd* GetMarkupControl(CView* view) = 0;
  // File name of markup i of the control's list; FALSE past its end.
  virtual BOOL GetMarkupFileName(CWnd* control, int i, CString& name) = 0;
  virtual BOOL IsInteractive(CView* view) = 0;
  // The view's coordinate systems and whether the user may choose one;
  // FALSE for a view without them.
  virtual BOOL GetUcsEntries(CView* view, std::vector<NyxUcsEntry>& entries, BOOL* enabled) = 0;
  virtual BOOL IsBusy() = 0;
  // The owner's toolbar popup menu (menu 259); null when it has none.
  virtual HMENU GetToolbarPopupMenu(CFrameWnd* owner) = 0;
  virtual INyxGuiManager* GetGuiManager() = 0;
};

class CNyxToolbars : public CObject {
  DECLARE_DYNAMIC(CNyxToolbars)
 public:
  enum { kToolbarCount = 18, kPluginPlaces = 25 };
  // Toolbar numbers.
  enum {
    kViewMain = 1, kViewAux, kEcadMain, kEcadAux, k3DViewMain, k3DViewAux, kCompareMain, kCompareAux,
    k3DCompareMain, kThumbnails, kPdf, kMarkupMain, kMarkupProps, kMarkupEntities, k3DMarkupMain,
    k3DMarkupProps, k3DMarkupEntities, kImages
  };
  // Current modes.
  enum { kModeNone = 0, kModeView = 1, kModeCompare = 2, kModeMarkup = 3, kModeThumbnail = 5, kMode3DView = 6,
         kMode3DMarkup = 7, kModePlainView = 9 };

  // The owner frame parents the toolbars; the caller frame is the one that
  // made the builder (the main frame passes itself twice).
  CNyxToolbars(CFrameWnd* owner, CFrameWnd* caller);
  ~CNyxToolbars() override;

  // The program's answers about its views; null: no view is anything special.
  static void SetHost(INyxToolbarHost* host);
  static INyxToolbarHost* GetHost();

  // Definitions, categories, toolbars and their lists; 0 at the first step
  // that fails.
  int Create();
  int CreateDefinitions();
  int CreateCategories();
  int CreateToolbars();
  void BuildAllLists();

  // Show (non-zero, passed to the toolkit as given) or hide the toolbars of
  // a mode; 0 when one of them is absent.
  int ShowViewToolbars(int show, int unused);
  int ShowPlainViewToolbars(int show, int unused);
  int ShowCompareToolbars(int show, int unused);
  int Show3DViewToolbars(int show, int unused);
  int ShowMarkupToolbars(int show, int unused);
  int Show3DMarkupToolbars(int show, int unused);
  int ShowThumbnailToolbar(int show, int unused);
  int ShowPdfToolbar(int show, int unused);

  // After the toolkit restored saved toolbars (plain buttons only): combo
  // and menu buttons back, combos filled for the view; 1.
  int RestoreToolbarControls(CView* view);
  void RelayoutVisibleToolbars();
  // Commands and command updates of every toolbar go to the frame (the
  // in-place frame whose bars live in a container's frame); null gives them
  // back to the frame that parents the bars.
  void BindFrame(CFrameWnd* frame);
  CFrameWnd* GetBoundFrame() const { return m_pBound; }
  // Idle update: each shown toolbar updates its buttons through the bound
  // frame's command routing (the owner's without one).
  void IdleUpdate();
  void ResetMenuButtonDefaults();
  // The catalogue into the toolkit's customisation dialog; 0 without manager.
  int RegisterCommands();

  // ---- toolbar combo boxes
  // The control of the first combo button of the command and its selection;
  // null and -1 when there is none.
  CComboBox* GetComboBox(UINT id, int* selection);
  // index >= 0 selects that entry in every combo of the command; otherwise
  // the font-size combos show the text.
  void SetComboText(int index, UINT id, LPCSTR text);
  // 12, or the first font-size combo's number when above 0.
  void GetFontSize(int* size);
  // "Arial", or the face of entry index of the font-name combo.
  void GetFontName(int index, char* face, int size);
  int GetActiveLayerSet(CString& name, DWORD_PTR* value);
  int OnActiveUcsCombo();
  void FillActiveLayerCombo(CWnd* markupControl, int markup);
  void SelectActiveMarkup(CWnd* markupControl);
  void SetFontCombos(const LOGFONTA* font, BOOL sizeBlank, BOOL faceBlank);
  void UpdateFromMarkup(CWnd* markupControl, CView* view);
  void UpdateUcsCombo(CView* view);
  void FillLayerSetCombo(CView* view);
  static void SetComboDropWidth(CComboBox* combo);

  // ---- state
  INyxToolBar* GetToolbar(int n) const;
  // The toolkit window of toolbar n (null when absent).
  CWnd* GetToolbarWnd(int n) const;
  // The definition list of toolbar n (null when absent).
  const CNyxCmdDefList* GetList(int n) const;
  const CNyxCmdCatalogue& GetCatalogue() const { return m_catalogue; }
  int GetMode() const { return m_nMode; }
  // The plug-in command of a place (0 when empty); is3D: the 3D places.
  int GetPluginCommand(int place, bool is3D) const;

 private:
  CView* ActiveView() const;
  INyxGuiFactory* Factory() const;
  int CreateImageToolbar();
  int FillImageToolbar();
  void FillToolbar(int n);
  void BuildViewLists();
  void BuildCompareLists();
  void BuildPdfList();
  void BuildThumbnailList();
  void BuildMarkupLists(CView* view);
  void Build3DViewLists(CView* view);
  void Build3DMarkupLists(CView* view);
  void MakePluginCommands(CView* view, bool is3D);
  CNyxCmdDefList* NewList(int n);
  void AddIds(CNyxCmdDefList& list, std::initializer_list<int> ids);
  void Add(CNyxCmdDefList& list, int id);
  void RestoreButtons(int n);
  void ShowBy(int n, int show, LPCSTR key);
  void Hide(int n);
  void Release();

  CFrameWnd* m_pOwner;
  CFrameWnd* m_pCaller;
  CFrameWnd* m_pBound = nullptr;
  INyxToolBar* m_bars[kToolbarCount] = {};
  std::unique_ptr<CNyxCmdDefList> m_lists[kToolbarCount];
  CNyxCmdDefList m_lineColors, m_fillColors, m_fillTypes, m_renderModes;
  CNyxCmdCatalogue m_catalogue;
  std::unique_ptr<CNyxCmdDef> m_plugins2D[kPluginPlaces];
  std::unique_ptr<CNyxCmdDef> m_plugins3D[kPluginPlaces];
  int m_nMode = kModeNone;
};
