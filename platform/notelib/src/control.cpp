// The markup-control window: creation, and the answers to every request.
#include "control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "plugins.h"
#include <win32/clipboard.h>
#include <win32/memory.h>
#include "records.h"

namespace {

// Copied entities stay in the library; the clipboard of the machine offers
// the markup format (holding their number) so that others know to paste.
void OfferClipboard(size_t count) {
  // If the clipboard can't be opened, nothing is offered to other programs, but MRK_CTLM_PASTE
  // still works because it reads the library's own list of copies.
  if (!::OpenClipboard(nullptr)) return;
  ::EmptyClipboard();
  if (HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(int32_t))) {
    if (void* p = ::GlobalLock(data)) {
      int32_t n = int32_t(count);
      std::memcpy(p, &n, sizeof n);
      ::GlobalUnlock(data);
      ::SetClipboardData(::RegisterClipboardFormatA("CF_ZEPHMARKUP"), data);
    } else {
      ::GlobalFree(data);
    }
  }
  ::CloseClipboard();
}

}  // namespace

namespace notelib {

namespace {
const char* kClassName = "NotelibMarkupCtl";
// Counting starts at 1 because 0 stands for no entity: Find refuses it, and AddRecord and Group
// return it when they fail.
int32_t g_nextId = 1;  // ids are unique in the process

// Entities copied by MRK_CTLM_COPY.
std::vector<std::unique_ptr<Entity>>& Clipboard() {
  // One list serves all control windows of the process, so an entity copied in one can be pasted
  // in another. FreeMarkupControl empties it.
  static std::vector<std::unique_ptr<Entity>> clip;
  return clip;
}

// Detaches an entity from wherever it sits in the tree, searching members depth first, and hands
// its ownership to the caller together with its members. Dropping the result destroys them all;
// null means the id was not found.
std::unique_ptr<Entity> TakeFrom(std::vector<std::unique_ptr<Entity>>& list, int32_t id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->rec.nId == id) {
      auto e = std::move(list[i]);
      list.erase(list.begin() + long(i));
      return e;
    }
    if (auto inner = TakeFrom(list[i]->members, id)) return inner;
  }
  return nullptr;
}

// Returns a borrowed pointer, good as long as the entity stays in its list: the lists hold
// unique_ptrs, so adding others doesn't move it. On a hit, parent receives the direct owner, which
// is the owner passed in for an entity of the outermost list; on a miss it is left alone.
Entity* FindIn(std::vector<std::unique_ptr<Entity>>& list, int32_t id, Entity** parent, Entity* owner) {
  for (auto& e : list) {
    if (e->rec.nId == id) {
      if (parent) *parent = owner;
      return e.get();
    }
    if (Entity* inner = FindIn(e->members, id, parent, e.get())) return inner;
  }
  return nullptr;
}

// The capacity includes the closing zero, so longer text is cut: a 32-byte buffer takes at most 31
// bytes of text.
void CopyText(char* buffer, size_t capacity, const std::string& text) {
  if (!buffer || !capacity) return;
  size_t n = std::min(capacity - 1, text.size());
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

MRK_CtlLayer MakeLayer(int number, const char* name) {
  MRK_CtlLayer layer{};
  layer.nNumber = number;
  CopyText(layer.szName, sizeof layer.szName, name ? name : "");
  layer.crColor = 0x0000FF;
  layer.bShown = 1;
  return layer;
}

// Maps every point of an entity from one rectangle onto another. Plug-in
// entities whose plug-in adjusted its points while reading are done.
void RescaleEntity(Entity& e, const tagPAN_Rect& from, const tagPAN_Rect& to, const std::set<const Entity*>& adjusted) {
  auto map = [&](tagPAN_Point& p) { RescalePoint(p, from, to); };
  MRK_CtlEntity& r = e.rec;
  if (IsPlugInKind(r.nKind)) {
    // Mapping an adjusted entity here would scale it twice. Its members are looked up in the set
    // one by one, so they still go through the recursion.
    if (adjusted.count(&e)) {
      for (auto& member : e.members) RescaleEntity(*member, from, to, adjusted);
      return;
    }
    // Other plug-in data can only be moved: the low corner follows.
    PlugIn* plugin = PlugInOfKind(r.nKind);
    // The low corner of the old rectangle lands on the low corner of the new one, and the entity
    // moves by that difference without changing size. From (0,0)-(10,10) to (100,100)-(200,200)
    // the delta is (100,100), so plug-in data at (2,3) ends at (102,103), while a built-in point
    // there would be scaled to (120,130).
    tagPAN_Point moved = from.min;
    map(moved);
    tagPAN_Point delta{moved.x - from.min.x, moved.y - from.min.y, 0};
    if (plugin && plugin->translate && r.plugin.pData) plugin->translate(&delta, &r);
  } else {
    // Built-in kinds are rewritten point by point. The text position is kept apart from those
    // points, so the kinds that use it need it mapped as well.
    auto pts = PointsOf(r);
    for (auto& p : pts) map(p);
    SetPoints(r, pts);
    if (UsesTextPos(r.nKind)) map(r.textPos);
  }
  for (auto& member : e.members) RescaleEntity(*member, from, to, adjusted);
}

void Rescale(MarkupContent& content, const tagPAN_Rect& to) {
  const tagPAN_Rect& from = content.extents;
  // Extents shrunk to a single point give no scale to work from, so everything stays where it is.
  // If just one side is zero the mapping goes on, and RescalePoint uses a factor of 1 on that
  // axis.
  if (from.max.x - from.min.x == 0 && from.max.y - from.min.y == 0) return;
  for (auto& e : content.entities) RescaleEntity(*e, from, to, content.adjusted);
}

std::string TextOfRecord(const MRK_CtlEntity& r) {
  if (r.nKind == MRK_KIND_TEXT) return r.pszText ? r.pszText : "";
  if (r.nKind != MRK_KIND_NOTE || !r.note.pszRtf || r.note.nRtfLength <= 0) return {};
  // The zero-filled buffer is one byte longer than the rich text, so what comes back ends in a
  // zero, and a parse that writes nothing reads as empty text.
  std::vector<char> plain(size_t(r.note.nRtfLength) + 1);
  MrkParseRTF(r.note.pszRtf, r.note.nRtfLength, plain.data(), int(plain.size()));
  return plain.data();
}

// The texts of the texts and notes of a list of entities, members included.
void CollectTexts(const std::vector<std::unique_ptr<Entity>>& list, std::map<int32_t, std::string>& texts) {
  // Keyed by id so that Undo can compare the texts from before and after a step; members are
  // included because notes usually hang on another entity.
  for (const auto& e : list) {
    if (e->rec.nKind == MRK_KIND_TEXT || e->rec.nKind == MRK_KIND_NOTE) texts[e->rec.nId] = TextOfRecord(e->rec);
    CollectTexts(e->members, texts);
  }
}

LRESULT CALLBACK MarkupWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The control is created with the window's non-client area and kept in the window's user data,
  // where Control::Of finds it. Messages that Windows sends before this one find no control and
  // take the default path below.
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
    auto* control = new Control(h, cs->hwndParent);
    ::SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    return ::DefWindowProcA(h, m, w, l);
  }
  Control* control = Control::Of(h);
  if (m == WM_NCDESTROY) {
    ::SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    // The user data is cleared first, so a message that arrives while the control is being
    // destroyed finds null instead of a dying object.
    delete control;
    return ::DefWindowProcA(h, m, w, l);
  }
  if (!control) return ::DefWindowProcA(h, m, w, l);
  if (m >= MRK_CTLM_FIRST && m <= MRK_CTLM_LAST) return control->Request(m, w, l);
  return control->Handle(m, w, l);
}
}  // namespace

// Shifts and scales x and y separately and leaves z alone. With x from 0..10 onto 100..300 the
// factor is 20, so 5 becomes 100 + 5 * 20 = 200. A source side of zero length uses the factor 1,
// which avoids the division and keeps just the shift.
void RescalePoint(tagPAN_Point& p, const tagPAN_Rect& from, const tagPAN_Rect& to) {
  double fw = from.max.x - from.min.x, fh = from.max.y - from.min.y;
  p.x = to.min.x + (p.x - from.min.x) * (fw != 0 ? (to.max.x - to.min.x) / fw : 1);
  p.y = to.min.y + (p.y - from.min.y) * (fh != 0 ? (to.max.y - to.min.y) / fh : 1);
}

// An entity owns the blocks its record points to. Wherever a record is stored by plain assignment,
// those blocks change hands: the old record is released first, and the one assigned from must not
// be released afterwards.
Entity::~Entity() { ReleaseRecord(rec); }

// Copies the record's data and all members, so the copy can outlive the original. No new ids are
// given here: pasting and merging call AssignIds on the copy, while undo snapshots must not, since
// Undo matches entities by id.
std::unique_ptr<Entity> Entity::Clone() const {
  auto copy = std::make_unique<Entity>();
  CloneRecord(copy->rec, rec);
  for (const auto& member : members) copy->members.push_back(member->Clone());
  return copy;
}

Control::Control(HWND window, HWND parent) : window_(window), parent_(parent) {
  font_.lf.lfHeight = 12;
  font_.lf.lfWeight = 400;
  CopyText(font_.lf.lfFaceName, sizeof font_.lf.lfFaceName, "Arial");
  font_.dValues[1] = 12;
  cloud_ = {10, 1.0, 10, 10};
  values_[MRK_PROP_TRUECOLOR] = 1;
  values_[MRK_PROP_TRUEBACKGROUND] = 1;
  values_[MRK_PROP_USEUSERFONT] = 1;
}

Control::~Control() = default;

Control* Control::Of(HWND window) {
  return window ? reinterpret_cast<Control*>(::GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
}

// A markup keeps at least one layer: it starts with layer 0, MRK_CTLM_DELETELAYER refuses the last
// one, MRK_CTLM_SETLAYER refuses an empty list, and Load adds one if the file has none. The new
// markup is not made active here.
Markup* Control::MakeMarkup() {
  auto m = std::make_unique<Markup>();
  m->layers.push_back(MakeLayer(0, ""));
  markups_.push_back(std::move(m));
  return markups_.back().get();
}

// Looks through all open markups, members of entities included, and returns a borrowed pointer or
// null. The two outputs are written on a hit alone, so callers must test the result before they
// use the index.
Entity* Control::Find(int32_t id, int* markupIndex, Entity** parent) {
  if (id == 0) return nullptr;
  // The active markup first: most requests act on it.
  std::vector<int> order;
  if (Active()) order.push_back(active_);
  for (int i = 0; i < (int)markups_.size(); ++i)
    if (i != active_) order.push_back(i);
  for (int i : order) {
    if (Entity* e = FindIn(markups_[i]->entities, id, parent, nullptr)) {
      if (markupIndex) *markupIndex = i;
      return e;
    }
  }
  return nullptr;
}

// SendMessage returns after the parent has handled the message, and the parent may send requests
// back to this control meanwhile. State should be consistent before the call, and entity pointers
// should be looked up again after it.
void Control::Notify(UINT code, WPARAM w, LPARAM l) {
  if (parent_ && ::IsWindow(parent_)) ::SendMessageA(parent_, code, w, l);
}

LRESULT Control::Ask(UINT code, WPARAM w, LPARAM l) {
  return parent_ && ::IsWindow(parent_) ? ::SendMessageA(parent_, code, w, l) : 0;
}

std::string Control::UserName() {
  // The parent relays the question to the main window, which puts the value
  // in place of the name; an unchanged buffer means nobody answered.
  for (const char* property : {"UserName", "UserOSName"}) {
    // The buffer carries the question out and the answer back, with its size in the first
    // parameter. The second name is asked for when the first gets no answer.
    char buffer[260] = {};
    std::strcpy(buffer, property);
    Ask(MRK_CTLN_FRAMENOTIFY, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    // An answer may fill the whole buffer, so the last byte is set to zero before the text is
    // compared.
    buffer[sizeof buffer - 1] = 0;
    if (buffer[0] && std::strcmp(buffer, property) != 0) return buffer;
  }
  return {};
}

// Stores copies of all entities and layers as they are now, so it must run before the first change
// and after the last check that may refuse the request. Otherwise undo would bring back the
// changed state, or a refused request would leave an empty step. User data and the information
// text are not part of a snapshot.
void Control::PushUndo(Markup& m) {
  Snapshot s;
  for (const auto& e : m.entities) s.entities.push_back(e->Clone());
  s.layers = m.layers;
  m.undo.push_back(std::move(s));
  // At most 100 steps are kept; the 101st pushes out the oldest.
  if (m.undo.size() > 100) m.undo.erase(m.undo.begin());
  // The redo states follow from a course of changes that has just been left, so they no longer
  // apply.
  m.redo.clear();
}

void Control::Changed(Markup& m) {
  m.modified = 1;
  if (window_) ::InvalidateRect(window_, nullptr, TRUE);
}

void Control::NotifyChanges(const std::vector<int32_t>& inserted, const std::vector<int32_t>& deleted,
                            const std::vector<int32_t>& recreated) {
  // Each list begins with its count: inserting 7 and 9 gives {2, 7, 9}. Re-created entities come
  // as pairs of old and new id and are counted in pairs, so {7, 7} is sent as {1, 7, 7}. The
  // arrays are locals, so the parent must copy what it wants to keep before it returns.
  std::vector<int32_t> in{int32_t(inserted.size())}, out{int32_t(deleted.size())}, re{int32_t(recreated.size() / 2)};
  in.insert(in.end(), inserted.begin(), inserted.end());
  out.insert(out.end(), deleted.begin(), deleted.end());
  re.insert(re.end(), recreated.begin(), recreated.end());
  MRK_CtlChanges changes{in.data(), out.data(), re.data()};
  Notify(MRK_CTLN_ENTITIESCHANGED, 0, reinterpret_cast<LPARAM>(&changes));
}

// Members get new ids too. If a copy kept the ids of its source, Find would return whichever of
// the two it met first.
void Control::AssignIds(Entity& e) {
  e.rec.nId = g_nextId++;
  e.rec.hWnd = window_;
  for (auto& member : e.members) AssignIds(*member);
}

// The caller receives its own copy of the record's data and must either release it with
// ReleaseRecord or hand it over to an entity.
void Control::FillRecord(const Entity& e, int markup, MRK_CtlEntity& out) {
  CloneRecord(out, e.rec);
  out.hWnd = window_;
  out.nMarkup = markup;
}

// Adds a copy of the record to the active markup, so the caller keeps its own record and data and
// gets just the new id written back. A result of 0 means it was refused: no markup, a locked one,
// an invalid kind, a plug-in that isn't loaded or an unsuitable owner.
int32_t Control::AddRecord(MRK_CtlEntity* rec, bool notify) {
  Markup* m = Active();
  if (!m || !rec || m->locked || rec->nKind <= 0) return 0;
  if (IsPlugInKind(rec->nKind) && !PlugInOfKind(rec->nKind)) return 0;
  Entity* target = nullptr;
  // A note or link that names an owner becomes a member of that entity instead of standing in the
  // markup's own list. The owner has to be in the active markup, since that is the markup the undo
  // step covers.
  if ((rec->nKind == MRK_KIND_NOTE || rec->nKind == MRK_KIND_HYPERLINK) && rec->nAttachTo) {
    int where = -1;
    target = Find(rec->nAttachTo, &where);
    if (!target || where != active_) return 0;
  }
  PushUndo(*m);
  auto e = std::make_unique<Entity>();
  CloneRecord(e->rec, *rec);
  e->rec.nPage = page_;
  // A layer number outside the markup's list falls back to the current layer. A time or author
  // already in the record is kept.
  if (e->rec.nLayer < 0 || e->rec.nLayer >= (int)m->layers.size()) e->rec.nLayer = layer_;
  if (e->rec.tModified <= 0) e->rec.tModified = int32_t(std::time(nullptr));
  if (!e->rec.szAuthor[0]) CopyText(e->rec.szAuthor, sizeof e->rec.szAuthor, UserName());
  if (IsPlugInKind(e->rec.nKind)) {
    PlugIn* plugin = PlugInOfKind(e->rec.nKind);
    e->rec.plugin.pszFile = plugin->fileName.c_str();
    // Data that came with the record, as after interactive creation, is left alone; a bare record
    // gets the plug-in's starting data.
    if (!e->rec.plugin.pData) plugin->initEntity(&e->rec);
  }
  AssignIds(*e);
  e->rec.nMarkup = active_;
  int32_t id = e->rec.nId;
  if (target) target->members.push_back(std::move(e));
  else m->entities.push_back(std::move(e));
  rec->nId = id;
  Changed(*m);
  if (notify) {
    Notify(MRK_CTLN_ENTITYADDED, 0, id);
    NotifyChanges({id}, {});
  }
  return id;
}

// Requests ------------------------------------------------------------------------

LRESULT Control::Request(UINT message, WPARAM w, LPARAM l) {
  // Requests that change what is shown or stored end a text edit, keeping it.
  if (editing_) {
    switch (message) {
      case MRK_CTLM_SAVEMARKUP:
      case MRK_CTLM_LOADMARKUP:
      case MRK_CTLM_SETMODE:
      case MRK_CTLM_SETTOOLKIND:
      case MRK_CTLM_SETACTIVEMARKUP:
      case MRK_CTLM_CLOSEMARKUP:
      case MRK_CTLM_CLOSE:
      case MRK_CTLM_CLEARSELECTION:
      case MRK_CTLM_HITTEST:
      case MRK_CTLM_UNDO:
      case MRK_CTLM_REDO:
      case MRK_CTLM_DELETEALL:
      case MRK_CTLM_SETPAGE:
      case MRK_CTLM_COPY:
      case MRK_CTLM_DRAW:
        // With a first parameter of 1, undo and redo just ask whether a step exists, so the edit
        // may go on.
        if (!((message == MRK_CTLM_UNDO || message == MRK_CTLM_REDO) && w == 1)) EndEdit(true);
        break;
      case MRK_CTLM_EDITENTITY:
        // Asking to edit the entity already in the editor must not end that edit; BeginEdit then
        // simply answers 1.
        if (int32_t(l) != edit_.id) EndEdit(true);
        break;
    }
  }
  // Read after EndEdit, whose notifications give the parent a chance to switch or close markups.
  Markup* m = Active();
  void* p = reinterpret_cast<void*>(l);
  switch (message) {
    case MRK_CTLM_ADDENTITY: return AddRecord(static_cast<MRK_CtlEntity*>(p), true);
    case MRK_CTLM_CLEARSELECTION:
      selection_.clear();
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    case MRK_CTLM_CLIENTTOMARKUP:
      if (!p) return 0;
      ToDrawing(*static_cast<tagPAN_Point*>(p));
      return 1;
    case MRK_CTLM_MERGEMARKUP: return w == 1 ? Merge(static_cast<const MRK_CtlMerge*>(p)) : 0;
    case MRK_CTLM_DELETELAYER: {
      if (!m || m->locked || w >= m->layers.size() || m->layers.size() <= 1) return 0;
      PushUndo(*m);
      int n = int(w);
      std::vector<int32_t> deleted;
      // The index moves on only when nothing was erased, because erasing brings the next entity to
      // the same place.
      for (size_t i = 0; i < m->entities.size();) {
        if (m->entities[i]->rec.nLayer == n) {
          deleted.push_back(m->entities[i]->rec.nId);
          selection_.erase(m->entities[i]->rec.nId);
          m->entities.erase(m->entities.begin() + long(i));
        } else {
          // Layers are addressed by position, so entities above the removed layer move down with
          // it: when layer 1 goes, those on 2 are put on 1 and those on 3 on 2.
          if (m->entities[i]->rec.nLayer > n) m->entities[i]->rec.nLayer--;
          ++i;
        }
      }
      m->layers.erase(m->layers.begin() + n);
      for (size_t i = 0; i < m->layers.size(); ++i) m->layers[i].nNumber = int32_t(i);
      if (layer_ >= (int)m->layers.size()) layer_ = 0;
      Changed(*m);
      if (!deleted.empty()) NotifyChanges({}, deleted);
      return 1;
    }
    case MRK_CTLM_CLOSEMARKUP: {
      if (w >= markups_.size()) return 0;
      markups_.erase(markups_.begin() + long(w));
      // Keeps the same markup active when an earlier one closes: active 2 becomes 1 once 0 is
      // gone. If the active one itself closes, the next takes its place, or the one before it if
      // it was last, or -1 if none is left.
      if (active_ > int(w)) --active_;
      else if (active_ == int(w)) active_ = markups_.empty() ? -1 : std::min(active_, int(markups_.size()) - 1);
      selection_.clear();
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    }
    case MRK_CTLM_EDITENTITY: {
      int where = -1;
      Entity* e = Find(int32_t(l), &where);
      if (!e || markups_[where]->locked) return 0;
      if (IsPlugInKind(e->rec.nKind)) {
        PlugIn* plugin = PlugInOfKind(e->rec.nKind);
        // A plug-in with its own editing step can turn the request down by returning 0; one
        // without that step goes straight on to measuring.
        if (plugin && plugin->doEdit && !plugin->doEdit(nullptr, nullptr, &e->rec)) return 0;
        // The view brings measurement values up to date in the plug-in data.
        MRK_CtlEntity copy{};
        FillRecord(*e, where, copy);
        // The parent works on a copy, so an answer other than 1 or 2 leaves the entity as it is
        // and the copy is released.
        LRESULT answer = parent_ ? ::SendMessageA(parent_, MRK_CTLN_MEASURE, 1, reinterpret_cast<LPARAM>(&copy)) : 0;
        if (answer == 1 || answer == 2) {
          PushUndo(*markups_[where]);
          // The entity takes over the copy's data by assignment. Its id is put back first in case
          // the parent changed it, and the old data is released before the pointers to it are
          // overwritten.
          copy.nId = e->rec.nId;
          ReleaseRecord(e->rec);
          e->rec = copy;
          Changed(*markups_[where]);
        } else {
          ReleaseRecord(copy);
        }
        return 1;
      }
      // Texts and notes: the control's own editor takes the keys until the
      // edit ends.
      if (e->rec.nKind == MRK_KIND_TEXT || e->rec.nKind == MRK_KIND_NOTE) return BeginEdit(e->rec.nId);
      return 0;
    }
    case MRK_CTLM_GETATTRIBUTE: return GetAttribute(w, l);
    case MRK_CTLM_GETPROPERTY: return GetProperty(w, l);
    case MRK_CTLM_GETMODE:
      if (p) *static_cast<int32_t*>(p) = mode_;
      return mode_;
    // Returns 0 both for the first markup and for none at all; MRK_CTLM_GETMARKUPCOUNT tells the
    // two apart.
    case MRK_CTLM_GETACTIVEMARKUP: return active_ < 0 ? 0 : active_;
    case MRK_CTLM_GETTOOLKIND: return toolKind_;
    case MRK_CTLM_QUERYENTITIES: return Query(w, static_cast<MRK_CtlQuery*>(p));
    case MRK_CTLM_GETLAYER: {
      if (!m) return 0;
      // A first parameter of 0 asks for the number of layers. Otherwise it is the capacity of the
      // caller's array, and the result is the number of layers written.
      if (w == 0) return LRESULT(m->layers.size());
      if (!p) return 0;
      size_t n = std::min<size_t>(w, m->layers.size());
      auto* out = static_cast<MRK_CtlLayer*>(p);
      for (size_t i = 0; i < n; ++i) out[i] = m->layers[i];
      return LRESULT(n);
    }
    case MRK_CTLM_GETMARKUPCOUNT: return LRESULT(markups_.size());
    case MRK_CTLM_GETPAGE:
      if (p) *static_cast<int32_t*>(p) = page_;
      return 1;
    case MRK_CTLM_GETEXTENTS: {
      if (!m || !p) return 0;
      bool any = false;
      tagPAN_Rect all{};
      for (const auto& e : m->entities) {
        tagPAN_Rect box;
        if (!EntityBox(*e, box)) continue;
        // The first box starts the union. Starting from the zeroed rectangle would pull the origin
        // into the extents of a drawing that lies far from it.
        if (!any) all = box;
        all.min.x = std::min(all.min.x, box.min.x);
        all.min.y = std::min(all.min.y, box.min.y);
        all.max.x = std::max(all.max.x, box.max.x);
        all.max.y = std::max(all.max.y, box.max.y);
        any = true;
      }
      if (any) *static_cast<tagPAN_Rect*>(p) = all;
      return any ? 1 : 0;
    }
    case MRK_CTLM_GETENTITYKIND: {
      // Plug-ins are looked for before answering, so the count given for kind 0 covers them.
      LoadPlugInFolders();
      if (w == 0) return PlugInCount();
      PlugIn* plugin = PlugInOfKind(int(w));
      if (!plugin || !p) return 0;
      auto* info = static_cast<MRK_EntityKindInfo*>(p);
      plugin->whoIAm(info);
      info->nKind = int32_t(w);
      // A path that doesn't fit in the field is left out altogether, so the caller sees an empty
      // string and not a cut-off path.
      info->szImageFile[0] = 0;
      if (plugin->path.size() < sizeof info->szImageFile)
        std::memcpy(info->szImageFile, plugin->path.c_str(), plugin->path.size() + 1);
      return 1;
    }
    case MRK_CTLM_GETVIEWRECT:
      if (!p) return 0;
      *static_cast<tagPAN_Rect*>(p) = VisibleRect();
      return 1;
    case MRK_CTLM_ENUMENTITIES: return Enumerate(w, static_cast<MRK_CtlEnum*>(p));
    case MRK_CTLM_ISMARKUPFILE: return p && IsMarkupFile(static_cast<const char*>(p)) ? 1 : 0;
    case MRK_CTLM_GETENTITY: {
      auto* rec = static_cast<MRK_CtlEntity*>(p);
      if (!rec) return 0;
      int where = -1;
      Entity* parent = nullptr;
      Entity* e = Find(rec->nId, &where, &parent);
      if (!e) return 0;
      FillRecord(*e, where, *rec);
      // A note or link read back names the entity it is attached to.
      if (e->rec.nKind == MRK_KIND_NOTE || e->rec.nKind == MRK_KIND_HYPERLINK)
        rec->nAttachTo = parent ? parent->rec.nId : 0;
      return 1;
    }
    case MRK_CTLM_NEWMARKUP:
      MakeMarkup();
      // The first markup becomes active by itself; later ones wait for MRK_CTLM_SETACTIVEMARKUP.
      if (active_ < 0) active_ = 0;
      return 1;
    case MRK_CTLM_CLOSE:
      markups_.clear();
      active_ = -1;
      selection_.clear();
      creating_.reset();
      return 1;
    case MRK_CTLM_LOADMARKUP: return p ? Load(w, static_cast<const char*>(p)) : 0;
    case MRK_CTLM_REDO:
      if (!m) return 0;
      // A first parameter of 1 merely asks whether there is a step to redo; MRK_CTLM_UNDO answers
      // the same way.
      if (w == 1) return m->redo.empty() ? 0 : 1;
      return Undo(*m, true);
    case MRK_CTLM_DELETEALL: {
      if (!m || m->locked) return 0;
      if (m->entities.empty()) return 1;
      PushUndo(*m);
      std::vector<int32_t> deleted;
      // The ids are collected before the list is emptied, since the parent has to be told which
      // entities went.
      for (const auto& e : m->entities) deleted.push_back(e->rec.nId);
      m->entities.clear();
      selection_.clear();
      Changed(*m);
      NotifyChanges({}, deleted);
      return 1;
    }
    case MRK_CTLM_DRAW: {
      auto* draw = static_cast<MRK_CtlDraw*>(p);
      if (!draw || !draw->hDC) return 0;
      Paint(draw->hDC, draw->drawing, draw->device, true);
      return 1;
    }
    case MRK_CTLM_SAVEMARKUP: return p ? Save(static_cast<const char*>(p)) : 0;
    case MRK_CTLM_SETATTRIBUTE: return SetAttribute(w, l);
    case MRK_CTLM_SETPROPERTY: return SetProperty(w, l);
    case MRK_CTLM_SETMODE:
      // An entity still being drawn belongs to create mode and is dropped when another mode is
      // set.
      if (int(w) != MRK_MODE_CREATE) creating_.reset();
      mode_ = int(w);
      return 1;
    case MRK_CTLM_SETACTIVEMARKUP:
      if (w >= markups_.size()) return 0;
      if (active_ != int(w)) selection_.clear();
      active_ = int(w);
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    case MRK_CTLM_SETEXTENTS:
      if (!p) return 0;
      extents_ = *static_cast<tagPAN_Rect*>(p);
      hasExtents_ = true;
      return 1;
    case MRK_CTLM_SETTOOLKIND: {
      toolKind_ = int(w);
      creating_.reset();
      // The attach-to choices that fit the kind: a plug-in kind's flags word,
      // every choice for the built-in kinds.
      if (toolKind_ > 0) {
        int32_t mask = MRK_ATTACH_ALL;
        if (IsPlugInKind(toolKind_)) {
          PlugIn* plugin = PlugInOfKind(toolKind_);
          MRK_EntityKindInfo info{};
          if (plugin) plugin->whoIAm(&info);
          mask = plugin ? info.dwFlags : 0;
        }
        Notify(MRK_CTLN_ATTACHTOMASK, WPARAM(mask), 0);
      }
      return 1;
    }
    case MRK_CTLM_SETBACKGROUND:
      background_ = COLORREF(l);
      return 1;
    case MRK_CTLM_SETLAYER: {
      if (!m || !p || w == 0) return 0;
      PushUndo(*m);
      auto* in = static_cast<const MRK_CtlLayer*>(p);
      // The whole list is replaced. Numbers are then set from the positions, whatever the caller
      // put in, and the names are closed with a zero because they come from outside.
      m->layers.assign(in, in + w);
      for (size_t i = 0; i < m->layers.size(); ++i) {
        m->layers[i].nNumber = int32_t(i);
        m->layers[i].szName[sizeof m->layers[i].szName - 1] = 0;
      }
      Changed(*m);
      return 1;
    }
    case MRK_CTLM_SETPAGE:
      page_ = int(w);
      selection_.clear();
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    case MRK_CTLM_HITTEST: return HitTest(static_cast<const tagPAN_Rect*>(p));
    case MRK_CTLM_SELECTITEM:
    case MRK_CTLM_DESELECTITEM: {
      auto* item = static_cast<const int32_t*>(p);  // item kind, ?, entity id, selected flag
      if (!item || item[0] != 1 || !Find(item[2])) return 0;
      if (message == MRK_CTLM_SELECTITEM) selection_.insert(item[2]);
      else selection_.erase(item[2]);
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    }
    case MRK_CTLM_SETVIEWRECT:
      if (!p) return 0;
      viewRect_ = *static_cast<tagPAN_Rect*>(p);
      hasViewRect_ = true;
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    case MRK_CTLM_UNDO:
      if (!m) return 0;
      if (w == 1) return m->undo.empty() ? 0 : 1;
      return Undo(*m, false);
    case MRK_CTLM_SETENTITY: {
      auto* rec = static_cast<MRK_CtlEntity*>(p);
      if (!rec) return 0;
      int where = -1;
      Entity* e = Find(rec->nId, &where);
      // The caller gives up the record's data here. Without a first parameter of 1, or when the
      // markup is locked or the entity missing, the data is released and nothing is changed; the
      // answer then just says whether the entity exists.
      if (!e || w != 1 || markups_[where]->locked) {
        ReleaseRecord(*rec);
        return e ? 1 : 0;
      }
      PushUndo(*markups_[where]);
      e = Find(rec->nId, &where);  // the snapshot copied, the entity stays
      ReleaseRecord(e->rec);
      e->rec = *rec;
      e->rec.hWnd = window_;
      e->rec.nMarkup = where;
      if (IsPlugInKind(e->rec.nKind))
        if (PlugIn* plugin = PlugInOfKind(e->rec.nKind)) e->rec.plugin.pszFile = plugin->fileName.c_str();
      // The entity now owns the blocks this record pointed to. Clearing the record keeps the
      // caller from freeing or reusing them; the id is put back so that the record still names its
      // entity.
      std::memset(rec, 0, sizeof *rec);
      rec->nId = e->rec.nId;
      Changed(*markups_[where]);
      return 1;
    }
    case MRK_CTLM_MARKUPTOCLIENT:
      if (!p) return 0;
      ToClient(*static_cast<tagPAN_Point*>(p));
      return 1;
    case MRK_CTLM_GETROTATION:
      if (!p || w > 1) return 0;
      *static_cast<double*>(p) = rotation_[w];
      return 1;
    case MRK_CTLM_SETROTATION:
      if (!p || w > 1) return 0;
      rotation_[w] = *static_cast<const double*>(p);
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    case MRK_CTLM_GETMIRROR:
      if (!p || w > 1) return 0;
      *static_cast<int32_t*>(p) = mirror_[w];
      return 1;
    case MRK_CTLM_SETMIRROR:
      if (w > 1 || l < 0 || l > 3) return 0;
      mirror_[w] = int(l);
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    case MRK_CTLM_PRINTNOTES: return PrintNotes(static_cast<MRK_CtlNotePrint*>(p));
    case MRK_CTLM_BEGINNOTEPRINT: return BeginNotePrint(static_cast<MRK_CtlNotePrint*>(p));
    case MRK_CTLM_PRINTNOTEPAGE: return PrintNotePage(static_cast<const MRK_CtlNotePage*>(p));
    case MRK_CTLM_ENDNOTEPRINT:
      notePrint_.clear();
      inNotePrint_ = false;
      return 1;
    case MRK_CTLM_COPY: {
      if (!m || selection_.empty()) return 0;
      // Copies follow the order of the markup, not that of the selection, so they keep their
      // stacking when pasted. Members travel inside their owner.
      Clipboard().clear();
      for (const auto& e : m->entities)
        if (selection_.count(e->rec.nId)) Clipboard().push_back(e->Clone());
      OfferClipboard(Clipboard().size());
      return LRESULT(Clipboard().size());
    }
    case MRK_CTLM_PASTE: {
      if (!m || m->locked || Clipboard().empty()) return 0;
      PushUndo(*m);
      std::vector<int32_t> added;
      selection_.clear();
      for (const auto& source : Clipboard()) {
        // The stored copy is cloned again so that it can be pasted any number of times. The new
        // entity goes to the current page, and to the current layer if its own number is too high
        // for this markup.
        auto e = source->Clone();
        AssignIds(*e);
        e->rec.nPage = page_;
        e->rec.nMarkup = active_;
        if (e->rec.nLayer >= (int)m->layers.size()) e->rec.nLayer = layer_;
        added.push_back(e->rec.nId);
        selection_.insert(e->rec.nId);
        m->entities.push_back(std::move(e));
      }
      Changed(*m);
      // The parent is told after all entities are in place, so a request it sends in answer sees
      // the complete paste.
      for (int32_t id : added) Notify(MRK_CTLN_ENTITYADDED, 0, id);
      NotifyChanges(added, {});
      return LRESULT(added.size());
    }
    case MRK_CTLM_SETTRANSFORM:
      if (!p) return 0;
      std::memcpy(transform_, p, sizeof transform_);
      return 1;
    case MRK_CTLM_ADDPOINT:
    case MRK_CTLM_ADDLASTPOINT: {
      if (!p || !m || mode_ != MRK_MODE_CREATE || toolKind_ <= 0) return 0;
      const auto& point = *static_cast<const tagPAN_Point*>(p);
      if (IsPlugInKind(toolKind_)) {
        // Points of a plug-in entity go to the plug-in as clicks; the last
        // point completes it whatever the plug-in says.
        PlugIn* plugin = PlugInOfKind(toolKind_);
        if (!plugin || !plugin->mouseProc) return 0;
        // The first point starts the entity; if the plug-in can't provide its data, the point is
        // refused.
        if (!creating_ && !BeginPlugInCreation()) return 0;
        tagPAN_Point at = point;
        int answer = plugin->mouseProc(MRK_MOUSE_DOWN, 0, &at, &creating_->rec);
        if (answer == MRK_MOUSE_DONE || message == MRK_CTLM_ADDLASTPOINT) CompletePlugInCreation();
        return 1;
      }
      if (!creating_) {
        // The first point fixes the entity's look: it takes the current colours, line, font and
        // layer, and later changes to these settings don't reach it. A fill colour of -1 means no
        // fill, so the flag stays off.
        creating_ = std::make_unique<Entity>();
        MRK_CtlEntity& r = creating_->rec;
        r.nKind = toolKind_;
        r.crColor = color_;
        r.crFill = fillColor_;
        if (fillColor_ != -1) r.dwFlags |= MRK_EF_FILLVALID;
        r.nFillType = fillType_;
        r.nLineStyle = lineStyle_;
        r.dLineWidth = lineWidth_;
        r.font = font_;
        r.nLayer = layer_;
        r.textPos = point;
      }
      // The points are read out, extended and written back, which leaves it to PointsOf and
      // SetPoints to know where each kind stores them.
      auto points = PointsOf(creating_->rec);
      points.push_back(point);
      SetPoints(creating_->rec, points);
      if (message == MRK_CTLM_ADDLASTPOINT) FinishCreation();
      return 1;
    }
    case MRK_CTLM_GETUSERDATA: return UserDataOf(static_cast<MRK_CtlEntity*>(p));
    case MRK_CTLM_GROUP: return Group(int(w), static_cast<const int32_t*>(p));
    case MRK_CTLM_UNGROUP: return Ungroup(int(w), static_cast<const int32_t*>(p));
  }
  return 0;
}

// Returns how many entities match, even if the caller's array is smaller: with 5 matches and a
// capacity of 3, three ids are written and 5 is returned. A call without an array thus tells the
// size to allocate. Kind 0 matches all kinds.
int Control::Query(WPARAM scope, MRK_CtlQuery* q) {
  if (!q) return 0;
  Markup* m = Active();
  std::vector<int32_t> ids;
  auto wanted = [&](const Entity& e) { return q->nKind == 0 || e.rec.nKind == q->nKind; };
  // Markup and selection scopes look at the markup's own list and not inside its entities. The
  // members scope lists the direct members of one entity, which may be in any open markup.
  if (scope == MRK_SCOPE_MARKUP && m) {
    for (const auto& e : m->entities)
      if (wanted(*e)) ids.push_back(e->rec.nId);
  } else if (scope == MRK_SCOPE_SELECTION && m) {
    for (const auto& e : m->entities)
      if (selection_.count(e->rec.nId) && wanted(*e)) ids.push_back(e->rec.nId);
  } else if (scope == MRK_SCOPE_MEMBERS) {
    if (Entity* owner = Find(q->nId))
      for (const auto& e : owner->members)
        if (wanted(*e)) ids.push_back(e->rec.nId);
  }
  if (q->pIds && q->nCapacity > 0) {
    size_t n = std::min<size_t>(ids.size(), size_t(q->nCapacity));
    std::copy(ids.begin(), ids.begin() + long(n), q->pIds);
  }
  return int(ids.size());
}

// Works in two passes: the matching ids are collected first, then each entity is looked up and
// shown to the callback. Walking the lists directly would break as soon as the callback or a
// removal changed them.
int Control::Enumerate(WPARAM scope, MRK_CtlEnum* request) {
  if (!request || !request->pfnCallback) return 0;
  Markup* m = Active();
  std::vector<int32_t> ids;
  auto wanted = [&](const Entity& e) { return request->nKind == 0 || e.rec.nKind == request->nKind; };
  if (scope == MRK_SCOPE_LOADED && m) {
    // Every entity of the markup: notes and links attached to an entity and
    // the members of groups come right after their owner.
    std::function<void(const std::vector<std::unique_ptr<Entity>>&)> walk = [&](const auto& list) {
      for (const auto& e : list) {
        if (wanted(*e)) ids.push_back(e->rec.nId);
        walk(e->members);
      }
    };
    walk(m->entities);
  } else if ((scope == MRK_SCOPE_MARKUP || scope == MRK_SCOPE_SELECTION) && m) {
    for (const auto& e : m->entities)
      if (wanted(*e) && (scope != MRK_SCOPE_SELECTION || selection_.count(e->rec.nId))) ids.push_back(e->rec.nId);
  } else if (scope == MRK_SCOPE_MEMBERS) {
    if (Entity* owner = Find(request->nId))
      for (const auto& e : owner->members)
        if (request->nKind == 0 || e->rec.nKind == request->nKind) ids.push_back(e->rec.nId);
  }
  int visited = 0;
  std::vector<int32_t> removed;
  bool undoPushed = false;
  for (int32_t id : ids) {
    int where = -1;
    Entity* e = Find(id, &where);  // the callback may have changed the markup
    if (!e) continue;
    // The callback gets its own copy of the record. If it reports a change, the entity takes that
    // copy over; in the other cases the copy is released here.
    MRK_CtlEntity copy{};
    FillRecord(*e, where, copy);
    int answer = request->pfnCallback(&copy, request->pContext);
    ++visited;
    // Looked up again because the callback may have removed or replaced the entity; if it is gone,
    // the answer has nothing to act on.
    e = Find(id, &where);
    if (e && (answer == MRK_ENUM_CHANGED || answer == MRK_ENUM_HIDDENCHANGED)) {
      // Hidden flags are display state: they change nothing worth undoing.
      if (answer == MRK_ENUM_CHANGED && !undoPushed) {
        // The snapshot is taken at the first real change and covers the entire enumeration, so one
        // undo takes back all the changes and removals together.
        PushUndo(*markups_[where]);
        undoPushed = true;
        e = Find(id, &where);
      }
      // The id is restored after the copy is taken over, so a callback can't give an entity a
      // different identity.
      ReleaseRecord(e->rec);
      e->rec = copy;
      e->rec.nId = id;
      e->rec.hWnd = window_;
      if (answer == MRK_ENUM_CHANGED) markups_[where]->modified = 1;
    } else if (e && answer == MRK_ENUM_REMOVE) {
      ReleaseRecord(copy);
      if (!undoPushed) {
        PushUndo(*markups_[where]);
        undoPushed = true;
      }
      // The entity and its members are destroyed when this pointer goes out of scope; the undo
      // snapshot holds a copy of them.
      auto gone = TakeFrom(markups_[where]->entities, id);
      selection_.erase(id);
      markups_[where]->modified = 1;
      removed.push_back(id);
    } else {
      ReleaseRecord(copy);
    }
  }
  // Removals alone are reported here: the caller's own callback made the changes and knows of
  // them.
  if (!removed.empty()) NotifyChanges({}, removed);
  ::InvalidateRect(window_, nullptr, TRUE);
  // Counts the calls of the callback, so an entity that vanished before its turn isn't included.
  return visited;
}

int Control::GetAttribute(WPARAM item, LPARAM l) {
  void* p = reinterpret_cast<void*>(l);
  if (!p) return 0;
  auto put = [&](int32_t v) {
    *static_cast<int32_t*>(p) = v;
    return 1;
  };
  switch (item) {
    case MRK_ATTR_FONT: *static_cast<MRK_CtlFont*>(p) = font_; return 1;
    case MRK_ATTR_FILLTYPE: return put(fillType_);
    case MRK_ATTR_COLOR: return put(color_);
    case MRK_ATTR_FILLCOLOR: return put(fillColor_);
    case MRK_ATTR_LAYER: return put(layer_);
    case MRK_ATTR_LINESTYLE: return put(lineStyle_);
    case MRK_ATTR_LINEWIDTH: *static_cast<double*>(p) = lineWidth_; return 1;
    case MRK_ATTR_ARROWEND: return put(arrowEnd_);
    case MRK_ATTR_ARROWSTART: return put(arrowStart_);
    case MRK_ATTR_ATTACHMODE: return put(attachMode_);
    case MRK_ATTR_CLOUDSTYLE: *static_cast<MRK_CtlCloudStyle*>(p) = cloud_; return 1;
    case MRK_ATTR_USERDATA: {
      Markup* m = Active();
      auto* rec = static_cast<MRK_UserDataRecord*>(p);
      // The tag and name are the key of the lookup and come from the caller, so both are closed
      // before they are used as strings.
      rec->szVersionTag[sizeof rec->szVersionTag - 1] = 0;
      rec->szSetName[sizeof rec->szSetName - 1] = 0;
      rec->nSize = 0;
      rec->pPayload = nullptr;
      if (!m) return 0;
      auto it = m->userData.find({rec->szVersionTag, rec->szSetName});
      // A set that doesn't exist is a success with size 0 and no payload; 0 is returned when no
      // markup is open or memory runs out. A payload that is returned comes from MrkAlloc and
      // belongs to the caller.
      if (it == m->userData.end() || it->second.empty()) return 1;
      rec->pPayload = MrkAlloc(it->second.size());
      if (!rec->pPayload) return 0;
      std::memcpy(rec->pPayload, it->second.data(), it->second.size());
      rec->nSize = int32_t(it->second.size());
      return 1;
    }
    case MRK_ATTR_TEXTBOX: return put(textBox_);
    case MRK_ATTR_LEADERALIGN: return put(leaderAlign_);
  }
  return 0;
}

// The second parameter is a pointer for the font, line width, cloud style and user data, and the
// value itself for the other items. Null is refused for the pointer items.
int Control::SetAttribute(WPARAM item, LPARAM l) {
  const void* p = reinterpret_cast<const void*>(l);
  switch (item) {
    case MRK_ATTR_FONT:
      if (!p) return 0;
      font_ = *static_cast<const MRK_CtlFont*>(p);
      font_.lf.lfFaceName[sizeof font_.lf.lfFaceName - 1] = 0;
      return 1;
    case MRK_ATTR_FILLTYPE: fillType_ = int32_t(l); return 1;
    case MRK_ATTR_COLOR: color_ = int32_t(l); return 1;
    case MRK_ATTR_FILLCOLOR: fillColor_ = int32_t(l); return 1;
    case MRK_ATTR_LAYER: {
      Markup* m = Active();
      // The range can be checked only against an open markup; without one the number is stored as
      // given, and AddRecord uses it later for records without a valid layer.
      if (m && (l < 0 || l >= (LPARAM)m->layers.size())) return 0;
      layer_ = int32_t(l);
      return 1;
    }
    case MRK_ATTR_LINESTYLE: lineStyle_ = int32_t(l); return 1;
    case MRK_ATTR_LINEWIDTH:
      if (!p) return 0;
      lineWidth_ = *static_cast<const double*>(p);
      return 1;
    case MRK_ATTR_ARROWEND: arrowEnd_ = l ? 1 : 0; return 1;
    case MRK_ATTR_ARROWSTART: arrowStart_ = l ? 1 : 0; return 1;
    case MRK_ATTR_ATTACHMODE: {
      int32_t previous = attachMode_;
      attachMode_ = int32_t(l);
      // Sent only on a real change, after the new mode is stored, and it carries the previous
      // mode.
      if (previous != attachMode_) Notify(MRK_CTLN_ATTACHMODE, 0, previous);
      return 1;
    }
    case MRK_ATTR_CLOUDSTYLE:
      if (!p) return 0;
      cloud_ = *static_cast<const MRK_CtlCloudStyle*>(p);
      return 1;
    case MRK_ATTR_USERDATA: {
      Markup* m = Active();
      auto* rec = static_cast<const MRK_UserDataRecord*>(p);
      if (!m || !rec || rec->nSize < 0 || (rec->nSize > 0 && !rec->pPayload)) return 0;
      // The lengths are bounded by the fields, so names that fill them without a closing zero are
      // read correctly.
      std::string tag(rec->szVersionTag, strnlen(rec->szVersionTag, sizeof rec->szVersionTag));
      std::string name(rec->szSetName, strnlen(rec->szSetName, sizeof rec->szSetName));
      // Storing a set of size 0 deletes it, which is why reading back an empty set and a missing
      // one gives the same answer.
      if (rec->nSize == 0) m->userData.erase({tag, name});
      else {
        auto* bytes = static_cast<const unsigned char*>(rec->pPayload);
        m->userData[{tag, name}].assign(bytes, bytes + rec->nSize);
      }
      m->modified = 1;
      return 1;
    }
    case MRK_ATTR_TEXTBOX: textBox_ = l ? 1 : 0; return 1;
    case MRK_ATTR_LEADERALIGN: leaderAlign_ = int32_t(l); return 1;
  }
  return 0;
}

int Control::GetProperty(WPARAM prop, LPARAM l) {
  void* p = reinterpret_cast<void*>(l);
  if (!p) return 0;
  Markup* m = Active();
  switch (prop) {
    case MRK_PROP_DRAWINGFRAME: *static_cast<MRK_CtlDrawingFrame*>(p) = frame_; return 1;
    case MRK_PROP_INFORMATION:
      if (!m) return 0;
      // The caller must provide 1024 bytes. The setter takes at most 1023 characters, so what it
      // stored comes back whole.
      CopyText(static_cast<char*>(p), 1024, m->information);
      return 1;
    case MRK_PROP_VISIBLE:
    case MRK_PROP_LOCKED:
    case MRK_PROP_MODIFIED:
      if (!m) return 0;
      *static_cast<int32_t*>(p) = prop == MRK_PROP_VISIBLE ? m->visible : prop == MRK_PROP_LOCKED ? m->locked : m->modified;
      return 1;
    case MRK_PROP_CALIBRATION: std::memcpy(p, calibration_, sizeof calibration_); return 1;
    case MRK_PROP_ENGINEWINDOW: *static_cast<HWND*>(p) = reinterpret_cast<HWND>(values_[int(prop)]); return 1;
    case MRK_PROP_PROFILE: CopyText(static_cast<char*>(p), MAX_PATH, profile_); return 1;
    case MRK_PROP_ARROWSIZE: *static_cast<double*>(p) = arrowSize_; return 1;
    case MRK_PROP_DMS: *static_cast<void**>(p) = reinterpret_cast<void*>(values_[int(prop)]); return 1;
  }
  // What remains are plain numbers kept by property index, returned as 32-bit values. The numbers
  // 0 and 3 and those past the end are refused, as in SetProperty.
  if (prop == 3 || prop >= MRK_PROP_COUNT || prop == 0) return 0;
  *static_cast<int32_t*>(p) = int32_t(values_[int(prop)]);
  return 1;
}

int Control::SetProperty(WPARAM prop, LPARAM l) {
  const void* p = reinterpret_cast<const void*>(l);
  Markup* m = Active();
  switch (prop) {
    case MRK_PROP_DRAWINGFRAME:
      if (!p) return 0;
      frame_ = *static_cast<const MRK_CtlDrawingFrame*>(p);
      return 1;
    case MRK_PROP_INFORMATION:
      if (!m || !p) return 0;
      m->information.assign(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), 1023));
      return 1;
    case MRK_PROP_VISIBLE:
      if (!m) return 0;
      m->visible = l ? 1 : 0;
      ::InvalidateRect(window_, nullptr, TRUE);
      return 1;
    case MRK_PROP_LOCKED:
      if (!m) return 0;
      // Unlike the visible and modified properties, the lock is passed as a pointer to a number;
      // null unlocks.
      m->locked = p && *static_cast<const int32_t*>(p) ? 1 : 0;
      return 1;
    case MRK_PROP_MODIFIED:
      if (!m) return 0;
      m->modified = l ? 1 : 0;
      return 1;
    case MRK_PROP_CALIBRATION:
      if (!p) return 0;
      std::memcpy(calibration_, p, sizeof calibration_);
      return 1;
    case MRK_PROP_PROFILE:
      profile_ = p ? static_cast<const char*>(p) : "";
      return 1;
    case MRK_PROP_ARROWSIZE:
      if (!p) return 0;
      arrowSize_ = *static_cast<const double*>(p);
      return 1;
  }
  if (prop == 0 || prop == 3 || prop >= MRK_PROP_COUNT) return 0;
  // The full parameter is kept here, because some of these properties hold a window handle or a
  // pointer that GetProperty casts back.
  values_[int(prop)] = l;
  return 1;
}

// The file is read into separate content first, and the active markup is replaced only after that
// has succeeded. A failed read leaves it untouched and stores a message for MrkGetLastFileError.
int Control::Load(WPARAM rescale, const char* path) {
  SetLastFileError("");
  Markup* m = Active();
  if (!m) {
    SetLastFileError("no markup is open to load into");
    return 0;
  }
  MarkupContent content;
  std::string error;
  // Rescaling maps the extents the file was saved over onto the current ones.
  const bool rescaling = rescale == 1 && hasExtents_;
  // The reader is told the target extents so that plug-ins can fit their own points while reading;
  // the entities they handled are listed in the content, and Rescale skips them.
  LoadTarget target{window_, rescaling, extents_};
  if (!ReadMarkupFile(path, content, error, &target)) {
    SetLastFileError(error);
    return 0;
  }
  if (rescaling && content.hasExtents) Rescale(content, extents_);
  PushUndo(*m);
  m->entities = std::move(content.entities);
  // Loaded entities get new ids so that they can't clash with those in other markups or windows.
  for (auto& e : m->entities) AssignIds(*e);
  for (auto& e : m->entities) e->rec.nMarkup = active_;
  m->layers = std::move(content.layers);
  if (m->layers.empty()) m->layers.push_back(MakeLayer(0, ""));
  m->userData = std::move(content.userData);
  m->information = std::move(content.information);
  // A freshly loaded markup starts without history and counts as unmodified.
  m->undo.clear();
  m->redo.clear();
  m->modified = 0;
  m->visible = 1;
  selection_.clear();
  ::InvalidateRect(window_, nullptr, TRUE);
  return 1;
}

int Control::Save(const char* path) {
  SetLastFileError("");
  Markup* m = Active();
  if (!m) {
    SetLastFileError("no markup is open to save");
    return 0;
  }
  std::string error;
  // The extents are written only if they have been set; a later load needs them to rescale. The
  // modified mark is cleared after a successful write, so a failed save still shows as unsaved.
  if (!WriteMarkupFile(path, *m, hasExtents_ ? &extents_ : nullptr, error)) {
    SetLastFileError(error);
    return 0;
  }
  m->modified = 0;
  return 1;
}

// Serves both directions by swapping the roles of the two stacks: the present state is pushed on
// one, and the top of the other becomes the markup. Nothing happens if there is no step or the
// markup is locked.
int Control::Undo(Markup& m, bool redo) {
  auto& from = redo ? m.redo : m.undo;
  auto& to = redo ? m.undo : m.redo;
  if (from.empty() || m.locked) return 0;
  std::vector<int32_t> before, after;
  for (const auto& e : m.entities) before.push_back(e->rec.nId);
  std::map<int32_t, std::string> textsBefore, textsAfter;
  // Has to run before the entities are moved into the snapshot, which leaves the markup's list
  // empty.
  CollectTexts(m.entities, textsBefore);
  Snapshot current;
  current.entities = std::move(m.entities);
  current.layers = m.layers;
  to.push_back(std::move(current));
  m.entities = std::move(from.back().entities);
  m.layers = std::move(from.back().layers);
  from.pop_back();
  for (const auto& e : m.entities) after.push_back(e->rec.nId);
  std::vector<int32_t> inserted, deleted;
  // The two states are compared by id to tell the parent what appeared and what went: from {1, 2}
  // to {1, 3}, entity 3 is inserted and 2 deleted. Members are not listed on their own.
  for (int32_t id : after)
    if (std::find(before.begin(), before.end(), id) == before.end()) inserted.push_back(id);
  for (int32_t id : before)
    if (std::find(after.begin(), after.end(), id) == after.end()) deleted.push_back(id);
  // Texts that came back changed: their entities are re-created in place.
  std::vector<int32_t> recreated;
  CollectTexts(m.entities, textsAfter);
  for (const auto& [id, text] : textsAfter) {
    // Only texts present in both states count here; one that came or went with its entity is
    // covered by the lists above.
    auto was = textsBefore.find(id);
    if (was != textsBefore.end() && was->second != text) recreated.insert(recreated.end(), {id, id});
  }
  selection_.clear();
  Changed(m);
  NotifyChanges(inserted, deleted, recreated);
  return 1;
}

int Control::HitTest(const tagPAN_Rect* box) {
  Markup* m = Active();
  if (!box || !m) return 0;
  int32_t hit = 0;
  // The entity drawn last lies on top.
  for (auto it = m->entities.rbegin(); it != m->entities.rend() && !hit; ++it) {
    Entity& e = **it;
    if (e.rec.nPage != page_ || (e.rec.dwFlags & MRK_EF_HIDDEN)) continue;
    // A layer number outside the list counts as shown, so such an entity can still be picked.
    if (e.rec.nLayer >= 0 && e.rec.nLayer < (int)m->layers.size() && !m->layers[e.rec.nLayer].bShown) continue;
    if (HitEntity(e, *box)) hit = e.rec.nId;
  }
  // A miss clears the selection too, and the parent is then told of id 0.
  selection_.clear();
  if (hit) selection_.insert(hit);
  ::InvalidateRect(window_, nullptr, TRUE);
  Notify(MRK_CTLN_SELCHANGED, 0, hit);
  return hit ? 1 : 0;
}

int Control::Merge(const MRK_CtlMerge* merge) {
  if (!merge || merge->nSourceMarkup < 0 || merge->nSourceMarkup >= (int)markups_.size() ||
      merge->nTargetMarkup < 0 || merge->nTargetMarkup >= (int)markups_.size())
    return 0;
  Markup& source = *markups_[merge->nSourceMarkup];
  Markup& target = *markups_[merge->nTargetMarkup];
  // The source layer must exist, but the target layer may lie past the end: with two layers and a
  // target of 4, layers 2, 3 and 4 are added below.
  if (merge->nSourceLayer < 0 || merge->nSourceLayer >= (int)source.layers.size() || merge->nTargetLayer < 0)
    return 0;
  PushUndo(target);
  // The target gains layers up to the one named, named as the source layer.
  while ((int)target.layers.size() <= merge->nTargetLayer)
    target.layers.push_back(MakeLayer(int(target.layers.size()), source.layers[merge->nSourceLayer].szName));
  int copied = 0;
  // All copies are made before the first is added, because source and target may be the same
  // markup, and adding to a list while walking it would break the loop.
  std::vector<std::unique_ptr<Entity>> copies;
  for (const auto& e : source.entities)
    if (e->rec.nLayer == merge->nSourceLayer) copies.push_back(e->Clone());
  for (auto& e : copies) {
    AssignIds(*e);
    e->rec.nLayer = merge->nTargetLayer;
    e->rec.nMarkup = merge->nTargetMarkup;
    int32_t id = e->rec.nId;
    target.entities.push_back(std::move(e));
    ++copied;
    Entity* placed = target.entities.back().get();
    auto merged = std::make_unique<MRK_CtlMerged>();
    std::memset(merged.get(), 0, sizeof *merged);
    merged->nSourceMarkup = merge->nSourceMarkup;
    FillRecord(*placed, merge->nTargetMarkup, merged->entity);
    Notify(MRK_CTLN_ENTITYMERGED, 0, reinterpret_cast<LPARAM>(merged.get()));
    // The view may have remapped references in the copy it was shown.
    if (Entity* again = FindIn(target.entities, id, nullptr, nullptr)) {
      merged->entity.nId = id;
      // The parent's version of the record replaces the placed one and keeps the id. The entity
      // was looked up again because the parent may have removed it; in that case the record is
      // released instead.
      ReleaseRecord(again->rec);
      again->rec = merged->entity;
      again->rec.hWnd = window_;
    } else {
      ReleaseRecord(merged->entity);
    }
  }
  Changed(target);
  return copied;
}

namespace {
// Groups are entities of the group plug-in when it is loaded; the library's
// own group kind stands in without it (and is still read from files).
constexpr char kGroupPlugIn[] = "rir_grop";

// Accepts both forms of group, so a group of the library's own kind can still be dissolved when
// the plug-in is loaded.
bool IsGroupKind(int kind) {
  if (kind == MRK_KIND_GROUP) return true;
  PlugIn* plugin = IsPlugInKind(kind) ? PlugInOfKind(kind) : nullptr;
  return plugin && plugin == PlugInByStem(kGroupPlugIn);
}
}  // namespace

int Control::Group(int n, const int32_t* ids) {
  Markup* m = Active();
  if (!m || m->locked || n < 2 || !ids) return 0;
  // Each id must name an entity in the markup's own list, not a member of another. All are checked
  // before anything moves, so a bad id leaves the markup as it was.
  for (int i = 0; i < n; ++i) {
    bool top = false;
    for (const auto& e : m->entities) top = top || e->rec.nId == ids[i];
    if (!top) return 0;
  }
  auto group = std::make_unique<Entity>();
  group->rec.nKind = MRK_KIND_GROUP;
  LoadPlugInFolders();
  if (PlugIn* plugin = PlugInByStem(kGroupPlugIn)) {
    group->rec.nKind = plugin->kind;
    group->rec.plugin.pszFile = plugin->fileName.c_str();
    plugin->initEntity(&group->rec);
    // Given up before the undo step is taken and before any entity leaves the list.
    if (!group->rec.plugin.pData) return 0;
  }
  PushUndo(*m);
  group->rec.nPage = page_;
  group->rec.nLayer = layer_;
  group->rec.crColor = -1;
  group->rec.tModified = int32_t(std::time(nullptr));
  // An id given twice finds nothing the second time and is skipped.
  for (int i = 0; i < n; ++i)
    if (auto e = TakeFrom(m->entities, ids[i])) group->members.push_back(std::move(e));
  // The group alone gets an id. AssignIds would also renumber the members, which keep theirs so
  // that they can be found after grouping and ungrouping.
  group->rec.nId = g_nextId++;
  group->rec.hWnd = window_;
  group->rec.nMarkup = active_;
  int32_t id = group->rec.nId;
  m->entities.push_back(std::move(group));
  selection_ = {id};
  Changed(*m);
  Notify(MRK_CTLN_ENTITYADDED, 0, id);
  // The members still exist, but they have left the markup's own list and are therefore reported
  // as deleted. Ungroup reports the reverse.
  NotifyChanges({id}, std::vector<int32_t>(ids, ids + n));
  return id;
}

int Control::Ungroup(int n, const int32_t* ids) {
  Markup* m = Active();
  if (!m || m->locked || n < 1 || !ids) return 0;
  bool any = false;
  // At least one id must name a group, or there would be an undo step without a change. Ids that
  // name something else are passed over below.
  for (int i = 0; i < n; ++i)
    for (const auto& e : m->entities) any = any || (e->rec.nId == ids[i] && IsGroupKind(e->rec.nKind));
  if (!any) return 0;
  PushUndo(*m);
  std::vector<int32_t> freed, gone;
  for (int i = 0; i < n; ++i) {
    for (size_t k = 0; k < m->entities.size(); ++k) {
      if (m->entities[k]->rec.nId != ids[i] || !IsGroupKind(m->entities[k]->rec.nKind)) continue;
      // The group is taken out of the list before its members are added, since adding may move the
      // list's storage. The members go to the end and so lie on top; the emptied group is
      // destroyed at the break.
      auto group = std::move(m->entities[k]);
      m->entities.erase(m->entities.begin() + long(k));
      gone.push_back(group->rec.nId);
      for (auto& member : group->members) {
        freed.push_back(member->rec.nId);
        m->entities.push_back(std::move(member));
      }
      break;
    }
  }
  selection_ = std::set<int32_t>(freed.begin(), freed.end());
  Changed(*m);
  NotifyChanges(freed, gone);
  return int(freed.size());
}

// The caller lists the sets it wants by tag and name, and each one found gets a copy of its
// payload, which the caller must free. A set that isn't found has size 0 and no payload; the
// result 1 says merely that the entity exists.
int Control::UserDataOf(MRK_CtlEntity* rec) {
  if (!rec) return 0;
  Entity* e = Find(rec->nId);
  if (!e) return 0;
  for (int i = 0; i < rec->nUserData && rec->pUserData; ++i) {
    MRK_UserDataRecord& want = rec->pUserData[i];
    want.nSize = 0;
    want.pPayload = nullptr;
    for (int k = 0; k < e->rec.nUserData; ++k) {
      const MRK_UserDataRecord& have = e->rec.pUserData[k];
      // Comparing within the field sizes also handles names that fill their field without a
      // closing zero.
      if (strncmp(have.szVersionTag, want.szVersionTag, sizeof have.szVersionTag) != 0 ||
          strncmp(have.szSetName, want.szSetName, sizeof have.szSetName) != 0 || have.nSize <= 0)
        continue;
      want.pPayload = MrkAlloc(size_t(have.nSize));
      if (want.pPayload) {
        std::memcpy(want.pPayload, have.pPayload, size_t(have.nSize));
        want.nSize = have.nSize;
      }
      break;
    }
  }
  return 1;
}

// Text editing ------------------------------------------------------------------------

namespace {
// Rich text holding plain text: lines become paragraphs.
std::string ToRtf(const std::string& text) {
  std::string out = "{\\rtf1\\ansi ";
  // Read as unsigned bytes so that those from 0x80 up are recognised and written as two hex
  // digits: 0xE9 becomes \'e9. Braces and backslashes are escaped, as they are rich-text syntax.
  // Carriage returns are dropped, so a CR LF pair gives one paragraph.
  for (unsigned char ch : text) {
    if (ch == '\n') out += "\\par ";
    else if (ch == '\\' || ch == '{' || ch == '}') {
      out += '\\';
      out += char(ch);
    } else if (ch >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", ch);
      out += hex;
    } else if (ch != '\r') {
      out += char(ch);
    }
  }
  return out + "}";
}

}  // namespace

int Control::BeginEdit(int32_t id) {
  int where = -1;
  Entity* e = Find(id, &where);
  if (!e || markups_[where]->locked) return 0;
  // Starting again on the same entity keeps the text typed so far; an edit of another entity is
  // ended and kept first.
  if (editing_ && edit_.id == id) return 1;
  if (editing_) EndEdit(true);
  edit_.id = id;
  edit_.markup = where;
  edit_.text = TextOfRecord(e->rec);
  edit_.caret = edit_.text.size();
  editing_ = true;
  ::SetFocus(window_);
  ::InvalidateRect(window_, nullptr, TRUE);
  return 1;
}

void Control::EndEdit(bool keep) {
  if (!editing_) return;
  // The edit is closed and its state moved out before anything is sent to the parent, so a request
  // that comes back doesn't try to end it a second time.
  editing_ = false;
  TextEdit done = std::move(edit_);
  edit_ = TextEdit();
  ::InvalidateRect(window_, nullptr, TRUE);
  int where = -1;
  Entity* e = Find(done.id, &where);
  // Unchanged text ends here without an undo step. It also preserves a note's formatting, since
  // ToRtf would write it back as plain paragraphs.
  if (!keep || !e || markups_[where]->locked || TextOfRecord(e->rec) == done.text) return;
  Markup& m = *markups_[where];
  PushUndo(m);
  MRK_CtlEntity& r = e->rec;
  if (r.nKind == MRK_KIND_TEXT) {
    MrkFree(r.pszText);
    r.pszText = MrkStrDup(done.text.c_str());
  } else {
    std::string rtf = ToRtf(done.text);
    MrkFree(r.note.pszRtf);
    r.note.pszRtf = static_cast<char*>(MrkAlloc(rtf.size() + 1));
    // The stored length leaves out the closing zero, and it is 0 if the memory couldn't be had, so
    // length and pointer agree.
    r.note.nRtfLength = r.note.pszRtf ? int32_t(rtf.size()) : 0;
    if (r.note.pszRtf) std::memcpy(r.note.pszRtf, rtf.c_str(), rtf.size() + 1);
  }
  r.tModified = int32_t(std::time(nullptr));
  Changed(m);
  // The entity keeps its id: reported as re-created in place.
  NotifyChanges({}, {}, {done.id, done.id});
}

// Returns false when no edit is running, so the caller can use the key otherwise. During an edit
// the other paths return true, even for keys that do nothing.
bool Control::EditKey(UINT message, WPARAM key) {
  if (!editing_) return false;
  std::string& text = edit_.text;
  size_t& caret = edit_.caret;
  caret = std::min(caret, text.size());
  if (message == WM_CHAR) {
    // Control characters arrive as their keys.
    if (key >= 32 && key != 127 && key < 256) text.insert(caret++, 1, char(key));
  } else {
    int kind = 0;
    if (Entity* e = Find(edit_.id)) kind = e->rec.nKind;
    switch (key) {
      // The references text and caret point into edit_, which EndEdit resets, so both ways of
      // ending return at once.
      case VK_ESCAPE: EndEdit(false); return true;
      case VK_RETURN:
        // A text ends with Enter; a note takes lines and ends with Ctrl+Enter.
        if (kind == MRK_KIND_TEXT || ::GetKeyState(VK_CONTROL) < 0) {
          EndEdit(true);
          return true;
        }
        text.insert(caret++, 1, '\n');
        break;
      case VK_BACK:
        if (caret > 0) text.erase(--caret, 1);
        break;
      case VK_DELETE:
        if (caret < text.size()) text.erase(caret, 1);
        break;
      case VK_LEFT:
        if (caret > 0) --caret;
        break;
      case VK_RIGHT:
        if (caret < text.size()) ++caret;
        break;
      case VK_HOME: caret = 0; break;
      case VK_END: caret = text.size(); break;
      default: return true;
    }
  }
  ::InvalidateRect(window_, nullptr, TRUE);
  return true;
}

// Measuring ------------------------------------------------------------------------------

namespace {
// A scale or calibration of practically zero counts as 1, so a missing value doesn't turn
// measurements into zero; the sign is ignored.
double Positive(double v) { return std::fabs(v) > 1e-12 ? std::fabs(v) : 1.0; }
}  // namespace

// A drawing unit is the frame's scale (the document's units) times the calibration.
double Control::MeasureLength(const tagPAN_Point* points, int count) const {
  // Each axis is scaled before the distance is taken, because scales may differ: from (0,0) to
  // (3,4) with a scale of 2 and a calibration of 1 gives sides of 6 and 8 and a length of 10. The
  // path isn't closed.
  if (!points || count < 2) return 0;
  double total = 0;
  for (int i = 1; i < count; ++i) {
    double dx = (points[i].x - points[i - 1].x) * Positive(frame_.scale[0]) * Positive(calibration_[0]);
    double dy = (points[i].y - points[i - 1].y) * Positive(frame_.scale[1]) * Positive(calibration_[1]);
    double dz = (points[i].z - points[i - 1].z) * Positive(frame_.scale[2]) * Positive(calibration_[2]);
    total += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return total;
}

double Control::MeasureArea(const tagPAN_Point* points, int count) const {
  // Sums the cross products of neighbouring corners, with the last joined to the first, which
  // gives twice the area. The corners (0,0), (4,0), (4,3), (0,3) sum to 24, so the area is 12;
  // scales of 2 and 3 make it 72. The absolute value makes the direction of the corners
  // irrelevant, and z is ignored.
  if (!points || count < 3) return 0;
  double twice = 0;
  for (int i = 0; i < count; ++i) {
    const tagPAN_Point& a = points[i];
    const tagPAN_Point& b = points[(i + 1) % count];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2 * Positive(frame_.scale[0]) * Positive(calibration_[0]) * Positive(frame_.scale[1]) *
         Positive(calibration_[1]);
}

bool Control::BeginPlugInCreation() {
  PlugIn* plugin = PlugInOfKind(toolKind_);
  if (!plugin) return false;
  creating_ = std::make_unique<Entity>();
  MRK_CtlEntity& r = creating_->rec;
  r.nKind = toolKind_;
  r.crColor = color_;
  r.dLineWidth = lineWidth_;
  r.nLayer = layer_;
  r.hWnd = window_;
  r.font = font_;
  // The name is borrowed from the loaded plug-in and not copied, so it is good only while the
  // plug-in stays loaded.
  r.plugin.pszFile = plugin->fileName.c_str();
  plugin->initEntity(&r);
  // Without data the entity can't take points. Dropping it lets the next point start afresh.
  if (!r.plugin.pData) {
    creating_.reset();
    return false;
  }
  return true;
}

void Control::CompletePlugInCreation() {
  if (!creating_) return;
  MRK_CtlEntity copy{};
  CloneRecord(copy, creating_->rec);
  // The parent may fill in measured values on a copy. An answer of -1 cancels the creation; with
  // other answers, or without a parent, the copy replaces the record.
  LRESULT filled = parent_ ? ::SendMessageA(parent_, MRK_CTLN_MEASURE, 0, reinterpret_cast<LPARAM>(&copy)) : 0;
  if (filled == -1) {
    ReleaseRecord(copy);
    creating_.reset();
    Notify(MRK_CTLN_TOOLCANCEL, 0, 0);
    return;
  }
  ReleaseRecord(creating_->rec);
  creating_->rec = copy;
  FinishCreation();
}

void Control::FinishCreation() {
  if (!creating_) return;
  // Moved out first, because adding notifies the parent, which may start a new entity. AddRecord
  // makes its own copy, so this one is destroyed on return.
  std::unique_ptr<Entity> e = std::move(creating_);
  int32_t id = AddRecord(&e->rec, true);
  if (id) Notify(MRK_CTLN_TOOLDONE, 0, 0);
  else Notify(MRK_CTLN_TOOLCANCEL, 0, 0);
}

}  // namespace notelib

using namespace notelib;

// May be called repeatedly, and each CreateMarkupCtl does so: the class is registered once, and a
// failed registration is tried again on the next call.
BOOL LoadMarkupControl() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MarkupWndProc;
    wc.lpszClassName = kClassName;
    // Without this style Windows sends no double-click messages to the window.
    wc.style = CS_DBLCLKS;
    if (!::RegisterClassA(&wc)) return FALSE;
    registered = true;
  }
  LoadPlugInFolders();
  return TRUE;
}

void FreeMarkupControl() {
  // The copies go first, so that records made by plug-ins are released while those are still
  // loaded.
  Clipboard().clear();
  UnloadPlugIns();
}

HWND CreateMarkupCtl(HWND parent, int x, int y, int w, int h) {
  if (!LoadMarkupControl()) return nullptr;
  // Without a parent the control is a popup that starts hidden.
  DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : WS_POPUP;
  return ::CreateWindowExA(0, kClassName, "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

int MrkGetEntityBoundingBox(HWND window, int32_t id, tagPAN_Rect* box) {
  Control* control = Control::Of(window);
  if (!control || !box) return 0;
  Entity* e = control->Find(id);
  return e && control->EntityBox(*e, *box) ? 1 : 0;
}

// The pointer leads into the library's own text, which Load and Save reset when they start, so a
// caller that needs the message later must copy it.
const char* MrkGetLastFileError() { return LastFileError().c_str(); }

double MrkMeasureLength(HWND window, const tagPAN_Point* points, int count) {
  Control* control = Control::Of(window);
  return control ? control->MeasureLength(points, count) : 0;
}

double MrkMeasureArea(HWND window, const tagPAN_Point* points, int count) {
  Control* control = Control::Of(window);
  return control ? control->MeasureArea(points, count) : 0;
}
