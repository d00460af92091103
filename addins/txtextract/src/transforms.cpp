// Coordinate transforms drivers set for the texts that follow: a list of
// transforms, the current one and a stack of saved ones.
#include <boost/any.hpp>

#include "extract.h"

namespace txtextract {

// Keeps one extraction's transforms and returns the index of the current one, or -1 for none or a
// refused call. Entries are only appended here, so saved indices stay valid. A selector other than
// 7 just asks for the current index.
int OnTransform(DriverFileRecord* record, int32_t selector, int32_t operation, int32_t mode, void* holder) {
  Extraction* x = ExtractionOf(record);
  if (!x) return -1;
  if (selector != 7) return x->current;
  auto* any = static_cast<boost::any*>(holder);
  auto append = [&](const CPanTransform& t, int m) {
    if (x->current < 0) m = 0;
    // Mode 1 chains: with entry 0 current, t.Then(entry 0) is stored as entry 1 and becomes
    // current.
    x->transforms.push_back(m == 1 ? t.Then(x->transforms[size_t(x->current)]) : t);
    x->current = int(x->transforms.size() - 1);
  };
  switch (operation) {
    case 0:
      x->current = -1;
      break;
    case 1:
      x->saved.push_back(x->current);
      break;
    case 2:
      if (!x->saved.empty()) {
        x->current = x->saved.back();
        x->saved.pop_back();
      }
      break;
    case 4: {
      const CPanTransform* t = nullptr;
      if (any) {
        if (auto p = boost::any_cast<CPanTransform*>(any)) t = *p;
        else if (auto c = boost::any_cast<const CPanTransform*>(any)) t = *c;
      }
      if (!t) return -1;
      append(*t, mode);
      break;
    }
    case 5: {
      auto p = any ? boost::any_cast<unsigned>(any) : nullptr;
      if (!p) break;
      // An index past the end becomes -1, which clears the current transform in mode 0 and changes
      // nothing in mode 1.
      int index = *p < x->transforms.size() ? int(*p) : -1;
      int m = x->current < 0 ? 0 : mode;
      if (m == 0) x->current = index;
      else if (m == 1 && index >= 0) append(x->transforms[size_t(index)], 1);
      break;
    }
    default:
      break;
  }
  return x->current;
}

}  // namespace txtextract
