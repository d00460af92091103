// The package tool's document-management link: the handler over the
// viewer's DMS library and the questions the tool asks it.
#include <PkgMaker.h>

#include <cstring>

namespace {

char g_profile[260] = "nyxwin.ini";
DMSSTRUCTURE g_pending{};
bool g_hasPending = false;
CDcmtQuorlink* g_handler = nullptr;
CDcmtQuorlinkHelper* g_helper = nullptr;

constexpr int kBuffer = 260;

}  // namespace

char* ToolProfilePath() { return g_profile; }

void SetPendingDMS(const DMSSTRUCTURE& table) {
  g_pending = table;
  g_hasPending = true;
}

void DestroyDMSLink() {
  delete g_helper;  // takes the handler with it
  g_helper = nullptr;
  if (g_handler) delete g_handler;
  g_handler = nullptr;
}

int CDcmtQuorlink::GetDMSLibraryName(CString& output) {
  char name[kBuffer] = {};
  ::GetPrivateProfileStringA("DMS", "DMSDLL", "", name, sizeof name, g_profile);
  if (!*name) return 0;
  output = CString(name) + output;
  return output.GetLength();
}

CDcmtQuorlink* GetDMSHandler() {
  if (!g_handler) g_handler = new CDcmtQuorlink;
  if (g_hasPending) {
    g_handler->Initialize(g_pending);
    g_hasPending = false;
  }
  if (g_handler->GetConnectionState() == 0) {
    if (g_helper && g_helper->m_pHandler == g_handler) g_helper->m_pHandler = nullptr;
    delete g_handler;
    g_handler = nullptr;
  }
  return g_handler;
}

CDcmtQuorlinkHelper* GetDMSHelper() {
  if (!g_helper) g_helper = new CDcmtQuorlinkHelper;
  if (g_hasPending) g_helper->m_pHandler = GetDMSHandler();
  if (!g_helper->m_pHandler) {
    delete g_helper;
    g_helper = nullptr;
  }
  return g_helper;
}

CDcmtQuorlinkHelper::~CDcmtQuorlinkHelper() {
  if (m_pHandler && m_pHandler == g_handler) g_handler = nullptr;
  delete m_pHandler;
}

CString MapContentType(const CString& value) {
  if (value == "markup") return "Normal";
  if (value == "mmarkup") return "Master";
  if (value == "cmarkup") return "Consolidated";
  return value;
}

CString CDcmtQuorlinkHelper::AskText(int scope, int code, LPCSTR first, LPCSTR second, LPCSTR preset,
                                     bool* answered) {
  char buffer[kBuffer] = {};
  std::strncpy(buffer, preset ? preset : "", kBuffer - 1);
  bool ok = m_pHandler && m_pHandler->NyxGetDocInfoProc(nullptr, nullptr, scope, code, first, second, buffer,
                                                        kBuffer) == 0;
  buffer[kBuffer - 1] = 0;
  if (answered) *answered = ok;
  return ok ? CString(buffer) : CString();
}

// Texts of any length come back in a string object (as the viewer asks).
CString CDcmtQuorlinkHelper::AskObject(int scope, int code, LPCSTR first, LPCSTR second, LPCSTR preset,
                                       bool* answered) {
  CString text = preset ? preset : "";
  bool ok = m_pHandler && m_pHandler->NyxGetDocInfoProc(nullptr, nullptr, scope, code, first, second, &text, 0) == 0;
  if (answered) *answered = ok;
  return ok ? text : CString();
}

int CDcmtQuorlinkHelper::AskInt(int scope, int code, LPCSTR first, LPCSTR second, int def) {
  int32_t value = 0;
  bool ok = m_pHandler && m_pHandler->NyxGetDocInfoProc(nullptr, nullptr, scope, code, first, second, &value,
                                                        sizeof value) == 0;
  return ok ? value : def;
}

CString CDcmtQuorlinkHelper::GetUserName() { return AskText(1, 8, nullptr, nullptr); }
CString CDcmtQuorlinkHelper::GetUserOSName() { return AskText(1, 23, nullptr, nullptr); }
CString CDcmtQuorlinkHelper::GetDocBaseName() { return AskText(1, 13, nullptr, nullptr); }
CString CDcmtQuorlinkHelper::GetHostName() { return AskText(1, 14, nullptr, nullptr); }
BOOL CDcmtQuorlinkHelper::HasSession() { return !AskText(1, 9, nullptr, nullptr).IsEmpty(); }
BOOL CDcmtQuorlinkHelper::IsPackagingAllowed() { return AskInt(1, 21, nullptr, nullptr, 0) == 1; }
CString CDcmtQuorlinkHelper::GetObjectIdOfFile(LPCSTR localPath) { return AskText(1, 15, nullptr, localPath); }
CString CDcmtQuorlinkHelper::GetBaseObjectId(LPCSTR id) { return AskText(1, 16, id, id, id); }

std::vector<CString> CDcmtQuorlinkHelper::GetAttributeNames(LPCSTR id) {
  std::vector<CString> names;
  bool answered = false;
  CString all = AskObject(1, 6, id, id, "", &answered);
  if (!answered) return names;
  int start = 0;
  for (int at; (at = all.Find(';', start)) >= 0; start = at + 1)
    if (at > start) names.push_back(all.Mid(start, at - start));
  if (start < all.GetLength()) names.push_back(all.Mid(start));
  return names;
}

CString CDcmtQuorlinkHelper::GetAttributeValue(LPCSTR id, LPCSTR name, bool* answered) {
  CString value = CString(name) == "owner_os_name" ? AskText(0, 24, id, id, name, answered)
                                                   : AskObject(0, 7, id, id, name, answered);
  return CString(name) == "a_content_type" ? MapContentType(value) : value;
}

std::vector<CString> CDcmtQuorlinkHelper::GetAttributeValues(LPCSTR id, const std::vector<CString>& names) {
  std::vector<CString> values;
  for (const CString& n : names) values.push_back(GetAttributeValue(id, n));
  return values;
}

CString CDcmtQuorlinkHelper::GetValueAssistance(LPCSTR id, LPCSTR name) { return AskObject(0, 28, id, id, name); }
CString CDcmtQuorlinkHelper::GetVersionLabel(LPCSTR id) { return AskObject(0, 7, id, id, "r_version_label[0]"); }
CString CDcmtQuorlinkHelper::GetObjectName(LPCSTR id, bool* answered) {
  return AskObject(0, 7, id, id, "object_name", answered);
}

void CDcmtQuorlinkHelper::GetMarkupCounts(LPCSTR id, int& master, int& consolidated) {
  master = AskInt(0, 17, id, id, 0);
  consolidated = AskInt(0, 18, id, id, 0);
}

CString CDcmtQuorlinkHelper::GetBaseVersion(LPCSTR id) {
  bool answered = false;
  CString base = AskText(1, 16, id, id, id, &answered);
  if (!answered || base.IsEmpty()) return CString();
  return GetVersionLabel(base);
}

std::vector<CString> CDcmtQuorlinkHelper::SplitIdList(const char* output, size_t size) {
  std::vector<CString> ids;
  size_t i = 0;
  while (i < size && output[i]) {
    size_t n = strnlen(output + i, size - i);
    char id[kBuffer] = {};
    std::memcpy(id, output + i, std::min<size_t>(n, kBuffer - 1));
    ids.push_back(id);
    i += n + 1;
  }
  return ids;
}

CMarkupViewData* CDcmtQuorlinkHelper::SelectMarkups(LPCSTR baseObjectId) {
  if (!m_pHandler) return nullptr;
  char input[kBuffer] = {};
  std::strncpy(input, baseObjectId ? baseObjectId : "", kBuffer - 1);
  char output[2600] = {};
  int result = m_pHandler->NyxSelectProc(nullptr, nullptr, 6, 0, input, output);
  if (result != 0 && result != 7) return nullptr;
  output[sizeof output - 1] = output[sizeof output - 2] = 0;
  std::vector<CString> ids = SplitIdList(output, sizeof output);
  return ids.empty() ? nullptr : MakeMarkupListData(ids);
}

CMarkupViewData* CDcmtQuorlinkHelper::MakeMarkupListData(const std::vector<CString>& ids) {
  auto* data = new CMarkupViewData;
  data->SetColumns(ToolString(107));
  std::vector<CString> names = {"object_name", "owner_name", "title", "r_creation_date", "a_content_type"};
  for (const CString& id : ids) {
    std::vector<CString> row = GetAttributeValues(id, names);
    row.push_back(GetBaseVersion(id));
    row.push_back(id);
    data->AddMarkupRow(row);
  }
  return data;
}

CString CDcmtQuorlinkHelper::FetchMarkup(LPCSTR id) {
  if (!m_pHandler) return CString();
  char output[kBuffer] = {};
  if (m_pHandler->NyxOpenProc(nullptr, nullptr, 6, 9, id, id, output) != 0) return CString();
  output[kBuffer - 1] = 0;
  return output;
}

std::vector<CString> CDcmtQuorlinkHelper::GetMarkupAttributeValues(LPCSTR id, const std::vector<CString>& names) {
  std::vector<CString> values;
  for (const CString& n : names) values.push_back(n == "r_version_label" ? GetBaseVersion(id) : GetAttributeValue(id, n));
  return values;
}
