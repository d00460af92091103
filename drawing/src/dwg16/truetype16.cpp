// TrueType data of text styles: the face name and font flags a style keeps
// in extended data of the application "ACAD", or, for a style without
// extended data, a small substitution of its font file name.
#include <cstring>
#include <string>

#include "base/library.h"
#include "baseio.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int kLoadExtra = 35;
constexpr uint8_t kLongItem = 71;

void substitute_font(StyleRecord& s, StyleTrueType& t) {
  if (PanStricmp(s.font.c_str(), "Arial") == 0) {
    s.font += ".ttf";
  } else if (PanStricmp(s.font.c_str(), "Swis721 BdOul BT") == 0) {
    s.font = "swissbo.ttf";
    ce_copy_text(t.face, "Swis721 Bdoul BT");
    t.flags |= 8;
    t.charset = 0;
    t.pitch_family = 0x52;
  }
}

// The face name and flags from the extended data: 0 when the window cannot
// be loaded there, 1 otherwise.
int read_extended(Dwg13Reader& r, const ObjectHeader& head, StyleTrueType& t) {
  if (!r.window.load_at_bit(head.eed_offset, int64_t{head.eed_size} + kLoadExtra, 0)) return 0;
  BitCursor c(r.window, head.eed_bit);
  const Handle64 app = c.read_handle();
  if (!c.ok() || !same_handle(app, state16(r).acad_appid)) return 1;
  c.skip(8);  // the item's code
  if (!c.read_unicode_text(t.face, 260)) t.face[0] = 0;
  if (c.read_raw_char() != kLongItem || !c.ok()) return 1;
  const uint32_t value = static_cast<uint32_t>(c.read_raw_long());
  if (!c.ok()) return 1;
  t.flags = static_cast<uint8_t>(value >> 24);
  if (PanStricmp(t.face, "Dutch801 XBd BT") == 0) t.flags |= 2;
  t.flags |= 8;
  t.charset = static_cast<uint8_t>(value >> 8);
  t.pitch_family = static_cast<uint8_t>(value);
  return 1;
}

}  // namespace

int dwg16_read_style_truetype_data(Dwg13Reader& r, int index, const ObjectHeader& head) {
  Dwg16State& st = state16(r);
  if (index < 0 || index >= static_cast<int>(st.styles.size())) return 0;
  StyleRecord& s = r.styles.records[static_cast<size_t>(index)];
  StyleTrueType& t = st.styles[static_cast<size_t>(index)];
  t.face[0] = 0;
  if (head.eed_size == 0 || head.eed_offset == 0) {
    if (!s.font.empty()) substitute_font(s, t);
    return 1;
  }
  const int result = read_extended(r, head, t);
  if (!result) t.face[0] = 0;
  else if (PanStricmp(s.font.c_str(), "PMingLiU.ttf") == 0 && t.charset == 0) t.charset = 136;
  return result;
}

}  // namespace dwgacc::dwg13
