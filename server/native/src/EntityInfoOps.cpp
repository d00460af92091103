// Entity definitions of the open document as a byte stream, where a found
// text lies in text and cell documents, and drawing-information commands run
// by plug-in libraries beside the server library.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "EntityAccess.h"
#include "baseio.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/ZEPHException.h"
#include "viewcore/panstorage.h"
#include "win32/filemap.h"

using quor::CDOLVControl;

namespace {

// Class flags and attribute flags of the definition stream.
constexpr char kAbstract = 0x1, kMixed = 0x2, kSearchable = 0x4;
constexpr short kPublic = 0x1, kDisplayable = 0x2, kAttrSearchable = 0x4, kBrowseTip = 0x8, kBom = 0x10,
                kHasSuffix = 0x20;

void WriteDefinition(const CEntityDefinition& d, CPanStorage& out) {
  out.WriteString(d.GetTypeName());
  out.Write(char((d.IsAbstract() ? kAbstract : 0) | (d.IsMixed() ? kMixed : 0) |
                 (d.IsNonSearchable() ? 0 : kSearchable)));
  const int n = d.GetAttributeCount();
  out.Write(long(n));
  const auto& index = d.GetAttributeIndex();
  for (int i = 0; i < n; ++i) {
    const std::string& name = d.GetAttributeName(i);
    out.WriteString(name);
    out.Write(short(i));
    auto entry = index.find(name);
    out.Write(char(entry == index.end() ? 0 : uint8_t(entry->second)));
    // Public covers the displayable attributes too.
    const bool displayable = d.IsAttributeDisplayable(i);
    const bool isPublic = displayable || (i < int(d.GetAttributes().size()) && d.GetAttributes()[size_t(i)].levels[0]);
    const bool suffix = d.HasAttributeSuffix(i);
    out.Write(short((isPublic ? kPublic : 0) | (displayable ? kDisplayable : 0) |
                    (d.IsAttributeSearchable(i) ? kAttrSearchable : 0) | (d.IsAttributeBrowseTip(i) ? kBrowseTip : 0) |
                    (d.IsAttributeBom(i) ? kBom : 0) | (suffix ? kHasSuffix : 0)));
    out.WriteString(d.GetAttributeDisplayName(i));
    if (suffix) out.WriteString(d.GetAttributeSuffix(i));
  }
}

// The folder of the server library itself (plug-ins are loaded from there
// only), without a trailing '/'.
std::string ServerLibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ServerLibraryFolder), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A new empty file of this user's own in the private runtime folder
// (created exclusively; a folder of another user or a link is refused).
// Empty when none can be made.
std::string MakePrivateTempFile() {
  char runtime[MAX_PATH] = {};
  const DWORD n = NyxGetRuntimeDirectory(runtime, sizeof runtime);
  if (n == 0 || n >= sizeof runtime) return {};
  const std::string folder = std::string(runtime) + "/drawinfo";
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077))
    return {};
  thread_local std::mt19937 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "/info%08x.tmp", unsigned(rng()));
    const std::string path = folder + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

// The plug-in library of a drawing-information command (exact names), or
// null for another command.
const char* LibraryOf(const MBString& command) {
  static const struct {
    const char* command;
    const char* library;
  } table[] = {{"GET_ENTITY_INFO", "entinfo.dll"}, {"GET_BLOCK_ATTRIBUTE", "blockattr.dll"}, {"LIST_ENTITIES", "entlister.dll"}};
  for (const auto& row : table)
    if (command == row.command) return row.library;
  return nullptr;
}

using DrawingInfoProc = int(WINAPI*)(LPCSTR, HWND, const void*, LPCSTR);

}  // namespace

void DOLVContext::SaveEntityDefinitions(CPanStorage& storage) {
  CEntityAccess access(m_hWnd);
  const int n = access.GetEntityDefinitionCount();
  storage.Write(long(n));
  for (int i = 0; i < n; ++i) WriteDefinition(access.GetEntityDefinitionAt(i), storage);
}

bool DOLVContext::AdjustFoundContours(const std::u16string& text, const PAN_CtlCaretPos& caret,
                                      std::vector<std::array<tagPAN_Point, 4>>& boxes) {
  CDOLVControl* control = GetControl();
  if (!control) return false;
  PAN_CtlFileInfo info{};
  control->GetFile(&info);
  const int kind = info.nType;
  std::array<tagPAN_Point, 4> contour{};
  if (kind == 5) {
    // A text document: from the caret's point to the point after the text,
    // raised by one and a half character heights' worth of the width.
    PAN_CtlCaretPos at = caret;
    const tagPAN_Point* p = control->CaretToWorld(&at);
    if (!p) return true;
    const tagPAN_Point start = *p;
    size_t n = 0;  // characters: UTF-16 units less the second halves of pairs
    for (char16_t u : text) n += (u & 0xFC00) != 0xDC00;
    PAN_CtlCaretPos endCaret = caret;
    endCaret.nCol += int32_t(n);
    p = control->CaretToWorld(&endCaret);
    if (!p) return true;
    tagPAN_Point end = *p;
    const double w = std::fabs(end.x - start.x);
    end.y += 1.5 * w / double(n == 0 ? 1 : n);
    contour[0] = {start.x, start.y, 0};
    contour[2] = {end.x, end.y, 0};
  } else if (kind == 3 || kind == 4 || kind == 6) {
    // Cells: the caret's row is the cell number, row by row from 1.
    PAN_CtlDimensions dims{};
    control->GetDims(&dims);
    const long columns = long(dims.nWidth);
    // Without columns there is no cell to have found.
    if (columns <= 0 || caret.nRow < 1) return false;
    const long k = caret.nRow;
    const long row = (k - 1) / columns + 1, column = (k - 1) % columns + 1;
    const double headerW = double(control->GetColWidth(4, 0)), headerH = double(control->GetRowHeight(4, 0));
    const double cellW = double(control->GetColWidth(4, LPARAM(column)));
    const double cellH = double(control->GetRowHeight(4, LPARAM(row)));
    PAN_CtlCaretPos copy = caret;
    const tagPAN_Point* p = control->CaretToWorld(&copy);
    if (!p) return true;
    contour[0] = {p->x + headerW, p->y + headerH, 0};
    contour[2] = {contour[0].x + cellW, contour[0].y + cellH, 0};
  } else {
    return true;
  }
  boxes.clear();
  boxes.push_back(contour);
  return true;
}

bool DOLVContext::fileGetDrawingInfo(const MBString& command, const tagPAN_Rect& range, const MBString& file,
                                     MBString& output) {
  const char* library = LibraryOf(command);
  if (!library) return false;
  const std::string folder = ServerLibraryFolder();
  if (folder.empty()) return false;
  HMODULE module = PANLoadLibrary((folder + "/" + library).c_str());
  if (!module) return false;
  struct Release {
    HMODULE module;
    ~Release() { PANFreeLibrary(module); }
  } release{module};
  auto proc = reinterpret_cast<DrawingInfoProc>(PANGetProcAddress(module, command.c_str()));
  if (!proc) return false;
  const std::string temp = MakePrivateTempFile();
  if (temp.empty()) throw ZEPHException("DOLVContext::fileGetDrawingInfo : no temporary file");
  CTempFile guard(temp.c_str());
  tagPAN_Rect copy = range;
  proc(file.c_str(), m_hWnd, &copy, temp.c_str());
  output = temp.c_str();
  guard.Release();
  return true;
}
