// Activation of the configuration a selected PMI view or capture names.
#include "Configurations3D.h"

#include <vector>

#include <DOLVControl.h>
#include <ctlbase/panmodel.h>
#include <solidlib/panconfig.h>

#include "ModelTools3D.h"

namespace {

// Applies the configuration that a single selected node names. The name comes from the engine, the
// matching configuration is looked up in the model's set and copied, and the copy is sent back to
// the engine for activation. Activating the selection also empties it first and brings the model
// tree up to date afterwards. The engine calls run behind a check for a live control window, and
// engine exceptions caught here are logged and reported as false or null.
CDOLVControl* LiveControl(IPanConvertView* view) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

}  // namespace

// The name is written on success alone, and may be null when the caller merely wants to know
// whether there is one.
bool C3DConfigurations::HasConfigurationName(uint32_t node, std::string* name) const {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control) return false;
  std::string found;
  try {
    if (!control->GetPMIConfiguration(PAN_EntityRef(node, nullptr), found)) return false;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  if (name) *name = found;
  return true;
}

bool C3DConfigurations::CanActivateSelection() const {
  C3DSelector* selector = m_pView ? m_pView->Get3DSelector() : nullptr;
  if (!selector) return false;
  std::vector<PanNodeRef> nodes;
  selector->GetSelectedNodes(&nodes, false);
  // With no node or several selected, the size test fails first and the engine is not asked.
  return nodes.size() == 1 && HasConfigurationName(uint32_t(nodes[0].id));
}

boost::shared_ptr<zeph::CPanConfigurationNode> C3DConfigurations::FindConfiguration(uint32_t node) const {
  CDOLVControl* control = LiveControl(m_pView);
  std::string name;
  if (!control || !HasConfigurationName(node, &name)) return nullptr;
  try {
    // The model's configuration set (a copy the engine makes for us).
    boost::shared_ptr<zeph::CPanConfigurationSet> set;
    // The message carries the address of the local pointer for the receiver to fill. SendMessage
    // returns after the message has been handled, so the pointer outlives its use; if it is still
    // empty there is no set to search.
    control->SendMessageA(PAN_CTLM_GET3DCONFIGURATION, 0, reinterpret_cast<LPARAM>(&set));
    if (!set) return nullptr;
    boost::shared_ptr<zeph::CPanConfigurationNode> configuration = set->GetConfiguration(name);
    return configuration ? configuration->Copy() : nullptr;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return nullptr;
  }
}

bool C3DConfigurations::Activate(const boost::shared_ptr<zeph::CPanConfigurationNode>& copy) {
  CDOLVControl* control = LiveControl(m_pView);
  if (!control || !copy) return false;
  try {
    PAN_CtlConfigurationActivation record;
    record.configuration = copy;
    // Without a selector the highlight fields keep the values the record was constructed with.
    if (C3DSelector* selector = m_pView->Get3DSelector()) {
      record.nHighlightColor = int32_t(selector->GetHighlightColor());
      // Selector style 0 becomes 1, style 1 becomes 2, and any other style becomes 0.
      record.nHighlightStyle = selector->GetHighlightStyle() == 0 ? 1 : selector->GetHighlightStyle() == 1 ? 2 : 0;
      record.nValue = 255;
    }
    control->Request1150(reinterpret_cast<LPARAM>(&record));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  return true;
}

bool C3DConfigurations::ActivateSelected() {
  C3DSelector* selector = m_pView ? m_pView->Get3DSelector() : nullptr;
  if (!selector) return false;
  std::vector<PanNodeRef> nodes;
  selector->GetSelectedNodes(&nodes, false);
  if (nodes.size() != 1) return false;
  // A configuration that cannot be applied leaves the selection as it was.
  boost::shared_ptr<zeph::CPanConfigurationNode> copy = FindConfiguration(uint32_t(nodes[0].id));
  if (!copy) return false;
  // The selection goes before the configuration is applied, in the engine
  // too, so that the reload after the activation finds it empty.
  bool cleared = selector->HighlightNodes(false) != 0;
  if (CDOLVControl* control = LiveControl(m_pView)) {
    try {
      // The call returns the former state, which is put back after clearing so that a suspension
      // begun by a caller stays in force.
      BOOL old = m_pView->SuspendTreeSync(TRUE);
      control->ClearSels();
      m_pView->SuspendTreeSync(old);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      cleared = false;
    }
  }
  selector->ReloadSelection();
  // The selection is reloaded before this test, so the view is current even when clearing failed
  // and nothing is activated.
  if (!cleared || !Activate(copy)) return false;
  selector->ReloadSelection();
  if (C3DModelTree* tree = m_pView->GetModelTree()) {
    try {
      // Show/hide, user transform, translucency, then section marks.
      for (int kind : {0, 2, 3, 1}) tree->SyncNodeStates(nullptr, kind, -1);
      tree->SyncSelection();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      return false;
    }
  }
  return true;
}
