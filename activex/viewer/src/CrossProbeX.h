// The cross-probe manager of the viewer control: the user's selection is
// collected into the probe list and reported to the host as an event; the
// host reads the list and feeds names back into it.
#pragma once

#include <CrossProbeManager.h>

class CSorvanoXCtrl;

class CCrossProbeMngrX : public CCrossProbeMngrBase {
 public:
  explicit CCrossProbeMngrX(CSorvanoXCtrl* owner) : m_pOwner(owner) {}
  // Every view takes part.
  bool IsRegistered(CWnd*) const override { return true; }
  // Fires CrossProbeEvent with the action for the page of the access's
  // current page; false without a view, an access or an owner.
  bool Probe(CWnd* view, CEntityAccess* access, int action) override;

 private:
  CSorvanoXCtrl* m_pOwner;
};
