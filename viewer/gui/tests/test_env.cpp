// Keeps the profile files and the registry of every test in the test's own
// scratch folder.
#include <cstdlib>
#include <string>
#include <unistd.h>

static const bool kConfigHere = [] {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) setenv("NYX_CONFIG_DIR", cwd, 1);
  return true;
}();
