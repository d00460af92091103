// The document's resource tracker: the engine hands it the resources it wants
// while it opens or changes a document; the tracker asks Java through the
// document's current resource task, waits a bounded time for the answers,
// gives the found files to the engine and remembers them for later requests.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "ctlbase/panresource.h"
#include "quor/ResourceInfo.h"
#include "quor/Task.h"

class DOLVContext;

class CResourceTrackerImpl : public CResourceTracker {
 public:
  CResourceTrackerImpl(DOLVContext* context, int enabled);

  // First pass: asks Java; second pass: answers from what Java answered
  // before for the same task name, and from searches of the folders of
  // files found before. The number of resources, 0 when nothing was done.
  int Resolve(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
              bool secondPass) override;
  void RequestAgain(std::vector<RequestEntry>& entries) override;

  bool IsEnabled() const { return m_bEnabled != 0; }
  void SetEnabled(bool on) { m_bEnabled = on ? 1 : 0; }

  // What Java answered, by the name of the resource task that asked.
  std::map<std::u16string, std::vector<CResourceInfo>> m_Answered;

 private:
  int FirstPass(const std::vector<IPanResourceInfo*>& resources);
  int SecondPass(const std::vector<IPanResourceInfo*>& resources);
  std::vector<IPanResourceInfo::Location> Locations(const std::vector<const CResolvedFile*>& files);

  std::atomic<int> m_bEnabled;
  DOLVContext* m_pContext;
};

// A resource record built from what the engine tells of a resource.
CResourceInfo ResourceFromEngine(const IPanResourceInfo& resource);

// The resolver placed in every open request of the server: hands the wanted
// resources to the tracker of the engine's resource context, then fills the
// named files it knows of and asks Java for the others.
void ResolveResourcesCallback(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
                              bool secondPass);
