// The 3D tools' button pictures: one sheet of 20-pixel toggles registered by
// resource id, and their loading onto buttons and statics.
#include "Pictures3D.h"

#include <MeasureDlg2D.h>
#include <afxrescode.h>

#include <mutex>

extern const unsigned char nyxtools3d_png_toggles20[];
extern const size_t nyxtools3d_png_toggles20_size;

// The call_once lets LoadPicture3D call this before each load at no cost. The offset steps by the
// picture width, so the vertex picture is cut at 0, edge at 20 and face at 40.
void RegisterPictures3D() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterMeasurePictures2D();
    constexpr int kSize = 20;
    int x = 0;
    for (UINT id : {IDB_3D_VERTEX, IDB_3D_EDGE, IDB_3D_FACE}) {
      AfxRegisterBitmap(id, nyxtools3d_png_toggles20, nyxtools3d_png_toggles20_size, x, kSize);
      x += kSize;
    }
  });
}

BOOL LoadPicture3D(CBitmap& bitmap, UINT id) {
  RegisterPictures3D();
  // A CBitmap can hold one handle only, so an earlier picture is deleted before the new one is
  // attached.
  if (bitmap.GetSafeHandle()) bitmap.DeleteObject();
  return bitmap.LoadBitmap(id);
}

void ShowPicture3D(CWnd* dialog, UINT control, CBitmap& bitmap) {
  CWnd* item = dialog ? dialog->GetDlgItem(int(control)) : nullptr;
  if (!item) return;
  char kind[16] = {};
  ::GetClassName(item->GetSafeHwnd(), kind, 16);
  const bool isStatic = CString(kind).CompareNoCase("Static") == 0;
  // Statics and buttons take different messages for the same image. Only the handle is passed, so
  // the CBitmap has to outlive its display.
  item->SendMessage(isStatic ? STM_SETIMAGE : BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap.GetSafeHandle()));
}

void AttachTogglePictures(CWnd* dialog, const UINT (&buttons)[3], CBitmap (&bitmaps)[3]) {
  const UINT pictures[3] = {IDB_3D_VERTEX, IDB_3D_EDGE, IDB_3D_FACE};
  for (int i = 0; i < 3; ++i) {
    LoadPicture3D(bitmaps[i], pictures[i]);
    ShowPicture3D(dialog, buttons[i], bitmaps[i]);
  }
}
