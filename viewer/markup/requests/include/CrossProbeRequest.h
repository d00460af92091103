// The cross-probe request record: one per probe, posted with
// WM_NYX_CROSSPROBE to every partner view and freed by the last of them.
#pragma once

#include <ctlbase/panrecords.h>

#include <string>
#include <utility>
#include <vector>

// The entities a probe is about: (entity type name, entity name).
using CrossProbeEntities = std::vector<std::pair<std::string, std::string>>;

struct CCrossProbeRequest {
  // Copies the four values in; nobody has received the record yet.
  CCrossProbeRequest(int action, const PAN_CtlFileInfo& info, const std::string& name, int value);
  ~CCrossProbeRequest();
  CCrossProbeRequest(const CCrossProbeRequest&) = delete;
  CCrossProbeRequest& operator=(const CCrossProbeRequest&) = delete;

  // One receiver is done: the count goes down, and at 0 or below the record
  // is freed. The caller must not touch it afterwards.
  void Release();

  // Requests not yet freed in this process.
  static int& Live();

  int nAction;               // 0 selection probe, 1 zoom probe
  PAN_CtlFileInfo fileInfo;  // the sender's document as the engine reported it
  std::string strName;       // design of the sender's current page (may be empty)
  int nValue;                // page kind of the sender's current page
  int nReceivers = 0;        // receivers still to handle the record
  // The sender's probe entities as they were when it probed: a receiver
  // that handles the record later still reads this probe's entities.
  CrossProbeEntities probeEntities;
};
