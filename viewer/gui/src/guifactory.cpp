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

}  // namespace

CNyxBcgGuiFactory::CNyxBcgGuiFactory() = default;

CNyxBcgGuiFactory::~CNyxBcgGuiFactory() { ReleaseGuiManager(); }

INyxGuiManager* CNyxBcgGuiFactory::CreateGuiManager(CFrameWnd* frame) {
  if (!frame) return nullptr;
  if (!m_pManager) m_pManager = new CNyxBcgGuiManager(frame);
  return m_pManager;
}

INyxMenuBar* CNyxBcgGuiFactory::CreateMenuBar(CFrameWnd*, int, int, LPCSTR) { return nullptr; }

INyxTree* CNyxBcgGuiFactory::CreateTree(int) { return nullptr; }

void CNyxBcgGuiFactory::ReleaseMenuBar(INyxMenuBar* bar) { delete bar; }

void CNyxBcgGuiFactory::ReleaseGuiManager() {
  delete m_pManager;
  m_pManager = nullptr;
}
