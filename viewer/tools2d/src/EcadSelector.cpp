// The ECAD selection of a view: selecting, highlighting with the frame
// animation, zooming, the navigation panel's feed and the probes.
#include <EcadSelector.h>

#include <CrossProbeManager.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadLogic.h>
#include <NavigationPanel.h>
#include <SnapHits.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
constexpr char kSection[] = "ECAD";

void AddName(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}
}  // namespace

CEcadSelector::CEcadSelector(CEcadLogic* access, CWnd* view, CCrossProbeMngrBase* manager,
                             IPanConvertView* viewInterface)
    : m_pView(view), m_pViewInterface(viewInterface), m_pAccess(access), m_pManager(manager) {
  if (CProfileUtils::GetProfileStringA(kSection, "ECAD_3D_ENTITYSELECTIONCOLOR", "").IsEmpty())
    CProfileUtils::WriteProfileColor(kSection, "ECAD_3D_ENTITYSELECTIONCOLOR", RGB(255, 255, 0));
}

CEcadSelector::~CEcadSelector() {
  ClearEntities();
  KillHighlightTimer();
}

bool CEcadSelector::PickAt(CDOLVControl* control, UINT flags, int x, int y, const std::vector<int>* selectableTypes,
                           bool notifyClear) {
  if (!m_pAccess || !control || !control->GetSafeHwnd()) return false;
  // Three pixels in world units.
  const double step = std::sqrt(4.5);
  tagPAN_Point a{double(x), double(y), 0}, b{x + step, y + step, 0};
  IgnoreDOLVError([&] {
    control->ClientToWorld(a);
    control->ClientToWorld(b);
  });
  const double tolerance = std::hypot(b.x - a.x, b.y - a.y);
  const bool extend = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
  std::vector<std::string> types;
  if (selectableTypes) CollectSearchableEntityTypes(m_pAccess, selectableTypes, types);
  // Nothing may be picked: a plain click empties the selection, and the
  // cross-probing partners hear of it whatever the caller asked.
  if (selectableTypes && types.empty()) {
    if (!extend) Clear(true, true);
    return false;
  }
  IVecEntityPtr entity;
  if (!HitEntityAt(m_pAccess, CPanPoint(a.x, a.y, 0), tolerance, selectableTypes ? &types : nullptr, entity) ||
      !entity) {
    if (!extend) Clear(true, notifyClear);
  } else if (flags & MK_CONTROL) {
    // The entity leaves the selection when it was in it, else joins it.
    CVecEntityList kept;
    bool dropped = false;
    for (const IVecEntityPtr& e : m_selection) {
      if (e && e->GetName() == entity->GetName() && e->GetTypeName() == entity->GetTypeName())
        dropped = true;
      else
        kept.push_back(e);
    }
    if (dropped) {
      Clear(true, kept.empty());
      for (size_t i = 0; i < kept.size(); ++i) AddEntity(kept[i], true, i + 1 == kept.size());
    } else {
      AddEntity(entity, true, true);
    }
  } else {
    if (!(flags & MK_SHIFT)) Clear(true, false);
    AddEntity(entity, true, true);
  }
  return true;
}

bool CEcadSelector::HitEntityAt(CEcadLogic* access, const CPanPoint& at, double tolerance,
                                const std::vector<std::string>* types, IVecEntityPtr& entity) {
  entity = nullptr;
  if (!access) return false;
  C2DSnapHitsInfo hits;
  if (!access->HitTest2D(hits, at, tolerance, tolerance, 0, IVec2DSnap::PAN_SNAP_DEFAULT,
                         IPan2DGeometry::PAN_GEOM_POINT | IPan2DGeometry::PAN_GEOM_POLY |
                             IPan2DGeometry::PAN_GEOM_POLYPOLYGON | IPan2DGeometry::PAN_GEOM_ARC |
                             IPan2DGeometry::PAN_GEOM_TEXTBBOX | IPan2DGeometry::PAN_GEOM_LINE |
                             IPan2DGeometry::PAN_GEOM_RECTANGLE,
                         types, 0, 0))
    return false;
  uint16_t kind = 0;
  CPanPoint first;
  IPan2DGeometryPtr geometry;
  if (!hits.GetFirstHit(kind, first, geometry, entity)) entity = nullptr;
  return true;
}

std::string CEcadSelector::MakeEntityKey(const IVecEntityPtr& entity) {
  return entity ? entity->GetTypeName() + "#" + entity->GetName() : std::string();
}

bool CEcadSelector::IsSelected(const IVecEntityPtr& entity) const {
  return entity && m_index.count(MakeEntityKey(entity)) != 0;
}

void CEcadSelector::ClearEntities() {
  m_selection.clear();
  m_index.clear();
}

bool CEcadSelector::IsProbing() const {
  return m_pManager && m_pView && m_pManager->IsRegistered(m_pView);
}

void CEcadSelector::Clear(bool resetProbes, bool notify) {
  ClearEntities();
  if (!IsProbing()) return;
  if (resetProbes) m_pManager->ClearProbeEntities();
  if (notify) {
    m_pManager->Probe(m_pView, m_pAccess, 0);
    if (m_pViewInterface) m_pViewInterface->ResetCrossProbeTarget();
  }
}

void CEcadSelector::AddEntity(const IVecEntityPtr& entity, bool addProbe, bool notify) {
  if (!entity || !m_pAccess || IsSelected(entity)) return;
  m_selection.push_back(entity);
  m_index[MakeEntityKey(entity)] = entity;
  if (!IsProbing()) return;
  std::string type = entity->GetTypeName(), name;
  m_pAccess->GetCrossProbeKey(type, name, entity);
  if (type.empty()) return;
  if (addProbe) m_pManager->AddProbeEntity(type, name);
  if (notify) {
    m_pManager->Probe(m_pView, m_pAccess, 0);
    if (m_pViewInterface) m_pViewInterface->ResetCrossProbeTarget();
  }
}

int CEcadSelector::SelectNetConnectivity(bool probe) {
  if (!m_pAccess || !CanShowNetConnectivity()) return 0;
  CVecEntityList connected;
  if (m_pAccess->GetConnectedEntities(connected, m_selection.front()) == 0) return 1;
  ClearEntities();
  if (IsProbing()) m_pManager->ClearProbeEntities();
  for (const IVecEntityPtr& entity : connected) AddEntity(entity, true, false);
  if (probe && IsProbing()) m_pManager->Probe(m_pView, m_pAccess, 0);
  return 1;
}

bool CEcadSelector::CanShowNetConnectivity() const {
  if (m_selection.size() != 1) return false;
  const IVecEntityPtr& entity = m_selection.front();
  std::string type = entity->GetTypeName();
  if (type == ECAD_ENTITY_TYPE_NET) return false;
  if (type == ECAD_ENTITY_TYPE_COMPINST) return true;
  boost::any net;
  return entity->GetAttribute(ECAD_ENTITY_TYPE_NET, net) && !PanAny::ToString(net).empty();
}

bool CEcadSelector::CanDescend() const {
  if (m_selection.size() != 1) return false;
  boost::any value;
  return m_selection.front()->GetAttribute(ECAD_ATTRIB_LINK, value);
}

int CEcadSelector::GetLinkedPage() const {
  if (!m_pAccess || !CanDescend()) return -1;
  boost::any value;
  m_selection.front()->GetAttribute(ECAD_ATTRIB_LINK, value);
  if (const long* n = boost::any_cast<long>(&value)) return int(*n);
  if (const int* n = boost::any_cast<int>(&value)) return *n;
  if (const double* d = boost::any_cast<double>(&value)) return *d == double(int(*d)) ? int(*d) : -1;
  std::string text = PanAny::ToString(value);
  if (text.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  long page = std::strtol(text.c_str(), &end, 10);
  if (errno || end == text.c_str() || *end) return -1;
  return int(page);
}

// ---- highlight -------------------------------------------------------------------

bool CEcadSelector::SelectionRange(CVecEntityList& shown, CPanRange& range) {
  m_pAccess->CollectMixedEntities(shown, m_selection);
  for (const IVecEntityPtr& entity : shown) {
    CPanRange box;
    if (!entity || !entity->GetExtents(box, 0)) continue;
    if (box.high.x < box.low.x || box.high.y < box.low.y) continue;
    range.Union(box);
  }
  return range.IsValid();
}

void CEcadSelector::KillHighlightTimer() {
  if (!m_bTimerRunning) return;
  m_bTimerRunning = false;
  if (m_pView && m_pView->GetSafeHwnd()) ::KillTimer(m_pView->GetSafeHwnd(), kHighlightTimer);
  if (m_nThreadTimer) ::KillTimer(nullptr, std::exchange(m_nThreadTimer, 0));
}

void CEcadSelector::StopHighlightTimer() {
  if (m_nTimerStep <= 0 && !m_bTimerRunning) return;
  m_nTimerStep = 0;
  m_nMargin = 0;
  KillHighlightTimer();
}

void CEcadSelector::ShowInvisibleMessage() {
  AfxMessageBox(CTranslationUtils::sTranslate("IDS_ENTITYINVISIBLE", "Entity is invisible"));
}

bool CEcadSelector::HighlightSelection() {
  if (!m_pAccess) return false;
  if (m_nHighlight != -1) {
    m_pAccess->EndHighlight(m_nHighlight);
    m_nHighlight = -1;
  }
  StopHighlightTimer();
  if (m_selection.empty()) return true;
  CVecEntityList shown;
  CPanRange range;
  if (SelectionRange(shown, range)) {
    int colour = CProfileUtils::GetProfileIntA(kSection, "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) == 1
                     ? -1
                     : int(CProfileUtils::GetProfileColor(kSection, "ECAD_3D_ENTITYSELECTIONCOLOR", RGB(255, 255, 0)));
    int mode = CProfileUtils::GetProfileIntA(kSection, "ECAD_HIGHLIGHT_MODE", 2);
    m_nHighlight = m_pAccess->ShowEntities(2, shown, mode, colour, true);
    m_nTimerStep = 0;
    m_nMargin = 0;
    m_bTimerRunning = true;
    if (m_pView && m_pView->GetSafeHwnd()) ::SetTimer(m_pView->GetSafeHwnd(), kHighlightTimer, 50, nullptr);
    else m_nThreadTimer = ::SetTimer(nullptr, 0, 50, nullptr);
    return true;
  }
  // Nothing of the selection lies on this page: abstract types (a net is
  // drawn only through its members) say nothing.
  for (const IVecEntityPtr& entity : m_selection) {
    if (!m_pAccess->FindEntityDefinition(entity->GetTypeName()).IsAbstract()) {
      ShowInvisibleMessage();
      break;
    }
  }
  return true;
}

bool CEcadSelector::ShowSelection() {
  HighlightSelection();
  if (!m_pViewInterface) return false;
  m_pViewInterface->RefreshEntityPropDlg();
  return true;
}

bool CEcadSelector::ZoomToSelection(bool probePartners) {
  if (!m_pAccess) return false;
  if (!m_selection.empty()) {
    CVecEntityList shown;
    CPanRange range;
    if (SelectionRange(shown, range)) {
      double w = range.high.x - range.low.x, h = range.high.y - range.low.y;
      // A point grows by one unit on each side: a 2 by 2 window around it.
      if (w == 0) w = h == 0 ? 2 : h;
      if (h == 0) h = w;
      tagPAN_Rect extents{{range.low.x - w / 2, range.low.y - h / 2, range.low.z},
                          {range.high.x + w / 2, range.high.y + h / 2, range.high.z}};
      m_pAccess->SetViewExtents(extents);
    } else {
      ShowInvisibleMessage();
    }
  }
  if (probePartners && IsProbing()) m_pManager->Probe(m_pView, m_pAccess, 1);
  return true;
}

void CEcadSelector::OnHighlightTimer() {
  if (!m_pAccess || !m_pView) return;
  HWND engine = m_pAccess->GetControlWindow();
  if (m_nTimerStep > 7) {
    StopHighlightTimer();
    if (engine) ::InvalidateRect(engine, nullptr, TRUE);
    return;
  }
  if (m_nTimerStep == 0) m_nMargin = 24;
  else if (m_nTimerStep % 2 == 0) m_nMargin -= 6;
  ++m_nTimerStep;
  if (!engine) return;
  RECT client{};
  ::GetClientRect(engine, &client);
  double area = double(client.right - client.left) * double(client.bottom - client.top);
  if (area <= 0) return;
  HDC dc = ::GetDC(engine);
  if (!dc) return;
  HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  int oldRop = ::SetROP2(dc, R2_XORPEN);
  int oldMap = ::SetMapMode(dc, MM_TEXT);
  int oldFill = ::SetPolyFillMode(dc, ALTERNATE);
  for (const IVecEntityPtr& entity : m_selection) {
    CPanRange range;
    if (!entity || !entity->GetExtents(range, 0)) continue;
    tagPAN_Point a{range.low.x, range.low.y, range.low.z}, b{range.high.x, range.high.y, range.high.z};
    m_pAccess->WorldToClient(a);
    m_pAccess->WorldToClient(b);
    double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    // Corners that meet in x or y make the ratio infinite: small.
    bool small = (dx * dy == 0 || area / (dx * dy) > 10000) && dy <= 16 && dx <= 16;
    if (!small) continue;
    int m = m_nMargin, x1 = int(a.x), y1 = int(a.y), x2 = int(b.x), y2 = int(b.y);
    ::MoveToEx(dc, x1 - m, y2 + m, nullptr);
    ::LineTo(dc, x1 - m, y1 - m);
    ::LineTo(dc, x2 + m, y1 - m);
    ::LineTo(dc, x2 + m, y2 + m);
    ::LineTo(dc, x1 - m, y2 + m);
  }
  ::SetPolyFillMode(dc, oldFill);
  ::SetMapMode(dc, oldMap);
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::ReleaseDC(engine, dc);
}

// ---- navigation panel ---------------------------------------------------------------

bool CEcadSelector::FillNavigationPanel(CNavigationPanel* panel) {
  if (!panel || !m_pAccess) return false;
  if (m_selection.empty()) {
    panel->Reset();
    return true;
  }
  std::vector<std::string> components, nets, pins;
  for (const IVecEntityPtr& entity : m_selection) {
    std::string type = entity->GetTypeName();
    if (type == ECAD_ENTITY_TYPE_COMPINST) components.push_back(entity->GetName());
    else if (type == ECAD_ENTITY_TYPE_NET) nets.push_back(entity->GetName());
    else if (type == ECAD_ENTITY_TYPE_PIN) pins.push_back(entity->GetName());
  }
  if (!pins.empty()) {
    std::vector<std::string> owners, pinNets;
    m_pAccess->CollectPins(owners, pins, true);
    m_pAccess->CollectPins(pinNets, pins, false);
    for (const auto& name : owners) AddName(components, name);
    for (const auto& name : pinNets) AddName(nets, name);
  }
  panel->ShowNames(components, ECAD_ENTITY_TYPE_COMPINST);
  panel->ShowNames(nets, ECAD_ENTITY_TYPE_NET);
  panel->ShowNames(pins, ECAD_ENTITY_TYPE_PIN);
  return true;
}
