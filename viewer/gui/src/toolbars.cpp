// The toolbar builder: per-mode toolbar groups with their default buttons,
// shown and hidden by group, and painted as rows of labelled buttons.
#include <NyxToolbars.h>
#include <afxrescode.h>

#include <cstring>
#include <mutex>

namespace {

enum Group { kView, kCompare, kMarkup, kThumbnail, k3DView, k3DMarkup, kPdf };

struct BarDef {
  const char* key;
  int group;
  UINT resource;
  std::initializer_list<UINT> buttons;
};

// Bar ids lie in the frame's control-bar range (so that the frame lays them
// out), above the ids the framework and the toolkit use themselves.
constexpr UINT kFirstBarId = 0xE830;

const BarDef kBars[] = {
    {"VM_MAIN", kView, 10027, {57601, 0, 57607, 0, 32114, 32115, 32110, 0, 32095, 32097}},
    {"VM_AUX", kView, 10028, {32100, 32084, 0, 32082, 32117}},
    {"COM_MAIN", kCompare, 10029, {57601, 0, 32114, 32115, 32110}},
    {"COM_AUX", kCompare, 10030, {32095, 32097}},
    {"MM_MAIN", kMarkup, 10031, {32046, 0, 57643, 57644}},
    {"MM_ENT", kMarkup, 10032, {41096, 32148, 41180}},
    {"MM_PROPS", kMarkup, 10033, {32141, 32142, 32143}},
    {"TM_MAIN", kThumbnail, 10058, {57601, 0, 32020}},
    {"3DVIEW_MAIN", k3DView, 10059, {57601, 0, 41004, 41003, 41002, 0, 32110}},
    {"3DVIEW_AUX", k3DView, 10061, {41013, 41014, 41016}},
    {"3DMM_MAIN", k3DMarkup, 10063, {32046, 0, 57643}},
    {"PDF_MAIN", kPdf, 10064, {32095, 32097}},
};

// Drop-down commands and the command a click on the button itself runs.
const struct {
  UINT id;
  int popup;
  UINT defaultId;
} kDropDowns[] = {
    {41096, 3, 32136}, {32148, 4, 32141}, {41180, 5, 183}, {32110, 19, 32110},
};

void RegisterBars() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const BarDef& d : kBars) AfxRegisterToolBar(d.resource, d.buttons);
  });
}

// A toolbar that paints its buttons: a face per button with its command
// number, greyed while disabled, sunk while checked.
class CNyxToolBar : public CBCGPToolBar {
 public:
  explicit CNyxToolBar(const char* key) : m_key(key) {}

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(236, 233, 216));
    dc.SetBkMode(TRANSPARENT);
    for (POSITION p = m_Buttons.GetHeadPosition(); p;) {
      auto* b = static_cast<CBCGPToolbarButton*>(m_Buttons.GetNext(p));
      if (b->IsHidden()) continue;
      CRect r = b->Rect();
      if (b->IsSeparator()) {
        int x = (r.left + r.right) / 2;
        dc.FillSolidRect(x, r.top + 2, 1, r.Height() - 4, RGB(160, 160, 160));
        continue;
      }
      r.DeflateRect(1, 1);
      bool checked = (b->m_nStyle & TBBS_CHECKED) != 0;
      bool disabled = (b->m_nStyle & TBBS_DISABLED) != 0;
      dc.FillSolidRect(&r, checked ? RGB(200, 200, 220) : RGB(250, 250, 245));
      dc.Draw3dRect(&r, checked ? RGB(128, 128, 128) : RGB(255, 255, 255),
                    checked ? RGB(255, 255, 255) : RGB(128, 128, 128));
      // A small mark of the command in place of its picture.
      CRect mark(r.left + 4, r.top + 4, r.right - 4, r.bottom - 4);
      COLORREF color = disabled ? RGB(190, 190, 190)
                                : RGB(40 + (b->m_nID * 37) % 160, 60 + (b->m_nID * 59) % 140, 90 + (b->m_nID * 13) % 120);
      dc.FillSolidRect(&mark, color);
    }
  }
  DECLARE_MESSAGE_MAP()

 private:
  const char* m_key;
};

BEGIN_MESSAGE_MAP(CNyxToolBar, CBCGPToolBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL BarWanted(const char* key) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileInt("Toolbars", key, 1) != 0 : TRUE;
}

}  // namespace

CNyxToolbars::CNyxToolbars(CFrameWnd* frame) : m_pFrame(frame) {}

CNyxToolbars::~CNyxToolbars() {
  for (Bar& b : m_bars) {
    if (b.bar->GetSafeHwnd()) b.bar->DestroyWindow();
    delete b.bar;
  }
}

BOOL CNyxToolbars::CreateToolbars() {
  if (!m_pFrame || !m_pFrame->GetSafeHwnd() || !m_bars.empty()) return FALSE;
  RegisterBars();
  UINT id = kFirstBarId;
  for (const BarDef& d : kBars) {
    auto* bar = new CNyxToolBar(d.key);
    if (!bar->CreateEx(m_pFrame, TBSTYLE_FLAT, AFX_DEFAULT_TOOLBAR_STYLE, CRect(1, 1, 1, 1), id++) ||
        !bar->LoadToolBar(d.resource)) {
      if (bar->GetSafeHwnd()) bar->DestroyWindow();
      delete bar;
      return FALSE;
    }
    bar->SetWindowText(d.key);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    m_bars.push_back({d.key, d.group, bar});
  }
  return TRUE;
}

BOOL CNyxToolbars::ShowGroup(int group, int show, BOOL now) {
  BOOL any = FALSE;
  for (Bar& b : m_bars) {
    if (b.group != group || !b.bar->GetSafeHwnd()) continue;
    any = TRUE;
    b.bar->ShowControlBar(show == SW_SHOW && BarWanted(b.key), FALSE, FALSE);
  }
  if (any && now && m_pFrame->GetSafeHwnd()) m_pFrame->RecalcLayout();
  return any;
}

BOOL CNyxToolbars::ShowViewToolbars(int show, BOOL now) {
  if (show == SW_SHOW) m_nMode = 1;
  return ShowGroup(kView, show, now);
}
BOOL CNyxToolbars::ShowCompareToolbars(int show, BOOL now) {
  if (show == SW_SHOW) m_nMode = 2;
  return ShowGroup(kCompare, show, now);
}
BOOL CNyxToolbars::ShowMarkupToolbars(int show, BOOL now) {
  if (show == SW_SHOW) m_nMode = 3;
  return ShowGroup(kMarkup, show, now);
}
BOOL CNyxToolbars::ShowThumbnailToolbar(int show, BOOL now) {
  if (show == SW_SHOW) m_nMode = kModeThumbnail;
  return ShowGroup(kThumbnail, show, now);
}
BOOL CNyxToolbars::Show3DViewToolbars(int show, BOOL now) {
  if (show == SW_SHOW) m_nMode = kMode3DView;
  return ShowGroup(k3DView, show, now);
}
BOOL CNyxToolbars::Show3DMarkupToolbars(int show, BOOL now) {
  if (show == SW_SHOW) m_nMode = kMode3DMarkup;
  return ShowGroup(k3DMarkup, show, now);
}
BOOL CNyxToolbars::ShowPdfToolbar(int show, BOOL now) { return ShowGroup(kPdf, show, now); }

BOOL CNyxToolbars::ShowNoDocumentToolbar(int show, BOOL now) {
  CBCGPToolBar* main = GetBar("VM_MAIN");
  if (!main || !main->GetSafeHwnd()) return FALSE;
  if (show == SW_SHOW) m_nMode = kModeNoDocument;
  main->ShowControlBar(show == SW_SHOW && BarWanted("VM_MAIN"), FALSE, FALSE);
  if (now && m_pFrame->GetSafeHwnd()) m_pFrame->RecalcLayout();
  return TRUE;
}

void CNyxToolbars::ResetAll() {
  for (Bar& b : m_bars) b.bar->RestoreOriginalstate();
  RefreshLayout();
}

void CNyxToolbars::RefreshLayout() {
  for (Bar& b : m_bars) b.bar->AdjustLayout();
  if (m_pFrame && m_pFrame->GetSafeHwnd()) m_pFrame->RecalcLayout();
}

int CNyxToolbars::RefreshCombos(CView*) { return 1; }  // the bars hold no combo boxes yet

void CNyxToolbars::ApplyDropDownDefaults() {
  for (Bar& b : m_bars)
    for (int i = 0; i < b.bar->GetCount(); ++i)
      if (CBCGPToolbarButton* button = b.bar->GetButton(i))
        if (UINT def = GetDropDownDefault(button->m_nID)) button->m_dwdItemData = def;
}

UINT CNyxToolbars::GetDropDownDefault(UINT id) {
  for (const auto& d : kDropDowns)
    if (d.id == id) return d.defaultId;
  return 0;
}

CBCGPToolBar* CNyxToolbars::GetBar(LPCSTR key) const {
  for (const Bar& b : m_bars)
    if (key && strcmp(b.key, key) == 0) return b.bar;
  return nullptr;
}
