// Hidden flags and stamp entities of markups, through the markup control.
#include <MarkupControl.h>
#include <MarkupEntityFlags.h>

#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

namespace {

// Tells stamps, groups and hidden entities apart and changes hidden flags and stamp records
// through the markup control. An entity read here with GetEntity is handed back with PutEntity,
// with 1 to store a change and 0 otherwise. The hidden flags of a markup are changed by callbacks
// of EnumEntities, which share a set of ids owned by the caller, so a saving pass has to come
// before the restoring one.
constexpr char kGroupPlugIn[] = "rir_grop.dll";
constexpr char kStampPlugIn[] = "rir_dm.dll";
constexpr int kStampRefresh = 392;  // int32 in the stamp's private data
constexpr int kStampKeep = 552;     // int32 in the stamp's private data

// Compares the file name without its folder and without regard to case: "/lib/RIR_DM.so" matches
// "rir_dm.dll" because its extension is ".so" and the stems agree, while "rir_dm.bin" does not.
bool IsPlugIn(const MRK_CtlEntity& e, const char* name) {
  if (e.nKind < MRK_KIND_PLUGIN_FIRST || !e.plugin.pszFile) return false;
  const char* file = e.plugin.pszFile;
  const char* slash = std::strrchr(file, '/');
  std::string base = slash ? slash + 1 : file, wanted = name;
  if (strcasecmp(base.c_str(), name) == 0) return true;
  // Plug-ins of this build end in ".so" where their names say ".dll".
  auto stem = [](const std::string& n) { return n.substr(0, n.rfind('.')); };
  const char* dot = std::strrchr(base.c_str(), '.');
  return dot && strcasecmp(dot, ".so") == 0 && strcasecmp(stem(base).c_str(), stem(wanted).c_str()) == 0;
}

bool IsGroup(const MRK_CtlEntity& e) { return e.nKind == MRK_KIND_GROUP || IsPlugIn(e, kGroupPlugIn); }

// The int32 at offset of the plug-in's private data, or null when the data
// is shorter.
int32_t* PrivateInt(MRK_CtlEntity& e, int offset) {
  // All four bytes must lie inside the data: offset 392 needs at least 396 bytes.
  if (!e.plugin.pData || e.plugin.nSize < offset + 4) return nullptr;
  return reinterpret_cast<int32_t*>(static_cast<char*>(e.plugin.pData) + offset);
}

// Shows a hidden entity and notes its id. Entities already visible are not noted, so RestoreHidden
// leaves them visible.
int SaveHidden(MRK_CtlEntity* e, void* context) {
  if (!(e->dwFlags & MRK_EF_HIDDEN)) return MRK_ENUM_KEEP;
  e->dwFlags &= ~uint32_t(MRK_EF_HIDDEN);
  static_cast<std::set<int32_t>*>(context)->insert(e->nId);
  return MRK_ENUM_HIDDENCHANGED;
}

// Hides the noted entities again; the set itself is not emptied.
int RestoreHidden(MRK_CtlEntity* e, void* context) {
  if (!static_cast<std::set<int32_t>*>(context)->count(e->nId)) return MRK_ENUM_KEEP;
  e->dwFlags |= MRK_EF_HIDDEN;
  return MRK_ENUM_HIDDENCHANGED;
}

}  // namespace

bool IsStampEntity(const MRK_CtlEntity& e) { return IsPlugIn(e, kStampPlugIn); }

bool IsEntityHidden(CMarkupControl* control, int32_t id) {
  if (!control) return false;
  MRK_CtlEntity e{};
  e.nId = id;
  if (!control->GetEntity(&e)) return false;
  bool hidden = (e.dwFlags & MRK_EF_HIDDEN) != 0;
  control->PutEntity(&e, 0);
  return hidden;
}

// True for a group with no visible member, an empty group included. An entity that is not a group,
// or cannot be read, gives false.
bool IsHiddenGroup(CMarkupControl* control, int32_t id) {
  if (!control) return false;
  MRK_CtlEntity e{};
  e.nId = id;
  if (!control->GetEntity(&e)) return false;
  bool group = IsGroup(e);
  control->PutEntity(&e, 0);
  if (!group) return false;
  int n = control->GetMembers(id, nullptr, 0);
  if (n <= 0) return true;
  std::vector<int32_t> members((size_t)n);
  // The count is taken again, as the second call may deliver fewer ids.
  n = control->GetMembers(id, members.data(), n);
  for (int i = 0; i < n; ++i)
    if (!IsEntityHidden(control, members[(size_t)i])) return false;
  return true;
}

// Saving adds to the ids already in the set. Restoring from an empty set changes nothing and
// returns false.
bool SaveOrRestoreHiddenFlags(CMarkupControl* control, std::set<int32_t>& ids, bool restore) {
  if (!control) return false;
  if (restore) {
    if (ids.empty()) return false;
    control->EnumEntities(MRK_SCOPE_MARKUP, 0, RestoreHidden, &ids);
    return true;
  }
  control->EnumEntities(MRK_SCOPE_MARKUP, 0, SaveHidden, &ids);
  return true;
}

// Mode 0 refreshes the stamps of one markup; another mode marks those to be saved whose private
// data asks for it. The former active markup is put back at the end.
bool UpdateStampEntities(CMarkupControl* control, int markup, int mode) {
  if (!control || !control->HasWindow() || markup < 0 || markup >= control->GetMarkupCount()) return false;
  int before = control->GetActiveMarkupIndex();
  if (before != markup) control->SetActiveMarkup(markup);
  int n = control->GetEntityIds(0, nullptr, 0);
  std::vector<int32_t> ids((size_t)(n > 0 ? n : 0));
  if (n > 0) n = control->GetEntityIds(0, ids.data(), n);
  for (int i = 0; i < n; ++i) {
    MRK_CtlEntity e{};
    e.nId = ids[(size_t)i];
    if (!control->GetEntity(&e)) continue;
    if (!IsPlugIn(e, kStampPlugIn)) {
      control->PutEntity(&e, 0);
      continue;
    }
    if (mode == 0) {
      // The markup library hands out copies of the private data: the refresh
      // word is stored with the record so that the stamp sees it when edited.
      int32_t* refresh = PrivateInt(e, kStampRefresh);
      if (refresh) *refresh = 1;
      // A stamp whose data is too short for the word is handed back unchanged but edited all the
      // same.
      control->PutEntity(&e, refresh ? 1 : 0);
      control->EditEntity(e.nId);
    } else {
      int32_t* keep = PrivateInt(e, kStampKeep);
      if (keep && *keep) e.dwFlags |= MRK_EF_STAMPSAVE;
      control->PutEntity(&e, 1);
    }
  }
  if (before != markup) control->SetActiveMarkup(before);
  return true;
}
