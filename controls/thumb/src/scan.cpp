// Bringing the shown folder's database up to date with the file system:
// a full rebuild of a folder or a list file, or an update of the selection,
// with progress to the owner and a stop between entries.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>

#include <baseio.h>

#include "database.h"
#include "dolv.h"
#include "thumbctl.h"

namespace thumb {

namespace {

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool EndsWithParent(const std::string& s) { return EndsWith(s, "/..") || EndsWith(s, "\\.."); }

std::string Join(const std::string& folder, const std::string& name) {
  char out[MAX_PATH * 2] = {};
  PANmakepath(out, nullptr, folder.c_str(), name.c_str(), nullptr);
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Makes the item's images; an engine failure skips only this file.
bool MakeImagesOf(CThumbCtl& ctl, CThumbnail& item) {
  try {
    item.MakeImages(ctl.imageWidth, ctl.imageHeight, ctl.engine, ctl);
    return true;
  } catch (CDOLVException*) {
    return false;
  }
}

// Positions of the stored items by a key of theirs, kept up to date as items
// are added, so that each entry of a scan costs one lookup.
class Lookup {
 public:
  Lookup(CThumbDatabase& db, bool byPath) : db_(db), byPath_(byPath) {
    CThumbnail item;
    for (int p = 0; p < db.GetCount(); ++p)
      if (db.Read(item, p, false)) positions_.emplace(KeyOf(item), p);
  }
  // The position of the entry, or the count.
  int Find(const std::string& key) const {
    auto it = positions_.find(byPath_ ? key : LowerAscii(key));
    return it == positions_.end() ? db_.GetCount() : it->second;
  }
  void Added(const CThumbnail& item) { positions_.emplace(KeyOf(item), db_.GetCount() - 1); }

 private:
  std::string KeyOf(const CThumbnail& item) const { return byPath_ ? item.path : LowerAscii(item.name); }
  CThumbDatabase& db_;
  bool byPath_;
  std::multimap<std::string, int> positions_;
};

}  // namespace

bool CThumbCtl::FillFileFacts(std::string& path, CThumbnail& item) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  if (EndsWithParent(path)) {
    std::string base = path.substr(0, path.size() - 3);
    if (EndsWithParent(base)) {
      char parent[MAX_PATH * 2] = {};
      if (PAN_GetNormalizedFName(base.c_str(), parent, sizeof parent)) path = std::string(parent) + "/..";
    }
    item.name = "..";
  } else {
    char base[256] = {}, ext[256] = {};
    PANsplitpath(path.c_str(), nullptr, nullptr, base, ext);
    item.name = std::string(base) + ext;
  }
  item.path = path;
  item.folder = S_ISDIR(st.st_mode) ? 1 : 0;
  item.size = uint32_t(st.st_size);
  return true;
}

LRESULT CThumbCtl::Refresh(WPARAM w, LPARAM l) {
  if (folderPath.empty() || !database) return 1;
  stop = false;
  try {
    EnsureEngine();
  } catch (CDOLVException*) {
    return 1;
  }
  int key = database->sortKey;
  bool desc = database->descending;
  bool full = LOWORD(w) == 0;
  if (full) {
    std::string file = database->path;
    database->Close();
    if (!database->Open(file, false)) {
      database->Open(file, true);
      return 0;
    }
  } else if (!database->Reopen(false)) {
    return 1;
  }
  bool changed = false;
  database->cache->Clear();
  CThumbnail item;
  THUMB_ItemInfo info;
  int done = 0;
  // Sends the stored item as the next processed entry.
  auto report = [&] {
    item.ToItemInfo(info);
    if (!info.hImage32 && !info.hImage64 && !info.hImage128) info.hImage64 = IconImageOf(item.icon);
    Notify(THUMB_CTLN_PROGRESS, WPARAM(++done), reinterpret_cast<LPARAM>(&info));
  };

  // One entry of a full rebuild: found again by its key, its facts and
  // images brought up to date, stored and reported.
  auto StoreEntry = [&](std::string path, const std::string& key, Lookup& stored, bool fromSearch) {
    int p = stored.Find(key);
    if (p < database->GetCount()) database->Read(item, p, true);
    if (fromSearch) item.codePage = "0";
    if (!FillFileFacts(path, item)) return;
    Notify(THUMB_CTLN_PROGRESS, WPARAM(THUMB_PROGRESS_NAME), reinterpret_cast<LPARAM>(item.name.c_str()));
    if (item.folder) {
      // The parent: ".." in a folder, any name beginning with "." in a list.
      item.icon = item.name.compare(0, fromSearch ? 2 : 1, "..", fromSearch ? 2 : 1) == 0 ? 511 : 510;
      struct stat st {};
      stat(path.c_str(), &st);
      item.date = PackDateWord(st.st_mtime);
      item.time = PackTimeWord(st.st_mtime);
    } else if (!MakeImagesOf(*this, item)) {
      return;
    }
    if (p < database->GetCount()) {
      database->Write(item, p);
    } else if (database->Add(item)) {
      stored.Added(item);
    }
    report();
  };

  if (!full) {
    int32_t todo = SelectedCount();
    Notify(THUMB_CTLN_PROGRESS, WPARAM(THUMB_PROGRESS_COUNT), reinterpret_cast<LPARAM>(&todo));
    for (int p = 0; p < count;) {
      if (size_t(p) >= states.size() || !IsSelected(states[size_t(p)])) {
        ++p;
        continue;
      }
      if (stop) break;
      item.Reset();
      if (!database->Read(item, p, false)) {
        ++p;
        continue;
      }
      Notify(THUMB_CTLN_PROGRESS, WPARAM(THUMB_PROGRESS_NAME), reinterpret_cast<LPARAM>(item.name.c_str()));
      std::string path = item.path;
      if (!Exists(path)) {
        database->Remove(p);
        states.erase(states.begin() + p);
        states.push_back(kPlain);
        --count;
        changed = true;
        continue;
      }
      FillFileFacts(path, item);
      bool made = MakeImagesOf(*this, item);
      if (item.folder) item.icon = item.name.empty() || item.name[0] == '.' ? 511 : 510;
      if (made) {
        database->Write(item, p);
        report();
      }
      ++p;
    }
  } else {
    std::string folder = folderPath;
    int kind = direct_f(folder.c_str());
    if (kind == 0 || !HasCatalogueID(folder) || GetDatabasePath(folder).empty()) return 1;
    bool noSubfolders = (l & THUMB_REFRESH_NOSUBFOLDERS) != 0;
    if (kind == 2) {
      // A folder: count the entries, then walk them.
      std::string pattern = Join(folder, "*.*");
      WIN32_FIND_DATAA fd;
      int32_t todo = 0;
      HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
      if (h != INVALID_HANDLE_VALUE) {
        do {
          if (!(noSubfolders && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) ++todo;
        } while (FindNextFileA(h, &fd));
        FindClose(h);
      }
      Notify(THUMB_CTLN_PROGRESS, WPARAM(THUMB_PROGRESS_COUNT), reinterpret_cast<LPARAM>(&todo));
      Lookup stored(*database, false);
      h = FindFirstFileA(pattern.c_str(), &fd);
      if (h != INVALID_HANDLE_VALUE) {
        do {
          std::string name = fd.cFileName;
          if (noSubfolders && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
          item.Reset();
          if (stop) break;
          if (name == ".") continue;
          StoreEntry(Join(folder, name), name, stored, true);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
      }
    } else {
      // A list file: one path a line. Entries are found again by their full
      // path, so a rebuild updates them instead of adding them again.
      int32_t todo = 0;
      Notify(THUMB_CTLN_PROGRESS, WPARAM(THUMB_PROGRESS_COUNT), reinterpret_cast<LPARAM>(&todo));
      FILE* f = fopen(folder.c_str(), "r");
      if (!f) return 1;
      Lookup stored(*database, true);
      char line[264];
      while (!stop && fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        while (n > 1 && std::strchr("\t\n\r ", line[n - 1])) line[--n] = 0;
        std::string path = line;
        if (!Exists(path)) continue;
        item.Reset();
        StoreEntry(path, path, stored, false);
      }
      fclose(f);
    }
    // Purge: entries whose files are gone leave the database.
    Notify(THUMB_CTLN_PROGRESS, WPARAM(THUMB_PROGRESS_WALKED), 0);
    database->cache->Clear();
    for (int p = 0; p < database->GetCount();) {
      if (database->Read(item, p, false) && !Exists(item.path)) {
        database->Remove(p);
        continue;
      }
      ++p;
    }
  }

  database->Reopen(true);
  if (full || changed) {
    ShowFolder(THUMB_SHOW_EXISTING, folderPath.c_str(), false);
    database->Sort(key, !desc);
  } else {
    InvalidateRect(window, nullptr, FALSE);
  }
  return 0;
}

}  // namespace thumb
