// Layer sets: parsing the header and the layer lines and applying them to
// layer-state records.
#include "LayerSet.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EcadLogic.h"
#include "ctlbase/panrecords.h"
#include "viewcore/attribkeys.h"
#include "viewcore/ecadkeys.h"

namespace {

// A missing entity or attribute gives an empty text, which the parsers below take as nothing to
// do. Values that are not strings are converted.
std::string AttributeText(CEntityAccess* access, const IVecEntityPtr& e, const char* name) {
  boost::any v;
  if (!e || !e->GetAttribute(name, v)) return {};
  const auto* s = boost::any_cast<std::string>(&v);
  return s ? *s : PanAny::ToString(v);
}

// Copies a name into a fixed text field, cut so that the terminator fits.
template <size_t N>
void CopyName(char (&field)[N], const std::string& name) {
  size_t n = std::min(name.size(), N - 1);
  std::memcpy(field, name.data(), n);
  field[n] = '\0';
}

}  // namespace

// Only fetches the two texts; parsing waits for IsPartial or ApplyToLayers. Without an access both
// texts stay empty.
C2DLayerSet::C2DLayerSet(CEntityAccess* access, const std::string& name) : m_pAccess(access) {
  if (!access) return;
  IVecEntityPtr set = access->FindEntityByName(DOLV_ENTITY_TYPE_LAYERSET, name);
  m_lines = AttributeText(access, set, DOLV_ATTRIB_LAYERMODIFIERS);
  m_header = AttributeText(access, set, DOLV_ATTRIB_LAYERSETMODIFIERS);
}

// Type -1 means not yet known, so the header is parsed on first use. A header that names no type
// leaves it at -1, which answers false and is parsed again on the next call.
bool C2DLayerSet::IsPartial() {
  if (m_nType == -1) ParseHeader();
  return m_nType == 1;
}

// The arguments are not in storage order: they receive entries 0, 3, 2 and 1 of the range, so
// callers must keep to this order.
void C2DLayerSet::GetRange(double& a, double& d, double& c, double& b) const {
  a = m_range[0];
  d = m_range[3];
  c = m_range[2];
  b = m_range[1];
}

bool C2DLayerSet::ParseHeader() {
  if (m_header.empty()) return false;
  std::string text = m_header;
  // Lower case is needed because ParseHeaderItem compares with lower-case words; "FLIP=XY" is then
  // found as "flip=xy".
  for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  size_t start = 0;
  for (;;) {
    size_t end = text.find(ECAD_SEPARATOR, start);
    ParseHeaderItem(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// An item or flip word that matches nothing is ignored and leaves the earlier value in place.
void C2DLayerSet::ParseHeaderItem(const std::string& item) {
  if (item == "layersettype=partial") {
    m_nType = 1;
  } else if (item == "layersettype=complete") {
    m_nType = 0;
  } else if (item.rfind("flip=", 0) == 0) {
    std::string v = item.substr(5);
    if (v == "none") m_nFlip = 1;
    else if (v == "x") m_nFlip = 2;
    else if (v == "y") m_nFlip = 3;
    else if (v == "xy") m_nFlip = 4;
  } else if (item.rfind("range=", 0) == 0) {
    // The numbers before each comma are stored; the fourth is what follows
    // the third comma.
    std::string v = item.substr(6);
    size_t at = 0;
    // For "1,2,3,4" the four entries become 1, 2, 3 and 4. For "1,2" only entry 0 is set, since
    // the 2 has no comma after it, and the other entries keep their values.
    for (int i = 0; i < 4; ++i) {
      size_t comma = v.find(',', at);
      if (comma == std::string::npos && i < 3) break;
      m_range[i] = std::strtod(v.c_str() + at, nullptr);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
}

// The header comes before the lines because its type decides how ApplyLayerLines treats them.
// Without merge the records are zeroed first; a negative count clears nothing.
bool C2DLayerSet::ApplyToLayers(PAN_LAYER* records, int count, bool merge) {
  if (!records) return false;
  ParseHeader();
  if (!merge) std::memset(records, 0, sizeof(PAN_LAYER) * size_t(count > 0 ? count : 0));
  return ApplyLayerLines(records, count, merge);
}

// The comparison is bounded by the field size, so a name that fills the whole field is still
// compared within it. The first match wins, and a count of zero or less finds nothing.
PAN_LAYER* C2DLayerSet::FindLayer(PAN_LAYER* records, int count, const char* name) {
  for (int i = 0; i < count; ++i)
    if (std::strncmp(records[i].szName, name, sizeof(records[i].szName)) == 0) return &records[i];
  return nullptr;
}

// A partial set changes the records its lines name; any other set fills the records in line order.
// The result tells whether the lines fitted the records.
bool C2DLayerSet::ApplyLayerLines(PAN_LAYER* records, int count, bool merge) {
  std::vector<std::string> lines;
  if (!m_lines.empty()) {
    size_t start = 0;
    for (;;) {
      // A final line break yields one more, empty line: "a\nb\n" gives three lines, and a set that
      // is not partial counts the third too.
      size_t end = m_lines.find('\n', start);
      lines.push_back(m_lines.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if (m_nType == 1) {
    // Without merge the records were just zeroed, so the current layer state is loaded as the base
    // that the partial lines modify.
    if (!merge)
      if (auto* logic = dynamic_cast<CEcadLogic*>(m_pAccess)) logic->GetLayerState(records, count, 0);
    // ParseLayerLine looks up the named layer here to start from its present values. The array
    // still belongs to the caller.
    m_pRemembered = records;
    m_nRemembered = count;
    for (const auto& line : lines) {
      PAN_LAYER parsed;
      ParseLayerLine(line, parsed);
      PAN_LAYER* target = FindLayer(records, count, parsed.szName);
      // An unknown layer ends the work at once; changes from earlier lines stay in the records.
      if (!target) return false;
      *target = parsed;
    }
    return true;
  }
  int n = 0;
  for (const auto& line : lines) {
    // Surplus lines are counted but not parsed, so nothing is written past the array. Five lines
    // for three records fill three and return false.
    if (n < count) ParseLayerLine(line, records[n]);
    ++n;
  }
  return n == count;
}

// Builds the record in two stages: base values from the known record or the layer entity, then the
// modifiers after the tab. A line without a tab keeps the base values.
void C2DLayerSet::ParseLayerLine(const std::string& line, PAN_LAYER& record) {
  std::memset(&record, 0, sizeof record);
  size_t tab = line.find('\t');
  std::string name = line.substr(0, tab);
  CopyName(record.szName, name);
  if (m_nType == 1) {
    if (PAN_LAYER* known = m_pRemembered ? FindLayer(m_pRemembered, m_nRemembered, record.szName) : nullptr)
      record = *known;
  } else {
    FillFromLayerEntity(record.szName, record);
  }
  if (tab == std::string::npos) return;
  // Tokens after the tab, cut at every "," or "="; empty ones skipped.
  std::vector<std::string> tokens;
  std::string token;
  // The loop runs one position past the end to flush the last token. "V=True,C=255" becomes V,
  // True, C, 255.
  for (size_t i = tab + 1; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ',' || line[i] == '=') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += line[i];
    }
  }
  bool partial = m_nType == 1;
  for (size_t i = 0; i < tokens.size(); ++i) {
    char key = tokens[i][0];
    // Colour ends the line: a V or P after it is read as a colour number, not as a key.
    if (key == 'C') {
      // Every further token is read as the colour; the last one wins.
      for (size_t k = i + 1; k < tokens.size(); ++k) record.dwColor = uint32_t(std::strtoul(tokens[k].c_str(), nullptr, 10));
      return;
    }
    if (key != 'V' && key != 'P') continue;
    // A key with no value after it changes nothing.
    if (i + 1 >= tokens.size()) return;
    const std::string& value = tokens[++i];
    // "Toggle" also begins with T, so outside a partial set, where there is no earlier state to
    // flip, it counts as on.
    bool toggle = value.compare(0, 6, "Toggle") == 0;
    bool on = value[0] == 'T';
    if (key == 'V') {
      if (partial && toggle) record.nState = record.nState == 0 ? 1 : 0;
      else record.nState = on ? 1 : 0;
    } else {
      // The field is a prohibition, so the sense is reversed: a value beginning with T stores 0
      // and another value stores 1.
      if (partial && toggle) record.bNoPrint = record.bNoPrint == 0 ? 1 : 0;
      else record.bNoPrint = on ? 0 : 1;
    }
  }
}

void C2DLayerSet::FillFromLayerEntity(const std::string& name, PAN_LAYER& record) {
  if (!m_pAccess) return;
  IVecEntityPtr layer = m_pAccess->FindEntityByName(DOLV_ENTITY_TYPE_LAYER, name);
  if (!layer) return;
  boost::any v;
  if (layer->GetAttribute(DOLV_ATTRIB_ID, v))
    if (const auto* id = boost::any_cast<long>(&v)) record.nID = int32_t(*id);
  // Defaults are set before each read, so an absent attribute or one of another type leaves the
  // layer white-valued at 0xFFFFFFFF, visible and thawed. The id, read-only and no-print fields
  // rely on the zeroing in ParseLayerLine instead.
  record.dwColor = 0xFFFFFFFF;
  if (layer->GetAttribute(DOLV_ATTRIB_COLOUR, v))
    if (const auto* c = boost::any_cast<uint32_t>(&v)) record.dwColor = *c;
  record.nState = 1;
  if (layer->GetAttribute(DOLV_ATTRIB_VISIBLE, v))
    if (const auto* b = boost::any_cast<bool>(&v)) record.nState = *b ? 1 : 0;
  record.nThawed = 1;
  if (layer->GetAttribute(DOLV_ATTRIB_THAWED, v))
    if (const auto* b = boost::any_cast<bool>(&v)) record.nThawed = *b ? 1 : 0;
  if (layer->GetAttribute(DOLV_ATTRIB_READONLY, v))
    if (const auto* b = boost::any_cast<bool>(&v)) record.bReadOnly = *b ? 1 : 0;
  if (layer->GetAttribute(DOLV_ATTRIB_PRINTABLE, v))
    if (const auto* b = boost::any_cast<bool>(&v)) record.bNoPrint = *b ? 0 : 1;
}
