// The stand-in engine window of the design-rule tests.
#include "DrcBoard.h"

#include <algorithm>
#include <set>

#ifndef PAN_CTLM_DETECTCOLLISIONS
#define PAN_CTLM_DETECTCOLLISIONS (WM_USER + 93)
#endif

namespace drctest {
namespace {

Board* g_board = nullptr;

class NoRegistry : public IPanAttributeRegistry {
 public:
  uint16_t GetAttributeId(const std::string&) const override { return 0; }
  bool GetAttributeProperty(uint16_t) const override { return false; }
};

void Enumerate(Board& b, IVecEnumEntities* e) {
  std::vector<std::string> types;
  int n = e->GetTypeCount();
  for (int i = 0; i < n; ++i) {
    std::string t;
    if (e->GetType(i, t)) types.push_back(t);
  }
  for (const EntityPtr& x : b.entities) {
    if (n >= 0 && std::find(types.begin(), types.end(), x->type) == types.end()) continue;
    int filters = e->GetFilterCount(x->type);
    if (filters >= 0) {
      bool match = false;
      for (int i = 0; i < filters && !match; ++i) {
        boost::any v;
        if (!e->GetFilter(i, x->type, v)) continue;
        if (auto* p = boost::any_cast<std::pair<std::string, std::string>>(&v))
          match = p->first == x->type && p->second == x->name;
      }
      if (!match) continue;
    }
    if (!e->AddEntity(x)) break;
  }
}

void Definitions(Board& b, IVecEntityDefinitions* d) {
  std::vector<std::string> order;
  std::map<std::string, std::set<std::string>> attrs;
  for (const EntityPtr& x : b.entities) {
    if (!attrs.count(x->type)) order.push_back(x->type);
    for (const auto& a : x->attributes) attrs[x->type].insert(a.first);
  }
  d->BeginDefinitions(int(order.size()), 0);
  NoRegistry reg;
  for (const std::string& t : order) {
    std::string schema;
    for (const std::string& a : attrs[t]) schema += "NAME=" + a + ";";
    if (schema.empty()) schema = "NAME=" + std::string(ECAD_ATTRIB_DISPLAYNAME) + ";";
    if (!d->AddDefinition(t, "", schema, reg)) break;
  }
}

}  // namespace

LRESULT CALLBACK Board::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (!g_board || m < WM_USER) return DefWindowProcA(h, m, w, l);
  Board& b = *g_board;
  b.log.push_back(m);
  switch (m) {
    case PAN_CTLM_GETENTITYDATA:
      Enumerate(b, reinterpret_cast<IVecEnumEntities*>(l));
      return 0;
    case PAN_CTLM_GETENTITYDEFINITIONS:
      Definitions(b, reinterpret_cast<IVecEntityDefinitions*>(l));
      return 0;
    case PAN_CTLM_GETFILE:
      *reinterpret_cast<PAN_CtlFileInfo*>(l) = b.info;
      return 1;
    case PAN_CTLM_DETECTCOLLISIONS:
      if (b.onCollisions) b.onCollisions(l);
      return 0;
    case PAN_CTLM_GETBLOCK:  // no block shown
      if (l) *reinterpret_cast<uint32_t*>(l) = 0;
      return 0;
    default:
      return 0;
  }
}

Board::Board() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "DrcTestEngine";
    RegisterClassA(&wc);
    registered = true;
  }
  g_board = this;
  window = CreateWindowExA(0, "DrcTestEngine", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  m_access = std::make_unique<CEntityAccess>(window);
  SetScale(1, 1);
}

Board::~Board() {
  DestroyWindow(window);
  g_board = nullptr;
}

}  // namespace drctest
