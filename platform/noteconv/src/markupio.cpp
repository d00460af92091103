// Markup files through a hidden markup control.
#include "markupio.h"

#include <cctype>
#include <cstring>
#include <map>

namespace noteconv {

namespace {
// Reads and writes markup files by sending messages to a markup control window without a parent.
// WriteMarkup and ReadMarkup each own one HiddenControl for the length of the call; its
// constructor leaves either a window with a new markup or none, and its destructor closes both on
// each return path. WriteMarkup sets the layers before it adds entities, which refer to them by
// number. ReadMarkup loads the file, copies the layer names and then has ReadItems walk the
// entities and, by recursion, their members.
class HiddenControl {
 public:
  HiddenControl() {
    if (LoadMarkupControl()) window_ = CreateMarkupCtl(nullptr, 0, 0, 100, 100);
    if (window_ && !Send(MRK_CTLM_NEWMARKUP)) Close();
  }
  ~HiddenControl() { Close(); }
  explicit operator bool() const { return window_ != nullptr; }
  LRESULT Send(UINT m, WPARAM w = 0, const void* l = nullptr) {
    return window_ ? ::SendMessageA(window_, m, w, reinterpret_cast<LPARAM>(l)) : 0;
  }
  HWND Hwnd() const { return window_; }

 private:
  void Close() {
    if (!window_) return;
    ::SendMessageA(window_, MRK_CTLM_CLOSE, 0, 0);
    ::DestroyWindow(window_);
    // Cleared so that the destructor does nothing when the constructor has already closed the
    // window.
    window_ = nullptr;
  }
  HWND window_ = nullptr;
};

void ReadItems(HiddenControl& ctl, int scope, int32_t owner, const std::vector<std::string>& layers,
               std::vector<Item>& out) {
  MRK_CtlQuery q{owner, 0, 0, nullptr};
  // Asked with no capacity the query only gives the count; the second call fills the ids.
  int n = int(ctl.Send(MRK_CTLM_QUERYENTITIES, WPARAM(scope), &q));
  if (n <= 0) return;
  std::vector<int32_t> ids(size_t(n), 0);
  q.nCapacity = n;
  q.pIds = ids.data();
  ctl.Send(MRK_CTLM_QUERYENTITIES, WPARAM(scope), &q);
  for (int32_t id : ids) {
    MRK_CtlEntity e{};
    e.nId = id;
    if (!ctl.Send(MRK_CTLM_GETENTITY, 0, &e)) continue;
    Item item;
    const tagPAN_Point* pts = MrkEntityPoints(&e);
    if (pts && e.nPoints > 0) item.points.assign(pts, pts + e.nPoints);
    if (e.pszText) item.text = e.pszText;
    if (e.nKind == MRK_KIND_NOTE && e.note.pszRtf && e.note.nRtfLength > 0) {
      // One byte more than the rich text, for the closing zero that MrkParseRTF writes.
      std::vector<char> plain(size_t(e.note.nRtfLength) + 1);
      MrkParseRTF(e.note.pszRtf, e.note.nRtfLength, plain.data(), int(plain.size()));
      item.note = plain.data();
    }
    if (e.nLayer >= 0 && e.nLayer < (int)layers.size()) item.layer = layers[size_t(e.nLayer)];
    item.hasBox = MrkGetEntityBoundingBox(ctl.Hwnd(), id, &item.box) != 0;
    if (e.nKind >= MRK_KIND_PLUGIN_FIRST && e.plugin.pszFile) {
      std::string file = e.plugin.pszFile;
      // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name stays.
      // "/x/RIR_DM.so" ends as "rir_dm", the form the DXF writer compares with.
      file = file.substr(file.find_last_of('/') + 1);
      item.plugin = file.substr(0, file.rfind('.'));
      for (char& c : item.plugin) c = char(std::tolower((unsigned char)c));
    }
    item.rec = e;
    // Points, texts and the plug-in name must be copied before this, as the record's blocks go
    // back to the control.
    ctl.Send(MRK_CTLM_SETENTITY, 0, &e);  // hands the copy back
    item.rec.pszText = nullptr;
    item.rec.pPoints = nullptr;
    item.rec.pUserData = nullptr;
    std::memset(&item.rec.link, 0, sizeof item.rec.link);
    if (item.rec.nKind != MRK_KIND_HYPERLINK) item.rec.pszLabel = nullptr;
    item.rec.plugin.pData = nullptr;
    ReadItems(ctl, MRK_SCOPE_MEMBERS, id, layers, item.members);
    out.push_back(std::move(item));
  }
}
}  // namespace

bool WriteMarkup(const std::vector<NewEntity>& entities, const std::string& path, std::string& error) {
  HiddenControl ctl;
  if (!ctl) {
    error = "no markup control";
    return false;
  }
  // Layers in the order they first appear; "0" is the markup's first layer.
  std::vector<std::string> names{""};
  // An empty name and "0" share number 0. Entities on "Walls", "0", "Walls", "Notes" give Walls 1
  // and Notes 2.
  std::map<std::string, int> number{{"", 0}, {"0", 0}};
  for (const auto& e : entities)
    if (!number.count(e.layer)) {
      number[e.layer] = int(names.size());
      names.push_back(e.layer);
    }
  std::vector<MRK_CtlLayer> layers(names.size());
  ctl.Send(MRK_CTLM_GETLAYER, 1, layers.data());
  for (size_t i = 0; i < names.size(); ++i) {
    // Layer 0 as the control made it is the pattern for the others; only number and name differ. A
    // name too long for the field is cut.
    layers[i] = layers[0];
    layers[i].nNumber = int32_t(i);
    std::strncpy(layers[i].szName, names[i].c_str(), sizeof layers[i].szName - 1);
  }
  ctl.Send(MRK_CTLM_SETLAYER, layers.size(), layers.data());
  for (const auto& n : entities) {
    MRK_CtlEntity e{};
    e.nKind = n.kind;
    e.crColor = int32_t(n.colour);
    e.dLineWidth = -1;
    e.nLayer = number[n.layer];
    e.nFillType = n.fillType;
    ctl.Send(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, &e.font);
    if (n.textSize > 0) {
      // lfHeight holds whole numbers, so 7.5 is rounded to 8 there while dValues[1] keeps 7.5.
      e.font.lf.lfHeight = LONG(n.textSize + 0.5);
      e.font.dValues[1] = n.textSize;
    }
    if (n.kind == MRK_KIND_TEXT && !n.points.empty()) e.textPos = n.points[0];
    else {
      e.nPoints = int32_t(n.points.size());
      // Short point lists fit in the record itself; longer ones need a block from the control's
      // allocator.
      if (n.points.size() > MRK_INLINE_POINTS) {
        e.pPoints = static_cast<tagPAN_Point*>(MrkAlloc(n.points.size() * sizeof(tagPAN_Point)));
        if (!e.pPoints) continue;
        std::memcpy(e.pPoints, n.points.data(), n.points.size() * sizeof(tagPAN_Point));
      } else if (!n.points.empty()) {
        std::memcpy(e.points, n.points.data(), n.points.size() * sizeof(tagPAN_Point));
      }
    }
    e.pszText = n.text.empty() ? nullptr : MrkStrDup(n.text.c_str());
    LRESULT added = ctl.Send(MRK_CTLM_ADDENTITY, 0, &e);
    // Freed before the result is looked at, so the return for a refused entity does not leak them.
    MrkFree(e.pszText);
    if (e.nPoints > MRK_INLINE_POINTS) MrkFree(e.pPoints);
    if (!added) {
      error = "the markup control refused an entity of kind " + std::to_string(n.kind);
      return false;
    }
  }
  if (!ctl.Send(MRK_CTLM_SAVEMARKUP, 0, path.c_str())) {
    error = MrkGetLastFileError();
    return false;
  }
  return true;
}

bool ReadMarkup(const std::string& path, std::vector<Item>& items, std::vector<std::string>& layers,
                std::string& error) {
  HiddenControl ctl;
  if (!ctl) {
    error = "no markup control";
    return false;
  }
  if (!ctl.Send(MRK_CTLM_LOADMARKUP, 0, path.c_str())) {
    error = MrkGetLastFileError();
    return false;
  }
  int nLayers = int(ctl.Send(MRK_CTLM_GETLAYER));
  // A negative count would turn into a huge size_t, hence the max.
  std::vector<MRK_CtlLayer> records(size_t(std::max(0, nLayers)));
  if (nLayers > 0) ctl.Send(MRK_CTLM_GETLAYER, WPARAM(nLayers), records.data());
  // Both lists are cleared only after a successful load; on failure the caller's contents stay.
  layers.clear();
  for (const auto& r : records) layers.push_back(r.szName[0] ? r.szName : "0");
  items.clear();
  // Must come after the names are filled in, because ReadItems looks them up by layer number.
  ReadItems(ctl, MRK_SCOPE_MARKUP, 0, layers, items);
  return true;
}

}  // namespace noteconv
