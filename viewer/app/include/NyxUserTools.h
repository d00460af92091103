// User tools of the Tools menu: entries of the profile section [Tools] that
// start a program with the current file, run a script file, send DDE
// execute commands or call a procedure of a library; the first ten are the
// menu's commands 32072 to 32081. The list and entry dialogs edit them.
//
// "TOOL<n>" is "[kind][menu text][description][flags]". "[", "]" and "%"
// inside a text are written as "%5B", "%5D" and "%25", so that every text
// reads back whole; entries written without them read as before.
#pragma once

#include <afxwin.h>

constexpr UINT kToolsFirstCommand = 32072;  // ID_TOOLS_0
constexpr int kToolsInMenu = 10;
constexpr int kToolsMax = 20;

int GetToolCount();
void SetToolCount(int count);

class CToolEntry {
 public:
  enum Kind { kHidden = 1, kApplication = 2, kScriptFile = 3, kDde = 4, kLibrary = 5, kNoKind = 1138 };

  CString m_strMenuText;
  UINT m_nFlags = 0;  // 1: the DDE entry's start-application box
  int m_nKind = kApplication;
  CString m_strDescription;
  CString m_strValue1, m_strValue2, m_strValue3;

  // FALSE for an index outside the count.
  bool Load(int index);
  void Save(int index);
  // 1 done (or nothing to do), 0 failed.
  int Run(int index);
  // The entry dialog; index -1 adds an entry. IDOK when saved.
  static INT_PTR Edit(int index, CWnd* parent = nullptr);
  static void Delete(int index);
  // direction -1 up, 1 down.
  static void Move(int index, int direction);

  // The "TOOL<n>" text of an entry and its reading.
  CString FormatHeader() const;
  void ParseHeader(LPCSTR text);
  // The execute commands (value 3) in the profile's one-line form and back.
  static CString EncodeLines(LPCSTR text);
  static CString DecodeLines(LPCSTR text);
  // The command line of an application entry for a document (none: empty):
  // the document is one word whatever it holds.
  CString ApplicationCommandLine(LPCSTR documentPath) const;
};

// Rebuilds the Tools menu items of the application's menu; 0 without a
// menu or without the Tools menu in it.
int BuildToolsMenu(BOOL redraw);
// The (sub)menu that holds the command, searching sub-menus depth first;
// null when none.
CMenu* FindMenuContaining(CMenu* menu, UINT id);
// The position of the top-level entry whose drop-down holds the command (or
// which is the command); -1 when none.
int FindTopLevelPosition(CMenu* menu, UINT id);
// Quotes a word the way the Windows argument rules read it back whole.
CString QuoteCommandLineWord(LPCSTR word);

#define IDD_LIST_TOOLS 51
#define IDD_TOOLS 58
#define IDD_TOOLS_TO_APP 59
#define IDD_TOOLS_TO_DDE 60
#define IDD_TOOLS_TO_DLL 61

#define IDC_TOOLS_LIST 1106
#define IDC_TOOLS_LIST_DESCRIPTION 1105
#define IDC_TOOLS_ADD 1013
#define IDC_TOOLS_CHANGE 1017
#define IDC_TOOLS_DELETE 1015
#define IDC_TOOLS_UP 1018
#define IDC_TOOLS_DOWN 1016

#define IDC_TOOLS_MENUTEXT 1137
#define IDC_TOOLS_DESCRIPTION 1136
#define IDC_TOOLS_KIND_APP 1197
#define IDC_TOOLS_KIND_SCRIPT 1201
#define IDC_TOOLS_KIND_DDE 1198
#define IDC_TOOLS_KIND_DLL 1199
#define IDC_TOOLS_KIND_HIDDEN 1200
#define IDC_TOOLS_APP 1138
#define IDC_TOOLS_SCRIPT 1145
#define IDC_TOOLS_DDE_SERVICE 1139
#define IDC_TOOLS_DLL 1142
#define IDC_TOOLS_HIDDEN 1144
#define IDC_TOOLS_BROWSE 1012
#define IDC_TOOLS_CONFIGURE 1014
#define IDC_TOOLS_APP_ARGS 1138
#define IDC_TOOLS_DDE_TOPIC 1141
#define IDC_TOOLS_DDE_COMMANDS 1140
#define IDC_TOOLS_DDE_STARTAPP 1171
#define IDC_TOOLS_DLL_PROC 1143

class CListToolsDlg : public CDialog {
 public:
  explicit CListToolsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void Refresh(int selection);
  void UpdateButtons();
  afx_msg void OnSelChange();
  afx_msg void OnAdd();
  afx_msg void OnChange();
  afx_msg void OnDelete();
  afx_msg void OnUp();
  afx_msg void OnDown();

 protected:
  int Selection();
  DECLARE_MESSAGE_MAP()
};

class CToolsDlg : public CDialog {
 public:
  // index -1: a new entry, saved at the end of the list.
  CToolsDlg(CToolEntry& entry, int index, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnKindRange(UINT id);
  afx_msg void OnBrowse();
  afx_msg void OnConfigure();
  // The kind of the ticked kind button (2 when none is).
  int ChosenKind();
  static UINT FieldOfKind(int kind);

 protected:
  // The path the user chose with the browse button; FALSE when cancelled.
  virtual BOOL ChooseFile(CString& path);
  void EnableFields();
  DECLARE_MESSAGE_MAP()

 private:
  CToolEntry& m_entry;
  int m_nIndex;
  // The configure dialogs' values, kept until OK.
  CString m_strValue2, m_strValue3;
  UINT m_nFlags = 0;
};

class CToolsToAppDlg : public CDialog {
 public:
  explicit CToolsToAppDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_strArguments;
};

class CToolsToDDEDlg : public CDialog {
 public:
  explicit CToolsToDDEDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_strTopic;
  CString m_strCommands;  // lines ended by carriage return and line feed
  int m_bStartApp = 0;
};

class CToolsToDLLDlg : public CDialog {
 public:
  explicit CToolsToDLLDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_strProcedure;
};
