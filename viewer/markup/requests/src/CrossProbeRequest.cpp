// The cross-probe request record.
#include <CrossProbeRequest.h>

// Counts the record in on construction and out on destruction; Release destroys it with delete
// this, so it must come from new.
CCrossProbeRequest::CCrossProbeRequest(int action, const PAN_CtlFileInfo& info, const std::string& name, int value)
    : nAction(action), fileInfo(info), strName(name), nValue(value) {
  ++Live();
}

CCrossProbeRequest::~CCrossProbeRequest() { --Live(); }

void CCrossProbeRequest::Release() {
  if (--nReceivers <= 0) delete this;
}

int& CCrossProbeRequest::Live() {
  static int live = 0;
  return live;
}
