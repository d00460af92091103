// The extended file information of a document context, read from its engine
// window field by field.
#include <cmath>
#include <cstring>

#include "ctlbase.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/FileInfo.h"
#include "quor/ZEPHException.h"

using quor::CDOLVControl;

namespace {

constexpr double kTileArea = 1073741824.0;  // 2^30 square units a band

bool IsCellKind(int kind) { return kind == 3 || kind == 4 || kind == 6; }

// Bands of rows whose area stays near 2^30 square units.
void ReadTiles(CDOLVControl* control, const tagPAN_Rect& firstPage, std::vector<double>& tiles) {
  const double w = firstPage.max.x, h = firstPage.max.y;
  tiles.clear();
  const double n = std::floor(w * h / kTileArea + 1);
  if (!(n >= 1) || n > 1e6) return;
  tiles.reserve(size_t(n));
  if (n < 2 || !(w > 0)) return;
  PAN_CtlDimensions dims{};
  control->GetDims(&dims);
  const double limit = kTileArea / w;
  double sum = 0;
  for (int32_t row = 0; row < dims.nRows; ++row) {
    sum += double(control->GetRowHeight(4, LPARAM(row)));
    if (sum > limit) {
      tiles.push_back(sum);
      sum = 0;
    }
  }
  if (sum > 0) tiles.push_back(sum);
}

}  // namespace

void DOLVContext::fileGetInfo(bool drawFirst, quor::FileInfoEx& out) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileGetInfo : Control is NULL");
  out = quor::FileInfoEx{};
  out.info.nPages = 1;
  if (drawFirst) control->SendMessageA(PAN_CTLM_PAINT, 0, 0, TRUE);
  control->GetFile(&out.info);
  if (out.info.nPages == 0) out.info.nPages = -1;
  const int kind = out.info.nType;

  out.pageSizes.assign(1, tagPAN_Rect{});
  control->GetPageSize(&out.pageSizes[0], 0, 0);
  control->GetPageSize(&out.defaultExtents, 0, 1);
  control->GetDims(&out.dims);
  control->GetPageSize(&out.logicalExtents, 0, 0);
  PAN_CtlExtentsRequest extents{};
  extents.nKind = 5;
  extents.nPart = 2;
  extents.pRect = &out.logicalExtents;
  control->SendMessageA(PAN_CTLM_GETEXTENTS, 0, reinterpret_cast<LPARAM>(&extents));

  out.nOverlays = 0;
  out.nDisplayLists = 1;
  if (drawFirst && kind == 2) {
    out.nOverlays = int32_t(control->GetNumOverlays());
    out.nDisplayLists = control->GetNumDisplayLists();
  }
  if (drawFirst && IsCellKind(kind)) ReadTiles(control, out.pageSizes[0], out.tiles);

  const int bits = control->GetPalette(nullptr) & 0xFFFF;
  if (bits >= 1 && bits <= 8) {
    const int n = 1 << bits;
    std::vector<uint8_t> buffer(size_t(n) * 4 + 8);
    auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(n);
    control->GetPalette(palette);
    out.palette.assign(palette->palPalEntry, palette->palPalEntry + n);
  }

  CPanPrintSettings::Margins margins;
  margins.top = 2.5f;
  margins.left = 1.9f;
  margins.bottom = 2.5f;
  margins.right = 1.9f;
  margins.header = 1.3f;
  margins.footer = 1.3f;
  auto settings = boost::shared_ptr<CPanPrintSettings>(
      new CPanPrintSettings(0, 0, 0, 100, 1, 1, 600, 0, 0, {}, {}, margins, CPanRange()));
  if (control->GetFilePrintSettings(0, settings.get())) out.printSettings = settings;

  const WORD page = control->GetPage();
  if (drawFirst && kind == 5)
    control->SendMessageA(PAN_CTLM_GETTIGHTEXTENTS, page, reinterpret_cast<LPARAM>(&out.tightExtents));
  if (drawFirst) control->GetPageInfo(&out.pageInfo, page);
  control->GetFileProperties(&out.customProperties);
}
