// The main 2D/3D view of a view document: one engine window fills it, and
// every document is shown and navigated through that window. So far what the
// documents need of it: the engine control (made and owned by the document),
// the copy of the engine's file information, paging, fitting, the view
// history and the engine notifications that drive the document's load step.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include "NyxViewControl.h"
#include "ViewHistory.h"

class CDOLVControl;
class CNyxView;

// Word w of the main window's queue-script message (1799): bit 0 puts the
// command at the head of the queue, this bit marks a command made from
// document content (archive members, links).
constexpr WPARAM kNyxQueueFromDocument = 0x100;

// Own messages of the main view (w 0, l 0, posted to itself): turn to the
// previous or next page after scrolling past the page's edge.
#define WM_NYX_SCROLLPREVPAGE 1804
#define WM_NYX_SCROLLNEXTPAGE 1805

class CMarkupControl;
class COverlays;

// What the main view asks of its document (implemented by the view document).
class INyxViewDocument {
 public:
  // Makes, configures and shows the engine control of the view (a
  // CDOLVException* passes on).
  virtual void CreateViewControl(CWnd* parent, const RECT& rect) = 0;
  virtual CDOLVControl* GetViewControl() const = 0;
  // A new, empty overlay set for the view.
  virtual void CreateOverlays(CNyxView* view) = 0;
  // The document's load step for the file the engine reports as opened.
  virtual BOOL OnFileLoaded(LPCSTR path, CNyxView* view) = 0;
  // Set while the engine reloads a new file in place; opens are refused then.
  virtual void SetInPlaceUpdate(BOOL on) = 0;
  // Document kind: 1 2D, 3 2D markup, 6 3D, 7 3D markup.
  virtual int GetDocType() const = 0;
  virtual void SetDocType(int kind) = 0;
  virtual CMarkupControl* GetMarkupControl() const = 0;
  virtual void ForgetMarkupControl() = 0;
  virtual CString GetFilePath() const = 0;

 protected:
  ~INyxViewDocument() = default;
};

class CNyxView : public CView, public INyxControlNotifyTarget {
  DECLARE_DYNCREATE(CNyxView)
 public:
  CNyxView();
  ~CNyxView() override;

  // The document's engine control for this view; null while it has none.
  virtual CDOLVControl* GetViewControl() const;
  INyxViewDocument* GetViewDocument() const;
  // The open-file kind (word 0 of the file information): 0 while no file is
  // shown, 1 raster, 2 vector, 3 to 6 the other kinds.
  int GetOpenFileKind() const { return m_fileInfo.nType; }
  const PAN_CtlFileInfo& GetFileInfo() const { return m_fileInfo; }
  // Reads the engine's file information into the view's copy (zero without
  // a file).
  void RefreshFileInfo();
  // A 3D view: the document is of kind 6 or 7.
  virtual BOOL Is3D() const;

  // Direction -1 previous, 1 next, 0 the page given; a page that does not
  // exist is ignored. skipSame: asking for the current page sends nothing.
  void SetPage(int direction, int page, BOOL flag, BOOL skipSame);
  // Fits: 3 the page, 4 full resolution (rasters); 0 scales by factor.
  void Zoom(int type, double factor);
  void ZoomToFit(int type, double factor) { Zoom(type, factor); }
  // Lays the frame out again after the document changed.
  void UpdateFrameLayout(int);

  LRESULT OnControlNotify(CDOLVControl* control, UINT code, WPARAM w, LPARAM l) override;

  // ---- engine notifications: commands queued from document content
  // The script command that views path: VIEW, the path in double quotes and,
  // when given, a space and suffix. False, with nothing made, for an empty
  // path or one holding a double quote (it could not stay one word).
  static bool MakeViewCommand(LPCSTR path, LPCSTR suffix, CString& command);
  // Queues command on the main window tagged as document content; false
  // when there is no main window.
  static bool QueueDocumentCommand(LPCSTR command);

  // ---- page turning by vertical scrolling
  // Places the view at the page's edge it enters from: the top end after a
  // turn to the next page (direction 1), the bottom end after one to the
  // previous (0); flipped drawings the other way round. Null page extents:
  // the current page's.
  void ApplyPageTurnPlacement(int direction, const tagPAN_Rect* pageExtents);
  // The page a turn waits for; -1 none.
  int GetPendingPageTurn() const { return m_nPageTurnTarget; }
  // Answer 1 when the page was turned, 0 when there is no such page.
  afx_msg LRESULT OnScrollPrevPage(WPARAM, LPARAM);
  afx_msg LRESULT OnScrollNextPage(WPARAM, LPARAM);

  // Hooks of the engine notifications, overridden by the markup view.
  virtual void OnPageSwitch(int page) { (void)page; }
  virtual void OnEngineViewChanged() {}

  CViewHistory m_viewHistory;
  COverlays* m_pOverlays = nullptr;  // owned by the document
  int m_nPaintPending = 0;

 protected:
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  PAN_CtlFileInfo m_fileInfo{};

 private:
  void OnEngineVScrolled(CDOLVControl* control, int distance);
  void CompletePageTurn(CDOLVControl* control);
  BOOL CanTurnPage(int direction);
  LRESULT TurnPageByScrolling(int direction);
  int m_nPageTurnTarget = -1;
  int m_nPageTurnDirection = 0;
  tagPAN_Rect m_pageTurnExtents{};
};
