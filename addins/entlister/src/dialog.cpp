// The "List Entities" dialog: a read-only edit control that receives the
// report, OK and Cancel, both of which close it the same way.
#include <afxrescode.h>
#include <afxwin.h>

#include <optional>

#include "lister.h"

#ifndef DS_MODALFRAME
#define DS_MODALFRAME 0x80L
#endif
#ifndef EM_SETTABSTOPS
#define EM_SETTABSTOPS 0x00CB
#endif

namespace entlister {
namespace {

constexpr UINT kDialogId = 902;
constexpr int kEditId = 1001;

// Dialog units of the template to pixels (8-point font: 4 by 8 units per
// average character of 6 by 13 pixels).
int Dx(int units) { return units * 3 / 2; }
int Dy(int units) { return units * 13 / 8; }

CDialogTemplateDesc Template() {
  CDialogTemplateDesc d;
  d.caption = "List Entities";
  d.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  d.cx = Dx(321);
  d.cy = Dy(169);
  d.items = {
      {"Button", "Entity list:", -1, BS_GROUPBOX, Dx(9), Dy(8), Dx(301), Dy(132)},
      {"Edit", "", kEditId,
       ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_BORDER, Dx(15),
       Dy(22), Dx(290), Dy(113)},
      {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, Dx(102), Dy(149), Dx(50), Dy(14)},
      {"Button", "Cancel", IDCANCEL, WS_TABSTOP, Dx(168), Dy(149), Dx(50), Dy(14)},
  };
  return d;
}

class CListDialog : public CDialog {
 public:
  CListDialog(CWnd* owner, ReportDialogHooks& hooks) : CDialog(kDialogId, owner), m_hooks(hooks) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    HWND edit = nullptr;
    GetDlgItem(kEditId, &edit);
    if (edit) {
      int tabStop = 25;
      ::SendMessageA(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
      m_hooks.OnReportDialogOpen(edit);
    }
    return TRUE;
  }
  void OnOK() override { Close(); }
  void OnCancel() override { Close(); }

 private:
  void Close() {
    EndDialog(1);
    m_hooks.OnReportDialogClosed();
  }
  ReportDialogHooks& m_hooks;
};

}  // namespace

void RunReportDialog(HWND owner, ReportDialogHooks& hooks) {
  // The template id is the lister's own; whatever else a host registered
  // under it is put back afterwards.
  std::optional<CDialogTemplateDesc> previous;
  if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(kDialogId)) previous = *t;
  AfxRegisterDialogTemplate(kDialogId, Template());
  {
    CListDialog dialog(CWnd::FromHandle(owner), hooks);
    dialog.DoModal();
  }
  if (previous) AfxRegisterDialogTemplate(kDialogId, *previous);
}

}  // namespace entlister
