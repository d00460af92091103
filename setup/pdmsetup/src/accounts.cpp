// Accounts, rights and key security: a right of an account, read access to
// a registry key for an account, the name of the all-users group and a
// user's password check.
#include <windows.h>
#include <winsec.h>

#include <string>
#include <vector>

#include "memory.h"
#include "pdmsetup.h"

namespace {
constexpr uint32_t kGenericRead = 0x80000000;
constexpr LONG kNoneMapped = 1332;
}  // namespace

extern "C" PdmBool16 UserHasRight(const char* account, const char* right) {
  try {
    std::string sid;
    if (!account || !right || !winsec::LookupAccountName(account, sid)) return 0;
    std::vector<std::string> rights;
    // Only a list that could be read answers; no rights, or rights that
    // cannot be read, mean the account does not hold the right.
    if (winsec::EnumerateAccountRights(sid, rights) != winsec::kStatusSuccess) return 0;
    for (const std::string& r : rights)
      if (r == right) return -1;
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t AddSecurityToRegistryKey(const char* objectName, const char* trustee) {
  try {
    const std::string object = objectName ? objectName : "";
    std::vector<winsec::Ace> acl;
    bool present = false;
    const LONG read = winsec::GetRegistryAcl(object, acl, present);
    if (read != ERROR_SUCCESS) {
      const std::string text = "Cannot retrieve security information for \"" + object + "\"";
      MessageBoxA(nullptr, text.c_str(), "Setup", MB_OK | MB_ICONERROR);
      return read;
    }
    if (!present) acl = winsec::DefaultRegistryAcl();
    std::string sid;
    if (!trustee || !winsec::LookupAccountName(trustee, sid)) return kNoneMapped;
    // Read access granted, not inherited, merged into the trustee's entry.
    bool merged = false;
    for (winsec::Ace& a : acl)
      if (a.sid == sid && a.allow && a.inherit == 0) {
        a.mask |= kGenericRead;
        merged = true;
      }
    if (!merged) acl.push_back({sid, kGenericRead, true, 0});
    return winsec::SetRegistryAcl(object, acl);
  } catch (...) {
    return ERROR_GEN_FAILURE;
  }
}

extern "C" const char* GetGroupNameBySid(int32_t, int32_t) {
  char name[201] = {};
  std::string text;
  if (!winsec::LookupAccountSid("S-1-1-0", text)) text.clear();
  pdmsetup::CopyOut(name, 200, text.c_str());
  return pdmsetup::ReturnedText(2, name);
}

extern "C" PdmBool8 ValidateUser(const char* directory, const char* user, const char* password) {
  try {
    return directory && user && password && winsec::DirectoryBind(directory, user, password) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
