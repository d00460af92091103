// The markup view: the main view of a view document with markup mode on top.
// It keeps the document's markup control in step with the engine window
// (page, extents, visible area, orientation, background), rotates and
// mirrors the markups, draws them into printed pages, and runs markup mode:
// creating the control, loading, saving and leaving it.
#pragma once

#include <MarkupControl.h>
#include <MarkupFilterSettings.h>
#include <MarkupMeasure.h>
#include <NyxView.h>
#include <NyxViewStateProxy.h>
#include <viewcore/panmrkview.h>

#include <functional>
#include <string>
#include <vector>

#ifndef ID_MARKUP_OBJECT_ROTATE
#define ID_MARKUP_OBJECT_ROTATE 41298
#endif

// One entity kind the markup control offers through its plug-ins.
struct MarkupEntityKind {
  CString strKindName;     // the plug-in's kind name ("Cloud", "OLE", ...)
  CString strDisplayName;  // menu text, at most 80 characters
  int32_t nBitmap = 0;     // button picture; 0 none
  CString strImageFile;    // the plug-in library that carries the picture
  int32_t nKind = 0;       // the control's kind code
  int bShown = 0;          // offered in the entity menu
  int nMenuPosition = 0;   // among the shown kinds
  int nViewCode = 0;       // 1026..1040 for the kinds the view knows by name
  int32_t dwFlags = 0;
};

// A measurement taken as a polyline (cumulative distance) or polygon (area)
// for a markup: its points, one flag per point (1: the point was snapped),
// the length or area and its unit code.
struct MrkPolylineMeasure {
  std::vector<tagPAN_Point> points;
  std::vector<bool> flags;
  double value = 0;
  uint16_t unit = 0;
};

class IPanUserPersistDataSet;
struct MRK_ItemInfo;

// What the link dialog shows and answers: the link kind, the attachment
// option (link flag 0x2), and the link texts of the entity record.
struct MarkupLinkFields {
  int nKind = MRK_LINK_DOCUMENT;
  BOOL bOption = FALSE;
  BOOL bAttachment = FALSE;  // a new attachment: the dialog opens on it
  CString strText;           // shown in lists and choosers
  CString strTip;
  CString strDialog;         // a further text of the dialog
  CString strTarget;
  CString strSecond;
  CString strLocalCopy;      // an attachment's local copy, when there is one
};

// An entity's reference to one item of a user-data set (-1 without one), and
// references written into a record's user data (replacing what it held).
int ReadEntityReference(CMarkupControl* markup, int32_t id, IPanUserPersistDataSet* set);
void WriteEntityReferences(MRK_CtlEntity& rec, const std::vector<std::pair<IPanUserPersistDataSet*, int>>& refs);

class CMarkupView;
class CNoteInfo;
class CNoteEntryInfo;
class CMrkUserDataMngr;
class CMrkUserDataSets;
class CToolTipCtrl;
class CMrkEntityTip;
class CMrkAttachToDlg;
class CSymbolsDialog;

// The markup view's view-state proxy: the main view's operations, and the
// markup's rotation, mirror state and transform for the view states.
class CNyxMrkViewStateProxy : public CNyxViewStateProxy {
 public:
  explicit CNyxMrkViewStateProxy(CMarkupView* view);
  void SetMarkupRotation(int degrees, int scope) override;
  void SetMarkupFlip(int state, int scope) override;
  int GetMarkupFlip(int scope) override;
  int GetMarkupRotation(int scope) override;
  void SetMarkupTransform(const hmatrix& matrix) override;

 private:
  // The markup view while the base still holds it.
  CMarkupView* View() const;
  CMarkupView* m_pMrkView;
};

// The header column's width (x) and the header row's height (y) of a
// table-like document as the engine reports them; 0 where it does not.
tagPAN_Point TableHeaderSize(CDOLVControl* control);

class CMarkupView : public CNyxView, public IPanMrkView {
  DECLARE_DYNCREATE(CMarkupView)
 public:
  CMarkupView();
  ~CMarkupView() override;

  // The document's markup control; null without a document or outside
  // markup mode.
  CMarkupControl* GetMarkupControl() const;
  CNyxMarkupControl* GetNyxMarkupControl() const;
  // The control has a window that is visible and holds at least one markup
  // (the condition of the rotate and mirror requests).
  BOOL HasVisibleMarkups() const;

  // ---- synchronisation with the engine window ---------------------------
  // Page is 1-based; a text document always uses markup page 0.
  int SetMarkupPage(int page);
  // Sends the drawing's rotation and mirror state and rounds the markup's
  // own rotation to whole degrees; 0 for a 3D view, 1 otherwise.
  int SyncMarkupOrientation();
  // The orientation and an identity transform (2D), or the 3D transform.
  int SyncMarkupTransform();
  int Sync3DMarkupTransform();
  void ApplyMarkupTransform(CMarkupControl* markup, bool model3D);
  int Restore3DMarkupTransform();
  // The engine shows another page (1-based); 1 unless the main view's page
  // change failed.
  virtual int OnMarkupPageChanged(int page);
  void SyncMarkupExtents();
  void SyncMarkupViewRect();
  void PositionMarkupWindow();
  void SyncMarkupBackground();
  // The extents of the active markup's entities; false without entities
  // (the rectangle is left alone).
  BOOL GetMarkupExtents(tagPAN_Rect& rect);
  // Widens range by the markup extents unless flag is set on a text
  // document; 1.
  int UnionMarkupExtents(tagPAN_Rect& range, BOOL flag);

  // ---- the markup's own orientation (frame 1: the drawing's) -----------
  void SetMarkupRotation(double angle, int frame);
  void SetMarkupMirror(int state, int frame);
  // Turns the markups by a quarter: clockwise -90, else +90, reversed when
  // exactly one axis is mirrored; the angle stays in 0..359.
  void RotateMarkups(BOOL clockwise, int frame);
  // Mirrors about the horizontal (TRUE) or the vertical axis.
  void FlipMarkups(BOOL horizontalAxis, int frame);
  // After the markups alone turned or mirrored: a PDF shown by the PDF
  // viewer repaints every window inside the engine window (its picture
  // window is one); any other view is invalidated.
  void RedrawTurnedMarkups();
  // The cursor the PDF viewer's window sets for the point under the mouse.
  HCURSOR PdfViewerCursor();

  // ---- printing ---------------------------------------------------------
  // Draws the markups of page (1-based) over a printed page: drawing is the
  // page's drawing rectangle, device its place on the DC in logical units.
  // The markups print in their true colours; property 8 is given back.
  int PrintMarkups(HDC hdc, int page, const tagPAN_Rect& drawing, const RECT& device, int tilesAcross,
                   int tilesDown, BOOL optionsFlag);
  // The drawing of page and its markups onto device (logical units).
  BOOL PrintPage(HDC hdc, int page, const RECT& device);
  // Notes laid out for printing: 1 when there are note pages.
  int BeginNotePrint(const std::vector<int32_t>& ids, MRK_CtlNotePrint& layout);
  void PrintNotePage(HDC hdc, const MRK_CtlNotePrint& layout, int notePage);
  void EndNotePrint();
  // The print job's notes sheets: the notes under a page's sheets, laid
  // out after the last page, printed a sheet at a time.
  BOOL HasPrintNotes() override { return HasNotes(); }
  void CollectPrintNotes(CObList& notes, int count, const tagPAN_Rect* ranges) override;
  void LayoutPrintNotes(CObList& notes, PAN_CtlPrintOptions& record) override;
  void PrintNotesSheet(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& record, int sheet) override;
  void EndPrintNotes() override;
  // The notes laid out for the print job under way.
  MRK_CtlNotePrint m_notePrint{};

  // ---- markup mode ------------------------------------------------------
  // The markup folder of a document ("Markup Options" USERREDLINEPATH and
  // REDAUTOPATH): "nyxred" beside it, its own folder, or one folder for all.
  static CString MarkupFolderFor(LPCSTR documentPath);
  // Creates the document's markup control over the view and configures it
  // from the profile; 0 when the library or the window cannot be made.
  int CreateMarkupControl();
  // The hover tip over the markup-control window (made once, inactive until
  // an entity is pointed at); setting it up also starts the text extraction
  // library, whose users this process never gives back.
  void CreateEntityTip();
  CToolTipCtrl* GetEntityTip() const;
  // The tip with its body and caption windows (none before the control).
  CMrkEntityTip* GetEntityTipWindows() const { return m_pEntityTip; }
  void DestroyEntityTip();
  // The entity under the mouse (l its id or 0, w 1 over a link's active
  // spot): the cursor the control shows (0 keeps its own), the tip with the
  // entity's author, time and text, and the link text in the status bar.
  afx_msg LRESULT OnEntityHover(WPARAM w, LPARAM l);
  // The tip's body text, in a font of the entity's character set.
  void SetEntityTipText(const CString& body, BYTE charSet);
  void ShowEntityTip(BOOL body, const CString& author, const CString& time, BOOL show);
  // The hyperlink history dialog, then back along the chosen entry; going
  // back leaves markup mode first (offering to save) unless the entry is a
  // saved view of this very document.
  void OnHyperlinkHistory();
  void OnMarkupGoBack();
  // Fills the More entity menu (item 32179 of the menu bar, or of the given
  // menu) with the shown plug-in kinds this view offers, or removes it.
  void BuildEntityMenu(HMENU bar = nullptr);
  void BuildEntityMenu(int) override { BuildEntityMenu(HMENU(nullptr)); }
  // Markups opened while markup mode runs: the markup tab, toolbars, menus.
  int OnEnterMarkupMode();
  // The 3D attach-to dialog (made on first use in 3D markup); null outside.
  CMrkAttachToDlg* GetAttachToDialog(BOOL create);
  // The symbols command: the sheet shown, or hidden while it shows.
  void UpdateSymbolsCommand(CCmdUI* ui);
  void OnEntitiesSymbol();
  void DestroySymbolsDialog();
  CSymbolsDialog* GetSymbolsDialog() const { return m_pSymbols; }
  // Hides the floating symbols sheet, when it is open (Escape, a measurement taken for a markup).
  void HideToolPalettes();
  void DestroyAttachToDialog();
  // The floating window of 3D markups (the attach-to choices) is hidden.
  void HideFloatingMarkupWindow() override;
  // 1 when markups were opened or a new one started; interactive: the user
  // chooses the files in the markup-files dialog, else one new markup.
  int EnterMarkupMode(BOOL interactive);
  // The hyperlink way back: the markups open now (their files and
  // visibility), and opening such a list again.
  BOOL GetLinkMarkups(CLinkMarkups& markups) override;
  // Markup files named by a list (the way back, a listed entry): a plain
  // document opens them, a document-management document fetches them from
  // its library first. False when no markup control stands afterwards.
  BOOL OpenListedMarkups(const std::vector<CString>& files) override;
  // 0 when the user cancelled while asked; writes the drawing defaults to
  // the profile and drops the control.
  int EndMarkupMode(BOOL ask);
  // Opens the files (a null or untitled record: a new markup); a file that
  // cannot be read is refused with a message and leaves no markup. 1.
  int LoadMarkups(const std::vector<CNyxMarkupFile*>& files, BOOL closeFirst);
  int LoadMarkupFile(CNyxMarkupFile* file, BOOL closeFirst);
  // 1 saved; 0, 2 or 3 failed (ReportSaveError's codes).
  int SaveMarkup(LPCSTR path, BOOL report);
  // Through the save-as dialog: 1 saved (or exported instead), 4 cancelled,
  // 0, 2 or 3 failed.
  int SaveMarkupAs(BOOL report);
  // Each changed markup through the save prompt (cancel offered when ask):
  // 1 done, 0 cancelled. Only saved markups lose their modified mark.
  int SaveModifiedMarkups(BOOL ask);
  static int SaveModifiedMarkups(CNyxView* view, int ask);
  // 0 (the file could be written), 2 (it exists and cannot be opened for
  // writing) or 3 (it cannot be created); shown when asked.
  int ReportSaveError(LPCSTR path, BOOL show);
  int CloseAllMarkups();
  // The sign-off state of the active markup, whose record is file. Update:
  // the file keeps the time and the number of entities that are not
  // sign-offs; 1. Check: 1 unless an entity is as new as the stored time
  // (the user's own sign-offs aside) or the number differs.
  int CheckSignOff(CNyxMarkupFile* file, BOOL update);

  // ---- document management ----------------------------------------------
  // The document is a plain file: its document-management library is never
  // asked (true without a document).
  BOOL IsPlainDocument() const;
  // The document's library locks its markups: the save prompt offers none
  // and no new markup may be started.
  BOOL IsMarkupLockedByDocument() const;
  // The library allows saving the markup: "MP_ACTION_SAVENEWMARKUP" for an
  // untitled one, "MP_ACTION_SAVEEXISTINGMARKUP" for the others; always for
  // a plain document.
  BOOL CanSaveMarkup(const CNyxMarkupFile* file) const;
  // Opens the files the library chose (each is fetched first), closing the
  // open markups first; markup 0 becomes active. 1.
  int OpenDMSMarkups(const std::vector<CNyxMarkupFile*>& files);
  // Checks the saved active markup in: 0 done, 2 keep a local copy instead,
  // anything else failed. A markup whose library asks for it is checked
  // against its sign-offs and goes in as kind 14 while they hold.
  int CheckInMarkup(CNyxMarkupFile* file);

  // The save-as dialog's answer when it exported the markup instead.
  static constexpr int kExportedInstead = 2010;

  // ---- user data --------------------------------------------------------
  // The per-markup user-data managers while markup mode is on; null outside.
  CMrkUserDataSets* GetUserDataSets() const { return m_pUserDataSets; }
  // The manager of the active markup; null outside markup mode or for a
  // markup without one.
  CMrkUserDataMngr* GetActiveUserDataMngr() const;
  // The sets of the active markup's manager, else the view's own.
  CViewStateMngr* GetViewStateMngr() override;
  C2DLayersetMngr* GetLayersetMngr() override;
  CUserCoordSysMngr* GetUserCoordSysMngr() override;
  CUserViewMngr* GetUserViewMngr() override;
  // The active markup's manager takes the set; without one the base decides.
  void ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) override;

  // Converts a foreign markup file: format code, document, source, output;
  // non-zero on success. Tests may put their own in place.
  using MarkupConverter = int (*)(int, const char*, const char*, const char*);
  static MarkupConverter s_pfnConvert;

  // ---- the interface of the markup dialogs -------------------------------
  int SetAttachMode(int mode) override;
  BOOL IsCurrentLayerOn() override;
  CWnd* GetViewWnd() override;
  CMarkupControl* GetMarkupControl() override;
  // "Markup Options" SYMBOLPATH.
  std::string GetSymbolFolder() override;
  void RemoveLayerRows(int markup, int layer) override;
  void RefreshEntityRows() override;
  int CloseViewToolDialogs() override;
  std::string GetMarkupName(int index) override;
  INyxTree* GetTree() override;
  // Made on first need while markup mode runs, dropped when it ends.
  CMrkTree* GetMarkupTree() override;
  void DestroyMarkupTree();
  void FillMarkupTree() override;
  void SetTreeFilterStatus(int a, int b) override;

  // ---- entity kinds and tools -------------------------------------------
  // Built when the control is made (only while empty), freed when markup
  // mode ends.
  void LoadEntityKindTable();
  const std::vector<MarkupEntityKind>& GetEntityKinds() const { return m_entityKinds; }
  // A view code 1025..1041 to the control's kind (0 when no kind has it);
  // other codes are kinds already.
  int MapEntityCode(int code) const;
  // The code names a kind the control has, and the active markup takes input
  // (visible control, markup open and unlocked, current layer on).
  BOOL IsEntityCodeAvailable(int code) const;
  // Starts the tool of an entity code with a sub-kind, keeping the saved
  // fill type; 0 for an unknown code.
  int StartEntityTool(int code, int subKind);
  // Fill: 0 none, 1 solid, 2 transparent, -1 the fill type saved when the
  // tool started from idle. Cloud and triangle lines stay only for boxes,
  // circles and filled polylines.
  int StartEntityTool(int code, int fill, int subKind);
  // The rule of a tool command: enabled when the code can be drawn now,
  // checked while its tool (and sub-kind, -1 any) runs.
  void UpdateEntityToolCommand(CCmdUI* ui, int code, int subKind);
  // Runs the guard command's update first (0 none); a running tool of the
  // same code and sub-kind ends instead. 1 when a tool started.
  int OnEntityToolCommand(UINT guard, int code, int fill, int subKind);
  BOOL IsControlVisible() const;
  BOOL IsActiveMarkupLocked() const;
  // A 3D model document of kind 3 or 7.
  BOOL Is3DMarkup() const;
  // The update handler of a markup command run against a probe: enabled.
  BOOL IsMarkupCommandEnabled(UINT id);
  // The engine's left-button action saved while a measurement is placed
  // comes back.
  void RestoreLeftButtonAction();
  // Control notifications of the tools.
  LRESULT OnToolDone(WPARAM w, LPARAM l);
  LRESULT OnToolCancel(WPARAM w, LPARAM l);
  LRESULT OnAttachToMask(WPARAM w, LPARAM l);
  // The document's library gives a stamp text (request 34).
  BOOL HasStampText() const;

  // ---- formatting ---------------------------------------------------------
  // Writes a value into every selected entity (types 1 colour ... 15 leader
  // alignment; 9 to 13 go to an entity's first text member); 0 when nothing
  // is selected or the type is 0. Type 9 takes a face name pointer, type 5
  // a width (negative: pixels).
  int ApplyToSelection(int type, LPARAM value);
  // Target 1 colour, 2 fill colour, 3 both: the selection and the defaults.
  void SetColor(int value, int target);
  // The current values of the check rules.
  int GetCurrentLineStyle();
  int GetCurrentLineWidthPixels();
  // The font size for the selection (or its text members) and the default
  // font.
  void ApplyFontSize(int size);
  // Width -pixels for the selection and the default width.
  void ApplyLineWidth(int pixels);

  // ---- editing ------------------------------------------------------------
  // Makes markup to active in place of from: the user data of from keeps
  // the view of the page shown, and the toolbars follow.
  void SwitchActiveMarkup(int from, int to);
  // The markup of the markup tab's selected row (an entity row: the markup
  // above it); -1 without one.
  virtual int GetTreeSelectedMarkup();
  // The entity of the markup tab's selected row; 0 for a markup row or
  // without a selection.
  virtual int32_t GetTreeSelectedEntity();
  // A 3D dimension markup: a linear, angular or arc dimension, or a 3D
  // leader showing vertex coordinates.
  BOOL Is3DDimension(const MRK_CtlEntity& e) const;
  // The markup filters' choices (cleared when a markup control is made).
  MrkFilterSettings& GetFilterSettings() { return m_filterSettings; }

  // ---- measurement markups ------------------------------------------------
  // Starts the tool of a measurement code (sub-kind from the code); 1 when
  // it started, with the tool marked as not started by the user.
  int StartMeasurementTool(int code);
  // The entity data of a measurement or link just drawn (w 0) or edited:
  // 1, 2 or -1.
  LRESULT OnMeasureNotify(WPARAM w, LPARAM l);
  LRESULT OnSelChangedNotify(WPARAM w, LPARAM l);
  LRESULT OnEntitiesChangedNotify(WPARAM w, LPARAM l);
  LRESULT OnSnap3DNotify(WPARAM w, LPARAM l);
  // The snap of a 3D attach mode (2 vertex, 4 edge, 8 mid-edge, 16 arc
  // centre, 32 face); null for a mode without one. The caller owns it.
  CSnap* MakeAttachSnap(int mode);
  LRESULT OnAttachModeNotify(WPARAM w, LPARAM l);
  LRESULT OnEntityMergedNotify(WPARAM w, LPARAM l);
  LRESULT OnEntityAddedNotify(WPARAM w, LPARAM l);
  // A vertex snap of the 3D measurement page becomes a vertex-coordinate
  // markup; 1 when one was started.
  LRESULT OnSnap3DVertex(WPARAM w, LPARAM l);
  // The font shown in the toolbar after a selection change, and whether the
  // selection's faces differ.
  const MRK_CtlFont& GetShownFont() const { return m_shownFont; }
  BOOL IsShownFontMixed() const { return m_bShownFontMixed; }

  // ---- after the active markup changed ------------------------------------
  // The page's saved view of the markup now active, the user views and,
  // with menus, the menu bar.
  void RefreshAfterMarkupChange(BOOL menus);
  // The markup toolbars and combos from the control, then the refresh above.
  void UpdateToolbars(BOOL menus);
  // Consolidation: the user data of the source markups merged into a new
  // manager for the target; FALSE when either step failed. Dropping again
  // destroys that newest manager unless it belongs to an open markup.
  BOOL TakeOverMarkupUserData(int target, const std::vector<int>& sources);
  void DropConsolidatedUserData();

  // ---- saving all, visibility ---------------------------------------------
  BOOL IsMarkupSaveNeeded(int index);
  BOOL HasUnsavedMarkup();
  void SaveAllMarkups();
  // The answer of the save-all question, or IDYES when nothing needs saving.
  int PromptSaveAllMarkups();
  void SetMarkupVisible(int index, BOOL visible);
  void SetAllMarkupsVisible(BOOL visible);
  // The note list: rows of every open markup's notes (the caller owns them).
  void CollectNoteRows(std::vector<CNoteEntryInfo*>& rows);
  // The marked rows' notes printed after the note print options (the
  // printer they chose, else the current one); the pages printed.
  int PrintNoteRows(const std::vector<CNoteEntryInfo*>& rows);
  int EndMarkupTool() override;
  BOOL IsCreatingEntity() const;
  int GetToolSubKind() const { return m_nToolSubKind; }
  // A file of that name (or its ".so" twin) lies in the program's folder.
  BOOL HasEntityPlugIn(LPCSTR fileName) const override;

  // Ctrl+C with markup entities selected in a shown markup window copies
  // them (the view's copy command asks this first).
  BOOL CopyMarkupSelection() override;
  // The view's markup entry: markup mode starts as the markup view enters
  // it (interactively with oldOpen), and the mode bars follow.
  BOOL EnterMarkup(BOOL oldOpen) override;
  // Command 32434 in markup mode: further markups are chosen.
  BOOL EnterFurtherMarkups() override;
  void UpdateMarkupToolbars(BOOL menus) override { UpdateToolbars(menus); }
  void EndMarkupControl() override { EndMarkupMode(FALSE); }

  // ---- notes, features, the markup tab and the hyperlink history --------
  // Any open markup holds a note (an entity of its own or one attached to an
  // entity).
  BOOL HasNotes();
  // The notes under each of count rectangles (markup coordinates): an entity
  // hit that is a note, or a 3D leader carrying one, else the first note
  // attached to it; each entity once. The entries added to list (the caller
  // owns them); the selection is cleared afterwards.
  int CollectNotes(std::vector<CNoteInfo*>& list, int count, const tagPAN_Rect* rects);
  // The state of a 3D leader (0 a text, 1 a note, 2 a measurement); -1 for
  // every other entity.
  int Get3DLeaderState(const MRK_CtlEntity& entity) const;
  // The view's markups for a hyperlink history entry: the active markup, the
  // current layer, and a copy of each open markup's record with its locked
  // state, appended to files (the caller owns them). 0 without markups.
  int CaptureMarkupState(int& active, int& layer, CObList& files);
  // Shows (or hides) the features of the 3D model entities attach to:
  // kind 64 vertices (in Options VERTICESCOLOR), 32 edges; sub-kind 30 arc
  // centres.
  void ShowAttachFeatures(int featureKind, BOOL show, int subKind);
  // Shows the markup tab of the tree panel (made when needed), or removes it
  // and closes a 2D panel left with nothing to show.
  void ShowMarkupTab(BOOL show);
  // The main view tells whether the document is in markup mode.
  void MarkupTabHook(BOOL markupMode) override { ShowMarkupTab(markupMode); }

  // ---- finding, showing and opening entities ----------------------------
  // Interactive picks: the user clicks an entity of the kind (0 any; texts
  // and notes also as 3D leaders, members of the kind taken instead). 1 with
  // a copy of the record in out; a miss or a right click beeps and gives 0.
  int PickEntity(MRK_CtlEntity& out, int kind);
  // A measurement markup of a 3D view.
  int PickMeasurement(MRK_CtlEntity& out);
  // The first selected entity (or member of one) of the kind, else a pick.
  int FindSelectedText(MRK_CtlEntity& out);
  int FindSelectedNote(MRK_CtlEntity& out);
  int FindSelectedMeasurement(MRK_CtlEntity& out);
  // The selected link (not an attachment); with several the user chooses.
  int FindSelectedLink(MRK_CtlEntity& out);
  // The markup holds an entity of the kind or view code (or, with all, any
  // open markup does); texts, notes and links count as members too.
  int HasEntityOfKind(int kindOrCode, BOOL all);
  int HasMeasurements(BOOL all);
  int HasHiddenMeasurements(BOOL all);
  int Has3DLeaderInState(int state);
  BOOL IsMeasurementEntity(const MRK_CtlEntity& entity) const;
  // Its saved view, else its page with the box centred (or zoomed to four
  // times it when it is far from the view's size); 1 when shown.
  int ShowEntity(int32_t id);
  // Shows it, then edits its note, text or link member (or itself).
  void OpenEntity(int32_t id);
  // The link dialog over the record; 1 when it ended with OK and the
  // record's link fields took its answers.
  int EditLink(MRK_CtlEntity& rec, BOOL editing);
  // Turns and mirrors a box of markup coordinates as the markups lie over the
  // drawing; 1.
  int MapBoxToView(tagPAN_Rect& box);
  // The labels of the active markup's vertex-coordinate 3D leaders written
  // again in the coordinate system each refers to (a leader whose system is
  // gone refers to the world system from then on); the leaders visited.
  int RelabelCoordinateLeaders();
  // An edited vertex-coordinate 3D leader (state 2): the vertex dimension
  // dialog over its coordinate system, unit, unit suffix and font; OK writes
  // the answers and the label "(x, y, z)" into the record and adds the
  // references it keeps (its saved view and the chosen system) to refs.
  void EditCoordinateLeader(MRK_CtlEntity& rec,
                            std::vector<std::pair<IPanUserPersistDataSet*, int>>& refs);
  // A markup font from a Windows font: the 60 bytes of the LOGFONTA, then
  // lfWidth, lfHeight and 0 as its three doubles.
  static MRK_CtlFont MakeMarkupFont(const LOGFONTA& lf);
  // The coordinate-system dialog's message: w non-zero, the current system
  // changed; 0, the dialog closed.
  afx_msg LRESULT OnUserCoordSysMessage(WPARAM w, LPARAM l);

  // ---- the markup tab ----------------------------------------------------
  // Rows of an entity (and of its members, a level deeper); Insert... puts
  // them at row (-1 at the end) and answers the row after them.
  void AddEntityRow(int32_t id, int level);
  void AddEntityRows(int32_t id, int level);
  int InsertEntityRow(int32_t id, int row, int level);
  int InsertEntityRows(int32_t id, int row, int level);
  // The entity's rows after the rows of its markup; its row, -1 when none.
  int AddEntityRowToMarkup(int32_t id);
  // The markup's row active; its entity rows active while it is shown and
  // their layer is on.
  void SetMarkupRowState(int index, BOOL shown);
  BOOL IsMarkupShown(int index);
  // A row of the markup tab selected or deselected: the entity (level 1)
  // follows in the control without the selection coming back to the tab.
  void ForwardMarkupRequest(MRK_ItemInfo* item);
  // The rows of the selected entities (or of only) selected in the tab and
  // the last one scrolled into view, unless a tree selection is on its way.
  void SelectEntityRows(int32_t only);

  // The outside view interface's value for the control (property 12).
  void SetControlProperty12(LPARAM value);
  // A measurement page's markup lock, as the control's property 12.
  void SetMeasureMarkupLock(int value) override { SetControlProperty12(value); }
  // The calibration scale of all three axes (property 7).
  void SetCalibrationScale(double scale);
  // Draws the markups as a print request asks (CMarkupControl::Draw); 0
  // without a control.
  LRESULT DrawMarkupsToDC(const MRK_DrawRequest& request);
  // In a 3D markup document (kind 7) the running entity tool ends; 1.
  int EndPendingEntity3D();

  // ---- measurements that become markups -----------------------------------
  // A measurement record sent to the view (w the record's kind): the area
  // polygon is kept here, the other records as the main view keeps them. 0.
  LRESULT OnAddMeasureMarkup(WPARAM kind, LPARAM record) override;
  // The polygon of the last area measurement taken for a markup.
  const MrkPolylineMeasure& GetAreaMeasure() const { return m_areaMeasure; }

  // ---- hyperlinks and attachments ---------------------------------------
  // Runs a link: kind 0 DDE, 1 library function, 2 program, 3 document, 4
  // script, 5 attachment (attachFlag: open it in the viewer). DDE, library,
  // program and script links, and attachments handed to their program, run
  // only when the user confirms the exact command, and never while
  // [Disable] MarkupLinkCommands is set. 1 ran or nothing to do; 0 refused,
  // cancelled or failed.
  int FireHyperlink(int kind, int attachFlag, LPCSTR text, LPCSTR tip, LPCSTR target, LPCSTR second,
                    LPCSTR stored);
  // Opens the file with the program that handles its type (after asking),
  // or as a document of the viewer; both report their failures.
  void OpenAttachmentWithShell(LPCSTR path);
  void OpenAttachmentInViewer(LPCSTR path);
  // The link of a notification (6147) runs from the message queue (1802).
  afx_msg LRESULT OnHyperlinkNotify(WPARAM w, LPARAM l);
  afx_msg LRESULT OnFireHyperlink(WPARAM w, LPARAM l);
  // Program used to open files by their type; tests put their own in place.
  static CString s_strShellOpenProgram;
  // The link commands.
  afx_msg void OnHyperlinkEstablish();
  afx_msg void OnUpdateHyperlinkEstablish(CCmdUI* ui);
  afx_msg void OnAttachFile();
  afx_msg void OnUpdateAttachFile(CCmdUI* ui);
  afx_msg void OnHyperlinkEdit();
  afx_msg void OnHyperlinkBreak();
  afx_msg void OnHyperlinkFire();
  afx_msg void OnUpdateHyperlinkChange(CCmdUI* ui);
  afx_msg void OnHyperlinkList();
  afx_msg void OnUpdateHyperlinkList(CCmdUI* ui);
  afx_msg void OnAttachmentOpen();
  afx_msg void OnAttachmentOpenInViewer();
  afx_msg void OnAttachmentOpenWithProgram();
  afx_msg void OnAttachmentSaveAs();
  afx_msg void OnUpdateAttachment(CCmdUI* ui);
  // The one selected entity when it is an attachment link (kind 10, link
  // kind 5); false otherwise. The record is read and handed back.
  BOOL GetSelectedAttachment(int& linkKind, uint32_t& flags, CString& target, CString& stored);

  // ---- markup file commands ---------------------------------------------
  // Exports the active markup through the save-file dialog: 1 written, 0
  // cancelled or failed (reported). The save-as dialog's Export button.
  int ExportMarkup(CWnd* owner);
  // Writes the active markup as a markup file, DXF (1/0), DWG (2/1..3) or
  // DGN (3/0) to output; the old output stays unless the new one was
  // written whole. 1 written.
  int ExportMarkupTo(int format, int version, LPCSTR output);
  // Converts a markup file; tests may put their own in place.
  using MarkupExporter = int (*)(int, const char*, const char*, const char*, int, int);
  static MarkupExporter s_pfnExport;
  // Opens the file as the active markup over the open ones (hidden first).
  int OpenConsolidatedMarkup(LPCSTR path);

  // ---- hooks of the main view -------------------------------------------
  // The full paths of the open markups, in markup order (untitled: empty).
  void GetMarkupNames(std::vector<std::string>& names) override;
  // The tree panel keeps the positions of its tabs.
  void SaveTreeTabPositions();
  void OnPageSwitch(int page) override;
  void OnEngineViewChanged() override;
  void OnEngineExtentsChanged() override;
  void OnEngineResized() override;

 public:
  // Markup commands answer here first: their update rule, and their action
  // only while that rule enables them.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  // The note list dialog over the rows: IDCANCEL, 506 go to or 501 print.
  virtual int RunNoteList(std::vector<CNoteEntryInfo*>& rows);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // The multi-link chooser: the index chosen among the texts, -1 cancelled.
  virtual int ChooseLink(const std::vector<CString>& texts);
  // The link dialog; TRUE when it ended with OK, its answers in fields.
  virtual BOOL RunLinkDialog(MarkupLinkFields& fields, BOOL editing);
  void OnDraw(CDC* dc) override;
  // The markups of a printed sheet, over the sheet's range and rectangle.
  void PrintSheetMarkups(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page, int sheetInPage,
                         int xRes, int yRes, BOOL forceToBlack) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // After a preview the markup window follows the view back into place.
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, class CPreviewView* preview) override;
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnObjectRotate();
  afx_msg void OnUpdateObjectRotate(CCmdUI* ui);
  // Notifications of the markup control. The author's name: the buffer goes
  // to the main window unchanged (message 1807), which writes the value in.
  afx_msg LRESULT OnFrameNotify(WPARAM w, LPARAM l);
  // A point in client pixels becomes a world point of the engine (z 0.5
  // first when w is 1); 1, or 0 without an engine control.
  afx_msg LRESULT OnConvertPoint(WPARAM w, LPARAM l);
  // The file name (with extension) of markup w into the CString at l; 0.
  afx_msg LRESULT OnGetMarkupNameNotify(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL UpdateMarkupCommand(UINT id, CCmdUI* ui);
  BOOL UpdateToolCommand(UINT id, CCmdUI* ui);
  BOOL RunToolCommand(UINT id);
  BOOL UpdateFormatCommand(UINT id, CCmdUI* ui);
  BOOL RunFormatCommand(UINT id);
  BOOL UpdateOtherCommand(UINT id, CCmdUI* ui);
  BOOL RunOtherCommand(UINT id);
  BOOL UpdateModeCommand(UINT id, CCmdUI* ui);
  BOOL RunModeCommand(UINT id);
  int ActiveMarkupIndex();
  void AfterMarkupsOpened();
  BOOL UpdateEditCommand(UINT id, CCmdUI* ui);
  BOOL RunEditCommand(UINT id);
  // Any open markup holds a 3D dimension markup (hiddenOnly: a hidden one).
  int Count3DDimensions(BOOL hiddenOnly);
  // Deletes every 3D dimension markup, or shows them all when one is hidden
  // and hides them all otherwise, markup by markup.
  void Sweep3DDimensions(BOOL showOrHide);
  int PickDimension(MRK_CtlEntity& out);
  void OnFontDialog();
  void OnEntityProperties();
  BOOL IsMarkupOnlyCommand(UINT id) const;
  // Main-view commands markup mode wraps: pack-and-go, sending a package
  // and conversion after the save-all question (Cancel stops them), print
  // preview placing the markup window again, the 3D options ending the
  // entity tool when the faceted-data setting changed. TRUE when it ran
  // (handled: the main view's answer).
  BOOL RunWrappedMainCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info, BOOL& handled);
  int AttachToMode() const;
  // The 3D attach-to dialog has its window.
  BOOL HasAttachChoices() const;
  void TextOrNoteTool(BOOL note, int& code, int& subKind) const;
  void OnUpdateTextTool(CCmdUI* ui, BOOL note);
  void OnTextTool(BOOL note);
  const MarkupEntityKind* ShownKindAt(int position, BOOL only3D) const;
  void OnUpdatePlugInCommand(CCmdUI* ui, int position, BOOL only3D);
  CString AskUserName(LPCSTR property);
  int32_t FindOwnSignOff(int kind);
  void OnSignOff();
  BOOL IsMeasurementToolRunning() const;
  void OnSelectionTool();
  void OnModifySelect();
  int32_t TextTarget(int32_t id);
  void ApplyFontStyle(int type);
  void OnMeasurementCommand(int page2D, int page3D);
  void OnListNotes();
  void ShowSelectionFont(int32_t treeId);
  // The 3D explode dialog is shown.
  BOOL Is3DExplodeDlgVisible() const;
  BOOL AcceptPicked(const MRK_CtlEntity& e, int kind) const;
  int RunPick(MRK_CtlEntity& out, int kind, BOOL measurement);
  int PickAt(POINT at, MRK_CtlEntity& out, int kind, BOOL measurement);
  int FindSelected(MRK_CtlEntity& out, int kind, BOOL measurement);
  int CountInActive(const std::function<bool(const MRK_CtlEntity&)>& test, bool members);
  int AnyMarkup(BOOL all, const std::function<bool()>& test);
  // The document's kind and file information read afresh.
  PAN_CtlFileInfo ReadFileInfo();
  BOOL Is3DModelDocument(const PAN_CtlFileInfo& info) const;
  void ApplyMarkupSettings(const PAN_CtlFileInfo& info);
  void WriteDrawingDefaults(CMarkupControl* markup);
  BOOL LoadForeignMarkup(CMarkupControl* markup, const CString& path, int rescale);
  static void ClearHiddenFlags(CMarkupControl* markup);
  static void NameFirstLayer(CMarkupControl* markup);
  // Offers the file dialog for a local copy of a saved markup that could not
  // be checked in; the copy replaces the chosen file.
  void KeepLocalCopy(const CString& saved);
  // Closes the open markups and starts one new markup.
  int StartNewMarkup();
  // Tells the notification library about a markup file (1224 before a load,
  // 1225 after a save).
  void NotifyMarkupEvent(int event, const CString& path, LPARAM data);
  MRK_CtlFont m_drawingFont{};
  MrkFilterSettings m_filterSettings;

  CMrkUserDataSets* m_pUserDataSets = nullptr;
  CMrkEntityTip* m_pEntityTip = nullptr;
  CMrkAttachToDlg* m_pAttachTo = nullptr;
  // The symbols sheet (modeless), made on the symbols command.
  CSymbolsDialog* m_pSymbols = nullptr;
  CMrkTree* m_pMarkupTree = nullptr;
  UINT m_nMarkupClipFormat = 0;
  UINT m_nRtfClipFormat = 0;
  int m_nTreeSelectionEcho = 1;
  int m_nUserStartedTool = 1;
  int m_nToolSubKind = 0;
  int m_nSavedFillType = 0;
  BOOL m_bLeftButtonSaved = FALSE;
  WORD m_wSavedLeftButton = 0;
  // The measurement being placed as a markup (record kinds 0 to 4).
  int m_nPendingRecordKind = -1;
  PAN_MeasureDistanceRecord m_pendingDistance{};
  PAN_MeasureAngleRecord m_pendingAngle{};
  PAN_MeasureArcRecord m_pendingArc{};
  MrkVertexMeasure m_pendingVertex{};
  MrkPolylineMeasure m_cumulativeMeasure;
  MRK_CtlFont m_shownFont{};
  BOOL m_bShownFontMixed = FALSE;
  std::vector<MarkupEntityKind> m_entityKinds;
  int m_n3DTransformApplied = 0;
  MrkPolylineMeasure m_areaMeasure;
  // The engine's mode bit 0x1000 was on when 3D markups were first shown.
  int m_n3DModeBitWasOn = 0;
  // Uses of the text extraction library this view took, given back when it goes.
  int m_nTxtExtractUses = 0;
};
