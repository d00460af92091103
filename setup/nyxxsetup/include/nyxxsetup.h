// ActiveX control setup: registers the viewer, markup and print controls and
// associates MIME types and extensions with the viewer control, or undoes it.
#pragma once

#include <afxwin.h>

#include <string>
#include <utility>
#include <vector>

namespace nyxxsetup {

// The viewer control's class id, in braces.
extern const char* const kViewerClassId;

constexpr int kCategoryCount = 8;
constexpr UINT kMainTemplate = 11102, kSelectTemplate = 11129, kAdvancedTemplate = 11132, kExtMimeTemplate = 11133;

struct Category {
  const char* name;      // "CAD", "VG", ...
  int checkId;           // check box on the selection dialog
  const char* checkKey;  // its text key
  UINT mimeId, extId;    // string-table entries of the two lists
  const char* descKey;   // description shown while the box has the focus
};
extern const Category kCategories[kCategoryCount];

// The pairs of a MIME list and an extension list ("a|b|" and "x|y|"), walked
// in step until either runs out of "|".
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& mimes, const std::string& exts);

// Registry work under HKEY_CLASSES_ROOT. Associate stops at the first
// registry call that fails (false); the pairs before it stay written.
bool Associate(const std::string& mimes, const std::string& exts);
// Takes back the pairs that name the viewer control; others are left alone.
void Dissociate(const std::string& mimes, const std::string& exts);
// True when one MIME type of the category names the viewer control.
bool IsCategoryAssociated(int category);
// The stored custom lists of CustomMimeTypes; false when either is missing.
bool ReadCustomLists(std::string& mimes, std::string& exts);

// Loads a control file and calls its registration entry; true when the entry
// exists and answers 0. A file that does not load shows the system's text.
bool RegisterControl(const std::string& path, bool reg, CWnd* owner);

// Registers the program's templates, string table and English texts (once).
void RegisterResources();

// The category selection dialog.
class CSelectDlg : public CDialog {
 public:
  explicit CSelectDlg(CWnd* parent = nullptr);
  int m_flags[kCategoryCount] = {};
  std::string m_mimes, m_exts;  // custom pair lists
  CString m_description;
  HWND m_lastFocus = nullptr;
  UINT_PTR m_timer = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // One timer tick: the description follows the focused check box.
  void OnTimer(UINT_PTR id);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The custom pair list.
class CAdvancedDlg : public CDialog {
 public:
  explicit CAdvancedDlg(CWnd* parent = nullptr);
  std::string m_mimes, m_exts;
  CString m_mimeText, m_extText;
  CListBox m_list;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ShowItem(int index);

 protected:
  void EnableEditing(bool on);
};

// One custom pair.
class CExtMimeDlg : public CDialog {
 public:
  explicit CExtMimeDlg(CWnd* parent = nullptr);
  CString m_ext, m_mime, m_title;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// The main dialog with its two commands. The control files are looked for in
// m_folder (the program's own folder unless a caller sets another).
class CNyxXSetupDlg : public CDialog {
 public:
  explicit CNyxXSetupDlg(CWnd* parent = nullptr);
  std::string m_folder;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Button 1000; false when the command stopped before its end.
  bool AddRemove();
  // Button 1001.
  void RemoveAll();
};

}  // namespace nyxxsetup
