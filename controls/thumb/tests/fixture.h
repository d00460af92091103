// Shared fixture of the thumbnail tests: a loaded library, an owner window
// that records the control's notifications, a control inside it with its own
// catalogue, and small documents written into scratch folders.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <afxctlmsg.h>
#include <ctlbase.h>
#include <ctlbase/ctltest.h>
#include <gdi/gdiextra.h>
#include <wingdi.h>

#include "thumb.h"
#include "thumbctl.h"

namespace fs = std::filesystem;

// One notification as the owner saw it; records and texts are copied.
struct Note {
  HWND to;
  UINT code;
  // Kept signed, because a positive value marks an item record while the count, name and walked
  // codes are not positive.
  intptr_t w;
  // Stays zeroed unless the notification carried an item record.
  THUMB_ItemInfo item{};
  std::string text;
  int32_t number = 0;
};

// The suite prepares the scratch folder and the owner's window class once; each test then gets a
// freshly loaded library and new windows. The shared state sits in function-local statics, so the
// header can be included by several test files and they all see the same objects.
class ThumbTest : public ::testing::Test {
 public:
  // The scratch folder of the test program.
  static std::string& Root() {
    // Empty until SetUpTestSuite fills it, so paths must not be built from it earlier, for
    // instance in a static initialiser.
    static std::string root;
    return root;
  }
  // A new empty folder under the scratch root.
  static std::string Folder(const std::string& name) {
    std::string p = Root() + "/" + name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
  }

 protected:
  static std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
  }
  // Called inside each notification (after it was recorded).
  static std::function<void(const Note&)>& OnNote() {
    static std::function<void(const Note&)> f;
    return f;
  }

  static LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    // Relies on the notification codes forming one unbroken range from OPENITEM to CLICKED.
    if (msg < THUMB_CTLN_OPENITEM || msg > THUMB_CTLN_CLICKED) return DefWindowProcA(h, msg, w, l);
    Note n{h, msg, intptr_t(w)};
    if (msg == THUMB_CTLN_OPENITEM && l) n.item = *reinterpret_cast<const THUMB_ItemInfo*>(l);
    if (msg == THUMB_CTLN_PROGRESS) {
      // The type behind the last parameter depends on the code in w: a number, a text or, for
      // positive values, an item record.
      if (n.w == THUMB_PROGRESS_COUNT) n.number = *reinterpret_cast<const int32_t*>(l);
      if (n.w == THUMB_PROGRESS_NAME) n.text = reinterpret_cast<const char*>(l);
      if (n.w > 0) n.item = *reinterpret_cast<const THUMB_ItemInfo*>(l);
    }
    Notes().push_back(n);
    // The callback gets a reference into the vector. If it makes the control notify again, the
    // vector may grow and move, so it must finish with the note first.
    if (OnNote()) OnNote()(Notes().back());
    return 0;
  }

  static void SetUpTestSuite() {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    Root() = std::string(cwd) + "/scratch";
    fs::remove_all(Root());
    fs::create_directories(Root() + "/config");
    // Set before SetUp loads the library for the first test, so that configuration is looked for
    // in the scratch folder.
    setenv("NYX_CONFIG_DIR", (Root() + "/config").c_str(), 1);
    AfxRegisterControlClasses();  // the host's scroll bar class
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "ThumbTestOwner";
    RegisterClassA(&wc);
  }

  void SetUp() override {
    // Both are reset before any window exists, since a callback left by an earlier test may refer
    // to local variables that are gone.
    Notes().clear();
    OnNote() = nullptr;
    ASSERT_EQ(PAN_LoadThumbControls(Ini().c_str(), "NYXTEST"), 1);
    owner = CreateWindowExA(0, "ThumbTestOwner", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    THUMB_Placement at{0, 0, 400, 300};
    hwnd = PAN_CreateThumbControl(owner, 2, &at, 0, 0);
    ASSERT_NE(hwnd, nullptr);
    // The value includes the scrolling style; the scroll test switches to 0x100 to turn scrolling
    // off.
    Send(THUMB_CTLM_SETSTYLE, 0, LPARAM(0x1C0));
    ASSERT_EQ(Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_CATALOGUE, Catalogue().c_str()), 0);
  }

  void TearDown() override {
    OnNote() = nullptr;
    // A test may have destroyed the window itself. Otherwise the control is released first, then
    // its window, and the library is freed last, when nothing uses it any more.
    if (IsWindow(hwnd)) {
      Send(THUMB_CTLM_DESTROY);
      DestroyWindow(hwnd);
    }
    if (IsWindow(owner)) DestroyWindow(owner);
    // An injected error that was not used up would otherwise strike in the next test.
    ctlbase::test::ClearInjectedErrors();
    PAN_ClearCtlErrorCode();
    PAN_FreeThumbControls();
  }

  static std::string Ini() { return Root() + "/config/thumbtest.ini"; }
  std::string Catalogue() const { return Root() + "/config/folders.cfg"; }

  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return SendMessageA(hwnd, msg, w, l); }
  // Takes a pointer to any type, const or not, so callers can pass &value or c_str() without a
  // cast; plain integers go to the overload above.
  template <class T>
  LRESULT Send(UINT msg, WPARAM w, T* p) const {
    return SendMessageA(hwnd, msg, w, reinterpret_cast<LPARAM>(p));
  }

  // Must not be used after THUMB_CTLM_DESTROY, when FromWindow answers null.
  thumb::CThumbCtl& Ctl() const { return *thumb::FromWindow(hwnd); }

  // A PNG of one colour.
  static void WritePng(const std::string& path, int w, int h, COLORREF colour) {
    BITMAPINFO bmi{};
    // The negative height makes the rows run from top to bottom.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, b);
    RECT r{0, 0, w, h};
    HBRUSH br = CreateSolidBrush(colour);
    FillRect(dc, &r, br);
    DeleteObject(br);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    ASSERT_TRUE(GdiSaveBitmapPng(b, path.c_str()));
    DeleteObject(b);
    DeleteDC(dc);
  }

  // A drawing of w x h filled with one colour ("#rrggbb").
  static void WriteJson(const std::string& path, int w, int h, const char* fill, const char* kind = "vector",
                        int hints = 0) {
    // The four corners cover the whole page: 100 x 50 gives (0,0), (100,0), (100,50), (0,50). The
    // texts are inserted unescaped, so fill and kind must not contain quotes.
    std::ofstream(path) << "{\"kind\": \"" << kind << "\", \"hints\": " << hints << ", \"pages\": [{\"width\": " << w
                        << ", \"height\": " << h << ", \"entities\": [{\"type\": \"polygon\", \"points\": [[0,0],["
                        << w << ",0],[" << w << "," << h << "],[0," << h << "]], \"fill\": \"" << fill << "\"}]}]}";
  }

  // The temporary stream closes at the end of the statement, so the file has its full size when
  // the function returns.
  static void WriteText(const std::string& path, size_t bytes) { std::ofstream(path) << std::string(bytes, 'x'); }

  // Shows a folder, making its database when it has none.
  LRESULT Show(const std::string& folder, WPARAM flags = THUMB_SHOW_CREATE | 2) const {
    return Send(THUMB_CTLM_SHOWFOLDER, flags, folder.c_str());
  }
  // The 0 asks for the whole folder; with 1 in its place only the selected items are updated.
  LRESULT Rebuild(LPARAM l = 0) const { return Send(THUMB_CTLM_REFRESH, 0, LPARAM(l)); }

  int32_t Count() const {
    // Stays -1 when the control does not answer, so that is not mistaken for an empty folder.
    int32_t n = -1;
    Send(THUMB_CTLM_GETCOUNT, 0, &n);
    return n;
  }
  // Positions count from 0 here, while selection ranges, hit tests and item positions count from
  // 1.
  THUMB_ItemInfo Item(int i) const {
    THUMB_ItemInfo info{};
    Send(THUMB_CTLM_GETITEM, WPARAM(i), &info);
    return info;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int i = 0; i < Count(); ++i) out.push_back(Item(i).szName);
    return out;
  }
  std::string DatabasePath(const std::string& folder) const { return Ctl().GetDatabasePath(folder); }

  HWND owner = nullptr;
  HWND hwnd = nullptr;
};

// A 32-bit top-down picture to draw into; Pixel answers 0xRRGGBB.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w) {
    BITMAPINFO bmi{};
    // With 32 bits per pixel the rows need no padding, so Pixel can find a pixel at y * w + x.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  uint32_t Pixel(int x, int y) const {
    // GDI may hold drawing back in a batch, and the bits are read directly from memory.
    GdiFlush();
    return bits_[size_t(y) * w_ + x] & 0xFFFFFF;
  }

 private:
  int w_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

// 0xRRGGBB of a pixel of a bitmap of any kind.
inline uint32_t PixelOf(HBITMAP b, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  // A COLORREF keeps red in the lowest byte, so the channels change places: RGB(255, 0, 0) is
  // 0x0000FF and becomes 0xFF0000.
  return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}
