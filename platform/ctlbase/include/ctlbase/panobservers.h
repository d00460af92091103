// Callback interfaces of the engine's long operations: archive extraction
// reports each file it wrote, and processes ask whether to stop.
#pragma once

class IExtractionObserver {
 public:
  virtual ~IExtractionObserver() = default;
  // A file was extracted (its path); false stops the extraction. The base
  // keeps nothing and answers false.
  virtual bool FileExtracted(const char* /*path*/) { return false; }
};

class IProcessObserver {
 public:
  virtual ~IProcessObserver() = default;
  // True stops the process.
  virtual bool IsCancelled() = 0;
};
