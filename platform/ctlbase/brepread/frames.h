// What the B-rep reader writes to the engine on descriptor 3: progress (at
// most ten times a second), and frames of the stage it is at, notes,
// suspects, errors and results (model3d/breprecords.h).
#pragma once

#include <string>

#include "helper/frames.h"
#include "helper/procstat.h"
#include "model3d/breprecords.h"

namespace brepread {

class Frames {
 public:
  void Progress() {
    const double now = ctlbase::helper::MonotonicSeconds();
    if (now - last_ < 0.1) return;
    last_ = now;
    ctlbase::helper::WriteProgress(ctlbase::helper::kOutput);
  }
  void Stage(const std::string& text) { Send(ctlbase::model3d::kBrepStage, text); }
  void Note(const std::string& text) { Send(ctlbase::model3d::kBrepNote, text); }
  void Suspect(const std::string& text) { Send(ctlbase::model3d::kBrepSuspect, text); }
  void Error(const std::string& text) { Send(ctlbase::model3d::kBrepError, text); }
  void Send(char kind, const std::string& body) { ctlbase::helper::WriteFrame(ctlbase::helper::kOutput, kind, body); }

 private:
  double last_ = 0;
};

}  // namespace brepread
