// The COM+ catalog over its files.
#include "comadmin.h"

#include <win32/profile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace comadmin {

std::string Catalog::Folder() {
  char dir[4096] = {};
  NyxGetConfigDirectory(dir, sizeof dir);
  return std::string(dir) + "/complus";
}

bool Catalog::Populate() {
  // Cleared before the open, so a failed read leaves the collection empty.
  m_applications.clear();
  std::ifstream in(Folder() + "/applications.txt");
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    // Drops the CR of a CRLF line; "Billing\r" would never equal "Billing" in ShutdownApplication.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) m_applications.push_back(line);
  }
  return true;
}

bool Catalog::ShutdownApplication(const std::string& name) {
  // Exact, case-sensitive match against the last Populate; before one, every name fails.
  if (std::find(m_applications.begin(), m_applications.end(), name) == m_applications.end()) return false;
  std::error_code ec;
  // The error is not checked here: without the folder the log fails to open and the result is
  // false.
  std::filesystem::create_directories(Folder(), ec);
  std::ofstream log(Folder() + "/shutdown.log", std::ios::app);
  log << name << '\n';
  return static_cast<bool>(log);
}

}  // namespace comadmin
