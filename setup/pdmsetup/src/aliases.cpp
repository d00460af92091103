// Database-engine aliases: a local InterBase server name made explicit,
// aliases deleted, and a database's identity read through its alias.
#include <vcldb.h>
#include <windows.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <thread>

#include "pdmsetup.h"

namespace {

// The alias utilities' error.
struct EBdeUtils : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool IsInterBaseAlias(const vcldb::BdeSession& session, const std::string& alias) {
  return session.AliasParam(alias, "DRIVER") == "INTRBASE";
}

std::string Formatted(const char* format, const std::string& alias) {
  char text[512];
  std::snprintf(text, sizeof text, format, alias.c_str());
  return text;
}

std::string GetInterBaseServerName(const vcldb::BdeSession& session, const std::string& alias) {
  if (!IsInterBaseAlias(session, alias))
    throw EBdeUtils(Formatted("GetInterBaseServerName: Database %s is not an InterBase database", alias));
  return session.AliasParam(alias, "SERVER NAME");
}

void SetInterBaseServerName(vcldb::BdeSession& session, const std::string& alias, const std::string& server) {
  if (!IsInterBaseAlias(session, alias))
    throw EBdeUtils(Formatted("SetInterBaseServerName: Database %s is not an InterBase database", alias));
  session.SetAliasParam(alias, "SERVER NAME", server);
}

// A drive letter and a colon name a local drive here: there are no network
// drives.
bool IsInterBaseLocalServerName(const std::string& server) {
  if (server.empty()) throw EBdeUtils("IsInterBaseLocalServerName: ServerName must be specified");
  return server.size() >= 2 && std::isalpha(static_cast<unsigned char>(server[0])) && server[1] == ':';
}

std::string SessionName() {
  const size_t thread = std::hash<std::thread::id>()(std::this_thread::get_id()) & 0xFFFFFFFF;
  return "KwelInstallShield" + std::to_string(thread) + std::to_string(GetTickCount());
}

template <class Work>
PdmBool16 WithSession(Work work) {
  try {
    vcldb::BdeSession session(SessionName());
    try {
      work(session);
    } catch (const EBdeUtils&) {
      session.SaveConfigFile();
      throw;
    }
    session.SaveConfigFile();
    return -1;
  } catch (const EBdeUtils& e) {
    MessageBoxA(nullptr, (std::string("Error EBdeUtils: ") + e.what()).c_str(), "Setup", MB_OK);
  } catch (const std::exception& e) {
    MessageBoxA(nullptr, (std::string("Error Exception: ") + e.what()).c_str(), "Setup", MB_OK);
  }
  return 0;
}

}  // namespace

extern "C" PdmBool16 UpdateBdeAlias(const char* alias) {
  const std::string name = alias ? alias : "";
  return WithSession([&](vcldb::BdeSession& session) {
    if (session.AliasExists(name) && IsInterBaseAlias(session, name)) {
      const std::string server = GetInterBaseServerName(session, name);
      if (IsInterBaseLocalServerName(server)) SetInterBaseServerName(session, name, "//./" + server);
    }
  });
}

extern "C" PdmBool16 DeleteBdeAlias(const char* alias) {
  const std::string name = alias ? alias : "";
  return WithSession([&](vcldb::BdeSession& session) { session.DeleteAlias(name); });
}

// The identity through an alias: its database file opened with the
// password (see database.cpp for the ADO form).
PdmBool16 IdentityThroughConnection(const std::string& connection, char* password, char* name, int32_t nameSize,
                                    char* id, int32_t idSize, char* replica, int32_t replicaSize);

extern "C" PdmBool16 GetBDEDatabaseInfo(const char* alias, char* password, char* name, int32_t nameSize, char* id,
                                        int32_t idSize, char* replica, int32_t replicaSize) {
  try {
    vcldb::BdeSession session(SessionName());
    const std::string a = alias ? alias : "";
    if (!session.AliasExists(a)) return 0;
    const std::string path = session.AliasParam(a, "PATH");
    if (path.empty()) return 0;
    return IdentityThroughConnection("Data Source=" + path, password, name, nameSize, id, idSize, replica,
                                     replicaSize);
  } catch (...) {
    return 0;
  }
}
