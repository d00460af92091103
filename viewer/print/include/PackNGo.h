// Pack-and-go: the request the dialogs fill, the manager that makes the
// renditions and the package from it (status window, cancel, mail, clean-up),
// the rows the dialogs list, and the view control's page state.
#pragma once

#include <afxwin.h>
#include <bundlego.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class IPanConvertView;
class CDOLVControl;
class CCvtOptions;
class CPackResLocate;

struct CPNGTiffOptions {
  int32_t subFormat = 0;
  int32_t colorDepth = 0;  // 0 "Auto"
  int32_t width = 0;
  int32_t height = 0;
};

struct CPackNGoRequest {
  bool useIsolatedControl = false;
  int resultCode = 0;  // 0 none, 2 streaming metafile failed, 3 rendition failed
  std::string outputPath;
  std::string password;
  int outputMode = 1;    // 0 mail only, 1 save, 2 save and mail
  int metafileMode = 0;  // 1: the streaming metafile replaces the document
  int renditionType = 0; // 0 none, 1 PDF, 2 TIFF
  int64_t expiryTime = 0;
  bool hasExpiry = false;
  CPNGTiffOptions tiffOptions;
  std::list<CPackNGoLogic::CPNGFileInfo> files;

  void AddResource(const std::string& path, int type, const std::u16string& referenceName);
  void AddMarkup(const std::string& path, const std::string& password);
  std::string GetOutputPath() const { return outputPath; }
  std::string GetPassword() const { return password; }
};

struct CPNGResourceRow {
  CString path;
  CString typeName;
  int type = 0;
  std::u16string referenceName;
};

struct CPNGMarkupRow {
  CString file;
  CString password;
  int include = 1;
};

// The page and mode word 0 of an engine control, put back after conversion.
class CControlPageState {
 public:
  CControlPageState(CDOLVControl* control, bool capture);
  void Capture();
  void Restore();

 private:
  CDOLVControl* m_pControl;
  int16_t m_nPage = 0;
  uint32_t m_dwMode = 0;
  bool m_bCaptured = false;
};

class CPngCreationStatusDlg : public CDialog {
 public:
  enum { IDD = 5678 };
  explicit CPngCreationStatusDlg(CWnd* parent);
  // Creates the window modeless, centred and shown.
  BOOL Show();
  // Pumps waiting messages until none waits or cancel was asked; non-zero
  // when cancelled (also when the message loop ended).
  int PumpMessages();
  BOOL OnInitDialog() override;
  void OnCancel() override { m_bCancel = TRUE; }
  void OnOK() override {}
  BOOL IsCancelled() const { return m_bCancel; }

 private:
  CWnd* m_pParent;
  BOOL m_bCancel = FALSE;
};

class CPackNGoManager : public CPackNGoLogic {
 public:
  explicit CPackNGoManager(IPanConvertView* view);
  ~CPackNGoManager() override;

  int CreatePackage(CPackNGoRequest& request, bool report);
  int BuildPackage(CPackNGoRequest& request);
  bool PrepareRenditions(CPackNGoRequest& request, CPNGCreateInfo& info);
  HWND OpenIsolatedControl(const CPackNGoRequest& request);
  bool PrepareMetafile(HWND window, const CPackNGoRequest& request, std::string& metafilePath);
  bool CreateRendition(HWND window, const CPackNGoRequest& request, CPNGCreateInfo& info);
  bool ConvertRendition(HWND window, const std::vector<std::string>& markups, bool pdf, const CPNGTiffOptions* tiff,
                        std::string& outputPath);
  // The rendition's input range: the engine's page range, for a 3D model
  // as its view shows it (through the view transform), which also takes the
  // profile's entity colour.
  void SetRenditionRange(HWND window, CCvtOptions& options);
  int CollectResources(std::list<CPNGResourceRow>& rows);
  int CollectMarkups(std::list<CPNGMarkupRow>& rows);
  std::string GetDocumentPath();
  CDOLVControl* GetViewControl();
  bool IsMetafileExcluded();
  int IsCancelled() override;

  // The markup files of the view's document, in order; set by the view
  // (false: the document has none).
  std::function<bool(std::vector<std::string>&)> m_markupFiles;
  // The stream cipher named by the profile; an unknown name gives the
  // default (RC4) and a warning in `warning`.
  static int StreamCipherOf(const CString& name, std::string* warning);

 private:
  void CloseIsolatedControl(HWND window);
  IPanConvertView* m_pView;
  bool m_bMetafileIsTemporary = false;
  std::unique_ptr<CPackResLocate> m_pLocator;
  CPngCreationStatusDlg* m_pStatusDialog = nullptr;
  // The private folder of this manager's temporary files, made on demand
  // and removed with everything in it by the destructor.
  std::string m_strTempFolder;
  std::string PrivateTempName(const std::string& name);
};

// Mails the package through the application's mailer; true when it took it.
bool SendPackageByMail(const std::string& path);
