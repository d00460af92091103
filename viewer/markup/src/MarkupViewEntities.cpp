// The markup view finding and showing entities: interactive picks, the
// selected text, note, measurement or link, searches over the open markups,
// showing an entity (its saved view, page and zoom), opening it, editing a
// link and the entity references stored in user data.
#include <DOLVControl.h>
#include <MarkupEntityInfo.h>
#include <MarkupView.h>
#include <MrkUserData.h>
#include <NyxMarkupControl.h>
#include <Tool3DDialogs.h>
#include <UserDataSets.h>

#include "MarkupEntityRead.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <nyxtree.h>

using namespace markup_detail;

// ---- entity references in user data --------------------------------------------------------------

int ReadEntityReference(CMarkupControl* markup, int32_t id, IPanUserPersistDataSet* set) {
  // The result is -1 when an argument is null or the records can't be built. ShowEntity takes a
  // negative number to mean that the entity has no saved view.
  if (!markup || !set) return -1;
  CUserDataReference reference(set->GetVersionTag(), set->GetSetName(), -1);
  UserDataSetList list;
  list.Register(&reference);
  UserDataRecord* records = BuildUserDataRecords(list);
  if (!records) return -1;
  MRK_CtlEntity query{};
  query.nId = id;
  query.nUserData = 1;
  query.pUserData = records;
  // The records are read back only when the control answers the query. They are freed after that
  // on both paths, so the id has to be in reference before the release.
  if (markup->SendMsg(MRK_CTLM_GETUSERDATA, 0, reinterpret_cast<LPARAM>(&query)))
    ReadUserDataRecords(list, records, 1);
  FreeEntityUserData(&query.pUserData, 1);
  return reference.GetID();
}

// Replaces the whole user data of rec rather than merging into it, so refs must hold each
// reference the entity is to keep. An empty refs returns at once and leaves the present records in
// place; it doesn't clear them.
void WriteEntityReferences(MRK_CtlEntity& rec, const std::vector<std::pair<IPanUserPersistDataSet*, int>>& refs) {
  if (refs.empty()) return;
  std::vector<CUserDataReference> references;
  references.reserve(refs.size());
  UserDataSetList list;
  for (const auto& [set, id] : refs) references.emplace_back(set->GetVersionTag(), set->GetSetName(), id);
  // The list receives the addresses of the vector's elements. That is why appending waits for a
  // second loop, after references has stopped growing: a reallocation would leave the list
  // pointing at freed memory.
  for (CUserDataReference& r : references) list.Append(&r);
  UserDataRecord* records = WriteUserDataRecords(list);
  if (!records) return;
  // The old records go only once the new ones exist, so a failed build leaves rec as it was. The
  // release needs the old count, so nUserData is overwritten afterwards.
  FreeEntityUserData(&rec.pUserData, rec.nUserData);
  rec.pUserData = records;
  rec.nUserData = (int32_t)refs.size();
}

// The dialog object can exist without a window, or with a hidden one, so the pointer alone proves
// nothing. ShowEntity and OpenEntity refuse to run while this is true.
BOOL CMarkupView::Is3DExplodeDlgVisible() const {
  const CWnd* dlg = m_p3DExplodeDlg;
  return m_p3DExplodeDlg && dlg->GetSafeHwnd() && ::IsWindowVisible(dlg->GetSafeHwnd());
}

// ---- picks ----------------------------------------------------------------------------------------

BOOL CMarkupView::AcceptPicked(const MRK_CtlEntity& e, int kind) const {
  // Kind 0 accepts any entity. Text and notes can also be 3D leaders, which have another nKind and
  // are told apart by their state: 0 passes as text, 1 as a note. A leader in state 2 is a
  // measurement and matches neither.
  if (kind == 0 || e.nKind == kind) return TRUE;
  if (kind == MRK_KIND_TEXT) return Get3DLeaderState(e) == 0;
  if (kind == MRK_KIND_NOTE) return Get3DLeaderState(e) == 1;
  return FALSE;
}

// Tests the kinds that the listed codes map to, then the 3D leader state. A code that maps to zero
// or less is passed over, so an unmapped code can't match an entity by accident.
BOOL CMarkupView::IsMeasurementEntity(const MRK_CtlEntity& e) const {
  for (int code : {1037, 1039, 1038, 1031, 1032, 1033}) {
    int kind = MapEntityCode(code);
    if (kind > 0 && e.nKind == kind) return TRUE;
  }
  return Get3DLeaderState(e) == 2;
}

// Runs its own message loop until a click or a cancelling input, then returns 1 with out filled by
// PickAt, or 0. The caller is blocked meanwhile, but messages not handled here are still
// dispatched, so other windows keep painting and the program's state can change before this
// returns.
int CMarkupView::RunPick(MRK_CtlEntity& out, int kind, BOOL measurement) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || !GetSafeHwnd()) return 0;
  HWND self = GetSafeHwnd();
  HWND control = markup->GetHwnd();
  HWND focus = ::GetFocus();
  ::SetCapture(self);
  ::SetFocus(self);
  int picked = 0;
  bool done = false;
  MSG msg;
  // GetMessage gives -1 on an error, which would count as true, hence the comparison with 0.
  while (!done && ::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    bool ours = msg.hwnd == self || msg.hwnd == control;
    // Moves are swallowed so that the control doesn't act on them as it would outside a pick. It
    // gets a WM_SETCURSOR instead, which lets it keep the pointer's shape up to date.
    if (ours && msg.message == WM_MOUSEMOVE) {
      ::SendMessageA(control, WM_SETCURSOR, (WPARAM)control, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      continue;
    }
    if (ours && (msg.message == WM_RBUTTONDOWN || msg.message == WM_CANCELMODE ||
                 (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))) {
      done = true;
      continue;
    }
    if (msg.message == WM_ACTIVATE && LOWORD(msg.wParam) == WA_INACTIVE) {
      done = true;
      continue;
    }
    // The first left click ends the pick whether or not it hits something suitable; there is no
    // second try within one call.
    if (ours && msg.message == WM_LBUTTONDOWN) {
      done = true;
      // With the mouse captured, a click can lie left of or above the window. The casts to short
      // keep the sign: a low word of 0xFFFB becomes -5, not 65531.
      POINT at{(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
      // A click addressed to the control carries the control's coordinates, while the test against
      // the client rectangle and PickAt work in those of the view.
      if (msg.hwnd != self) ::MapWindowPoints(msg.hwnd, self, &at, 1);
      RECT client{};
      ::GetClientRect(self, &client);
      if (::PtInRect(&client, at)) picked = PickAt(at, out, kind, measurement);
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  ::ReleaseCapture();
  // Messages were dispatched during the loop, so the window that had the focus may be gone by now.
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  if (!picked) ::MessageBeep(MB_ICONHAND);
  return picked;
}

// Hit-tests one point and examines the first entity the control then reports as selected. The
// selection is a result too: it stays on the hit entity after a match and is cleared when the hit
// misses or doesn't fit.
int CMarkupView::PickAt(POINT at, MRK_CtlEntity& out, int kind, BOOL measurement) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 0;
  // A box of no size: both corners start at the clicked point and are converted in place to markup
  // coordinates before the hit test.
  tagPAN_Rect box{{(double)at.x, (double)at.y, 0}, {(double)at.x, (double)at.y, 0}};
  markup->SendMsg(MRK_CTLM_CLIENTTOMARKUP, 0, reinterpret_cast<LPARAM>(&box.min));
  markup->SendMsg(MRK_CTLM_CLIENTTOMARKUP, 0, reinterpret_cast<LPARAM>(&box.max));
  if (!markup->SendMsg(MRK_CTLM_HITTEST, 0, reinterpret_cast<LPARAM>(&box))) {
    markup->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
    return 0;
  }
  std::vector<int32_t> selected = markup->SelectedIds();
  if (selected.empty()) return 0;
  int32_t id = selected.front();
  {
    EntityRead e(markup, id);
    if (e.ok && (measurement ? IsMeasurementEntity(e.rec) : AcceptPicked(e.rec, kind))) {
      out = CEntityInfo(e.rec).m_entity;
      return 1;
    }
  }
  // A click on a group selects the group, so its members are searched for the wanted kind. Then
  // out describes the member while the selection stays on the group. Kind 0 needs no such search,
  // as any readable entity was accepted above.
  if (!measurement && kind) {
    if (int32_t member = FirstMember(markup, id, kind)) {
      EntityRead m(markup, member);
      if (m.ok) {
        out = CEntityInfo(m.rec).m_entity;
        return 1;
      }
    }
  }
  markup->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
  return 0;
}

int CMarkupView::PickEntity(MRK_CtlEntity& out, int kind) { return RunPick(out, kind, FALSE); }

// Outside 3D this returns 0 without starting a pick, so there is no beep and no wait for a click.
int CMarkupView::PickMeasurement(MRK_CtlEntity& out) {
  if (!Is3D()) return 0;
  return RunPick(out, 0, TRUE);
}

// ---- the selection --------------------------------------------------------------------------------

int CMarkupView::FindSelected(MRK_CtlEntity& out, int kind, BOOL measurement) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return 0;
  auto accept = [&](const MRK_CtlEntity& e) { return measurement ? IsMeasurementEntity(e) : AcceptPicked(e, kind); };
  // The selection is tried before the user is asked to click. Each selected entity comes before
  // its own members, and the first match wins, so the order of the selection decides between
  // several candidates.
  for (int32_t id : markup->SelectedIds()) {
    std::vector<int32_t> candidates{id};
    for (int32_t member : Members(markup, id)) candidates.push_back(member);
    for (int32_t candidate : candidates) {
      EntityRead e(markup, candidate);
      if (e.ok && accept(e.rec)) {
        out = CEntityInfo(e.rec).m_entity;
        return 1;
      }
    }
  }
  // Reached only when nothing selected fits; the caller may therefore block here until the user
  // clicks or cancels.
  return RunPick(out, kind, measurement);
}

int CMarkupView::FindSelectedText(MRK_CtlEntity& out) { return FindSelected(out, MRK_KIND_TEXT, FALSE); }
int CMarkupView::FindSelectedNote(MRK_CtlEntity& out) { return FindSelected(out, MRK_KIND_NOTE, FALSE); }
int CMarkupView::FindSelectedMeasurement(MRK_CtlEntity& out) { return FindSelected(out, 0, TRUE); }

int CMarkupView::FindSelectedLink(MRK_CtlEntity& out) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow()) return 0;
  // Unlike FindSelected, this gathers all matching links before deciding: one is taken directly,
  // several are put to ChooseLink, and none leads to an interactive pick. Attachments are left out
  // on each of these ways.
  std::vector<MRK_CtlEntity> links;
  std::vector<CString> texts;
  for (int32_t id : markup->SelectedIds()) {
    std::vector<int32_t> candidates{id};
    for (int32_t member : Members(markup, id)) candidates.push_back(member);
    for (int32_t candidate : candidates) {
      EntityRead e(markup, candidate);
      if (!e.ok || e.rec.nKind != MRK_KIND_HYPERLINK || e.rec.nLinkKind == MRK_LINK_ATTACHMENT) continue;
      links.push_back(CEntityInfo(e.rec).m_entity);
      // Pushed in step with links, so the index ChooseLink returns for a text names the link at
      // the same place. An empty text still needs its entry.
      texts.emplace_back(e.rec.link.pszText ? e.rec.link.pszText : "");
    }
  }
  if (links.size() == 1) {
    out = links.front();
    return 1;
  }
  if (links.size() > 1) {
    int chosen = ChooseLink(texts);
    // An index outside the list ends the search with 0; it doesn't fall through to the pick.
    if (chosen < 0 || chosen >= (int)links.size()) return 0;
    out = links[(size_t)chosen];
    return 1;
  }
  // The pick goes into a local first, so out stays untouched if the user clicks an attachment.
  MRK_CtlEntity picked{};
  if (!RunPick(picked, MRK_KIND_HYPERLINK, FALSE)) return 0;
  if (picked.nLinkKind == MRK_LINK_ATTACHMENT) return 0;
  out = picked;
  return 1;
}

// ---- searches over the markups --------------------------------------------------------------------

int CMarkupView::CountInActive(const std::function<bool(const MRK_CtlEntity&)>& test, bool members) {
  CMarkupControl* markup = GetMarkupControl();
  int found = 0;
  for (int32_t id : EntitiesOf(markup)) {
    {
      EntityRead e(markup, id);
      if (e.ok && test(e.rec)) ++found;
    }
    // With members set, a group and each matching member count separately: a matching group with
    // two matching members adds 3.
    if (!members) continue;
    for (int32_t member : Members(markup, id)) {
      EntityRead m(markup, member);
      if (m.ok && test(m.rec)) ++found;
    }
  }
  return found;
}

// Runs test on the active markup, or with all on each markup in turn until one passes. The tests
// look at whichever markup is active, so the switch must come before the call. The keeper is
// created before the first switch, while the caller's markup is still the active one.
int CMarkupView::AnyMarkup(BOOL all, const std::function<bool()>& test) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || markup->GetMarkupCount() <= 0) return 0;
  ActiveMarkupKeeper keep(markup);
  if (!all) return test() ? 1 : 0;
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    markup->SetActiveMarkup(i);
    if (test()) return 1;
  }
  return 0;
}

// Goes from the cheapest test to the dearest: the control's own count, then 3D leaders in the
// state that stands for a note or text, then the members of groups. Members are searched only for
// text, notes and links. A code that maps to zero or less finds nothing.
int CMarkupView::HasEntityOfKind(int kindOrCode, BOOL all) {
  int kind = MapEntityCode(kindOrCode);
  if (kind <= 0) return 0;
  CMarkupControl* markup = GetMarkupControl();
  bool members = kind == MRK_KIND_TEXT || kind == MRK_KIND_NOTE || kind == MRK_KIND_HYPERLINK;
  return AnyMarkup(all, [&] {
    if (markup->GetEntityCount(kind) > 0) return true;
    if (Is3D() && (kind == MRK_KIND_NOTE || kind == MRK_KIND_TEXT)) {
      int state = kind == MRK_KIND_NOTE ? 1 : 0;
      if (CountInActive([&](const MRK_CtlEntity& e) { return Get3DLeaderState(e) == state; }, false)) return true;
    }
    if (!members) return false;
    for (int32_t id : EntitiesOf(markup))
      if (!Members(markup, id, kind).empty()) return true;
    return false;
  });
}

int CMarkupView::HasMeasurements(BOOL all) {
  return AnyMarkup(all, [&] {
    // Members are not visited, so a measurement that exists only inside a group isn't counted. The
    // same holds for the hidden measurements and leader states below.
    return CountInActive([&](const MRK_CtlEntity& e) { return IsMeasurementEntity(e) != 0; }, false) > 0;
  });
}

int CMarkupView::HasHiddenMeasurements(BOOL all) {
  return AnyMarkup(all, [&] {
    return CountInActive(
               [&](const MRK_CtlEntity& e) { return IsMeasurementEntity(e) && (e.dwFlags & MRK_EF_HIDDEN); }, false) >
           0;
  });
}

int CMarkupView::Has3DLeaderInState(int state) {
  return AnyMarkup(TRUE, [&] {
    return CountInActive([&](const MRK_CtlEntity& e) { return Get3DLeaderState(e) == state; }, false) > 0;
  });
}

// ---- showing and opening --------------------------------------------------------------------------

int CMarkupView::ShowEntity(int32_t id) {
  CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* engine = GetViewControl();
  if (!markup || !markup->HasWindow() || Is3DExplodeDlgVisible()) return 0;
  int markupIndex = -1, page = 0;
  {
    // The markup index and page are copied out so that the read ends with this block, before the
    // active markup or the page is changed.
    EntityRead e(markup, id);
    if (!e.ok) return 0;
    markupIndex = e.rec.nMarkup;
    page = e.rec.nPage;
  }
  // A view saved with the entity shows it as it was drawn.
  if (m_pUserDataSets) {
    ActiveMarkupKeeper keep(markup);
    if (markupIndex >= 0 && markupIndex != keep.Active()) markup->SetActiveMarkup(markupIndex);
    CViewStateMngr* states = GetViewStateMngr();
    int stateId = states ? ReadEntityReference(markup, id, states) : -1;
    // A saved view that applies settles the matter, and neither the page nor the zoom below is
    // touched. A missing or failing one falls through to the computed zoom.
    if (stateId >= 0 && states->ApplyViewState(stateId)) return 1;
  }
  if (!engine) return 0;
  // The entity counts pages from 0 and SetPage is given a number one higher, so page 0 is shown as
  // 1. This comes before the extents are read, since the zoom is worked out from the view as it
  // then stands.
  if (!Is3D()) SetPage(0, page + 1, FALSE, TRUE);
  tagPAN_Rect box{};
  if (!MrkGetEntityBoundingBox(markup->GetHwnd(), id, &box)) return 0;
  if (markup->GetConversion()) markup->ConvertPointsBack(&box.min, 2);
  MapBoxToView(box);
  // Turning or mirroring can leave the larger coordinate in min. The midpoint and the absolute
  // sizes come out the same either way, so the corners needn't be sorted.
  double cx = (box.min.x + box.max.x) / 2, cy = (box.min.y + box.max.y) / 2;
  double w = std::fabs(box.max.x - box.min.x), h = std::fabs(box.max.y - box.min.y);
  tagPAN_Rect visible{};
  try {
    engine->GetViewExtents(visible);
  } catch (CDOLVException* ex) {
    LogDOLVError(ex);
    return 0;
  }
  double W = std::fabs(visible.max.x - visible.min.x), H = std::fabs(visible.max.y - visible.min.y);
  // A flat or point-like entity would divide by zero. Its ratio is set to 1, which lands in the
  // first case below: the view is centred on it and keeps its scale.
  double rx = w > 0 ? W / w : 1, ry = h > 0 ? H / h : 1;
  tagPAN_Rect target{};
  // If the view is one to four times the entity in either direction, the scale stays and only the
  // centre moves. Otherwise the view becomes four times the entity. In a 100 by 80 view, an entity
  // of 50 by 5 gives ratios 2 and 16 and keeps the scale; one of 10 by 5 gives 10 and 16, so the
  // target is 40 by 20.
  if ((rx >= 1 && rx <= 4) || (ry >= 1 && ry <= 4)) {
    target = {{cx - W / 2, cy - H / 2, 0}, {cx + W / 2, cy + H / 2, 0}};
  } else {
    target = {{cx - 2 * w, cy - 2 * h, 0}, {cx + 2 * w, cy + 2 * h, 0}};
  }
  try {
    engine->SetViewExtents(target);
  } catch (CDOLVException* ex) {
    LogDOLVError(ex);
    return 0;
  }
  return 1;
}

void CMarkupView::OpenEntity(int32_t id) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->HasWindow() || Is3DExplodeDlgVisible()) return;
  ShowEntity(id);
  int32_t target = 0;
  // The order sets the priority inside a group: a note is opened before a text, and a text before
  // a link. An entity with none of them is opened itself.
  for (int kind : {MRK_KIND_NOTE, MRK_KIND_TEXT, MRK_KIND_HYPERLINK})
    if (!target) target = FirstMember(markup, id, kind);
  if (!target) target = id;
  {
    EntityRead e(markup, target);
    if (!e.ok) return;
    if (e.rec.nKind == MRK_KIND_HYPERLINK) {
      // The record is marked as changed only when the dialog was accepted, so cancelling leaves
      // the stored link alone.
      e.changed = EditLink(e.rec, TRUE) == 1;
      return;
    }
  }
  // The read above has gone out of scope by now, so no record of this entity is still held while
  // the control edits it.
  markup->EditEntity(target);
}

namespace {
// Frees the old string before duplicating the new one, so field must come from the same allocator.
// The text is a CString with its own buffer and survives the release even if it was first read
// from this field.
void ReplaceText(char*& field, const CString& text) {
  MrkFree(field);
  field = MrkStrDup((LPCSTR)text);
}
}  // namespace

// Fills the dialog from rec when editing; for a new link only the attachment kind is carried over.
// Returns 0 with rec unchanged if the dialog is refused, otherwise 1 with the strings replaced.
int CMarkupView::EditLink(MRK_CtlEntity& rec, BOOL editing) {
  MarkupLinkFields fields;
  if (editing) {
    fields.nKind = rec.nLinkKind;
    fields.bOption = (rec.dwLinkFlags & 0x2) != 0;
    fields.strText = rec.link.pszText ? rec.link.pszText : "";
    fields.strTip = rec.link.pszTip ? rec.link.pszTip : "";
    fields.strTarget = rec.link.pszTarget ? rec.link.pszTarget : "";
    fields.strSecond = rec.link.pszSecond ? rec.link.pszSecond : "";
    fields.strDialog = rec.link.pszDialog ? rec.link.pszDialog : "";
  } else if (rec.nLinkKind == MRK_LINK_ATTACHMENT) {
    fields.nKind = MRK_LINK_ATTACHMENT;
    fields.bAttachment = TRUE;
  }
  if (!RunLinkDialog(fields, editing)) return 0;
  rec.nLinkKind = fields.nKind;
  ReplaceText(rec.link.pszText, fields.strText);
  ReplaceText(rec.link.pszTip, fields.strTip);
  ReplaceText(rec.link.pszDialog, fields.strDialog);
  switch (fields.nKind) {
    case MRK_LINK_DOCUMENT:
    // Documents and scripts have only a target here; pszSecond keeps what it held before.
    case MRK_LINK_SCRIPT: ReplaceText(rec.link.pszTarget, fields.strTarget); break;
    case MRK_LINK_ATTACHMENT: {
      ReplaceText(rec.link.pszTarget, fields.strTarget);
      // Only bit 0x2 follows the option, and the other flags survive: 0x5 becomes 0x7 with the
      // option on, and 0x7 becomes 0x5 with it off.
      rec.dwLinkFlags = fields.bOption ? (rec.dwLinkFlags | 0x2) : (rec.dwLinkFlags & ~0x2u);
      CString local = fields.strLocalCopy.IsEmpty() ? fields.strTarget : fields.strLocalCopy;
      std::string path = (LPCSTR)local;
      size_t slash = path.find_last_of("/\\");
      // The second string of an attachment is the bare file name, taken from the local copy if
      // there is one and from the target otherwise. For docs/plan.pdf it is plan.pdf, and a name
      // without a separator is used whole.
      ReplaceText(rec.link.pszSecond, CString(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1));
      break;
    }
    default:
      ReplaceText(rec.link.pszTarget, fields.strTarget);
      ReplaceText(rec.link.pszSecond, fields.strSecond);
      break;
  }
  return 1;
}

// ---- mapping a markup box into the drawing's orientation ------------------------------------------

int CMarkupView::MapBoxToView(tagPAN_Rect& box) {
  CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* engine = GetViewControl();
  // Without both controls, or when the extents can't be read, the box stays as it came. The return
  // value is 1 then too, so it doesn't tell a caller whether the box was mapped.
  if (!markup || !engine) return 1;
  tagPAN_Rect extents{};
  try {
    engine->GetViewExtents(extents);
  } catch (CDOLVException* ex) {
    LogDOLVError(ex);
    return 1;
  }
  double cx = (extents.min.x + extents.max.x) / 2, cy = (extents.min.y + extents.max.y) / 2;
  auto rounded = [&](int frame) {
    double angle = 0;
    markup->SendMsg(MRK_CTLM_GETROTATION, (WPARAM)frame, reinterpret_cast<LPARAM>(&angle));
    return (int)std::floor(angle + 0.5);
  };
  // Only the difference between the two frames matters. Each angle is first rounded to whole
  // degrees, so 89.6 counts as 90. A markup at 90 over a drawing at 270 gives -180, which becomes
  // 180.
  int angle = rounded(MRK_FRAME_MARKUP) - rounded(MRK_FRAME_DRAWING);
  if (angle < 0) angle += 360;
  // Real trigonometry: any angle turns right, quarter turns stay exact.
  double radians = angle * 3.14159265358979323846 / 180.0;
  double c = std::cos(radians), s = std::sin(radians);
  // The cosine of 90 degrees comes out as a tiny nonzero number in floating point. Rounding makes
  // the factors exactly 0, 1 or -1 for quarter turns.
  if (angle % 90 == 0) {
    c = std::round(c);
    s = std::round(s);
  }
  for (tagPAN_Point* p : {&box.min, &box.max}) {
    // Both offsets are taken before either coordinate is written, because each new coordinate
    // needs both old ones. At 90 degrees an offset of (10, 0) from the centre becomes (0, 10).
    double x = p->x - cx, y = p->y - cy;
    p->x = cx + c * x - s * y;
    p->y = cy + c * y + s * x;
  }
  int32_t m = 0, d = 0;
  markup->SendMsg(MRK_CTLM_GETMIRROR, MRK_FRAME_MARKUP, reinterpret_cast<LPARAM>(&m));
  markup->SendMsg(MRK_CTLM_GETMIRROR, MRK_FRAME_DRAWING, reinterpret_cast<LPARAM>(&d));
  auto lookup = [](int v) {
    switch (v) {
      case 0: case 5: case 10: return 3;
      case 2: case 7: case 8: return 1;
      case 3: case 6: case 9: return 0;
      default: return 2;
    }
  };
  // Bit 1 mirrors left to right and bit 2 top to bottom. For values 0 to 3 the table amounts to
  // the exclusive or of m and d, so equal mirrors cancel. With m 1 and d 2 the index is 10 and the
  // result 3; with m 1 and d 1 it is 9 and the result 0.
  int mirror = 0;
  if (m == 0) mirror = d;
  else if (d >= 0 && d <= 3 && m >= 1 && m <= 3) mirror = lookup(d + (m == 1 ? 8 : m == 2 ? 4 : 0));
  if (mirror & 1) {
    // Reflects about the centre of the view: with cx 50, an x of 30 becomes 70.
    box.min.x = 2 * cx - box.min.x;
    box.max.x = 2 * cx - box.max.x;
  }
  if (mirror & 2) {
    box.min.y = 2 * cy - box.min.y;
    box.max.y = 2 * cy - box.max.y;
  }
  return 1;
}
