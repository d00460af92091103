// The in-place frame: resize bar, drop target and the viewer's toolbar
// groups while a document is edited inside a container.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxOle.h>
#include <NyxToolbars.h>
#include <afxpriv.h>

IMPLEMENT_DYNCREATE(CNyxInPlaceFrame, COleIPFrameWnd)

// Help is the frame's own: its context, and help mode shared with the
// container.
BEGIN_MESSAGE_MAP(CNyxInPlaceFrame, COleIPFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_HELP_INDEX, &COleIPFrameWnd::OnHelpIndex)
  ON_COMMAND(ID_HELP_USING, &COleIPFrameWnd::OnHelpUsing)
  ON_COMMAND(ID_HELP, &COleIPFrameWnd::OnHelp)
  ON_COMMAND(ID_DEFAULT_HELP, &COleIPFrameWnd::OnHelpIndex)
  ON_COMMAND(ID_CONTEXT_HELP, &COleIPFrameWnd::OnContextHelp)
  ON_UPDATE_COMMAND_UI(ID_CONTEXT_HELP, &COleIPFrameWnd::OnUpdateContextHelp)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CNyxInPlaceFrame::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CNyxInPlaceFrame::CNyxInPlaceFrame() = default;

CNyxInPlaceFrame::~CNyxInPlaceFrame() {
  if (m_pToolbars) m_pToolbars->BindFrame(nullptr);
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
  if (m_pToolbars) m_pToolbars->IdleUpdate();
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
    if (m_pToolbars) m_pToolbars->BindFrame(nullptr);
    delete m_pToolbars;
    m_pToolbars = new CNyxToolbars(owner, this);
    m_pToolbars->Create();
    SetGroup(kGroupMain, 1);
    SetGroup(kGroupMarkup, 0);
    SetGroup(kGroupThumbnail, 0);
    // The bars sit in the container's frame but serve this frame's document.
    m_pToolbars->BindFrame(this);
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
