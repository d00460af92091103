// Markup file records: untitled numbers, titles, extensions and markup paths.
#include <NyxMarkupFile.h>
#include <uilang.h>

#include <string>

namespace {

int g_nextUntitled = 1;
CNyxMarkupFile::DisplayNameQuery g_displayName = nullptr;

std::string Slashed(const CString& path) {
  std::string s = (LPCSTR)path;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Name and extension of a path.
std::string NamePart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CNyxMarkupFile::CNyxMarkupFile(const CNyxMarkupFile& other) : CObject() { *this = other; }

CNyxMarkupFile& CNyxMarkupFile::operator=(const CNyxMarkupFile& other) {
  if (this == &other) return *this;
  m_strDMSLibrary = other.m_strDMSLibrary;
  m_strPath = other.m_strPath;
  m_strLocalPath = other.m_strLocalPath;
  m_nPlainFile = other.m_nPlainFile;
  m_nKind = other.m_nKind;
  m_pDocFile = other.m_pDocFile;
  m_bLocked = other.m_bLocked;
  m_bImported = other.m_bImported;
  m_nUntitled = other.m_nUntitled;
  m_nSignOffTime = other.m_nSignOffTime;
  m_nSignOffCount = other.m_nSignOffCount;
  m_strDisplayName = "?";
  return *this;
}

void CNyxMarkupFile::MakeUntitled() { m_nUntitled = g_nextUntitled++; }

CString CNyxMarkupFile::GetUntitledName() const {
  CString name = CTranslationUtils::sTranslate("AFX_IDS_UNTITLED", "Untitled");
  CString number;
  number.Format("%d", m_nUntitled);
  return name + number;
}

CString CNyxMarkupFile::GetFullPath() const {
  if (IsUntitled()) return CString();
  return m_strLocalPath.IsEmpty() ? m_strPath : m_strLocalPath;
}

CString CNyxMarkupFile::GetTitle() const { return IsUntitled() ? GetUntitledName() : GetFullPath(); }

void CNyxMarkupFile::SetDisplayNameQuery(DisplayNameQuery query) { g_displayName = query; }

CString CNyxMarkupFile::DisplayName() const {
  if (m_strDisplayName == "?" && g_displayName) {
    CString name = g_displayName(*this);
    if (!name.IsEmpty()) m_strDisplayName = name;
  }
  return m_strDisplayName;
}

CString CNyxMarkupFile::GetExtension() const {
  if (IsUntitled()) return GetUntitledName();
  if (!m_nPlainFile) return DisplayName();
  std::string name = NamePart(Slashed(GetFullPath()));
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? CString() : CString(name.substr(dot + 1).c_str());
}

CString CNyxMarkupFile::GetFileName() const {
  if (IsUntitled()) return GetUntitledName();
  if (!m_nPlainFile) return DisplayName();
  return CString(NamePart(Slashed(GetFullPath())).c_str());
}

CString MakeMarkupPath(const CString& source, const CString& folder, const CString& extension) {
  std::string dir = Slashed(folder);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string name = NamePart(Slashed(source));
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  std::string ext = (LPCSTR)extension;
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return CString((dir + name + "." + ext).c_str());
}

CString DefaultMarkupFolder(const CString& documentPath) {
  std::string path = Slashed(documentPath);
  size_t slash = path.find_last_of('/');
  return CString(((slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "nyxred/").c_str());
}
