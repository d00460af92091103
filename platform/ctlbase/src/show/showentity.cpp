// Show-entity requests: entities taken out of the model a window shows.
#include "show/showentity.h"

#include <algorithm>

#include "ctlbase/panshow.h"
#include "engine.h"

namespace ctlbase {

int ShowEntity(EngineWindow* w, WPARAM wp, const void* request) {
  if (!request || wp != 1) return PAN_ERR_BADPARAM;
  const auto& r = *static_cast<const PAN_CtlShowEntityRequest*>(request);
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (r.nAction != PAN_SHOW_REMOVE) return PAN_ERR_UNSUPPORTED;
  int page = r.nPage == 0 ? w->page : r.nPage;
  if (page < 1 || page > int(w->doc->pages.size())) return PAN_ERR_NOPAGE;
  // The window's own document changes; other windows read theirs.
  auto& entities = w->doc->pages[size_t(page - 1)].entities;
  auto end = std::remove_if(entities.begin(), entities.end(),
                            [&](const Entity& e) { return e.id == uint32_t(r.nID); });
  if (end == entities.end()) return PAN_ERR_NONE;
  entities.erase(end, entities.end());
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
