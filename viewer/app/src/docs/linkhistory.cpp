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

// One markup of an entry: its file and its visibility word.
class CLinkMarkupLayer : public CObject {
 public:
  CLinkMarkupLayer(const CString& file, int word) : m_strFile(file), m_nWord(word) {}
  CString m_strFile;
  int m_nWord;
};

}  // namespace

void CNyxDoc::AddLinkHistory(int kind, BOOL markupMode, LPCSTR name, CViewState* state,
                             const CLinkMarkups* markups) {
  std::unique_ptr<CViewState> owned(state);
  auto* entry = new CLinkHistory;
  entry->m_nTargetKind = kind;
  entry->m_bMarkupMode = markupMode ? 1 : 0;
  entry->m_strDocument = name ? name : "";
  if (owned) entry->m_pViewState = new CLinkViewState(owned.release());
  if (markups) {
    for (size_t i = 0; i < markups->files.size(); ++i)
      entry->m_markupLayers.AddTail(
          new CLinkMarkupLayer(markups->files[i], i < markups->words.size() ? markups->words[i] : 0));
    entry->m_nActiveMarkup = markups->active;
    entry->m_nMarkupProperty = markups->property;
  }
  AddHyperlinkHistory(entry);
}

BOOL CNyxDoc::TakeLinkHistory(int& kind, BOOL& markupMode, CString& name, std::unique_ptr<CViewState>& state,
                              CLinkMarkups& markups) {
  if (!HasHyperlinkHistory()) return FALSE;
  std::unique_ptr<CLinkHistory> entry(GetHyperlinkHistory(0, true));
  if (!entry) return FALSE;
  kind = entry->m_nTargetKind;
  markupMode = entry->m_bMarkupMode != 0;
  name = entry->m_strDocument;
  if (auto* held = dynamic_cast<CLinkViewState*>(entry->m_pViewState)) state = std::move(held->m_state);
  markups = CLinkMarkups{};
  for (POSITION p = entry->m_markupLayers.GetHeadPosition(); p;)
    if (auto* layer = dynamic_cast<CLinkMarkupLayer*>(entry->m_markupLayers.GetNext(p))) {
      markups.files.push_back(layer->m_strFile);
      markups.words.push_back(layer->m_nWord);
    }
  markups.active = entry->m_nActiveMarkup;
  markups.property = entry->m_nMarkupProperty;
  return TRUE;
}
