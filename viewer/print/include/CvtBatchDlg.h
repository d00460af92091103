// The batch conversion: a list of files converted with one set of choices
// into one folder, each in a hidden engine window (or in the view that shows
// it), with a progress window whose Cancel ends the run after the current
// file. Output names never collide within a run, and every file gets its
// own report.
#pragma once

#include <CvtDlg.h>

#include <memory>
#include <string>
#include <vector>

class CCvtProgressDlg;

class CCvtBatchDlg : public CCvtDlg {
 public:
  enum { IDD = 103 };
  CCvtBatchDlg(CWnd* view, HWND control);
  ~CCvtBatchDlg() override;

  // Adds a file unless listed (ignoring case); deferred or before the window
  // exists it waits in the pending files.
  void AddFile(LPCSTR path, int deferred);

  void ReadPageRange() override;
  BOOL LoadSettings() override;
  void SaveSettings() override;
  int GetPageCount() override { return 8191; }
  void FillFormatList() override;
  BOOL ShowsResolution(const CCvtFormat* format) override;
  BOOL IsSingleDocument() override { return FALSE; }
  // The output is scaled by the percentage (not given an explicit size).
  bool IsScaleSelected() const { return m_nSizeMode == 0; }
  void SetDefaultPageMode() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnAdd();
  void OnRemove();
  void OnBrowseFolder();

  // What became of each file of the last run.
  struct Report {
    std::string file;
    std::string output;  // empty when nothing was converted
    bool converted = false;
    std::string reason;  // why not
  };
  std::vector<Report> m_reports;
  // The percentages the progress window showed, in order.
  std::vector<int> m_progressShown;
  // The progress window of the running conversion.
  CCvtProgressDlg* m_pProgress = nullptr;

  CString m_strFolder;
  int m_nOverwrite = 0;
  CStringList m_pending;

 private:
  HWND List() const;
  bool Listed(LPCSTR path) const;
  void ShowProgress(double fraction);
  // The output name of a file: the folder, its name and the extension; made
  // unique against the names this run already used.
  std::string OutputName(const std::string& file, const CCvtFormat* sub, std::vector<std::string>& used);
};
