// Database components over SQLite.
#include "vcldb.h"

#include <sqlite3.h>
#include <zlib.h>

#include <win32/profile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vcldb {

const char* const kUserTablesQuery =
    "select name from sysobjects o where xtype = 'U' and exists (select name from syscolumns c where o.id = c.id "
    "and c.xtype not in (99, 35, 34))";

namespace {

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The value of a key of a connection text (keys ignore case).
std::string Setting(const std::string& text, const std::string& key) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    const size_t eq = part.find('=');
    if (eq != std::string::npos) {
      std::string k = Trim(part.substr(0, eq));
      for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (k == key) return Trim(part.substr(eq + 1));
    }
    start = end + 1;
  }
  return "";
}

std::string Identifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

AdoConnection::~AdoConnection() {
  if (m_db) sqlite3_close(m_db);
}

bool AdoConnection::Open(const std::string& connectionText, const std::string& password, std::string& error) {
  const std::string file = Setting(connectionText, "data source");
  if (file.empty()) {
    error = "The connection text names no data source";
    return false;
  }
  if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = m_db ? sqlite3_errmsg(m_db) : "Cannot open the database";
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    return false;
  }
  std::vector<Row> rows;
  std::string ignored;
  std::string given = !password.empty() ? password : Setting(connectionText, "password");
  const bool refused = Query("SELECT PASSWORD FROM QRB_DB_PASSWORD", rows, ignored) && !rows.empty() &&
                       rows[0].size() == 1 && rows[0][0].value_or("") != given;
  // No clear copy of the password outlives the check.
  std::fill(given.begin(), given.end(), '\0');
  for (Row& r : rows)
    for (auto& v : r)
      if (v) std::fill(v->begin(), v->end(), '\0');
  if (refused) {
    error = "Login failed";
    sqlite3_close(m_db);
    m_db = nullptr;
    return false;
  }
  return true;
}

bool AdoConnection::Query(const std::string& sql, std::vector<Row>& rows, std::string& error) {
  rows.clear();
  if (!m_db) {
    error = "The connection is not open";
    return false;
  }
  if (sql == kUserTablesQuery) {
    // User tables with at least one column that is not of a text or image type.
    std::vector<Row> tables;
    if (!Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
               "ORDER BY rowid",
               tables, error))
      return false;
    for (const Row& t : tables) {
      std::vector<Row> columns;
      if (!t[0] || !Query("PRAGMA table_info(" + Identifier(*t[0]) + ")", columns, error)) return false;
      for (const Row& c : columns) {
        const std::string type = c.size() > 2 ? Upper(c[2].value_or("")) : "";
        if (type != "TEXT" && type != "NTEXT" && type != "IMAGE") {
          rows.push_back(t);
          break;
        }
      }
    }
    return true;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(m_db);
    return false;
  }
  int st;
  while ((st = sqlite3_step(stmt)) == SQLITE_ROW) {
    Row row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
        row.emplace_back();
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        row.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
      }
    }
    rows.push_back(std::move(row));
  }
  if (st != SQLITE_DONE) error = sqlite3_errmsg(m_db);
  sqlite3_finalize(stmt);
  return st == SQLITE_DONE;
}

bool AdoConnection::TableValidation(const std::string& table, std::optional<int64_t>& rowCount,
                                    std::optional<double>& checksum, int32_t& returnValue, std::string& error) {
  std::vector<Row> found;
  if (!Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" +
                 [&] {
                   std::string q;
                   for (char c : table) q += c == '\'' ? std::string("''") : std::string(1, c);
                   return q;
                 }() + "'",
             found, error))
    return false;
  if (found.empty()) {
    error = "Invalid object name '" + table + "'.";
    return false;
  }
  std::vector<Row> rows;
  if (!Query("SELECT * FROM " + Identifier(table), rows, error)) return false;
  // The checksum adds one CRC-32 per row, so it does not depend on the order.
  double sum = 0;
  for (const Row& row : rows) {
    uLong crc = crc32(0, nullptr, 0);
    for (const auto& v : row) {
      const std::string field = v ? "V" + *v : "N";
      crc = crc32(crc, reinterpret_cast<const Bytef*>(field.data()), static_cast<uInt>(field.size()));
      crc = crc32(crc, reinterpret_cast<const Bytef*>("\x1f"), 1);
    }
    sum += static_cast<double>(crc);
  }
  const auto count = static_cast<int64_t>(rows.size());
  if (!rowCount && !checksum) {
    rowCount = count;
    checksum = sum;
    returnValue = 0;
  } else {
    returnValue = (rowCount && *rowCount != count) || (checksum && *checksum != sum) ? 1 : 0;
  }
  return true;
}

BdeSession::BdeSession(std::string name) : m_name(std::move(name)) {}

std::string BdeSession::ConfigFile() {
  char dir[4096] = {};
  NyxGetConfigDirectory(dir, sizeof dir);
  return std::string(dir) + "/bde/idapi.cfg";
}

bool BdeSession::AliasExists(const std::string& alias) const {
  for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
    if (it->alias == alias) return !it->deleteAlias;
  char buffer[4] = {};
  // A section with any key is an alias.
  return GetPrivateProfileSectionA(alias.c_str(), buffer, sizeof buffer, ConfigFile().c_str()) > 0;
}

std::string BdeSession::AliasParam(const std::string& alias, const std::string& key) const {
  for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
    if (it->alias == alias && (it->deleteAlias || it->key == key)) return it->deleteAlias ? "" : it->value;
  char buffer[1024] = {};
  GetPrivateProfileStringA(alias.c_str(), key.c_str(), "", buffer, sizeof buffer, ConfigFile().c_str());
  return buffer;
}

void BdeSession::SetAliasParam(const std::string& alias, const std::string& key, const std::string& value) {
  m_changes.push_back({alias, key, value, false});
}

void BdeSession::DeleteAlias(const std::string& alias) { m_changes.push_back({alias, "", "", true}); }

bool BdeSession::SaveConfigFile() {
  const std::string file = ConfigFile();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  bool ok = true;
  for (const Change& c : m_changes)
    ok = (c.deleteAlias ? WritePrivateProfileStringA(c.alias.c_str(), nullptr, nullptr, file.c_str())
                        : WritePrivateProfileStringA(c.alias.c_str(), c.key.c_str(), c.value.c_str(), file.c_str())) &&
         ok;
  m_changes.clear();
  return ok;
}

}  // namespace vcldb
