// The package writer: base document, resources and markups with their
// attributes into one package file, a progress step each, and a numbered
// report.
#include <PkgMaker.h>
#include <afxcmn.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

// ---- list data --------------------------------------------------------------------------------

void CMarkupViewData::AddMarkupRow(const std::vector<CString>& texts) {
  // Row and ticket are added together, which keeps m_tickets parallel to the rows. The trivial
  // ticket stands until SetTicket replaces it.
  SetRowDate(texts);
  m_tickets.push_back(CMyMD5::GetTrivialTicket());
}

// The last cell of a markup row is its object id, which WriteMarkups uses to fetch the file and
// its attributes.
std::vector<CString> CMarkupViewData::GetChosenKeys() const {
  std::vector<CString> keys;
  for (int r = 0; r < GetRowCount(); ++r)
    if (IsChosen(r) && !GetRow(r).empty()) keys.push_back(GetRow(r).back());
  return keys;
}

// Walks the rows in the same order as GetChosenKeys, so ticket i belongs to key i as long as no
// chosen row is empty. Clearing first keeps a second run from appending to the earlier result.
void CMarkupViewData::CollectChosenTickets() {
  m_chosenTickets.clear();
  for (int r = 0; r < GetRowCount(); ++r)
    if (IsChosen(r)) m_chosenTickets.push_back(m_tickets[r]);
}

// The path is the cell before the last: in a row of name, path and word, size 3 gives index 1.
std::vector<CString> CResourceViewData::GetChosenKeys() const {
  std::vector<CString> keys;
  for (int r = 0; r < GetRowCount(); ++r)
    if (IsChosen(r) && GetRow(r).size() >= 2) keys.push_back(GetRow(r)[GetRow(r).size() - 2]);
  return keys;
}

// Asks the engine twice, first with 0 for the count and then with a buffer of that many records. A
// count of zero or less gives null. The returned object is allocated here and is not freed here.
CResourceViewData* GetResourceListData(HWND engine) {
  int n = (int)::SendMessage(engine, PAN_CTLM_GETRESOURCEINFOSTATE, 0, 0);
  if (n <= 0) return nullptr;
  std::vector<PAN_RESOURCEINFO> records((size_t)n);
  records[0].nType = 0;
  ::SendMessage(engine, PAN_CTLM_GETRESOURCEINFOSTATE, (WPARAM)n, (LPARAM)records.data());
  auto* data = new CResourceViewData;
  data->SetColumns(ToolString(106));
  static const char* const words[] = {"FONT", "LINESTYLE", "SHAPE", "XREF", "XREF"};
  for (const PAN_RESOURCEINFO& r : records) {
    // A record's text may fill its field without a terminator, so the length is bounded by the
    // field's size.
    CString resolved(r.szResolved, (int)strnlen(r.szResolved, sizeof r.szResolved));
    CString referenced(r.szPath, (int)strnlen(r.szPath, sizeof r.szPath));
    CString path;
    // A resolved path takes precedence: if it is present but not valid, the referenced path is not
    // tried and the record is skipped. The referenced path counts when the resolved one is empty.
    if (!resolved.IsEmpty()) path = CDolvHelper::IsValidResourcePath(resolved) ? resolved : CString();
    else if (!referenced.IsEmpty() && CDolvHelper::IsValidResourcePath(referenced)) path = referenced;
    if (path.IsEmpty()) continue;
    CString name(r.szName, (int)strnlen(r.szName, sizeof r.szName));
    // Types 3 and 4 both become XREF, and a type outside 0 to 4, such as 7, becomes "unknown".
    // This word later prefixes the entry name in the package.
    data->SetRowDate({name, path, r.nType >= 0 && r.nType < 5 ? words[r.nType] : "unknown"});
  }
  return data;
}

// ---- writer -----------------------------------------------------------------------------------

std::vector<CString> GetMarkupAttributeNames() {
  return {"object_name", "r_object_id", "owner_name", "r_version_label", "title", "a_content_type",
          "r_creation_date", "r_modify_date"};
}

// The helper is taken once and may be null; CreatePackage tests it before calling the methods that
// use it.
CPackageCreation::CPackageCreation() : m_pHelper(GetDMSHelper()) {}

void CPackageCreation::SetSource(LPCSTR localPath, LPCSTR objectId) {
  m_strLocalPath = localPath;
  m_strObjectId = objectId;
}

// Returns 1 when the wizard may go on. The path is stored before the replace question, so a No
// leaves it set, but the page does not advance.
int CPackageCreation::SetOutputPath(LPCSTR path) {
  if (!CDolvHelper::IsValidLocalPath(path)) {
    AfxMessageBox(ToolString(116), MB_OK);
    return 0;
  }
  m_strPackagePath = path;
  // With an error code, exists does not throw; a query that fails counts as no file, and no
  // question is asked.
  std::error_code ec;
  if (fs::exists(path, ec)) {
    CString question;
    question.Format(ToolString(124), path);
    // The old package stays until the new one is written over it.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) return 0;
  }
  return 1;
}

CString CPackageCreation::GetSummary() const {
  CString text, line;
  if (!m_strPackagePath.IsEmpty()) text.Format(ToolString(117), (LPCSTR)m_strPackagePath);
  // Picks the wording by count: for resources 0 gives string 110, 1 gives 112, and 3 gives 113
  // with the number filled in.
  auto sentence = [](int n, UINT none, UINT one, UINT many) {
    CString s;
    if (n == 0) s = ToolString(none);
    else if (n == 1) s = ToolString(one);
    else s.Format(ToolString(many), n);
    return s;
  };
  text += "\r\n" + sentence(m_pResources ? m_pResources->HowManyItemsSelected() : 0, 110, 112, 113);
  text += "\r\n" + sentence(m_pMarkups ? m_pMarkups->HowManyItemsSelected() : 0, 111, 114, 115);
  return text;
}

// Numbering runs on across base document, resources and markups because m_nLines is raised for
// each line logged here. The name is an argument and not part of the format, so a percent sign in
// it does no harm.
void CPackageCreation::AddLogLine(UINT string, LPCSTR name) {
  CString line;
  line.Format(ToolString(string), ++m_nLines, name);
  m_strReport += line + "\r\n";
}

// Packs in a fixed order and adds to the report instead of returning a result. The base document
// counts as one step, so the divisor is at least 1: three resources and two markups make six steps
// of 100 / 6 = 16.
void CPackageCreation::CreatePackage(CProgressCtrl* progress) {
  int steps = 1 + (m_pResources ? m_pResources->HowManyItemsSelected() : 0) +
              (m_pMarkups ? m_pMarkups->HowManyItemsSelected() : 0);
  m_nStep = 100 / steps;
  if (progress) progress->SetStep(m_nStep);
  // Without the document-management link there is nothing to pack: no
  // package is made, and the report says so.
  if (!m_pHelper) {
    AddLogLine(134, "");
    return;
  }
  CMyBundleFile file(m_strPackagePath, "rw");
  if (!file.IsOpen()) {
    m_strReport += ToolString(105) + "\r\n";
    return;
  }
  WriteBaseDocument(file);
  WriteResources(file, progress);
  WriteMarkups(file, progress);
  // Closing can fail after the items were logged, so its result gets a line of its own.
  if (!file.Close()) m_strReport += ToolString(105) + "\r\n";
}

void CPackageCreation::WriteMarkupCounts(CMyBundleFile& file) {
  // Both start at 0, so counts the helper leaves untouched are written as "0".
  int master = 0, consolidated = 0;
  m_pHelper->GetMarkupCounts(m_strObjectId, master, consolidated);
  CString text;
  text.Format("%d", master);
  file.SetAttribute("MasterNum", text);
  text.Format("%d", consolidated);
  file.SetAttribute("ConsolidatedNum", text);
}

void CPackageCreation::WriteBaseDocument(CMyBundleFile& file) {
  file.SetAttribute("HostName", m_pHelper->GetHostName());
  file.SetAttribute("DocBaseName", m_pHelper->GetDocBaseName());
  file.SetAttribute("UserName", m_pHelper->GetUserName());
  file.SetAttribute("UserOSName", m_pHelper->GetUserOSName());
  WriteMarkupCounts(file);
  // The assistance texts are gathered before two more names are appended, so assistance[i] still
  // belongs to names[i]. With five attributes there are seven names and values but five assistance
  // texts, which is why the two loops below have different bounds.
  std::vector<CString> names = m_pHelper->GetAttributeNames(m_strObjectId), assistance;
  for (const CString& n : names) assistance.push_back(m_pHelper->GetValueAssistance(m_strObjectId, n));
  names.push_back("owner_os_name");
  names.push_back("r_object_id");
  std::vector<CString> values = m_pHelper->GetAttributeValues(m_strObjectId, names);
  bool answered = false;
  CString objectName = m_pHelper->GetObjectName(m_strObjectId, &answered);
  // Only a base name goes into the package.
  CString entry = answered && !objectName.IsEmpty() ? CString(bundle::BaseName((LPCSTR)objectName).c_str()) : "unknown";
  // The resolver may change the name, so its result is what the base document mark, the attributes
  // and the file data must all use; otherwise they would not refer to the same entry.
  entry = file.NameResolver(entry);
  file.SetBaseDocument(entry);
  for (size_t i = 0; i < names.size(); ++i) file.SetAttribute(entry, names[i], values[i]);
  // Assistance is stored beside its attribute under the name plus ".VA", and an empty text is left
  // out.
  for (size_t i = 0; i < assistance.size(); ++i)
    if (!assistance[i].IsEmpty()) file.SetAttribute(entry, names[i] + ".VA", assistance[i]);
  AddLogLine(file.WriteToPackage(m_strLocalPath, entry) ? 118 : 121, entry);
}

// Entry names join word, separator and base name, such as FONT and arial.ttf. Rows need at least
// two cells, which GetResourceListData ensures by giving each three.
void CPackageCreation::WriteResources(CMyBundleFile& file, CProgressCtrl* progress) {
  if (!m_pResources) return;
  std::set<std::string> written;
  for (int r = 0; r < m_pResources->GetRowCount(); ++r) {
    if (!m_pResources->IsChosen(r)) continue;
    const auto& row = m_pResources->GetRow(r);
    CString path = row[row.size() - 2], word = row.back();
    CString entry = word + m_cSeparator + bundle::BaseName((LPCSTR)path).c_str();
    bool ok = true;
    // insert reports true for a path not met before, so a file listed in two rows is written once.
    // The second row still moves the bar and gets its own line.
    if (written.insert((LPCSTR)path).second) ok = file.WriteToPackage(path, entry) != 0;
    if (progress) progress->StepIt();
    AddLogLine(ok ? 119 : 122, entry);
  }
}

void CPackageCreation::WriteMarkups(CMyBundleFile& file, CProgressCtrl* progress) {
  if (!m_pMarkups) return;
  std::vector<CString> ids = m_pMarkups->GetChosenKeys();
  // Must run before the loop, since WriteMarkup takes its ticket by index from this collected
  // list.
  m_pMarkups->CollectChosenTickets();
  std::vector<CString> names = GetMarkupAttributeNames();
  for (int i = 0; i < (int)ids.size(); ++i) {
    CString local = m_pHelper->FetchMarkup(ids[i]);
    std::vector<CString> values = m_pHelper->GetMarkupAttributeValues(ids[i], names);
    WriteMarkup(file, i, local, ids[i], names, values);
    if (progress) progress->StepIt();
  }
}

void CPackageCreation::WriteMarkup(CMyBundleFile& file, int i, const CString& localPath, const CString& objectId,
                                   const std::vector<CString>& names, const std::vector<CString>& values) {
  bool answered = false;
  CString objectName = m_pHelper->GetObjectName(objectId, &answered);
  if (!answered || objectName.IsEmpty()) objectName = "unknown";
  CString entry = file.NameResolver("MARKUP@" + CString(bundle::BaseName((LPCSTR)objectName).c_str()));
  for (size_t k = 0; k < names.size(); ++k) file.SetAttribute(entry, names[k], values[k]);
  file.SetAttribute(entry, "read-only", "YES");
  const auto& tickets = m_pMarkups->GetChosenTickets();
  // The bounds test gives an empty ticket when there is none at this index, instead of reading
  // past the end.
  file.SetAttribute(entry, "Ticket", i < (int)tickets.size() ? (LPCSTR)tickets[i] : "");
  // A markup whose copy was not fetched is not written with anything else.
  bool ok = !localPath.IsEmpty() && file.WriteToPackage(localPath, entry);
  AddLogLine(ok ? 120 : 123, objectName);
}
