// Accounts, account rights, registry access lists and a password directory.
//
// Accounts are the system's users (S-1-22-1-<uid>) and groups
// (S-1-22-2-<gid>); S-1-1-0 is the group of all users, "Everyone". The
// files live in the "security" folder of the configuration folder:
//   rights.txt     "<sid>=<right>,<right>"     rights granted to an account
//   acl.txt        "<object>=<sid>:<mask>:<allow|deny>:<inherit>;..." access
//                  lists of registry keys by their object name
//                  ("MACHINE\SOFTWARE\X", "CURRENT_USER\...", "CLASSES_ROOT\...")
//   directory.txt  "<directory>\<user>=<salt hex>:<iterations>:<hash hex>"
//                  PBKDF2-HMAC-SHA256 of the password
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace winsec {

constexpr uint32_t kStatusSuccess = 0, kStatusObjectNameNotFound = 0xC0000034, kStatusAccessDenied = 0xC0000022;

// The account's SID text; false when no user or group has the name.
bool LookupAccountName(const std::string& name, std::string& sid);
// The account's name; false for an unknown SID.
bool LookupAccountSid(const std::string& sid, std::string& name);

// The rights of an account: kStatusSuccess, kStatusObjectNameNotFound when
// it holds none, kStatusAccessDenied when the rights cannot be read.
uint32_t EnumerateAccountRights(const std::string& sid, std::vector<std::string>& rights);
bool AddAccountRight(const std::string& sid, const std::string& right);

struct Ace {
  std::string sid;
  uint32_t mask = 0;
  bool allow = true;
  uint32_t inherit = 0;
};
// The access list of a registry key by its object name: ERROR_SUCCESS with
// `present` false when the key has none recorded yet and the registry's
// default applies, ERROR_FILE_NOT_FOUND for a missing key or unknown root.
LONG GetRegistryAcl(const std::string& object, std::vector<Ace>& acl, bool& present);
LONG SetRegistryAcl(const std::string& object, const std::vector<Ace>& acl);
// The access list a key has without a recorded one: its owner (the user)
// full access, administrators likewise.
std::vector<Ace> DefaultRegistryAcl();

// Binds to "WinNT://<directory>" as the user: true when the directory lists
// the user and the password matches.
bool DirectoryBind(const std::string& directory, const std::string& user, const std::string& password);
// Records a user's password (a fresh salt each time).
bool DirectorySetPassword(const std::string& directory, const std::string& user, const std::string& password);

}  // namespace winsec
