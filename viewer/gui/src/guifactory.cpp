// The GUI factory and manager on the docking toolkit.
#include <NyxGuiFactory.h>
#include <bcgp.h>

#include <cstring>

namespace {

class CNyxBcgGuiManager : public INyxGuiManager {
 public:
  explicit CNyxBcgGuiManager(CFrameWnd* frame) : m_pFrame(frame) {}
  BOOL LoadState(CFrameWnd*, int) override { return FALSE; }  // no saved workspace yet
  int TrackPopupMenu(HMENU, int, int, CWnd*) override { return 0; }
  void ClosePopupMenu() override {}
  int SetVisualLook(LPCSTR look) override {
    static const struct {
      const char* name;
      CRuntimeClass* cls;
    } looks[] = {{"2000", RUNTIME_CLASS(CBCGPVisualManager)},
                 {"XP", RUNTIME_CLASS(CBCGPVisualManagerLookXP)},
                 {"2003", RUNTIME_CLASS(CBCGPVisualManagerLook2003)},
                 {"2005", RUNTIME_CLASS(CBCGPVisualManagerLook2005)}};
    for (const auto& l : looks)
      if (look && strcmp(look, l.name) == 0) {
        CBCGPVisualManager::SetDefaultManager(l.cls);
        if (l.cls == RUNTIME_CLASS(CBCGPVisualManager)) CBCGPVisualManager::GetInstance()->SetLook2000(TRUE);
        return 1;
      }
    return 0;
  }
  int SetLargeIcons(int value) override {
    m_bLargeIcons = value >= 1 && value <= 3;
    return 1;
  }
  int CreateCustomizeDialog() override { return 0; }
  BOOL HasLargeIcons() const { return m_bLargeIcons; }

 private:
  CFrameWnd* m_pFrame;
  BOOL m_bLargeIcons = FALSE;
};

// The toolkit's menu bar painted with its items' texts.
class CNyxMenuBarWnd : public CBCGPMenuBar {
 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(236, 233, 216));
    dc.SetBkMode(TRANSPARENT);
    for (POSITION p = m_Buttons.GetHeadPosition(); p;) {
      auto* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p));
      if (b->IsHidden() || b->IsSeparator()) continue;
      CRect r = b->Rect();
      CString text = b->m_strText;
      text.Remove('&');
      dc.SetTextColor((b->m_nStyle & TBBS_DISABLED) ? RGB(160, 160, 160) : RGB(0, 0, 0));
      dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNyxMenuBarWnd, CBCGPMenuBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The docking menu bar of a frame: one button per item of its menu.
class CNyxBcgMenuBar : public INyxMenuBar {
 public:
  ~CNyxBcgMenuBar() override {
    CWnd* parent = m_bar.GetSafeHwnd() ? m_bar.GetParent() : nullptr;
    if (auto* frame = dynamic_cast<CBCGPMDIFrameWnd*>(parent); frame && frame->GetMenuBar() == &m_bar)
      frame->SetMenuBar(nullptr);
    if (auto* frame = dynamic_cast<CBCGPFrameWnd*>(parent); frame && frame->GetMenuBar() == &m_bar)
      frame->SetMenuBar(nullptr);
    if (m_bar.GetSafeHwnd()) m_bar.DestroyWindow();
  }
  BOOL Create(CFrameWnd* frame, LPCSTR title) {
    if (!m_bar.Create(frame)) return FALSE;
    if (title) m_bar.SetWindowText(title);
    if (auto* f = dynamic_cast<CBCGPMDIFrameWnd*>(frame)) f->SetMenuBar(&m_bar);
    else if (auto* f2 = dynamic_cast<CBCGPFrameWnd*>(frame)) f2->SetMenuBar(&m_bar);
    return TRUE;
  }
  BOOL CreateFromMenu(HMENU menu, BOOL isDefault, BOOL forceUpdate) override {
    m_bar.CreateFromMenu(menu, isDefault, forceUpdate);
    if (m_bar.GetSafeHwnd()) {
      if (CFrameWnd* frame = m_bar.GetParentFrame()) frame->RecalcLayout();
      m_bar.Invalidate();
    }
    return TRUE;
  }
  HMENU GetMenu() const override { return m_bar.GetMenu(); }
  void EnableDocking(DWORD alignment) override { m_bar.EnableDocking(alignment); }
  void DockToFrame() override {
    if (CBCGPDockManager* m = BCGPGetDockManager(m_bar.GetParent()))
      m->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_TOP, nullptr);
  }

 private:
  CNyxMenuBarWnd m_bar;
};

}  // namespace

CNyxBcgGuiFactory::CNyxBcgGuiFactory() = default;

CNyxBcgGuiFactory::~CNyxBcgGuiFactory() { ReleaseGuiManager(); }

INyxGuiManager* CNyxBcgGuiFactory::CreateGuiManager(CFrameWnd* frame) {
  if (!frame) return nullptr;
  if (!m_pManager) m_pManager = new CNyxBcgGuiManager(frame);
  return m_pManager;
}

INyxMenuBar* CNyxBcgGuiFactory::CreateMenuBar(CFrameWnd* frame, int, int, LPCSTR title) {
  if (!frame || !frame->GetSafeHwnd()) return nullptr;
  auto* bar = new CNyxBcgMenuBar;
  if (!bar->Create(frame, title)) {
    delete bar;
    return nullptr;
  }
  // The bar shows the frame's menu.
  if (HMENU menu = ::GetMenu(frame->GetSafeHwnd())) bar->CreateFromMenu(menu, TRUE, TRUE);
  return bar;
}

INyxTree* CNyxBcgGuiFactory::CreateTree(int) { return nullptr; }

void CNyxBcgGuiFactory::ReleaseMenuBar(INyxMenuBar* bar) { delete bar; }

void CNyxBcgGuiFactory::ReleaseGuiManager() {
  delete m_pManager;
  m_pManager = nullptr;
}
