// Cross-probing between the viewer control and its host, and the methods
// that work on the view's selection.
#include <CrossProbeRequest.h>
#include <EcadLogic.h>
#include <ole/variant.h>

#include "CrossProbeX.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

using ole::Variant;

bool CCrossProbeMngrX::Probe(CWnd* view, CEntityAccess* access, int action) {
  if (!view || !access) return false;
  PAN_CtlFileInfo info{};
  access->GetFile(info);
  int page = access->GetPage();
  std::string pageName, designName;
  int position = 0;
  if (auto* ecad = dynamic_cast<CEcadLogic*>(access)) ecad->GetPageDesignInfo(page, pageName, designName, position);
  CCrossProbeRequest request(action, info, designName, position);
  if (!m_pOwner) return false;
  m_pOwner->FireEvent(SORVANOX_EVENT_CROSSPROBEEVENT, {Variant(short(action))});
  return true;
}

namespace {

CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

// The probe list answers only for ECAD designs and 3D models.
bool ProbeDocument(ole::DispCall& c) { return Self(c).IsViewEcad() || Self(c).IsView3D(); }

}  // namespace

void CSorvanoXCtrl::AddCrossProbeMembers(ole::DispatchTable& d) {
  d.method(56, "GetNumCrossProbeEntities", VT_I4, {}, [](ole::DispCall& c) {
    long n = ProbeDocument(c) ? long(Self(c).CrossProbe().GetProbeEntities().size()) : 0;
    c.result() = Variant(LONG(n), VT_I4);
    return S_OK;
  });
  for (const auto& [id, name] : {std::pair<DISPID, const char*>{57, "GetCrossProbeEntityType"},
                                 std::pair<DISPID, const char*>{58, "GetCrossProbeEntityName"}}) {
    bool typeWanted = id == 57;
    d.method(id, name, VT_BSTR, {{VT_I4, "nIndex"}}, [typeWanted](ole::DispCall& c) {
      std::string text;
      const CrossProbeEntities& list = Self(c).CrossProbe().GetProbeEntities();
      LONG i = c.i4(0);
      if (ProbeDocument(c) && i >= 0 && size_t(i) < list.size()) text = typeWanted ? list[size_t(i)].first : list[size_t(i)].second;
      c.result() = Variant(text);
      return S_OK;
    });
  }
  d.method(59, "ClearCrossProbeEntities", VT_EMPTY, {}, [](ole::DispCall& c) {
    if (!ProbeDocument(c)) return S_OK;
    CSorvanoXCtrl& self = Self(c);
    self.CrossProbe().ClearProbeEntities();
    if (CNyxXView* view = self.ActiveView()) {
      view->ClearEcadSelection(FALSE, FALSE);
      view->RegisterCrossProbeDesign(self.CrossProbe().GetProbeEntities());
    }
    return S_OK;
  });
  // The view's selection: zoomed to in ECAD designs and 3D models, its
  // nets selected in ECAD designs.
  d.method(61, "ZoomSelected", VT_EMPTY, {}, [](ole::DispCall& c) {
    if (CNyxXView* view = Self(c).ActiveView(); view && ProbeDocument(c)) view->ZoomToSelection(FALSE);
    return S_OK;
  });
  d.method(62, "ShowNetConnectivity", VT_EMPTY, {}, [](ole::DispCall& c) {
    if (CNyxXView* view = Self(c).ActiveView(); view && Self(c).IsViewEcad()) view->ShowNetConnectivity(0);
    return S_OK;
  });
  d.method(60, "AddCrossProbeEntity", VT_EMPTY, {{VT_BSTR, "sType"}, {VT_BSTR, "sName"}}, [](ole::DispCall& c) {
    if (!ProbeDocument(c)) return S_OK;
    CSorvanoXCtrl& self = Self(c);
    self.CrossProbe().AddProbeEntity(c.text(0), c.text(1));
    if (CNyxXView* view = self.ActiveView()) view->RegisterCrossProbeDesign(self.CrossProbe().GetProbeEntities());
    return S_OK;
  });
  d.method(122, "GetNumCrossProbeHits", VT_I4, {}, [](ole::DispCall& c) {
    CNyxXView* view = Self(c).ActiveView();
    c.result() = Variant(LONG(view ? view->GetNumCrossProbeHits() : 0), VT_I4);
    return S_OK;
  });
  d.method(123, "ShowCrossProbeHit", VT_EMPTY, {{VT_I4, "nIndex"}}, [](ole::DispCall& c) {
    if (CNyxXView* view = Self(c).ActiveView()) view->SelectCrossProbeEntry(int(c.i4(0)));
    return S_OK;
  });
}
