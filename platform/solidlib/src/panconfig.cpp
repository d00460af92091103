// Configurations of a 3D model and sets of them: copies, view and lights,
// and the look-up by name.
#include "solidlib/panconfig.h"

#include <boost/make_shared.hpp>

namespace zeph {

boost::shared_ptr<CPanConfigurationNode> CPanConfiguration::Copy() const {
  return boost::make_shared<CPanConfiguration>(*this);
}

bool CPanConfiguration::GetViewOrientation(CPanViewOrientation& out) const {
  if (!m_view) return false;
  out = *m_view;
  return true;
}

bool CPanConfiguration::GetLights(std::vector<CPanLight>& out) const {
  if (!m_lights) return false;
  out = *m_lights;
  return true;
}

boost::shared_ptr<CPanConfigurationNode> CPanConfigurationSet::Copy() const {
  auto copy = boost::make_shared<CPanConfigurationSet>(GetKind());
  copy->SetKey(GetKey());
  copy->SetName(GetName());
  copy->SetVisible(IsVisible());
  for (const auto& e : m_elements) copy->AddElement(e ? e->Copy() : nullptr);
  return copy;
}

boost::shared_ptr<CPanConfigurationNode> CPanConfigurationSet::GetElement(int index) const {
  if (index < 0 || index >= GetElementCount()) return nullptr;
  return m_elements[size_t(index)];
}

void CPanConfigurationSet::AddElement(boost::shared_ptr<CPanConfigurationNode> node) {
  m_elements.push_back(std::move(node));
}

boost::shared_ptr<CPanConfigurationNode> CPanConfigurationSet::GetConfiguration(const std::string& name) const {
  for (const auto& e : m_elements) {
    if (!e) continue;
    if (e->GetKind() == PAN_CONFIG_CONFIGURATION) {
      if (e->GetName() == name) return e;
    } else if (auto found = static_cast<const CPanConfigurationSet&>(*e).GetConfiguration(name)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace zeph
