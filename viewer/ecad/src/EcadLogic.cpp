// ECAD logic: the control requests, the design information and the ECAD
// attribute texts.
#include "EcadLogic.h"

#include "ctlbase/panattrib.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"
#include "viewcore/ecadkeys.h"

// An attribute whose name is also an entity type holds the name of an entity of that type. Such a
// value is shown as that entity's display name; if the text is empty, the type unknown or the
// entity not found, the base class supplies the text.
std::string CEcadLogic::GetAttributeText(const IVecEntityPtr& entity, const std::string& attribute) {
  std::string text;
  boost::any v;
  if (entity && entity->GetAttribute(attribute, v)) text = PanAny::ToString(v);
  if (!text.empty() && HasEntityDefinition(attribute)) {
    if (IVecEntityPtr named = FindEntityByName(attribute, text)) return GetEcadEntityDisplayName(named);
  }
  return CEntityAccess::GetAttributeText(entity, attribute);
}

LRESULT CEcadLogic::ClientToWorld(tagPAN_Point& point) { return Send(PAN_CTLM_CLIENTTOWORLD, 0, &point); }
LRESULT CEcadLogic::WorldToClient(tagPAN_Point& point) { return Send(PAN_CTLM_WORLDTOCLIENT, 0, &point); }

// Page and count share one parameter, the page above the low 16 bits: page 2 with 5 records is
// sent as 0x20005. The count must therefore fit 16 bits, in GetLayerState too.
LRESULT CEcadLogic::SetLayerState(PAN_LAYER* records, int count, int page) {
  return Send(PAN_CTLM_SETLAYERSTATE, (WPARAM(page) << 16) | (WPARAM(count) & 0xFFFF), records);
}

LRESULT CEcadLogic::GetLayerState(PAN_LAYER* records, int count, int page) {
  return Send(PAN_CTLM_GETLAYERSTATE, (WPARAM(page) << 16) | (WPARAM(count) & 0xFFFF), records);
}

LRESULT CEcadLogic::GetViewExtents(tagPAN_Rect& rect) { return Send(PAN_CTLM_GETVIEWEXTENTS, 0, &rect); }
LRESULT CEcadLogic::SetViewExtents(const tagPAN_Rect& rect) { return Send(PAN_CTLM_SETVIEWEXTENTS, 0, &rect); }
// The result is the number of bookmarks, which FillPageList asks for with a count of 0 and no
// array before it fetches them.
LRESULT CEcadLogic::GetBookmarks(int count, void* array) { return Send(PAN_CTLM_GETBOOKMARKS, WPARAM(count) & 0xFFFF, array); }
LRESULT CEcadLogic::SetMode(int index, DWORD value) {
  // The value itself travels in the last parameter, whereas the requests through Send pass an
  // address there.
  return SendMessageA(m_hWnd, PAN_CTLM_SETMODE, WPARAM(index), LPARAM(value));
}

DWORD CEcadLogic::GetMode(int index) {
  // The word goes out holding the index and the control writes the mode over it; if nothing is
  // written, the index comes back.
  DWORD word = DWORD(index);
  Send(PAN_CTLM_GETMODE, WPARAM(index), &word);
  return word;
}

// Loaded on first use and then kept. The flag is set after a successful restore alone, so a failed
// attempt is repeated on the next call, while the caller still gets a reference to the object.
CPanVUVDesignInfo& CEcadLogic::GetDesignInfo() {
  if (!m_bDesignInfoLoaded) {
    CGetPanGlobalAttributeInfo info(ECAD_ATTRIB_DESIGNINFO);
    // The cast comes before the address loses its type on the way through the message: the
    // receiver sees an untyped pointer, and the interface part need not lie at the start of the
    // object.
    Send(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_GLOBAL, static_cast<IPanGlobalAttributeInfo*>(&info));
    // The pointer form of any_cast gives null for a value of another type where the reference form
    // would throw.
    if (const boost::any* v = info.GetValue())
      if (const auto* list = boost::any_cast<CPanAttribList>(v))
        if (m_pDesignInfo->RestoreFromAttrValueVector(*list)) m_bDesignInfoLoaded = true;
  }
  return *m_pDesignInfo;
}

// The outputs are filled step by step: the page name first, then the design name, then the kind.
// GetEcadDesignName relies on the design name being there even when the result is false; on the
// two early exits the kind is left as the caller set it.
bool CEcadLogic::GetPageDesignInfo(int page, std::string& pageName, std::string& designName, int& kind) {
  CPanVUVDesignInfo& info = GetDesignInfo();
  pageName = info.GetPageName(page);
  auto design = info.GetDesign(long(page));
  if (!design) return false;
  designName = design->GetName();
  std::vector<CPanVUVDesignInfo::Page> schematic;
  if (!design->GetSchematicPages(schematic)) return false;
  for (const auto& p : schematic)
    if (p.GetNumber() == page) {
      kind = ECAD_PAGEKIND_SCHEMATIC;
      return true;
    }
  if (auto pcb = design->GetPcbPage(); pcb && pcb->GetNumber() == page) {
    kind = ECAD_PAGEKIND_PCB;
    return true;
  }
  if (auto pcb3d = design->GetPcb3DPage(); pcb3d && pcb3d->GetNumber() == page) {
    kind = ECAD_PAGEKIND_PCB3D;
    return true;
  }
  // The page belongs to the design but is none of its schematic, PCB or 3D pages.
  kind = ECAD_PAGEKIND_NONE;
  return false;
}

// Gives the schematic pages alone, for the design that holds the current page. Like the page
// queries below, it adds to the caller's vector without clearing it.
bool CEcadLogic::GetCurrentDesignPages(std::vector<int>& pages) {
  auto design = GetDesignInfo().GetDesign(long(GetPage()));
  std::vector<CPanVUVDesignInfo::Page> schematic;
  if (!design || !design->GetSchematicPages(schematic)) return false;
  for (const auto& p : schematic) pages.push_back(int(p.GetNumber()));
  return true;
}

// A schematic may have many pages, while the two board kinds yield one page or fail. An unknown
// kind returns false with the vector unchanged.
bool CEcadLogic::GetDesignPages(const std::string& name, int kind, std::vector<int>& pages) {
  auto design = GetDesignInfo().GetDesign(name);
  if (!design) return false;
  switch (kind) {
    case ECAD_PAGEKIND_SCHEMATIC: {
      std::vector<CPanVUVDesignInfo::Page> schematic;
      if (!design->GetSchematicPages(schematic)) return false;
      for (const auto& p : schematic) pages.push_back(int(p.GetNumber()));
      return true;
    }
    case ECAD_PAGEKIND_PCB:
    case ECAD_PAGEKIND_PCB3D: {
      auto p = kind == ECAD_PAGEKIND_PCB ? design->GetPcbPage() : design->GetPcb3DPage();
      if (!p) return false;
      pages.push_back(int(p->GetNumber()));
      return true;
    }
    default:
      return false;
  }
}

bool CEcadLogic::GetNetPages(const std::string& name, const std::string& net, std::vector<int>& pages) {
  auto design = GetDesignInfo().GetDesign(name);
  std::vector<CPanVUVDesignInfo::Net> nets;
  if (!design || !design->GetNets(nets)) return false;
  for (const auto& n : nets) {
    // The search goes on after a match, so nets sharing the name all contribute their pages. A
    // name that matches no net still returns true, with nothing added.
    if (n.GetName() != net) continue;
    std::vector<CPanVUVDesignInfo::Page> list;
    if (!n.GetPages(list)) return false;
    for (const auto& p : list) pages.push_back(int(p.GetNumber()));
  }
  return true;
}

bool CEcadLogic::GetPinPages(const std::string& name, const std::string& refdes, const std::string& pin,
                             std::vector<int>& pages) {
  auto design = GetDesignInfo().GetDesign(name);
  // A missing design becomes a missing component, so the single test below covers both.
  auto comp = design ? design->GetComponent(refdes) : nullptr;
  std::vector<CPanVUVDesignInfo::Page> list;
  if (!comp || !comp->GetPinPages(pin, list)) return false;
  for (const auto& p : list) pages.push_back(int(p.GetNumber()));
  return true;
}

bool CEcadLogic::GetComponentGatePages(const std::string& name, const std::string& refdes, const std::string& gate,
                                       std::vector<std::pair<std::string, int>>& pages) {
  auto design = GetDesignInfo().GetDesign(name);
  auto comp = design ? design->GetComponent(refdes) : nullptr;
  std::vector<CPanVUVDesignInfo::Placement> placements;
  if (!comp || !comp->GetPlacements(placements)) return false;
  // The page comes from the placement and the name from the gate. An empty request takes all
  // gates, and a gate without a name matches any request: asking for B among A, B and an unnamed
  // gate gives two entries. Placements without gates add nothing, so true may come with no
  // entries.
  for (const auto& placement : placements) {
    std::vector<CPanVUVDesignInfo::Gate> gates;
    if (!placement.GetGates(gates) || gates.empty()) continue;
    for (const auto& g : gates)
      if (gate.empty() || g.GetName().empty() || g.GetName() == gate)
        pages.emplace_back(g.GetName(), int(placement.GetPage()));
  }
  return true;
}
