// Implemented by the application: runs a queued FILE or VIEW script command
// while the engine works; 1 when it did (the engine then stops).
#pragma once

class INyxQueuedOpenRunner {
 public:
  virtual ~INyxQueuedOpenRunner() = default;
  virtual int RunQueuedOpenCommand() = 0;
};
