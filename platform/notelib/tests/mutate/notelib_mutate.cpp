// Mutation driver of markup files: seed files are saved here by a markup
// control from entities of every built-in kind; each damaged copy is loaded
// into a new control, its entities are walked and drawn, and it is saved
// again.
#include <windows.h>

#include <cstring>
#include <filesystem>

#include "mutation.h"
#include "notelib.h"
#include "notelib/mrkprotocol.h"

namespace {

struct Control {
  HWND parent = nullptr, ctl = nullptr;
  Control() {
    LoadMarkupControl();
    parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ctl = CreateMarkupCtl(parent, 0, 0, 100, 100);
    Send(MRK_CTLM_NEWMARKUP);
    tagPAN_Rect view{{0, 0, 0}, {100, 100, 0}};
    Send(MRK_CTLM_SETVIEWRECT, 0, &view);
  }
  ~Control() {
    Send(MRK_CTLM_CLOSE);
    DestroyWindow(ctl);
    DestroyWindow(parent);
  }
  template <class T = int>
  LRESULT Send(UINT m, WPARAM w = 0, T* l = nullptr) {
    return SendMessageA(ctl, m, w, reinterpret_cast<LPARAM>(l));
  }
};

int32_t Add(Control& c, int kind, std::initializer_list<tagPAN_Point> points, int32_t attachTo = 0) {
  MRK_CtlEntity e{};
  e.nKind = kind;
  e.nAttachTo = attachTo;
  e.crColor = 0xFF;
  e.dLineWidth = 1;
  e.nPage = 1;
  e.nPoints = int32_t(points.size());
  int i = 0;
  for (const tagPAN_Point& p : points) e.points[i++] = p;
  e.textPos = *points.begin();
  std::strcpy(e.szAuthor, "Ann");
  if (kind == MRK_KIND_TEXT) e.pszText = MrkStrDup("Text");
  if (kind == MRK_KIND_NOTE) {
    e.note.pszRtf = MrkStrDup("{\\rtf1 A note\\par}");
    e.note.nRtfLength = int32_t(std::strlen(e.note.pszRtf));
  }
  if (kind == MRK_KIND_HYPERLINK) {
    e.nLinkKind = MRK_LINK_DOCUMENT;
    e.link.pszText = MrkStrDup("link");
    e.link.pszTarget = MrkStrDup("target.dwg");
  }
  int32_t id = int32_t(c.Send(MRK_CTLM_ADDENTITY, 0, &e));
  // The note and the link share their place in the record.
  MrkFree(e.pszText);
  if (kind == MRK_KIND_NOTE) MrkFree(e.note.pszRtf);
  if (kind == MRK_KIND_HYPERLINK) {
    MrkFree(e.link.pszText);
    MrkFree(e.link.pszTarget);
  }
  return id;
}

std::vector<std::string> Seeds(const std::filesystem::path& folder) {
  std::vector<std::string> seeds;
  Control c;
  Add(c, MRK_KIND_LINE, {{1, 2, 0}, {30, 40, 0}});
  int32_t text = Add(c, MRK_KIND_TEXT, {{5, 6, 0}});
  Add(c, MRK_KIND_NOTE, {{5, 6, 0}}, text);
  int32_t box = Add(c, MRK_KIND_BOX, {{10, 10, 0}, {40, 40, 0}});
  Add(c, MRK_KIND_HYPERLINK, {{10, 10, 0}}, box);
  Add(c, MRK_KIND_POLYLINE, {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 0}});
  Add(c, MRK_KIND_FILLED_POLYLINE, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  Add(c, MRK_KIND_CIRCLE, {{50, 50, 0}, {60, 50, 0}});
  Add(c, MRK_KIND_ARC, {{50, 50, 0}, {60, 50, 0}, {50, 60, 0}});
  Add(c, MRK_KIND_SKETCH, {{1, 1, 0}, {2, 3, 0}, {4, 2, 0}});
  MRK_UserDataRecord own{};
  std::strcpy(own.szVersionTag, "UV2");
  std::strcpy(own.szSetName, "UserViews");
  own.pPayload = MrkStrDup("views!");
  own.nSize = 7;
  c.Send(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_USERDATA, &own);
  MrkFree(own.pPayload);
  c.Send(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION, " \n \n \n \n \nAnn\n \n \n \n");
  const std::string all = (folder / "all.mrk").string(), line = (folder / "line.mrk").string();
  if (c.Send(MRK_CTLM_SAVEMARKUP, 0, all.c_str())) seeds.push_back(nyxmutate::ReadFile(all));
  Control one;
  Add(one, MRK_KIND_LINE, {{1, 2, 0}, {3, 4, 0}});
  if (one.Send(MRK_CTLM_SAVEMARKUP, 0, line.c_str())) seeds.push_back(nyxmutate::ReadFile(line));
  std::filesystem::remove(all);
  std::filesystem::remove(line);
  return seeds;
}

void Read(const std::string& path) {
  Control c;
  if (!c.Send(MRK_CTLM_LOADMARKUP, 0, path.c_str())) return;
  MRK_CtlEnum walk{0, 0,
                   [](MRK_CtlEntity* e, void*) {
                     volatile double sum = 0;
                     for (int i = 0; i < e->nPoints; ++i) sum = sum + MrkEntityPoints(e)[i].x;
                     return 1;
                   },
                   nullptr};
  c.Send(MRK_CTLM_ENUMENTITIES, MRK_SCOPE_LOADED, &walk);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  HGDIOBJ old = SelectObject(dc, bitmap);
  MRK_CtlDraw draw{};
  draw.hDC = dc;
  draw.drawing = {{0, 0, 0}, {100, 100, 0}};
  draw.device = {0, 0, 64, 64};
  c.Send(MRK_CTLM_DRAW, 0, &draw);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  const std::string again = path + ".again.mrk";
  c.Send(MRK_CTLM_SAVEMARKUP, 0, again.c_str());
  std::filesystem::remove(again);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::vector<nyxmutate::Format> formats = {
      {"markup", ".mrk", Seeds(folder), {std::string("\xFF\xFF\xFF\x7F", 4), std::string("\0\0\0\x80", 4),
                                          std::string("\x10\0\0\0", 4)}, Read}};
  return nyxmutate::Run(argc, argv, formats);
}
