// One extraction: the file record and callback table of a driver run, the
// pending line and the coordinate transforms, and the writing rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <driverlib/driverlib.h>
#include <dolvutils/resources.h>
#include <viewcore/pangeom.h>

namespace txtextract {

// Characters the pending line holds; a longer line is written out in parts.
constexpr size_t kPendingLineSize = 32768;

struct Extraction {
  DriverFileRecord record{};
  DriverCallbackTable table{};
  char pending[kPendingLineSize] = {};
  size_t pendingLength = 0;
  CPanPoint last{0, 0, 0};
  std::vector<CPanTransform> transforms;
  int current = -1;
  std::vector<int> saved;
  std::shared_ptr<zeph::ResourceSet> resources;
  std::shared_ptr<zeph::CDOLVResourceFactory> factory;

  Extraction();
  ~Extraction();
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;
};

// The extraction a record belongs to (null for a record of no extraction).
Extraction* ExtractionOf(const DriverFileRecord* record);

// Writes text as the rules for texts with and without a position say: 0
// when there is no record, output file or text.
int EmitText(DriverFileRecord* record, const char* text, const CPanPoint* position);
// Appends the pending line to the file and the sink and empties it.
void FlushLine(Extraction& x);
// Fills the table with the library's callbacks.
void BuildDriverCallbacks(DriverCallbackTable& table);
// Builds the resource set and factory of the record's document; the factory
// replaces the shared one drivers reach through slot 161.
void BuildResourceFactory(Extraction& x);
// The factory drivers reach through slot 161.
void ShareResourceFactory(const std::shared_ptr<zeph::CDOLVResourceFactory>& factory);
// Writes the in-use external references of the resource set.
void WriteResolvedReferences(Extraction& x);
// The coordinate transform operations of slot 142.
int OnTransform(DriverFileRecord* record, int32_t selector, int32_t operation, int32_t mode, void* holder);

// [Options] GpsTxtextract of the profile.
bool GpsMode();
// The library's own temporary folder (made on first use, private); empty
// when it cannot be made.
const std::string& TempFolder();

}  // namespace txtextract
