// The folder catalogue ("folders.cfg"), choosing and showing a folder's
// database, the folder listing and sorting.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include <baseio.h>

#include "database.h"
#include "thumbctl.h"

namespace thumb {

namespace {

// SetCatalogue writes this section into a catalogue it creates. GetFolderCount counts it like a
// folder's, and GetFolderEntry answers 1 for it because it has no ID.
constexpr char kHeader[] = "Thumbnail Database Header";

// Section names are looked up and written in this form, so one folder spelled in two ways finds
// the same entry. A path that cannot be normalized is used as it stands.
std::string Normalized(const std::string& path) {
  char out[MAX_PATH * 2] = {};
  return PAN_GetNormalizedFName(path.c_str(), out, sizeof out) ? std::string(out) : path;
}

// The digits of value in base 36, most significant first.
std::string Base36(int32_t value) {
  // Unsigned, so that the remainder is never negative. 1000 gives 28 ('s'), then 27 ('r'), put in
  // front: "rs". The do loop makes 0 come out as "0", not as an empty name.
  uint32_t v = uint32_t(value);
  std::string s;
  do {
    int d = int(v % 36);
    s.insert(s.begin(), char(d < 10 ? '0' + d : 'a' + d - 10));
    v /= 36;
  } while (v);
  return s;
}

// The drive goes into the caller's buffer, which needs room for a letter, the colon and the
// terminator. Together with the returned folder it lets PANmakepath name files beside the
// catalogue.
std::string CatalogueFolder(const std::string& catalogue, char* drive) {
  char folder[MAX_PATH] = {};
  PANsplitpath(catalogue.c_str(), drive, folder, nullptr, nullptr);
  return folder;
}

// Every "ID" of the catalogue, in lower case.
std::set<std::string> CatalogueIDs(const std::string& catalogue) {
  std::set<std::string> ids;
  std::vector<char> names(1 << 16);
  DWORD n;
  // A result of the buffer size less 2 means the list was cut off, so the buffer grows fourfold
  // and the names are read again, up to 16 MB. A cut list would make IDs in use look free.
  while ((n = GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), catalogue.c_str())) ==
             names.size() - 2 &&
         names.size() < (1u << 24))
    names.resize(names.size() * 4);
  for (const char* s = names.data(); *s; s += std::strlen(s) + 1) {
    char id[260] = {};
    GetPrivateProfileStringA(s, "ID", "", id, sizeof id, catalogue.c_str());
    // Base36 makes lower-case digits only, so IDs are compared in that form whatever case the
    // catalogue has.
    if (*id) ids.insert(LowerAscii(id));
  }
  return ids;
}

}  // namespace

// Tells only that an ID is recorded, not that its database exists; ShowFolder learns that when it
// opens the file.
bool CThumbCtl::HasCatalogueID(const std::string& folder) {
  if (cataloguePath.empty()) return false;
  char id[20] = {};
  GetPrivateProfileStringA(Normalized(folder).c_str(), "ID", "", id, sizeof id, cataloguePath.c_str());
  return id[0] != 0;
}

bool CThumbCtl::NewCatalogueID(const std::string& folder) {
  if (cataloguePath.empty() || direct_f(cataloguePath.c_str()) != 1) return false;
  // The time in seconds is only where the search starts: an ID that the
  // catalogue or a file beside it already has is passed over.
  char drive[3] = {};
  std::string dir = CatalogueFolder(cataloguePath, drive);
  std::set<std::string> taken = CatalogueIDs(cataloguePath);
  int32_t value = int32_t(::time(nullptr));
  std::string id;
  for (;; ++value) {
    id = Base36(value);
    char file[MAX_PATH] = {};
    PANmakepath(file, drive, dir.c_str(), id.c_str(), nullptr);
    // Both tests are needed: the set knows IDs whose file is gone, the disk knows files that no
    // section names any more.
    if (!taken.count(id) && direct_f(file) == 0) break;
  }
  return WritePrivateProfileStringA(Normalized(folder).c_str(), "ID", id.c_str(), cataloguePath.c_str()) != 0;
}

// The null key deletes the whole section, its description included. The database file stays on
// disk, and NewCatalogueID steps over its name later.
void CThumbCtl::RemoveCatalogueEntry(const std::string& folder) {
  if (!cataloguePath.empty())
    WritePrivateProfileStringA(Normalized(folder).c_str(), nullptr, nullptr, cataloguePath.c_str());
}

// The database lies beside the catalogue and is named by the bare ID. Callers take an empty
// result, for no catalogue or no entry, as a failure.
std::string CThumbCtl::GetDatabasePath(const std::string& folder) {
  if (cataloguePath.empty()) return "";
  char id[20] = {};
  GetPrivateProfileStringA(Normalized(folder).c_str(), "ID", "", id, sizeof id, cataloguePath.c_str());
  if (!id[0]) return "";
  char drive[3] = {};
  std::string dir = CatalogueFolder(cataloguePath, drive);
  char out[MAX_PATH] = {};
  PANmakepath(out, drive, dir.c_str(), id, nullptr);
  return out;
}

LRESULT CThumbCtl::SetCatalogue(const char* path) {
  if (!path || !*path) return 1;
  std::string p = path;
  if (p.find_first_of("/\\") == std::string::npos) {
    // A bare name lives where the profile functions put it.
    char dir[MAX_PATH] = {};
    if (NyxGetConfigDirectory(dir, sizeof dir) < sizeof dir) p = std::string(dir) + "/" + p;
  }
  // Writing the version creates a missing file. The path is taken over only after that, so a
  // failure leaves the former catalogue in use.
  if (direct_f(p.c_str()) != 1 && !WritePrivateProfileStringA(kHeader, "Version", "1", p.c_str())) return 1;
  cataloguePath = p;
  return 0;
}

void CThumbCtl::GrowStates() {
  // At least one state, so that states[0] exists for an empty folder too. Growing resets all
  // marks; a list that is long enough is left as it is.
  size_t want = size_t(std::max(count, 1));
  if (states.size() >= want) return;
  states.assign(want, kPlain);
  states[0] = kActivated;
}

LRESULT CThumbCtl::ShowFolder(WPARAM flags, const char* path, bool retry, int depth) {
  if (!database) return 1;
  // Each new attempt makes a new database; a file system that takes the file
  // but never opens it must not keep us here.
  if (depth > 4) return 1;
  // Read before the database is created, closed or opened below, so that the new folder keeps the
  // order in use unless THUMB_SHOW_BYNAME asks for names.
  int key = database->sortKey;
  bool desc = database->descending;
  std::string folder = path;
  // On a retry the recorded ID led to a file that did not open, so a new ID replaces it in the
  // same section.
  if (retry || !HasCatalogueID(folder)) {
    if (flags & THUMB_SHOW_EXISTING) return 1;
    if (flags & THUMB_SHOW_CREATE) {
      if (!NewCatalogueID(folder)) return 1;
      folderPath = folder;
      std::string file = GetDatabasePath(folder);
      if (file.empty() || !database->Create(file)) {
        // Otherwise the next call would find an ID that has no database behind it.
        RemoveCatalogueEntry(folder);
        return 1;
      }
      database->Open(file, true);
    }
  }
  folderPath = folder;
  std::string file = GetDatabasePath(folder);
  if (file.empty()) return 1;
  database->Close();
  if (database->Open(file, true)) {
    bool sorted = (flags & THUMB_SHOW_BYNAME) ? database->Sort(1, true) : database->Sort(key, !desc);
    if (!sorted) return 1;
    count = database->GetCount();
    GrowStates();
    current = 0;
    position = 0;
    Layout();
    Notify(THUMB_CTLN_SELCHANGED, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
    database->cache->Clear();
    return 0;
  }
  if (retry || !(flags & THUMB_SHOW_CREATE)) {
    RemoveCatalogueEntry(folder);
    // The entry is gone now, so THUMB_SHOW_EXISTING has to be masked out: it is tested before
    // THUMB_SHOW_CREATE and would end the new attempt at once.
    return ShowFolder(((flags & 0xFFFF) & ~WPARAM(THUMB_SHOW_EXISTING)) | THUMB_SHOW_CREATE, folder.c_str(), false,
                      depth + 1);
  }
  if (ShowFolder(flags, folder.c_str(), true, depth + 1) == 1) return 1;
  database->cache->Clear();
  return 0;
}

LRESULT CThumbCtl::GetFolderCount(int32_t* out) {
  if (!out) return 1;
  *out = 0;
  FILE* f = cataloguePath.empty() ? nullptr : fopen(cataloguePath.c_str(), "r");
  if (!f) return 1;
  char line[512];
  bool atStart = true;
  while (fgets(line, sizeof line, f)) {
    if (atStart && line[0] == '[') ++*out;
    // A line longer than the buffer arrives in pieces; a '[' that happens to begin a later piece
    // is no section.
    atStart = std::strchr(line, '\n') != nullptr;
  }
  fclose(f);
  return 0;
}

LRESULT CThumbCtl::GetFolderEntry(int section, THUMB_FolderEntry* entry) {
  if (section <= 0 || !entry || cataloguePath.empty()) return 1;
  FILE* f = fopen(cataloguePath.c_str(), "r");
  if (!f) return 1;
  char line[260];
  bool atStart = true, found = false;
  int seen = 0;
  std::string name;
  while (!found && fgets(line, sizeof line, f)) {
    // Sections are numbered from 1 in file order, by the same rule as GetFolderCount counts them.
    if (atStart && line[0] == '[' && ++seen == section) {
      const char* end = std::strchr(line + 1, ']');
      size_t n = end ? size_t(end - line - 1) : std::strcspn(line + 1, "\r\n");
      name.assign(line + 1, std::min<size_t>(n, 258));
      found = true;
    }
    atStart = std::strchr(line, '\n') != nullptr;
  }
  fclose(f);
  if (!found) return 1;
  PanStrncpy(entry->szFolder, name.c_str(), sizeof entry->szFolder);
  GetPrivateProfileStringA(name.c_str(), "Description", "", entry->szDescription, sizeof entry->szDescription,
                           cataloguePath.c_str());
  char id[260] = {}, idName[256] = {}, idExt[256] = {}, drive[3] = {};
  GetPrivateProfileStringA(name.c_str(), "ID", "", id, sizeof id, cataloguePath.c_str());
  PANsplitpath(id, nullptr, nullptr, idName, idExt);
  std::string dir = CatalogueFolder(cataloguePath, drive);
  char file[MAX_PATH] = {};
  PANmakepath(file, drive, dir.c_str(), idName, idExt);
  PanStrncpy(entry->szDatabase, file, sizeof entry->szDatabase);
  // A database object of its own reads the count, so the one on show is not disturbed. The texts
  // are already filled in if this fails.
  CThumbDatabase db;
  if (!*idName || !db.Open(file, true)) return 1;
  entry->nCount = db.GetCount();
  return 0;
}

LRESULT CThumbCtl::SortItems(WPARAM w) {
  // 0x8004 sorts by key 4 in descending order, Sort(4, false). The states go by position, so the
  // old marks would fall on other items after a sort and are cleared.
  if (!database || !database->Sort(int(w & 0xFF), !(w & 0x8000))) return 0;
  std::fill(states.begin(), states.end(), kPlain);
  if (!states.empty()) states[0] = kSelected;
  current = 0;
  Notify(THUMB_CTLN_SELCHANGED, 0, 0);
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

}  // namespace thumb
