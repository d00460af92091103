// The cancel windows of conversions: a small modeless window showing source
// and target whose Cancel stops the converter at its next question, and the
// progress window of a batch conversion with its status, percentage and bar.
#pragma once

#include <afxwin.h>
#include <convcore.h>

class CCvtCancelDlg : public CDialog, public CCvtCancel {
 public:
  enum { IDD = 31 };
  // Created modeless at once; the object deletes itself when its window is
  // destroyed.
  CCvtCancelDlg(CWnd* parent, UINT resource = IDD);

  // True once Cancel was pressed or the application is ending; pumps one
  // waiting message first.
  bool IsCanceled() override;
  void SetSource(LPCSTR text);
  void SetTarget(LPCSTR text);
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  bool WasCanceled() const { return m_bCanceled; }

 protected:
  void PostNcDestroy() override;
  void SetText(int item, LPCSTR text);
  bool m_bCanceled = false;
  UINT m_nResource;
};

class CCvtProgressDlg : public CCvtCancelDlg {
 public:
  enum { IDD = 67 };
  explicit CCvtProgressDlg(CWnd* parent);
  // Shows "%d%%" of fraction (0..1) and fills that much of the bar in red.
  void SetProgress(double fraction);
  // The translated text of a string id becomes the status.
  void SetStatus(UINT stringId);
  void SetStatusText(LPCSTR text);
  void SetSource(LPCSTR text) { SetText(1000, text); }
  void SetTarget(LPCSTR text) { SetText(1001, text); }
  double GetProgress() const { return m_dProgress; }

 private:
  double m_dProgress = 0;
};

// Sets the application's busy flag for its lifetime (conversions run under
// it): clears it again however the scope is left.
class CPanBusyScope {
 public:
  CPanBusyScope();
  ~CPanBusyScope();
  CPanBusyScope(const CPanBusyScope&) = delete;
  CPanBusyScope& operator=(const CPanBusyScope&) = delete;
};
