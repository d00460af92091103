// The resource factory and the text encodings of resource names.
#include "dolvutils/resources.h"

namespace zeph {

// Finds or adds a document's resources in the shared set, and converts text between UTF-16 and
// UTF-8. The two directions treat bad input differently: encoding stops and returns false, while
// decoding puts a question mark and goes on.
std::shared_ptr<CPanResource> CDOLVResourceFactory::Resource(int32_t kind, const std::u16string& name,
                                                             const std::u16string& path) {
  // Add compares whole objects, so a candidate is built first; it is dropped when an equal one is
  // already kept.
  auto r = std::make_shared<CPanResource>(kind, name, path);
  size_t i = set_->Add(r);
  const auto& kept = (*set_)[i];
  if (!path.empty()) kept->SetFilePath(path);
  return kept;
}

void StringEncoding::AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: the top bits 3 go into the lead byte, the low six bits 29 into the
    // next.
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

bool StringEncoding::UnicodeToMultiByte(const std::u16string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t c = in[i];
    // A low half without a high half before it. On failure, out keeps what was converted so far.
    if (c >= 0xDC00 && c < 0xE000) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] >= 0xE000) return false;
      // D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex; the increment consumes the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
    }
    AppendUtf8(out, c);
  }
  return true;
}

std::u16string StringEncoding::MultiByteToUnicode(const std::string& in) {
  std::u16string out;
  for (size_t i = 0; i < in.size();) {
    auto b = static_cast<unsigned char>(in[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    bool ok = extra >= 0 && i + size_t(extra) < in.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto n = static_cast<unsigned char>(in[i + size_t(k)]);
      if ((n & 0xC0) != 0x80) ok = false;
      else c = c << 6 | (n & 0x3F);
    }
    if (!ok) {
      out += u'?';
      // Skips one byte only, so a valid character right after a broken sequence survives.
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace zeph
