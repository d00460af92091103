// Library entry points, load counting, the window classes and the window
// procedure with its message table.
#include <cstring>

#include <afxwin.h>
#include <baseio.h>
#include <ctlbase.h>

#include "database.h"
#include "dolv.h"
#include "thumbctl.h"

#ifndef SBS_VERT
#define SBS_VERT 0x0001
#endif

namespace thumb {

namespace {

// The process-wide load count lives in the base library's atom table.
constexpr DWORD kLoadCountKey = 0x1451CC56;
constexpr int kProcesses = 32;

// One process that loaded the library and the INI file it named.
struct ProcEntry {
  uint32_t key;
  char ini[260];
};

HGLOBAL g_procTable = nullptr;
HINSTANCE g_instance = nullptr;

uint32_t ProcessKey() { return uint32_t(reinterpret_cast<uintptr_t>(GetCurrentProcess())); }

int LoadCount() { return int(PanFindAtom(kLoadCountKey)); }
void SetLoadCount(int n) { PanAddAtom(kLoadCountKey, n); }

// Records the process's INI path; an existing entry stays, a full table takes nothing.
void RecordProcess(const char* ini) {
  if (!g_procTable) return;
  auto* t = static_cast<ProcEntry*>(GlobalLock(g_procTable));
  uint32_t key = ProcessKey();
  ProcEntry* free = nullptr;
  bool found = false;
  for (int i = 0; i < kProcesses; ++i) {
    if (t[i].key == key) found = true;
    if (!t[i].key && !free) free = &t[i];
  }
  if (!found && free) {
    free->key = key;
    PanStrncpy(free->ini, ini, sizeof free->ini);
  }
  GlobalUnlock(g_procTable);
}

void ClearProcess() {
  if (!g_procTable) return;
  auto* t = static_cast<ProcEntry*>(GlobalLock(g_procTable));
  for (int i = 0; i < kProcesses; ++i)
    if (t[i].key == ProcessKey()) std::memset(&t[i], 0, sizeof t[i]);
  GlobalUnlock(g_procTable);
}

bool RegisterClasses() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = THUMB_CtlWndProc;
  wc.cbWndExtra = 16;
  wc.hInstance = g_instance;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = THUMB_TOPLEVEL_CLASS;
  if (!RegisterClassA(&wc)) return false;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpszClassName = THUMB_CHILD_CLASS;
  if (!RegisterClassA(&wc)) {
    UnregisterClassA(THUMB_TOPLEVEL_CLASS, g_instance);
    return false;
  }
  return true;
}

LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  CThumbCtl* ctl = FromWindow(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(l);
      auto* made = cs ? static_cast<CThumbCtl*>(cs->lpCreateParams) : nullptr;
      if (made && !made->database) made->database = new CThumbDatabase;
      return 0;
    }
    case WM_NCCALCSIZE:
      return 0;
    case WM_SIZE:
      if (ctl) ctl->Resize(LOWORD(l), HIWORD(l));
      return 0;
    case WM_PAINT:
      if (ctl) {
        RECT r{};
        GetUpdateRect(hwnd, &r, FALSE);
        ctl->Paint(r);
      } else {
        ValidateRect(hwnd, nullptr);
      }
      return 0;
    case WM_KEYDOWN:
      if (ctl) ctl->OnKeyDown(w);
      return 0;
    case WM_VSCROLL:
      if (ctl) ctl->VScroll(LOWORD(w), HIWORD(w));
      return 0;
    case WM_LBUTTONDOWN:
      if (ctl) ctl->OnLButtonDown(w, GET_X_LPARAM(l), GET_Y_LPARAM(l));
      return 0;
    case WM_LBUTTONUP:
      if (ctl) ctl->OnLButtonUp();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (ctl) ctl->OnLButtonDblClk(GET_X_LPARAM(l), GET_Y_LPARAM(l));
      return 0;
    case WM_NCDESTROY:
      // A window destroyed without THUMB_CTLM_DESTROY still lets go of its files.
      if (ctl) {
        SetWindowLongPtrA(hwnd, 0, 0);
        ctl->Release();
        delete ctl;
      }
      break;
    default:
      if (msg >= 1055 && msg <= 1107) return ctl ? ctl->Dispatch(msg, w, l) : 0;
      break;
  }
  return DefWindowProcA(hwnd, msg, w, l);
}

}  // namespace

CThumbCtl* FromWindow(HWND hwnd) {
  return hwnd ? reinterpret_cast<CThumbCtl*>(GetWindowLongPtrA(hwnd, 0)) : nullptr;
}

std::string CThumbCtl::ProfilePath() const {
  std::string out;
  if (!g_procTable) return out;
  auto* t = static_cast<const ProcEntry*>(GlobalLock(g_procTable));
  for (int i = 0; i < kProcesses; ++i)
    if (t[i].key == ProcessKey()) {
      out.assign(t[i].ini, strnlen(t[i].ini, sizeof t[i].ini));
      break;
    }
  GlobalUnlock(g_procTable);
  return out;
}

CThumbCtl::CThumbCtl() {
  font.lfWeight = FW_MEDIUM;
  if (GetSystemMetrics(SM_DBCSENABLED)) {
    font.lfCharSet = 128;  // SHIFTJIS_CHARSET
    font.lfPitchAndFamily = FF_ROMAN | VARIABLE_PITCH;
    static const char gothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
    PanStrncpy(font.lfFaceName, gothic, sizeof font.lfFaceName);
  } else {
    PanStrncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName);
  }
  MakeFont();
  ComputeCellSize();
}

CThumbCtl::~CThumbCtl() { Release(); }

void CThumbCtl::Release() {
  if (database) {
    database->Close();
    delete database;
    database = nullptr;
  }
  ReleaseEngine();
  for (IconImage& i : icons)
    if (i.image) GlobalFree(i.image);
  icons.clear();
  if (fontHandle) DeleteObject(fontHandle);
  fontHandle = nullptr;
  heldItem.Reset();
}

LRESULT CThumbCtl::Notify(UINT code, WPARAM w, LPARAM l) {
  HWND target = notifyWindow ? notifyWindow : GetParent(window);
  return target ? SendMessageA(target, code, w, l) : 0;
}

LRESULT CThumbCtl::Dispatch(UINT msg, WPARAM w, LPARAM l) {
  void* p = reinterpret_cast<void*>(l);
  switch (msg) {
    case THUMB_CTLM_GETFOLDERCOUNT:
      return GetFolderCount(static_cast<int32_t*>(p));
    case THUMB_CTLM_GETFOLDERENTRY:
      return GetFolderEntry(int(int32_t(w)), static_cast<THUMB_FolderEntry*>(p));
    case THUMB_CTLM_GETCOUNT:
      if (!p) return 1;
      *static_cast<int32_t*>(p) = count;
      return 0;
    case THUMB_CTLM_SHOWFOLDER:
      return p ? ShowFolder(w, static_cast<const char*>(p), false) : 1;
    case THUMB_CTLM_GETITEM: {
      if (!p) return 1;
      auto* info = static_cast<THUMB_ItemInfo*>(p);
      int32_t index = int32_t(w);
      // A negative index asks for item -index-1 with its images; the control
      // keeps them until the next request or its release.
      CThumbnail plain;
      CThumbnail& item = index < 0 ? heldItem : plain;
      int position = index < 0 ? -(index + 1) : index;
      if (database) database->Read(item, position, index < 0);
      else item.Reset();
      item.ToItemInfo(*info);
      return 0;
    }
    case THUMB_CTLM_GETITEMFILEINFO: {
      if (!p) return 1;
      CThumbnail item;
      if (database) database->Read(item, int(int32_t(w)), false);
      std::memcpy(p, &item.fileInfo, sizeof item.fileInfo);
      return 0;
    }
    case THUMB_CTLM_GETSTYLE:
      if (!p) return 1;
      *static_cast<uint32_t*>(p) = style;
      return 0;
    case THUMB_CTLM_SETSTYLE:
      style = uint32_t(l);
      return 0;
    case THUMB_CTLM_GETUSERWORD:
      if (!p) return 1;
      *static_cast<uint32_t*>(p) = userWord;
      return 0;
    case THUMB_CTLM_SETUSERWORD:
      userWord = uint32_t(l);
      return 0;
    case THUMB_CTLM_PAINTRECT:
      if (p) Paint(*static_cast<const RECT*>(p));
      return 0;
    case THUMB_CTLM_RENDERITEM: {
      auto* ro = static_cast<const PAN_CtlRenderOptions*>(p);
      int32_t index = int32_t(w);
      if (ro && window && database && index >= 0 && index < count) {
        CThumbnail item;
        if (database->Read(item, index, true)) item.DrawCell(ro->hDC, ro->rcDest, *this, false, false, true);
      }
      return 0;
    }
    case THUMB_CTLM_SIZE:
      Resize(LOWORD(l), HIWORD(l));
      return 0;
    case THUMB_CTLM_VSCROLL:
      VScroll(int(w), LOWORD(l));
      return 0;
    case THUMB_CTLM_GETSELCOUNT:
      if (!p) return 1;
      *static_cast<int16_t*>(p) = int16_t(SelectedCount());
      return 0;
    case THUMB_CTLM_GETSELRANGES:
      return GetSelRanges(static_cast<THUMB_SelRanges*>(p));
    case THUMB_CTLM_SELECTRANGE:
      return SelectRange(w, static_cast<const THUMB_RangeRequest*>(p));
    case THUMB_CTLM_CLEARSELECTION:
      std::fill(states.begin(), states.end(), kPlain);
      return 0;
    case THUMB_CTLM_GETFONT:
      if (!p) return 1;
      std::memcpy(p, &font, sizeof font);
      return 0;
    case THUMB_CTLM_SETFONT: {
      if (!p) return 1;
      LONG height = font.lfHeight;
      std::memcpy(&font, p, sizeof font);
      font.lfHeight = height;
      MakeFont();
      return 0;
    }
    case THUMB_CTLM_GETROWPITCH:
    case THUMB_CTLM_GETCOLPITCH:
    case THUMB_CTLM_CLIENTTODOC:
    case THUMB_CTLM_DOCTOCLIENT:
    case THUMB_CTLM_GETITEMPOS:
    case THUMB_CTLM_HITTEST:
    case THUMB_CTLM_GETEXTENTS:
    case THUMB_CTLM_GETGRIDSIZE:
      return CoordinateMessage(msg, w, l);
    case 1090:
      return 1;
    case THUMB_CTLM_GETCOLOR:
      if (!p) return 1;
      *static_cast<COLORREF*>(p) = LOWORD(w) ? background : cellFill;
      return 0;
    case THUMB_CTLM_SETCOLOR:
      return SetColour(w, static_cast<const COLORREF*>(p));
    case THUMB_CTLM_DESTROY: {
      HWND h = window;
      SetWindowLongPtrA(h, 0, 0);
      Release();
      delete this;
      return 0;
    }
    case THUMB_CTLM_GETCURRENT: {
      if (!p) return 1;
      auto* c = static_cast<THUMB_Current*>(p);
      c->nReserved1 = 1;
      c->nReserved2 = 1;
      c->nItem = current;
      return 0;
    }
    case THUMB_CTLM_SETCURRENT:
      if (!p) return 1;
      current = static_cast<const THUMB_Current*>(p)->nItem;
      return 0;
    case THUMB_CTLM_SORT:
      return SortItems(w);
    case THUMB_CTLM_REFRESH:
      return Refresh(w, l);
    case THUMB_CTLM_ABORT:
      stop = true;
      return 0;
    case THUMB_CTLM_GETPROPERTY:
      return GetProperty(LOWORD(w), l);
    case THUMB_CTLM_SETPROPERTY:
      return SetProperty(LOWORD(w), l);
    default:
      return 0;  // accepted, no effect
  }
}

}  // namespace thumb

using namespace thumb;

extern "C" {

int WINAPI PAN_LoadThumbControls(const char* iniPath, const char* loaderArgument) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!g_instance) g_instance = AfxGetInstanceHandle();
  const char* ini = iniPath ? iniPath : "ctlbase.ini";
  int n = LoadCount();
  if (n > 0) {
    SetLoadCount(n + 1);
    RecordProcess(ini);
    return 1;
  }
  PAN_LoadControls(iniPath, loaderArgument);
  // An engine that did not load leaves its code for the caller to read.
  if (PAN_GetCtlErrorCode() != 0) return 0;
  if (!g_procTable) g_procTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kProcesses * sizeof(ProcEntry));
  if (!RegisterClasses()) return 0;
  SetLoadCount(1);
  RecordProcess(ini);
  return 1;
}

int WINAPI PAN_FreeThumbControls(void) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  int n = LoadCount();
  // Nothing is loaded: nothing to release a second time.
  if (n <= 0) return 1;
  SetLoadCount(n - 1);
  ClearProcess();
  if (n - 1 == 0) {
    PAN_FreeControls();
    if (g_procTable) GlobalFree(g_procTable);
    g_procTable = nullptr;
    UnregisterClassA(THUMB_TOPLEVEL_CLASS, g_instance);
    UnregisterClassA(THUMB_CHILD_CLASS, g_instance);
  }
  return 1;
}

HWND WINAPI PAN_CreateThumbControl(HWND parent, int flags, const THUMB_Placement* placement, int, int) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CThumbCtl* ctl = nullptr;
  HWND hwnd = nullptr;
  try {
    ctl = new CThumbCtl;
    THUMB_Placement at = placement ? *placement : THUMB_Placement{0, 0, 100, 100};
    if (parent && IsWindow(parent) && (flags & 0xFFFF)) {
      hwnd = CreateWindowExA(0, THUMB_CHILD_CLASS, "ZEPHCTHUMBWINDOW", WS_CHILD | WS_VSCROLL | WS_HSCROLL, at.x, at.y,
                             at.cx, at.cy, parent, nullptr, g_instance, ctl);
    } else if (!parent) {
      hwnd = CreateWindowExA(0, THUMB_TOPLEVEL_CLASS, "ZEPHTHUMBWINDOW",
                             WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, at.x, at.y, at.cx, at.cy, nullptr, nullptr,
                             g_instance, ctl);
    }
    if (!hwnd) {
      delete ctl;
      return nullptr;
    }
    ShowWindow(hwnd, SW_HIDE);
    ctl->scrollBar = CreateWindowExA(0, "scrollbar", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd,
                                     nullptr, g_instance, nullptr);
    if (ctl->scrollBar) {
      SetScrollRange(ctl->scrollBar, SB_CTL, 0, 255, FALSE);
      SetScrollPos(ctl->scrollBar, SB_CTL, 0, FALSE);
    }
    ctl->window = hwnd;
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(ctl));
    return hwnd;
  } catch (...) {
    if (hwnd) DestroyWindow(hwnd);
    delete ctl;
    return nullptr;
  }
}

LRESULT CALLBACK THUMB_CtlWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Engine failures end the message they happened in, never the caller.
  try {
    return WindowProc(hwnd, msg, w, l);
  } catch (CDOLVException*) {
  } catch (...) {
  }
  return msg >= 1055 && msg <= 1107 ? 1 : 0;
}

}  // extern "C"
