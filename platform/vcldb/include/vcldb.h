// Database components over SQLite: a connection opened from an ADO
// connection text ("Data Source=<file>"), queries answered row by row, the
// server's catalogue query of user tables and its table validation procedure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace vcldb {

using Row = std::vector<std::optional<std::string>>;

class AdoConnection {
 public:
  AdoConnection() = default;
  ~AdoConnection();
  AdoConnection(const AdoConnection&) = delete;
  AdoConnection& operator=(const AdoConnection&) = delete;

  // Opens the database file the connection text names; the password, when
  // the text or the argument gives one, must match the database's stored
  // one (table QRB_DB_PASSWORD, when it exists). False with `error` set.
  bool Open(const std::string& connectionText, const std::string& password, std::string& error);
  // Runs a query; the server's catalogue query of user tables is answered
  // from the database's own catalogue.
  bool Query(const std::string& sql, std::vector<Row>& rows, std::string& error);
  // The validation procedure: with no expected values it answers the
  // table's row count and checksum; with them it answers 1 when they differ
  // from the table's, else 0.
  bool TableValidation(const std::string& table, std::optional<int64_t>& rowCount, std::optional<double>& checksum,
                       int32_t& returnValue, std::string& error);

 private:
  sqlite3* m_db = nullptr;
};

// A database-engine session over the alias file "bde/idapi.cfg" of the
// configuration folder: one section per alias with its parameters
// ("DRIVER", "SERVER NAME", "PATH", ...). Changes stay in the session until
// SaveConfigFile writes them.
class BdeSession {
 public:
  explicit BdeSession(std::string name);
  const std::string& Name() const { return m_name; }
  bool AliasExists(const std::string& alias) const;
  // The alias's parameter, "" when absent.
  std::string AliasParam(const std::string& alias, const std::string& key) const;
  void SetAliasParam(const std::string& alias, const std::string& key, const std::string& value);
  void DeleteAlias(const std::string& alias);
  bool SaveConfigFile();
  // The alias file's path.
  static std::string ConfigFile();

 private:
  struct Change {
    std::string alias, key, value;
    bool deleteAlias;
  };
  std::string m_name;
  std::vector<Change> m_changes;
};

// The catalogue query of user tables that the server answers.
extern const char* const kUserTablesQuery;

}  // namespace vcldb
