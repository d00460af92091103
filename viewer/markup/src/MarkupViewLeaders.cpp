// 3D leaders that show vertex coordinates follow the current user
// coordinate system: their labels are written again in the system each one
// refers to (the world system when that one is gone), in the file's units;
// an edited one takes the system, unit and font of the vertex dimension dialog.
#include <MarkupMeasure.h>
#include <MarkupView.h>
#include <MeasureFormat3D.h>
#include <VertexDimensionDlg.h>
#include <UserCoordSys.h>
#include <ViewStateMngr.h>
#include <Tool3DDialogs.h>
#include <unitutils.h>

#include <cstring>

#include "MarkupEntityRead.h"

using namespace markup_detail;

namespace {

struct LeaderContext {
  CMarkupView* view;
  CMarkupControl* markup;
  int markupIndex;
  CUserCoordSysMngr* systems;
  CViewStateMngr* states;
  int fileUnits;
  int digits;
};

}  // namespace

int CMarkupView::RelabelCoordinateLeaders() {
  CMarkupControl* markup = GetMarkupControl();
  int kind = MapEntityCode(1040);
  if (!markup || !markup->HasWindow() || kind <= 0) return 0;
  LeaderContext context{this, markup, markup->GetActiveMarkupIndex(), GetUserCoordSysMngr(), GetViewStateMngr(),
                        GetDocumentUnits(), MeasureDecimalDigits()};
  auto callback = [](MRK_CtlEntity* rec, void* p) -> int {
    auto& c = *static_cast<LeaderContext*>(p);
    if (rec->nMarkup != c.markupIndex || c.view->Get3DLeaderState(*rec) != 2) return MRK_ENUM_KEEP;
    if (!rec->plugin.pData || rec->plugin.nSize < 1090) return MRK_ENUM_KEEP;
    char* data = static_cast<char*>(rec->plugin.pData);
    CPanPoint point(Get<double>(data, 8), Get<double>(data, 16), Get<double>(data, 24));
    if (c.systems) {
      int ref = ReadEntityReference(c.markup, rec->nId, c.systems);
      if (CUserCoordSystem* system = ref > 0 ? c.systems->Find(ref) : nullptr) {
        point = system->WorldToLocal(point);
      } else if (ref != 0) {
        // The system is gone: the leader now refers to the world system,
        // keeping its saved view.
        std::vector<std::pair<IPanUserPersistDataSet*, int>> refs;
        if (c.states) {
          int state = ReadEntityReference(c.markup, rec->nId, c.states);
          if (state != -1) refs.emplace_back(c.states, state);
        }
        refs.emplace_back(c.systems, 0);
        WriteEntityReferences(*rec, refs);
      }
    }
    double xyz[3] = {point.x, point.y, point.z};
    short from = Get<int16_t>(data, 1088);
    if (from != c.fileUnits) CUnitUtils::ConvertPhysPoints(xyz, 1, from, (short)c.fileUnits);
    std::string label = "(" + FormatMeasureValue(xyz[0], c.digits) + ", " + FormatMeasureValue(xyz[1], c.digits) +
                        ", " + FormatMeasureValue(xyz[2], c.digits) + ")";
    size_t room = std::min<size_t>(1024, (size_t)rec->plugin.nSize - 64);
    std::memset(data + 64, 0, room);
    std::memcpy(data + 64, label.data(), std::min(label.size(), room - 1));
    return MRK_ENUM_CHANGED;
  };
  return markup->EnumEntities(MRK_SCOPE_MARKUP, kind, callback, &context);
}

LRESULT CMarkupView::OnUserCoordSysMessage(WPARAM w, LPARAM) {
  // A change of the current system (w non-zero) relabels; the dialog's
  // close notice (w 0) is the main view's.
  if (w) {
    RelabelCoordinateLeaders();
    return 0;
  }
  return OnToolClosed(WM_NYX_USERCOORDSYS_CLOSED);
}

MRK_CtlFont CMarkupView::MakeMarkupFont(const LOGFONTA& lf) {
  MRK_CtlFont font{};
  font.lf = lf;
  font.dValues[0] = lf.lfWidth;
  font.dValues[1] = lf.lfHeight;
  font.dValues[2] = 0;
  return font;
}

void CMarkupView::EditCoordinateLeader(MRK_CtlEntity& rec,
                                       std::vector<std::pair<IPanUserPersistDataSet*, int>>& refs) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !rec.plugin.pData || rec.plugin.nSize < 1096) return;
  char* data = static_cast<char*>(rec.plugin.pData);
  CUserCoordSysMngr* systems = GetUserCoordSysMngr();
  const int system = systems ? ReadEntityReference(markup, rec.nId, systems) : -1;
  CVertexDimensionDlg dlg(this, systems, Get<int16_t>(data, 1088), (short)GetDocumentUnits(), Get<int32_t>(data, 1092));
  for (int i = 0; i < 3; ++i) dlg.m_vertex[i] = Get<double>(data, 8 + 8 * i);
  dlg.m_nCoordSysId = system;
  dlg.m_font = rec.font.lf;
  if (dlg.DoModal() != IDOK) return;
  // The entity keeps the view it was made in; its system is the one chosen.
  if (CViewStateMngr* states = GetViewStateMngr()) {
    const int state = ReadEntityReference(markup, rec.nId, states);
    if (state != -1) refs.emplace_back(states, state);
  }
  if (systems) refs.emplace_back(systems, dlg.m_nCoordSysId);
  rec.font = MakeMarkupFont(dlg.m_font);
  Put<int16_t>(data, 1088, dlg.m_nDisplayUnit);
  Put<int32_t>(data, 1092, dlg.m_bAppendUnit);
  std::string label;
  FormatPoint3D(label, CPanPoint(dlg.m_shown[0], dlg.m_shown[1], dlg.m_shown[2]), MeasureDecimalDigits());
  std::memset(data + 64, 0, 1024);
  std::memcpy(data + 64, label.data(), std::min<size_t>(label.size(), 1023));
}
