// The application object of the desktop viewer: start-up and exit, profile
// and feature switches, the script command queue, the command line, the
// single instance and DDE, the automation properties and the application
// interface shared with the other front ends.
//
// Other parts of the program reach it with NyxGetApp() (null when the MFC
// application object is not a CNyxApp) or, when they are shared with the
// controls, through GetPanApp().
#pragma once

#include <IPanApp.h>
#include <NyxScript.h>
#include <NyxQueuedOpenRunner.h>
#include <afxwin.h>
#include <appkit.h>
#include <ddeml.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CNyxDocTemplate;
class CNyxFile;
class CFileDialog;
class CStreamGenLink;
class CNyxScan;
class CNYXMapi;
class CCrossProbeManager;
class INyxGuiManager;
class COleTemplateServer;

// The program's own window messages of the main frame.
#define WM_NYX_OPENDOCUMENT 1797
#define WM_NYX_GETCONFIGPATH 1798
#define WM_NYX_QUEUESCRIPT 1799
#define WM_NYX_SETSTATUSTEXT 1800
#define WM_NYX_GETSTATUSTEXT 1801
#define WM_NYX_GETCOMMANDLINE 1806
#define WM_NYX_GETPROPERTY 1807
#define WM_NYX_TRAYNOTIFY 1124
#define WM_NYX_CLOSEPOPUPMENU 1591

// Commands switched by the feature switches and others the shell uses.
#define ID_FILE_BROWSE 32020
#define ID_FILE_CONVERT 32022
#define ID_FILE_EXIT 32023
#define ID_FILE_LAUNCH 32024
#define ID_FILE_MAIL 32025
#define ID_FILE_MARKUP 32027
#define ID_FILE_NEXT 32028
#define ID_FILE_PREVIOUS 32031
#define ID_FILE_PROPERTIES 32032
#define ID_MARKUP_EXIT 32046
#define ID_MARKUP_ENTER 32434
#define ID_EXIT_APP 40049
#define ID_SHOW_APP 40050

// The data section shared by every process of the program.
#pragma pack(push, 1)
struct NyxSharedSection {
  DWORD instanceFlag;    // an instance passed the single-instance test
  DWORD forwardingFlag;  // a second instance forwards its command line
};
#pragma pack(pop)
static_assert(sizeof(NyxSharedSection) == 8 && offsetof(NyxSharedSection, forwardingFlag) == 4);
// The section of this process (mapped on first use; zeroed for the first
// process); null when shared memory is not available.
NyxSharedSection* NyxGetSharedSection();

// An entry of the translation-file list.
struct TranslationFileInfo {
  CString fileName;
  CString text1;
  CString text2;
  int number = 0;
  // Reads the header line "text1,text2,number" of path; FALSE unless it has
  // exactly three fields.
  BOOL ReadHeader(LPCSTR path);
};

// The program's answers to the main view's file commands (set for the run).
void NyxInstallViewFileHooks(BOOL install);

class CNyxApp : public CWinApp, public IPanApp, public INyxQueuedOpenRunner {
 public:
  // One queued command.
  class CNyxScriptCmd : public CObject {
   public:
    ~CNyxScriptCmd() override = default;
    CString m_strText;
    // When not empty, the command's words as they are: a path or a text from
    // outside (a file name) that is never read as script. m_strText then
    // only shows the command.
    std::vector<CString> m_words;
    CDocument* m_pCallingDoc = nullptr;
    NyxCmdSource m_source = NyxCmdSource::Internal;
    int m_nLine = 0;  // the line of its script file; 0 outside script files
    // The last command the command line queued: when it has run, the
    // command line's work is done (OnCommandLineDone).
    bool m_bEndsCommandLine = false;
    // The forwarded command line the command belongs to (0: none), and
    // whether it is that command line's last.
    int m_nForward = 0;
    bool m_bEndsForward = false;
    // Brings back what a script file changed (its folder, BREAK): runs in
    // the turn of the command before it, so that a program ending there
    // paints nothing in between.
    bool m_bRestores = false;
  };

  CNyxApp();
  ~CNyxApp() override;

  // ---- start-up and exit
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
  CString GetDocsPath(LPCSTR file, LPCSTR language = nullptr);
  CString GetFullProfilePath();
  void SelectToolkitLanguage();
  void ReadOemBranding();
  void ResetLayoutsAfterUpdate();
  void InitManagedMemory();
  void CleanupManagedMemory();
  void RegisterShellCommands();
  int ListTranslationFiles();
  BOOL ShowSplashDecision();
  // The language of the translation file named by [Options] TRA_NAME; an
  // empty or missing name is English.
  CString GetProfileLanguage();
  // The docking toolkit's registry key below HKEY_CURRENT_USER\Software
  // (maker, product and version): the toolkit saves its bar layouts there,
  // and a language change wipes them there.
  static CString GetToolkitRegistryKey();

  // ---- profile and feature switches
  int ReadFeatureSwitches();
  int IsFeatureDisabled(LPCSTR name) override;
  int ApplyDisabledCommands();
  BOOL IsCommandEnabled(UINT id) override;
  BOOL SetCommandEnabled(UINT id, BOOL enable);
  CString GetProfileStringBuf(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int length);
  double GetProfileDouble(LPCSTR section, LPCSTR key, double defaultValue);
  void DeleteProfileKey(LPCSTR section, LPCSTR key);
  void CallNotifyProc(HWND window, int event, LPCSTR text, LPARAM data) override;
  // The notification procedure (SORVANO SETNYXPROC); null forgets it.
  using NotifyProc = void (*)(HWND, int, LPCSTR, LPARAM);
  void SetNotifyProc(NotifyProc proc) { m_pfnNotifyProc = proc; }

  // ---- script queue
  void QueueScriptCommands(LPCSTR text, CDocument* pCallingDoc, BOOL append,
                           NyxCmdSource source = NyxCmdSource::Internal, int line = 0);
  // One command of the words as they are (see CNyxScriptCmd::m_words).
  void QueueScriptWords(const std::vector<CString>& words, CDocument* pCallingDoc, BOOL append,
                        NyxCmdSource source = NyxCmdSource::Internal);
  // A forwarded command line's command at the tail, and all its commands
  // taken out (forward.cpp).
  void QueueForwardCommand(CNyxScriptCmd* cmd) { AddScriptCommand(cmd, TRUE); }
  void DropForwardCommands(int forward);
  // A file shown in a new, maximised window of the shown program: the
  // window commands, then the text, at the tail.
  void QueueQuickFileView(LPCSTR text, CDocument* pCallingDoc, NyxCmdSource source);
  BOOL OnIdle(LONG lCount) override;
  int RunScriptCommand(LPCSTR text, CDocument* pCallingDoc, NyxCmdSource source = NyxCmdSource::Internal,
                       int line = 0, const std::vector<CString>* words = nullptr);
  int BreakForQueuedOpen();
  int RunQueuedOpenCommand() override { return BreakForQueuedOpen(); }
  int RunScriptFile(LPCSTR path, NyxCmdSource source = NyxCmdSource::ScriptFile);
  BOOL IsBusy() const { return m_nBusyCount > 0; }
  void AdjustBusyCount(int step);
  // The queued commands, head first.
  struct QueuedCommand {
    CString text;
    CDocument* callingDoc;
    NyxCmdSource source;
    int line;
    std::vector<CString> words;  // empty: the text is the command
  };
  std::vector<QueuedCommand> GetQueuedCommands() const;
  // A document that goes: the queued commands it called keep running, on
  // behalf of no document.
  void ForgetCallingDocument(CDocument* doc);
  BOOL GetBreakFlag() const { return m_nBreak; }
  void SetBreakFlag(BOOL on) { m_nBreak = on ? 1 : 0; }
  int SetScriptMode(int mode);
  // The anti-aliasing a script chose (1 on, 0 off, -1 none): it stays for
  // every view opened after it.
  int GetScriptAntiAlias() const { return m_nScriptAntiAlias; }
  void SetScriptAntiAlias(int value) { m_nScriptAntiAlias = value; }
  // 1 while the menu bar is shown, 0 after the script's MENU OFF.
  int GetScriptMode() const { return m_nScriptMode; }

  // ---- command line
  CString GetProfileOption();
  void CommandLineToScript();
  // A file or script of the command line that cannot be used: a message
  // (on standard error when no one answers it) and a non-zero exit status.
  void ReportBadArgument(LPCSTR what, LPCSTR path, LPCSTR why);
  // The command line's work is done. A headless run (no task bar a user
  // could reach the program by) that ran a script ends as QUIT ends it; a
  // run with only files keeps serving DDE and automation when a document
  // is open, and says so, and ends when none could be opened.
  void OnCommandLineDone();
  const CString& GetLastFilePath() const { return m_strLastFile; }
  // The password last typed at a document's prompt (empty when none was
  // asked); the compare document hands it to every engine control it makes.
  const CString& GetLastDocumentPassword() const { return m_strLastPassword; }
  void SetLastDocumentPassword(LPCSTR password) { m_strLastPassword = password ? password : ""; }
  const CString& GetListFilePath() const { return m_strListFile; }

  // ---- single instance and DDE
  BOOL DdeServerStart(BOOL bRegister);
  void DdeShutdown(BOOL bUnregister);
  BOOL OnDDECommand(LPSTR lpszCommand) override;
  HCONV DdeClientConnect(LPCSTR service, LPCSTR topic);
  BOOL DdeClientExecute(HCONV conversation, LPCSTR text, DWORD timeoutMs);
  void DdeClientDisconnect(HCONV conversation);
  // Hands this process's command line to the running instance and waits
  // until it has run there: 1 when it ran (the exit status is its status),
  // 2 when it was not taken or not run (said on standard error), 0 when no
  // instance answered or it went before taking anything (this process then
  // does the work itself).
  int ForwardCommandLine();
  // The forwarded command lines this instance holds (forward.cpp).
  class CNyxForwards& Forwards();
  bool HasForwards() const { return m_pForwards != nullptr; }
  // A document another run left open while a handed-over command line runs
  // (its commands act only on the documents it opened); OwnDocument makes
  // one the running line opened its own.
  bool IsOtherRunsDocument(const CDocument* doc) const;
  void OwnDocument(const CDocument* doc);
  int DdeExecuteScriptFile(LPCSTR path, HCONV conversation, DWORD timeoutMs);
  DWORD GetDdeInstance() const { return m_dwDdeInst; }
  // The string handle the service is registered under (null without one).
  HSZ GetDdeServiceHandle() const { return m_hszService; }

  // ---- automation
  int GetAutomationProperty(LPCSTR name, LPSTR buffer, int size);
  BOOL RunAutomated() const { return m_cmdInfo.m_bRunAutomated; }
  // Start-up ended on an error (OLE, the main frame, the engine).
  bool StartFailed() const { return m_bStartFailed; }
  // The status the process ends with: 0 after a run without faults, else
  // one of the kExit codes (the last fault wins).
  static constexpr int kExitStartFailed = 1;
  static constexpr int kExitBadArgument = 2;
  static constexpr int kExitForwardFailed = 3;
  static constexpr int kExitCommandFailed = 4;
  // A command failed or was refused: a command of the command line or of a
  // script file leaves its status (kExitBadArgument for a file that did not
  // open, which later failures keep; kExitCommandFailed for any other);
  // other sources leave none.
  void NoteCommandFailure(NyxCmdSource source, int status);
  int GetExitCode() const { return m_nExitCode; }
  void SetExitCode(int code) { m_nExitCode = code; }
  // Reports the exit status and returns it (the end of ExitInstance).
  int ExitCode();
  BOOL RunEmbedded() const { return m_cmdInfo.m_bRunEmbedded; }

  // ---- application interface
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA* pd) override;
  void SetPrinterFromDialog(tagPDA* pd) override;
  int SetPrinterNumCopies(CPrintDialog* dlg, int copies) override;
  void GetOpenDocumentPaths(CStringList& paths) override;
  IPanConvertView* FindOpenDocumentView(LPCSTR path) override;
  void GetCrossProbeCandidates(std::vector<std::pair<CWnd*, std::string>>& out) override;
  void QueueScriptCommand(LPCSTR text) override;
  void RefreshStatusBar(int clear) override;
  void ReapplyModeToolbars() override;
  void SetScriptHold(BYTE hold) override { m_nHold = hold; }
  BOOL SetSystemTray(BOOL show, BOOL store) override;
  int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) override;
  int SetMainMenuHandle(HMENU menu) override;
  HMENU GetMainMenuHandle() override;
  HMENU GetContextMenuHandle(UINT resource) override;
  // The shared popup is the "Layer sets" menu the ECAD views fill.
  HMENU GetLayerSetsMenuHandle() override { return m_hPopupMenu; }
  // A popup menu of the menu bar or a context menu is open.
  BOOL IsMenuTracked() override;
  INyxGuiFactory* GetGuiFactory() override;
  CNYXMapi* GetMailer() override { return m_pMailer; }
  INyxGuiManager* GetGuiManager();

  // ---- opening files and the recent-file list
  CDocument* OpenDocumentFile(LPCSTR path) override;
  void AddToRecentFileList(LPCSTR path) override;
  // Records a successfully opened file as the last file; 1.
  int RecordLastFile(LPCSTR path);
  // The outcome of the last open by path (VIEW, recent files, the shell):
  // what happened and, when it did not open, why in a few words.
  enum class OpenOutcome { None, Opened, Failed, Interrupted };
  OpenOutcome GetLastOpenOutcome() const { return m_lastOpen; }
  const CString& GetLastOpenReason() const { return m_strLastOpenReason; }
  // Tells the outcome in the log and the status text, and keeps it.
  void ReportOpenOutcome(LPCSTR path, OpenOutcome outcome, LPCSTR reason);
  void SetLastOpenOutcome(OpenOutcome outcome, LPCSTR reason) {
    m_lastOpen = outcome;
    m_strLastOpenReason = reason ? reason : "";
  }
  BOOL IsRecentFileEnabled();
  BOOL OpenInCompareDocument(CDocument* doc, CNyxFile* record);
  // Closes the compare document and opens the two files in a new compare of
  // the kind (2 or 8), at pages a and b.
  BOOL ReopenAsCompare(CDocument* doc, int kind, CNyxFile* first, CNyxFile* second, int a, int b);
  void SetupFileDialog(CFileDialog* dlg);
  void StoreFileDialogChoice(CFileDialog* dlg);
  // The patterns of a category of the file dialog (0 and unknown: all files).
  static CString GetFileFilterExtensions(int category);
  static CString BuildFileFilter();
  // The folder of a document's markup files (folder with its separator).
  CString GetMarkupFolder(LPCSTR folder);

  // ---- commands and small services
  void OnNewChild();
  void BuildToolsMenuOnce(BOOL refresh);
  int GetActiveDocType();
  // The active child's document: an ECAD design, a 2D vector drawing, shown
  // through the outside PDF viewer. FALSE without an active child.
  BOOL IsActiveDocEcad();
  BOOL IsActiveDoc2DVector();
  BOOL IsActiveViewExchangePDF();
  // The folder of the markup symbols.
  CString GetSymbolFolder();
  // Help: the help file, else the on-line page of the current language,
  // else the English one, else the framework's help.
  void WinHelpInternal(DWORD_PTR data, UINT command) override;
  // The on-line help page last handed out (it is told in the report).
  const CString& GetLastHelpPage() const { return m_strLastHelpPage; }
  HMENU EnsurePopupMenu();
  void DestroyPopupMenu();
  CNyxDocTemplate* GetViewTemplate() const { return m_pViewTemplate; }
  CNyxDocTemplate* GetThumbTemplate() const { return m_pThumbTemplate; }
  CNyxDocTemplate* GetCompareTemplate() const { return m_pCompareTemplate; }
  COleTemplateServer* GetTemplateServer() const { return m_pTemplateServer; }
  CNyxScan* GetScanner() const { return m_pScanner; }
  CCrossProbeManager* GetCrossProbeManager() const { return m_pCrossProbe; }
  CCrossProbeManager* GetAppCrossProbeManager() override { return m_pCrossProbe; }
  void SetBusy(BOOL busy) override { AdjustBusyCount(busy ? 1 : -1); }
  BOOL IsAppBusy() override { return IsBusy(); }
  CStreamGenLink* GetStreamGenLink() const { return m_pStreamGen; }
  const CString& GetUiLanguage() const { return m_strUiLanguage; }
  const CString& GetOemText(int index) const { return m_strOem[index]; }  // product, nickname, long name, version, copyright
  const std::vector<TranslationFileInfo>& GetTranslationFiles() const { return m_translationFiles; }
  CPrintUtils& GetPrintUtils() { return m_printUtils; }
  // The application's printer settings, as the print options set them.
  int SetPrinterOrientation(int orientation) { return m_printUtils.SetPrinterOrientation(orientation); }
  int SetPrinterPaperSize(int paperSize) { return m_printUtils.SetPrinterPaperSize(paperSize); }
  int SetPrinterPaperTray(int tray) { return m_printUtils.SetPrinterPaperTray(tray); }
  int SetPrinterDevice(LPCSTR name) { return m_printUtils.SetPrinterDevice(name); }
  int m_nOpenInvisibly = 0;
  int m_nNoRecording = 0;
  int m_nRecentMenuOpen = 0;
  // The documents hand out their kind's menus only while this is set: from
  // the main frame's creation until the menus are freed at exit.
  int m_nDocumentMenus = 0;
  // When set, a markup entry leaves the entity menu / the Tools menus as
  // they are.
  int m_nEntityMenuSwitch = 0;
  int m_nToolsMenuLock = 0;

  // What the program does is told, line by line, to this sink (the program
  // prints it; tests collect it). Null: silence.
  using ReportSink = std::function<void(const char* line)>;
  static void SetReportSink(ReportSink sink);
  static void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Errors go to the report and to their own sink as well (the program
  // writes them on standard error).
  static void SetErrorSink(ReportSink sink);
  static void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // While set, every reported line is also handed here (error: whether it
  // came through ReportError): a forwarded command line's lines go back to
  // the run that forwarded it; its errors go there only.
  using ReportCapture = std::function<void(bool error, const char* line)>;
  static void SetReportCapture(ReportCapture capture);
  // The arguments of the program as the system gave them: they are read in
  // place of the command line's text, so that no argument is split or
  // joined by its blanks or quotes. No arguments (argc 0): the text is read.
  static void SetArgumentVector(int argc, char** argv);

 protected:
  afx_msg void OnAppExit();
  afx_msg void OnUpdateAppExit(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFileNew(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFileOpen(CCmdUI* pCmdUI);
  afx_msg void OnUpdateWindowNew(CCmdUI* pCmdUI);
  afx_msg void OnHelpKey();
  // The About box with the branding's long name, version and copyright.
  afx_msg void OnAppAbout();
  afx_msg void OnNothing() {}
  afx_msg void OnFileOpen();
  // The active view document's markup view enters markup mode (the user
  // chooses the markups) or leaves it (asking about modified markups).
  afx_msg void OnMarkupEnter();
  afx_msg void OnMarkupExit();
  afx_msg BOOL OnOpenRecentFile(UINT id);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  bool LoadOemHook();  // false when the hook ends start-up
  void OpenHelpPage(LPCSTR path);
  void DeleteManagedTempFile();
  void LoadNotifyLibrary();
  void FreeNotifyLibrary();
  void RegisterDocTemplates();
  void ShowMainWindow();
  BOOL ApplyMainWindowPlacement(int showCommand);
  void AddScriptCommand(CNyxScriptCmd* cmd, BOOL append);
  // Runs the queue's head command (it leaves the queue first).
  void RunQueueHead();
  // After a script or a forwarded QUIT asked for the end: ends the program
  // once no forwarded command line is left.
  void EndAfterForwardsIfDone();
  BOOL IsQueueHeld();
  // A new empty, maximised document window and its document.
  CDocument* NewEmptyChild();
  // The document an open goes into: the active one, or a new empty one when
  // there is none, it is a thumbnail browser, it shows an unsaved result, or
  // (markupModeToo) it is in markup mode.
  CDocument* TakeDocumentForOpen(CDocument* doc, bool markupModeToo);
  // Saves modified markups and leaves markup mode; FALSE when cancelled.
  BOOL LeaveMarkupModeOf(CDocument* doc);
  // Opens the record into the document instead of its file.
  BOOL ReuseDocument(CDocument* doc, const CNyxFile& record);

  // Declared in this order (field table of the application object).
  CNyxDocTemplate* m_pViewTemplate = nullptr;
  CNyxDocTemplate* m_pThumbTemplate = nullptr;
  CNyxDocTemplate* m_pCompareTemplate = nullptr;
  // Connects the view template to the document class id for embedding.
  COleTemplateServer* m_pTemplateServer = nullptr;
  int m_nHold = 0;
  CString m_strDdeService;
  CString m_strDdeTopic;
  DWORD m_dwDdeInst = 0;
  CStreamGenLink* m_pStreamGen = nullptr;
  int m_nSiteFileFlag = 1;
  int m_nSwitch[18] = {};
  int m_nBreak = 1;
  CObList m_scriptQueue{10};
  CString m_strOem[5];
  HMODULE m_hNotifyLib = nullptr;
  NotifyProc m_pfnNotifyProc = nullptr;
  HMENU m_hPopupMenu = nullptr;
  CString m_strLastFile;
  CString m_strLastPassword;
  CString m_strListFile;
  CString m_strUiLanguage;
  int m_nScriptMode = 1;
  CMapPtrToWord m_disabledCommands{10};
  int m_nToolsMenuBuilt = 0;
  int m_nBusyCount = 0;
  HMODULE m_hToolkitRes = nullptr;
  INyxGuiFactory* m_pGuiFactory = nullptr;
  INyxGuiManager* m_pGuiManager = nullptr;
  HMODULE m_hOemHook = nullptr;
  int m_nOemStart = 0;
  CPrintUtils m_printUtils{&m_hDevMode, &m_hDevNames};
  CNyxScan* m_pScanner = nullptr;
  CNYXMapi* m_pMailer = nullptr;
  CCrossProbeManager* m_pCrossProbe = nullptr;
  std::vector<TranslationFileInfo> m_translationFiles;

  // Not in the table: the DDE string handles, the parsed command line and
  // whether this process loaded the engine (only then is it freed at exit).
  HSZ m_hszService = nullptr;
  HSZ m_hszTopic = nullptr;
  // The client operations' own string handles: the server's stay registered.
  HSZ m_hszClientService = nullptr;
  HSZ m_hszClientTopic = nullptr;
  int m_nExitCode = 0;
  // What the end of the command line's work does: its commands ran a
  // script, or they opened only files.
  enum class CommandLineWork { None, Script, Files } m_commandLineWork = CommandLineWork::None;
  bool m_bForwardedQuit = false;  // a forward sent QUIT
  class CNyxForwards* m_pForwards = nullptr;
  bool m_bEndAfterForwards = false;
  int m_nScriptAntiAlias = -1;
  OpenOutcome m_lastOpen = OpenOutcome::None;
  CString m_strLastOpenReason;
  CCommandLineInfo m_cmdInfo;
  bool m_bEngineLoaded = false;
  CString m_strLastHelpPage;
  bool m_bSplash = false;
  bool m_bStartFailed = false;
};

// The application object when it is a CNyxApp.
CNyxApp* NyxGetApp();

class CNyxToolbars;
// The toolbar builder of the main frame; null when the main window is none.
CNyxToolbars* GetNyxToolbars();
// Fills a list box (listBox) or combo box with the files matching the
// pattern (item data 0) and, with flag 0x10, puts the folders of the
// pattern's folder in front (item data 1); the number of items added.
int FillFileList(CWnd* window, LPCSTR pattern, UINT flags, BOOL listBox);
// Maximises a document window in its MDI client.
void MaximizeMdiChild(CMDIChildWnd* child);
// Hands a page of this machine (an .htm or .html file) to the browser as
// its file address; false when the browser did not start.
BOOL NyxOpenPageInBrowser(LPCSTR path);
// The browser program ("xdg-open" unless set; null sets it back).
void NyxSetBrowserProgram(LPCSTR program);

// The command's first word (after blanks), whole and without regard to case,
// is word: "VIEWER" does not begin with the word "VIEW".
bool NyxStartsWithWord(LPCSTR command, LPCSTR word);
// The command opens a file: its first word is VIEW or FILE.
bool NyxOpensFile(LPCSTR command);
// A text of commands cut at ";" outside double quotes (a text that begins
// with a double quote is one command); pieces keep their blanks.
std::vector<std::string> NyxSplitCommands(LPCSTR text);
// Words as a command shows them: a word with a blank, a separator or a
// quote in it between double quotes.
CString NyxShownWords(const std::vector<CString>& words);

// The folder a script file's lines run in (its own) and the working folder
// to come back to after them; both empty when they are the same folder.
std::pair<CString, CString> NyxScriptFolders(LPCSTR path);

// Why a named file cannot be used ("file not found", "it is a folder", "it
// cannot be read", a path too long), or otherwise when it is a readable file.
CString NyxWhyFileUnusable(const CString& path, LPCSTR otherwise);

// Writes a real formatted "%.10lf" into the application's profile.
BOOL WriteProfileDouble(LPCSTR section, LPCSTR key, double value);
// A string-table entry through the translation layer.
CString LoadTraString(UINT id);
// Splits a command line into arguments; FALSE for an empty text.
BOOL SplitCommandLine(LPCSTR text, CStringList& list);
// The text between the first "[" and the first "]" into buffer (at most
// size - 1 characters); FALSE (and empty) without both brackets.
BOOL ParseBracketText(LPCSTR argument, LPSTR buffer, int size);
// The DDEML callback of the application's instance.
extern "C" HDDEDATA CALLBACK DdeCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                         ULONG_PTR data1, ULONG_PTR data2);
