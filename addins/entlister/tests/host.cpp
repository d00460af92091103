// The scripted host view and engine window of the entity lister tests.
#include "host.h"

#include <gtest/gtest.h>

#include <ctlbase/panmsgs.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace listertest {
namespace {

// Both window procedures find the scripted Host through this pointer, which Create sets and
// Destroy clears. They take answers from its lists and log each request into it, so one host at a
// time can answer.
Host* g_host = nullptr;

LRESULT CALLBACK ViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_host && msg == entlister::kSetStatusTextMessage) {
    g_host->status.push_back(reinterpret_cast<const char*>(lp));
    return 1;
  }
  if (g_host && msg == entlister::kPickRectMessage) {
    // Past the last scripted rectangle, 0 stands for the right button.
    if (g_host->pickCalls >= g_host->picks.size()) return 0;
    *reinterpret_cast<RECT*>(lp) = g_host->picks[g_host->pickCalls++];
    return 1;
  }
  return ::DefWindowProcA(h, msg, wp, lp);
}

// Pixels to drawing units: x / 10 to the right, 100 - y / 10 up.
LRESULT CALLBACK EngineProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!g_host) return ::DefWindowProcA(h, msg, wp, lp);
  Host& host = *g_host;
  if (msg == PAN_CTLM_CLIENTTOWORLD) {
    auto* p = reinterpret_cast<double*>(lp);
    p[0] = p[0] / 10;
    // Pixel (10, 220) becomes (1, 78): 10 / 10 and 100 - 220 / 10. The third coordinate is left
    // alone.
    p[1] = 100 - p[1] / 10;
    return 0;
  }
  if (msg == PAN_CTLM_GETHITS && wp == 0) {
    auto* r = reinterpret_cast<entlister::BoxHitRequest*>(lp);
    host.boxes.emplace_back(r->box, r->box + 6);
    EXPECT_EQ(r->mode, 3);
    // Without a script the request fails, and hitCalls does not count it.
    if (host.answers.empty()) return 1;
    // The index stops at the last answer while hitCalls keeps counting: with two answers, the
    // third request gets index 1 again.
    const Answer& a = host.answers[std::min(host.hitCalls++, host.answers.size() - 1)];
    if (a.result) return a.result;
    r->count = a.count;
    // With no words, hits stays as the caller set it, which lets a test claim a count without
    // memory.
    if (!a.words.empty()) {
      // The handle passes to the requester; nothing here frees it.
      r->hits = ::GlobalAlloc(GMEM_MOVEABLE, a.words.size() * 4);
      std::memcpy(::GlobalLock(r->hits), a.words.data(), a.words.size() * 4);
      ::GlobalUnlock(r->hits);
    }
    return 0;
  }
  if (msg == PAN_CTLM_SHOWENTITY) {
    std::vector<entlister::ShowEntityEntry> entries;
    // wp carries the negated number of entries: -1 means one entry at lp. Zero gives none and is
    // logged with an empty list, as when the highlight is removed.
    const auto n = -static_cast<INT_PTR>(wp);
    if (n > 0) {
      auto* e = reinterpret_cast<const entlister::ShowEntityEntry*>(lp);
      entries.assign(e, e + n);
    }
    host.shows.emplace_back(wp, entries);
    return 0;
  }
  return ::DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

bool Host::Create() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "ListerTestView";
    if (!::RegisterClassA(&wc)) return false;
    wc.lpfnWndProc = EngineProc;
    wc.lpszClassName = "ListerTestEngine";
    if (!::RegisterClassA(&wc)) return false;
    registered = true;
  }
  g_host = this;
  view = ::CreateWindowExA(0, "ListerTestView", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  engine = ::CreateWindowExA(0, "ListerTestEngine", "", WS_CHILD, 0, 0, 400, 300, view, nullptr, nullptr, nullptr);
  return view && engine;
}

void Host::Destroy() {
  // Destroying the view also destroys the engine window, its child.
  if (view) ::DestroyWindow(view);
  view = engine = nullptr;
  // Another host may have taken over since; its pointer must stay.
  if (g_host == this) g_host = nullptr;
}

std::string Read(const std::filesystem::path& p) {
  // Binary mode keeps CR LF as written, which the tests compare. A file that cannot be opened
  // reads as "".
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace listertest
