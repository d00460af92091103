// An application object whose profile is an INI file in the test's scratch
// folder, for the settings the panel keeps.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

class CTreeTestApp : public CWinApp {
 public:
  CTreeTestApp() : CWinApp("NyxTreeTests") {}
};

struct AppEnvironment : ::testing::Environment {
  CTreeTestApp* app = nullptr;
  void SetUp() override {
    char cwd[4096] = ".";
    if (getcwd(cwd, sizeof cwd)) setenv("NYX_CONFIG_DIR", cwd, 1);
    app = new CTreeTestApp;
    app->m_pszProfileName = strdup((std::string(cwd) + "/nyxtree.ini").c_str());
  }
  void TearDown() override { delete app; }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace
