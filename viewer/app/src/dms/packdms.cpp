// Documents of the package library: a pack-and-go package opens as the
// base document extracted, with the resources and markups it needs, into a
// private folder that goes with the program.
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxLibrary.h>
#include <PasswordDlg.h>
#include <bundlego.h>
#include <uilang.h>

#include <string>
#include <vector>

namespace {

// The extraction folders of this run, removed at exit.
struct ExtractionFolders {
  std::vector<std::string> folders;
  ~ExtractionFolders() {
    for (const std::string& f : folders) bundle::RemoveFolder(f);
  }
};

ExtractionFolders& Folders() {
  static ExtractionFolders folders;
  return folders;
}

// A package that cannot be opened fails its open with the reason (a script's
// VIEW of it fails, and the run's status says so), and the user is told.
void ShowPackageError(const std::string& package, const std::string& reason) {
  if (CNyxApp* app = NyxGetApp()) app->ReportOpenOutcome(package.c_str(), CNyxApp::OpenOutcome::Failed, reason.c_str());
  CString text = CTranslationUtils::sTranslate("MSG_PACKAGE_OPEN_FAILED", "The package cannot be opened:");
  AfxMessageBox(text + "\n" + reason.c_str(), MB_OK | MB_ICONERROR);
}

// The bounds of an extraction, from the settings ([Package] MaxExtractMB,
// MaxEntries, MaxGrowth); a setting missing or below 1 keeps its default.
bundle::ExtractLimits PackageLimits() {
  bundle::ExtractLimits limits;
  CNyxApp* app = NyxGetApp();
  if (!app) return limits;
  const int megabytes = app->GetProfileInt("Package", "MaxExtractMB", 0);
  const int entries = app->GetProfileInt("Package", "MaxEntries", 0);
  const int growth = app->GetProfileInt("Package", "MaxGrowth", 0);
  if (megabytes > 0) limits.maxTotalBytes = uint64_t(megabytes) << 20;
  if (entries > 0) limits.maxEntries = uint32_t(entries);
  if (growth > 0) limits.maxRatio = uint32_t(growth);
  return limits;
}

}  // namespace

int CNyxDMS::LoadPackageDms(CNyxFile* record) {
  if (!record) return 0;
  CString path = record->m_strDMSRef.IsEmpty() ? record->m_strPath : record->m_strDMSRef;
  if (path.IsEmpty()) return 0;
  // A file named as a package that does not read as one is a damaged
  // package: its open tells why rather than handing it to the engine.
  CString ext = path.Mid(path.ReverseFind('.') + 1);
  bool named = path.ReverseFind('.') >= 0 && (ext.CompareNoCase("nyxp") == 0 || ext.CompareNoCase("pkg") == 0);
  if (!named && !IsValidPacknGoFile(path)) return 0;
  // The package library, when the program has one, takes over the
  // package's documents; without it the program extracts them itself.
  if (!FindLibrary(NYX_PACKAGE_DMS) && !NyxProgramLibraryPath(NYX_PACKAGE_DMS).IsEmpty() &&
      ::GetFileAttributesA(NyxProgramLibraryPath(NYX_PACKAGE_DMS)) != INVALID_FILE_ATTRIBUTES)
    AddLibrary(NYX_PACKAGE_DMS);
  record->m_nLocal = 0;
  record->m_strDMSRef = path;
  record->m_strPath.Empty();
  record->m_strDMSLibrary = NYX_PACKAGE_DMS;
  return 1;
}

int CNyxDMS::OpenPackage(CNyxFile& record) {
  std::string package = (LPCSTR)record.m_strDMSRef;
  bundle::Manifest manifest;
  std::string error;
  if (!bundle::ReadManifest(package, manifest, &error)) {
    ShowPackageError(package, error);
    return 1;
  }
  std::string password;
  if (!manifest.verifier.empty()) {
    CPasswordDlg dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return 1;
    password = (LPCSTR)dialog.m_strPassword;
  }
  bundle::Extracted extracted;
  if (!bundle::Extract(package, password, extracted, &error, 0, PackageLimits())) {
    ShowPackageError(package, error);
    return 1;
  }
  Folders().folders.push_back(extracted.folder);
  if (extracted.baseFile.empty()) {
    ShowPackageError(package, package + " holds no document");
    return 1;
  }
  // The markups go where the viewer looks for a document's markups, when
  // that is inside the private folder (not a shared markup folder).
  CNyxApp* app = NyxGetApp();
  std::string markups = app ? (LPCSTR)app->GetMarkupFolder((extracted.folder + "/").c_str()) : "";
  if (markups.compare(0, extracted.folder.size() + 1, extracted.folder + "/") != 0) markups.clear();
  for (const bundle::Entry& e : extracted.manifest.entries) {
    if (e.kind != 4 || markups.empty()) continue;
    ::CreateDirectoryA(markups.c_str(), nullptr);
    ::MoveFileA((extracted.folder + "/" + e.file).c_str(), (markups + "/" + e.file).c_str());
  }
  CNyxApp::Report("package: %s extracted into %s", package.c_str(), extracted.folder.c_str());
  record.m_strPath = extracted.baseFile.c_str();
  return 0;
}
