// The user's profile, the chosen language and translation files.
#include <uilang.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

namespace {

// Turns the profile's TRA_NAME setting into the current language. SetAppProfile stores the profile
// name, derives the language from the file name, loads the file's texts and only then switches,
// falling back to English if any step fails. The name is shared by the whole process and guarded
// by its lock.
struct Profile {
  std::mutex lock;
  std::string name;
};

Profile& TheProfile() {
  static Profile p;
  return p;
}

// The folder of the running program, with a trailing '/'.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
  // A result that fills the buffer means the path was cut off, so it is treated as unknown.
  std::string p(path, n < sizeof path ? n : 0);
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 't' || s[i + 1] == '\\')) {
      out += s[i + 1] == 'n' ? '\n' : s[i + 1] == 't' ? '\t' : '\\';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

void CTranslationUtils::SetAppProfile(LPCSTR profileName) {
  {
    std::lock_guard<std::mutex> g(TheProfile().lock);
    TheProfile().name = profileName ? profileName : "";
  }
  char file[MAX_PATH] = {};
  ::GetPrivateProfileStringA("Options", "TRA_NAME", "", file, sizeof file, profileName);
  // Only a bare file name in the program's folder is read.
  std::string name = file;
  std::string lang;
  if (!name.empty() && name.find_first_of("/\\") == std::string::npos) {
    size_t dot = name.find('.');
    // The language is the part before the first dot: "de.at.tra" gives "de".
    if (dot != std::string::npos && dot > 0) lang = name.substr(0, dot);
    for (char& c : lang) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  // The tests run from left to right, so no file is opened for an empty language or for "en".
  if (lang.empty() || lang == "en" || !LoadTranslationFile((ProgramFolder() + name).c_str(), lang.c_str()))
    lang = "en";
  SetCurLang(lang.c_str());
}

CString CTranslationUtils::GetAppProfile() {
  std::lock_guard<std::mutex> g(TheProfile().lock);
  return CString(TheProfile().name.c_str());
}

BOOL CTranslationUtils::LoadTranslationFile(LPCSTR path, LPCSTR langAbbr) {
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in) return FALSE;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {  // the header line names the language; the caller knows it
      header = false;
      continue;
    }
    if (line.empty() || line[0] == ';') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string key = line.substr(0, eq);
    // Only the first '=' separates: "A=b=c" gives key A the text "b=c".
    std::string text = Unescape(line.substr(eq + 1));
    AddTexts(langAbbr, {{key.c_str(), text.c_str()}});
  }
  return TRUE;
}
