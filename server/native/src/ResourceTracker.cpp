/*
 * Answers the engine's resource requests by asking Java through the document's current task, and
 * keeps the answers for later. The callback at the end is the entry: it first resolves locations,
 * then supplies server paths for the files a resource names. The first pass asks Java and stores
 * the answers under the task's name; the second works from that store without a new request. Both
 * passes note server paths in one shared map, which the callback reads to decide what must be
 * requested again.
 */
#include "quor/ResourceTracker.h"

#include <algorithm>

#include "filesearch.h"
#include "quor/DOLVContext.h"
#include "win32/codepage.h"

namespace {

// The length is passed explicitly, so n counts no terminator: a lone é is one UTF-16 unit and
// gives n = 2. A failed conversion yields an empty string.
std::string ToUtf8(const std::u16string& s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

CResourceInfo ResourceFromEngine(const IPanResourceInfo& r) {
  CResourceInfo info;
  info.strStringID = r.GetStringID();
  info.nType = r.GetType();
  info.strName = r.GetName();
  info.strRegExPattern = r.GetRegExPattern();
  info.strSearchPaths = r.GetSearchPaths();
  info.nMaxResults = r.GetMaxResults();
  info.strMagicString = r.GetMagicString();
  info.strIdentifier = r.GetIdentifier();
  return info;
}

CResourceTrackerImpl::CResourceTrackerImpl(DOLVContext* context, int enabled)
    : m_bEnabled(enabled), m_pContext(context) {}

// Name and path both carry the resolved path; the server path goes only into the map, keyed by the
// resolved one. A file without a server path leaves an earlier map entry as it was.
std::vector<IPanResourceInfo::Location> CResourceTrackerImpl::Locations(
    const std::vector<const CResolvedFile*>& files) {
  std::vector<IPanResourceInfo::Location> locations;
  for (const CResolvedFile* f : files) {
    IPanResourceInfo::Location loc;
    loc.name = loc.path = f->strResolvedPath;
    loc.status.path = f->strResolvedPath;
    loc.status.lastModified = f->nLastModified;
    loc.status.size = f->nSize;
    locations.push_back(std::move(loc));
    if (!f->strServerResolvedPath.empty()) m_ResolvedPaths[f->strResolvedPath] = f->strServerResolvedPath;
  }
  return locations;
}

int CResourceTrackerImpl::Resolve(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext*,
                                  bool secondPass) {
  return secondPass ? SecondPass(resources) : FirstPass(resources);
}

// Zero means nobody was asked. Otherwise the result is the number of resources passed in, however
// many got an answer.
int CResourceTrackerImpl::FirstPass(const std::vector<IPanResourceInfo*>& resources) {
  if (!m_bEnabled) return 0;
  CTaskUse use = m_pContext->UseCurrentTask();
  auto* task = dynamic_cast<CTask<CResourceInfo>*>(use.get());
  if (!task || !task->IsAcceptingRequests()) return 0;

  std::vector<CResourceInfo> requests;
  for (IPanResourceInfo* r : resources) requests.push_back(ResourceFromEngine(*r));
  std::vector<CResourceInfo> answers;
  task->RequestAndWait(requests, answers);

  auto& answered = m_Answered[task->GetName()];
  // Answers pair with resources by position. One without files leaves its resource untouched and
  // is not stored; one whose files are all excluded sets an empty list and is stored, so the
  // second pass sees the exclusion too.
  for (size_t i = 0; i < answers.size() && i < resources.size(); ++i) {
    const CResourceInfo& a = answers[i];
    if (a.ResolvedFiles.empty()) continue;
    // A file Java marked excluded never reaches the engine.
    std::vector<const CResolvedFile*> files;
    for (const auto& f : a.ResolvedFiles)
      if (!f.bExcluded) files.push_back(&f);
    resources[i]->SetLocations(Locations(files));
    answered.push_back(a);
  }
  return int(resources.size());
}

int CResourceTrackerImpl::SecondPass(const std::vector<IPanResourceInfo*>& resources) {
  std::u16string name;
  {
    CTaskUse use = m_pContext->UseCurrentTask();
    if (auto* task = dynamic_cast<CTask<CResourceInfo>*>(use.get())) name = task->GetName();
  }
  auto it = m_Answered.find(name);
  if (it == m_Answered.end() || it->second.empty()) return 0;
  const std::vector<CResourceInfo>& answered = it->second;

  for (IPanResourceInfo* r : resources) {
    std::u16string id = r->GetIdentifier();
    const CResourceInfo* record = nullptr;
    // Answers are appended, not replaced, so for a repeated identifier the earliest one is used.
    for (const auto& a : answered)
      if (a.strIdentifier == id) {
        record = &a;
        break;
      }
    std::vector<const CResolvedFile*> candidates;
    if (record) {
      for (const auto& f : record->ResolvedFiles)
        if (!f.bExcluded) candidates.push_back(&f);
    } else {
      // Without a matching record, the answers that carry no identifier are tried. The disk search
      // only selects among files Java already answered; any other file it finds is dropped.
      for (const auto& a : answered) {
        if (!a.strIdentifier.empty()) continue;
        std::vector<std::string> folders;
        for (const auto& f : a.ResolvedFiles) {
          std::string server = Slashes(ToUtf8(f.strServerResolvedPath));
          // C:\lib\a.txt becomes C:/lib/a.txt and yields the folder C:/lib. An excluded file still
          // contributes its folder here, but is itself skipped below.
          size_t cut = server.find_last_of('/');
          if (cut == std::string::npos) continue;
          std::string folder = server.substr(0, cut);
          if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        }
        std::vector<std::string> found;
        for (const auto& folder : folders) {
          CFileSearch search(folder, ToUtf8(r->GetName()), ToUtf8(r->GetRegExPattern()), r->GetMagicString());
          for (auto& f : search.Find(r->GetMaxResults())) found.push_back(Slashes(f));
        }
        for (const auto& f : a.ResolvedFiles) {
          if (f.bExcluded) continue;
          std::string server = Slashes(ToUtf8(f.strServerResolvedPath));
          if (std::find(found.begin(), found.end(), server) != found.end()) candidates.push_back(&f);
        }
      }
    }
    // A known resource with no file left gets its locations cleared; an unknown one keeps what it
    // had.
    if (!candidates.empty())
      r->SetLocations(Locations(candidates));
    else if (record)
      r->SetLocations({});
  }
  return int(resources.size());
}

// Fills in the empty paths of the entries; without a suitable task they stay empty.
void CResourceTrackerImpl::RequestAgain(std::vector<RequestEntry>& entries) {
  CTaskUse use = m_pContext->UseCurrentTask();
  auto* task = dynamic_cast<CTask<CResourceInfo>*>(use.get());
  if (!task) return;
  const auto& answered = m_Answered[task->GetName()];
  std::vector<CResourceInfo> requests;
  for (const RequestEntry& e : entries) {
    CResourceInfo info = ResourceFromEngine(*e.resource);
    if (!info.strIdentifier.empty())
      for (const auto& a : answered)
        if (a.strIdentifier == info.strIdentifier) {
          // The stored answer brings its resolved files along, so the wanted ones can be marked as
          // selected. This is a copy: the store keeps its own flags.
          info = a;
          break;
        }
    for (auto& f : info.ResolvedFiles)
      for (const auto& [fileName, path] : e.files)
        if (f.strResolvedPath == fileName) f.bSelected = 1;
    requests.push_back(std::move(info));
  }
  std::vector<CResourceInfo> answers;
  task->RequestAndWait(requests, answers);
  for (size_t j = 0; j < answers.size() && j < entries.size(); ++j)
    for (auto& [fileName, path] : entries[j].files)
      for (const auto& f : answers[j].ResolvedFiles)
        if (f.strResolvedPath == fileName) {
          path = f.strServerResolvedPath;
          break;
        }
}

void ResolveResourcesCallback(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
                              bool secondPass) {
  CResourceTracker* tracker = context ? context->GetTracker() : nullptr;
  if (resources.empty() || !tracker) return;
  std::vector<IPanResourceInfo*> toResolve, toName;
  for (IPanResourceInfo* r : resources) {
    // A null entry ends the list; resources after it are not handled.
    if (!r) break;
    if (r->WantsResolving()) toResolve.push_back(r);
    if (r->WantsNamedFiles()) toName.push_back(r);
  }
  auto& paths = tracker->m_ResolvedPaths;
  if (!toResolve.empty()) {
    tracker->Resolve(toResolve, context, secondPass);
    // An empty path marks a name as known but still without a server path. emplace leaves alone a
    // path that resolving has just recorded.
    for (IPanResourceInfo* r : toResolve)
      for (const auto& loc : r->GetLocations()) paths.emplace(loc.name, std::u16string());
  }
  if (toName.empty()) return;
  std::vector<CResourceTracker::RequestEntry> entries;
  for (IPanResourceInfo* r : toName) {
    CResourceTracker::RequestEntry entry;
    entry.resource = r;
    for (size_t i = 0; i < r->GetNamedFileCount(); ++i) {
      std::u16string name = r->GetNamedFileName(i);
      if (name.empty()) continue;
      auto it = paths.find(name);
      if (it == paths.end()) continue;
      if (!it->second.empty())
        r->SetNamedFilePath(i, it->second);
      else
        entry.files.emplace_back(name, std::u16string());
    }
    if (!entry.files.empty()) entries.push_back(std::move(entry));
  }
  if (entries.empty()) return;
  tracker->RequestAgain(entries);
  for (auto& entry : entries) {
    // The entry's files follow the order of the named files, so one forward cursor is enough. With
    // names A, B, C and only B's path known, the entry holds A and C: index 0 takes A, 1 is passed
    // over, 2 takes C.
    size_t next = 0;
    IPanResourceInfo* r = entry.resource;
    for (size_t i = 0; i < r->GetNamedFileCount() && next < entry.files.size(); ++i) {
      if (r->GetNamedFileName(i) != entry.files[next].first) continue;
      const auto& [name, path] = entry.files[next];
      r->SetNamedFilePath(i, path);
      paths[name] = path;
      ++next;
    }
  }
}
