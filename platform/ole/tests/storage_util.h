// Helpers of the storage tests: listing a storage tree, running the Python
// helpers of this folder.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <objbase.h>
#include <ole/object.h>

namespace oletest {

inline std::u16string W(const std::string& s) { return ole::Utf8ToUtf16(s); }

// One line per element, as tests/olefile_dump.py prints them.
inline std::string ListTree(IStorage* stg, const std::string& prefix = "") {
  std::map<std::string, std::string> lines;
  ole::ComPtr<IEnumSTATSTG> en;
  EXPECT_EQ(S_OK, stg->EnumElements(0, nullptr, 0, en.put()));
  STATSTG st;
  while (en && en->Next(1, &st, nullptr) == S_OK) {
    std::string name = prefix + ole::Utf16ToUtf8(ole::Utf16View(st.pwcsName));
    char buf[64];
    if (st.type == STGTY_STREAM) {
      ole::ComPtr<IStream> s;
      EXPECT_EQ(S_OK, stg->OpenStream(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put()));
      std::vector<unsigned char> data(size_t(st.cbSize.QuadPart));
      ULONG got = 0;
      if (s) {
        EXPECT_EQ(S_OK, s->Read(data.data(), ULONG(data.size()), &got));
      }
      EXPECT_EQ(data.size(), got);
      snprintf(buf, sizeof buf, "\tstream\t%zu\t%08lx\n", data.size(),
               crc32(0, data.data(), uInt(data.size())));
      lines[name] = name + buf;
    } else {
      lines[name] = name + "\tstorage\t0\t0\n";
      ole::ComPtr<IStorage> sub;
      EXPECT_EQ(S_OK, stg->OpenStorage(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()));
      if (sub) lines[name + "/"] = ListTree(sub.get(), name + "/");
    }
    CoTaskMemFree(st.pwcsName);
  }
  std::string out;
  for (auto& [k, v] : lines) out += v;
  return out;
}

inline std::string ListFile(const std::string& path) {
  ole::ComPtr<IStorage> root;
  HRESULT hr = StgOpenStorage(W(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.put());
  EXPECT_EQ(S_OK, hr) << path;
  return root ? ListTree(root.get()) : std::string();
}

// Runs a script of the tests folder with /usr/bin/python3; returns its
// standard output and sets *status to its exit status.
inline std::string RunPython(const std::string& script, const std::string& args, int* status) {
  std::string cmd = "/usr/bin/python3 " NYX_SOURCE_DIR "/platform/ole/tests/" + script + " " + args + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// What olefile lists for a file; fails the test when olefile complains.
inline std::string OlefileList(const std::string& path, const std::string& extra = "") {
  int status = 0;
  std::string out = RunPython("olefile_dump.py", "'" + path + "' " + extra, &status);
  EXPECT_EQ(0, status) << out;
  return out;
}

inline std::vector<unsigned char> Pattern(size_t n, unsigned seed) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 13 + seed * 101 + (i >> 9)) & 0xFF);
  return v;
}

}  // namespace oletest
