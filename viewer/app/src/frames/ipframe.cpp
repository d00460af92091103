// The in-place frame: resize bar, drop target and the viewer's toolbar
// groups while a document is edited inside a container.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxOle.h>
#include <NyxToolbars.h>
#include <afxpriv.h>

IMPLEMENT_DYNCREATE(CNyxInPlaceFrame, COleIPFrameWnd)

// The help commands go on to the application, whose handlers the frame's
// command routing reaches.
BEGIN_MESSAGE_MAP(CNyxInPlaceFrame, COleIPFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CNyxInPlaceFrame::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CNyxInPlaceFrame::CNyxInPlaceFrame() = default;

CNyxInPlaceFrame::~CNyxInPlaceFrame() {
  delete m_pToolbars;
  m_pToolbars = nullptr;
  m_dropTarget.Revoke();
}

int CNyxInPlaceFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (COleIPFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndResizeBar.Create(this)) return -1;
  m_dropTarget.Register(this);
  return 0;
}

LRESULT CNyxInPlaceFrame::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  // The bars live in the container's frame; they follow the active view
  // there when the builder relays them out.
  if (m_pToolbars) m_pToolbars->RelayoutVisibleToolbars();
  return 0;
}

void CNyxInPlaceFrame::SetGroup(int group, int state) {
  m_groupStates[group] = state;
  if (!m_pToolbars) return;
  switch (group) {
    case kGroupMain:
      m_pToolbars->ShowViewToolbars(state, 0);
      break;
    case kGroupMarkup:
      m_pToolbars->ShowMarkupToolbars(state, 0);
      break;
    case kGroupThumbnail:
      m_pToolbars->ShowThumbnailToolbar(state, 0);
      break;
  }
}

BOOL CNyxInPlaceFrame::OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) {
  try {
    CFrameWnd* owner = pWndDoc ? pWndDoc : pWndFrame;
    if (!owner) return FALSE;
    delete m_pToolbars;
    m_pToolbars = new CNyxToolbars(owner, this);
    m_pToolbars->Create();
    SetGroup(kGroupMain, 1);
    SetGroup(kGroupMarkup, 0);
    SetGroup(kGroupThumbnail, 0);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

BOOL CNyxInPlaceFrame::BuildSharedMenu() {
  if (m_hSharedMenu) COleIPFrameWnd::DestroySharedMenu();
  return COleIPFrameWnd::BuildSharedMenu();
}

void CNyxInPlaceFrame::DestroySharedMenu() { COleIPFrameWnd::DestroySharedMenu(); }

void CNyxInPlaceFrame::ShowToolbarsForKind(int kind) {
  bool main = false, markup = false, thumbs = false;
  if (m_bToolbars) {
    main = kind == NYX_DOC_2D || kind == NYX_DOC_2D_MARKUP;
    markup = kind == NYX_DOC_2D_MARKUP;
    thumbs = kind == NYX_DOC_THUMBNAILS;
  }
  SetGroup(kGroupMain, main ? 5 : 0);
  SetGroup(kGroupMarkup, markup ? 5 : 0);
  SetGroup(kGroupThumbnail, thumbs ? 5 : 0);
  RecalcLayout();
}
