// The ECAD selection of a view and its highlight.
#include <EcadSelector.h>
#include <EntityAccess.h>
#include <viewcore/ecadkeys.h>

#include <cerrno>
#include <cstdlib>

CEcadSelector::~CEcadSelector() = default;

void CEcadSelector::Select(const CVecEntityList& entities) {
  m_selection.clear();
  for (const IVecEntityPtr& entity : entities)
    if (entity) m_selection.push_back(entity);
}

void CEcadSelector::EndHighlight() {
  if (m_nHighlight >= 0 && m_pAccess) m_pAccess->EndHighlight(m_nHighlight);
  m_nHighlight = -1;
}

void CEcadSelector::Clear(int endHighlight, int) {
  m_selection.clear();
  if (endHighlight) EndHighlight();
}

void CEcadSelector::ShowSelection() {
  EndHighlight();
  if (!m_pAccess || m_selection.empty()) return;
  int colour = -1;
  int id = m_pAccess->ShowEntities(2, m_selection, 0, colour, false);
  m_nHighlight = id > 0 ? id : -1;
}

bool CEcadSelector::CanDescend() const {
  if (m_selection.size() != 1) return false;
  boost::any value;
  return m_selection.front()->GetAttribute(ECAD_ATTRIB_LINK, value);
}

int CEcadSelector::GetLinkedPage() const {
  if (!m_pAccess || !CanDescend()) return -1;
  const IVecEntityPtr& entity = m_selection.front();
  boost::any value;
  entity->GetAttribute(ECAD_ATTRIB_LINK, value);
  if (const long* n = boost::any_cast<long>(&value)) return (int)*n;
  if (const int* n = boost::any_cast<int>(&value)) return *n;
  if (const double* d = boost::any_cast<double>(&value)) return *d == (int)*d ? (int)*d : -1;
  std::string text = m_pAccess->GetAttributeText(entity, ECAD_ATTRIB_LINK);
  if (text.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  long page = std::strtol(text.c_str(), &end, 10);
  if (errno || end == text.c_str() || *end) return -1;
  return (int)page;
}
