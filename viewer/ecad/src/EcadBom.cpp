// The ECAD bill of materials: page walk over a design, attribute candidates,
// grouping of component instances, the CSV file and the script export.
#include "EcadBom.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include <ctlbase/panmsgs.h>
#include <ctlbase/panobservers.h>
#include <ctlbase/panrecords.h>

#include "DesignError.h"
#include "EcadLogic.h"
#include "viewcore/ecadkeys.h"

namespace {

// WalkDesignPages works on a page only when its dwHints carry this bit, and ExportEcadBomPdx tests
// the same bit before it asks for a whole design.
constexpr uint32_t kEcadPageHint = 0x80000;
// Joins the values of a key: below every printable character, so AB+C and
// A+BC stay apart.
constexpr char kKeySeparator = '\x1f';

// Walks the pages of the current page's design, running the work on an
// entity access over each; the control goes back to its page, mode word and
// view extents. False when the observer stopped the walk; grouped tells
// whether any page was worked on.
template <class Work>
bool WalkDesignPages(CEntityAccess* access, IProcessObserver* observer, Work&& work, bool* grouped = nullptr) {
  PAN_CtlFileInfo info{};
  access->GetFile(info);
  int saved = access->GetPage();
  // Taken before the first page turn, because the name depends on the page that is current; it is
  // the yardstick for the pages visited below.
  std::string design = GetEcadDesignName(access);
  HWND hwnd = access->GetControlWindow();
  CEcadLogic pager(hwnd);
  DWORD mode = pager.GetMode(0);
  tagPAN_Rect extents{};
  pager.GetViewExtents(extents);
  // One call clears bit 0x20 and sets bit 0x2 while the other bits stay as they were: a mode word
  // of 0x21 becomes 0x03.
  pager.SetMode(0, (mode & ~DWORD(0x20)) | 0x2);
  // The control goes back however the walk ends: stopped, done, or thrown out of.
  struct Restore {
    // The reference is good in the destructor because pager is declared earlier and so is
    // destroyed later than this guard.
    CEcadLogic& pager;
    int page;
    DWORD mode;
    tagPAN_Rect extents;
    ~Restore() {
      pager.SetPage(page, 1);
      pager.SetMode(0, mode);
      pager.SetViewExtents(extents);
    }
  } restore{pager, saved, mode, extents};
  bool any = false;
  for (int page = 1; page <= info.nPages; ++page) {
    // Asked before each page turn. A stop leaves grouped unwritten, and whatever the work gathered
    // from earlier pages stays with the caller.
    if (observer && observer->IsCancelled()) return false;
    pager.SetPage(page, 1);
    PAN_CtlFileInfo pageInfo{};
    // The info is asked for again after the turn, since the hints tested next are those of this
    // page and not of the one the walk began on.
    pager.GetFile(pageInfo);
    if (!(pageInfo.dwHints & kEcadPageHint)) continue;
    // SendMessageA returns after the window has handled the message, so the paint is over before
    // the page's entities are read.
    SendMessageA(hwnd, PAN_CTLM_PAINT, 0, 0);
    // The access object lives for this one page, so the work must not keep the pointer it is
    // given.
    CEcadLogic logic(hwnd);
    // A document may hold several designs, and pages of the others are passed over. Two empty
    // names compare equal, so where no design name is found the hinted pages are all worked on.
    if (GetEcadDesignName(&logic) == design) {
      work(&logic);
      any = true;
    }
  }
  if (grouped) *grouped = any;
  return true;
}

}  // namespace

// The order is count, column values, designators: a count of 2 with the value 10k and the
// designators R1 and R2 gives "2", "10k", "R1, R2".
std::vector<std::string> EcadBomRow::ToStrings() const {
  std::vector<std::string> out{std::to_string(count)};
  out.insert(out.end(), values.begin(), values.end());
  std::string joined;
  for (size_t i = 0; i < refdes.size(); ++i) joined += (i ? ", " : "") + refdes[i];
  out.push_back(joined);
  return out;
}

// The rows are owned by this object: Build hands them over as plain pointers, and they are freed
// here.
CEcadBom::~CEcadBom() {
  for (EcadBomRow* row : m_rows) delete row;
  m_rows.clear();
  m_columns.clear();
}

bool CEcadBom::ContainsText(const std::vector<std::string>& list, const std::string& text) {
  for (const auto& item : list)
    if (item == text) return true;
  return false;
}

// An empty designator list marks a group just created, and its first part supplies the column
// values. Later parts add their designator alone, because an equal key already means equal values
// in the columns.
void CEcadBom::AddToGroup(CEntityAccess* access, EcadBomGroup& group, const IVecEntityPtr& part) const {
  if (group.refdes.empty())
    for (const auto& column : m_columns) group.values[column] = access->GetAttributeText(part, column);
  group.refdes.push_back(access->GetAttributeText(part, ECAD_ATTRIB_REFDES));
}

// The caller's map is added to and not cleared, which lets Build pass the same map for page after
// page and so merge equal parts across a design.
bool CEcadBom::GroupComponents(CEntityAccess* access, std::map<std::string, EcadBomGroup>& groups) const {
  if (!access) return false;
  CVecEntityList parts;
  access->ListEntitiesByType(parts, ECAD_ENTITY_TYPE_COMPINST);
  for (const auto& part : parts) {
    // Parts the design keeps out of its bill of materials (mounting holes,
    // logos, parts marked so) are left out.
    if (access->GetAttributeText(part, ECAD_ATTRIB_EXCLUDEFROMBOM) == "true") continue;
    std::string key;
    bool empty = true;
    for (size_t i = 0; i < m_columns.size(); ++i) {
      std::string value = access->GetAttributeText(part, m_columns[i]);
      if (!value.empty()) empty = false;
      // The separator is written even beside an empty value, so a value keeps its column: 10k in
      // the first of two columns and 10k in the second give different keys.
      if (i) key += kKeySeparator;
      key += value;
    }
    // A part with no text in any column is left out. With no columns set, empty stays true and no
    // part is grouped, so AddColumn has to come before Build.
    if (empty) continue;
    // A designator already in the group is not added again: R1 met on pages 1 and 3 with the same
    // values counts once.
    auto found = groups.find(key);
    if (found == groups.end()) {
      AddToGroup(access, groups[key], part);
    } else if (!ContainsText(found->second.refdes, access->GetAttributeText(part, ECAD_ATTRIB_REFDES))) {
      AddToGroup(access, found->second, part);
    }
  }
  return true;
}

// The groups are local until the walk has ended, so a stopped walk leaves m_rows as it was. The
// new rows are added behind those already held.
bool CEcadBom::Build(CEntityAccess* access, bool wholeDesign, IProcessObserver* observer) {
  if (!access) return false;
  std::map<std::string, EcadBomGroup> groups;
  if (!wholeDesign) {
    GroupComponents(access, groups);
  } else if (!WalkDesignPages(access, observer, [&](CEntityAccess* page) { GroupComponents(page, groups); })) {
    return false;
  }
  // The map hands out its keys in byte order, so the rows come sorted by the first column, then
  // the next. This is text order: 100 stands before 22.
  for (auto& [key, group] : groups) {
    auto row = std::make_unique<EcadBomRow>();
    row->count = int(group.refdes.size());
    for (const auto& column : m_columns) {
      auto value = group.values.find(column);
      // A value is pushed for each column, if need be an empty one, so that values[i] belongs to
      // m_columns[i] in both exports.
      row->values.push_back(value == group.values.end() ? std::string() : value->second);
    }
    row->refdes = group.refdes;
    m_rows.push_back(row.release());
  }
  return true;
}

// The check report's field rule serves the bill of materials too.
std::string CsvQuote(const std::string& text) { return CsvField(text); }

// The text goes to a neighbouring file that is renamed to the target at the end, so a failed
// export does not touch the target.
bool CEcadBom::WriteCsv(const std::string& path) const {
  std::string temporary = path + ".partial";
  {
    // The inner block closes the stream before the rename. Binary mode keeps the line ends exactly
    // as they are written here.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "Count,";
    for (const auto& column : m_columns) out << CsvQuote(column) << ",";
    out << "RefDes\r\n";
    for (const EcadBomRow* row : m_rows) {
      out << row->count << ",";
      for (const auto& value : row->values) out << CsvQuote(value) << ",";
      std::string designators;
      // Unlike ToStrings, the designators share one field with a blank after each.
      for (const auto& refdes : row->refdes) designators += refdes + " ";
      out << CsvQuote(designators) << "\r\n";
    }
    // Buffered text may fail as late as here, so the stream is flushed before its state decides
    // about the rename.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Empty pieces are dropped, blanks are kept, and the pieces are added to what the list holds:
// "A,,B," adds A and B.
void SplitAtCommas(const std::string& text, std::vector<std::string>& list) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) list.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// The first page entity's own attribute has precedence; the result is empty when neither source
// names a design.
std::string GetEcadDesignName(CEntityAccess* access) {
  if (!access) return {};
  CVecEntityList pages;
  access->ListEntitiesByType(pages, ECAD_ENTITY_TYPE_PAGE);
  if (!pages.empty()) {
    std::string named = access->GetAttributeText(pages.front(), ECAD_ATTRIB_DESIGN);
    if (!named.empty()) return named;
  }
  // Documents whose pages do not name it give their pages' designs in the
  // design information.
  std::string pageName, design;
  int kind = 0;
  // The return value is ignored on purpose of the order inside that call: the design name is
  // filled in before the page kind is settled, so it counts even when the call returns false.
  if (auto* logic = dynamic_cast<CEcadLogic*>(access)) logic->GetPageDesignInfo(access->GetPage(), pageName, design, kind);
  return design;
}

bool HasBomAttributeCandidate(const std::vector<BomAttributeCandidate>& list, const std::string& name) {
  for (const auto& candidate : list)
    if (candidate.name == name) return true;
  return false;
}

// The designator is no candidate because both exports write it by themselves. A name met again on
// a later page keeps the flag of its first appearance.
void CollectBomAttributes(CEntityAccess* access, std::vector<BomAttributeCandidate>& list) {
  if (!access) return;
  CEntityDefinition definition = access->FindEntityDefinition(ECAD_ENTITY_TYPE_COMPINST);
  for (int i = 0; i < definition.GetAttributeCount(); ++i) {
    const std::string& name = definition.GetAttributeName(i);
    if (name == ECAD_ATTRIB_REFDES || !definition.IsAttributeDisplayable(i)) continue;
    if (!HasBomAttributeCandidate(list, name)) list.push_back({definition.IsAttributeBom(i), name});
  }
}

// When the observer stops the walk the result is false, yet the list keeps the candidates found up
// to then.
bool CollectEcadBomCandidates(CEntityAccess* access, std::vector<BomAttributeCandidate>& list, bool wholeDesign,
                              IProcessObserver* observer) {
  if (!access) return false;
  if (!wholeDesign) {
    CollectBomAttributes(access, list);
    return true;
  }
  return WalkDesignPages(access, observer, [&](CEntityAccess* page) { CollectBomAttributes(page, list); });
}

bool ExportEcadBomPdx(CEntityAccess* access, const std::string& path, const std::string& format, bool wholeDesign,
                      const std::string& attributes) {
  if (!access) return false;
  if (wholeDesign) {
    PAN_CtlFileInfo info{};
    access->GetFile(info);
    // Without the bit the export falls back to the current page, since the walk would skip a page
    // that lacks it.
    if (!(info.dwHints & kEcadPageHint)) wholeDesign = false;
  }
  CEcadBom bom;
  // With no attribute list the columns are the candidates flagged for the bill; a given list is
  // taken in its own order and its names are not checked against the definitions.
  if (attributes.empty()) {
    std::vector<BomAttributeCandidate> candidates;
    if (!CollectEcadBomCandidates(access, candidates, wholeDesign, nullptr)) return false;
    for (const auto& candidate : candidates)
      if (candidate.bom) bom.AddColumn(candidate.name);
  } else {
    std::vector<std::string> columns;
    SplitAtCommas(attributes, columns);
    for (const auto& column : columns) bom.AddColumn(column);
  }
  if (!bom.Build(access, wholeDesign, nullptr)) return false;
  // A format other than these two spellings gives the CSV file.
  return format == "PDX" || format == "pdx" ? bom.WritePdx(path) : bom.WriteCsv(path);
}
