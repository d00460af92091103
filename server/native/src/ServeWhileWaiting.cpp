// The rendering thread's wait for Java's answers to one document's resource
// requests: it goes on serving the other documents meanwhile.
#include <algorithm>
#include <vector>

#include <windows.h>

#include "ctlbase/panmsgs.h"
#include "quor/DOLVContext.h"
#include "quor/QuorServerApp.h"
#include "quor/Task.h"

namespace quor {
namespace {

// Engine windows whose requests wait while this thread waits inside them,
// innermost last.
thread_local std::vector<HWND> t_waiting;

// Requests that open a document: the engine may ask for resources while it
// handles them, and a wait inside a wait would hold the outer one up.
bool OpensADocument(UINT msg) {
  return msg == PAN_CTLM_SETFILE || msg == PAN_CTLM_SETFILEEX || msg == PAN_CTLM_SETMETAFILE;
}

// The engine windows of the rendering thread: those under its hidden window
// and the top-level ones (clones), the hidden window itself left out.
std::vector<HWND> EngineWindows(DWORD thread, HWND hidden) {
  std::vector<HWND> windows;
  auto add = [](HWND h, LPARAM list) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
    return TRUE;
  };
  EnumThreadWindows(thread, add, reinterpret_cast<LPARAM>(&windows));
  if (hidden) EnumChildWindows(hidden, add, reinterpret_cast<LPARAM>(&windows));
  windows.erase(std::remove(windows.begin(), windows.end(), hidden), windows.end());
  return windows;
}

}  // namespace

bool OnRenderingThread() {
  CQuorServerApp* app = GetApplication();
  CDOLVThread* thread = app ? app->GetDOLVThread() : nullptr;
  return thread && thread->m_dwThreadId == GetCurrentThreadId();
}

void ServeOtherDocuments(ITaskContainer* waiting) {
  CDOLVThread* thread = GetApplication()->GetDOLVThread();
  auto* context = dynamic_cast<DOLVContext*>(waiting);
  struct Waiting {
    explicit Waiting(HWND h) { t_waiting.push_back(h); }
    ~Waiting() { t_waiting.pop_back(); }
  } waitingFor(context ? context->GetWnd() : nullptr);
  // Requests sent to any window of the thread, the hidden window's requests
  // for new, cloned and destroyed contexts among them: their senders wait
  // for the answer. A request sent to the waiting document finds the window
  // without a document (the open cleared it first); the engine keeps the
  // document it is opening to itself until the open ends.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  // Requests posted to the other documents' windows, in the order of each
  // window. A window whose next request opens a document keeps it, and what
  // follows it, until this wait ends.
  for (HWND h : EngineWindows(thread->m_dwThreadId, thread->m_hWnd.load())) {
    if (std::find(t_waiting.begin(), t_waiting.end(), h) != t_waiting.end()) continue;
    for (;;) {
      if (!PeekMessageA(&msg, h, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE) || msg.message == WM_QUIT ||
          OpensADocument(msg.message))
        break;
      if (!PeekMessageA(&msg, h, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

}  // namespace quor
