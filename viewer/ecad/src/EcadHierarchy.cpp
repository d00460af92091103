// Candidate pages of the ECAD navigation commands.
#include <EcadHierarchy.h>
#include <EcadLogic.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cstdlib>

namespace {

CEntityAccess* Access(IPanConvertView* view) { return view ? view->GetEcadLogic() : nullptr; }

}  // namespace

std::string CEcadHierarchy::GetCandidatePagesText() {
  CEntityAccess* access = Access(m_pView);
  if (!access) return {};
  CVecEntityList pages;
  access->ListEntitiesByType(pages, ECAD_ENTITY_TYPE_PAGE);
  if (pages.empty() || !pages.front()) return {};
  return access->GetAttributeText(pages.front(), ECAD_ATTRIB_PARENTPAGES);
}

std::string CEcadGoToNet::GetCandidatePagesText() {
  CEntityAccess* access = Access(GetView());
  if (!access || !m_net) return {};
  return access->GetAttributeText(m_net, ECAD_ATTRIB_FOUNDONPAGES);
}

int CEcadHierarchy::CollectCandidatePages() {
  CEntityAccess* access = Access(m_pView);
  int current = access ? access->GetPage() : -1;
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

int CEcadHierarchy::SelectPage() {
  if (CollectCandidatePages() == 1) m_nChosen = m_candidates.front();
  return m_nChosen;
}
