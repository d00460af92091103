// Keeping the two ECAD designs of a compare in step: the visible layers and
// the page of one side carried to the other.
#pragma once

class CEcadLogic;

class CEcadCompare {
 public:
  explicit CEcadCompare(int reserved = 0) { (void)reserved; }
  virtual ~CEcadCompare() = default;
  // Carries the source's layer states (on or off, printable or not, colour)
  // to the target's layers of the same names; the target keeps its own
  // layer ids and order. False, with nothing set, when a side is missing,
  // the layer counts differ or are 0, or a source layer has no namesake.
  bool PropagateLayers(CEcadLogic* source, CEcadLogic* target);
  // Shows the page on the target side; 1.
  int GoToPage(CEcadLogic* target, int page);
};
