// The 3D attach-to dialog: the ways a 3D markup entity being placed may
// attach to the model, shown only when there is a choice; the last choice
// is kept in the profile.
#include <MarkupAttachToDlg.h>
#include <MarkupView.h>
#include <afxrescode.h>
#include <uilang.h>

#include <mutex>

namespace {

// Offers up to six radio buttons, each standing for one bit of an attach mode mask, and tells the
// view through its callback which one applies. Constructing the dialog first registers its texts
// and template. SetAllowedModes then enables the buttons the mask permits, replaces a mode that is
// not permitted and shows the window only for two or more choices. A click goes to the view at
// once, while the profile is written by WriteMode, which OnOK calls.
constexpr const char* kSection = "3D Markup Options";
constexpr const char* kKey = "ATTACHTO";

// Radio buttons top to bottom: the mode each stands for.
constexpr struct {
  UINT id;
  int mode;
  const char* key;
} kChoices[] = {{6001, 1, "D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_NONE"},   {6002, 2, "D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_VERTEX"},
                {6003, 4, "D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_EDGE"},   {6004, 32, "D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_FACE"},
                {6005, 8, "D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_MIDEDGE"}, {6006, 16, "D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_ARCCENTER"}};

// The order in which a mode is chosen when the current one is not allowed.
constexpr int kFallbackOrder[] = {1, 2, 4, 32, 8, 16};

// Called while the base class is being constructed, so the template exists before CDialog receives
// its id. call_once keeps later dialogs from registering it again.
UINT Registered() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> texts[] = {
        {"D_MARKUP_ATTCHTO_CAPTION", "Attach To"},
        {"D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_NONE", "Nothing"},
        {"D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_VERTEX", "Vertex"},
        {"D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_EDGE", "Edge"},
        {"D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_FACE", "Face"},
        {"D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_MIDEDGE", "Middle of an edge"},
        {"D_MARKUP_ATTCHTO_MARKUP_ATTACHTO_ARCCENTER", "Arc center"},
    };
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc desc;
    desc.caption = "D_MARKUP_ATTCHTO_CAPTION";
    desc.cx = 180;
    desc.cy = 6 * 22 + 16;
    int y = 8;
    for (const auto& c : kChoices) {
      // Only the first button starts a group, so all six exclude one another. Rows begin at 8 and
      // step by 22; the last begins at 118 and ends at 136, inside the height of 148.
      desc.items.push_back({"Button", c.key, (int)c.id, BS_AUTORADIOBUTTON | WS_TABSTOP | (c.mode == 1 ? DWORD(WS_GROUP) : 0), 10,
                            y, 160, 18});
      y += 22;
    }
    AfxRegisterDialogTemplate(IDD_MARKUP_ATTACHTO, desc);
  });
  return IDD_MARKUP_ATTACHTO;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMrkAttachToDlg, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, 6001, 6006, &CMrkAttachToDlg::OnChoice)
END_MESSAGE_MAP()

CMrkAttachToDlg::CMrkAttachToDlg(CWnd* parent, IPanMrkView* callback)
    : CDialog(Registered(), parent), m_pCallback(callback) {}

BOOL CMrkAttachToDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_ATTACHTO);
  CWinApp* app = AfxGetApp();
  m_nMode = app ? (int)app->GetProfileInt(kSection, kKey, 1) : 1;
  for (const auto& c : kChoices) {
    if (c.mode != m_nMode) continue;
    // The range form needs the ids to run without a gap from 6001 to 6006.
    CheckRadioButton(6001, 6006, (int)c.id);
    if (CWnd* button = GetDlgItem((int)c.id)) button->SetFocus();
  }
  // FALSE tells the dialog manager to leave the focus where it was set above.
  return FALSE;
}

void CMrkAttachToDlg::OnChoice(UINT id) {
  for (const auto& c : kChoices)
    if (c.id == id) {
      m_nMode = c.mode;
      if (m_pCallback) m_pCallback->SetAttachMode(m_nMode);
    }
}

void CMrkAttachToDlg::OnOK() {
  WriteMode();
  // CDialog::OnOK is not called: it ends in EndDialog, which does not destroy a modeless dialog.
  DestroyWindow();
}

void CMrkAttachToDlg::WriteMode() const {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kKey, m_nMode);
}

int CMrkAttachToDlg::SetAllowedModes(int allowed) {
  int count = 0;
  for (const auto& c : kChoices) {
    const bool on = (allowed & c.mode) != 0;
    if (CWnd* button = GetSafeHwnd() ? GetDlgItem((int)c.id) : nullptr) button->EnableWindow(on);
    count += on;
  }
  m_nAllowed = allowed;
  // For allowed 40 (32 and 8) and current mode 2, the fallback order passes 1, 2 and 4 and settles
  // on 32. With allowed 0 nothing matches, the mode becomes 1 and the count is 0.
  if (!(allowed & m_nMode)) {
    m_nMode = 1;
    for (int mode : kFallbackOrder)
      if (allowed & mode) {
        m_nMode = mode;
        break;
      }
    if (GetSafeHwnd())
      for (const auto& c : kChoices)
        if (c.mode == m_nMode) CheckRadioButton(6001, 6006, (int)c.id);
  }
  if (GetSafeHwnd()) ShowWindow(count > 1 ? SW_SHOW : SW_HIDE);
  // Checking a button from code raises no click, so the view is told here, even when the mode did
  // not change.
  if (m_pCallback) m_pCallback->SetAttachMode(m_nMode);
  return count;
}
