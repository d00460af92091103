// The PDF printer installer: settings and command line, the install and
// uninstall routine with its log, and the progress dialog.
#pragma once

#include <afxwin.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pdfdrvsetup {

struct Options {
  std::string printer = "Sorvano Document Converter";
  std::string port = "FILE:";
  bool silent = false, skipSpooler = false, noLog = false, uninstall = false;
};

// Reads "PrinterName" and "PortName" of section "Default" of the settings
// file; missing keys keep their defaults.
void ReadSettings(const std::string& iniFile, Options& options);
// Switches start with "-" or "/" and are whole names compared ignoring case
// (s, p, l, u, o); a value after "o" is the port, any other value the
// printer.
void ParseCommandLine(const std::vector<std::string>& tokens, Options& options);

class CInstallDlg;

// One run of the install (or uninstall) routine.
class Installer {
 public:
  Installer(const Options& options, const std::string& programFolder);
  ~Installer();
  // True when every step that matters succeeded.
  bool Run();
  // Appends a line to the dialog's list and the log file.
  void Log(const std::string& text);
  CInstallDlg* m_dialog = nullptr;
  std::string m_logPath;  // the log file written, empty without one

 private:
  bool WaitForSpooler();
  // "install.log" in the program's folder, else a new file of its own in the
  // temporary folder; none when neither can be made.
  void OpenLog();
  void Finish();
  Options m_options;
  std::string m_folder;
  FILE* m_log = nullptr;
  bool m_failed = false;
};

// The progress dialog (template 102): runs the routine while it shows and
// stays until OK.
class CInstallDlg : public CDialog {
 public:
  CInstallDlg(const Options& options, const std::string& programFolder);
  BOOL OnInitDialog() override;
  void AddLine(const std::string& text);
  bool m_succeeded = false;
  CListBox m_list;

 private:
  Options m_options;
  std::string m_folder;
};

void RegisterResources();

}  // namespace pdfdrvsetup
