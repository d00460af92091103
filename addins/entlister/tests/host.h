// A host view with an engine window inside it, answering the entity lister's
// messages as a test scripts them and logging what they were asked.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "entlister.h"

namespace listertest {

using ListProc = int(WINAPI*)(LPCSTR, HWND, const void*, LPCSTR);

// What the engine answers to one hit request.
struct Answer {
  int result = 0;               // non-zero: the request fails
  int count = 0;                // groups claimed
  std::vector<uint32_t> words;  // the hit memory; empty: none
};

struct Host {
  HWND view = nullptr, engine = nullptr;
  std::vector<RECT> picks;      // answered in turn, then the right button
  std::vector<Answer> answers;  // answered in turn; the last one repeats
  size_t pickCalls = 0, hitCalls = 0;
  std::vector<std::vector<double>> boxes;
  std::vector<std::string> status;
  std::vector<std::pair<WPARAM, std::vector<entlister::ShowEntityEntry>>> shows;

  bool Create();  // the two windows; this host answers until Destroy
  void Destroy();
};

std::string Read(const std::filesystem::path& p);
size_t Count(const std::string& text, const std::string& what);

}  // namespace listertest
