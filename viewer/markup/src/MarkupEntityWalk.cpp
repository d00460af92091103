// Walking markup entities: an entity and, while the callback asks for them,
// its members, depth first; and the top-level entities of every open markup.
#include <MarkupControl.h>
#include <MarkupEntityFlags.h>

#include "MarkupEntityRead.h"

using markup_detail::ActiveMarkupKeeper;
using markup_detail::EntitiesOf;
using markup_detail::EntityRead;
using markup_detail::Members;

int WalkEntityTree(CMarkupControl* control, int32_t id, MrkEntityWalkProc callback, void* context) {
  if (!control || !callback) return 0;
  int answer;
  {
    EntityRead e(control, id);
    if (!e.ok) return 0;
    answer = callback(e.rec, context);
  }
  if (answer != 1) return answer;
  for (int32_t member : Members(control, id)) {
    answer = WalkEntityTree(control, member, callback, context);
    if (answer == 0) break;
  }
  return answer;
}

int WalkAllEntities(CMarkupControl* control, MrkEntityWalkProc callback, void* context) {
  if (!control || !control->HasWindow() || !callback) return 0;
  ActiveMarkupKeeper keep(control);
  int answer = 0;
  for (int i = 0; i < control->GetMarkupCount(); ++i) {
    control->SetActiveMarkup(i);
    for (int32_t id : EntitiesOf(control)) {
      answer = WalkEntityTree(control, id, callback, context);
      if (answer == 0) break;
    }
  }
  return answer;
}
