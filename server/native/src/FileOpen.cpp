// Opening a document in a context: display settings, its streaming metafile
// when one stands for it, else the open request with the resource task
// around it, the password, the page to show and the mesh resolution of 3D
// models.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "baseio.h"
#include "ctlbase/panattrib.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/QuorServerApp.h"
#include "quor/ResourceRecords.h"
#include "quor/ResourceTracker.h"
#include "quor/ZEPHException.h"

using quor::CDOLVControl;

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The open request for path. A path that does not fit is left without its
// terminator, so that the engine refuses it instead of opening a cut path.
zeph::PAN_CtlSetFile OpenRequest(const std::u16string& path, CResourceTracker* tracker) {
  zeph::PAN_CtlSetFile request;
  std::memset(&request, 0, sizeof request);
  const size_t room = sizeof request.szFile / sizeof request.szFile[0];
  std::copy_n(path.begin(), std::min(path.size(), room), request.szFile);
  request.pTracker = tracker;
  request.pfnResolveResources = ResolveResourcesCallback;
  return request;
}

}  // namespace

bool DOLVContext::fileSetMetafile(const std::u16string& metafile, const std::u16string& document, int level) {
  CDOLVControl* control = GetControl();
  if (!control || metafile.empty() || !IsValidMetafileStorage(metafile, document, level)) return false;
  PAN_CtlSetMetafile request;
  std::memset(&request, 0, sizeof request);
  // Whole paths only: a cut one would name another file.
  const size_t room = std::size(request.szFile) - 1;
  if (metafile.size() > room || document.size() > room) return false;
  std::copy(metafile.begin(), metafile.end(), request.szFile);
  std::copy(document.begin(), document.end(), request.szMetafile);
  // The engine's refusal leaves the document route to the caller.
  if (control->SendMessageA(PAN_CTLM_SETMETAFILE, 0, reinterpret_cast<LPARAM>(&request)) != 0) return false;
  // A metafile carries no model to find identical parts in.
  m_bTestIdenticalParts = false;
  return true;
}

void DOLVContext::setBaseFontFromProfile() {
  CDOLVControl* control = GetControl();
  if (!control) return;
  std::string profile = control->GetProfileName();
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  font.lfHeight = PanGetPrivateProfileInt("BaseFont", "Size", -10, profile.c_str());
  font.lfWeight = PanGetPrivateProfileInt("BaseFont", "Weight", 400, profile.c_str());
  font.lfItalic = PanGetPrivateProfileInt("BaseFont", "IsItalic", 0, profile.c_str()) ? 1 : 0;
  char face[LF_FACESIZE] = {};
  PanGetPrivateProfileString("BaseFont", "Face", "Arial", face, sizeof face, profile.c_str());
  PanStrncpy(font.lfFaceName, face, LF_FACESIZE);
  control->SetBaseFont(&font);
}

void DOLVContext::fileOpen(const std::u16string& path, const std::u16string& metafile, int mode,
                           const MBString& password, bool goToPage) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileOpen : Control is NULL ");
  // The task first: an open refused because another long operation runs on
  // the document changes nothing in its window.
  CTask<CResourceInfo> task(this, "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava, ReadResourceFromJava,
                            std::u16string(), true);
  // While it runs the calls that need the document are refused as busy.
  struct Opening {
    std::atomic<int>& count;
    explicit Opening(std::atomic<int>& c) : count(c) { ++count; }
    ~Opening() { --count; }
  } opening(m_nOpening);
  // A destroy that came before the task was there finds no wait to end.
  if (m_bDestroyed) task.SetCancelled(true);
  // A path that is itself a streaming metafile of ours is shown as one;
  // any other path is the document, which a metafile made of it may stand
  // for.
  std::u16string chosen = metafile;
  MBString document;
  if (IsValidMetafileStorage(path, std::u16string(), 0))
    chosen = path;
  else
    document = CStringConverter::ToMultibyte(path, 0);
  const int level = document.empty() ? 0 : mode ? 31 : 1;

  std::string device = GetApplication()->GetProfileStringA("OPTIONS", "FORMATDEVICE", "");
  if (Lower(device) == "display")
    control->SendMessageA(PAN_CTLM_SETFORMATDEVICE, 1, 0);
  else if (!device.empty())
    control->SendMessageA(PAN_CTLM_SETFORMATDEVICE, 3, reinterpret_cast<LPARAM>(device.c_str()));
  setBaseFontFromProfile();

  // The window shows the outcome of this open only: whatever it showed goes
  // first, so that a path the engine refuses (missing, empty, corrupt, a
  // folder, too long, none at all) leaves no document behind for the file
  // information to report as if it had opened.
  control->SetFile("", 0xFFFF);
  m_bPasswordProtected = false;
  const bool shownFromMetafile = !chosen.empty() && fileSetMetafile(chosen, path, level);
  if (!shownFromMetafile && !document.empty()) {
    // The file is read on this thread, and the resources it wants are
    // awaited here: the rendering thread goes on serving the other documents.
    zeph::PAN_CtlSetFile request = OpenRequest(path, GetResourseHandler());
    control->ReadFileEx(request);
    // Destroyed meanwhile: the document goes with the context.
    if (m_bDestroyed) return;
    PAN_CtlFileInfo info = control->GetFile();
    m_bPasswordProtected = (info.dwHints & PAN_HINT_PASSWORD) != 0;
    if (m_bPasswordProtected && !password.empty()) {
      control->SetPassword(password.c_str());
      control->ReadFileEx(request);
    }
  }
  if (goToPage) {
    PAN_CtlFileInfo info = control->GetFile();
    int page = info.Insert.nPage;
    if (page > 0 && page != control->GetPage()) control->SetPage(WORD(page));
  }
  PAN_CtlFileInfo info = control->GetFile();
  if (info.dwHints & PAN_HINT_3DMODEL) {
    std::string mesh = Lower(GetApplication()->GetProfileStringA("OPTIONS", "MeshResolution", "low"));
    unsigned char value = mesh == "medium" ? 0 : mesh == "high" ? 2 : 1;
    PAN_CtlAttribRequest request;
    request.target = PAN_AttribTarget(0, nullptr);
    request.key = DOLV_ATTRIB_MESH_RESOLUTION;
    request.flags = 1;
    request.value = value;
    control->SendMessageA(PAN_CTLM_SETATTRIBUTE, 0, reinterpret_cast<LPARAM>(&request));
  }
}
