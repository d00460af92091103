// The gallery's picture of a drawing: opens it in an engine window and
// converts the page it opens on to a PNG as the viewer's CONVERT does (the
// page's extents, on white paper), then tells on one line of JSON which page
// that was, which world window fills the picture and what the engine found
// wrong with a file it opened all the same.
// Usage: gallery_render DRAWING OUT.png WIDTH HEIGHT
#include <convcore.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The text as a JSON string.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += char(c);
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += char(c);
  }
  return out + "\"";
}

int Fail(const std::string& why) {
  std::printf("{\"error\": %s}\n", Quoted(why).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: gallery_render DRAWING OUT.png WIDTH HEIGHT\n");
    return 2;
  }
  const std::string file = argv[1], out = argv[2];
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  if (width <= 0 || height <= 0) return Fail("a bad picture size");
  if (!PAN_LoadControls("gallery.ini", "GALLERY")) return Fail("the engine does not load");
  PAN_CtlRect rect{0, 0, width, height};
  HWND engine = PAN_CreateControl(nullptr, 1, &rect, nullptr, nullptr);
  if (!engine) return Fail("no engine window");
  int status = 0;
  PAN_ClearCtlErrorCode();
  SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(file.c_str()));
  if (int error = PAN_GetCtlErrorCode()) {
    status = Fail("the engine cannot open it (error " + std::to_string(error) + ")");
  } else {
    int32_t page = 0;
    SendMessageA(engine, PAN_CTLM_GETPAGE, 0, reinterpret_cast<LPARAM>(&page));
    PAN_CtlPageInfo info{};
    SendMessageA(engine, PAN_CTLM_GETPAGEINFO, WPARAM(page & 0xFFFF), reinterpret_cast<LPARAM>(&info));
    tagPAN_Rect range{};
    SendMessageA(engine, PAN_CTLM_GETPAGESIZE, WPARAM(page & 0xFFFF), reinterpret_cast<LPARAM>(&range));
    CConvert converter(engine);
    CCvtOptions o;
    o.SetModule("PC_PNG");
    o.SetFileName(out.c_str());
    o.units = 0;
    o.width = width, o.height = height;
    o.area = 0;   // the page's extents, as a conversion of the whole page
    o.pages = 2;  // the page on show
    if (!converter.Convert(o)) {
      status = Fail("the conversion failed: " + converter.GetLastErrorText());
    } else {
      info.szTitle[sizeof info.szTitle - 1] = 0;
      tagPAN_Rect window = CvtFilledRange(range, RECT{0, 0, width, height}, 0);
      char warning[1024] = {};
      PAN_GetCtlLoadNotes(engine, warning, sizeof warning);
      std::printf("{\"page\": %d, \"title\": %s, \"window\": [%.17g, %.17g, %.17g, %.17g], \"warning\": %s}\n",
                  int(page), Quoted(info.szTitle).c_str(), window.min.x, window.min.y, window.max.x, window.max.y,
                  Quoted(warning).c_str());
    }
  }
  DestroyWindow(engine);
  PAN_FreeControls();
  return status;
}
