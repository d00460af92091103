// Accounts from the system's user and group databases; rights, access lists
// and passwords in files of the configuration folder.
#include "winsec.h"

#include <fcntl.h>
#include <grp.h>
#include <nettle/pbkdf2.h>
#include <pwd.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win32/profile.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace winsec {
namespace {

std::string Folder() {
  char dir[4096] = {};
  NyxGetConfigDirectory(dir, sizeof dir);
  std::string f = std::string(dir) + "/security";
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  return f;
}

// The lines "key=value" of a file, by key (keys as written).
bool ReadMap(const std::string& file, std::map<std::string, std::string>& out) {
  std::ifstream in(Folder() + "/" + file);
  if (!in) return !std::filesystem::exists(Folder() + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.rfind('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return true;
}

bool WriteMap(const std::string& file, const std::map<std::string, std::string>& values) {
  const std::string path = Folder() + "/" + file, temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const auto& [k, v] : values) out << k << '=' << v << '\n';
    if (!out) return false;
  }
  chmod(temp.c_str(), 0600);
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string Hex(const uint8_t* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) out += digits[data[i] >> 4], out += digits[data[i] & 15];
  return out;
}

std::vector<uint8_t> Unhex(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back((uint8_t)std::stoul(text.substr(i, 2), nullptr, 16));
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// The registry root of an object name and the key path below it.
bool SplitObject(const std::string& object, HKEY& root, std::string& path) {
  const std::string upper = Upper(object);
  const size_t slash = upper.find('\\');
  const std::string head = upper.substr(0, slash);
  path = slash == std::string::npos ? "" : object.substr(slash + 1);
  if (head == "MACHINE") root = HKEY_LOCAL_MACHINE;
  else if (head == "CURRENT_USER") root = HKEY_CURRENT_USER;
  else if (head == "CLASSES_ROOT") root = HKEY_CLASSES_ROOT;
  else if (head == "USERS") root = HKEY_USERS;
  else if (head == "CURRENT_CONFIG") root = HKEY_CURRENT_CONFIG;
  else return false;
  return true;
}

std::string Hash(const std::string& password, const std::vector<uint8_t>& salt, unsigned iterations) {
  uint8_t out[32];
  pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), iterations, salt.size(),
                     salt.data(), sizeof out, out);
  const std::string hex = Hex(out, sizeof out);
  std::memset(out, 0, sizeof out);
  return hex;
}

}  // namespace

bool LookupAccountName(const std::string& name, std::string& sid) {
  std::string n = name;
  const size_t slash = n.find_last_of('\\');
  if (slash != std::string::npos) n = n.substr(slash + 1);  // "DOMAIN\user"
  if (!strcasecmp(n.c_str(), "Everyone")) {
    sid = "S-1-1-0";
    return true;
  }
  char buffer[16384];
  passwd pw{}, *user = nullptr;
  if (getpwnam_r(n.c_str(), &pw, buffer, sizeof buffer, &user) == 0 && user) {
    sid = "S-1-22-1-" + std::to_string(user->pw_uid);
    return true;
  }
  group gr{}, *g = nullptr;
  if (getgrnam_r(n.c_str(), &gr, buffer, sizeof buffer, &g) == 0 && g) {
    sid = "S-1-22-2-" + std::to_string(g->gr_gid);
    return true;
  }
  return false;
}

bool LookupAccountSid(const std::string& sid, std::string& name) {
  if (sid == "S-1-1-0") {
    name = "Everyone";
    return true;
  }
  char buffer[16384];
  if (sid.rfind("S-1-22-1-", 0) == 0) {
    passwd pw{}, *user = nullptr;
    if (getpwuid_r((uid_t)std::stoul(sid.substr(9)), &pw, buffer, sizeof buffer, &user) == 0 && user) {
      name = user->pw_name;
      return true;
    }
  } else if (sid.rfind("S-1-22-2-", 0) == 0) {
    group gr{}, *g = nullptr;
    if (getgrgid_r((gid_t)std::stoul(sid.substr(9)), &gr, buffer, sizeof buffer, &g) == 0 && g) {
      name = g->gr_name;
      return true;
    }
  }
  return false;
}

uint32_t EnumerateAccountRights(const std::string& sid, std::vector<std::string>& rights) {
  std::map<std::string, std::string> all;
  if (!ReadMap("rights.txt", all)) return kStatusAccessDenied;
  rights.clear();
  std::istringstream list(all[sid]);
  for (std::string r; std::getline(list, r, ',');)
    if (!r.empty()) rights.push_back(r);
  return rights.empty() ? kStatusObjectNameNotFound : kStatusSuccess;
}

bool AddAccountRight(const std::string& sid, const std::string& right) {
  std::map<std::string, std::string> all;
  if (!ReadMap("rights.txt", all)) return false;
  std::string& list = all[sid];
  list += (list.empty() ? "" : ",") + right;
  return WriteMap("rights.txt", all);
}

std::vector<Ace> DefaultRegistryAcl() {
  return {{"S-1-22-1-" + std::to_string(getuid()), 0xF003F, true, 0}, {"S-1-22-2-0", 0xF003F, true, 0}};
}

LONG GetRegistryAcl(const std::string& object, std::vector<Ace>& acl, bool& present) {
  HKEY root = nullptr, key = nullptr;
  std::string path;
  if (!SplitObject(object, root, path)) return ERROR_INVALID_PARAMETER;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
  RegCloseKey(key);
  std::map<std::string, std::string> all;
  if (!ReadMap("acl.txt", all)) return ERROR_ACCESS_DENIED;
  acl.clear();
  const auto it = all.find(Upper(object));
  present = it != all.end();
  if (!present) return ERROR_SUCCESS;
  std::istringstream entries(it->second);
  for (std::string e; std::getline(entries, e, ';');) {
    std::istringstream f(e);
    Ace ace;
    std::string mask, kind, inherit;
    if (!std::getline(f, ace.sid, ':') || !std::getline(f, mask, ':') || !std::getline(f, kind, ':') ||
        !std::getline(f, inherit))
      continue;
    ace.mask = (uint32_t)std::stoul(mask, nullptr, 16);
    ace.allow = kind == "allow";
    ace.inherit = (uint32_t)std::stoul(inherit);
    acl.push_back(ace);
  }
  return ERROR_SUCCESS;
}

LONG SetRegistryAcl(const std::string& object, const std::vector<Ace>& acl) {
  HKEY root = nullptr;
  std::string path;
  if (!SplitObject(object, root, path)) return ERROR_INVALID_PARAMETER;
  std::map<std::string, std::string> all;
  if (!ReadMap("acl.txt", all)) return ERROR_ACCESS_DENIED;
  std::string text;
  char mask[16];
  for (const Ace& a : acl) {
    std::snprintf(mask, sizeof mask, "%x", a.mask);
    text += (text.empty() ? "" : ";") + a.sid + ":" + mask + ":" + (a.allow ? "allow" : "deny") + ":" +
            std::to_string(a.inherit);
  }
  all[Upper(object)] = text;
  return WriteMap("acl.txt", all) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool DirectoryBind(const std::string& directory, const std::string& user, const std::string& password) {
  std::map<std::string, std::string> all;
  if (!ReadMap("directory.txt", all)) return false;
  const auto it = all.find(Upper(directory + "\\" + user));
  if (it == all.end()) return false;
  std::istringstream f(it->second);
  std::string salt, iterations, hash;
  if (!std::getline(f, salt, ':') || !std::getline(f, iterations, ':') || !std::getline(f, hash)) return false;
  const unsigned n = (unsigned)std::strtoul(iterations.c_str(), nullptr, 10);
  if (n == 0 || n > 10000000) return false;
  const std::string computed = Hash(password, Unhex(salt), n);
  // Compared without stopping at the first difference.
  unsigned diff = computed.size() ^ hash.size();
  for (size_t i = 0; i < computed.size() && i < hash.size(); ++i) diff |= (unsigned)(computed[i] ^ hash[i]);
  return diff == 0;
}

bool DirectorySetPassword(const std::string& directory, const std::string& user, const std::string& password) {
  std::vector<uint8_t> salt(16);
  if (getrandom(salt.data(), salt.size(), 0) != (ssize_t)salt.size()) return false;
  const unsigned iterations = 100000;
  std::map<std::string, std::string> all;
  if (!ReadMap("directory.txt", all)) return false;
  all[Upper(directory + "\\" + user)] =
      Hex(salt.data(), salt.size()) + ":" + std::to_string(iterations) + ":" + Hash(password, salt, iterations);
  return WriteMap("directory.txt", all);
}

}  // namespace winsec
