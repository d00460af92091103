// Markup filters: the filter objects, the manager that marks entities hidden,
// show all, and the filter sheet with its five pages.
#include <MarkupControl.h>
#include <MarkupFilters.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/panmrkview.h>

#include "MarkupEntityRead.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <strings.h>

using namespace markup_detail;

namespace {

// Template ids of the five pages. RegisterTemplates registers under them and the page constructors
// hand the same ids to CPropertyPage, so both sides have to keep using these names.
constexpr UINT kAuthorPage = 4538, kTypePage = 4546, kModifiedPage = 4548, kPagesPage = 4554, kLayerPage = 4555;
constexpr int kOperatorList = 6080, kDate1 = 6076, kDate2 = 6077, kDate2Label = 6079;
// These three ids must stay consecutive and in this order: OnInitDialog of the page filter passes
// the first and last as a radio range and finds the button to check by adding the stored choice to
// kAllPages, so choice 2 gives 6082 + 2 = 6084, the range button.
constexpr int kAllPages = 6082, kCurrentPage = 6083, kPageRange = 6084;
constexpr int kFromLabel = 6085, kFrom = 6086, kToLabel = 6087, kTo = 6088;

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// Builds the page templates in memory instead of reading them from a resource. The captions and
// labels are translation keys; the English defaults are added first, and the pages translate
// themselves in OnInitDialog.
void RegisterTemplates() {
  static std::once_flag once;
  // Every page constructor comes through here by way of Registered, so call_once keeps the
  // defaults and templates from being registered again with each new sheet.
  std::call_once(once, [] {
    static const std::pair<const char*, const char*> texts[] = {
        {"D_MARKUP_FILTER_AUTHOR_CAPTION", "Author"},
        {"D_MARKUP_FILTER_AUTHOR_STATIC", "Show the entities of these authors:"},
        {"D_MARKUP_FILTER_TYPE_CAPTION", "Type"},
        {"D_MARKUP_FILTER_TYPE_STATIC", "Show the entities of these types:"},
        {"D_MARKUP_FILTER_LAYER_CAPTION", "Layer"},
        {"D_MARKUP_FILTER_LAYER_STATIC", "Show the entities on these layers:"},
        {"D_MARKUP_FILTER_LASTMODIFIED_CAPTION", "Last Modified"},
        {"D_MARKUP_FILTER_LASTMODIFIED_STATIC1", "Show the entities last modified:"},
        {"D_MARKUP_FILTER_LASTMODIFIED_STATIC2", "and"},
        {"D_MARKUP_FILTER_PAGE_CAPTION", "Page"},
        {"D_MARKUP_FILTER_PAGE_STATIC1", "Show the entities of:"},
        {"D_MARKUP_FILTER_PAGE_RADIO_ALL", "All pages"},
        {"D_MARKUP_FILTER_PAGE_RADIO_CURRENT", "The current page"},
        {"D_MARKUP_FILTER_PAGE_RADIO_RANGE", "Pages"},
        {"D_MARKUP_FILTER_PAGE_FROM", "from"},
        {"D_MARKUP_FILTER_PAGE_TO", "to"},
    };
    CTranslationUtils::AddEnglishDefaults(texts);
    // The author, type and layer pages share one layout, a label over a report list, and differ in
    // ids and text. The list ids given here must match those the sheet constructor passes to
    // CMrkCheckListPage, or DDX_Control will not find the list.
    auto listPage = [](UINT id, const char* caption, int label, const char* key, int list) {
      CDialogTemplateDesc page;
      page.caption = caption;
      page.dwStyle = WS_CHILD;
      page.cx = 300;
      page.cy = 220;
      page.items = {{"Static", key, label, 0, 10, 10, 280, 16},
                    {"SysListView32", "", list, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 30, 280,
                     180}};
      AfxRegisterDialogTemplate(id, page);
    };
    listPage(kAuthorPage, "D_MARKUP_FILTER_AUTHOR_CAPTION", 4545, "D_MARKUP_FILTER_AUTHOR_STATIC", 6074);
    listPage(kTypePage, "D_MARKUP_FILTER_TYPE_CAPTION", 4547, "D_MARKUP_FILTER_TYPE_STATIC", 6075);
    listPage(kLayerPage, "D_MARKUP_FILTER_LAYER_CAPTION", 6089, "D_MARKUP_FILTER_LAYER_STATIC", 6090);

    CDialogTemplateDesc modified;
    modified.caption = "D_MARKUP_FILTER_LASTMODIFIED_CAPTION";
    modified.dwStyle = WS_CHILD;
    modified.cx = 300;
    modified.cy = 220;
    modified.items = {{"Static", "D_MARKUP_FILTER_LASTMODIFIED_STATIC1", 6078, 0, 10, 10, 280, 16},
                      {"ComboBox", "", kOperatorList, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 30, 120, 120},
                      {"Edit", "", kDate1, WS_BORDER | WS_TABSTOP, 140, 30, 100, 20},
                      {"Static", "D_MARKUP_FILTER_LASTMODIFIED_STATIC2", kDate2Label, 0, 140, 56, 100, 16},
                      {"Edit", "", kDate2, WS_BORDER | WS_TABSTOP, 140, 76, 100, 20}};
    AfxRegisterDialogTemplate(kModifiedPage, modified);

    CDialogTemplateDesc pages;
    pages.caption = "D_MARKUP_FILTER_PAGE_CAPTION";
    pages.dwStyle = WS_CHILD;
    pages.cx = 300;
    pages.cy = 220;
    pages.items = {{"Static", "D_MARKUP_FILTER_PAGE_STATIC1", 6081, 0, 10, 10, 280, 16},
                   {"Button", "D_MARKUP_FILTER_PAGE_RADIO_ALL", kAllPages, BS_AUTORADIOBUTTON | WS_GROUP, 10, 30, 200, 16},
                   {"Button", "D_MARKUP_FILTER_PAGE_RADIO_CURRENT", kCurrentPage, BS_AUTORADIOBUTTON, 10, 50, 200, 16},
                   {"Button", "D_MARKUP_FILTER_PAGE_RADIO_RANGE", kPageRange, BS_AUTORADIOBUTTON, 10, 70, 200, 16},
                   {"Static", "D_MARKUP_FILTER_PAGE_FROM", kFromLabel, 0, 30, 94, 40, 16},
                   {"Edit", "", kFrom, WS_BORDER | WS_TABSTOP | ES_NUMBER, 70, 92, 50, 20},
                   {"Static", "D_MARKUP_FILTER_PAGE_TO", kToLabel, 0, 130, 94, 30, 16},
                   {"Edit", "", kTo, WS_BORDER | WS_TABSTOP | ES_NUMBER, 160, 92, 50, 20}};
    AfxRegisterDialogTemplate(kPagesPage, pages);
  });
}

// Passes the id through unchanged. It exists for the constructors' initializer lists, where it
// makes sure that the template is registered before the CPropertyPage base is constructed with its
// id.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

bool LibraryIs(const MRK_CtlEntity* e, const char* library) {
  const char* file = e->plugin.pszFile;
  if (!file) return false;
  if (const char* slash = std::strrchr(file, '/')) file = slash + 1;
  if (strcasecmp(file, library) == 0) return true;
  std::string so(library);
  so = so.substr(0, so.rfind('.')) + ".so";
  return strcasecmp(file, so.c_str()) == 0;
}

// Every entity of every open markup, group members after their group; the
// active markup comes back.
void ForEachEntity(CMarkupControl* markup, const std::function<void(int markupIndex, const MRK_CtlEntity&)>& visit) {
  if (!markup || !markup->HasWindow()) return;
  ActiveMarkupKeeper keep(markup);
  // A std::function, not a plain lambda, because the walk calls itself by name for nested groups.
  std::function<void(int, int32_t)> walk = [&](int i, int32_t id) {
    {
      // The inner block ends this read before the walk goes down into the members, so reads do not
      // pile up with the nesting depth. If the read fails the entity is not visited, but its
      // members still are.
      EntityRead e(markup, id);
      if (e.ok) visit(i, e.rec);
    }
    for (int32_t member : Members(markup, id)) walk(i, member);
  };
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    markup->SetActiveMarkup(i);
    for (int32_t id : EntitiesOf(markup)) walk(i, id);
  }
}

// Gives the local calendar day in the form ParseDay takes back, so a date the user leaves
// untouched in the edit field parses again. Ten characters and the terminator fit in the buffer.
CString FormatDay(int64_t time) {
  time_t t = time;
  struct tm parts {};
  localtime_r(&t, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// A day typed as YYYY-MM-DD: the time of its midnight; false otherwise.
bool ParseDay(const CString& text, int64_t& time) {
  int y = 0, m = 0, d = 0;
  char rest = 0;
  // The trailing %c catches leftovers: "2024-03-05" converts three fields and passes, while
  // "2024-03-05x" converts four and is refused. A trailing blank counts as a leftover too, since
  // %c does not skip white space.
  if (std::sscanf(text, "%d-%d-%d%c", &y, &m, &d, &rest) != 3 || m < 1 || m > 12 || d < 1 || d > 31 || y < 1970)
    return false;
  struct tm parts {};
  parts.tm_year = y - 1900;
  parts.tm_mon = m - 1;
  parts.tm_mday = d;
  // Minus one lets mktime work out whether daylight saving holds on that day; a fixed value could
  // shift the result an hour away from local midnight.
  parts.tm_isdst = -1;
  time_t t = mktime(&parts);
  if (t == (time_t)-1) return false;
  time = (int64_t)t;
  return true;
}

}  // namespace

// ---- settings and categories ----------------------------------------------------------------------

bool IsAnyMarkupFilterSet(const MrkFilterSettings& s) {
  auto unchecked = [](const auto& map) {
    for (const auto& entry : map)
      if (!entry.second) return true;
    return false;
  };
  return unchecked(s.authors) || unchecked(s.types) || unchecked(s.layers) ||
         (s.modified.size() == 3 && s.modified[0] != 4) || (s.pages.size() == 3 && s.pages[0] != 0);
}

// Maps an entity to the category number used by the type filter and by GetEntityCategoryName.
// Built-in kinds go through the switch, plug-in kinds are told apart by their library. 29 is
// unknown, also for null; 28 is a plug-in whose library is not in the table; 21 is a group, which
// the type filter treats specially.
int GetEntityCategory(const MRK_CtlEntity* e) {
  if (!e) return 29;
  switch (e->nKind) {
    case 2: return 1;
    case 11: return 2;
    case 4: return 3;
    // One kind covers three categories, split by fill: 0 gives 4, 1 gives 5, 2 gives 12, and other
    // fills are unknown.
    case 7: return e->nFillType == 0 ? 4 : e->nFillType == 1 ? 5 : e->nFillType == 2 ? 12 : 29;
    case 5: return 6;
    case 6: return 7;
    case 8: return 8;
    case 3: return 10;
    case 9: return 13;
    case 10: return e->nLinkKind == MRK_LINK_ATTACHMENT ? 17 : 16;
    // The markup control's own group kind.
    case MRK_KIND_GROUP: return 21;
  }
  // This test has to follow the switch, which has already dealt with the group kind. What remains
  // below the first plug-in kind is a built-in number without a category.
  if (e->nKind < MRK_KIND_PLUGIN_FIRST) return 29;
  static const struct {
    const char* library;
    int category;
  } kPlugIns[] = {{"cloudent.dll", 9},      {"rir_cloud.dll", 9},      {"rir_lder.dll", 11}, {"rir_sym.dll", 14},  {"rir_ole.dll", 15},
                  {"rir_dist.dll", 18},     {"rir_cdis.dll", 19}, {"rir_area.dll", 20}, {"rir_grop.dll", 21},
                  {"rir_signoff.dll", 22},  {"rir_dm.dll", 23},   {"rir_rowk.dll", 24}, {"rir_tuzb.dll", 25},
                  {"rir_pefs.dll", 26}};
  if (LibraryIs(e, "rir_qoswen.dll")) {
    // The subtype is a 16-bit value at byte 56, so the data must hold at least 56 + 2 = 58 bytes
    // before it is read. Shorter or absent data makes the entity unknown.
    if (!e->plugin.pData || e->plugin.nSize < 58) return 29;
    int16_t kind = 0;
    // Copied out with memcpy because the plug-in data carries no alignment promise for a 16-bit
    // read. Subtypes 0 and 1 then share categories 10 and 13 with the built-in kinds 3 and 9, so
    // one check box covers both forms.
    std::memcpy(&kind, static_cast<const char*>(e->plugin.pData) + 56, sizeof kind);
    return kind == 0 ? 10 : kind == 1 ? 13 : kind == 2 ? 27 : 29;
  }
  for (const auto& p : kPlugIns)
    if (LibraryIs(e, p.library)) return p.category;
  return 28;
}

// The keys and the English fallbacks are parallel arrays indexed by category, so a new category
// needs an entry in both and a larger range check. Names are not unique: 4 and 5 are both "Box",
// which is why callers must identify a type by its number and not by its text.
CString GetEntityCategoryName(int category) {
  static const char* const kKeys[30] = {
      "",                        "IDS_ENTITIES_LINE",      "IDS_ENTITIES_POLYLINE",  "IDS_ENTITIES_CLOSED_POLYLINE",
      "IDS_ENTITIES_BOX",        "IDS_ENTITIES_BOX",       "IDS_ENTITIES_CIRCLE",    "IDS_ENTITIES_ARC",
      "IDS_ENTITIES_FREESTYLE",  "IDS_ENTITIES_CLOUD",     "IDS_ENTITIES_TEXT",      "IDS_ENTITIES_LEADER",
      "IDS_ENTITIES_HIGHLIGHT",  "IDS_ENTITIES_NOTE",      "IDS_ENTITIES_SYMBOL",    "IDS_ENTITIES_OLE",
      "IDS_ENTITIES_LINK",       "IDS_ENTITIES_ATTACH",    "IDS_ENTITIES_2DDISTANCE", "IDS_ENTITIES_CDISTANCE",
      "IDS_ENTITIES_AREA",       "IDS_ENTITIES_GROUP",     "IDS_ENTITIES_SIGNOFF",   "IDS_SEALMARK",
      "IDS_MARKUP_DISTANCE",     "IDS_ENTITIES_ARC",       "IDS_ENTITIES_ANGLE",     "IDS_ENTITIES_VERTEX_COORDINATE",
      "IDS_ENTITIES_RIR",        "IDS_ENTITIES_UNKNOWN"};
  static const char* const kNames[30] = {"",         "Line",     "Polyline",  "Closed Polyline", "Box",     "Box",
                                         "Circle",   "Arc",      "Freestyle", "Cloud",           "Text",    "Leader",
                                         "Highlight", "Note",    "Symbol",    "OLE",             "Link",    "Attachment",
                                         "Distance", "Cumulative Distance", "Area", "Group", "Sign-off", "Stamp",
                                         "Distance", "Arc",      "Angle",     "Vertex Coordinate", "Markup Entity",
                                         "Unknown"};
  // Index 0 is an empty placeholder, so it is sent to 29 together with everything else out of
  // range.
  if (category < 1 || category > 29) category = 29;
  return Tr(kKeys[category], kNames[category]);
}

// Reduces a time to the local midnight that starts its day. Two times on the same day then compare
// equal, so "on" a date matches an entity modified at any hour of it, and "between" takes in the
// whole of both end days.
CMrkDateTime::CMrkDateTime(int64_t time) {
  time_t t = (time_t)time;
  struct tm parts {};
  localtime_r(&t, &parts);
  parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
  parts.tm_isdst = -1;
  m_day = (int64_t)mktime(&parts);
}

// ---- the filters ------------------------------------------------------------------------------------

bool CMrkAuthorFilter::Accepts(const MRK_CtlEntity* e) const {
  return !e || m_criteria.Matches(std::string(e->szAuthor, strnlen(e->szAuthor, sizeof e->szAuthor)));
}

bool CMrkTypeFilter::Accepts(const MRK_CtlEntity* e) const {
  if (!e) return true;
  int category = GetEntityCategory(e);
  // Groups pass whatever types are checked, because category 21 is left out of the type list and
  // the user could not check it. Their members are still tested by their own types.
  return category == 21 || m_criteria.Matches(category);
}

bool CMrkModifiedTimeFilter::Accepts(const MRK_CtlEntity* e) const {
  return !e || m_criteria.Matches(CMrkDateTime((int64_t)e->tModified));
}

// Compares the entity's own zero-based page number; ApplyFilters has already taken one off the
// numbers the user typed.
bool CMrkPageIndexFilter::Accepts(const MRK_CtlEntity* e) const { return !e || m_criteria.Matches(e->nPage); }

bool CMrkLayerIndexFilter::Accepts(const MRK_CtlEntity* e) const {
  // The layer number is paired with the markup because the same number can occur in several
  // markups. The sheet keys its layer rows by the same kind of pair.
  return !e || m_criteria.Matches(std::make_pair((int)e->nMarkup, (int)e->nLayer));
}

// The filters combine as "and": one refusal is enough to reject. With no filters nothing is
// rejected, which ShowAllMarkups builds on.
bool CMrkFilterMngr::IsRejected(const MRK_CtlEntity* e) const {
  for (const IMrkFilter* f : m_filters)
    if (f && !f->Accepts(e)) return true;
  return false;
}

// Decides one entity of the active markup, members before their group because the group's fate
// depends on theirs. A group is hidden when all its members are hidden and a filter rejects the
// group itself. With members 5 and 6 where 5 alone is hidden, the group stays shown; with both
// hidden, its own author, date, page and layer are tested.
void CMrkFilterMngr::Test(int markupIndex, int32_t id) {
  CMarkupControl* markup = m_pHost->GetMarkupControl();
  std::vector<int32_t> members = Members(markup, id);
  for (int32_t member : members) Test(markupIndex, member);
  for (int32_t member : members)
    if (!m_hidden.count({markupIndex, member})) return;  // a shown member keeps its group shown
  EntityRead e(markup, id);
  if (e.ok && IsRejected(&e.rec)) m_hidden.insert({markupIndex, id});
}

// Works in two passes: the first fills m_hidden from the filters, the second carries that set over
// to the hidden flags. The set must be complete before flags are written, since the callback
// merely looks entities up in it. Returns false, changing nothing, when there is no markup control
// or it has no window.
bool CMrkFilterMngr::Apply() {
  CMarkupControl* markup = m_pHost ? m_pHost->GetMarkupControl() : nullptr;
  if (!markup || !markup->HasWindow()) return false;
  // The selection goes before visibility changes, so that an entity about to be hidden does not
  // remain selected.
  markup->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
  m_hidden.clear();
  {
    ActiveMarkupKeeper keep(markup);
    for (int i = 0; i < markup->GetMarkupCount(); ++i) {
      markup->SetActiveMarkup(i);
      for (int32_t id : EntitiesOf(markup)) Test(i, id);
    }
  }
  // The enumeration callback is a plain function pointer and cannot capture, so the set and the
  // current markup index travel through the context pointer.
  struct Marking {
    const std::set<std::pair<int, int32_t>>* hidden;
    int markup;
  } marking{&m_hidden, 0};
  MRK_CtlEnum request{0, 0,
                      [](MRK_CtlEntity* e, void* context) -> int {
                        const auto* m = static_cast<const Marking*>(context);
                        // Entity ids are looked up together with the markup index, so equal ids in
                        // different markups are not confused.
                        uint32_t want = m->hidden->count({m->markup, e->nId}) ? (uint32_t)MRK_EF_HIDDEN : 0u;
                        // An entity already in the wanted state is reported as kept. Otherwise
                        // just the hidden bit is replaced and the other flags survive: a hidden
                        // entity missing from the set has want 0, so its bit is cleared and it
                        // shows again.
                        if (((uint32_t)e->dwFlags & MRK_EF_HIDDEN) == want) return MRK_ENUM_KEEP;
                        e->dwFlags = (e->dwFlags & ~MRK_EF_HIDDEN) | want;
                        return MRK_ENUM_HIDDENCHANGED;
                      },
                      &marking};
  {
    ActiveMarkupKeeper keep(markup);
    for (int i = 0; i < markup->GetMarkupCount(); ++i) {
      markup->SetActiveMarkup(i);
      // The index has to be set before the message is sent, as the callback reads it during the
      // enumeration.
      marking.markup = i;
      markup->SendMsg(MRK_CTLM_ENUMENTITIES, MRK_SCOPE_MARKUP, reinterpret_cast<LPARAM>(&request));
    }
  }
  ::InvalidateRect(markup->GetHwnd(), nullptr, TRUE);
  ::UpdateWindow(markup->GetHwnd());
  return true;
}

// Runs a manager without filters: nothing is rejected, the hidden set stays empty, and the second
// pass of Apply clears the hidden flag wherever it was set. The five tree marks are then reset
// before the tree is filled again. If Apply cannot run, marks and tree are left alone.
bool ShowAllMarkups(IPanMrkView* host) {
  CMrkFilterMngr none(host);
  if (!none.Apply()) return false;
  for (int mark : {1, 0, 2, 3, 4}) host->SetTreeFilterStatus(mark, 0);
  host->FillMarkupTree();
  return true;
}

// ---- the pages --------------------------------------------------------------------------------------

CMrkCheckListPage::CMrkCheckListPage(UINT templateId, int listId, LPCSTR column, int width, LPCSTR secondColumn,
                                     int secondWidth)
    : CPropertyPage(Registered(templateId)),
      m_nListId(listId),
      m_strColumn(column),
      m_nWidth(width),
      m_strSecondColumn(secondColumn ? secondColumn : ""),
      m_nSecondWidth(secondWidth) {}

// The base call comes first because its data exchange attaches m_list to the control, and
// everything after it uses the list. The rows, second column texts and checks were filled in by
// the sheet constructor and share one index; an empty second column title leaves that column out.
BOOL CMrkCheckListPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, m_nIDHelp);
  CListCtrl* list = &m_list;
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES);
  list->InsertColumn(0, m_strColumn, LVCFMT_LEFT, m_nWidth);
  bool second = !m_strSecondColumn.IsEmpty();
  if (second) list->InsertColumn(1, m_strSecondColumn, LVCFMT_LEFT, m_nSecondWidth);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    list->InsertItem((int)i, m_rows[i]);
    if (second && i < m_second.size()) list->SetItemText((int)i, 1, m_second[i]);
    list->SetCheck((int)i, m_checks[i] != 0);
  }
  // Set last: from here on the list holds the true check states and ReadChecks may copy them back.
  m_bShown = TRUE;
  return TRUE;
}

void CMrkCheckListPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Data exchange can run more than once for a page, but a control may be attached just once,
  // hence the test.
  if (!m_list.GetSafeHwnd()) DDX_Control(pDX, m_nListId, m_list);
}

// Copies the check boxes back into m_checks. For a page that was never opened it does nothing, so
// the checks the sheet preset from the settings stay in force.
void CMrkCheckListPage::ReadChecks() {
  if (!m_bShown || !m_hWnd || !m_list.GetSafeHwnd()) return;
  for (size_t i = 0; i < m_checks.size(); ++i) m_checks[i] = m_list.GetCheck((int)i) ? 1 : 0;
}

BEGIN_MESSAGE_MAP(CMrkLastModifiedFilterPage, CPropertyPage)
ON_CBN_SELCHANGE(kOperatorList, &CMrkLastModifiedFilterPage::OnOperatorChange)
END_MESSAGE_MAP()

CMrkLastModifiedFilterPage::CMrkLastModifiedFilterPage() : CPropertyPage(Registered(kModifiedPage)) {}

BOOL CMrkLastModifiedFilterPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kModifiedPage);
  auto* ops = static_cast<CComboBox*>(GetDlgItem(kOperatorList));
  const struct {
    const char* key;
    const char* text;
    int op;
  } kOps[] = {{"IDS_MARKP_FILTER_OPERATOR_ANYTIME", "Any time", 4},
              {"IDS_MARKP_FILTER_OPERATOR_EARLIERTHAN", "Before", 2},
              {"IDS_MARKP_FILTER_OPERATOR_LATERTHAN", "After", 1},
              {"IDS_MARKP_FILTER_OPERATOR_EQUAL", "On", 0},
              {"IDS_MARKP_FILTER_OPERATOR_BETWEEN", "Between", 3}};
  for (const auto& o : kOps) {
    int at = ops->AddString(Tr(o.key, o.text));
    // The operator travels as item data because the list order differs from the numbering: the
    // first row carries 4, the second 2. The numbers are also what the settings store and what the
    // range criteria receive.
    ops->SetItemData(at, (DWORD_PTR)o.op);
    if (o.op == m_nOperator) ops->SetCurSel(at);
  }
  SetDlgItemText(kDate1, FormatDay(m_nDate1));
  SetDlgItemText(kDate2, FormatDay(m_nDate2));
  ShowControls();
  m_bShown = TRUE;
  return TRUE;
}

// Operators 0 to 3 need a first date and 3, between, needs the second as well; 4, any time, needs
// none.
void CMrkLastModifiedFilterPage::ShowControls() {
  bool one = m_nOperator >= 0 && m_nOperator <= 3, two = m_nOperator == 3;
  GetDlgItem(kDate1)->ShowWindow(one ? SW_SHOW : SW_HIDE);
  GetDlgItem(kDate2)->ShowWindow(two ? SW_SHOW : SW_HIDE);
  GetDlgItem(kDate2Label)->ShowWindow(two ? SW_SHOW : SW_HIDE);
}

void CMrkLastModifiedFilterPage::OnOperatorChange() {
  auto* ops = static_cast<CComboBox*>(GetDlgItem(kOperatorList));
  if (ops->GetCurSel() >= 0) m_nOperator = (int32_t)ops->GetItemData(ops->GetCurSel());
  ShowControls();
}

// Validates the fields the chosen operator uses and takes over the dates when all of them parse.
// Returns TRUE at once for a page never opened, whose values from the sheet then stand.
BOOL CMrkLastModifiedFilterPage::ReadControls() {
  if (!m_bShown || !m_hWnd) return TRUE;
  OnOperatorChange();
  CString first, second;
  GetDlgItemText(kDate1, first);
  GetDlgItemText(kDate2, second);
  // Parsing goes into copies that start from the stored dates. A field that is not needed keeps
  // its old date, and a failed parse changes neither member.
  int64_t d1 = m_nDate1, d2 = m_nDate2;
  bool ok1 = m_nOperator == 4 || ParseDay(first, d1);
  bool ok2 = m_nOperator != 3 || ParseDay(second, d2);
  if (!ok1 || !ok2) {
    AfxMessageBox(Tr("IDS_MARKP_FILTER_BADDATE", "Enter the date as YYYY-MM-DD."), MB_ICONWARNING);
    // Focus goes to the first bad field: if the first date is good, the second must be the one
    // that failed.
    GetDlgItem(ok1 ? kDate2 : kDate1)->SetFocus();
    return FALSE;
  }
  m_nDate1 = d1;
  m_nDate2 = d2;
  return TRUE;
}

// Returning FALSE keeps the user on this page until the date is valid. The sheet calls it directly
// as well when OK is pressed.
BOOL CMrkLastModifiedFilterPage::OnKillActive() { return ReadControls() && CPropertyPage::OnKillActive(); }

BEGIN_MESSAGE_MAP(CMrkPageFilterPage, CPropertyPage)
ON_BN_CLICKED(kAllPages, &CMrkPageFilterPage::OnChoice)
ON_BN_CLICKED(kCurrentPage, &CMrkPageFilterPage::OnChoice)
ON_BN_CLICKED(kPageRange, &CMrkPageFilterPage::OnChoice)
END_MESSAGE_MAP()

CMrkPageFilterPage::CMrkPageFilterPage() : CPropertyPage(Registered(kPagesPage)) {}

BOOL CMrkPageFilterPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kPagesPage);
  // The stored choice is clamped to 0 to 2 so that the sum stays within the three radio ids.
  CheckRadioButton(kAllPages, kPageRange, kAllPages + std::min(2, std::max(0, m_nChoice)));
  SetDlgItemInt(kFrom, (UINT)m_nFrom, FALSE);
  SetDlgItemInt(kTo, (UINT)m_nTo, FALSE);
  ShowControls();
  m_bShown = TRUE;
  return TRUE;
}

void CMrkPageFilterPage::ShowControls() {
  int show = m_nChoice == 2 ? SW_SHOW : SW_HIDE;
  for (int id : {kFromLabel, kFrom, kToLabel, kTo}) GetDlgItem(id)->ShowWindow(show);
}

void CMrkPageFilterPage::OnChoice() {
  m_nChoice = IsDlgButtonChecked(kPageRange) ? 2 : IsDlgButtonChecked(kCurrentPage) ? 1 : 0;
  ShowControls();
}

// Takes the choice from the radio buttons and, for a range, checks the two page numbers. Other
// choices return early, so text left in the hidden fields cannot block the sheet.
BOOL CMrkPageFilterPage::ReadControls() {
  if (!m_bShown || !m_hWnd) return TRUE;
  OnChoice();
  if (m_nChoice != 2) return TRUE;
  // A data exchange object made by hand gives access to the MFC range checks outside
  // DoDataExchange. On bad input they tell the user, put the focus on the field and throw.
  CDataExchange dx(this, TRUE);
  UINT from = 0, to = 0;
  try {
    DDX_Text(&dx, kFrom, from);
    DDV_MinMaxUInt(&dx, from, (UINT)m_nLowest, (UINT)m_nHighest);
    DDX_Text(&dx, kTo, to);
    // The lower limit for the end page is the start page just read, which rules out reversed
    // ranges. With pages 1 to 9, from 4 to 3 is refused and from 4 to 4 is accepted.
    DDV_MinMaxUInt(&dx, to, from, (UINT)m_nHighest);
  } catch (CUserException* e) {
    // MFC exceptions are thrown by pointer and must be released with Delete. The members are
    // assigned after the try block, so a refused entry leaves the earlier range in place.
    e->Delete();
    return FALSE;
  }
  m_nFrom = (int)from;
  m_nTo = (int)to;
  return TRUE;
}

BOOL CMrkPageFilterPage::OnKillActive() { return ReadControls() && CPropertyPage::OnKillActive(); }

// ---- the sheet --------------------------------------------------------------------------------------

CMrkFilterPropSheet::CMrkFilterPropSheet(MrkFilterSettings& settings, CWnd* parent, IPanMrkView* host, int firstPage)
    : CTranslatablePropSheet("IDS_MARKP_FILTER_TITLE", parent, (UINT)std::min(4, std::max(0, firstPage))),
      m_authors(kAuthorPage, 6074, Tr("IDS_MARKP_FILTER_AUTHORS", "Authors"), 120),
      m_types(kTypePage, 6075, Tr("IDS_MARKP_FILTER_ENTITYTYPES", "Entity Types"), 120),
      m_layers(kLayerPage, 6090, Tr("IDS_MARKP_FILTER_LAYER_NAME", "Layer name"), 150,
               Tr("IDS_MARKP_FILTER_MARKUP", "Markup"), 150),
      m_settings(settings),
      m_pHost(host) {
  // Collects what the open markups contain, lays the stored settings over it, and fills the pages
  // before any of their windows exist. The maps remove duplicates and sort the rows. The settings
  // are held by reference and are not written until ApplyFilters.
  CMarkupControl* markup = host ? host->GetMarkupControl() : nullptr;
  std::map<std::string, int> authors;
  std::map<int, int> types;
  std::map<std::pair<int, int>, int> layers;
  int64_t now = (int64_t)time(nullptr);
  // With no entities at all both dates stay at the present time. Otherwise the first entity
  // replaces both, and later ones widen the span from earliest to latest.
  m_modified.m_nDate1 = m_modified.m_nDate2 = now;
  bool anyTime = false, anyPage = false;
  ForEachEntity(markup, [&](int markupIndex, const MRK_CtlEntity& e) {
    authors.emplace(std::string(e.szAuthor, strnlen(e.szAuthor, sizeof e.szAuthor)), 1);
    int category = GetEntityCategory(&e);
    if (category != 21) types.emplace(category, 1);
    layers.emplace(std::make_pair(markupIndex, (int)e.nLayer), 1);
    if (!anyTime || e.tModified < m_modified.m_nDate1) m_modified.m_nDate1 = e.tModified;
    if (!anyTime || e.tModified > m_modified.m_nDate2) m_modified.m_nDate2 = e.tModified;
    anyTime = true;
    // Pages from 1; the last page number a file may hold stays the highest.
    const int page = e.nPage == INT_MAX ? INT_MAX : e.nPage + 1;
    if (!anyPage || page < m_pages.m_nLowest) m_pages.m_nLowest = page;
    if (!anyPage || page > m_pages.m_nHighest) m_pages.m_nHighest = page;
    anyPage = true;
  });
  // Values found now start checked and take over a stored state if there is one; stored values no
  // longer found get no row. With types 1 and 4 present and 1 stored as unchecked, 1 comes up
  // unchecked and 4 checked.
  for (auto& a : authors)
    if (auto stored = settings.authors.find(a.first); stored != settings.authors.end()) a.second = stored->second;
  for (auto& t : types)
    if (auto stored = settings.types.find(t.first); stored != settings.types.end()) t.second = stored->second;
  for (auto& l : layers)
    if (auto stored = settings.layers.find(l.first); stored != settings.layers.end()) l.second = stored->second;
  // Keys, rows and checks are appended together and must keep the same order, since ApplyFilters
  // joins m_authorKeys and m_checks by index. The type and layer loops follow the same rule.
  for (const auto& a : authors) {
    m_authorKeys.push_back(a.first);
    m_authors.m_rows.emplace_back(a.first.c_str());
    m_authors.m_checks.push_back(a.second);
  }
  for (const auto& t : types) {
    m_typeKeys.push_back(t.first);
    m_types.m_rows.push_back(GetEntityCategoryName(t.first));
    m_types.m_checks.push_back(t.second);
  }
  for (const auto& l : layers) {
    m_layerKeys.push_back(l.first);
    CString name;
    if (markup) {
      ActiveMarkupKeeper keep(markup);
      markup->SetActiveMarkup(l.first.first);
      // Asked with a zero size the control returns the number of layers; the second call fills an
      // array of that size. If no record has the layer's number, its name stays blank.
      int count = (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
      std::vector<MRK_CtlLayer> records((size_t)std::max(0, count));
      if (count > 0) markup->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)count, reinterpret_cast<LPARAM>(records.data()));
      for (const MRK_CtlLayer& r : records)
        if (r.nNumber == l.first.second) name = std::string(r.szName, strnlen(r.szName, sizeof r.szName)).c_str();
    }
    m_layers.m_rows.push_back(name);
    m_layers.m_second.push_back(host->GetMarkupName(l.first.first).c_str());
    m_layers.m_checks.push_back(l.second);
  }
  m_pages.m_nFrom = m_pages.m_nLowest;
  m_pages.m_nTo = m_pages.m_nHighest;
  // Stored values replace the spans found in the document. The size test skips settings that have
  // never been written.
  if (settings.modified.size() == 3) {
    m_modified.m_nOperator = (int32_t)settings.modified[0];
    m_modified.m_nDate1 = settings.modified[1];
    m_modified.m_nDate2 = settings.modified[2];
  }
  if (settings.pages.size() == 3) {
    m_pages.m_nChoice = settings.pages[0];
    m_pages.m_nFrom = settings.pages[1];
    m_pages.m_nTo = settings.pages[2];
  }
  // This order gives the page numbers that firstPage, clamped to 0 to 4 above, refers to.
  AddPage(&m_authors);
  AddPage(&m_types);
  AddPage(&m_modified);
  AddPage(&m_pages);
  AddPage(&m_layers);
}

CMrkFilterPropSheet::~CMrkFilterPropSheet() = default;

BOOL CMrkFilterPropSheet::OnInitDialog() {
  BOOL result = CTranslatablePropSheet::OnInitDialog();
  SetWindowText(Tr("IDS_MARKP_FILTER_TITLE", "Filter Markup Visibility"));
  // Apply goes; Cancel takes its place and OK Cancel's.
  CWnd* apply = GetDlgItem(ID_APPLY_NOW);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* ok = GetDlgItem(IDOK);
  if (apply && cancel && ok) {
    CRect applyRect, cancelRect;
    // Both rectangles are read before anything moves, because OK goes to the place Cancel is about
    // to leave. They are converted to client coordinates, which MoveWindow expects for child
    // windows.
    apply->GetWindowRect(&applyRect);
    cancel->GetWindowRect(&cancelRect);
    ScreenToClient(&applyRect);
    ScreenToClient(&cancelRect);
    apply->ShowWindow(SW_HIDE);
    cancel->MoveWindow(&applyRect);
    ok->MoveWindow(&cancelRect);
  }
  return result;
}

BOOL CMrkFilterPropSheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // MFC also routes queries about a command through this method with pHandlerInfo set, so the test
  // limits the handling to a real press of OK.
  if (nID == IDOK && nCode == (int)CN_COMMAND && !pExtra && !pHandlerInfo) {
    CPropertyPage* active = GetActivePage();
    // The active page may hold input not yet checked. If it refuses, or ApplyFilters fails below,
    // TRUE marks the command as handled and the sheet stays open.
    if (active && !active->OnKillActive()) return TRUE;
    if (ApplyFilters()) EndDialog(IDOK);
    return TRUE;
  }
  return CTranslatablePropSheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Reads the pages into the settings and, alongside, into criteria, then runs the manager over all
// markups. The criteria hold the checked values, so an unchecked value is one the filter does not
// find. Returns false when a date or page entry is refused, before any entity is touched.
bool CMrkFilterPropSheet::ApplyFilters() {
  CMrkFilterMngr manager(m_pHost);
  m_authors.ReadChecks();
  CMrkSetFilterCriteria<std::string> authorCriteria;
  m_settings.authors.clear();
  for (size_t i = 0; i < m_authorKeys.size(); ++i) {
    m_settings.authors[m_authorKeys[i]] = m_authors.m_checks[i];
    if (m_authors.m_checks[i]) authorCriteria.m_values.insert(m_authorKeys[i]);
  }
  m_types.ReadChecks();
  CMrkSetFilterCriteria<int> typeCriteria;
  m_settings.types.clear();
  for (size_t i = 0; i < m_typeKeys.size(); ++i) {
    m_settings.types[m_typeKeys[i]] = m_types.m_checks[i];
    if (m_types.m_checks[i]) typeCriteria.m_values.insert(m_typeKeys[i]);
  }
  if (!m_modified.ReadControls()) return false;
  m_settings.modified = {m_modified.m_nOperator, m_modified.m_nDate1, m_modified.m_nDate2};
  CMrkRangeFilterCriteria<CMrkDateTime> timeCriteria;
  timeCriteria.m_nOperator = m_modified.m_nOperator;
  timeCriteria.m_first = CMrkDateTime(m_modified.m_nDate1);
  timeCriteria.m_second = CMrkDateTime(m_modified.m_nDate2);
  if (!m_pages.ReadControls()) return false;
  CMrkRangeFilterCriteria<int> pageCriteria;
  CMarkupControl* markup = m_pHost ? m_pHost->GetMarkupControl() : nullptr;
  if (m_pages.m_nChoice == 1) {
    // The current page is matched with operator 0, equality, and is used as the control returns
    // it, without the shift by one that typed page numbers need.
    int current = markup ? (int)markup->SendMsg(MRK_CTLM_GETPAGE, 0, 0) : 0;
    pageCriteria.m_nOperator = 0;
    pageCriteria.m_first = pageCriteria.m_second = current;
  } else {
    // A range becomes operator 3, between, and all pages becomes 4, which accepts everything.
    // Pages 2 to 5 as typed turn into the stored numbers 1 to 4.
    pageCriteria.m_nOperator = m_pages.m_nChoice == 2 ? 3 : 4;
    // The highest page number stands for the last page a file may hold.
    pageCriteria.m_first = m_pages.m_nFrom == INT_MAX ? INT_MAX : m_pages.m_nFrom - 1;
    pageCriteria.m_second = m_pages.m_nTo == INT_MAX ? INT_MAX : m_pages.m_nTo - 1;
  }
  m_settings.pages = {m_pages.m_nChoice, m_pages.m_nFrom, m_pages.m_nTo};
  m_layers.ReadChecks();
  CMrkSetFilterCriteria<std::pair<int, int>> layerCriteria;
  m_settings.layers.clear();
  for (size_t i = 0; i < m_layerKeys.size(); ++i) {
    m_settings.layers[m_layerKeys[i]] = m_layers.m_checks[i];
    if (m_layers.m_checks[i]) layerCriteria.m_values.insert(m_layerKeys[i]);
  }
  // The manager is given pointers to these local objects, so Apply has to run while they are still
  // in scope.
  CMrkAuthorFilter author(authorCriteria);
  CMrkTypeFilter type(typeCriteria);
  CMrkModifiedTimeFilter modified(timeCriteria);
  CMrkPageIndexFilter page(pageCriteria);
  CMrkLayerIndexFilter layer(layerCriteria);
  for (IMrkFilter* f : std::initializer_list<IMrkFilter*>{&author, &type, &modified, &page, &layer})
    manager.AddFilter(f);
  manager.Apply();
  if (m_pHost) {
    auto unchecked = [](const auto& map) {
      for (const auto& e : map)
        if (!e.second) return 1;
      return 0;
    };
    // The tree's mark numbers are not the page order: 0 stands for types and 1 for authors, while
    // 2 to 4 agree with the pages. All marks are set before the tree is refilled.
    m_pHost->SetTreeFilterStatus(1, unchecked(m_settings.authors));
    m_pHost->SetTreeFilterStatus(0, unchecked(m_settings.types));
    m_pHost->SetTreeFilterStatus(2, m_settings.modified[0] != 4);
    m_pHost->SetTreeFilterStatus(3, m_settings.pages[0] != 0);
    m_pHost->SetTreeFilterStatus(4, unchecked(m_settings.layers));
    m_pHost->FillMarkupTree();
  }
  return true;
}
