// Conversion operations of a document context: 2D and 3D conversions into
// temporary files, markup conversions, and the document's streaming
// metafile written into a compound file of the metafile folder.
#include <objbase.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "baseio.h"
#include "convcore.h"
#include "ctlbase.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panshow.h"
#include "metamgr.h"
#include "noteconv.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/Markup.h"
#include "quor/PathRules.h"
#include "quor/QuorServerApp.h"
#include "quor/ZEPHException.h"
#include "solidlib/pantreeinfo.h"

namespace fs = std::filesystem;
using quor::CDOLVControl;

namespace {

// Model-tree flag of a node that a design import added.
constexpr uint32_t kImportedNode = 0x10000000;

// The folder the server writes streaming metafiles into: [Cache]
// MetafileDir of the server profile, else the temporary folder.
fs::path MetafileFolder() {
  std::string folder = GetApplication()->GetProfileStringA("Cache", "MetafileDir", "");
  if (folder.empty()) {
    char temp[MAX_PATH] = {};
    PanGetTempPath(MAX_PATH, temp);
    folder = temp;
  }
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::path(folder), ec);
  return ec ? fs::path() : canonical;
}

}  // namespace

bool IsInside(const fs::path& folder, const fs::path& path) {
  if (folder.empty()) return false;
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  auto f = folder.begin(), p = full.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == full.end() || *f != *p) return false;
  }
  return p != full.end();
}

bool DOLVContext::Convert(CCvtOptions& options, MBString& output, CCvtCancel& cancel) {
  CDOLVControl* control = GetControl();
  if (!control) return false;
  const MBString temp = MakeTempFileName();
  options.SetFileName(temp.c_str());
  std::unique_ptr<quor::CMarkup> markup;
  HWND markupWindow = nullptr;
  if (!options.markupFiles.empty()) {
    markup = std::make_unique<quor::CMarkup>(control);
    markup->LoadMarkups(std::vector<MBString>(options.markupFiles.begin(), options.markupFiles.end()));
    markupWindow = markup->GetMarkupWindow();
  }
  CConvert convert(m_hWnd, markupWindow);
  convert.m_pCancel = &cancel;
  const bool done = convert.Convert(options);
  // The reserved name of a failed conversion is not left behind.
  if (!done) {
    RemoveTempFile(temp);
    return false;
  }
  output = temp;
  return true;
}

bool DOLVContext::Convert3D(CCvtOptions3D& options, MBString& output, CCvtCancel& cancel) {
  CDOLVControl* control = GetControl();
  if (!control || !m_hWnd) return false;
  const MBString temp = MakeTempFileName();
  options.SetFileName(temp.c_str());
  CConvert3D convert(m_hWnd);
  convert.m_pCancel = &cancel;
  if (!convert.Convert(options)) {
    RemoveTempFile(temp);
    return false;
  }
  output = temp;
  return true;
}

bool DOLVContext::ConvertMarkup(const MBString& name, const MBString& input, MBString& output, int target) {
  CDOLVControl* control = GetControl();
  if (!control || !control->GetSafeHwnd()) throw ZEPHException("FileConvertMarkupToFile: hCtl is NULL");
  const MBString temp = MakeTempFileName();
  int result = 0;
  switch (target) {
    case 0:
      for (int code : {NOTECONV_FROM_DXF, NOTECONV_FROM_JSON, NOTECONV_FROM_CODE9, NOTECONV_FROM_CODE6}) {
        result = XXXToMarkup(code, name.c_str(), input.c_str(), temp.c_str());
        if (result) break;
      }
      break;
    case 1:
      result = MarkupToXXX(NOTECONV_TO_DXF, name.c_str(), input.c_str(), temp.c_str(), 0, 0);
      break;
    case 2:
      result = MarkupToXXX(NOTECONV_TO_DWG, name.c_str(), input.c_str(), temp.c_str(), 3, 0);
      break;
    case 3:
      result = MarkupToXXX(NOTECONV_TO_DGN, name.c_str(), input.c_str(), temp.c_str(), 0, 0);
      break;
    default:
      break;
  }
  if (!result) {
    RemoveTempFile(temp);
    return false;
  }
  output = temp;
  return true;
}

void DOLVContext::RemoveImports(const CPanTreeInfo* node, std::map<uint32_t, bool>& group, bool hide) {
  if (!node) return;
  for (int i = 0; i < node->GetSize(); ++i) {
    const CPanTreeInfo* child = node->GetAt(i);
    if (!child) continue;
    const bool imported = (child->GetFlags() & kImportedNode) != 0;
    RemoveImports(child, group, !imported);
    if (!imported) {
      group[child->GetGroupID()] = false;
      continue;
    }
    group.emplace(child->GetGroupID(), true);
    if (hide) {
      PAN_CtlShowEntityRef request;
      request.entity = PAN_EntityRef(child->GetID(), nullptr);
      request.nPage = m_n3dPage;
      request.nAction = PAN_SHOW_REMOVE;
      ::SendMessageA(m_hWnd, PAN_CTLM_SHOWENTITY, 1, reinterpret_cast<LPARAM>(&request));
    }
  }
}

bool IsValidMetafileStorage(const std::u16string& path, const std::u16string& document, int level) {
  std::error_code ec;
  // A name holding a NUL names no file (the part before it would be read).
  if (path.empty() || path.find(u'\0') != std::u16string::npos ||
      !fs::is_regular_file(CStringConverter::ToMultibyte(path, 0).c_str(), ec))
    return false;
  // Only a compound file can be one, and that its first bytes tell: a
  // document is not read whole to find that it is none.
  if (StgIsStorageFile(path.c_str()) != S_OK) return false;
  IStorage* existing = nullptr;
  if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &existing)) ||
      !existing)
    return false;
  zeph::PAN_CtlSetFile request{};
  std::memcpy(request.szFile, document.c_str(),
              sizeof(char16_t) * std::min(document.size(), std::size(request.szFile) - 1));
  bool valid;
  {
    CMetafileManager manager(existing);
    valid = manager.IsValid(level, &request);
  }
  existing->Release();
  return valid;
}

bool DOLVContext::fileCreateMetafile(const std::u16string& path) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileCreateMetafile: Control is NULL");
  RefuseWhileOpening("fileCreateMetafile");
  const PAN_CtlFileInfo info = control->GetFile();
  const MBString target = CStringConverter::ToMultibyte(path, 0);
  // Java names the file; the server deletes and writes only inside its
  // metafile folder.
  if (target.empty() || !IsInside(MetafileFolder(), fs::path(target.c_str())))
    throw ZEPHException("DOLVContext::fileCreateMetafile: the path is outside the metafile folder");

  if (IsValidMetafileStorage(path, CStringConverter::ToUnicode16(MBString(info.szFile), 0), 31)) return false;

  std::error_code ec;
  fs::remove(target.c_str(), ec);
  IStorage* storage = nullptr;
  if (FAILED(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage)) ||
      !storage)
    throw ZEPHException("DOLVContext::fileCreateMetafile: Unable to create storage file");
  struct Release {
    IStorage* s;
    ~Release() { s->Release(); }
  } release{storage};
  CMetafileManager manager(storage, nullptr);
  tagMetafileFormatSettings settings{};
  manager.GetFormatSettings(settings);
  reinterpret_cast<uint8_t*>(&settings.nWord[1])[0] = 0;
  settings.nWord[2] = 0;
  settings.nWord[5] = 12;
  for (int word : {6, 7, 8, 13, 14}) settings.nWord[word] = 1;
  manager.SetFormatSettings(settings);
  RestoreDefaults();
  control->SendMessageA(PAN_CTLM_PAINT, 0, 0, TRUE);
  if (info.dwHints & 0x400) {
    std::map<uint32_t, bool> groups;
    RemoveImports(Get3DTree(), groups, true);
  }
  // The rendering thread copies the document; its display data are made and
  // written here, so that a large document holds up no other context.
  PAN_CtlSnapshotRequest request;
  request.nWhat = 0;
  SnapshotHandle snapshot(control->TakeSnapshot(request));
  if (snapshot) PAN_SaveSnapshotMetafile(snapshot.get(), static_cast<IPanMetafileSink*>(&manager));
  return true;
}
