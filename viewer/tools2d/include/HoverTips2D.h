// Hover tips over a 2D view: the hyperlink under the cursor (one-line or
// multi-line tip) and the ECAD browse tip (the entity's type and its
// browse-tip attributes), with the multi-line tooltip and the coloured
// read-only edit it shows its text in.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

#include "Snap2D.h"

class CEntityAccess;
class CPanLink;

// Sent to the view: w 1 while a hyperlink lies under the cursor, else 0;
// l the hyperlink snap.
#define WM_NYX_HYPERLINKSTATE (WM_USER + 1271)  // 2295

// A read-only edit in colours of its owner's choice.
class CColorEdit : public CEdit {
 public:
  CColorEdit();
  ~CColorEdit() override;
  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crBackground = 0xE1FFFF;

 protected:
  // The reflected colour request: the DC gets the colours, the answer is
  // the edit's brush.
  BOOL OnChildNotify(UINT message, WPARAM w, LPARAM l, LRESULT* result) override;

 private:
  CBrush m_brush;
};

// A tooltip that shows several lines: the text stands in a read-only edit
// inside it.
class CToolTipsCtrlEx : public CToolTipCtrl {
 public:
  BOOL Create(CWnd* parent, DWORD style = 0);
  // Shows the text at a client point of the parent; an empty text hides
  // the tip. False without a parent.
  BOOL ShowAt(CPoint client, LPCSTR text);
  CColorEdit& GetEdit() { return m_edit; }
  // What is shown: the text (empty while hidden) and where.
  const CString& GetShownText() const { return m_strShown; }
  CPoint GetShownPoint() const { return m_ptShown; }
  // The lines' extent that sized the tip.
  CSize GetTextSize() const { return m_textSize; }

 private:
  void ShowTextInEdit(const CString& text);
  CColorEdit m_edit;
  int m_nUnused = 0;
  CWnd* m_pParent = nullptr;
  CString m_strShown;
  CPoint m_ptShown{0, 0};
  CSize m_textSize{0, 0};
};

// The hyperlinks of the engine under the cursor.
class C2DHyperLinkSnap : public IVec2DHyperLinkSnap {
 public:
  C2DHyperLinkSnap(CWnd* owner, CEntityAccess* access);
  ~C2DHyperLinkSnap() override;
  C2DHyperLinkSnap(const C2DHyperLinkSnap&) = delete;
  C2DHyperLinkSnap& operator=(const C2DHyperLinkSnap&) = delete;

  CPanPoint GetPoint() override { return m_base.m_origin; }
  uint32_t GetTolerance(double& x, double& y) override;
  uint16_t GetSnapKinds() override { return m_base.m_hitMode; }
  uint16_t GetGeometryKinds() override { return m_base.m_geometryFilter; }
  double GetSnapValueA() override { return m_base.GetViewScaleFactor(); }
  double GetSnapValueB() override { return m_base.GetSnapLimit(); }
  bool SetHyperlinks(const std::vector<CPanLink*>& links) override;
  // WM_NYX_HYPERLINKSTATE to the owner.
  virtual void NotifyState();
  virtual BOOL ShowTip(CPoint client);
  // The tip shown goes out of sight.
  virtual void HideTip();

  // The hover test at a client point: the engine's links there, the state
  // sent to the owner and the tip shown. False without an entity access,
  // on a 3D document and for the same point as last time.
  bool HoverAt(CPoint client);
  // The text shown for the first link; false without one.
  bool GetHyperlinkText(CString& text, int& codePage) const;
  const std::vector<CPanLink*>& GetHyperlinks() const { return m_links; }
  CToolTipCtrl* GetToolTip() { return &m_tip; }
  // The one-line text last shown on a tooltip (empty while hidden).
  const CString& GetShownText() const { return m_strShown; }

 protected:
  // The one-line tip on a tooltip at a client point; an empty text hides it.
  BOOL ShowTipOn(CToolTipCtrl* tip, const CString& text, CPoint client);
  void SetUpToolTip(CToolTipCtrl* tip);

  std::vector<CPanLink*> m_links;
  C2DSnapBase m_base;
  CWnd* m_pOwner;
  CEntityAccess* m_pAccess;
  CToolTipCtrl m_tip;
  CString m_strShown;
  bool m_bQueried = false;
};

// The hyperlink snap with a multi-line tip for texts of several lines.
class C2DHyperLinkSnapEx : public C2DHyperLinkSnap {
 public:
  C2DHyperLinkSnapEx(CWnd* owner, CEntityAccess* access);
  ~C2DHyperLinkSnapEx() override;
  BOOL ShowTip(CPoint client) override;
  void HideTip() override;
  // 0 no tip, 1 the one-line tip, 2 the multi-line tip.
  int GetTipMode() const { return m_nTipMode; }
  CColorEdit& GetEdit() { return m_edit; }
  CSize GetTextSize() const { return m_textSize; }

 private:
  void Hide(int mode);
  void ShowTextInEdit(const CString& text);
  CToolTipCtrl m_multiTip;
  CColorEdit m_edit;
  int m_nTipMode = 0;
  CSize m_textSize{0, 0};
};

// The ECAD browse tip: the type of the entity under the cursor and its
// attributes marked for browse tips.
class CEDABrowseTipsSnap : public C2DSnap {
 public:
  CEDABrowseTipsSnap(CWnd* owner, CEntityAccess* access);
  ~CEDABrowseTipsSnap() override;
  void PostResult(UINT) override {}
  void DrawMarker(bool) override {}
  int GetSnapMode() const override { return 3; }

  static void BuildSettings(C2DSnapSettings& settings);
  // The hover test at a client point; true on an entity hit. Nothing is
  // done for the same point as last time.
  bool HoverAt(CPoint client);
  // "type : caption=value,\ncaption=value" of the hit entity; false
  // without an entity access.
  bool FormatEntityTip(CString& text) const;
  // Shows a text at the snapped point (client coordinates); empty hides it.
  void ShowTip(LPCSTR text);
  CToolTipsCtrlEx& GetTipControl() { return m_tips; }

 private:
  CToolTipsCtrlEx m_tips;
};
