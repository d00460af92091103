// The bitmap resources of the ECAD layer window: a sheet of 13-pixel check
// states and a sheet of 16-pixel header and button pictures, by resource id.
#include <EcadLayerDlg.h>

#include <afxrescode.h>

#include <mutex>

extern const unsigned char nyxecaddlg_png_ecadlayerstates[];
extern const size_t nyxecaddlg_png_ecadlayerstates_size;
extern const unsigned char nyxecaddlg_png_ecadlayerbuttons[];
extern const size_t nyxecaddlg_png_ecadlayerbuttons_size;

void RegisterEcadLayerPictures() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The ids in the order of each sheet.
    const UINT states[] = {IDB_ECADLAYER_ON, IDB_ECADLAYER_OFF, IDB_ECADLAYER_MIXED, IDB_ECADLAYER_NONE};
    const UINT buttons[] = {IDB_ECADLAYER_VISIBLEHEADER, IDB_ECADLAYER_COLORHEADER, IDB_ECADLAYER_COLLAPSE,
                            IDB_ECADLAYER_EXPAND,        IDB_ECADLAYER_FRONT,       IDB_ECADLAYER_VISIBLE,
                            IDB_ECADLAYER_COLOR,         IDB_ECADLAYER_MOVEUP,      IDB_ECADLAYER_MOVEDOWN};
    int x = 0;
    for (UINT id : states) {
      AfxRegisterBitmap(id, nyxecaddlg_png_ecadlayerstates, nyxecaddlg_png_ecadlayerstates_size, x, 13);
      x += 13;
    }
    x = 0;
    for (UINT id : buttons) {
      AfxRegisterBitmap(id, nyxecaddlg_png_ecadlayerbuttons, nyxecaddlg_png_ecadlayerbuttons_size, x, 16);
      x += 16;
    }
  });
}
