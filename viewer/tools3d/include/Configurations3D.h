// Activation of the model configuration that a selected PMI view or capture
// names. Made on the stack for each update and each run of the command.
#pragma once

#include <cstdint>
#include <string>

class IPanConvertView;

class C3DConfigurations {
 public:
  explicit C3DConfigurations(IPanConvertView* view) : m_pView(view) {}
  virtual ~C3DConfigurations() = default;

  // Exactly one node selected, and it names a configuration.
  bool CanActivateSelection() const;
  // Clears the selection, then applies the configuration the selected node
  // names and brings the selection and the model tab's state columns up to
  // date; true when all of that succeeded.
  bool ActivateSelected();

 private:
  bool HasConfigurationName(uint32_t node, std::string* name = nullptr) const;
  bool Activate(uint32_t node);

  IPanConvertView* m_pView;
};
