// Entity flags a markup save works with: hidden entities and groups, the
// hidden flags taken off and put back around a save, and stamp entities
// brought up to date before their markup is written.
#pragma once

#include <cstdint>
#include <set>

class CMarkupControl;
struct MRK_CtlEntity;

// Flag 0x08 of the entity (the record is handed back unchanged).
bool IsEntityHidden(CMarkupControl* control, int32_t id);
// A group all of whose members are hidden (a group without members too).
bool IsHiddenGroup(CMarkupControl* control, int32_t id);
// Save (restore false): clears the hidden flag of every entity of the active
// markup that has it and remembers its id in ids. Restore: sets it again on
// the entities in ids; false, changing nothing, for an empty set.
bool SaveOrRestoreHiddenFlags(CMarkupControl* control, std::set<int32_t>& ids, bool restore);
// Prepares the stamp entities of a markup for a save: mode 0 lets each stamp
// refresh its content, mode 1 marks the stamps that ask to be kept on save.
// False for a markup index the control does not have.
bool UpdateStampEntities(CMarkupControl* control, int markup, int mode);
// An entity of the stamp plug-in (known by its file name, the ".so" of this
// build standing for ".dll").
bool IsStampEntity(const MRK_CtlEntity& e);

// Called with each entity of a walk: 1 walks its members too, 0 stops the
// walk of the markup, anything else goes on without the members.
using MrkEntityWalkProc = int (*)(const MRK_CtlEntity& entity, void* context);
// The entity, then (while the callback answers 1) its members, depth first;
// the last answer.
int WalkEntityTree(CMarkupControl* control, int32_t id, MrkEntityWalkProc callback, void* context);
// The top-level entities of every open markup; the active markup stays.
// The last answer, 0 when nothing was walked.
int WalkAllEntities(CMarkupControl* control, MrkEntityWalkProc callback, void* context);

