// The package tool: its document-management link, the package writer with
// its numbered report, the list data of the wizard, and the wizard.
#pragma once

#include <bundlecomm.h>

#include <string>
#include <vector>

// The tool's strings (its own resources), by number.
CString ToolString(UINT id);

// ---- document-management link -----------------------------------------------------------------

class CDcmtQuorlink : public CQuorlinkHandler {
 public:
  ~CDcmtQuorlink() override = default;
  // [DMS] DMSDLL of the viewer's profile put in front of output.
  int GetDMSLibraryName(CString& output) override;
};

class CMarkupViewData;

class CDcmtQuorlinkHelper {
 public:
  virtual ~CDcmtQuorlinkHelper();
  CDcmtQuorlink* m_pHandler = nullptr;

  CString GetUserName();
  CString GetUserOSName();
  CString GetDocBaseName();
  CString GetHostName();
  BOOL HasSession();
  BOOL IsPackagingAllowed();
  CString GetObjectIdOfFile(LPCSTR localPath);
  BOOL IsFileKnown(LPCSTR localPath) { return !GetObjectIdOfFile(localPath).IsEmpty(); }
  CString GetBaseObjectId(LPCSTR objectId);
  std::vector<CString> GetAttributeNames(LPCSTR objectId);
  // Codes 7 and 24 ("owner_os_name"); "a_content_type" mapped.
  std::vector<CString> GetAttributeValues(LPCSTR objectId, const std::vector<CString>& names);
  CString GetAttributeValue(LPCSTR objectId, LPCSTR name, bool* answered = nullptr);
  CString GetValueAssistance(LPCSTR objectId, LPCSTR name);
  CString GetVersionLabel(LPCSTR objectId);
  CString GetObjectName(LPCSTR objectId, bool* answered = nullptr);
  void GetMarkupCounts(LPCSTR objectId, int& master, int& consolidated);
  // The base document's first version label ("" when unanswered).
  CString GetBaseVersion(LPCSTR objectId);
  // The markups the user chooses; null when cancelled or none.
  CMarkupViewData* SelectMarkups(LPCSTR baseObjectId);
  static std::vector<CString> SplitIdList(const char* output, size_t size);
  CMarkupViewData* MakeMarkupListData(const std::vector<CString>& ids);
  // The local copy of a markup; empty when it is not fetched.
  CString FetchMarkup(LPCSTR objectId);
  std::vector<CString> GetMarkupAttributeValues(LPCSTR objectId, const std::vector<CString>& names);

 private:
  CString AskText(int scope, int code, LPCSTR first, LPCSTR second, LPCSTR preset = "", bool* answered = nullptr);
  CString AskObject(int scope, int code, LPCSTR first, LPCSTR second, LPCSTR preset, bool* answered = nullptr);
  int AskInt(int scope, int code, LPCSTR first, LPCSTR second, int def);
};

// Markup type words of "a_content_type".
CString MapContentType(const CString& value);

CDcmtQuorlink* GetDMSHandler();
CDcmtQuorlinkHelper* GetDMSHelper();
// The library-wide state of the tool.
void SetPendingDMS(const DMSSTRUCTURE& table);
void DestroyDMSLink();
char* ToolProfilePath();  // 260 bytes

// ---- list data --------------------------------------------------------------------------------

class CMarkupViewData : public CListViewData {
 public:
  std::vector<CString> GetChosenKeys() const override;
  void AddMarkupRow(const std::vector<CString>& texts);
  void SetTicket(int row, const CString& ticket) { m_tickets[row] = ticket; }
  const CString& GetTicket(int row) const { return m_tickets[row]; }
  void CollectChosenTickets();
  const std::vector<CString>& GetChosenTickets() const { return m_chosenTickets; }

 private:
  std::vector<CString> m_tickets;
  std::vector<CString> m_chosenTickets;
};

class CResourceViewData : public CListViewData {
 public:
  std::vector<CString> GetChosenKeys() const override;
};

// The resource rows of the engine window's document; null when it reports none.
CResourceViewData* GetResourceListData(HWND engine);

// ---- writer -----------------------------------------------------------------------------------

class CPackageCreation {
 public:
  CPackageCreation();
  virtual ~CPackageCreation() = default;
  void SetSource(LPCSTR localPath, LPCSTR objectId);
  // 1 to go on, 0 to stay on the page. An existing file is kept until the
  // new package replaces it.
  int SetOutputPath(LPCSTR path);
  void SetResourceData(CResourceViewData* data) { m_pResources = data; }
  void SetMarkupData(CMarkupViewData* data) { m_pMarkups = data; }
  CString GetSummary() const;
  // Writes the package, stepping the progress bar (may be null).
  void CreatePackage(CProgressCtrl* progress);
  const CString& GetReport() const { return m_strReport; }
  int GetStep() const { return m_nStep; }
  const CString& GetPackagePath() const { return m_strPackagePath; }
  void SetHelper(CDcmtQuorlinkHelper* helper) { m_pHelper = helper; }

 private:
  void WriteBaseDocument(CMyBundleFile& file);
  void WriteMarkupCounts(CMyBundleFile& file);
  void WriteResources(CMyBundleFile& file, CProgressCtrl* progress);
  void WriteMarkups(CMyBundleFile& file, CProgressCtrl* progress);
  void WriteMarkup(CMyBundleFile& file, int i, const CString& localPath, const CString& objectId,
                   const std::vector<CString>& names, const std::vector<CString>& values);
  void AddLogLine(UINT string, LPCSTR name);

  CString m_strLocalPath, m_strObjectId;
  CResourceViewData* m_pResources = nullptr;
  CMarkupViewData* m_pMarkups = nullptr;
  CString m_strPackagePath;
  int m_nLines = 0;
  char m_cSeparator = '@';
  CString m_strReport;
  CDcmtQuorlinkHelper* m_pHelper;
  int m_nStep = 0;
};

std::vector<CString> GetMarkupAttributeNames();

// The five-page wizard over a document of the engine window.
void RunPackageWizard(HWND engine, LPCSTR objectId, LPCSTR localPath);
