// ECAD design information: restored from the document's attribute list and
// answered by page and by design.
#include "viewcore/designinfo.h"

#include <algorithm>
#include <cstdlib>

#include <boost/make_shared.hpp>

namespace {

// Takes the first entry with the key, so a later duplicate is ignored. The pointer leads into the
// list itself and holds only while the list stays alive and unchanged; null means the key is
// absent.
const boost::any* Find(const CPanAttribList& list, const char* key) {
  for (const auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}

// any_cast matches the exact stored type, so only a long or an int counts. An absent value, a text
// or another width reads as 0, which the page fields use for "no such page".
long Number(const boost::any* v) {
  if (!v) return 0;
  if (const auto* l = boost::any_cast<long>(v)) return *l;
  if (const auto* i = boost::any_cast<int>(v)) return *i;
  return 0;
}

// Anything but a vector of long, null included, gives an empty list.
std::vector<CPanVUVDesignInfo::Page> Pages(const boost::any* v) {
  std::vector<CPanVUVDesignInfo::Page> out;
  if (const auto* list = v ? boost::any_cast<std::vector<long>>(v) : nullptr)
    for (long p : *list) out.emplace_back(p);
  return out;
}

}  // namespace

bool CPanVUVDesignInfo::Placement::GetGates(std::vector<Gate>& gates) const {
  gates = m_gates;
  return true;
}

bool CPanVUVDesignInfo::Net::GetPages(std::vector<Page>& pages) const {
  pages = m_pages;
  return true;
}

bool CPanVUVDesignInfo::Component::GetPlacements(std::vector<Placement>& placements) const {
  placements = m_placements;
  return true;
}

// The answer is false for an unknown pin, and pages then keeps what the caller had in it; a known
// pin replaces the content, possibly with an empty list.
bool CPanVUVDesignInfo::Component::GetPinPages(const std::string& pin, std::vector<Page>& pages) const {
  for (const auto& [name, list] : m_pins)
    if (name == pin) {
      pages = list;
      return true;
    }
  return false;
}

boost::shared_ptr<CPanVUVDesignInfo::Component> CPanVUVDesignInfo::Design::GetComponent(const std::string& refdes) const {
  for (const auto& [name, c] : m_components)
    if (name == refdes) return c;
  return nullptr;
}

bool CPanVUVDesignInfo::Design::GetNets(std::vector<Net>& nets) const {
  nets = m_nets;
  return true;
}

// Page number 0 stands for a design without a board page and gives null; otherwise each call
// builds a new Page.
boost::shared_ptr<CPanVUVDesignInfo::Page> CPanVUVDesignInfo::Design::GetPcbPage() const {
  return m_pcb ? boost::make_shared<Page>(m_pcb) : nullptr;
}

boost::shared_ptr<CPanVUVDesignInfo::Page> CPanVUVDesignInfo::Design::GetPcb3DPage() const {
  return m_pcb3d ? boost::make_shared<Page>(m_pcb3d) : nullptr;
}

bool CPanVUVDesignInfo::Design::GetSchematicPages(std::vector<Page>& pages) const {
  pages = m_schematic;
  return true;
}

bool CPanVUVDesignInfo::Design::HasPage(long page) const {
  // An absent board page is stored as 0, so asking for page 0 would match it; the test against 0
  // turns that match into false.
  if (page == m_pcb || page == m_pcb3d) return page != 0;
  for (const auto& p : m_schematic)
    if (p.GetNumber() == page) return true;
  for (const auto& [n, name] : m_pageNames)
    if (n == page) return true;
  return false;
}

// The old designs are dropped first, so a false answer leaves the object empty. Entries whose
// value is not an attribute list are skipped, and missing keys just leave their part of the design
// empty.
bool CPanVUVDesignInfo::RestoreFromAttrValueVector(const CPanAttribList& designs) {
  m_designs.clear();
  for (const auto& [name, value] : designs) {
    const auto* info = boost::any_cast<CPanAttribList>(&value);
    if (!info) continue;
    auto d = boost::make_shared<Design>();
    d->m_name = name;
    d->m_schematic = Pages(Find(*info, "SCHEMATICPAGES"));
    d->m_pcb = Number(Find(*info, "PCBPAGE"));
    d->m_pcb3d = Number(Find(*info, "PCB3DPAGE"));
    // The pointer form of any_cast answers null both for a null pointer and for another type, so
    // the result of Find needs no check of its own. The page number is the entry's key as text:
    // "12" becomes 12, a key without leading digits 0.
    if (const auto* names = boost::any_cast<CPanAttribList>(Find(*info, "PAGENAMES")))
      for (const auto& [page, title] : *names)
        if (const auto* t = boost::any_cast<std::string>(&title)) d->m_pageNames.emplace_back(std::atol(page.c_str()), *t);
    if (const auto* nets = boost::any_cast<CPanAttribList>(Find(*info, "NETS")))
      for (const auto& [net, pages] : *nets) {
        Net n;
        n.m_name = net;
        n.m_pages = Pages(&pages);
        d->m_nets.push_back(std::move(n));
      }
    if (const auto* comps = boost::any_cast<CPanAttribList>(Find(*info, "COMPONENTS")))
      for (const auto& [refdes, cv] : *comps) {
        const auto* c = boost::any_cast<CPanAttribList>(&cv);
        // A component whose value is not a list is left out altogether, while one with an empty
        // list is kept without placements and pins.
        if (!c) continue;
        auto comp = boost::make_shared<Component>();
        if (const auto* placements = boost::any_cast<CPanAttribList>(Find(*c, "PLACEMENTS")))
          for (const auto& [page, gates] : *placements) {
            Placement p;
            p.m_page = std::atol(page.c_str());
            if (const auto* g = boost::any_cast<std::vector<std::string>>(&gates))
              for (const auto& gate : *g) p.m_gates.emplace_back(gate);
            comp->m_placements.push_back(std::move(p));
          }
        if (const auto* pins = boost::any_cast<CPanAttribList>(Find(*c, "PINS")))
          for (const auto& [pin, pages] : *pins) comp->m_pins.emplace_back(pin, Pages(&pages));
        d->m_components.emplace_back(refdes, comp);
      }
    m_designs.push_back(d);
  }
  return !m_designs.empty();
}

// Designs are searched in restored order, so the first one that names the page decides; a page
// without a name gives an empty text.
std::string CPanVUVDesignInfo::GetPageName(long page) const {
  for (const auto& d : m_designs)
    for (const auto& [n, name] : d->m_pageNames)
      if (n == page) return name;
  return {};
}

boost::shared_ptr<CPanVUVDesignInfo::Design> CPanVUVDesignInfo::GetDesign(long page) const {
  for (const auto& d : m_designs)
    if (d->HasPage(page)) return d;
  return nullptr;
}

boost::shared_ptr<CPanVUVDesignInfo::Design> CPanVUVDesignInfo::GetDesign(const std::string& name) const {
  for (const auto& d : m_designs)
    if (d->GetName() == name) return d;
  return nullptr;
}

// Answers the highest page number, not a tally: schematic pages 1 and 2 with a board page 7 give
// 7. Pages mentioned only by nets, pins or placements do not count, and without designs the answer
// is 0.
long CPanVUVDesignInfo::GetPageCount() const {
  long count = 0;
  for (const auto& d : m_designs) {
    count = std::max({count, d->m_pcb, d->m_pcb3d});
    for (const auto& p : d->m_schematic) count = std::max(count, p.GetNumber());
    for (const auto& [n, name] : d->m_pageNames) count = std::max(count, n);
  }
  return count;
}
