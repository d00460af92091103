// The toolbar and menu pictures built into the library, registered as the
// bitmap resources of the toolbar image table and of the drop-down strips.
#include <NyxCmdDefs.h>
#include <NyxToolbarImages.h>
#include <afxrescode.h>

#include <mutex>

// The PNG sheets (generated from viewer/gui/res).
extern const unsigned char nyxgui_png_toolbar24[];
extern const size_t nyxgui_png_toolbar24_size;
extern const unsigned char nyxgui_png_toolbar16[];
extern const size_t nyxgui_png_toolbar16_size;
extern const unsigned char nyxgui_png_linestyles[];
extern const size_t nyxgui_png_linestyles_size;
extern const unsigned char nyxgui_png_linewidths[];
extern const size_t nyxgui_png_linewidths_size;
extern const unsigned char nyxgui_png_arrows[];
extern const size_t nyxgui_png_arrows_size;

void NyxRegisterBitmaps() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The sheets hold the images of the table in its order, side by side.
    int n = 0;
    const NyxToolbarImageEntry* table = GetToolbarImageTable(&n);
    int at = 0;
    for (int i = 0; i < n; ++i) {
      AfxRegisterBitmap(table[i].bitmap, nyxgui_png_toolbar24, nyxgui_png_toolbar24_size, at * 24, table[i].count * 24);
      AfxRegisterBitmap(table[i].bitmap, nyxgui_png_toolbar16, nyxgui_png_toolbar16_size, at * 16, table[i].count * 16);
      at += table[i].count;
    }
    AfxRegisterBitmap(nyxres::kBitmapLineStyles, nyxgui_png_linestyles, nyxgui_png_linestyles_size);
    AfxRegisterBitmap(nyxres::kBitmapLineWidths, nyxgui_png_linewidths, nyxgui_png_linewidths_size);
    AfxRegisterBitmap(nyxres::kBitmapArrows, nyxgui_png_arrows, nyxgui_png_arrows_size);
  });
}

BOOL NyxLoadToolbarImages(CImageList& images, int size) {
  NyxRegisterBitmaps();
  if (!images.Create(size, size, ILC_COLOR32, GetToolbarImageTotal(), 8)) return FALSE;
  int n = 0;
  const NyxToolbarImageEntry* table = GetToolbarImageTable(&n);
  for (int i = 0; i < n; ++i) {
    HBITMAP bmp = AfxLoadBitmap(table[i].bitmap, size);
    BITMAP bm{};
    bool ok = bmp && ::GetObject(bmp, sizeof bm, &bm) && bm.bmHeight == size && bm.bmWidth == table[i].count * size &&
              images.Add(bmp, CLR_NONE) >= 0;
    if (bmp) ::DeleteObject(bmp);
    if (!ok) return FALSE;
  }
  return images.GetImageCount() == GetToolbarImageTotal();
}
