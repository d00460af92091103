// The cross-probe target of a partner view: choosing the representation,
// finding the occurrences of probed entities and showing one of them.
#include <CrossProbeTarget.h>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <NavigationPanel.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/panview.h>

#include <algorithm>

namespace {

// Between a component instance and its gate, and between a component and
// its pin, in the labels of occurrences.
constexpr char ECAD_GATE_SEPARATOR[] = ".";
constexpr char ECAD_PIN_SEPARATOR[] = "-";

// The text before and after the first delimiter; all and nothing without one.
std::pair<std::string, std::string> Cut(const std::string& name) {
  // Only the first delimiter splits the name; further ones stay in the second part. The whole
  // length of the delimiter is skipped, so it may be longer than one character.
  size_t at = name.find(ECAD_CROSSPROBE_DELIMITER);
  if (at == std::string::npos) return {name, ""};
  return {name.substr(0, at), name.substr(at + std::string(ECAD_CROSSPROBE_DELIMITER).size())};
}

}  // namespace

// The selector is emptied first, then the display and the navigation panel are brought into line
// with the empty selection.
void CCrossProbeTarget::ClearEcadSelection() {
  CEcadSelector* selector = m_pView ? m_pView->GetEcadSelector() : nullptr;
  if (!selector) return;
  selector->Clear(false, false);
  selector->ShowSelection();
  selector->FillNavigationPanel(m_pView->GetNavigationPanel());
}

// The occurrences are dropped in any case; the selection shown in the view goes only on request.
void CCrossProbeTarget::Reset(bool clearHighlight) {
  if (clearHighlight && m_pView) {
    if (m_pView->Is3DView()) Clear3DSelection();
    else ClearEcadSelection();
  }
  m_entries.clear();
}

// Walks the model tree from the start node and appends each component instance whose name equals
// the key. The result tells whether the list holds anything, including what the caller had put in,
// so pass an empty list to learn about this search alone.
bool CCrossProbeTarget::Find3DNodes(const std::string& type, const std::string& name, std::vector<uint32_t>& nodes,
                                    uint32_t start) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return !nodes.empty();
  // A gate or pin after the instance's name is no part of the model's names.
  const std::string key = name.substr(0, name.find_first_of(ECAD_CROSSPROBE_DELIMITER));
  // Walked with a list of its own: a node the engine names twice, or as its
  // own descendant, is visited once.
  std::vector<uint32_t> pending{start}, seen;
  while (!pending.empty()) {
    uint32_t node = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
    seen.push_back(node);
    char text[256] = {};
    bool named = false;
    // A node whose name cannot be read is logged and counts as unnamed, but its children are still
    // visited.
    try {
      named = control->GetName(text, PAN_EntityRef(node, nullptr));
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    if (named && text[0] && type == ECAD_ENTITY_TYPE_COMPINST && key == text) nodes.push_back(node);
    // The engine returns the children in a global memory block through hList. This function frees
    // the block, even when it could not be locked.
    DOLV_EntityListRequest children{node, nullptr, 0, 0, 0, nullptr};
    try {
      control->GetChildNodes(children);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    std::vector<uint32_t> below;
    if (children.hList) {
      if (const auto* items = static_cast<const DOLV_EntityItem*>(::GlobalLock(children.hList))) {
        for (int32_t i = 0; i < children.nCount; ++i) below.push_back(items[i].nId);
        ::GlobalUnlock(children.hList);
      }
      ::GlobalFree(children.hList);
    }
    // Children in their order: the last pushed is taken first.
    pending.insert(pending.end(), below.rbegin(), below.rend());
  }
  return !nodes.empty();
}

void CCrossProbeTarget::Clear3DSelection() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  try {
    // Mode 0 takes one entity out of the selection, where Select3DNodes uses 2 to replace and 1 to
    // add. An exception ends the loop, and the view is told about the selection all the same.
    for (uint32_t id : control->GetSelectedIds()) control->SelectEntity(0, PAN_EntityRef(id, nullptr));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // The view's own copy of the selection and its model tab follow.
  m_pView->OnSelectionChanged3D();
}

// A negative page stands for the current one. Without a logic the default PageInfo is returned.
CCrossProbeTarget::PageInfo CCrossProbeTarget::GetPageInfo(int page) {
  PageInfo info;
  CEcadLogic* logic = m_pView ? m_pView->GetEcadLogic() : nullptr;
  if (logic) logic->GetPageDesignInfo(page < 0 ? logic->GetPage() : page, info.name, info.design, info.kind);
  return info;
}

std::string CCrossProbeTarget::GetPageName(int page) { return GetPageInfo(page).name; }

std::string CCrossProbeTarget::GetCurrentDesignName() { return GetPageInfo(-1).design; }

int CCrossProbeTarget::GetCurrentPageKind() { return GetPageInfo(-1).kind; }

// Pages count from 1. A kind goes into the set once, however many pages of the design have it, and
// an unknown design leaves the set as it was.
void CCrossProbeTarget::CollectKinds(const std::string& design, std::set<int>& kinds) {
  CEcadLogic* logic = m_pView ? m_pView->GetEcadLogic() : nullptr;
  if (!logic) return;
  // The engine's count: the view's copy of the file record may not be
  // filled yet while its document loads.
  int32_t pages = 0;
  ::SendMessage(logic->GetControlWindow(), PAN_CTLM_GETNUMPAGES, 0, LPARAM(&pages));
  if (pages <= 0) pages = m_pView->GetFileInfo().nPages;
  for (int page = 1; page <= pages; ++page) {
    std::string pageName, name;
    int kind = 0;
    if (logic->GetPageDesignInfo(page, pageName, name, kind) && name == design) kinds.insert(kind);
  }
}

// Picks the design and the kind of page to probe in. A design that no page here belongs to is
// replaced by the design of the current page. The result is always true.
bool CCrossProbeTarget::ChooseTarget(const std::string& design, int kind, std::string& outDesign, int& outKind) {
  outKind = 0;
  std::string name = design;
  std::set<int> kinds;
  CollectKinds(name, kinds);
  if (kinds.empty()) {
    name = GetCurrentDesignName();
    CollectKinds(name, kinds);
    // This leaves at least one kind to choose from, even if no page is listed for the current
    // design.
    if (kinds.empty()) kinds.insert(GetCurrentPageKind());
  }
  // The first wanted kind that exists wins, and the probe's own kind is the last resort. For kind
  // 1, a design with kinds 1 and 3 gives 3, and one with only kind 1 gives 1. The last resort is
  // not checked against the set.
  auto pick = [&](int a, int b, int otherwise) { return kinds.count(a) ? a : kinds.count(b) ? b : otherwise; };
  switch (kind) {
    case 1: outKind = pick(2, 3, 1); break;
    case 2: outKind = pick(1, 3, 2); break;
    case 3: outKind = pick(2, 1, 3); break;
    default: outKind = kind; break;
  }
  outDesign = name;
  return true;
}

void CCrossProbeTarget::GoToPage(int page) {
  CEcadLogic* logic = m_pView ? m_pView->GetEcadLogic() : nullptr;
  // A page that is already shown is not set again, so repeated calls cost no page change.
  if (!logic || logic->GetPage() == page) return;
  // The view state proxy has precedence; the logic changes the page itself only when there is no
  // proxy.
  if (IPanViewStateProxy* proxy = m_pView->GetViewStateProxy()) proxy->SetPage(page, FALSE);
  else logic->SetPage(page, 1);
}

// Each probe replaces the former occurrences. Pairs without a type or a name are passed over.
void CCrossProbeTarget::ProbeEntities(const CrossProbeEntities& entities, const std::string& design, int kind) {
  m_entries.clear();
  for (const auto& [type, name] : entities)
    if (!type.empty() && !name.empty()) AddEntries(design, kind, type, name);
}

// Kind 1 is answered by lookups over the pages of the design without leaving the current page.
// Kinds 2 and 3 need exactly one page of that kind and switch to it before they search.
void CCrossProbeTarget::AddEntries(const std::string& design, int kind, const std::string& type,
                                   const std::string& name) {
  CEcadLogic* logic = m_pView ? m_pView->GetEcadLogic() : nullptr;
  if (!logic) return;
  if (kind == 1) {
    if (type == ECAD_ENTITY_TYPE_NET) {
      std::vector<int> pages;
      logic->GetNetPages(design, name, pages);
      // One occurrence is made for each page the net is on. On a page named Main, net GND gets the
      // label "Main: GND".
      for (int page : pages) m_entries.push_back({page, type, name, GetPageName(page) + ": " + name});
    } else if (type == ECAD_ENTITY_TYPE_COMPINST) {
      auto [instance, gate] = Cut(name);
      std::vector<std::pair<std::string, int>> pages;
      logic->GetComponentGatePages(design, instance, gate, pages);
      for (const auto& [g, page] : pages) {
        // Instance U1 with gate A on page Main is labelled "Main: U1.A"; without a gate the dot is
        // left out. The stored name uses the probe delimiter instead, so it can be cut apart again
        // later.
        std::string label = GetPageName(page) + ": " + instance + (g.empty() ? "" : ECAD_GATE_SEPARATOR + g);
        m_entries.push_back({page, type, instance + ECAD_CROSSPROBE_DELIMITER + g, label});
      }
    } else if (type == ECAD_ENTITY_TYPE_PIN) {
      // A pin is looked up by component and pin, so a name without the delimiter has no occurrence
      // here.
      if (name.find(ECAD_CROSSPROBE_DELIMITER) == std::string::npos) return;
      auto [component, pin] = Cut(name);
      std::vector<int> pages;
      logic->GetPinPages(design, component, pin, pages);
      for (int page : pages)
        m_entries.push_back({page, type, name, GetPageName(page) + ": " + component + ECAD_PIN_SEPARATOR + pin});
    }
    return;
  }
  if (kind == 2) {
    std::vector<int> pages;
    logic->GetDesignPages(design, 2, pages);
    // With no page or several, there is no telling which one to show, so nothing is added.
    if (pages.size() != 1) return;
    int page = pages.front();
    // FindEntitiesByName takes no page, so the page has to be current before the search.
    GoToPage(page);
    CVecEntityList found;
    if (type == ECAD_ENTITY_TYPE_NET) {
      if (logic->FindEntitiesByName(found, type, name) > 0)
        m_entries.push_back({page, type, name, GetPageName(page) + ": " + name});
    } else if (type == ECAD_ENTITY_TYPE_COMPINST) {
      // The gate is cut off for this kind: a probe for gate A of U1 looks for U1 and stores that
      // shorter name.
      std::string instance = Cut(name).first;
      if (logic->FindEntitiesByName(found, type, instance) > 0)
        m_entries.push_back({page, type, instance, GetPageName(page) + ": " + instance});
    } else if (type == ECAD_ENTITY_TYPE_PIN) {
      auto [component, pin] = Cut(name);
      if (name.find(ECAD_CROSSPROBE_DELIMITER) == std::string::npos) component.clear();
      if (logic->FindEntitiesByName(found, type, name) > 0)
        m_entries.push_back({page, type, name, GetPageName(page) + ": " + component + ECAD_PIN_SEPARATOR + pin});
    }
  }
  if (kind == 3) {
    // The 3D model of the board holds component instances only.
    std::vector<int> pages;
    // A probe that cannot be answered in 3D also removes the old selection, so the model does not
    // go on showing the previous probe.
    if (type != ECAD_ENTITY_TYPE_COMPINST || !logic->GetDesignPages(design, 3, pages) || pages.size() != 1) {
      Clear3DSelection();
      return;
    }
    int page = pages.front();
    GoToPage(page);
    std::vector<uint32_t> nodes;
    // However many nodes carry the name, they make one occurrence. The node IDs are not kept;
    // Select3DNodes searches for them again.
    if (Find3DNodes(type, name, nodes)) m_entries.push_back({page, type, name, GetPageName(page) + ": " + name});
    else Clear3DSelection();
  }
}

void CCrossProbeTarget::Select3DNodes(const CrossProbeOccurrence& occurrence) {
  std::vector<uint32_t> nodes;
  CDOLVControl* control = m_pView->GetViewControl();
  bool found = Find3DNodes(occurrence.type, occurrence.name, nodes);
  // The list starts empty, so a hit also proves that there is a view control. This is why the
  // pointer can be used below without a check of its own.
  if (!found) {
    Clear3DSelection();
    return;
  }
  try {
    control->ClearSels();
    // The first replaces the selection, the others join it.
    for (size_t i = 0; i < nodes.size(); ++i) control->SelectEntity(i == 0 ? 2 : 1, PAN_EntityRef(nodes[i], nullptr));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  m_pView->OnSelectionChanged3D();
}

// Shows one occurrence: its page first, then the selection, then the zoom, which depends on the
// selection. A 3D view selects nodes and any other view selects ECAD entities.
void CCrossProbeTarget::OnSelectionChange(const CrossProbeOccurrence& occurrence) {
  if (m_pView && m_pView->Is3DView()) {
    GoToPage(occurrence.page);
    Select3DNodes(occurrence);
    Zoom();
    return;
  }
  CEcadLogic* logic = m_pView ? m_pView->GetEcadLogic() : nullptr;
  if (!logic) return;
  GoToPage(occurrence.page);
  CVecEntityList found;
  logic->FindEntitiesByName(found, occurrence.type, occurrence.name);
  CEcadSelector* selector = m_pView->GetEcadSelector();
  if (!selector) return;
  // The old selection goes even if the search found nothing. Entities are added one by one, and
  // the display and the panel are updated once after the last.
  selector->Clear(false, false);
  for (const IVecEntityPtr& entity : found) selector->AddEntity(entity, false, false);
  selector->ShowSelection();
  selector->FillNavigationPanel(m_pView->GetNavigationPanel());
  Zoom();
}

void CCrossProbeTarget::Zoom() {
  // Setting 1, the default, zooms to the selection and 2 shows the whole page; other values leave
  // the view alone. The view pointer is not checked here, so callers must have done so.
  int zoom = CProfileUtils::GetProfileIntA("ECAD", "ECAD_CROSSPROBE_ZOOM", 1);
  if (zoom == 1) {
    m_pView->ZoomToSelection(FALSE);
  } else if (zoom == 2) {
    tagPAN_Rect page{};
    CEcadLogic* logic = m_pView->GetEcadLogic();
    if (logic && m_pView->GetPageRange(page, TRUE)) logic->SetViewExtents(page);
  }
}
