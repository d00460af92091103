// Activation of the model configuration that a selected PMI view or capture
// names. Made on the stack for each update and each run of the command.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

class IPanConvertView;
namespace zeph {
class CPanConfigurationNode;
}

class C3DConfigurations {
 public:
  explicit C3DConfigurations(IPanConvertView* view) : m_pView(view) {}
  virtual ~C3DConfigurations() = default;

  // Exactly one node selected, and it names a configuration.
  bool CanActivateSelection() const;
  // Applies the configuration the selected node names, clearing the
  // selection first, and brings the selection and the model tab's state
  // columns up to date; true when all of that succeeded. A configuration
  // the model does not have leaves the selection alone.
  bool ActivateSelected();

 private:
  bool HasConfigurationName(uint32_t node, std::string* name = nullptr) const;
  // A copy of the model's configuration the node names; null when the node
  // names none or the model has no such configuration.
  boost::shared_ptr<zeph::CPanConfigurationNode> FindConfiguration(uint32_t node) const;
  bool Activate(const boost::shared_ptr<zeph::CPanConfigurationNode>& copy);

  IPanConvertView* m_pView;
};
