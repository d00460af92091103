// Layer and page propagation between the two ECAD designs of a compare.
#include <EcadCompare.h>
#include <EcadLogic.h>
#include <baseio.h>
#include <ctlbase.h>

#include <vector>

// Copies state, print flag and colour from one design's layers to the layers of the same name in
// the other, and passes page changes on. Both designs need the same non-zero number of layers; the
// order may differ, so source A, B fits target B, A. A name without a partner returns false before
// the target is touched.
bool CEcadCompare::PropagateLayers(CEcadLogic* source, CEcadLogic* target) {
  if (!source || !target) return false;
  int count = int(source->GetLayerState(nullptr, 0, 0) & 0xFFFF);
  int targetCount = int(target->GetLayerState(nullptr, 0, 0) & 0xFFFF);
  if (count != targetCount || count == 0) return false;
  auto from = std::vector<PAN_LAYER>(static_cast<size_t>(count));
  auto to = std::vector<PAN_LAYER>(static_cast<size_t>(count));
  source->GetLayerState(from.data(), count, 0);
  target->GetLayerState(to.data(), count, 0);
  // Every source layer needs its namesake first; only then is anything set.
  std::vector<PAN_LAYER*> match;
  for (const PAN_LAYER& s : from) {
    PAN_LAYER* found = nullptr;
    for (PAN_LAYER& t : to)
      if (PanStrcmp(s.szName, t.szName) == 0) {
        found = &t;
        break;
      }
    if (!found) return false;
    // These point into `to`, which must not be resized before they are used.
    match.push_back(found);
  }
  for (size_t i = 0; i < from.size(); ++i) {
    match[i]->nState = from[i].nState;
    match[i]->bNoPrint = from[i].bNoPrint;
    match[i]->dwColor = from[i].dwColor;
  }
  target->SetLayerState(to.data(), count, 0);
  return true;
}

// Returns 1 with or without a target.
int CEcadCompare::GoToPage(CEcadLogic* target, int page) {
  if (target) target->SetPage(page, 0);
  return 1;
}
