// Measurements placed as markup entities: the measurement record handed to
// the view becomes points of a measurement tool, and the control's entity
// data request fills the measured text, unit, angles and anchors into the
// plug-in's data; the vertex snap of the 3D measurement page.
#include <DOLVControl.h>
#include <IPanDMS.h>
#include <MarkupEntityFlags.h>
#include <MarkupView.h>
#include <MeasureDlg2D.h>
#include <MeasureSheet2D.h>
#include <NyxMarkupControl.h>
#include <Snap3D.h>
#include <UserCoordSys.h>
#include <ViewStateMngr.h>
#include <uilang.h>

#include "MarkupEntityRead.h"

#include <cstddef>
#include <cstring>

using namespace markup_detail;

namespace {

// Named both in the presence check of the vertex snap and in the message shown when the check
// fails.
constexpr char kLeader3DPlugIn[] = "rir_qoswen.dll";

// Capacity counts the terminator and must be at least 1, since 0 would wrap in the unsigned
// subtraction. With 408, at most 407 characters are copied and the terminator lands no later than
// offset + 407. Longer text is cut, and bytes behind the terminator keep their old content.
void PutText(char* data, int offset, int capacity, const std::string& text) {
  size_t n = std::min(text.size(), (size_t)capacity - 1);
  std::memcpy(data + offset, text.data(), n);
  data[offset + n] = 0;
}

// Copies 24 bytes, so points at 360 and 384 fill the block up to 407 without touching a field at
// 408.
void PutPoint(char* data, int offset, const double* p) { std::memcpy(data + offset, p, 3 * sizeof(double)); }

// Packed records may leave their doubles unaligned.
tagPAN_Point Point(const double* p) {
  // A byte copy has no alignment demand, whereas reading through p directly would.
  tagPAN_Point out;
  std::memcpy(&out, p, sizeof out);
  return out;
}

}  // namespace

// Returns 1 only when the tool really started; a refused start leaves m_nUserStartedTool as it
// was.
int CMarkupView::StartMeasurementTool(int code) {
  int subKind = MeasureCodeToKind(code);
  if (!OnEntityToolCommand(0, code, -1, subKind)) return 0;
  m_nUserStartedTool = 0;
  return 1;
}

// Works in three steps: copy the record into a pending member, start the matching tool, then feed
// the tool its points. OnMeasureNotify later reads the same pending member to fill the entity's
// text, so the copy must be complete before the first point is sent. The result is 0 on every path
// and tells the sender nothing about success.
LRESULT CMarkupView::OnAddMeasureMarkup(WPARAM kind, LPARAM record) {
  if (kind == PAN_MEASURE_RECORD_ARC || kind == PAN_MEASURE_RECORD_ANGLE || kind == PAN_MEASURE_RECORD_DISTANCE)
    KeepMeasureRecord(kind, record);
  // WPARAM is unsigned, so a negative kind arrives as a huge number and is refused here too.
  if (!record || kind > 6) return 0;
  CMarkupControl* markup = GetMarkupControl();
  if (CDOLVControl* engine = GetViewControl()) {
    // The clicks that place the measurement must not pan or zoom.
    try {
      // Saved once only. A second measurement arriving while the flag is set would otherwise store
      // the 0 set below as the user's own left button action.
      if (!m_bLeftButtonSaved) m_wSavedLeftButton = engine->GetLMBAction();
      m_bLeftButtonSaved = TRUE;
      engine->SetLMBAction(0);
    } catch (CDOLVException* e) {
      // An engine error is logged and the measurement goes on with the button action unchanged.
      LogDOLVError(e);
    }
  }
  // The sender's record lives for the call only.
  switch ((int)kind) {
    case MRK_MEASURE_DISTANCE3D:
    case PAN_MEASURE_RECORD_DISTANCE:
      // Both distance kinds share this one member, so the later record replaces the earlier,
      // whichever kind it was.
      m_pendingDistance = *reinterpret_cast<const PAN_MeasureDistanceRecord*>(record);
      break;
    case PAN_MEASURE_RECORD_ARC: m_pendingArc = *reinterpret_cast<const PAN_MeasureArcRecord*>(record); break;
    case PAN_MEASURE_RECORD_ANGLE: m_pendingAngle = *reinterpret_cast<const PAN_MeasureAngleRecord*>(record); break;
    case MRK_MEASURE_VERTEX: m_pendingVertex = *reinterpret_cast<const MrkVertexMeasure*>(record); break;
    case MRK_MEASURE_CUMULATIVE:
    case PAN_MEASURE_RECORD_AREA: {
      const auto& polyline = *reinterpret_cast<const PAN_MeasureAreaRecord*>(record);
      // The two polyline kinds have the same layout but separate stores, and OnMeasureNotify picks
      // between them by the tool's sub-kind.
      MrkPolylineMeasure& kept = kind == MRK_MEASURE_CUMULATIVE ? m_cumulativeMeasure : m_areaMeasure;
      kept.points.clear();
      for (const CPanPoint& p : polyline.points) kept.points.push_back(tagPAN_Point{p.x, p.y, p.z});
      kept.flags = polyline.snapped;
      // Gives every point a flag. With 4 points and 2 flags, the last two become false, which lets
      // the loops below index flags by point and call back() on it.
      kept.flags.resize(polyline.points.size(), false);
      kept.value = polyline.area;
      kept.unit = polyline.unit;
      break;
    }
  }
  // The record and its kind are kept even when there is no control window and nothing can be
  // placed yet.
  m_nPendingRecordKind = (int)kind;
  if (!markup || !markup->HasWindow()) return 0;
  int code = MeasureRecordToolCode((int)kind);
  int started = kind == MRK_MEASURE_DISTANCE3D || kind == MRK_MEASURE_CUMULATIVE
                    ? StartMeasurementTool(code)
                    : OnEntityToolCommand(0, code, -1, MeasureCodeToKind(code));
  if (!started) return 0;
  m_nUserStartedTool = 0;
  // The point is a by-value copy whose address is valid only during the SendMsg call. Callers can
  // therefore pass temporaries.
  auto add = [&](tagPAN_Point p, UINT message = MRK_CTLM_ADDPOINT) {
    markup->SendMsg(message, 0, reinterpret_cast<LPARAM>(&p));
  };
  switch ((int)kind) {
    case MRK_MEASURE_DISTANCE3D:
      add(Point(reinterpret_cast<const double*>(reinterpret_cast<const char*>(&m_pendingDistance))));
      // The second point starts 24 bytes in, directly behind the three doubles of the first.
      add(Point(reinterpret_cast<const double*>(reinterpret_cast<const char*>(&m_pendingDistance) + 24)));
      break;
    case PAN_MEASURE_RECORD_DISTANCE: {
      const char* raw = reinterpret_cast<const char*>(&m_pendingDistance);
      tagPAN_Point a = Point(reinterpret_cast<const double*>(raw)), b = Point(reinterpret_cast<const double*>(raw + 24));
      // For this kind z carries the snap flag of the end point, not a coordinate.
      a.z = m_pendingDistance.snapped1;
      b.z = m_pendingDistance.snapped2;
      add(a);
      add(b);
      break;
    }
    case PAN_MEASURE_RECORD_ANGLE:
      add(Point(m_pendingAngle.first));
      add(Point(m_pendingAngle.vertex));
      add(Point(m_pendingAngle.normal));
      add(Point(m_pendingAngle.second));
      // The fifth point is no position: its x carries the angle kind. The tool receives the points
      // by order alone, so the sequence must not change.
      add(tagPAN_Point{(double)m_pendingAngle.kind, 0, 0});
      break;
    case PAN_MEASURE_RECORD_ARC:
      add(Point(m_pendingArc.centre));
      add(Point(m_pendingArc.axis));
      add(Point(m_pendingArc.normal));
      add(Point(m_pendingArc.picked));
      add(Point(m_pendingArc.start));
      add(Point(m_pendingArc.end));
      // The seventh point packs three plain values, after six real vectors sent in fixed order.
      add(tagPAN_Point{(double)m_pendingArc.entity, m_pendingArc.ratio, (double)m_pendingArc.dimension});
      break;
    case MRK_MEASURE_VERTEX:
      markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ATTACHMODE, 1);
      add(m_pendingVertex.point);
      break;
    case MRK_MEASURE_CUMULATIVE:
    case PAN_MEASURE_RECORD_AREA: {
      const MrkPolylineMeasure& kept = kind == MRK_MEASURE_CUMULATIVE ? m_cumulativeMeasure : m_areaMeasure;
      for (size_t i = 0; i < kept.points.size(); ++i) {
        tagPAN_Point p = kept.points[i];
        // As with the plain distance, z is replaced by the snap flag, here 1.0 or 0.0.
        p.z = kept.flags[i] ? 1.0 : 0.0;
        add(p);
      }
      if (!kept.points.empty()) {
        tagPAN_Point last = kept.points.back();
        last.z = kept.flags.back() ? 1.0 : 0.0;
        // The last point goes out twice, first as an ordinary point and then as the closing one.
        // Three points give three MRK_CTLM_ADDPOINT messages and one MRK_CTLM_ADDLASTPOINT; an
        // empty polyline sends nothing.
        add(last, MRK_CTLM_ADDLASTPOINT);
      }
      break;
    }
  }
  return 0;
}

// Fills the control's record in place. The sub-kind of the current tool decides which pending
// measurement is written, so the pending members must still hold the record that started the tool.
// The return value differs by kind, and 0 means there was no window or no record.
LRESULT CMarkupView::OnMeasureNotify(WPARAM w, LPARAM l) {
  CMarkupControl* markup = GetMarkupControl();
  auto* rec = reinterpret_cast<MRK_CtlEntity*>(l);
  if (!markup || !markup->HasWindow() || !rec) return 0;
  LRESULT result = 2;
  const int sub = m_nToolSubKind;
  // References to the view (and coordinate system) the entity was made in.
  std::vector<std::pair<IPanUserPersistDataSet*, int>> refs;
  if (w == 0) {
    if (CViewStateMngr* states = GetViewStateMngr()) {
      INyxViewDocument* doc = GetViewDocument();
      int id = states->CaptureViewState(doc && doc->GetDocType() == 7);
      // An id of -1 means no view state was captured, and then no reference is added.
      if (id != -1) refs.emplace_back(states, id);
    }
    if (sub == MMK_VERTEX)
      if (CUserCoordSysMngr* systems = GetUserCoordSysMngr()) refs.emplace_back(systems, systems->GetCurrentID());
  } else if (Get3DLeaderState(*rec) == 2) {
    EditCoordinateLeader(*rec, refs);
    // This value gets out only through the default branch at the end; the listed sub-kinds return
    // their own.
    result = 1;
  }
  WriteEntityReferences(*rec, refs);

  // A stamp shows the document's stamp text, taken afresh whenever the stamp
  // is made or brought up to date.
  if (IsStampEntity(*rec)) {
    CString text;
    auto* dms = dynamic_cast<IPanDMS*>(GetViewDocument());
    if (dms && dms->QueryInfo34(text)) {
      // The old text is freed only once the document has supplied a new one, so a failed query
      // leaves the stamp's text intact.
      MrkFree(rec->pszText);
      rec->pszText = MrkStrDup(text);
    }
    return 1;
  }

  const int digits = MeasureDecimalDigits();
  // Yields the plug-in block only if it is at least as large as the layout about to be written.
  // The size asked for is the end of the last field: 448 plus a 4-byte integer gives 452. With a
  // smaller block the fields are skipped but the case still returns its usual result.
  auto data = [&](int size) -> char* {
    if (!rec->plugin.pData || rec->plugin.nSize < size) return nullptr;
    return static_cast<char*>(rec->plugin.pData);
  };
  switch (sub) {
    case 4:
    case 5:
      if (sub == 5) rec->nLinkKind = MRK_LINK_ATTACHMENT;
      return EditLink(*rec, FALSE) == 1 ? 1 : -1;
    case MMK_DISTANCE3D:
      if (char* d = data(452)) {
        PutText(d, 0, 408, FormatMeasureValue(m_pendingDistance.distance, digits));
        Put<int16_t>(d, 408, (int16_t)m_pendingDistance.unit);
        // One copy takes three doubles from deltaX on, which relies on the three deltas lying next
        // to each other in the record. They fill 416 to 439, just before the snap flags.
        std::memcpy(d + 416, reinterpret_cast<const char*>(&m_pendingDistance) + offsetof(PAN_MeasureDistanceRecord, deltaX),
                    3 * sizeof(double));
        Put<int32_t>(d, 440, m_pendingDistance.snapped1);
        Put<int32_t>(d, 444, m_pendingDistance.snapped2);
        Put<int32_t>(d, 448, 1);
      }
      return 1;
    case MMK_ANGLE:
      if (char* d = data(6692)) {
        Put<int32_t>(d, 0, m_pendingAngle.kind);
        PutText(d, 4, 412, FormatMeasureValue(m_pendingAngle.angle, digits));
        Put<int16_t>(d, 416, (int16_t)m_pendingAngle.unit);
        Put<int32_t>(d, 6688, 1);
      }
      return 1;
    case MMK_ARC:
      if (char* d = data(6724)) {
        // The text is limited to 360 bytes because the start point is stored right behind it.
        PutText(d, 0, 360, ArcMeasureText(m_pendingArc, digits));
        Put<int16_t>(d, 408, (int16_t)m_pendingArc.unit);
        // Normalised on local copies, so the pending arc keeps its angles as received.
        double start = m_pendingArc.startAngle, end = m_pendingArc.endAngle;
        NormaliseArcAngles(start, end);
        Put<double>(d, 440, start);
        Put<double>(d, 448, end);
        PutPoint(d, 360, m_pendingArc.start);
        PutPoint(d, 384, m_pendingArc.end);
        Put<int32_t>(d, 6720, 1);
      }
      return 1;
    case MMK_LEADER_TEXT:
      // Offset 56 holds the leader state that Get3DLeaderState reads back: 0 here, 1 for a note
      // and 2 for a vertex.
      if (char* d = data(60)) Put<int16_t>(d, 56, 0);
      rec->nLeaderAlign = 4;
      return 2;
    case MMK_LEADER_NOTE:
      if (char* d = data(60)) Put<int16_t>(d, 56, 1);
      return 2;
    case MMK_VERTEX:
      if (char* d = data(1096)) {
        Put<int16_t>(d, 56, 2);
        // The length is bounded because the array may be full without a terminator; PutText then
        // keeps at most 1023 characters, ending before the unit at 1088.
        PutText(d, 64, 1024, std::string(m_pendingVertex.szText, strnlen(m_pendingVertex.szText, 1024)));
        Put<int16_t>(d, 1088, (int16_t)m_pendingVertex.nUnit);
        Put<int32_t>(d, 1092, 1);
      }
      return 1;
    case MMK_DISTANCE:
      if (char* d = data(432)) {
        PutText(d, 0, 416, FormatMeasureValue(m_pendingDistance.distance, digits));
        Put<int16_t>(d, 416, (int16_t)m_pendingDistance.unit);
        Put<int32_t>(d, 428, 1);
      }
      return 2;
    case MMK_CUMULATIVE:
    case MMK_AREA: {
      const MrkPolylineMeasure& kept = sub == MMK_CUMULATIVE ? m_cumulativeMeasure : m_areaMeasure;
      if (char* d = data(304)) {
        PutText(d, 0, 296, FormatMeasureValue(kept.value, digits));
        Put<int16_t>(d, 296, (int16_t)kept.unit);
        Put<int32_t>(d, 300, 1);
      }
      C2DMeasurePropSheetDlg* sheet = Get2DMeasureSheet();
      int page = sub == MMK_CUMULATIVE ? C2DMeasurePropSheetDlg::kDistance : C2DMeasurePropSheetDlg::kArea;
      // The dialog's points are cleared only if its active page is the one this measurement
      // belongs to, so work on the other page stays.
      if (sheet && sheet->GetSafeHwnd() && sheet->GetActiveIndex() == page)
        if (C2DMeasureDlg* active = sheet->GetActivePage()) active->ClearPoints();
      return 2;
    }
    default: return result;
  }
}

LRESULT CMarkupView::OnSnap3DVertex(WPARAM, LPARAM l) {
  if (!HasEntityPlugIn(kLeader3DPlugIn)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    CString text;
    text.Format(CTranslationUtils::sTranslate("IDS_MSG_UDEDLL_MISSING", "The library %s is missing."),
                kLeader3DPlugIn);
    AfxMessageBox(text, MB_ICONWARNING);
    return 0;
  }
  auto* snap = reinterpret_cast<const CSnap*>(l);
  if (!snap || !snap->HasHit()) return 0;
  MrkVertexMeasure vertex{};
  std::string text = snap->FormatSnapInfo(MeasureDecimalDigits());
  // Strictly smaller leaves room for the terminator. Text that does not fit is dropped whole, and
  // the zeroed array then reads as empty.
  if (text.size() < sizeof vertex.szText) std::memcpy(vertex.szText, text.c_str(), text.size() + 1);
  vertex.nUnit = (uint16_t)snap->GetSnapUnit();
  vertex.point = snap->GetSnapPoint();
  // A local record is enough here, because the handler copies it before using it.
  OnAddMeasureMarkup(MRK_MEASURE_VERTEX, reinterpret_cast<LPARAM>(&vertex));
  return 1;
}
