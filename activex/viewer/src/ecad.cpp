// The viewer control's read-only accessors of an ECAD design: entities of a
// type with their names and attribute values, the entity-type definitions
// with their attributes, and each page's design.
#include <EcadBom.h>
#include <EcadLogic.h>
#include <EntityAccess.h>
#include <EntityDefinition.h>
#include <ole/variant.h>
#include <viewcore/vecentity.h>

#include <iterator>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

using ole::Variant;

namespace {

// Turns a value-type name into its position in the table, for example
// ENTITY_ATTRIB_FORMAT_INTEGRAL into 2. Callers of GetEcadEntityDefAttrType receive these numbers,
// so the order is fixed and new names go at the end. An unlisted name gives 0, the same as the
// unknown format.
long EcadValueTypeCode(const std::string& name) {
  static const char* const kTypes[] = {ENTITY_ATTRIB_FORMAT_UNKNOWN,  ENTITY_ATTRIB_FORMAT_STRING,
                                       ENTITY_ATTRIB_FORMAT_INTEGRAL, ENTITY_ATTRIB_FORMAT_FLOATING,
                                       ENTITY_ATTRIB_FORMAT_BOOLEAN,  ENTITY_ATTRIB_FORMAT_PHYSICAL,
                                       ENTITY_ATTRIB_FORMAT_COLOR,    ENTITY_ATTRIB_FORMAT_POINT,
                                       ENTITY_ATTRIB_FORMAT_VECTOR,   ENTITY_ATTRIB_FORMAT_COMPOSITE};
  for (long i = 0; i < long(std::size(kTypes)); ++i)
    if (name == kTypes[i]) return i;
  return 0;
}

// The static cast holds because the handlers are registered in CSorvanoXCtrl's own dispatch table.
CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

// The entity access of the active view when it shows an ECAD design (any
// document for the design methods); null otherwise.
CEcadLogic* Access(ole::DispCall& c, bool ecadOnly) {
  // Callers test for null and then answer with 0 or an empty string, so a script sees no error
  // when no design is open.
  CNyxXView* view = Self(c).ActiveView();
  if (!view || (ecadOnly && !view->IsEcad())) return nullptr;
  return view->EntityAccess();
}

void Text(ole::DispCall& c, const std::string& text) { c.result() = Variant(text); }
void Number(ole::DispCall& c, long n) { c.result() = Variant(LONG(n), VT_I4); }

// Entity `index` of a type; null outside the list.
IVecEntityPtr EntityAt(CEcadLogic& access, const std::string& type, long index) {
  // The list is built anew on each call, so a loop over n entities lists the type n times. The
  // sign is tested before the cast, because -1 as a size_t would be a huge number.
  CVecEntityList list;
  access.ListEntitiesByType(list, type);
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : IVecEntityPtr();
}

std::string AttributeName(const CEntityDefinition& def, long j) {
  // An attribute number out of range gives an empty name instead of reaching the definition.
  return j >= 0 && j < def.GetAttributeCount() ? def.GetAttributeName(int(j)) : std::string();
}

}  // namespace

// Adds the ECAD methods to the control's dispatch table. Clients bind to the numbers and names, so
// both stay as they are, as does the parameter order, since the handlers read their arguments by
// position. Each handler fetches the view's entity access itself, keeps nothing between calls and
// returns S_OK even when there is nothing to report.
void CSorvanoXCtrl::AddEcadMembers(ole::DispatchTable& d) {
  const ole::DispParam type{VT_BSTR, "sType"}, index{VT_I4, "lIndex"};
  d.method(63, "GetNumEcadEntities", VT_I4, {type}, [](ole::DispCall& c) {
    long n = 0;
    if (CEcadLogic* a = Access(c, true)) {
      CVecEntityList list;
      a->ListEntitiesByType(list, c.text(0));
      n = long(list.size());
    }
    Number(c, n);
    return S_OK;
  });
  d.method(64, "GetEcadEntityName", VT_BSTR, {type, index}, [](ole::DispCall& c) {
    std::string name;
    if (CEcadLogic* a = Access(c, true))
      if (IVecEntityPtr e = EntityAt(*a, c.text(0), c.i4(1))) name = GetEcadEntityDisplayName(e);
    Text(c, name);
    return S_OK;
  });
  d.method(65, "GetEcadEntityNAttr", VT_I4, {type, index}, [](ole::DispCall& c) {
    CEcadLogic* a = Access(c, true);
    // The count comes from the definition of the type, so it is the same for each entity and the
    // lIndex argument is not read.
    Number(c, a ? a->FindEntityDefinition(c.text(0)).GetAttributeCount() : 0);
    return S_OK;
  });
  d.method(66, "GetEcadEntityAttrName", VT_BSTR, {type, index, {VT_I4, "j"}}, [](ole::DispCall& c) {
    CEcadLogic* a = Access(c, true);
    // As with the count, only the type and j (argument 2) matter here, not lIndex.
    Text(c, a ? AttributeName(a->FindEntityDefinition(c.text(0)), c.i4(2)) : std::string());
    return S_OK;
  });
  d.method(67, "GetEcadEntityAttrValue", VT_BSTR, {type, index, {VT_I4, "j"}}, [](ole::DispCall& c) {
    std::string value;
    if (CEcadLogic* a = Access(c, true)) {
      // The definition turns the attribute number into a name, and the value is then read from the
      // entity under that name. An entity index outside the list leaves the value empty.
      const std::string attribute = AttributeName(a->FindEntityDefinition(c.text(0)), c.i4(2));
      if (IVecEntityPtr e = EntityAt(*a, c.text(0), c.i4(1))) value = a->GetAttributeText(e, attribute);
    }
    Text(c, value);
    return S_OK;
  });
  d.method(68, "GetNumEcadEntityDefs", VT_I4, {}, [](ole::DispCall& c) {
    CEcadLogic* a = Access(c, true);
    Number(c, a ? a->GetEntityDefinitionCount() : 0);
    return S_OK;
  });
  d.method(69, "GetEcadEntityDefName", VT_BSTR, {index}, [](ole::DispCall& c) {
    CEcadLogic* a = Access(c, true);
    Text(c, a ? a->GetEntityDefinitionAt(int(c.i4(0))).GetTypeName() : std::string());
    return S_OK;
  });
  d.method(70, "GetEcadEntityDefFlags", VT_I4, {index}, [](ole::DispCall& c) {
    long flags = 0;
    if (CEcadLogic* a = Access(c, true)) {
      const CEntityDefinition def = a->GetEntityDefinitionAt(int(c.i4(0)));
      // A definition without a type name counts as not there and gives 0. Without this test the
      // inverted bit below could report 4 for it.
      if (!def.GetTypeName().empty())
        flags = (def.IsAbstract() ? 1 : 0) | (def.IsMixed() ? 2 : 0) | (def.IsNonSearchable() ? 0 : 4);
    }
    Number(c, flags);
    return S_OK;
  });
  d.method(71, "GetEcadEntityDefNAttr", VT_I4, {index}, [](ole::DispCall& c) {
    CEcadLogic* a = Access(c, true);
    Number(c, a ? a->GetEntityDefinitionAt(int(c.i4(0))).GetAttributeCount() : 0);
    return S_OK;
  });
  d.method(72, "GetEcadEntityDefAttrName", VT_BSTR, {index, {VT_I4, "lAttr"}}, [](ole::DispCall& c) {
    CEcadLogic* a = Access(c, true);
    Text(c, a ? AttributeName(a->GetEntityDefinitionAt(int(c.i4(0))), c.i4(1)) : std::string());
    return S_OK;
  });
  d.method(73, "GetEcadEntityDefAttrFlags", VT_I4, {index, {VT_I4, "lAttr"}}, [](ole::DispCall& c) {
    long flags = 0;
    if (CEcadLogic* a = Access(c, true)) {
      const CEntityDefinition def = a->GetEntityDefinitionAt(int(c.i4(0)));
      const int j = int(c.i4(1));
      // Bit 1 is displayable, 2 searchable, 4 comparable and 8 part of the bill of materials. An
      // attribute that is displayed and listed in the bill gives 1 + 8 = 9.
      flags = (def.IsAttributeDisplayable(j) ? 1 : 0) | (def.IsAttributeSearchable(j) ? 2 : 0) |
              (def.IsAttributeComparable(j) ? 4 : 0) | (def.IsAttributeBom(j) ? 8 : 0);
    }
    Number(c, flags);
    return S_OK;
  });
  // The value type of an attribute by its number among the value-type names
  // (UNKNOWN 0, STRING 1, INTEGRAL 2, FLOATING 3, BOOLEAN 4, PHYSICAL 5,
  // COLOR 6, POINT 7, VECTOR 8, COMPOSITE 9); 0 for a name that is none.
  d.method(74, "GetEcadEntityDefAttrType", VT_I4, {index, {VT_I4, "lAttr"}}, [](ole::DispCall& c) {
    long type = 0;
    if (CEcadLogic* a = Access(c, true)) {
      const CEntityDefinition def = a->GetEntityDefinitionAt(int(c.i4(0)));
      const int j = int(c.i4(1));
      // A number out of range keeps 0, which a caller cannot tell from the unknown format.
      if (j >= 0 && j < def.GetAttributeCount()) type = EcadValueTypeCode(def.GetAttributeValueType(j));
    }
    Number(c, type);
    return S_OK;
  });
  // The bill of materials as CSV or a PDX package; the whole design only
  // for an ECAD design of several pages when not asked for the current page.
  d.method(109, "ExportVuvBom", VT_BOOL,
           {{VT_BSTR, "sFileName"}, {VT_BSTR, "sFormat"}, {VT_BOOL, "bCurPage"}, {VT_BSTR, "sAttributes"}},
           [](ole::DispCall& c) {
             CNyxXView* view = Self(c).ActiveView();
             // Taken from the view directly, without asking for an ECAD design, so other documents
             // with an entity access can be exported too. Without one the result is false.
             CEcadLogic* a = view ? view->EntityAccess() : nullptr;
             bool ok = false;
             if (a) {
               std::string attributes = c.text(3);
               // A caller may pass two quote characters for an empty list, and they are treated as
               // no attributes given.
               if (attributes == "\"\"") attributes.clear();
               // With bCurPage false, an ECAD design of five pages is exported whole, while a
               // design of one page or another kind of document is exported as the current page.
               bool whole = !c.boolean(2) && view->IsEcad() && Self(c).GetNumPages() > 1;
               ok = ExportEcadBomPdx(a, c.text(0), c.text(1), whole, attributes);
             }
             c.result() = Variant(ok);
             return S_OK;
           });
  // The design methods need only an entity access.
  auto design = [](ole::DispCall& c, int what) {
    // One body for three methods, chosen by `what`: 0 gives the design's name, 1 the page type and
    // 2 the page name.
    std::string page, name, text;
    int kind = 0;
    if (CEcadLogic* a = Access(c, false)) {
      bool found = a->GetPageDesignInfo(int(c.i4(0)), page, name, kind);
      if (what == 0) text = found ? name : std::string();
      // A kind outside 1 to 3 reads "UNKNOWN", also when no design was found for the page and kind
      // is still 0. An empty answer therefore means that there is no entity access at all.
      if (what == 1) text = kind == 1 ? "SCH" : kind == 2 ? "PCB" : kind == 3 ? "PCB3D" : "UNKNOWN";
      if (what == 2) text = page;
    }
    Text(c, text);
    return S_OK;
  };
  // `design` is captured by value because the handlers stay in the table after this function has
  // returned and its local is gone.
  d.method(119, "GetEcadDesignName", VT_BSTR, {{VT_I4, "nPage"}}, [design](ole::DispCall& c) { return design(c, 0); });
  d.method(120, "GetEcadDesignPageType", VT_BSTR, {{VT_I4, "nPage"}}, [design](ole::DispCall& c) { return design(c, 1); });
  d.method(121, "GetEcadDesignPageName", VT_BSTR, {{VT_I4, "nPage"}}, [design](ole::DispCall& c) { return design(c, 2); });
}
