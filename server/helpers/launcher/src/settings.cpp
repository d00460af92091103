// The launcher's settings file, its command line and the Java command lines
// it builds.
#include <JQuorServerX.h>

#include <strings.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kValueBuffer = 20480;

std::string readValue(const std::string& file, const char* key) {
  std::vector<char> raw(kValueBuffer), expanded(kValueBuffer);
  GetPrivateProfileStringA("Options", key, "", raw.data(), kValueBuffer, file.c_str());
  const DWORD n = ExpandEnvironmentStringsA(raw.data(), expanded.data(), kValueBuffer - 1);
  if (n == 0 || n > kValueBuffer - 1) return std::string(raw.data());
  return std::string(expanded.data());
}

// The Java executable as the server's "jre" property names it: the console
// runner in place of the windowless one.
std::string consoleJava(std::string path) {
  for (size_t at; (at = path.find("javaw.exe")) != std::string::npos;) path.replace(at, 9, "java.exe");
  // Here the windowless runner has no extension.
  const size_t base = path.find_last_of("/\\");
  if (path.compare(base == std::string::npos ? 0 : base + 1, std::string::npos, "javaw") == 0) path.pop_back();
  return path;
}

}  // namespace

JQSXSettings ReadLauncherSettings(const std::string& file) {
  JQSXSettings s;
  s.jre = readValue(file, "jquorserverx.nt.jre");
  s.classpath = readValue(file, "jquorserverx.nt.classpath");
  s.cmdline = readValue(file, "jquorserverx.nt.cmdline");
  const int pool = static_cast<int>(GetPrivateProfileIntA("Options", "jquorserverx.nt.processPoolSize", 0, file.c_str()));
  s.processPoolSize = pool >= 0 && pool <= 99 ? pool : 0;
  const std::string log = readValue(file, "jquorserverx.nt.log.enable");
  s.log = strcasecmp(log.c_str(), "true") == 0 || log == "1";
  return s;
}

std::string BuildServerCommandLine(const JQSXSettings& s) {
  return "\"" + s.jre + "\" -classpath \"" + s.classpath + "\" " + " -Djquorserver.processPoolSize=" +
         std::to_string(s.processPoolSize) + " -Djquorserver.jre=\"" + consoleJava(s.jre) + "\" " + s.cmdline;
}

std::string BuildConsoleCommandLine(const JQSXSettings& s, const char* argument) {
  return "\"" + s.jre + "\" -classpath \"" + s.classpath + "\" " + s.cmdline + " -u " + (argument ? argument : "");
}

JQSXCommandLine ParseLauncherCommandLine(int argc, char** argv) {
  JQSXCommandLine c;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!a || (a[0] != '-' && a[0] != '/')) continue;
    ++a;
    if (strcasecmp(a, "install") == 0) {
      c.install = true;
      break;
    }
    if (strcasecmp(a, "remove") == 0) {
      c.remove = true;
      break;
    }
    if (strcasecmp(a, "standalone") == 0) c.standalone = true;
    if (strcasecmp(a, "noconsole") == 0) c.noConsole = true;
  }
  return c;
}
