// The setup log service over compound files.
#include "setuplog.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace setuplog {
namespace {

struct OpType {
  const char* name;
  std::vector<std::string> columns;
};
const std::vector<OpType>& OpTypes() {
  static const std::vector<OpType> types = {
      {"OPTYPE_FILE", {"PATH", "FILE NAME", "SHARED", "FOLDER", "SELF REGISTER", "PERMANENT"}},
      {"OPTYPE_REGISTRY", {"ROOT", "KEY", "VALUE NAME", "SHARED", "PERMANENT"}},
      {"OPTYPE_SHORTCUT", {"PATH", "NAME", "TARGET"}}};
  return types;
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string Narrow(const WCHAR* s) {
  std::string out;
  for (; s && *s; ++s) out += static_cast<char>(*s < 0x80 ? *s : '?');
  return out;
}

nlohmann::json ToJson(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* b = std::get_if<bool>(&v)) return *b;
  return std::get<int64_t>(v);
}

Value FromJson(const nlohmann::json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_integer()) return j.get<int64_t>();
  if (j.is_string()) return j.get<std::string>();
  return std::string();
}

constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

}  // namespace

int OpTypeCount() { return static_cast<int>(OpTypes().size()); }
std::string OpTypeName(int index) {
  return index >= 1 && index <= OpTypeCount() ? OpTypes()[size_t(index - 1)].name : "";
}
std::vector<std::string> OpTypeColumns(const std::string& type) {
  for (const OpType& t : OpTypes())
    if (type == t.name) return t.columns;
  return {};
}

Record OperationLog::At(int index) const {
  return index >= 0 && index < RecordCount() ? m_records[size_t(index)] : Record();
}

bool OperationLog::Store(const Record& record, int index) {
  if (!m_storage) return false;
  if (index >= 0 && index < RecordCount()) m_records[size_t(index)] = record;
  else m_records.push_back(record);
  nlohmann::json j;
  j["columns"] = m_columns;
  j["records"] = nlohmann::json::array();
  for (const Record& r : m_records) {
    nlohmann::json row = nlohmann::json::array();
    for (const Value& v : r) row.push_back(ToJson(v));
    j["records"].push_back(row);
  }
  const std::string text = j.dump();
  IStream* stream = nullptr;
  const std::u16string name = Wide(m_type);
  if (FAILED(m_storage->CreateStream(name.c_str(), kMode | STGM_CREATE, 0, 0, &stream))) return false;
  ULONG written = 0;
  const bool ok = SUCCEEDED(stream->Write(text.data(), static_cast<ULONG>(text.size()), &written)) &&
                  written == text.size();
  stream->Release();
  return ok && SUCCEEDED(m_storage->Commit(0));
}

Feature::Feature(IStorage* storage) : m_storage(storage) {
  if (m_storage) m_storage->AddRef();
}
Feature::Feature(const Feature& other) : Feature(other.m_storage) {}
Feature& Feature::operator=(const Feature& other) {
  if (other.m_storage) other.m_storage->AddRef();
  if (m_storage) m_storage->Release();
  m_storage = other.m_storage;
  return *this;
}
Feature::~Feature() {
  if (m_storage) m_storage->Release();
}

std::string Feature::Name() const {
  if (!m_storage) return "";
  STATSTG st{};
  if (FAILED(m_storage->Stat(&st, 0))) return "";
  std::string name = Narrow(st.pwcsName);
  CoTaskMemFree(st.pwcsName);
  return name;
}

std::vector<std::string> Feature::ChildNames() const {
  std::vector<std::string> names;
  IEnumSTATSTG* e = nullptr;
  if (!m_storage || FAILED(m_storage->EnumElements(0, nullptr, 0, &e))) return names;
  STATSTG st{};
  ULONG got = 0;
  while (e->Next(1, &st, &got) == S_OK && got == 1) {
    if (st.type == STGTY_STORAGE) names.push_back(Narrow(st.pwcsName));
    CoTaskMemFree(st.pwcsName);
  }
  e->Release();
  return names;
}

int Feature::ChildCount() const { return static_cast<int>(ChildNames().size()); }

Feature Feature::Child(int index) const {
  const std::vector<std::string> names = ChildNames();
  if (index < 1 || index > static_cast<int>(names.size())) return Feature();
  IStorage* child = nullptr;
  const std::u16string name = Wide(names[size_t(index - 1)]);
  if (FAILED(m_storage->OpenStorage(name.c_str(), nullptr, kMode, nullptr, 0, &child))) return Feature();
  Feature f(child);
  child->Release();
  return f;
}

Feature Feature::AddChild(const std::string& name) {
  IStorage* child = nullptr;
  const std::u16string wide = Wide(name);
  if (!m_storage || FAILED(m_storage->CreateStorage(wide.c_str(), kMode | STGM_CREATE, 0, 0, &child)))
    return Feature();
  m_storage->Commit(0);
  Feature f(child);
  child->Release();
  return f;
}

OperationLog Feature::Log(const std::string& type, bool create) const {
  OperationLog log;
  const std::vector<std::string> columns = OpTypeColumns(type);
  if (!m_storage || columns.empty()) return log;
  log.m_storage = m_storage;
  log.m_type = type;
  log.m_columns = columns;
  IStream* stream = nullptr;
  const std::u16string name = Wide(type);
  if (FAILED(m_storage->OpenStream(name.c_str(), nullptr, kMode, 0, &stream))) {
    if (!create) log.m_storage = nullptr;
    return log;
  }
  std::string text;
  char buffer[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) text.append(buffer, got);
  stream->Release();
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return log;
  if (j.contains("columns") && j["columns"].is_array()) {
    log.m_columns.clear();
    for (const auto& c : j["columns"]) log.m_columns.push_back(c.is_string() ? c.get<std::string>() : "");
  }
  if (j.contains("records") && j["records"].is_array())
    for (const auto& r : j["records"]) {
      Record record;
      if (r.is_array())
        for (const auto& v : r) record.push_back(FromJson(v));
      log.m_records.push_back(std::move(record));
    }
  return log;
}

bool SetupLogService::Attach(IStorage* storage) {
  m_root = Feature(storage);
  return storage != nullptr;
}

}  // namespace setuplog
