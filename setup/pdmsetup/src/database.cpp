// The database fingerprint (row count and checksum per user table) and the
// database's identity.
#include <vcldb.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "pdmsetup.h"

namespace {

// The longest table name a fingerprint record may carry.
constexpr int32_t kMaxNameLength = 4096;

void ErrorBox(const std::string& text) { MessageBoxA(nullptr, text.c_str(), "Setup", MB_OK | MB_ICONERROR); }

template <class T>
void Put(std::ofstream& out, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof value);  // the host is little-endian, as the file
  out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

template <class T>
bool Get(std::ifstream& in, T& value) {
  unsigned char bytes[sizeof(T)];
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
  std::memcpy(&value, bytes, sizeof value);
  return true;
}

struct Record {
  std::string name;
  int32_t rows = 0;
  double checksum = 0;
};

// Reads every record; false for a record cut short or a name length out of
// range.
bool ReadRecords(const char* file, std::vector<Record>& records, std::string& error) {
  std::ifstream in(file ? file : "", std::ios::binary);
  if (!in) {
    error = std::string("Cannot open file ") + (file ? file : "");
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  while (in.tellg() < size) {
    Record r;
    int32_t n = 0;
    if (!Get(in, n) || n < 0 || n > kMaxNameLength || n > size - in.tellg()) {
      error = "The fingerprint file is damaged";
      return false;
    }
    r.name.resize(static_cast<size_t>(n));
    if ((n && !in.read(r.name.data(), n)) || !Get(in, r.rows) || !Get(in, r.checksum)) {
      error = "The fingerprint file is cut short";
      return false;
    }
    records.push_back(std::move(r));
  }
  return true;
}

bool UserTables(vcldb::AdoConnection& db, std::vector<std::string>& tables, std::string& error) {
  std::vector<vcldb::Row> rows;
  if (!db.Query(vcldb::kUserTablesQuery, rows, error)) return false;
  for (const vcldb::Row& r : rows)
    if (!r.empty() && r[0]) tables.push_back(*r[0]);
  return true;
}

bool Identity(vcldb::AdoConnection& db, char* password, char* name, int32_t nameSize, char* id, int32_t idSize,
              char* replica, int32_t replicaSize) {
  std::vector<vcldb::Row> rows;
  std::string error;
  if (!db.Query("SELECT DATABASE_NAME,DATABASE_ID,DB_REPLICID FROM QRB_DB_VERSION", rows, error) || rows.empty() ||
      rows[0].size() < 3)
    return false;
  const std::string dbName = rows[0][0].value_or(""), dbId = rows[0][1].value_or("");
  std::string replicaId = rows[0][2].value_or("");
  if (replicaId.find_first_not_of(' ') == std::string::npos) replicaId = dbId;
  pdmsetup::CopyOut(name, nameSize, dbName.c_str());
  pdmsetup::CopyOut(id, idSize, dbId.c_str());
  pdmsetup::CopyOut(replica, replicaSize, replicaId.c_str());
  // The caller takes the password back scrambled: code + position.
  if (password)
    for (size_t i = 0; password[i]; ++i)
      password[i] = static_cast<char>((static_cast<unsigned char>(password[i]) + i) % 256);
  return true;
}

}  // namespace

extern "C" PdmBool16 StoreDBCRCData(const char* connection, const char* file) {
  std::string error;
  try {
    std::ofstream out(file ? file : "", std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(std::string("Cannot create file ") + (file ? file : ""));
    vcldb::AdoConnection db;
    std::vector<std::string> tables;
    if (!db.Open(connection ? connection : "", "", error) || !UserTables(db, tables, error))
      throw std::runtime_error(error);
    for (const std::string& table : tables) {
      std::optional<int64_t> rows;
      std::optional<double> checksum;
      int32_t ret = 0;
      if (!db.TableValidation(table, rows, checksum, ret, error)) throw std::runtime_error(error);
      Put<int32_t>(out, static_cast<int32_t>(table.size()));
      out.write(table.data(), static_cast<std::streamsize>(table.size()));
      Put<int32_t>(out, static_cast<int32_t>(rows.value_or(0)));
      Put<double>(out, checksum.value_or(0));
    }
    out.flush();
    if (!out) throw std::runtime_error("Cannot write the fingerprint file");
    return -1;
  } catch (const std::exception& e) {
    ErrorBox(std::string("Error storing database CRC data. Error: ") + e.what());
    return 0;
  }
}

extern "C" PdmBool16 CheckDBCRCData(const char* connection, const char* file) {
  std::string error;
  try {
    std::vector<Record> records;
    if (!ReadRecords(file, records, error)) throw std::runtime_error(error);
    vcldb::AdoConnection db;
    if (!db.Open(connection ? connection : "", "", error)) throw std::runtime_error(error);
    std::set<std::string> checked;
    for (const Record& r : records) {
      std::optional<int64_t> rows = r.rows;
      std::optional<double> checksum = r.checksum;
      int32_t ret = 0;
      if (!db.TableValidation(r.name, rows, checksum, ret, error)) throw std::runtime_error(error);
      if (ret == 1) return 0;
      checked.insert(r.name);
    }
    // Every user table of the database must have been checked.
    std::vector<std::string> tables;
    if (!UserTables(db, tables, error)) throw std::runtime_error(error);
    for (const std::string& t : tables)
      if (!checked.count(t)) return 0;
    return -1;
  } catch (const std::exception& e) {
    ErrorBox(std::string("Error checking database CRC data. Error: ") + e.what());
    return 0;
  }
}

PdmBool16 IdentityThroughConnection(const std::string& connection, char* password, char* name, int32_t nameSize,
                                    char* id, int32_t idSize, char* replica, int32_t replicaSize) {
  try {
    vcldb::AdoConnection db;
    std::string error;
    if (!db.Open(connection, password ? password : "", error)) return 0;
    return Identity(db, password, name, nameSize, id, idSize, replica, replicaSize) ? -1 : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" PdmBool16 GetADODatabaseInfo(const char* connection, char* password, char* name, int32_t nameSize,
                                        char* id, int32_t idSize, char* replica, int32_t replicaSize) {
  return IdentityThroughConnection(connection ? connection : "", password, name, nameSize, id, idSize, replica,
                                   replicaSize);
}
