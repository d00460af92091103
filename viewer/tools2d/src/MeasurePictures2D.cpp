// The bitmap resources of the measurement pages' buttons: one sheet of
// 20-pixel pictures, registered by resource id.
#include "MeasureDlg2D.h"

#include <afxrescode.h>

#include <mutex>

extern const unsigned char nyxtools2d_png_measure20[];
extern const size_t nyxtools2d_png_measure20_size;

namespace {

constexpr int kPictureSize = 20;
// The resource ids in the order of the sheet.
constexpr UINT kSheetOrder[] = {1529, 1531, 1532, 1533, 1534, 1535, 1536, 1540, 1541, 1543, 1544, 1078, 1083};

}  // namespace

void RegisterMeasurePictures2D() {
  static std::once_flag once;
  std::call_once(once, [] {
    int x = 0;
    for (UINT id : kSheetOrder) {
      AfxRegisterBitmap(id, nyxtools2d_png_measure20, nyxtools2d_png_measure20_size, x, kPictureSize);
      x += kPictureSize;
    }
  });
}
