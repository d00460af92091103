// Drawing objects on the clipboard: enhanced metafiles, metafile pictures and
// bitmaps put there belong to the clipboard, which deletes them through the
// drawing layer.
#include <win32/clipboard.h>

#include "gdi/gdifuncs.h"

namespace {

const bool g_registered = [] {
  SetClipboardFormatRelease(CF_ENHMETAFILE, [](HANDLE h) { DeleteEnhMetaFile(static_cast<HENHMETAFILE>(h)); });
  SetClipboardFormatRelease(CF_BITMAP, [](HANDLE h) { DeleteObject(static_cast<HGDIOBJ>(h)); });
  return true;
}();

}  // namespace
