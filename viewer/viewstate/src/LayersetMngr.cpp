// The user layer-set set: layer states per page and set name, the active
// names, their stored form and the merge of two sets.
#include <LayersetMngr.h>
#include <uilang.h>

#include <algorithm>
#include <cstring>

namespace {

// Names are read into 260-byte buffers.
constexpr size_t kMaxName = 259;

bool ReadName(CPanStorage& storage, std::string& name) { return storage.ReadString(name, kMaxName) > 0; }

// A set name as its readers can take it back: at most 259 bytes.
int WriteName(CPanStorage& storage, const std::string& name) { return storage.WriteString(name.substr(0, kMaxName)); }

}  // namespace

// Translated at the first call and then fixed for the whole run. The text serves as a layer-set
// key, so it must not change while sets are stored under it.
const std::string& GetUserDefinedLayersetName() {
  static const std::string name =
      (LPCSTR)CTranslationUtils::sTranslate("IDS_VIEW_ECAD_LAYER_USERDEFINED", "<<<User Defined>>>");
  return name;
}

// ---- one layer set ----

C2DLayerset::C2DLayerset(const PAN_LAYER* layers, int count) {
  // Null records or a count of zero or less give an empty set.
  if (layers && count > 0) m_layers.assign(layers, layers + count);
}

// Writes only the layer records. Their number is not included: C2DLayersetMngr::Write puts it in
// front, and Read depends on that.
int C2DLayerset::Write(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  int n = 0;
  for (const PAN_LAYER& layer : m_layers) {
    // The length is bounded by the field because a name may fill it without a terminating zero.
    std::string name(layer.szName, strnlen(layer.szName, sizeof layer.szName));
    n += storage.Write((unsigned int)layer.nID);
    n += storage.WriteString(name);
    n += storage.Write((unsigned long)layer.dwColor);
    n += storage.Write(char(layer.nState));
    n += storage.Write(char(layer.nThawed));
    n += storage.Write(char(layer.bReadOnly));
    n += storage.Write(char(layer.bNoPrint));
  }
  return n;
}

// Reads as many layers as m_layers already has, so the caller must resize it first. The records
// gather in a local vector and are swapped in at the end; a failure leaves the set as it was but
// does not move the storage back.
int C2DLayerset::Read(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  std::vector<PAN_LAYER> layers(m_layers.size());
  long start = storage.GetPosition();
  for (PAN_LAYER& layer : layers) {
    unsigned int id = 0;
    unsigned long colour = 0;
    std::string name;
    char words[4] = {};
    if (!storage.Read(id) || !storage.ReadString(name, sizeof layer.szName - 1) || !storage.Read(colour)) return 0;
    for (char& w : words)
      if (!storage.Read(w)) return 0;
    layer = PAN_LAYER{};
    layer.nID = (int32_t)id;
    // The record was zeroed just before, so copying one byte less than the field holds leaves a
    // terminator.
    std::memcpy(layer.szName, name.data(), std::min(name.size(), sizeof layer.szName - 1));
    layer.dwColor = (uint32_t)colour;
    layer.nState = (uint8_t)words[0];
    layer.nThawed = (uint8_t)words[1];
    layer.bReadOnly = (uint8_t)words[2];
    layer.bNoPrint = (uint8_t)words[3];
  }
  m_layers.swap(layers);
  return int(storage.GetPosition() - start);
}

// ---- the set ----

bool C2DLayersetMngr::HasLayerset(int page, const std::string& name) const {
  auto p = m_sets.find(page);
  return p != m_sets.end() && p->second.count(name) != 0;
}

// Copies at most count records and leaves the rest of out untouched. With a count of 10 and 4
// stored layers, 4 are filled and the result is still true.
bool C2DLayersetMngr::GetLayerStates(int page, int count, const std::string& name, PAN_LAYER* out) const {
  auto p = m_sets.find(page);
  if (p == m_sets.end() || !out) return false;
  auto s = p->second.find(name);
  if (s == p->second.end() || s->second.m_layers.empty()) return false;
  // A negative count becomes 0 before the conversion to size_t, which would otherwise turn it into
  // a huge one.
  size_t n = std::min((size_t)std::max(count, 0), s->second.m_layers.size());
  std::copy_n(s->second.m_layers.begin(), n, out);
  return true;
}

bool C2DLayersetMngr::AddLayerset(int page, int count, const std::string& name, const PAN_LAYER* records) {
  if (count > 0 && !records) return false;
  // Gives the page an explicit active entry, the default name if it had none, without changing
  // which set is active.
  m_active[page] = GetActiveLayersetName(page);
  // A set already stored under this name is replaced.
  m_sets[page][name] = C2DLayerset(records, count);
  m_bModified = true;
  return true;
}

bool C2DLayersetMngr::SetLayerset(int page, int count, const std::string& name, const PAN_LAYER* records) {
  // AddLayerset writes back whatever name is active, so the one set here stays.
  m_active[page] = name;
  return AddLayerset(page, count, name, records);
}

// A page losing its last set leaves the map altogether. The page's active name is not touched.
void C2DLayersetMngr::RemoveLayerset(int page, const std::string& name) {
  auto p = m_sets.find(page);
  if (p == m_sets.end()) return;
  p->second.erase(name);
  if (p->second.empty()) m_sets.erase(p);
  m_bModified = true;
}

std::string C2DLayersetMngr::GetActiveLayersetName(int page) const {
  auto a = m_active.find(page);
  return a == m_active.end() ? std::string(ECAD_LAYERSET_DEFAULT) : a->second;
}

void C2DLayersetMngr::SetActiveLayerset(int page, const std::string& name) {
  m_active[page] = name;
  // The user-defined set lasts only while it is active: choosing any other name discards it.
  if (name != GetUserDefinedLayersetName()) RemoveLayerset(page, GetUserDefinedLayersetName());
}

void C2DLayersetMngr::GetNames(int page, std::vector<std::string>& names, bool clearFirst) const {
  // Cleared before the page is looked up, so a page without sets yields an empty list rather than
  // stale names.
  if (clearFirst) names.clear();
  auto p = m_sets.find(page);
  if (p == m_sets.end()) return;
  for (const auto& entry : p->second) names.push_back(entry.first);
}

// Compares names only, in any order: each name of a must occur in b. As both hold count records,
// that is enough when no name is repeated.
bool C2DLayersetMngr::HaveSameLayers(int count, const PAN_LAYER* a, const PAN_LAYER* b) {
  if (!a || !b || count <= 0) return false;
  for (int i = 0; i < count; ++i) {
    bool found = false;
    for (int j = 0; j < count && !found; ++j)
      found = strncmp(a[i].szName, b[j].szName, sizeof a[i].szName) == 0;
    if (!found) return false;
  }
  return true;
}

// Pairs layers by name and compares state, colour and thawed flag; ids and the read-only and
// no-print flags are ignored. A layer missing from b counts as a difference, while null or empty
// input gives false.
bool C2DLayersetMngr::LayerStatesDiffer(int count, const PAN_LAYER* a, const PAN_LAYER* b) {
  if (!a || !b || count <= 0) return false;
  for (int i = 0; i < count; ++i) {
    const PAN_LAYER* same = nullptr;
    for (int j = 0; j < count && !same; ++j)
      if (strncmp(a[i].szName, b[j].szName, sizeof a[i].szName) == 0) same = &b[j];
    if (!same || same->nState != a[i].nState || same->dwColor != a[i].dwColor || same->nThawed != a[i].nThawed)
      return true;
  }
  return false;
}

void C2DLayersetMngr::Merge(const C2DLayersetMngr& other, bool copyActiveNames) {
  // Merging a set into itself would insert into the maps being walked.
  if (&other == this) return;
  for (const auto& [page, sets] : other.m_sets)
    for (const auto& [name, set] : sets) {
      std::string target = name;
      // The number is always added to the original name: with "Top" and "Top_0" taken, the copy
      // becomes "Top_1".
      for (int i = 0; HasLayerset(page, target); ++i) target = name + "_" + std::to_string(i);
      m_sets[page][target] = set;
      m_bModified = true;
    }
  // Replaces the table instead of merging it, so a page named only here goes back to the default
  // name.
  if (copyActiveNames) m_active = other.m_active;
}

// Stores the active names (count, then page and name), then the number of sets over all pages,
// then each set as page, name, 16-bit layer count and layers. Read takes the fields in this same
// order.
int C2DLayersetMngr::Write(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  int n = storage.Write(int(m_active.size()));
  for (const auto& [page, name] : m_active) n += storage.Write(page) + WriteName(storage, name);
  unsigned int total = 0;
  for (const auto& entry : m_sets) total += (unsigned int)entry.second.size();
  n += storage.Write(total);
  for (auto& [page, sets] : m_sets)
    for (auto& [name, set] : sets) {
      n += storage.Write(page) + WriteName(storage, name);
      n += storage.Write((unsigned short)set.m_layers.size());
      n += set.Write(storage);
    }
  return n;
}

// Parses everything into locals and commits only when the whole body was readable; a refusal moves
// the storage back to its start. The active names are replaced, while the stored sets join those
// present and overwrite any with the same page and name.
int C2DLayersetMngr::Read(CPanStorage& storage) {
  if (!storage.IsUsable()) return 0;
  long start = storage.GetPosition();
  auto refuse = [&] {
    storage.Seek(0, start);
    return 0;
  };
  int pages = 0;
  // Each entry takes at least an int and a short: counts beyond the bytes
  // left are damage, not a reason to allocate.
  if (!storage.Read(pages) || pages < 0 || pages > storage.GetRemaining() / 6) return refuse();
  std::map<int, std::string> active;
  for (int i = 0; i < pages; ++i) {
    int page = 0;
    std::string name;
    if (!storage.Read(page) || !ReadName(storage, name)) return refuse();
    active[page] = name;
  }
  unsigned int total = 0;
  // A set takes at least 8 bytes: page, the shortest name and the layer count. With 80 bytes left,
  // a total above 10 is refused.
  if (!storage.Read(total) || total > (unsigned long)storage.GetRemaining() / 8) return refuse();
  struct Stored {
    int page;
    std::string name;
    C2DLayerset set;
  };
  std::vector<Stored> stored;
  for (unsigned int i = 0; i < total; ++i) {
    Stored s;
    unsigned short layers = 0;
    if (!storage.Read(s.page) || !ReadName(storage, s.name) || !storage.Read(layers)) return refuse();
    // A layer takes at least 15 bytes (id, a one-character name, colour, four words).
    if (layers > storage.GetRemaining() / 15) return refuse();
    // Tells C2DLayerset::Read how many layers to expect.
    s.set.m_layers.resize(layers);
    // An empty set is not read at all, since its Read would return 0 and look like a failure.
    if (layers && !s.set.Read(storage)) return refuse();
    stored.push_back(std::move(s));
  }
  m_active = std::move(active);
  for (Stored& s : stored) {
    // Adds the default name only for pages that came without an active one; emplace leaves
    // existing entries alone.
    m_active.emplace(s.page, ECAD_LAYERSET_DEFAULT);
    m_sets[s.page][s.name] = std::move(s.set);
  }
  m_bModified = true;
  return int(storage.GetPosition() - start);
}
