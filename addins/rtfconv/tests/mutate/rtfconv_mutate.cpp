// Mutation driver of the RTF converter: each damaged copy of a seed document
// is imported into a text layer (with links, as the viewer reads notes), and
// the layer is exported again.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include <rtfconv/rtfconv.h>
#include <rtfconv/textlayer.h>

#include "mutation.h"

namespace {

// The block is one byte longer than the input and zero-filled, so the bytes are followed by a zero
// even when the input is empty. The caller frees it.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// Frees the extended data of an import and the link blocks it hands over.
void FreeExtended(HGLOBAL extended) {
  const size_t size = GlobalSize(extended);
  const char* p = static_cast<const char*>(GlobalLock(extended));
  size_t at = 0;
  // Past the end of the block this returns 0 but still advances, so a list that is cut off counts
  // as empty and so do the ones after it.
  auto count = [&]() -> WORD {
    WORD n = 0;
    if (at + 2 <= size) std::memcpy(&n, p + at, 2);
    at += 2;
    return n;
  };
  // Walks one list by entry size and frees the handle found at handleAt in each entry. The handle
  // is copied out with memcpy, as the entries need not be aligned.
  auto links = [&](size_t entry, size_t handleAt) {
    for (WORD n = count(); n && at + entry <= size; --n, at += entry) {
      HGLOBAL h;
      std::memcpy(&h, p + at + handleAt, sizeof h);
      GlobalFree(h);
    }
  };
  // Ranges own no handles and are stepped over. The right side is evaluated first, as C++17
  // requires, so the two bytes count() adds to at are kept. The three lists must be taken in this
  // order, since each starts where the one before ends.
  at += size_t(count()) * sizeof(TxRangeEntry);
  links(sizeof(TxLinkEntry), offsetof(TxLinkEntry, data));
  links(sizeof(TxPlacedLinkEntry), offsetof(TxPlacedLinkEntry, data));
  GlobalUnlock(extended);
  GlobalFree(extended);
}

void Read(const std::string& path) {
  HGLOBAL in = Block(nyxmutate::ReadFile(path));
  // Carries the format version in; after success it is the layer's handle.
  HGLOBAL layer = reinterpret_cast<HGLOBAL>(uintptr_t(TX_FORMAT_VERSION));
  HGLOBAL extended = nullptr;
  ImportOptions options{};
  options.version = TX_FORMAT_VERSION;
  options.linkMode = 1;
  const WORD status = TX_ImportEx(in, 0, &layer, &options, &extended);
  GlobalFree(in);
  // Done before the status is looked at, so the extended data is released whatever the import
  // returned.
  if (extended) FreeExtended(extended);
  // Without success layer is not freed, as it went in holding a number and not a handle.
  if (status != TX_OK) return;
  HGLOBAL rtf = nullptr;
  // The status of the export is not needed; a result is released if there is one.
  TX_Export(layer, TX_TO_MEMORY, &rtf);
  if (rtf) GlobalFree(rtf);
  GlobalFree(layer);
}

}  // namespace

int main(int argc, char** argv) {
  // Together the seeds cover formatting, pictures and fixed objects, links and Unicode, and tables
  // with symbols.
  const std::vector<std::string> seeds = {
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}{\\f2\\fmodern Courier New;}}\r\n"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\r\n"
      "\\pard\\qc\\sb120\\sa240 {\\b Bold} {\\i italic} {\\ul under}{\\strike gone}\\par\r\n"
      "\\pard\\qr\\li720\\ri360\\fi-360 {\\f1\\fs32 Arial 16}{\\cf1 red}{\\cf3\\cb2 blue on green}\\par\r\n"
      "\\pard\\qj\\tqr\\tx1000\\tqc\\tx3000\\tqdec\\tx4000 a\\tab b\\tab c\\tab d\\par\r\n"
      "\\pard\\box\\brdrdb\\brdrw15\\brsp40 {\\up6 up}{\\dn4 down}{\\f2 mono} \\{braces\\} \\\\ caf\\'e9 \\'81\\par}",
      "{\\rtf1 A{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal1440\\pichgoal720 0102ab}"
      "{\\pict\\dibitmap0\\bin3 xyz}B{\\pict\\pngblip\\picw2\\pich2 89504e470d0a1a0a}{\\*\\txfixedobj 00}C}",
      "{\\rtf1 {\\*\\txlink 5#Name#http://x}{\\*\\txlink20#H#p}\\sect \\u-26196?\\u1046\\'3f\\uc2\\u8364 ab"
      "{\\field{\\*\\fldinst INCLUDEPICTURE pic.bmp}{\\fldrslt r}}}",
      "{\\rtf1\\trowd\\trgaph108\\cellx1000\\clbrdrt\\brdrs\\cellx2000\\intbl A\\cell B\\cell\\row\\pard {\\header h}"
      "{\\*\\x y}\\'41\\'e9\\~\\-\\emdash\\bullet\\line\\page\\super s\\sub t\\up\\dn\\plain z}"};
  // Mostly fragments that open a group without closing it, cut a control word short or carry
  // extreme arguments such as the 32-bit limits.
  const std::vector<std::string> tokens = {
      "{", "}", "\\", "\\'", "\\'0", "\\bin5 ", "\\bin99999 ", "\\u-1?", "\\u70000 ", "\\uc9 ", "{\\*\\txlink ",
      "\\par", "\\pard", "\\cell", "\\row", "\\trowd", "\\cellx-5", "\\cellx2147483647 ", "\\fs-2147483648 ",
      "\\f99 ", "\\cf255 ", "{\\pict ", "\\picw0 ", "\\pich99999999 ", "\\tx-1 ", "\\li2147483647 ", "{\\fonttbl ",
      "{\\colortbl;", "\\sect ", "\\page ", "\\tab ", "%TS%", "%RS%", "%CE%", "%RE%", "%TE%"};
  return nyxmutate::Run(argc, argv, {{"rtf", ".rtf", seeds, tokens, Read}});
}
