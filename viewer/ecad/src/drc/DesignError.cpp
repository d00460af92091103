// Design-rule violation records: their CSV lines, texts and entity lists.
#include "DesignError.h"

#include <baseio.h>
#include <viewcore/ecadkeys.h>

#include "DrcAccess.h"
#include "EntityAccess.h"

namespace {

// Gives six decimals, so 0.25 is written as "0.250000" in both kinds of report.
std::string Num(double v) {
  char buf[64];
  PanSprintf(buf, "%f", v);
  return buf;
}

std::string Int(int v) {
  char buf[32];
  PanSprintf(buf, "%d", v);
  return buf;
}

// The description methods test this first and return an empty text when it fails; after it they
// use the context and its access without further checks.
bool Usable(const DRCReportContext* ctx) { return ctx && ctx->pAccess; }

std::string Type(const IVecEntityPtr& e) { return e ? e->GetTypeName() : std::string(); }

// The frame of the context's document; points of the reports are document
// coordinates in the display unit, in the CSV lines as in the texts.
drc::DocFrame Frame(const DRCReportContext* ctx) {
  drc::DocFrame f;
  // The frame is read from the access again for each description, so a record holds no document
  // state of its own.
  f.Read(ctx->pAccess);
  return f;
}

// Converts to document coordinates first and applies the unit factor to the result. The height is
// dropped, since the reports show x and y only.
CPanPoint Shown(const drc::DocFrame& f, const tagPAN_Point& p, double factor) {
  CPanPoint d = f.ToDocument(CPanPoint(p.x, p.y, p.z));
  return CPanPoint(d.x * factor, d.y * factor);
}

// Yields two CSV fields, one for the X and one for the Y column, so it must not be passed through
// CsvField, which would quote the comma and make them one.
std::string CsvPoint(const CPanPoint& p) { return Num(p.x) + ", " + Num(p.y); }
std::string TextPoint(const CPanPoint& p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

// The entity's location attribute times the factor; false when it has none
// or the value is not a point.
bool Location(const IVecEntityPtr& e, double factor, CPanPoint& out) {
  boost::any v;
  if (!e || !e->GetAttribute(ECAD_ATTRIB_LOCATION, v)) return false;
  // The pointer form of any_cast gives null for another type instead of throwing, so both point
  // types can be tried in turn.
  const CPanPoint* p = boost::any_cast<CPanPoint>(&v);
  const tagPAN_Point* q = boost::any_cast<tagPAN_Point>(&v);
  if (p) out = CPanPoint(p->x * factor, p->y * factor);
  else if (q) out = CPanPoint(q->x * factor, q->y * factor);
  else return false;
  return true;
}

// An entity without a location leaves one empty field here, not two. The callers place it last in
// the row, so no later column shifts.
std::string CsvLocation(const IVecEntityPtr& e, double factor) {
  CPanPoint p;
  return Location(e, factor, p) ? CsvPoint(p) : std::string();
}

std::string TextLocation(const IVecEntityPtr& e, double factor) {
  CPanPoint p;
  return Location(e, factor, p) ? TextPoint(p) : std::string();
}

// Type and display name as CSV fields: "type,name".
std::string CsvEntity(const IVecEntityPtr& e) { return CsvField(Type(e)) + "," + CsvField(GetEcadEntityDisplayName(e)); }
// Used for text reports only: the name is not quoted, and a null entity still leaves its brackets.
std::string TextEntity(const IVecEntityPtr& e) { return Type(e) + " (" + GetEcadEntityDisplayName(e) + ")"; }

// The users of x by attribute a, appended to the list.
void Users(CVecEntityList& list, const IVecEntityPtr& x, const char* a, CEntityAccess* access) {
  // The match is by the name of x, not by its pointer. With a null access or entity the list stays
  // as it was.
  if (!access || !x) return;
  drc::ListByAttribute(access, list, a, x->GetName(), false);
}

}  // namespace

// Text without a comma, quote or line break is returned unchanged. Otherwise it is wrapped in
// quotes and inner quotes are doubled: 5" pad, top becomes "5"" pad, top".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Takes out null entries and those whose extents are empty, as they give a view nothing to show.
// The return value is 1 whatever was removed, so callers look at the list afterwards.
int IDesignError::RemoveUnlocatableEntities(CVecEntityList& list) const {
  for (auto it = list.begin(); it != list.end();) {
    // A fresh range for each entry keeps the extents of one entity from being taken for those of
    // the next.
    CPanRange r;
    if (*it) (*it)->GetExtents(r, 32);
    // erase returns the following position, so the iterator advances only when the entry is kept.
    if (!*it || r.IsEmpty()) it = list.erase(it);
    else ++it;
  }
  return 1;
}

// ---- Clearances and short circuits ------------------------------------------

CClearanceError::CClearanceError(IVecEntityPtr e1, IVecEntityPtr e2, const tagPAN_Point& p1, const tagPAN_Point& p2,
                                 double distance, int layerIndex, std::string layerName, int kind)
    : m_pEntity1(std::move(e1)), m_pEntity2(std::move(e2)), m_pt1(p1), m_pt2(p2), m_dDistance(distance),
      m_nLayerIndex(layerIndex), m_strLayerName(std::move(layerName)), m_nKind(kind) {}

// Builds one row in the column order of the heading that WriteCsvReport writes. The layer title
// and name follow as two further fields after its twelve columns.
std::string CClearanceError::GetCSVDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  drc::DocFrame f = Frame(ctx);
  double k = ctx->dUnitFactor;
  std::string head;
  switch (m_nKind) {
    // A short circuit has no measured value. The two commas, with the one added below, leave Value
    // Title and Value empty so that the unit still lands in the fourth column.
    case DRC_SHORT_TRACE_TRACE: head = "Short Circuit (Trace-Trace),,"; break;
    case DRC_SHORT_TRACE_PAD: head = "Short Circuit (Trace-Pad),,"; break;
    case DRC_SHORT_PAD_PAD: head = "Short Circuit (Pad-Pad),,"; break;
    // The distance is converted by the frame as well as by the unit factor, to match the points
    // beside it.
    default: head = "Clearance Violation, Min Distance," + Num(f.Length(m_dDistance) * k); break;
  }
  return head + "," + CsvField(ctx->strUnitName) + "," + CsvEntity(m_pEntity1) + "," +
         CsvPoint(Shown(f, m_pt1, k)) + "," + CsvEntity(m_pEntity2) + "," + CsvPoint(Shown(f, m_pt2, k)) +
         ",Layer," + CsvField(m_strLayerName);
}

std::string CClearanceError::GetDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  drc::DocFrame f = Frame(ctx);
  // Without a scale no text is produced at all; the CSV row above has no such condition.
  if (!f.HasScale()) return {};
  double k = ctx->dUnitFactor;
  // The range test and the index into heads below need the three short-circuit kinds to be
  // consecutive and in the order trace-trace, trace-pad, pad-pad. A kind inserted between them
  // would pick a wrong title.
  const bool isShort = m_nKind >= DRC_SHORT_TRACE_TRACE && m_nKind <= DRC_SHORT_PAD_PAD;
  std::string s;
  if (isShort) {
    static const char* const heads[] = {"Short Circuit (Trace-Trace): ", "Short Circuit (Trace-Pad): ",
                                        "Short Circuit (Pad-Pad): "};
    // One point is enough for a short circuit; a clearance shows both ends of the gap.
    s = heads[m_nKind - DRC_SHORT_TRACE_TRACE] + TextPoint(Shown(f, m_pt1, k)) + " ";
  } else {
    s = "Clearance Violation (" + TextPoint(Shown(f, m_pt1, k)) + ", " + TextPoint(Shown(f, m_pt2, k)) + ") ";
  }
  // The brief form is the title and the points, and ends before the entities and the layer.
  if (ctx->bBrief) return s;
  s += "\r\n" + TextEntity(m_pEntity1) + " - " + TextEntity(m_pEntity2) + "\r\nLayer = " + m_strLayerName + "\r\n";
  if (!isShort) s += "Actual distance between entities = " + Num(f.Length(m_dDistance) * k);
  return s;
}

// Both partners must survive the filter, because a clearance means little with one of them.
// AddError, when asked to drop records without entities, therefore discards this one if either
// cannot be located.
bool CClearanceError::CollectEntities(CVecEntityList& list, CEntityAccess*) const {
  list.clear();
  list.push_back(m_pEntity1);
  list.push_back(m_pEntity2);
  RemoveUnlocatableEntities(list);
  return list.size() == 2;
}

// ---- Empty nets --------------------------------------------------------------

std::string CEmptyNetError::GetCSVDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  // The four commas leave title, value and unit empty, which puts the net in the first entity
  // columns.
  return " Empty Net Violation,,,," + CsvEntity(m_pNet);
}

std::string CEmptyNetError::GetDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  if (ctx->bBrief) return " Empty Net Violation: " + GetEcadEntityDisplayName(m_pNet);
  return " Empty Net Violation: \r\n" + TextEntity(m_pNet);
}

bool CEmptyNetError::CollectEntities(CVecEntityList& list, CEntityAccess*) const {
  list.clear();
  // The net is not filtered by extents: an empty net may well have none, and the filter would then
  // take out the very entity being reported.
  list.push_back(m_pNet);
  return !list.empty();
}

// ---- Acute angles ------------------------------------------------------------

CAcuteAngleError::CAcuteAngleError(IVecEntityPtr e1, IVecEntityPtr e2, const tagPAN_Point& joint, double angle,
                                   int kind)
    : m_pEntity1(std::move(e1)), m_pEntity2(std::move(e2)), m_ptJoint(joint), m_dAngle(angle), m_nKind(kind) {}

std::string CAcuteAngleError::GetCSVDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  // The two entities meet at one point, so the same joint is written into both point columns. The
  // angle is in degrees and takes neither the frame nor the unit factor.
  std::string joint = CsvPoint(Shown(Frame(ctx), m_ptJoint, ctx->dUnitFactor));
  return "Acute angle Violation, Acute anlge," + Num(m_dAngle) + ", degree," + CsvEntity(m_pEntity1) + "," + joint +
         "," + CsvEntity(m_pEntity2) + "," + joint;
}

std::string CAcuteAngleError::GetDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  drc::DocFrame f = Frame(ctx);
  // The joint is shown in document coordinates, so the text needs a scale, even in the brief form.
  if (!f.HasScale()) return {};
  std::string s = "Acute angle Violation: " + TextPoint(Shown(f, m_ptJoint, ctx->dUnitFactor)) + " ";
  if (ctx->bBrief) return s;
  return s + "\r\n" + TextEntity(m_pEntity1) + " - " + TextEntity(m_pEntity2) + " \r\nAcute Angle = " + Num(m_dAngle);
}

bool CAcuteAngleError::CollectEntities(CVecEntityList& list, CEntityAccess*) const {
  list.clear();
  list.push_back(m_pEntity1);
  list.push_back(m_pEntity2);
  RemoveUnlocatableEntities(list);
  // One remaining entity is enough here, unlike in a clearance, since it still leads to the joint.
  return !list.empty();
}

// ---- Pads of a padstack ------------------------------------------------------

std::string CPadGeoTestError::GetCSVDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  std::string head;
  // A kind other than these two gives an empty text, in the CSV as in the description.
  if (m_nKind == DRC_PADSTACK_ANNULAR_RING) head = "Annular Ring Violation, Annular Ring";
  else if (m_nKind == DRC_PADSTACK_PAD_DIAMETER) head = "Min Pad Diameter, Min Pad Diameter";
  else return {};
  // The value takes the unit factor only. No frame is read, so these records can be described in a
  // document without a scale.
  return head + "," + Num(m_dValue * ctx->dUnitFactor) + "," + CsvField(ctx->strUnitName) + "," +
         CsvEntity(m_pEntity) + ",";
}

std::string CPadGeoTestError::GetDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  const char* title;
  if (m_nKind == DRC_PADSTACK_ANNULAR_RING) title = "Annular Ring";
  else if (m_nKind == DRC_PADSTACK_PAD_DIAMETER) title = "Min Pad Diameter";
  else return {};
  // Only the ring title gets the word "Violation": the texts begin "Annular Ring Violation: " and
  // "Min Pad Diameter: ".
  std::string s = std::string(title) + (m_nKind == DRC_PADSTACK_ANNULAR_RING ? " Violation: " : ": ") +
                  TextEntity(m_pEntity);
  if (ctx->bBrief) return s;
  return s + "\r\n" + title + " = " + Num(m_dValue * ctx->dUnitFactor) +
         "\r\n(All entities associated with the PadStack entity will be selected)";
}

bool CPadGeoTestError::CollectEntities(CVecEntityList& list, CEntityAccess* access) const {
  list.clear();
  // The list receives the entities that refer to the padstack by name, not the padstack itself. If
  // none of them can be located the result is false.
  Users(list, m_pEntity, ECAD_ENTITY_TYPE_PADSTACK, access);
  RemoveUnlocatableEntities(list);
  return !list.empty();
}

// ---- Attribute rules ---------------------------------------------------------

std::string CAttrBasedError::GetCSVDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  const double k = ctx->dUnitFactor;
  const std::string value = Num(m_dValue * k), unit = CsvField(ctx->strUnitName);
  // The kind decides which columns are filled. Padstack rows end after the entity because they
  // carry no location, while drill and pin rows add one.
  switch (m_nKind) {
    case DRC_MAX_DRILL:
    case DRC_MIN_DRILL:
      return std::string(m_nKind == DRC_MAX_DRILL ? "Max" : "Min") + " Drill size Violation, Drill Hole Diameter," +
             value + "," + unit + "," + CsvEntity(m_pEntity) + "," + CsvLocation(m_pEntity, k);
    case DRC_MAX_PADSTACK_DRILL:
    case DRC_MIN_PADSTACK_DRILL:
      return std::string(m_nKind == DRC_MAX_PADSTACK_DRILL ? "Max" : "Min") +
             " Drill size Violation, Padstack Drill Hole Diameter," + value + "," + unit + "," + CsvEntity(m_pEntity);
    case DRC_UNCONNECTED_PIN:
      return "UnConnected Pin Violation,,,," + CsvEntity(m_pEntity) + "," + CsvLocation(m_pEntity, k);
    case DRC_MAX_VIA_COUNT:
      // The count is written as a whole number from m_dValue itself, not from the scaled value: 12
      // vias stay 12 in any unit. The empty unit field keeps the entity in its column.
      return "Max Via Count Violation,Via Count," + Int(int(m_dValue)) + ",," + CsvEntity(m_pEntity);
    default:
      return {};
  }
}

std::string CAttrBasedError::GetDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  const double k = ctx->dUnitFactor;
  // A negative value stands for no measurement. Zero is a valid value and is printed.
  const bool hasValue = m_dValue >= 0;
  std::string brief, rest;
  switch (m_nKind) {
    case DRC_MAX_DRILL:
    case DRC_MIN_DRILL:
      // Both parts are built in each case and joined at the end, so brief has to make sense
      // without rest.
      brief = std::string(m_nKind == DRC_MAX_DRILL ? "Max" : "Min") + " Drill size Violation: " +
              TextLocation(m_pEntity, k);
      rest = "\r\n" + TextEntity(m_pEntity) + " ";
      if (hasValue) rest += "\r\nDrill Hole Diameter = " + Num(m_dValue * k);
      break;
    case DRC_MAX_PADSTACK_DRILL:
    case DRC_MIN_PADSTACK_DRILL:
      brief = std::string(m_nKind == DRC_MAX_PADSTACK_DRILL ? "Max" : "Min") + " Drill size Violation: " +
              TextEntity(m_pEntity) + " ";
      // This assigns while the next statement appends, so the note about the selection appears
      // with or without a value.
      if (hasValue) rest = "\r\nPadstack Drill Hole Diameter = " + Num(m_dValue * k);
      rest += "\r\n(All entities associated with the PadStack entity will be selected.)";
      break;
    case DRC_UNCONNECTED_PIN:
      brief = "UnConnected Pin Violation: " + TextLocation(m_pEntity, k);
      rest = "\r\n" + TextEntity(m_pEntity) + " ";
      if (hasValue) rest += "\r\n" + Num(m_dValue * k);
      break;
    case DRC_MAX_VIA_COUNT:
      brief = "Max Via Count Violation: " + TextEntity(m_pEntity) + " ";
      if (hasValue) rest = "\r\nVia Count = " + Int(int(m_dValue));
      break;
    default:
      return {};
  }
  return ctx->bBrief ? brief : brief + rest;
}

bool CAttrBasedError::CollectEntities(CVecEntityList& list, CEntityAccess* access) const {
  list.clear();
  // Padstack and via-count records name something shared, so the entities that use it are
  // collected in its place. The other kinds list the entity itself.
  if (m_nKind == DRC_MAX_PADSTACK_DRILL || m_nKind == DRC_MIN_PADSTACK_DRILL) {
    Users(list, m_pEntity, ECAD_ENTITY_TYPE_PADSTACK, access);
  } else if (m_nKind == DRC_MAX_VIA_COUNT) {
    Users(list, m_pEntity, ECAD_ENTITY_TYPE_NET, access);
  } else {
    list.push_back(m_pEntity);
  }
  RemoveUnlocatableEntities(list);
  return !list.empty();
}

// ---- Geometry rules ----------------------------------------------------------

std::string CGeometryBasedError::GetCSVDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  const double k = ctx->dUnitFactor;
  // A negative value becomes an empty field, so the columns after it keep their places.
  const std::string value = m_dValue < 0 ? std::string() : Num(m_dValue * k);
  // The tail starts with the comma before the Value column, so the titles below must supply
  // exactly the first two columns.
  const std::string tail = "," + value + "," + CsvField(ctx->strUnitName) + "," + CsvEntity(m_pEntity) + "," +
                           CsvLocation(m_pEntity, k);
  switch (m_nKind) {
    case DRC_ANNULAR_RING: return "Annular Ring Violation, Annular ring" + tail;
    case DRC_MIN_ROUTE_LENGTH: return "Min Route Length Violation, Route Length" + tail;
    case DRC_MAX_ROUTE_LENGTH: return "Max Route Length Violation, Route Length" + tail;
    case DRC_MIN_ROUTE_WIDTH: return "Min Route Width Violation, Route width" + tail;
    case DRC_MAX_ROUTE_WIDTH: return "Max Route Width Violation, Route width" + tail;
    case DRC_PAD_DIAMETER: return "Pad Diameter Violation, Pad Diameter" + tail;
    case DRC_SINGLE_CONNECTION:
      // No quantity is measured for these kinds; four commas skip title, value and unit in place
      // of the tail.
      return "Single Connection Violation,,,," + CsvEntity(m_pEntity) + "," + CsvLocation(m_pEntity, k);
    case DRC_UNROUTED_TRACE:
      return "Un-Routed Trace Violation,,,," + CsvEntity(m_pEntity) + "," + CsvLocation(m_pEntity, k);
    default: return CsvEntity(m_pEntity) + "," + CsvLocation(m_pEntity, k);
  }
}

std::string CGeometryBasedError::GetDescription(const DRCReportContext* ctx) const {
  if (!Usable(ctx)) return {};
  const double k = ctx->dUnitFactor;
  const bool hasValue = m_dValue >= 0;
  // Formatted before the sign is known, which does no harm because the text is used only under
  // hasValue.
  const std::string value = Num(m_dValue * k);
  std::string brief, rest;
  switch (m_nKind) {
    case DRC_ANNULAR_RING:
    case DRC_PAD_DIAMETER:
      // Ring and pad texts open with the location and leave the entity to the full form. The route
      // kinds name the entity at once, so it appears in the brief form too.
      brief = std::string(m_nKind == DRC_ANNULAR_RING ? "Annular Ring" : "Pad Diameter") + " Violation: " +
              TextLocation(m_pEntity, k) + " ";
      rest = "\r\n" + TextEntity(m_pEntity);
      if (hasValue) rest += std::string("\r\n") + (m_nKind == DRC_ANNULAR_RING ? "Annular Ring" : "Pad Diameter") +
                            " = " + value;
      break;
    case DRC_MIN_ROUTE_LENGTH:
    case DRC_MAX_ROUTE_LENGTH:
      brief = std::string(m_nKind == DRC_MIN_ROUTE_LENGTH ? "Min" : "Max") + " Route Length Violation: " +
              TextEntity(m_pEntity) + " ";
      if (hasValue) rest = "\r\nLength = " + value;
      break;
    case DRC_MIN_ROUTE_WIDTH:
    case DRC_MAX_ROUTE_WIDTH:
      brief = std::string(m_nKind == DRC_MIN_ROUTE_WIDTH ? "Min" : "Max") + " Route Width Violation: " +
              TextEntity(m_pEntity) + " ";
      if (hasValue) rest = "\r\nWidth = " + value;
      break;
    case DRC_SINGLE_CONNECTION: brief = "Single Connection Violation: " + TextEntity(m_pEntity) + " "; break;
    case DRC_UNROUTED_TRACE: brief = "Un-Routed Trace Violation: " + TextEntity(m_pEntity) + " "; break;
    default: brief = TextEntity(m_pEntity) + " "; break;
  }
  return ctx->bBrief ? brief : brief + rest;
}

bool CGeometryBasedError::CollectEntities(CVecEntityList& list, CEntityAccess* access) const {
  list.clear();
  // The entity goes in first and, for the three kinds below, the entities that refer to it as
  // their net are added. If the net has no extents itself the filter removes it and its members
  // remain.
  list.push_back(m_pEntity);
  if (m_nKind == DRC_MIN_ROUTE_LENGTH || m_nKind == DRC_MAX_ROUTE_LENGTH || m_nKind == DRC_SINGLE_CONNECTION)
    Users(list, m_pEntity, ECAD_ENTITY_TYPE_NET, access);
  RemoveUnlocatableEntities(list);
  return !list.empty();
}
