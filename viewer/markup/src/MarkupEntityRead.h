// Reading entities of the markup control: a record read and always handed
// back, the members of an entity, and the plug-in data of measurement kinds.
#pragma once

#include <MarkupControl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace markup_detail {

// One entity read with MRK_CTLM_GETENTITY and handed back with
// MRK_CTLM_SETENTITY when it goes (w 1 once marked changed).
class EntityRead {
 public:
  EntityRead(CMarkupControl* markup, int32_t id) : m_markup(markup) {
    rec.nId = id;
    ok = markup && markup->GetEntity(&rec) != 0;
  }
  ~EntityRead() {
    if (m_markup) m_markup->PutEntity(&rec, changed ? 1 : 0);
  }
  EntityRead(const EntityRead&) = delete;
  EntityRead& operator=(const EntityRead&) = delete;
  // The plug-in data when it holds at least size bytes; null otherwise.
  char* Data(int size) const {
    if (rec.nKind < MRK_KIND_PLUGIN_FIRST || !rec.plugin.pData || rec.plugin.nSize < size) return nullptr;
    return static_cast<char*>(rec.plugin.pData);
  }
  MRK_CtlEntity rec{};
  bool ok = false;
  bool changed = false;

 private:
  CMarkupControl* m_markup;
};

inline std::vector<int32_t> Members(CMarkupControl* markup, int32_t id, int kind = 0) {
  MRK_CtlQuery query{id, kind, 0, nullptr};
  int n = (int)markup->SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MEMBERS, reinterpret_cast<LPARAM>(&query));
  std::vector<int32_t> ids((size_t)(n > 0 ? n : 0));
  if (n <= 0) return ids;
  query.nCapacity = n;
  query.pIds = ids.data();
  n = (int)markup->SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MEMBERS, reinterpret_cast<LPARAM>(&query));
  ids.resize((size_t)(n > 0 ? n : 0));
  return ids;
}

inline std::vector<int32_t> EntitiesOf(CMarkupControl* markup, int kind = 0) {
  int n = markup->GetEntityIds(kind, nullptr, 0);
  std::vector<int32_t> ids((size_t)(n > 0 ? n : 0));
  if (n > 0) ids.resize((size_t)std::max(0, markup->GetEntityIds(kind, ids.data(), n)));
  return ids;
}

// The layers of the active markup; empty without a window.
inline std::vector<MRK_CtlLayer> ReadLayers(CMarkupControl* markup) {
  std::vector<MRK_CtlLayer> layers;
  if (!markup || !markup->HasWindow()) return layers;
  int count = (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
  if (count <= 0) return layers;
  layers.resize((size_t)count);
  count = (int)markup->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)count, reinterpret_cast<LPARAM>(layers.data()));
  layers.resize((size_t)std::max(0, count));
  return layers;
}

// A layer's name, read up to its first zero or the end of the field.
inline CString LayerName(const MRK_CtlLayer& layer) {
  return CString(std::string(layer.szName, strnlen(layer.szName, sizeof layer.szName)).c_str());
}

inline int32_t FirstMember(CMarkupControl* markup, int32_t id, int kind) {
  std::vector<int32_t> ids = Members(markup, id, kind);
  return ids.empty() ? 0 : ids.front();
}

template <typename T>
T Get(const char* data, int offset) {
  T value{};
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}
template <typename T>
void Put(char* data, int offset, T value) {
  std::memcpy(data + offset, &value, sizeof value);
}

// Makes another markup active for a while and puts the remembered one back.
class ActiveMarkupKeeper {
 public:
  explicit ActiveMarkupKeeper(CMarkupControl* markup)
      : m_markup(markup), m_active(markup ? markup->GetActiveMarkupIndex() : 0) {}
  ~ActiveMarkupKeeper() {
    if (m_markup && m_markup->GetMarkupCount() > 0 && m_markup->GetActiveMarkupIndex() != m_active)
      m_markup->SetActiveMarkup(m_active);
  }
  int Active() const { return m_active; }

 private:
  CMarkupControl* m_markup;
  int m_active;
};

}  // namespace markup_detail
