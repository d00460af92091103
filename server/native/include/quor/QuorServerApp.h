// The process's application object and its rendering thread. Every engine
// window of the process is created, cloned and destroyed by the one rendering
// thread, which Java threads ask by blocking window sends to its hidden
// window.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <jni.h>
#include <windows.h>

namespace boost {
class thread;
}

// Requests to the rendering thread's hidden window.
#define WM_NYX_CREATECONTROL (WM_USER + 201)   // 1225: -> new engine window or 0
#define WM_NYX_DESTROYCONTROL (WM_USER + 202)  // 1226: l window -> non-zero when destroyed
#define WM_NYX_CLONECONTROL (WM_USER + 203)    // 1227: l window -> its clone or 0
#define WM_NYX_RUN (WM_USER + 204)             // 1228: l a job (RunForWindow) -> 1

// The rendering thread. Created once and kept until the process ends.
class CDOLVThread {
 public:
  boost::thread* m_hThread = nullptr;
  DWORD m_dwThreadId = 0;
  std::atomic<HWND> m_hWnd{nullptr};  // written once by the thread itself
  JavaVM* m_pJVM = nullptr;           // set before the thread runs
  JNIEnv* m_pEnv = nullptr;           // used by the thread only
};

class CQuorServerApp {
 public:
  explicit CQuorServerApp(const char* name);
  // Member by member; the thread object by pointer.
  CQuorServerApp(const CQuorServerApp&) = default;
  CQuorServerApp& operator=(const CQuorServerApp&) = default;
  ~CQuorServerApp();

  // Starts the engine with the profile (empty: the one in force); throws
  // ZEPHException "Failed to initialize DOLV!" when it does not start.
  void InitializeLibrary(const std::string& profile);
  // Creates and starts the rendering thread; true when the thread exists.
  // Returns at once: requests made before its window exists get 0.
  bool StartDOLVThread(JavaVM* vm);
  CDOLVThread* GetDOLVThread() { return m_pThread; }

  // Requests to the rendering thread; 0 (or false) without a thread or window.
  HWND CreateDOLVControl();
  bool DestroyDOLVControl(HWND hWnd);
  HWND CreateClone(HWND hWnd);
  // Runs work on the thread of the engine window: on the rendering thread
  // as one request, so that the engine messages it sends are calls on the
  // window's own thread rather than round trips of the caller each; at once
  // when the window is the calling thread's (or no rendering thread owns
  // it). Whatever work throws is thrown here.
  void RunForWindow(HWND hWnd, const std::function<void()>& work);

  // The server profile. Values are read through a buffer of 8192 bytes.
  std::string GetProfileStringA(const char* section, const char* key, const char* def);
  unsigned GetProfileIntA(const char* section, const char* key, int def);
  bool WriteProfileStringA(const char* section, const char* key, const char* value);
  const std::string& GetINIFileName() const { return m_strProfile; }

  std::string GetBaseDir();
  std::string GetBuildInfo();
  std::string GetJQuorVersion();

  // How many times the rendering thread asks a busy engine window to close
  // before the destroy request gives up (and replies 0).
  static constexpr int kDestroyAttempts = 50;

 private:
  void SetProfile(const char* name);
  void InitInstance();
  int ExitInstance();

  std::string m_strAppName;
  std::string m_strProfile;
  CDOLVThread* m_pThread = nullptr;
};

// The single application object; never null.
CQuorServerApp* GetApplication();
