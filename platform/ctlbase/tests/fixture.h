// Shared fixture of the engine tests: a loaded engine, an engine window whose
// notifications are recorded, and pixels of a memory device context.
#pragma once

#include <gdi/dibinfo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wingdi.h>

#include "ctlbase.h"
#include "ctlbase/ctltest.h"
#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panquery.h"
#include "viewcore/pansnaphit.h"

struct Note {
  UINT code;
  WPARAM w;
  LPARAM l;
};

class EngineTest : public ::testing::Test {
 protected:
  static std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
  }
  static int& StopAfter() {
    static int n = -1;
    return n;
  }
  static LRESULT CALLBACK OnNotify(HWND, UINT code, WPARAM w, LPARAM l) {
    Notes().push_back({code, w, l});
    return 0;
  }
  // Answers 1 (stop) once it has been asked StopAfter() times.
  static int CALLBACK OnEvent(HWND) {
    if (StopAfter() < 0) return 0;
    return StopAfter()-- == 0 ? 1 : 0;
  }

  void SetUp() override {
    ASSERT_TRUE(PAN_LoadControls("nyxtest.ini", "NYXTEST"));
    Notes().clear();
    StopAfter() = -1;
    PAN_CtlRect r{0, 0, 200, 100};
    hwnd = PAN_CreateControl(nullptr, 1, &r, OnEvent, OnNotify);
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    ctlbase::test::ClearInjectedErrors();
    PAN_ClearCtlErrorCode();
    PAN_FreeControls();
  }

  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(hwnd, msg, w, l); }
  template <class T>
  LRESULT Send(UINT msg, WPARAM w, T* p) {
    return SendMessageA(hwnd, msg, w, reinterpret_cast<LPARAM>(p));
  }

  // Opens an in-memory document under a name of its own.
  int Open(std::shared_ptr<ctlbase::Document> doc, WPARAM page = 0xFFFF) {
    std::string name = "mem:" + std::to_string(++counter);
    ctlbase::RegisterDocument(name, doc);
    Send(PAN_CTLM_SETFILE, page, name.c_str());
    return PAN_GetCtlErrorCode();
  }

  bool Noted(UINT code) const {
    for (const auto& n : Notes())
      if (n.code == code) return true;
    return false;
  }

  // The hits of a ray traced through the client point of a model point
  // (tolerance in pixels; kinds PAN_TRACE_*).
  void TraceAt(double x, double y, double z, double tolerance, DWORD kinds, ArrayCPanSnapInfo& hits) {
    tagPAN_Point p{x, y, z};
    Send(PAN_CTLM_WORLDTOCLIENT, 0, &p);
    CPanRayTrace r;
    r.m_screen[0] = p.x;
    r.m_screen[1] = p.y;
    r.m_dTolerance = tolerance;
    r.m_dwHitKinds = kinds;
    r.m_pHits = &hits;
    Send(PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, &r);
  }

  HWND hwnd = nullptr;
  int counter = 0;
};

// An engine test with a private folder for the files it writes (named after
// the suite and the process), removed afterwards, and a file loaded as the
// engine loads it.
class FileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("nyx-" + std::string(info->test_suite_name()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    EngineTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // The model's nodes of a kind (0: all), through the engine window.
  std::vector<boost::any> Nodes(int32_t kind = 0) {
    PAN_CtlEntityList list;
    list.entity = PAN_EntityRef(0, nullptr);
    list.dwFlags = PAN_ENTITYLIST_SUBTREE;
    list.nParam = kind;
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
    return list.result;
  }
  std::shared_ptr<ctlbase::Document> Load(const std::string& path, int& error, std::string* reason = nullptr) {
    ctlbase::QuietLoad q;
    auto doc = ctlbase::LoadDocument(path, q, error);
    if (reason) *reason = q.reason;
    return doc;
  }
  std::filesystem::path dir;
};

// A 32-bit memory bitmap to render into; Pixel answers 0xRRGGBB.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    BITMAPINFO bmi = GdiTopDown32Info(w, h);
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
  HBITMAP bitmap() const { return bmp_; }
  uint32_t Pixel(int x, int y) const {
    GdiFlush();
    return bits_[size_t(y) * w_ + x] & 0xFFFFFF;
  }
  // Every pixel as Pixel() reads it, rows top down, the drawing flushed once.
  std::vector<uint32_t> Pixels() const {
    GdiFlush();
    std::vector<uint32_t> px(bits_, bits_ + size_t(w_) * h_);
    for (uint32_t& p : px) p &= 0xFFFFFF;
    return px;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

// The bytes of a file, and a file made of bytes.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void WriteAll(const std::filesystem::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// A load context that goes on whatever the progress.
class Quiet : public ctlbase::LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};

// A JSON document loaded from text; a failed load fails the test.
inline std::shared_ptr<ctlbase::Document> Json(const std::string& text) {
  auto doc = std::make_shared<ctlbase::Document>();
  Quiet q;
  std::string why;
  EXPECT_EQ(ctlbase::LoadJsonDocument(text, ".", q, *doc, &why), PAN_ERR_NONE) << why;
  return doc;
}
