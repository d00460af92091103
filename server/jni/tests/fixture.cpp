// Test helpers of the rendering server: scratch profiles, the server started
// once, and a fake engine window that answers and logs engine messages.
#include "fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "ctlbase/panattrib.h"
#include "ctlbase/panmodel.h"
#include "jvm.h"
#include "quor/QuorServerApp.h"
#include "quor/TreeModifier.h"
#include "solidlib/pantreeinfo.h"

namespace quortest {

std::string WriteProfile(const std::string& name, const std::string& text) {
  std::string path = (std::filesystem::current_path() / name).string();
  std::ofstream(path) << text;
  return path;
}

std::string ServerProfile() { return (std::filesystem::current_path() / "QuorServer.ini").string(); }

void StartServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    WriteProfile("QuorServer.ini", "[OPTIONS]\n");
    GetApplication()->InitializeLibrary(ServerProfile());
    ASSERT_TRUE(GetApplication()->StartDOLVThread(Jvm()));
  });
}

namespace {

const char kFakeClass[] = "QuorFakeEngine";

void RegisterFake(WNDPROC proc) {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = kFakeClass;
  RegisterClassA(&wc);
  done = true;
}

}  // namespace

FakeEngine::FakeEngine() {
  RegisterFake(Proc);
  hwnd_ = CreateWindowExA(0, kFakeClass, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(hwnd_, 0, reinterpret_cast<LONG_PTR>(this));
}

FakeEngine::~FakeEngine() {
  if (IsWindow(hwnd_)) {
    SetWindowLongPtrA(hwnd_, 0, 0);
    DestroyWindow(hwnd_);
  }
}

std::vector<FakeEngine::Logged> FakeEngine::Log(UINT msg) const {
  std::vector<Logged> out;
  for (const auto& e : log_)
    if (e.msg == msg) out.push_back(e);
  return out;
}

LRESULT CALLBACK FakeEngine::Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<FakeEngine*>(GetWindowLongPtrA(h, 0));
  if (!self || msg < WM_USER) return DefWindowProcA(h, msg, w, l);
  Logged e{msg, w, l, {}, {}, {}, {}, 0, 0, {}, {}, 0};
  void* p = reinterpret_cast<void*>(l);
  LRESULT result = 0;
  switch (msg) {
    case PAN_CTLM_SETFILE:
    case PAN_CTLM_SETFORMATDEVICE:
    case PAN_CTLM_SETPROFILENAME:
    case PAN_CTLM_SETPASSWORD:
      if (p) e.text = static_cast<const char*>(p);
      break;
    case PAN_CTLM_SHOWENTITY:
      if (p && w == 1) {
        auto* r = static_cast<PAN_CtlShowEntityRef*>(p);
        if (auto* ref = boost::any_cast<PAN_EntityRef>(&r->entity)) e.target = uint32_t(ref->first);
        e.action = r->nAction;
      } else if (p) {
        e.entity = *static_cast<PAN_CtlShowEntity*>(p);
      }
      break;
    case PAN_CTLM_GETMODE:
      if (w == 0 && p) *static_cast<DWORD*>(p) = self->mode0;
      break;
    case PAN_CTLM_SETMODE:
      if (w == 0) self->mode0 = DWORD(l);
      break;
    case PAN_CTLM_SETTRANSFORM: {
      auto* r = static_cast<PAN_CtlTransform*>(p);
      if (auto* any = static_cast<boost::any*>(r->pEntity))
        if (auto* ref = boost::any_cast<PAN_EntityRef>(any)) e.target = uint32_t(ref->first);
      e.matrix = r->Matrix;
      break;
    }
    case PAN_CTLM_GETMODELTREE:
      if (self->modelTree) self->modelTree(*static_cast<PAN_CtlModelTreeRequest*>(p)->pInfo);
      break;
    case PAN_CTLM_SETDISPLAYITEM:
      e.section = *static_cast<PAN_CtlDisplayItem*>(p);
      break;
    case PAN_CTLM_SET3DLIGHTS:
      if (WPARAM(-1) == w) e.number = *static_cast<double*>(p);
      else if (p && w != WPARAM(-2)) e.number = static_cast<quor::tagPAN_CtlLightSource*>(p)->position.x;
      break;
    case PAN_CTLM_SETBASEFONT:
      e.font = *static_cast<LOGFONTA*>(p);
      break;
    case PAN_CTLM_SETATTRIBUTE:
      e.value = static_cast<PAN_CtlAttribRequest*>(p)->value;
      e.text = static_cast<PAN_CtlAttribRequest*>(p)->key;
      if (auto* ref = boost::any_cast<PAN_EntityRef>(&static_cast<PAN_CtlAttribRequest*>(p)->target))
        e.target = uint32_t(ref->first);
      break;
    case PAN_CTLM_GETINFO:
      static_cast<PAN_CtlInfo*>(p)->nType = self->kind;
      break;
    case PAN_CTLM_GETOPTION:
      if (w == 6) *static_cast<DWORD*>(p) = self->option6;
      break;
    case PAN_CTLM_GETSTATUS:
      *static_cast<int32_t*>(p) = self->status;
      break;
    case PAN_CTLM_GETPAGE:
      *static_cast<DWORD*>(p) = self->page;
      break;
    case PAN_CTLM_SETPAGE:
      self->page = uint16_t(w);
      break;
    case PAN_CTLM_GETFILE: {
      if (w == 1) break;  // no custom properties
      auto* fi = static_cast<PAN_CtlFileInfo*>(p);
      fi->nType = self->kind;
      fi->dwHints = self->hints;
      fi->nColorDepth = self->colorDepth;
      break;
    }
    case PAN_CTLM_GETCOLWIDTH:
    case PAN_CTLM_GETROWHEIGHT: {
      const auto& sizes = msg == PAN_CTLM_GETCOLWIDTH ? self->colWidths : self->rowHeights;
      if (w == 4 && size_t(l) < sizes.size()) result = sizes[size_t(l)];
      break;
    }
    case PAN_CTLM_GETPAGESIZE:
      *static_cast<tagPAN_Rect*>(p) = self->pageSize;
      break;
    case PAN_CTLM_GETDIMS:
      *static_cast<PAN_CtlDimensions*>(p) = self->dims;
      break;
    case PAN_CTLM_GETNUMDISPLAYLISTS:
      if (!self->displayLists.empty()) {
        *static_cast<int32_t*>(p) = self->displayLists.front();
        self->displayLists.erase(self->displayLists.begin());
      }
      break;
    case PAN_CTLM_GETSTRING:
      if (w == WPARAM(-1))
        *static_cast<int32_t*>(p) = int32_t(self->strings.size());
      else
        std::strncpy(static_cast<char*>(p), self->strings.at(w).c_str(), MAX_PATH);
      break;
    case PAN_CTLM_GETPROFILENAME:
      std::strncpy(static_cast<char*>(p), self->profile.c_str(), w);
      break;
    case PAN_CTLM_GETRESOURCEINFOSTATE:
    case PAN_CTLM_GETXREFSTATE:
    case PAN_CTLM_GETBLOCKNAMES:
    case PAN_CTLM_GETLINKS:
    case PAN_CTLM_GETLAYERSTATE:
      result = (w & 0xFFFF) == 0 ? self->listCount : LRESULT(w & 0xFFFF);
      break;
    case PAN_CTLM_SIGNALEVENT:
      if (!self->deaf) SetEvent(reinterpret_cast<HANDLE>(l));
      break;
    case PAN_CTLM_RENDERONTODC:
      self->rendered = *static_cast<PAN_CtlRenderOptions*>(p);
      self->renders.push_back(self->rendered);
      if (self->onRender) self->onRender(self->rendered);
      break;
    case PAN_CTLM_SETFGBGCOLOR:
      self->coloursSet.emplace_back(w, *static_cast<COLORREF*>(p));
      break;
    default:
      break;
  }
  self->log_.push_back(std::move(e));
  return result;
}

}  // namespace quortest
