// The splash window: its picture straight from the bitmap resource, with the
// palette of the picture's colours.
#include <NyxSplash.h>
#include <afxcursors.h>
#include <afxrescode.h>

#include <cstdlib>
#include <vector>

extern const unsigned char nyxapp_png_splash256[];
extern const size_t nyxapp_png_splash256_size;
extern const unsigned char nyxapp_png_splash16[];
extern const size_t nyxapp_png_splash16_size;
extern const unsigned char nyxapp_png_cursor141[];
extern const size_t nyxapp_png_cursor141_size;
extern const unsigned char nyxapp_png_cursor142[];
extern const size_t nyxapp_png_cursor142_size;
extern const unsigned char nyxapp_png_cursor143[];
extern const size_t nyxapp_png_cursor143_size;

namespace {

bool g_enabled = false;
CNyxSplashWnd* g_shown = nullptr;

void RegisterPictures() {
  static bool done = false;
  if (done) return;
  done = true;
  AfxRegisterBitmap(CNyxSplashWnd::kPicture256, nyxapp_png_splash256, nyxapp_png_splash256_size);
  AfxRegisterBitmap(CNyxSplashWnd::kPicture16, nyxapp_png_splash16, nyxapp_png_splash16_size);
}

}  // namespace

void NyxRegisterAppCursors() {
  static bool done = false;
  if (done) return;
  done = true;
  // Collapsed row, expanded row (hot spot at the box's centre), text beam.
  AfxRegisterCursor(141, nyxapp_png_cursor141, nyxapp_png_cursor141_size, 9, 9);
  AfxRegisterCursor(142, nyxapp_png_cursor142, nyxapp_png_cursor142_size, 9, 9);
  AfxRegisterCursor(143, nyxapp_png_cursor143, nyxapp_png_cursor143_size, 15, 15);
}

namespace {

// Colours in the table: the used count, or all that the depth can give.
int ColourCount(const BITMAPINFOHEADER* head) {
  if (head->biClrUsed) return (int)head->biClrUsed;
  return head->biBitCount <= 8 ? 1 << head->biBitCount : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNyxSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

void CNyxSplashWnd::EnableSplashScreen(bool enable) { g_enabled = enable; }

CNyxSplashWnd* CNyxSplashWnd::GetShown() { return g_shown; }

void CNyxSplashWnd::ShowSplashScreen(CWnd* parent) {
  if (g_shown || !g_enabled) return;
  g_shown = new CNyxSplashWnd;
  if (!g_shown->Create(parent)) {
    delete g_shown;
    return;
  }
  g_shown->UpdateWindow();
}

CNyxSplashWnd::~CNyxSplashWnd() {
  if (g_shown == this) g_shown = nullptr;
}

BOOL CNyxSplashWnd::Create(CWnd* parent) {
  RegisterPictures();
  HDC screen = ::GetDC(nullptr);
  int depth = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
  ::ReleaseDC(nullptr, screen);
  HINSTANCE resources = AfxGetResourceHandle();
  HRSRC found = ::FindResource(resources, MAKEINTRESOURCE(depth > 7 ? kPicture256 : kPicture16), RT_BITMAP);
  m_hResource = found ? ::LoadResource(resources, found) : nullptr;
  m_pBitmapInfo = m_hResource ? static_cast<const BITMAPINFOHEADER*>(::LockResource(m_hResource)) : nullptr;
  if (!m_pBitmapInfo) return FALSE;

  int colours = ColourCount(m_pBitmapInfo);
  if (colours > 0) {
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colours);
    auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = (WORD)colours;
    auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(m_pBitmapInfo) + m_pBitmapInfo->biSize);
    for (int i = 0; i < colours; ++i)
      palette->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    m_pPalette = new CPalette;
    m_pPalette->CreatePalette(palette);
  }
  LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  return CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, m_pBitmapInfo->biWidth,
                  std::abs(m_pBitmapInfo->biHeight), owner, nullptr);
}

int CNyxSplashWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CenterWindow();
  SetTimer(kTimer, 5000, nullptr);
  return 0;
}

void CNyxSplashWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_pBitmapInfo) return;
  HPALETTE old = m_pPalette ? ::SelectPalette(dc.m_hDC, *m_pPalette, FALSE) : nullptr;
  if (m_pPalette) ::RealizePalette(dc.m_hDC);
  const BYTE* bits = reinterpret_cast<const BYTE*>(m_pBitmapInfo) + m_pBitmapInfo->biSize +
                     ColourCount(m_pBitmapInfo) * sizeof(RGBQUAD);
  int width = m_pBitmapInfo->biWidth, height = std::abs(m_pBitmapInfo->biHeight);
  ::StretchDIBits(dc.m_hDC, 0, 0, width, height, 0, 0, width, height, bits,
                  reinterpret_cast<const BITMAPINFO*>(m_pBitmapInfo), DIB_RGB_COLORS, SRCCOPY);
  if (old) ::SelectPalette(dc.m_hDC, old, FALSE);
}

void CNyxSplashWnd::HideSplashScreen() {
  KillTimer(kTimer);
  DestroyWindow();
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->UpdateWindow();
}

void CNyxSplashWnd::OnTimer(UINT_PTR) { HideSplashScreen(); }

void CNyxSplashWnd::PostNcDestroy() {
  if (m_pPalette) {
    m_pPalette->DeleteObject();
    delete m_pPalette;
    m_pPalette = nullptr;
  }
  delete this;
}

bool CNyxSplashWnd::PreTranslateAppMessage(MSG* msg) {
  if (!g_shown || !g_shown->GetSafeHwnd() || !msg) return false;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      g_shown->HideSplashScreen();
      return true;
    default: return false;
  }
}
