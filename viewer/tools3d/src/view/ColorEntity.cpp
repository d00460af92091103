// The 3D entity colour chooser: the framework's colour dialog on template
// 1120, shown narrow until its custom-colour part opens, with a reset
// button that ends the dialog as OK.
#include "ColorEntity.h"

#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace {

constexpr int kSample = 709, kRedEdit = 706, kDefine = 719, kAddCustom = 712, kHelp = 9;

// Template 1120: the framework's layout with the texts as keys; the bottom
// row holds Apply, Cancel and Reset, help sits beside the add button.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DENTITYCOLOR_CAPTION", "Color"},
                                       {"D_3DENTITYCOLOR_719", "&Define Custom Colors >>"},
                                       {"D_3DENTITYCOLOR_712", "&Add to Custom Colors"},
                                       {"D_3DENTITYCOLOR_3DENTITYCOLOR_RESET", "Reset"},
                                       {"APPLY", "Apply"},
                                       {"D_HELP0", "Help"}});
    CDialogTemplateDesc d = CColorDialog::GetSystemTemplate();
    d.caption = "D_3DENTITYCOLOR_CAPTION";
    for (CDialogItemTemplate& item : d.items) {
      switch (item.nID) {
        case kDefine: item.text = "D_3DENTITYCOLOR_719"; break;
        case kAddCustom:
          item.text = "D_3DENTITYCOLOR_712";
          item.cx = 116;
          break;
        case IDOK:
          item.text = "APPLY";
          item.x = 6;
          item.cx = 68;
          break;
        case IDCANCEL:
          item.text = "D_CANCEL";
          item.x = 78;
          item.cx = 68;
          break;
        default: break;
      }
    }
    const auto ok = std::find_if(d.items.begin(), d.items.end(),
                                 [](const CDialogItemTemplate& i) { return i.nID == IDOK; });
    const int rowY = ok->y, rowHeight = ok->cy;
    d.items.push_back({"Button", "D_3DENTITYCOLOR_3DENTITYCOLOR_RESET", IDC_3DENTITYCOLOR_RESET, WS_TABSTOP, 150,
                       rowY, 68, rowHeight});
    d.items.push_back({"Button", "D_HELP0", kHelp, WS_TABSTOP, 356, rowY, 114, rowHeight});
    AfxRegisterDialogTemplate(IDD_3DENTITYCOLOR, d);
  });
}

}  // namespace

IMPLEMENT_DYNAMIC(CColorEntity, CColorDialog)

BEGIN_MESSAGE_MAP(CColorEntity, CColorDialog)
  ON_COMMAND(IDC_3DENTITYCOLOR_RESET, &CColorEntity::OnReset)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CColorEntity::CColorEntity(COLORREF initial, DWORD flags, CWnd* parent) : CColorDialog(initial, flags, parent) {
  RegisterTemplate();
  m_cc.Flags |= CC_ENABLETEMPLATE;
  m_cc.lpTemplateName = MAKEINTRESOURCE(IDD_3DENTITYCOLOR);
}

// Narrow: the right edge stops where the colour sample begins.
BOOL CColorEntity::OnInitDialog() {
  CColorDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DENTITYCOLOR);
  CRect dlg, sample;
  GetWindowRect(&dlg);
  if (CWnd* s = GetDlgItem(kSample)) {
    s->GetWindowRect(&sample);
    SetWindowPos(nullptr, 0, 0, sample.left - dlg.left, dlg.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  m_bInitialised = 1;
  return TRUE;
}

// The custom-colour part opened: the window ends 15 pixels past the red edit.
void CColorEntity::OnSize(UINT type, int cx, int cy) {
  CColorDialog::OnSize(type, cx, cy);
  if (!m_bInitialised) return;
  CWnd* red = GetDlgItem(kRedEdit);
  if (!red) return;
  CRect dlg, edit;
  GetWindowRect(&dlg);
  red->GetWindowRect(&edit);
  int width = edit.right + 15 - dlg.left;
  if (width != dlg.Width()) SetWindowPos(nullptr, 0, 0, width, dlg.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

void CColorEntity::OnReset() {
  m_bReset = 1;
  EndDialog(IDOK);
}
