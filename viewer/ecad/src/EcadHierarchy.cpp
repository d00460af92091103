// Candidate pages of the ECAD navigation commands and the dialog that offers
// several of them.
#include <EcadHierarchy.h>
#include <EcadLogic.h>
#include <afxrescode.h>
#include <ctlbase/panrecords.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The message map below repeats this id as a plain number, so the two must be changed together.
constexpr int kPageList = 1201;
constexpr char kPageKey[] = "PAGE=";

// Called while the constructor initialises its CDialog base, so the template is registered before
// the dialog is given its id. Later dialogs reuse that registration.
UINT HierarchyTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "D_ECAD_HIERARCHY_CAPTION";
    d.cx = 252;
    d.cy = 190;
    d.items = {{"Static", "D_ECAD_HIERARCHY_STATIC", 7207, 0, 21, 20, 204, 13},
               {"ListBox", "", kPageList, WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 20, 41, 211, 101},
               {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 36, 154, 75, 23},
               {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 142, 154, 75, 23}};
    AfxRegisterDialogTemplate(IDD_ECADHIERARCHY, d);
  });
  return IDD_ECADHIERARCHY;
}

// The bookmark's name as UTF-8, within its record.
std::string BookmarkName(const PAN_BOOKMARK& mark) {
  // A name that fills the whole record has no terminating zero, hence the bound beside the test
  // for zero.
  size_t n = 0;
  while (n < std::size(mark.szName) && mark.szName[n]) ++n;
  if (!n) return {};
  // The first call measures and the second converts. As the length is passed explicitly, the byte
  // count includes no terminating zero and none ends up in the string.
  int bytes = WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)mark.szName, int(n), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(std::max(bytes, 0)), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)mark.szName, int(n), out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CEcadHierarchy, CDialog)
ON_COMMAND(IDOK, &CEcadHierarchy::OnPageChosen)
ON_LBN_DBLCLK(1201, &CEcadHierarchy::OnPageChosen)
END_MESSAGE_MAP()

CEcadHierarchy::CEcadHierarchy(CWnd* parent, IPanConvertView* view)
    : CDialog(HierarchyTemplate(), parent), m_pView(view), m_pAccess(view ? view->GetEcadLogic() : nullptr) {}

// The candidates are the parent pages noted on the first page entity; an empty text leads to no
// candidates.
std::string CEcadHierarchy::GetCandidatePagesText() {
  if (!m_pAccess) return {};
  CVecEntityList pages;
  m_pAccess->ListEntitiesByType(pages, ECAD_ENTITY_TYPE_PAGE);
  if (pages.empty() || !pages.front()) return {};
  return m_pAccess->GetAttributeText(pages.front(), ECAD_ATTRIB_PARENTPAGES);
}

// Here the net itself lists the pages it is found on, in the same delimited form that
// CollectCandidatePages splits.
std::string CEcadGoToNet::GetCandidatePagesText() {
  CEcadLogic* access = GetView() ? GetView()->GetEcadLogic() : nullptr;
  if (!access || !m_net) return {};
  return access->GetAttributeText(m_net, ECAD_ATTRIB_FOUNDONPAGES);
}

// Keeps the order of first appearance and drops repeats and the page already shown: pages 3, 5, 3
// with page 5 current leave just 3.
int CEcadHierarchy::CollectCandidatePages() {
  int current = m_pAccess ? m_pAccess->GetPage() : -1;
  std::string text = GetCandidatePagesText();
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(ECAD_PAGE_DELIMITER[0], start);
    std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!token.empty()) {
      int page = std::atoi(token.c_str());
      if (page != current && std::find(m_candidates.begin(), m_candidates.end(), page) == m_candidates.end())
        m_candidates.push_back(page);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return (int)m_candidates.size();
}

// A single candidate is returned without a dialog. With several, the dialog sets m_nChosen through
// OnPageChosen; with none, m_nChosen is returned as it stands.
int CEcadHierarchy::SelectPage() {
  int found = CollectCandidatePages();
  if (found == 1) return m_candidates.front();
  if (found > 1) DoModal();
  return m_nChosen;
}

BOOL CEcadHierarchy::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ECADHIERARCHY);
  FillPageList();
  return FALSE;
}

BOOL CEcadGoToNet::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ECADHIERARCHY);
  FillPageList();
  // After the template's translation, which would put its own caption back.
  SetWindowText(CTranslationUtils::sTranslate("IDS_GOTONETINSTANCES", "Select Net Instance"));
  return FALSE;
}

void CEcadHierarchy::FillPageList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kPageList));
  if (!list || !m_pAccess) return;
  // The first call, without an array, asks for the number of bookmarks; the second fills an array
  // of that size.
  int count = int(m_pAccess->GetBookmarks(0, nullptr));
  if (count <= 0) return;
  std::vector<PAN_BOOKMARK> marks(static_cast<size_t>(count));
  m_pAccess->GetBookmarks(count, marks.data());
  for (const PAN_BOOKMARK& mark : marks) {
    // The target is read only within its record, and the page is the text
    // after the key wherever the key stands.
    std::string target(mark.szTarget, strnlen(mark.szTarget, sizeof mark.szTarget));
    size_t at = target.find(kPageKey);
    if (at == std::string::npos) continue;
    std::string pageText = target.substr(at + std::strlen(kPageKey));
    // The number ends at the line break, if there is one: "PAGE=12" followed by further lines
    // gives 12.
    pageText = pageText.substr(0, pageText.find_first_of("\r\n"));
    int page = std::atoi(pageText.c_str());
    // Bookmarks of pages that are no candidates are passed over. A listed candidate is overwritten
    // with -1 below, so a second bookmark of the same page adds no second line, and m_candidates
    // no longer holds the page numbers afterwards.
    auto candidate = std::find(m_candidates.begin(), m_candidates.end(), page);
    if (candidate == m_candidates.end()) continue;
    // The list box sorts its texts, so the page travels as item data under the index AddString
    // returned and not by position. The order is that of text: "10: " comes before "2: ".
    int item = list->AddString((pageText + ": " + BookmarkName(mark)).c_str());
    if (item >= 0) list->SetItemData(item, DWORD_PTR(page));
    *candidate = -1;
  }
}

void CEcadHierarchy::OnPageChosen() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kPageList));
  int item = list ? list->GetCurSel() : LB_ERR;
  // Confirming without a selection yields -1 although the dialog still ends with IDOK, so callers
  // go by the page number.
  m_nChosen = item == LB_ERR ? -1 : int(list->GetItemData(item));
  EndDialog(IDOK);
}
