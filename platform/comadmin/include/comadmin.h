// The COM+ administration catalog: its "Applications" collection is the
// lines of "complus/applications.txt" in the configuration folder, in
// catalog order; ShutdownApplication appends the name to
// "complus/shutdown.log" and fails for an application the catalog lacks.
#pragma once

#include <string>
#include <vector>

namespace comadmin {

class Catalog {
 public:
  // Fills the collection from the catalog; false when it cannot be read.
  bool Populate();
  const std::vector<std::string>& Applications() const { return m_applications; }
  bool ShutdownApplication(const std::string& name);
  static std::string Folder();

 private:
  std::vector<std::string> m_applications;
};

}  // namespace comadmin
