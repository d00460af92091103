// The compare control: its persistent properties, the compare road its file
// properties run, its dispatch methods and the events its view raises.
#pragma once

#include <afxctl.h>

#include <string>

#include <CompareXView.h>

#include "NyxCompareXApp.h"
#include "NyxCompareXIds.h"

// Resources of the library. The table of dialog templates and strings is
// one for the whole process, so the library's own ids stay clear of the
// other controls' ids.
#define IDR_NYXCOMPAREX_FRAME 20203
#define IDD_ABOUTBOX_NYXCOMPAREX 20001
#define IDS_NYXCOMPAREX_TYPENAME 20002

// Registers the library's strings and dialog templates (once).
void NyxCompareXRegisterResources();

using nyxcomparex::CCompareXMainFrm;

// Toolbars of the frame: main and auxiliary of the 2D and of the 3D mode.
#define IDR_COMPAREX_MAIN2D 215
#define IDR_COMPAREX_AUXI2D 217
#define IDR_COMPAREX_MAIN3D 242
#define IDR_COMPAREX_AUXI3D 243

class CNyxCompareXCtrl : public COleControl, public nyxcomparex::ICompareXOwner {
 public:
  CNyxCompareXCtrl();
  ~CNyxCompareXCtrl() override;

  static const ole::DispatchTable& DispatchTable();
  static const ole::DispatchTable& EventTable();
  // NYXCOMPAREXLib: the dispatch and event interfaces and the control class.
  static const ole::TypeLibDesc& TypeLibrary();

  void AboutBox();
  int OnCreated(HWND hParent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoPropExchange(ole::PropExchange& px) override;

  // Persistent properties.
  struct Properties {
    std::string file1, file2;
    bool showMainToolBar = true, showAuxiToolBar = true, showStatusBar = true, showScrollBar = true;
    bool enablePopupMenu = true;
    OLE_COLOR ctlBgColor = 0xFFFFFF;
    short rotate = 0, flip = 0, page = 1, zoomType = 3;
    double extMinX = 0, extMinY = 0, extMaxX = 0, extMaxY = 0;
    bool viewAdditions = true, viewDeletions = true, viewUnchanged = true;
  };
  const Properties& Props() const { return m_props; }

  // Property changes (dispatch puts and the property pages land here).
  // `which` is 1 for File1 and 2 for File2.
  void SetFile(int which, const std::string& path);
  void SetToolbarProperty(int dispid, bool value);  // ids 3-7
  void SetCtlBgColor(OLE_COLOR colour);
  void SetRotate(short rotate);
  void SetFlip(short flip);
  void SetPage(short page);
  void SetZoomType(short type);
  void SetExtent(int index, double value);  // 0 ExtMinX .. 3 ExtMaxY
  void SetResultFilterProperty(int dispid, bool value);  // ids 17-19

  // The methods' checks on host values: a zoom factor must be finite and
  // positive; the extents must be finite with minimum below maximum on
  // both axes.
  static bool IsUsableZoomFactor(double factor);
  static bool AreUsableExtents(double minX, double minY, double maxX, double maxY);
  // Sets the four extent properties on the active engine window and fires
  // ExtentsChanged with what the engine holds afterwards; false (and
  // nothing fired) when they are unusable or there is no view.
  BOOL ApplyExtents();

  // The frame of the single-document application inside the control and
  // its compare view (null while either is missing).
  CCompareXMainFrm* Frame() const { return m_pFrame; }
  void SetFrame(CCompareXMainFrm* frame) { m_pFrame = frame; }
  // The frame of a document's first view (null without one).
  static CCompareXMainFrm* FrameOf(CDocument* document);
  nyxcomparex::CComView* ActiveView() const;
  // The compare view's operations (null without a frame window or when its
  // active view offers none).
  ICompareXView* ViewOps() const;
  nyxcomparex::CCompareXDocTemplate* Template() const { return m_pDocTemplate; }
  bool EngineLoaded() const { return m_bEngineLoaded; }
  // The profile the control's settings go to.
  LPCSTR Profile() const { return NyxCompareXApp().ProfileName(); }

  // Events the view raises through the frame's owner pointer.
  void FireStatusChanged(short status);
  void FireHelpString(const std::string& text);
  void FireExtentsChanged(double minX, double minY, double maxX, double maxY);
  void FirePageChanged(short page);
  void FireRotateChanged(short rotate);
  void FireFlipChanged(short flip);

  // The frame reports a toolbar the user showed or hid.
  void OnToolbarShown(UINT id, BOOL shown);

  // ---- what the document, frame and view ask of the control
  CWnd* GetControlWindow() override { return this; }
  void OnViewRotateChanged(int angle) override;
  void OnViewFlipChanged(int code) override;
  void OnViewPageChanged(int page) override;
  void FirePageChanged(int page) override { FirePageChanged(short(page)); }
  void FireStatusChanged(long flags) override { FireStatusChanged(short(flags)); }
  void FireHelpString(LPCSTR text) override { FireHelpString(std::string(text ? text : "")); }
  // Reads the active engine window's extents back from the view.
  void FireExtentsChanged() override;
  void GetHostExtents(double& minX, double& minY, double& maxX, double& maxY) override;
  void OnToolBarShown(UINT resource, BOOL visible) override { OnToolbarShown(resource, visible); }
  void SetFileFromView(BOOL first, LPCSTR path) override { SetFile(first ? 1 : 2, path ? path : ""); }
  BOOL GetResultFilter(int filter) override;
  void SetResultFilter(int filter, BOOL on) override;

  // Methods.
  void Zoom(int type, double factor);
  void ZoomFactor(double factor);
  void ZoomPrevious();
  void RunPrint(BOOL preview, BOOL direct);
  void GoToPageStep(int step);
  void SetContrast(int value);
  long GetContrast();
  void SetAntiAlias();
  void InvertImage();
  void SetTileMode(int mode);
  void RunCommand(int command);  // a CompareXCommand

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // Validation of a file property and the compare road of its change.
  void RunCompareRoad();
  void WriteProfile(LPCSTR section, LPCSTR key, long value) const;
  // Toolbars 215/217 (2D) or 242/243 (3D) by the two properties, the other
  // pair hidden.
  void ShowModeToolbars(BOOL threeD);
  // The frame over the whole client area, shown.
  void ShowFrame();

  Properties m_props;
  nyxcomparex::CCompareXDocTemplate* m_pDocTemplate = nullptr;
  CCompareXMainFrm* m_pFrame = nullptr;
  bool m_bEngineLoaded = false;
  bool m_bOnPath = false;
};
