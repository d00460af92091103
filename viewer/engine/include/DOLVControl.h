// Engine-control wrapper: a window object that owns one engine window and
// turns every engine operation into one message to it. After each message the
// engine's error is checked and thrown as CDOLVException.
#pragma once

#include <string>
#include <vector>

#include <afxwin.h>
#include <ctlbase.h>
#include <ctlbase/panattrib.h>
#include <ctlbase/panprint.h>
#include <ctlbase/panshow.h>
#include <viewcore/pangeometry.h>

#include "DOLVException.h"

class CEntityAccess;
class IPanGlobalAttributeInfo;
class CUserResLocate;
class CPanPrintSettings;
struct PAN_CtlSortInfo;
struct PAN_CtlSearchInfo;

// Density as the callers keep it: the value with the application's mass and
// length unit codes.
struct PAN_CtlDensity {
  double value = 0;
  int32_t massUnit = 0;
  int32_t lengthUnit = 0;
};

// Logic bytes of the mass properties of sheets and meshes.
struct PAN_CtlMassPropsLogic {
  unsigned char sheetLogic = 0;
  unsigned char meshLogic = 0;
};

// A visibility write prepared by the caller: the value, the target (a
// PAN_EntityRef in a boost::any) and the caller's flag.
struct PAN_CtlVisibleRequest {
  bool visible = true;
  boost::any target;
  BOOL flag = FALSE;
};

struct DOLV_BBoxRequest;
struct DOLV_EntityInfoRequest;
struct DOLV_EntityListRequest;
struct DOLV_ParentNodeRequest;
struct DOLV_RelatedRequest;
struct DOLV_EntityPointsRequest;
struct DOLV_MassPropsRequest;
struct MassPropsRequest;
struct DOLV_MinDistanceRequest;
struct DOLV_HealRequest;
struct PAN_CtlHealRequest;
class CPanRayTrace;
struct DOLV_DisplayItemsRequest;
struct PAN_CtlDisplayItem;
class CPanTreeInfo;

class CDOLVControl : public CWnd {
 public:
  CDOLVControl();
  ~CDOLVControl() override;

  // ---- Frame -----------------------------------------------------------
  virtual void CheckError(UINT message);
  virtual int GetError();
  virtual LRESULT OnNotification(UINT code, WPARAM w, LPARAM l);
  virtual int OnEvent();
  virtual void SetErrorMode(int mode);
  virtual int GetErrorMode();
  // rect holds {x, y, width, height}. Null callbacks take the defaults.
  virtual BOOL Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc = nullptr,
                      PAN_NOTIFYPROC notifyProc = nullptr);
  // A new wrapper over a copy of this engine window; the caller owns it.
  virtual CDOLVControl* Clone(CWnd* parent, UINT id);
  virtual HWND GetHwnd();

  // ---- Document, file and page ------------------------------------------
  virtual void GetInfo(PAN_CtlInfo& info);
  virtual int GetStatus();
  virtual void GetFileFmts(PAN_CtlFileFmtList& list);
  virtual LRESULT GetFileType(LPCSTR path);
  virtual LRESULT SendRecordRequest(void* record);
  virtual void SetFile(LPCSTR path, UINT page = 0xFFFF);
  virtual void GetFile(PAN_CtlFileInfo& info);
  virtual int GetNumPages();
  virtual void GetPageSize(tagPAN_Rect& rect, UINT page);
  virtual void SetPage(UINT page, BOOL flag);
  virtual UINT GetPage();
  virtual void GetPageInfo(PAN_CtlPageInfo& info, UINT page);

  // ---- View, coordinates and display ------------------------------------
  virtual void Paint();
  // Paint only when part of the window waits to be painted (what a print
  // asks before it draws on the printer's own device context).
  void PaintPending();
  virtual void Regen(WORD flags);
  virtual void RenderOntoDC(PAN_CtlRenderOptions& options);
  virtual void HScroll(WORD code, WORD position);
  virtual void VScroll(WORD code, WORD position);
  virtual void Size(int width, int height);
  virtual void SetViewExtents(const tagPAN_Rect& rect);
  virtual void GetViewExtents(tagPAN_Rect& rect);
  // The print settings the file keeps (its own header, footer and print
  // area) into an object the caller made; FALSE when it keeps none or
  // there is no window.
  virtual BOOL GetFilePrintSettings(int index, CPanPrintSettings* settings);
  virtual void SetOffset(const tagPAN_Point& point);
  virtual void GetOffset(tagPAN_Point& point);
  virtual void SetZoom(WORD kind, LONG value);
  virtual LONG GetZoom(WORD kind);
  virtual void SetCaretPos(const PAN_CtlCaretPos& pos);
  virtual void GetCaretPos(PAN_CtlCaretPos& pos);
  virtual tagPAN_Point* CaretToWorld(const PAN_CtlCaretPos& pos);
  virtual PAN_CtlCaretPos* WorldToCaret(const tagPAN_Point& point);
  virtual LRESULT ClientToWorld(tagPAN_Rect& rect);
  virtual LRESULT ClientToWorld(tagPAN_Point& point);
  virtual LRESULT WorldToClient(tagPAN_Rect& rect);
  virtual LRESULT WorldToClient(tagPAN_Point& point);
  virtual void SetFgBgColor(int which, COLORREF colour);
  virtual void SetFgBgColor(int which, const COLORREF* colour);
  virtual COLORREF GetFgBgColor(int which);
  virtual void GetFgBgColor(int which, COLORREF* colour);
  virtual LRESULT QueryNewPalette(CWnd* wnd);
  virtual LRESULT PaletteChanged(CWnd* wnd);
  virtual void SetPalette(const LOGPALETTE& palette);
  virtual WORD GetPalette(LOGPALETTE* palette);
  virtual void SetBaseFont(const LOGFONTA& font);
  virtual void GetBaseFont(LOGFONTA& font);
  virtual void GetDims(PAN_CtlDimensions& dims);
  virtual LRESULT GetColWidth(int column, LPARAM l);
  virtual LRESULT GetRowHeight(int row, LPARAM l);

  // ---- Named items and lists --------------------------------------------
  virtual LRESULT GetResourceInfoStateAll(PAN_RESOURCEINFO* buffer);
  virtual LRESULT GetResourceInfoState(PAN_RESOURCEINFO* buffer, int count);
  virtual void SetLayerState(const PAN_LAYER* layers, int count, int page);
  virtual int GetLayerState(PAN_LAYER* layers, int count, int page);
  virtual void SetXRefState(const PAN_XREF* xrefs, int count);
  virtual int GetXRefState(PAN_XREF* xrefs, int count);
  virtual int GetBlockNames(PAN_BLOCK* blocks, int count);
  virtual void SetBlock(int block);
  virtual int GetBlock();
  virtual int GetViewNames(PAN_VIEW* views, int count);
  virtual void SetView(int index, const PAN_VIEW* view);
  virtual void GetView(PAN_VIEW& view);
  virtual LRESULT GetBookmarkInfo(int index, void* buffer);
  virtual LRESULT GetBookmarks(PAN_BOOKMARK* bookmarks, int count);
  virtual void RotateBy(void* record);
  virtual void Rotate(WORD angle);
  virtual void Flip(WORD code);
  virtual void GetString(UINT id, void* buffer);
  virtual void RotateFlipRange(tagPAN_Rect& rect, bool forward);
  virtual int GetNumOverlays();
  virtual BOOL IsXAxisRight();
  virtual BOOL IsYAxisDown();
  virtual WORD GetRotation();
  virtual WORD GetFlip();
  virtual void GetSheetClientRect(RECT& rect);
  virtual void SetPassword(LPCSTR text);
  virtual LRESULT GetPassword(int size, LPSTR buffer);
  virtual LRESULT GetLinks(CPanLink* links, int count);
  // Message 1111 with w 1: the request as the caller made it.
  virtual void ShowEntity(const PAN_CtlShowEntityRequest& request);

  // ---- Modes, capabilities, mouse actions, image and option words -------
  virtual void SetMode(int index, DWORD value);
  // The mode word; without a window the index itself.
  virtual DWORD GetMode(int index);
  virtual void SetCaps(int index, DWORD value);
  virtual DWORD GetCaps(int index);
  virtual void SetLMBAction(WORD action);
  virtual void SetRMBAction(WORD action);
  virtual WORD GetLMBAction();
  virtual WORD GetRMBAction();
  // Index 0 contrast, 1 anti-alias, 2 invert.
  virtual void SetImageEx(int index, int value);
  virtual int GetImageEx(int index);
  virtual void SetFormatDevice(WORD device, LPARAM l);
  // Set (on) or clear the bits of word 0; the word before, which is always
  // written back.
  virtual DWORD EnableCaps(DWORD bits, BOOL on);
  virtual DWORD EnableModes(DWORD bits, BOOL on);
  virtual void SetDynamicDisplay(DWORD value);
  virtual void SetShowAxes(BOOL on);
  virtual void SetCullBackFaces(BOOL on);
  virtual void SetPreciseHiddenLine(BOOL on);
  virtual void SetSectionEdgeColor(const COLORREF* colour);
  virtual void SetSectionHatchBkColor(const COLORREF* colour);
  // 3D lights: one of the engine's lighting presets (0 "FAST" or 1 "NICE"),
  // the ambient intensity, or a list of lights (first: the record replaces
  // light 1, else it is appended). Engine lights are numbered from 1.
  virtual void SetDefaultLights(int set);
  virtual void SetAmbientLight(double intensity);
  virtual void AddLight(const PAN_CtlLight& light, BOOL first);
  void SetLightingPreset(int preset) { SetDefaultLights(preset); }
  void AddLight(const PAN_CtlLight& light) { AddLight(light, FALSE); }
  // Replaces light n; RemoveLight takes it away (the later lights move down).
  virtual void SetLight(int n, const PAN_CtlLight& light);
  virtual void RemoveLight(int n);
  // The number of lights (0 without a window); light n into the record
  // (zeroed first): 1 when the engine answered; the ambient level.
  virtual int GetLightCount();
  virtual BOOL GetLight(int n, PAN_CtlLight& light);
  virtual double GetAmbientLight();
  // Message 1147 with w 2 and the pair {a, b}.
  virtual void SetPair1147(int32_t a, int32_t b);

  // ---- Selection, clipboard, printing, conversion and option words -----
  // Bit 0x80000000 of capability word 0: the PDF window's; nothing here.
  virtual void SetCapsHigh(BOOL on);
  virtual void Sort(PAN_CtlSortInfo& info);
  virtual void Search(PAN_CtlSearchInfo& info);
  virtual void GetClpbrdFmts(PAN_CtlClpbrdFmtList& list);
  virtual int GetNumSels();
  // mode 2 makes the entity the selection, 1 adds it.
  virtual void SelectEntity(int mode, const PAN_EntityRef& entity);
  virtual void SetSel(int n, const PAN_CtlCaretRange& range);
  virtual void SetSelCaret(const PAN_CtlCaretRange& range);
  virtual void GetSels(PAN_CtlSelList& list);
  virtual void ClearSels();
  // format: the PAN_COPY_* bits of what to put on the clipboard.
  virtual void Copy(UINT format);
  virtual void ValidateMargins(PAN_CtlPrintOptions& options);
  // The engine lays the page out on sheets; always 1.
  virtual int PrintPreview(PAN_CtlPrintOptions& options);
  virtual void Print(WORD page, PAN_CtlPrintOptions& options);
  // The value the engine writes for the conversion kind; the kind itself
  // without a window.
  virtual LRESULT Convert(WORD kind);
  virtual void SetOptions(DWORD word);
  virtual DWORD GetOptions();
  virtual DWORD GetDynamicDisplay();
  virtual BOOL GetShowAxes();
  virtual BOOL GetCullBackFaces();
  virtual BOOL GetPreciseHiddenLine();
  virtual void GetSectionEdgeColor(COLORREF* colour);
  // The section hatch's foreground colour pair and the getter of its
  // background: no engine message carries them.
  virtual void SetSectionHatchFgColor(const COLORREF* colour);
  virtual void SetSectionHatchFgColor(COLORREF colour);
  virtual void GetSectionHatchBkColor(COLORREF* colour);
  virtual void SetDimLevel(double level);
  // 0.5 without a window.
  virtual double GetDimLevel();
  virtual void SetOption9(void* value);
  // Fills *value; whether a pointer was given.
  virtual BOOL GetOption9(void* value);

  // ---- Typed entity attributes -----------------------------------------
  // Reads go with target kind 6 (a model-tree node) when kind is 6, else 5;
  // writes whose flag is named send the flag byte 0 when it is set, else 1.
  virtual void SetColor(COLORREF colour, const PAN_EntityRef& entity, BOOL flag = FALSE);
  // The colour word; -1 when the entity has no colour.
  virtual COLORREF GetColor(const PAN_EntityRef& entity, int kind = 5);
  virtual void SetVisible(const PAN_CtlVisibleRequest& request);
  virtual void SetVisible(bool visible, const PAN_EntityRef& entity, BOOL flag = FALSE);
  virtual bool GetVisible(const PAN_EntityRef& entity, int kind = 5);
  virtual void SetTranslucency(double translucency, const PAN_EntityRef& entity, BOOL flag = FALSE);
  virtual double GetTranslucency(const PAN_EntityRef& entity, int kind = 5);
  // "$metal" gives the metal look, an empty name removes the look.
  virtual void SetMaterial(const std::string& name, const PAN_EntityRef& entity, BOOL flag = FALSE);
  virtual int HasMaterial(const PAN_EntityRef& entity, int kind = 5);
  // 0x8000 and 0x4000 ask for the metal look, 0x10000 and 0x20000 for flat
  // and smooth shading.
  virtual void SetDisplayMode(DWORD flags, const PAN_EntityRef& entity, BOOL flag = FALSE);
  virtual DWORD GetDisplayMode(const PAN_EntityRef& entity, int kind = 5);
  virtual void SetMeshResolution(const unsigned char* resolution, const PAN_EntityRef& entity);
  virtual bool GetMeshResolution(unsigned char* resolution, const PAN_EntityRef& entity, int kind = 5);
  // At most 255 characters, always terminated.
  virtual bool GetName(char name[256], const PAN_EntityRef& entity);
  virtual void SetDensity(const PAN_CtlDensity& density, const PAN_EntityRef& entity);
  // In kilograms per cubic metre (mass unit 1, length unit 7).
  virtual bool GetDensity(PAN_CtlDensity& density, const PAN_EntityRef& entity, int kind = 5);
  virtual void SetLayerId(unsigned long layer, const PAN_EntityRef& entity);
  // The layer identifier; -1 when the entity has none.
  virtual long GetLayerId(const PAN_EntityRef& entity, int kind = 5);
  virtual bool GetCustomAttributes(CPanAttribCustomAttributes& attributes, const PAN_EntityRef& entity,
                                   int kind = 5);
  virtual void SetCustomAttributes(const CPanAttribCustomAttributes& attributes, const PAN_EntityRef& entity);
  // Of the whole model; true when the engine answered with a list.
  virtual bool GetMassPropsLogic(PAN_CtlMassPropsLogic& logic, int kind = 5);
  virtual bool GetPMIConfiguration(const PAN_EntityRef& entity, std::string& configuration);
  // The document-wide attributes, reported to the receiver during the call.
  virtual void GetGlobalAttributeInfo(IPanGlobalAttributeInfo* info);
  // ---- Entity and 3D model queries (records of DOLVEntityQueries.h) ------
  // Entity lists come back as movable global arrays the caller frees.
  virtual void GetEntityBBox(DOLV_BBoxRequest& request);
  virtual void GetEntityInfo1(DOLV_EntityInfoRequest& request);
  virtual void GetEntityInfo5(LPARAM l);
  virtual void GetEntityInfo8(LPARAM l);
  virtual void GetEntityInfo9(LPARAM l);
  // The exact shape of a face, edge or vertex (the sub-entity of a node; 0
  // the node itself) for a pick with those shape flags; empty when the
  // engine has none.
  virtual IPanGeometryPtr GetEntityGeometry(uint32_t node, uint32_t sub, uint32_t shapes);
  virtual void GetRelatedEntity(DOLV_RelatedRequest& request);
  virtual void GetEntityList(DOLV_EntityListRequest& request);
  // Sets bit 0 of the flags, then as GetEntityList; the list's handle (null
  // for a null request, which sends nothing).
  virtual HGLOBAL GetEntityListFlagged(DOLV_EntityListRequest* request);
  // The related-entities query (the entity list of 1135 sub-code 4 under
  // the relation word); the pairs come back as a movable global array.
  virtual void GetRelatedEntities(DOLV_EntityListRequest& request);
  // Sets bit 0x1 of the relation word, then as GetRelatedEntities.
  virtual void GetEntityPairs(DOLV_EntityListRequest& request);
  // The 3D hit query (PAN_CTLM_GETHITS w 3); the hits go to the request's
  // list.
  virtual void GetHits(CPanRayTrace& request);
  virtual void GetEntityPoints(DOLV_EntityPointsRequest& request);
  virtual void GetMassProperties(DOLV_MassPropsRequest& request);
  virtual void GetMassProps(MassPropsRequest& request);
  virtual void GetMinimumDistance(DOLV_MinDistanceRequest& request);
  virtual void Heal(DOLV_HealRequest& request);
  // The check and heal passes of the heal bar (see PAN_CtlHealRequest).
  virtual void HealGeometry(PAN_CtlHealRequest& request);

  // ---- Engine pass-through requests, model tree, transforms, display items -
  // (DOLVControlModel.cpp) Messages 1117-1119, 1122, 1123, 1132 and 1150
  // go to the engine as given; defaults without a window are 0 (Get1119:
  // true).
  virtual LRESULT GetValue1119();
  virtual void SetRecord1118(double value);
  virtual double GetDouble1119();
  virtual void SetInt1118(int value);
  virtual void Set1118(WPARAM w, LPARAM l);
  // out: 40 bytes, zeroed first; true when the engine answers 0.
  virtual BOOL Get1119(WPARAM w, void* out);
  virtual void Set1118L(LPARAM l);
  virtual void Set1118W(WPARAM w);
  virtual void Request1122(LPARAM l);
  virtual void Request1123(LPARAM l);
  virtual void Request1132(LPARAM l);
  virtual void Request1117(LPARAM l);
  virtual void Request1150(LPARAM l);
  // Fills info (a CPanTreeInfo) with the model tree and, when given, nodes
  // with the references of its nodes.
  virtual void GetModelTreeInfo(CPanTreeInfo* info, std::vector<PAN_EntityRef>* nodes);
  // The whole model tree into info (its first node the model's page node);
  // mode 0 for the model tab, 2 for the identical-part search.
  virtual void GetModelTree(CPanTreeInfo* info, int mode);
  // Message 1130: mode 1 highlights the node (the engine then reports it in
  // its selection), 0 removes the highlight.
  virtual void HighlightNode(int mode, uint32_t node);
  // The parent of the request's node (mode 1 with kind 2 the owning
  // assembly, kind 3 the owning part); 0 when there is none. Identifiers 0
  // and 1 both stand for the root.
  virtual void GetParentNode(DOLV_ParentNodeRequest& request);
  // The direct children of a node, or every node below it (node 0 the
  // whole model); the caller frees the list.
  virtual void GetChildNodes(DOLV_EntityListRequest& request);
  virtual void GetAllChildNodes(DOLV_EntityListRequest& request);
  // The identifiers of the engine's selection, in its order.
  virtual std::vector<uint32_t> GetSelectedIds();
  // sub: PAN_TRANSFORM_* of ctlbase/panmodel.h. Nothing is sent for a null
  // matrix.
  virtual void SetTransform(int sub, const hmatrix* matrix, const PAN_EntityRef& entity);
  virtual void GetTransform(int sub, hmatrix* matrix, const PAN_EntityRef& entity);
  virtual void SetDisplayItem(const PAN_CtlDisplayItem& item);
  virtual void GetDisplayItems(DOLV_DisplayItemsRequest& request);
  // l: a PAN_CtlEntityData and a PAN_CtlEntityDefinitions.
  virtual LRESULT GetEntityData(LPARAM l);
  virtual LRESULT GetEntityDefinitions(LPARAM l);
  // True when the engine wrote a non-zero configuration.
  virtual BOOL Get3DConfiguration(int* configuration);

  BOOL DestroyWindow() override;

  // The send path of every operation: nothing without a window.
  LRESULT SendMessageA(UINT message, WPARAM w = 0, LPARAM l = 0);
  BOOL IsDead() const { return m_bClosed; }
  // The owned entity access over this window, created on first use; an
  // existing one first drops its cached definitions.
  CEntityAccess* GetEntityAccess();
  CEntityAccess* PeekEntityAccess() const { return m_pEntityAccess; }
  CUserResLocate* GetResLocate() const { return m_pResLocate; }

  static LRESULT CALLBACK DefNotifProc(HWND hwnd, UINT code, WPARAM w, LPARAM l);
  static int CALLBACK DefEventProc(HWND hwnd);

 protected:
  // Sends and checks.
  LRESULT Request(UINT message, WPARAM w = 0, LPARAM l = 0);
  template <class T>
  LRESULT Request(UINT message, WPARAM w, T* p) {
    return Request(message, w, reinterpret_cast<LPARAM>(p));
  }
  BOOL HasLiveWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
  // One attribute read (PAN_CTLM_GETATTRIBUTE) and write (SETATTRIBUTE);
  // without a window the read is empty and the write sends nothing.
  boost::any ReadAttribute(const PAN_EntityRef& entity, const char* key, int kind);
  void WriteAttribute(const boost::any& target, const char* key, BYTE flags, boost::any value);

  int m_nErrorMode = 0;
  BOOL m_bClosed = FALSE;
  WORD m_nRotation = 0;
  WORD m_nFlip = 0;
  PAN_NOTIFYPROC m_pfnNotify = DefNotifProc;
  PAN_EVENTPROC m_pfnEvent = DefEventProc;
  CEntityAccess* m_pEntityAccess = nullptr;
  CUserResLocate* m_pResLocate = nullptr;
};

// A range of a model as its 3D view shows it: its corners carried through
// the engine's view transform (PAN_CTLM_GETTRANSFORM 3). An empty range, and
// an engine that gives no transform, leave it as it is.
void TurnRangeToView(CDOLVControl* control, tagPAN_Rect& range);

// Opens path in the engine window when it is a streaming metafile (or the
// cache holds one for it): non-zero when it did; 0 lets the caller use
// SetFile. A metafile path too long for the open record throws.
int LoadFileIntoControl(HWND hwnd, LPCSTR path);

// Services of the streaming-metafile cache, filled in by the printing and
// conversion code; without them no path is a streaming metafile.
struct StreamingMetafileServices {
  // True when the file is a streaming metafile of the metafile manager.
  BOOL (*isStreamingMetafile)(LPCSTR path) = nullptr;
  // The cached metafile of a document, when one is ready.
  BOOL (*findCachedMetafile)(LPCSTR path, std::string& metafile) = nullptr;
  // Whether opening looks in the cache; without it the application's
  // profile says ([Metafiles] Enabled).
  BOOL (*isCacheEnabled)() = nullptr;
};
void SetStreamingMetafileServices(const StreamingMetafileServices& services);
