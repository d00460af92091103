// Pack-and-go package creation: the request becomes a creation record, the
// renditions and the streaming metafile are made (from the view's engine
// window or an isolated one), the package is written and mailed, and every
// temporary file and window goes again on every road.
#include <CvtEngineLink.h>
#include <CvtStrings.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <MetafileCache.h>
#include <NyxMapi.h>
#include <PackNGo.h>
#include <UserResLocate.h>
#include <afxrescode.h>
#include <baseio.h>
#include <convcore.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "SorvanoMobile";

void RegisterStatusTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc status;
    status.caption = "DLG_PNG_CREATIONSTATUS_CAPTION";
    status.cx = 320;
    status.cy = 110;
    status.items = {{"Static", "PNG_CREATE_STATUS_MESSAGE", -1, 0, 10, 15, 300, 40},
                    {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 117, 70, 86, 26}};
    AfxRegisterDialogTemplate(CPngCreationStatusDlg::IDD, status);
  });
}

using bundle::Utf16;

bool FileExists(const std::string& path) { return !path.empty() && direct_f(path.c_str()) != 0; }

void Remove(const std::string& path) {
  if (!path.empty()) PanUnlink(path.c_str());
}

const char* ResourceTypeName(int code) {
  static const char* const names[] = {"FONT", "LINESTYLE", "SHAPE", "XREF", "XREF"};
  return code >= 0 && code < 5 ? names[code] : "";
}

// The converter's module of a format: the name this system uses, else the
// conversion library's own key of that format.
const CCvtFormat* FindFormat(CConvert& converter, const char* module, const char* fallback, std::string& used) {
  for (const char* name : {module, fallback}) {
    if (const CCvtFormat* f = converter.GetFormatFromModuleName(name)) {
      used = name;
      return f;
    }
  }
  return nullptr;
}

}  // namespace

// ---- request --------------------------------------------------------------------------------

void CPackNGoRequest::AddResource(const std::string& path, int type, const std::u16string& referenceName) {
  CPackNGoLogic::CPNGFileInfo file(5, type);
  file.path = path;
  file.referenceName = referenceName;
  files.push_back(std::move(file));
}

void CPackNGoRequest::AddMarkup(const std::string& path, const std::string& markupPassword) {
  CPackNGoLogic::CPNGFileInfo file(4, 100);
  file.path = path;
  file.password = markupPassword;
  files.push_back(std::move(file));
}

// ---- page state -----------------------------------------------------------------------------

CControlPageState::CControlPageState(CDOLVControl* control, bool capture) : m_pControl(control) {
  if (capture) Capture();
}

void CControlPageState::Capture() {
  if (!m_pControl) return;
  m_nPage = (int16_t)m_pControl->GetPage();
  m_dwMode = m_pControl->GetMode(0);
  m_bCaptured = true;
}

void CControlPageState::Restore() {
  if (!m_pControl || !m_bCaptured) return;
  m_pControl->SetPage((UINT)(uint16_t)m_nPage, 0);
  m_pControl->SetMode(0, m_dwMode);
}

// ---- status window --------------------------------------------------------------------------

CPngCreationStatusDlg::CPngCreationStatusDlg(CWnd* parent) : m_pParent(parent) { RegisterStatusTemplate(); }

BOOL CPngCreationStatusDlg::Show() {
  if (!Create(IDD, m_pParent)) return FALSE;
  CenterWindow();
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPngCreationStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
  return TRUE;
}

int CPngCreationStatusDlg::PumpMessages() {
  if (GetSafeHwnd() && !m_bCancel) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!AfxPumpMessage()) return 1;
      if (m_bCancel) break;
    }
  }
  return m_bCancel ? 1 : 0;
}

// ---- manager --------------------------------------------------------------------------------

CPackNGoManager::CPackNGoManager(IPanConvertView* view) : m_pView(view) {}

CPackNGoManager::~CPackNGoManager() {
  m_pLocator.reset();
  bundle::RemoveFolder(m_strTempFolder);
}

std::string CPackNGoManager::PrivateTempName(const std::string& name) {
  if (m_strTempFolder.empty()) {
    char base[MAX_PATH] = {};
    PanGetTempPath(sizeof base, base);
    std::string pattern = std::string(base) + "nyxpng-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) return {};
    m_strTempFolder = buffer.data();
  }
  return m_strTempFolder + "/" + name;
}

int CPackNGoManager::StreamCipherOf(const CString& name, std::string* warning) {
  if (name.CompareNoCase("RC4") == 0) return bundle::kCipherRC4;
  if (name.CompareNoCase("3DES") == 0) return bundle::kCipher3DES;
  if (warning) *warning = "unknown package cipher \"" + std::string((LPCSTR)name) + "\": RC4 is used";
  return bundle::kCipherRC4;
}

std::string CPackNGoManager::GetDocumentPath() {
  if (!m_pView) return {};
  const PAN_CtlFileInfo& info = m_pView->GetFileInfo();
  return std::string(info.szFile, strnlen(info.szFile, sizeof info.szFile));
}

CDOLVControl* CPackNGoManager::GetViewControl() { return m_pView ? m_pView->GetViewControl() : nullptr; }

bool CPackNGoManager::IsMetafileExcluded() {
  CDOLVControl* control = GetViewControl();
  if (!control) return false;
  PAN_CtlFileInfo info{};
  control->GetFile(info);
  return IsDocExcludedFromMetafileCache(control->GetHwnd(), &info) == 1;
}

int CPackNGoManager::IsCancelled() { return m_pStatusDialog && m_pStatusDialog->PumpMessages() ? 1 : 0; }

int CPackNGoManager::CreatePackage(CPackNGoRequest& request, bool report) {
  CWnd* main = AfxGetMainWnd();
  CPngCreationStatusDlg status(main);
  m_pStatusDialog = &status;
  status.Show();
  status.PumpMessages();
  int result = 0;
  try {
    result = BuildPackage(request);
  } catch (CException* e) {
    // An engine failure ends the creation; the manager has let go of its
    // isolated window and temporary files on the way out.
    e->Delete();
    result = 0;
  }
  if (status.GetSafeHwnd()) status.DestroyWindow();
  m_pStatusDialog = nullptr;
  if (report && result == 0) {
    const char* key = request.resultCode == 2   ? "MSG_PNG_METAFILE_CREATION_FAILED"
                      : request.resultCode == 3 ? "MSG_PNG_RENDITION_CREATION_FAILED"
                                                : "IDS_MSG_PNG_CREATE_FAILED";
    const char* text = request.resultCode == 2   ? "The streaming metafile of the package could not be made."
                       : request.resultCode == 3 ? "The rendition of the package could not be made."
                                                 : "The package could not be made.";
    AfxMessageBox(CTranslationUtils::sTranslate(key, text), MB_OK | MB_ICONERROR);
  }
  return result;
}

int CPackNGoManager::BuildPackage(CPackNGoRequest& request) {
  CPNGCreateInfo info;
  info.documentPath = GetDocumentPath();
  info.metafileReplacesDocument = request.metafileMode == 1;
  if (request.outputMode != 0) {
    info.packagePath = request.outputPath;
  } else {
    // Mail only: the package waits in this manager's private folder.
    std::string name = fs::path(bundle::BaseName(info.documentPath)).stem().string();
    info.packagePath = PrivateTempName((name.empty() ? std::string("package") : name) + ".nyxp");
    if (info.packagePath.empty()) return 0;
  }
  info.password = request.password;
  info.files = request.files;
  info.hasExpiry = request.hasExpiry;
  info.expiryTime = request.hasExpiry ? request.expiryTime : 0;

  auto cleanUp = [&] {
    if (request.outputMode == 0) Remove(info.packagePath);
    if (request.renditionType != 0) Remove(info.renditionPath);
    if (m_bMetafileIsTemporary) Remove(info.metafilePath);
    m_bMetafileIsTemporary = false;
    bundle::RemoveFolder(m_strTempFolder);
    m_strTempFolder.clear();
  };
  if (IsCancelled()) return -1;
  bool prepared;
  try {
    prepared = PrepareRenditions(request, info);
  } catch (...) {
    cleanUp();
    throw;
  }
  if (!prepared) {
    cleanUp();
    return 0;
  }
  if (IsCancelled()) {
    cleanUp();
    return -1;
  }
  std::string warning;
  info.streamCipher = StreamCipherOf(CProfileUtils::GetProfileStringA(kSection, "FileStreamEncryption", "RC4"),
                                     &warning);
  if (!warning.empty()) Info("%s\n", warning.c_str());
  int result = CreatePacknGoFile(info);
  if (result <= 0 && !GetLastError().empty()) Info("pack-and-go: %s\n", GetLastError().c_str());
  // Only a written package is mailed.
  if (result > 0 && (request.outputMode == 0 || request.outputMode == 2)) SendPackageByMail(info.packagePath);
  cleanUp();
  return result;
}

void CPackNGoManager::CloseIsolatedControl(HWND window) {
  if (!window) return;
  ::SendMessage(window, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(window);
  m_pLocator.reset();
}

bool CPackNGoManager::PrepareRenditions(CPackNGoRequest& request, CPNGCreateInfo& info) {
  CDOLVControl* control = GetViewControl();
  CControlPageState state(control, false);
  HWND window = nullptr;
  bool ok = true;
  try {
    if (request.useIsolatedControl) {
      window = OpenIsolatedControl(request);
    } else if (control) {
      window = control->GetHwnd();
      state.Capture();
    }
    if (!window) return false;
    if (request.metafileMode == 1) {
      if (!PrepareMetafile(window, request, info.metafilePath)) {
        request.resultCode = 2;
        ok = false;
      }
    } else {
      info.metafilePath.clear();
    }
    if (ok && (request.renditionType == 1 || request.renditionType == 2) && !CreateRendition(window, request, info)) {
      request.resultCode = 3;
      ok = false;
    }
  } catch (...) {
    // The isolated window and its locator go; the view's control is left as
    // the failure left it.
    if (request.useIsolatedControl) CloseIsolatedControl(window);
    throw;
  }
  if (request.useIsolatedControl) CloseIsolatedControl(window);
  else state.Restore();
  return ok;
}

HWND CPackNGoManager::OpenIsolatedControl(const CPackNGoRequest& request) {
  PAN_CtlRect rect{0, 0, 100, 100};
  HWND window = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  if (!window) return nullptr;
  ::ShowWindow(window, SW_HIDE);
  std::vector<CPackContainedFile> files;
  for (const CPNGFileInfo& f : request.files) files.push_back({f.kind, Utf16(f.path), f.referenceName});
  m_pLocator.reset();
  m_pLocator = std::make_unique<CPackResLocate>(std::move(files), GetDocumentPath().c_str());
  const zeph::PAN_CtlSetFile* open = m_pLocator->PrepareFile(GetDocumentPath().c_str());
  ::SendMessage(window, PAN_CTLM_SETFILEEX, WPARAM(-1), (LPARAM)open);
  ::SendMessage(window, WM_PAINT, 1, 0);
  return window;
}

bool CPackNGoManager::PrepareMetafile(HWND window, const CPackNGoRequest& request, std::string& metafilePath) {
  PAN_CtlFileInfo info{};
  if (CDOLVControl* control = GetViewControl()) control->GetFile(info);
  if (info.bFromMetafile && !request.useIsolatedControl) {
    metafilePath = (LPCSTR)GetMetafileCachePath(GetDocumentPath().c_str());
    return true;
  }
  metafilePath = PrivateTempName("document.mtf");
  if (metafilePath.empty()) return false;
  m_bMetafileIsTemporary = true;
  return WriteStreamingMetafile(window, metafilePath.c_str()) == 1;
}

bool CPackNGoManager::CreateRendition(HWND window, const CPackNGoRequest& request, CPNGCreateInfo& info) {
  std::vector<std::string> markups;
  for (const CPNGFileInfo& f : request.files)
    if (f.kind == 4) markups.push_back(f.path);
  return ConvertRendition(window, markups, request.renditionType == 1, &request.tiffOptions, info.renditionPath);
}

bool CPackNGoManager::ConvertRendition(HWND window, const std::vector<std::string>& markups, bool pdf,
                                       const CPNGTiffOptions* tiff, std::string& outputPath) {
  CConvert converter(window, m_pView ? m_pView->GetMarkupControlWindow() : nullptr);
  CCvtOptions options;
  SetRenditionRange(window, options);
  std::string name = PrivateTempName(pdf ? "rendition.pdf" : "rendition.tif");
  if (name.empty()) return false;
  options.SetFileName(name.c_str());
  options.scale = 1.0;
  int32_t count = 1;
  ::SendMessage(window, PAN_CTLM_GETNUMPAGES, 0, (LPARAM)&count);
  options.pages = 0;
  options.firstPage = 1;
  options.lastPage = count < 1 ? 8191 : count;
  options.markupFiles = markups;
  std::string module;
  if (pdf) {
    if (!FindFormat(converter, "PCVC_PDF", "PC_PDF", module)) return false;
    options.SetModule(module.c_str());
    options.resolution = 1.0;
    options.units = 1;
    converter.m_pOptions = &options;
    double width = 0, height = 0;
    if (!converter.GetOutputSizeFromScale(1.0, width, height)) return false;
    options.width = width;
    options.height = height;
  } else {
    const CCvtFormat* format = FindFormat(converter, "PCRS_TIF", "PC_TIFF", module);
    if (!format || !tiff) return false;
    options.SetModule(module.c_str());
    options.subFormat = (int16_t)tiff->subFormat;
    options.units = m_pView ? m_pView->GetFileUnits(0) : 0;
    options.resolution = 200.0;
    options.width = tiff->width;
    options.height = tiff->height;
    if (tiff->subFormat < 0 || tiff->subFormat >= (int)format->m_subFormats.size()) return false;
    options.colourDepth = tiff->colorDepth;
  }
  converter.m_pOptions = &options;
  if (!converter.Convert(options) || !FileExists(name)) {
    Remove(name);
    return false;
  }
  outputPath = name;
  return true;
}

void CPackNGoManager::SetRenditionRange(HWND window, CCvtOptions& options) {
  tagPAN_Rect range{};
  ::SendMessage(window, PAN_CTLM_GETPAGESIZE, 0, (LPARAM)&range);
  if (m_pView && m_pView->Is3DView()) {
    range = ViewedModelRange(window, range);
    options.entityColour = (uint32_t)CProfileUtils::GetProfileIntA("Options", "ENTITYDEFAULTCOLOR", 0x808040);
  }
  options.inputRange = range;
}

int CPackNGoManager::CollectResources(std::list<CPNGResourceRow>& rows) {
  CDOLVControl* control = GetViewControl();
  if (!m_pView || !control) return 0;
  int n = (int)control->GetResourceInfoState(nullptr, 0);
  if (n > 0) {
    std::vector<PAN_RESOURCEINFO> list((size_t)n);
    control->GetResourceInfoState(list.data(), n);
    for (const PAN_RESOURCEINFO& r : list) {
      if (!r.nFound || r.nType < 0 || r.nType >= 5) continue;
      std::string path(r.szResolved, strnlen(r.szResolved, sizeof r.szResolved));
      if (!FileExists(path)) continue;
      CPNGResourceRow row;
      row.path = path.c_str();
      row.type = r.nType;
      row.typeName = ResourceTypeName(r.nType);
      row.referenceName = Utf16(std::string(r.szName, strnlen(r.szName, sizeof r.szName)));
      rows.push_back(row);
    }
  }
  return (int)rows.size();
}

int CPackNGoManager::CollectMarkups(std::list<CPNGMarkupRow>& rows) {
  if (!m_pView) return 0;
  std::vector<std::string> files;
  if (!m_markupFiles || !m_markupFiles(files) || files.empty()) return 0;
  std::set<std::string> open;
  bool markupMode = m_pView->IsMarkupMode() != 0;
  if (markupMode) {
    std::vector<std::string> names;
    m_pView->GetMarkupNames(names);
    open.insert(names.begin(), names.end());
  }
  for (const std::string& f : files) {
    CPNGMarkupRow row;
    row.file = f.c_str();
    row.include = markupMode ? (open.count(f) ? 1 : 0) : 1;
    rows.push_back(row);
  }
  return (int)rows.size();
}

bool SendPackageByMail(const std::string& path) {
  IPanApp* app = GetPanApp();
  CNYXMapi* mailer = app ? app->GetMailer() : nullptr;
  if (!mailer) return false;
  std::string body;
  CString templateFile = CProfileUtils::GetProfileStringA(kSection, "EmailTemplate", "");
  if (!templateFile.IsEmpty() && FileExists((LPCSTR)templateFile)) {
    std::ifstream in((LPCSTR)templateFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    body = text.str();
  }
  return mailer->SendAttachment("", body.c_str(), path.c_str()) != 0;
}
