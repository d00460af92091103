// The view document's side of the hyperlink back history: entries made from
// what the view hands over and taken back for the go-back command.
#include <NyxDocs.h>
#include <ViewStateMngr.h>

#include <memory>

namespace {

// Holds a view state in the history entry's object slot.
class CLinkViewState : public CObject {
 public:
  explicit CLinkViewState(CViewState* state) : m_state(state) {}
  std::unique_ptr<CViewState> m_state;
};

}  // namespace

void CNyxDoc::AddLinkHistory(int kind, BOOL markupMode, LPCSTR name, CViewState* state) {
  std::unique_ptr<CViewState> owned(state);
  auto* entry = new CLinkHistory;
  entry->m_nTargetKind = kind;
  entry->m_bMarkupMode = markupMode ? 1 : 0;
  entry->m_strDocument = name ? name : "";
  if (owned) entry->m_pViewState = new CLinkViewState(owned.release());
  AddHyperlinkHistory(entry);
}

BOOL CNyxDoc::TakeLinkHistory(int& kind, BOOL& markupMode, CString& name, std::unique_ptr<CViewState>& state) {
  if (!HasHyperlinkHistory()) return FALSE;
  std::unique_ptr<CLinkHistory> entry(GetHyperlinkHistory(0, true));
  if (!entry) return FALSE;
  kind = entry->m_nTargetKind;
  markupMode = entry->m_bMarkupMode != 0;
  name = entry->m_strDocument;
  if (auto* held = dynamic_cast<CLinkViewState*>(entry->m_pViewState)) state = std::move(held->m_state);
  return TRUE;
}
