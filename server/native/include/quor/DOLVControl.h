// The rendering server's engine-control wrapper: one object per engine window,
// one method per engine message. Every method sends one message (or a few,
// for the composite ones) through SendMessageA; none reads the engine's error
// code (GetError does, when asked). Without a window nothing is sent and the
// getters return their start values.
//
// Engine windows belong to the rendering thread. Other threads use a wrapper
// by cross-thread sends; the post form (post flag non-zero) posts the request
// and PAN_CTLM_SIGNALEVENT and waits for the event, which the engine signals
// once it has handled the request. That wait gives up when the window goes
// away, and throws ZEPHException when the engine has not answered within the
// posted-request limit (SetPostedRequestLimit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "ctlbase.h"
#include "ctlbase/panband.h"
#include "ctlbase/panstyle.h"
#include "quor/zephwnd.h"

// Frees an engine snapshot when it goes.
struct SnapshotFree {
  void operator()(PAN_HSNAPSHOT s) const { PAN_FreeSnapshot(s); }
};
using SnapshotHandle = std::unique_ptr<PAN_SnapshotRec, SnapshotFree>;

class CPanPrintSettings;
class IPanGlobalAttributeInfo;
class CEcadShowEntity;
class CVec2DEntityMinimumDistance;
class CVec2DSnap;
struct PAN_CtlPrintOptions;
struct PAN_CtlBand;
struct PAN_CtlSortInfo;
struct PAN_CtlSearchInfo;
struct PAN_CtlSelList;
namespace zeph {
class FontServer;
class CPanTextSearch;
}  // namespace zeph

// The classes that the desktop viewer also names live in this namespace.
namespace quor {

class CDOLVControl : public zeph::CWnd {
 public:
  // Bits of the arguments of EnableOptions (not the engine's option bits).
  static const uint32_t PAN_OPTS_TEXT = 0x1;
  static const uint32_t PAN_OPTS_FONTS = 0x2;
  static const uint32_t PAN_OPTS_LINESTYLE = 0x4;
  static const uint32_t PAN_OPTS_DIMS = 0x8;
  static const uint32_t PAN_OPTS_FILLING = 0x10;
  static const uint32_t PAN_OPTS_XREFS = 0x20;
  static const uint32_t PAN_OPTS_LINEWEIGHT = 0x40;

  CDOLVControl();
  // Copies the handle, the closed flag and both procedures; the copy is not
  // entered in the registry.
  CDOLVControl(const CDOLVControl& other);
  CDOLVControl& operator=(const CDOLVControl& other);

  virtual LRESULT OnNotification(UINT code, WPARAM w, LPARAM l);
  virtual int OnEvent();
  // Destroys the window when it still exists, clears both procedures and
  // leaves the registry. Runs on the window's thread.
  virtual ~CDOLVControl();
  // 1 when there is no window any more, 0 when the engine refused (it is
  // still busy); PAN_CTLM_CLOSE is sent once per wrapper.
  virtual int DestroyWindow();
  virtual LRESULT GetPassword(int size, LPSTR buffer);

  // The wrapper for an engine window, or null.
  static CDOLVControl* FromHandle(HWND hWnd);

  // Creates the engine window (the rectangle's four numbers go to the engine
  // in the order left, top, right, bottom). Null procedures take the stored
  // ones; the three-argument form gives the engine no callbacks. Success
  // shows as a non-zero handle.
  void Create(const RECT& rect, HWND parent, UINT id, PAN_EVENTPROC eventProc, PAN_NOTIFYPROC notifyProc);
  void Create(const RECT& rect, HWND parent, UINT id);
  // A new wrapper over a clone of this window, or null.
  CDOLVControl* Clone(HWND parent, UINT id);

  LRESULT SendMessageA(UINT msg, WPARAM w, LPARAM l, BOOL post = FALSE);
  long GetError();

  static LRESULT CALLBACK DefNotifProc(HWND hWnd, UINT code, WPARAM w, LPARAM l);
  static int CALLBACK DefEventProc(HWND hWnd);

  // How long the post form waits for the engine (default ten minutes).
  static void SetPostedRequestLimit(DWORD ms);
  static DWORD GetPostedRequestLimit();

  // ---- Document and state
  void GetInfo(PAN_CtlInfo* info);
  std::string GetStringFileType();
  void GetFileFmts(PAN_CtlFileFmtList* list);
  void GetClpbrdFmts(PAN_CtlClpbrdFmtList* list);
  int32_t GetStatus();
  DWORD GetCaps(int index);
  void SetCaps(int index, DWORD value);
  DWORD GetMode(int index);
  void SetMode(int index, DWORD value);
  DWORD EnableCaps(DWORD bits, BOOL on);
  DWORD EnableModes(DWORD bits, BOOL on);
  WORD GetLMBAction();
  WORD GetRMBAction();
  void SetLMBAction(WORD action);
  void SetRMBAction(WORD action);
  LRESULT GetFileType(LPCSTR path);
  void GetFile(PAN_CtlFileInfo* info);
  PAN_CtlFileInfo GetFile();
  void GetFileProperties(std::vector<std::pair<std::u16string, std::u16string>>* properties);
  // Post form; the path and the record are copied for the engine.
  void SetFile(LPCSTR path, WORD page);
  void SetFileEx(const zeph::PAN_CtlSetFile& request);
  // The open request's document read on the calling thread (PAN_ReadFile:
  // its resources are resolved here too) and then put into the window in
  // the post form, so that the rendering thread neither reads the file nor
  // waits for resource answers. The outcome is that of SetFileEx.
  void ReadFileEx(const zeph::PAN_CtlSetFile& request);
  WORD GetNumPages();
  WORD GetPage();
  void SetPage(WORD page);
  void GetPageSize(tagPAN_Rect* rect, WORD page = 0, WORD sub = 0);
  void GetPageInfo(PAN_CtlPageInfo* info, WORD page = 0);
  void SetPassword(LPCSTR text);
  BOOL GetFilePrintSettings(int n, CPanPrintSettings* settings);
  std::string GetProfileName();
  void SetProfileName(LPCSTR name);
  void SetTileMode(WORD mode);
  WORD GetTileMode();
  void ExtractArchive(PAN_ARCHIVE_EXTRACT_INFO info);
  void GetGlobalAttributeInfo(IPanGlobalAttributeInfo* info);
  void GetFontServer(boost::shared_ptr<zeph::FontServer>* server);

  // ---- Display and view
  void Paint();
  void Regen(DWORD flags);
  // Post form; the record is copied, the tables it points to stay the caller's.
  void RenderOntoDC(const PAN_CtlRenderOptions& options);
  void HScroll(WORD code, WORD position);
  void VScroll(WORD code, WORD position);
  void Size(WORD first, WORD second);
  void SetViewExtents(tagPAN_Rect* rect);
  void GetViewExtents(tagPAN_Rect* rect);
  void SetOffset(tagPAN_Point* point);
  void GetOffset(tagPAN_Point* point);
  void SetZoom(int kind, LONG value);
  LONG GetZoom(int kind);
  void SetCaretPos(PAN_CtlCaretPos* caret);
  void GetCaretPos(PAN_CtlCaretPos* caret);
  tagPAN_Point* CaretToWorld(PAN_CtlCaretPos* caret);
  PAN_CtlCaretPos* WorldToCaret(tagPAN_Point* point);
  void ClientToWorld(tagPAN_Point* point);
  void WorldToClient(tagPAN_Point* point);
  void ClientToWorld(tagPAN_Rect* rect);
  void WorldToClient(tagPAN_Rect* rect);
  int IsXAxisRight();
  int IsYAxisDown();
  void SetFgBgColor(int which, COLORREF colour);
  COLORREF GetFgBgColor(int which);
  LRESULT QueryNewPalette(HWND window);
  LRESULT PaletteChanged(HWND window);
  void SetPalette(LOGPALETTE* palette);
  WORD GetPalette(LOGPALETTE* palette);
  void SetBaseFont(LOGFONTA* font);
  void GetBaseFont(LOGFONTA* font);
  void GetDims(PAN_CtlDimensions* dims);
  LRESULT GetColWidth(WORD column, LPARAM value);
  LRESULT GetRowHeight(WORD row, LPARAM value);
  void SetBlock(WORD block);
  int32_t GetBlock();
  void SetView(DWORD index, PAN_VIEW* view);
  void SetView(DWORD index);
  void GetView(PAN_VIEW* view);
  void Rotate(WORD code);
  void Flip(WORD code);
  int32_t GetRotate();
  int32_t GetFlip();
  void SetImageEx(int index, LONG value);
  LONG GetImageEx(int index);
  void RotateFlipRange(tagPAN_Rect* rect, BOOL flag);
  void SetDimLevel(double level);
  void EnableOptions(DWORD clear, DWORD set);
  void GetTransform(int sub, hmatrix* matrix);
  LRESULT GetNumOverlays();
  int32_t GetNumDisplayLists();
  int32_t GetMetafileBandCount(int32_t displayList);
  void GetMetafileBand(PAN_CtlBand* band);
  // What the window shows, copied on the rendering thread to be written out
  // on the calling one (null when there is nothing to take); the caller
  // frees it, as SnapshotHandle does.
  PAN_HSNAPSHOT TakeSnapshot(PAN_CtlSnapshotRequest& request);

  // ---- Selection, text and search
  void Sort(PAN_CtlSortInfo* info);
  void Search(PAN_CtlSearchInfo* info);
  void Search(zeph::CPanTextSearch* search);
  void GetString(WPARAM id, LPARAM value);
  WORD GetNumSels();
  void SetSel(WPARAM n, PAN_CtlCaretRange* range);
  void SetSelCaret(PAN_CtlCaretRange* range);
  void GetSels(PAN_CtlSelList* list);
  void ClearSels();
  void Copy(UINT format);

  // ---- Printing, conversion, entities
  void ValidateMargins(PAN_CtlPrintOptions* options);
  void PrintPreview(PAN_CtlPrintOptions* options);
  void Print(WPARAM page, PAN_CtlPrintOptions* options);
  void* Convert(int kind);
  void ShowEntity(PAN_CtlShowEntity* entity);
  void ShowVec2DEntity(int action, CEcadShowEntity* entity);
  void GetVec2DMinimumDistance(CVec2DEntityMinimumDistance* request);
  void GetHits(CVec2DSnap* snap);

  // ---- Lists: the count first, then the elements
  WORD GetResourceInfoState(std::vector<PAN_RESOURCEINFO>& list);
  WORD GetXRefState(std::vector<PAN_XREF>& list);
  void SetXRefState(std::vector<PAN_XREF>& list);
  WORD GetLayerState(std::vector<PAN_LAYER>& list, WORD page);
  void SetLayerState(std::vector<PAN_LAYER>& list, WORD page);
  WORD GetBlockNames(std::vector<PAN_BLOCK>& list);
  WORD GetViewNames(std::vector<PAN_VIEW>& list);
  WORD GetBookmarks(std::vector<PAN_BOOKMARK>& list);
  WORD GetOverlays(std::vector<PAN_OBJECT>& list);
  WORD GetLineStyleTable(std::vector<tagPAN_CtlLineStyle>& list);
  WORD GetLinks(std::vector<CPanLink>& list);

 private:
  template <class T>
  WORD GetList(UINT msg, std::vector<T>& list);
  // Posts l; owner keeps what l points to and is let go (never freed) when
  // the wait gives up, since the engine may still read it.
  template <class Owner>
  void PostOwned(UINT msg, WPARAM w, LPARAM l, std::unique_ptr<Owner> owner);
  LRESULT PostAndWait(UINT msg, WPARAM w, LPARAM l);
  DWORD GetWord(UINT msg, WPARAM w, DWORD start);

  int32_t m_bClosed = 0;
  PAN_NOTIFYPROC m_pfnNotify = DefNotifProc;
  PAN_EVENTPROC m_pfnEvent = DefEventProc;
};

}  // namespace quor
