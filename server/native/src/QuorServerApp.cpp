#include "quor/QuorServerApp.h"

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include <boost/thread/thread.hpp>

#include "baseio.h"
#include "ctlbase.h"
#include "quor/DOLVControl.h"
#include "quor/Markup.h"
#include "quor/MemoryPolicy.h"
#include "quor/ZEPHException.h"
#include "versig.h"

using quor::CDOLVControl;

namespace {

CQuorServerApp theApp("QuorServer");

// Folders of the search path are separated so, here.
constexpr char kSearchPathSeparator = ':';

// Whether folder is one of the folders of the search path (with or without
// its last slash).
bool HasSearchFolder(const std::string& path, std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(kSearchPathSeparator, start);
    std::string item = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (item.size() > 1 && item.back() == '/') item.pop_back();
    if (item == folder) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Pause between two attempts to close a busy engine window.
constexpr DWORD kDestroyPause = 20;

// Work a caller hands to the rendering thread, and what it threw.
struct Job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

LRESULT CALLBACK DOLVWindowProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  try {
    switch (msg) {
      case WM_NYX_CREATECONTROL: {
        auto* control = new CDOLVControl;
        // Four numbers as the engine takes them, the hidden window as parent
        // and the wrapper's address as identifier.
        RECT rect{2048, 2048, 680, 440};
        control->Create(rect, hWnd, UINT(reinterpret_cast<uintptr_t>(control)));
        HWND created = control->m_hWnd;
        // A wrapper that got no window is not kept.
        if (!created) delete control;
        return reinterpret_cast<LRESULT>(created);
      }
      case WM_NYX_DESTROYCONTROL: {
        CDOLVControl* control = CDOLVControl::FromHandle(reinterpret_cast<HWND>(l));
        if (!control) return 0;
        // A busy engine is asked again a bounded number of times; when it
        // stays busy the window and its wrapper are kept.
        int done = 0;
        for (int i = 0; i < CQuorServerApp::kDestroyAttempts && !done; ++i) {
          if (i) Sleep(kDestroyPause);
          done = control->DestroyWindow();
        }
        if (done) delete control;
        return done;
      }
      case WM_NYX_RUN: {
        auto* job = reinterpret_cast<Job*>(l);
        if (!job) return 0;
        try {
          (*job->work)();
        } catch (...) {
          job->failure = std::current_exception();
        }
        return 1;
      }
      case WM_NYX_CLONECONTROL: {
        CDOLVControl* control = CDOLVControl::FromHandle(reinterpret_cast<HWND>(l));
        if (!control) return 0;
        CDOLVControl* copy = control->Clone(nullptr, 0);
        return copy ? reinterpret_cast<LRESULT>(copy->m_hWnd) : 0;
      }
      default:
        break;
    }
  } catch (...) {
    return 0;
  }
  return DefWindowProcA(hWnd, msg, w, l);
}

// Registers the window class once per process and creates the hidden window;
// null on failure.
HWND CreateHiddenWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DOLVWindowProc;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "MainMenu";
    wc.lpszClassName = "MainQuorserverWindowClass";
    if (!RegisterClassA(&wc)) return nullptr;
    registered = true;
  }
  HWND hWnd = CreateWindowExA(0, "MainQuorserverWindowClass", "QuorServer", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  if (hWnd) UpdateWindow(hWnd);
  return hWnd;
}

void DOLVThreadProc(CDOLVThread* thread, std::shared_ptr<std::promise<void>> started) {
  thread->m_dwThreadId = GetCurrentThreadId();
  // A daemon: the Java virtual machine need not wait for this thread to end.
  JavaVM* vm = thread->m_pJVM;
  if (vm) {
    JavaVMAttachArgs args{JNI_VERSION_1_8, const_cast<char*>("QuorServer rendering thread"), nullptr};
    vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&thread->m_pEnv), &args);
  }
  HWND hWnd = CreateHiddenWindow();
  thread->m_hWnd = hWnd;
  started->set_value();
  if (hWnd) {
    MSG m;
    for (;;) {
      BOOL r = GetMessageA(&m, nullptr, 0, 0);
      if (r == -1 || r == 0) break;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  if (vm) vm->DetachCurrentThread();
}

// Blocking request to the rendering thread: 0 without a thread or window.
LRESULT Request(CDOLVThread* thread, UINT msg, LPARAM l) {
  if (!thread) return 0;
  HWND hWnd = thread->m_hWnd.load();
  if (!hWnd) return 0;
  return SendMessageA(hWnd, msg, 0, l);
}

}  // namespace

CQuorServerApp* GetApplication() { return &theApp; }

CQuorServerApp::CQuorServerApp(const char* name) : m_strAppName(name ? name : "") {
  SetProfile("QuorServer.ini");
  InitInstance();
}

CQuorServerApp::~CQuorServerApp() { ExitInstance(); }

void CQuorServerApp::InitInstance() {
  // Error boxes, a console of the library's own and log-off events do not
  // exist here: the natives print on the Java process's standard output.
}

int CQuorServerApp::ExitInstance() {
  quor::FreeMarkupLibrary();
  PAN_FreeControls();
  return 0;
}

void CQuorServerApp::SetProfile(const char* name) {
  char path[MAX_PATH] = {};
  m_strProfile = PAN_GetModuleDirFile(path, name) ? path : "";
}

void CQuorServerApp::InitializeLibrary(const std::string& profile) {
  quor::ConfigureAllocator();
  if (!profile.empty()) SetProfile(profile.c_str());
  char bin[MAX_PATH] = {};
  if (PANGetBinDir(bin)) {
    // The search path, whatever its length (the variable's name is not
    // case-sensitive: "Path" is PATH), gains the engine's folder in front,
    // once, as a folder of its own in this system's list form.
    std::string path;
    if (DWORD size = GetEnvironmentVariableA("Path", nullptr, 0)) {
      std::vector<char> value(size + 1, 0);
      GetEnvironmentVariableA("Path", value.data(), DWORD(value.size()));
      path = value.data();
    }
    // An empty folder in the list would stand for the current folder.
    if (!HasSearchFolder(path, bin))
      SetEnvironmentVariableA("Path", path.empty() ? bin : (std::string(bin) + kSearchPathSeparator + path).c_str());
  }
  if (!PAN_LoadControls(m_strProfile.c_str(), "QUORSERVER")) throw ZEPHException("Failed to initialize DOLV!");
}

bool CQuorServerApp::StartDOLVThread(JavaVM* vm) {
  auto* thread = new CDOLVThread;
  thread->m_pJVM = vm;
  m_pThread = thread;
  auto started = std::make_shared<std::promise<void>>();
  std::future<void> ready = started->get_future();
  try {
    boost::thread::attributes attrs;
    attrs.set_stack_size(0x100000);
    thread->m_hThread = new boost::thread(attrs, [thread, started] { DOLVThreadProc(thread, started); });
  } catch (...) {
    return false;
  }
  // Requests made right after the start find the hidden window.
  ready.wait_for(std::chrono::seconds(10));
  return true;
}

HWND CQuorServerApp::CreateDOLVControl() {
  return reinterpret_cast<HWND>(Request(m_pThread, WM_NYX_CREATECONTROL, 0));
}

bool CQuorServerApp::DestroyDOLVControl(HWND hWnd) {
  return Request(m_pThread, WM_NYX_DESTROYCONTROL, reinterpret_cast<LPARAM>(hWnd)) != 0;
}

HWND CQuorServerApp::CreateClone(HWND hWnd) {
  return reinterpret_cast<HWND>(Request(m_pThread, WM_NYX_CLONECONTROL, reinterpret_cast<LPARAM>(hWnd)));
}

void CQuorServerApp::RunForWindow(HWND hWnd, const std::function<void()>& work) {
  CDOLVThread* thread = m_pThread;
  HWND hidden = thread ? thread->m_hWnd.load() : nullptr;
  const DWORD owner = hWnd ? GetWindowThreadProcessId(hWnd, nullptr) : 0;
  if (!hidden || owner == 0 || owner == GetCurrentThreadId() || owner != thread->m_dwThreadId) {
    work();
    return;
  }
  Job job{&work, nullptr};
  if (!SendMessageA(hidden, WM_NYX_RUN, 0, reinterpret_cast<LPARAM>(&job)) && !job.failure)
    throw ZEPHException("CQuorServerApp::RunForWindow : the rendering thread did not run the request");
  if (job.failure) std::rethrow_exception(job.failure);
}

std::string CQuorServerApp::GetProfileStringA(const char* section, const char* key, const char* def) {
  std::vector<char> buffer(8192, 0);
  GetPrivateProfileStringA(section, key, def, buffer.data(), DWORD(buffer.size()), m_strProfile.c_str());
  return std::string(buffer.data());
}

unsigned CQuorServerApp::GetProfileIntA(const char* section, const char* key, int def) {
  return GetPrivateProfileIntA(section, key, def, m_strProfile.c_str());
}

bool CQuorServerApp::WriteProfileStringA(const char* section, const char* key, const char* value) {
  return WritePrivateProfileStringA(section, key, value, m_strProfile.c_str()) != FALSE;
}

std::string CQuorServerApp::GetBaseDir() {
  char dir[MAX_PATH] = {};
  return PANGetLibDir(dir) ? std::string(dir) : std::string();
}

std::string CQuorServerApp::GetBuildInfo() { return std::string(PanGetBuildNumber()) + ":" + PanGetBuildDate(); }

std::string CQuorServerApp::GetJQuorVersion() { return PanGetNyxVersion(); }
