// Shared helpers of the server tests: the server started once (engine loaded
// with a scratch profile, rendering thread running), profile files, and a fake
// engine window that logs what it receives and answers as told.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "ctlbase.h"
#include "ctlbase/panmodel.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"

namespace quortest {

// Loads the engine with the scratch server profile and starts the rendering
// thread (once per process).
void StartServer();
// The scratch server profile in force.
std::string ServerProfile();
// Writes a profile file (INI text) in the scratch folder; its full path.
std::string WriteProfile(const std::string& name, const std::string& text);

// A window of the calling thread that stands in for an engine window.
class FakeEngine {
 public:
  struct Logged {
    UINT msg;
    WPARAM w;
    LPARAM l;
    std::string text;            // l as text (1037, 1109, 1113, 1144)
    PAN_CtlShowEntity entity{};  // 1111 with a record
    LOGFONTA font{};             // 1058
    boost::any value;            // 1134
    uint32_t target = 0;         // 1127, 1134: the node named; 1111 w 1 too
    int16_t action = 0;          // 1111 w 1
    hmatrix matrix{};            // 1127
    PAN_CtlDisplayItem section{};  // 1125
    double number = 0;           // 1118 w -1: the ambient light; w >= 0: the light's x
  };

  FakeEngine();
  ~FakeEngine();
  HWND hwnd() const { return hwnd_; }
  std::vector<Logged> Log(UINT msg) const;
  int Count(UINT msg) const { return int(Log(msg).size()); }
  void ClearLog() { log_.clear(); }

  // Answers.
  int kind = 0;                     // PAN_CTLM_GETINFO
  DWORD mode0 = 0;                  // PAN_CTLM_GETMODE w 0, changed by PAN_CTLM_SETMODE
  DWORD option6 = 0;                // PAN_CTLM_GETOPTION w 6
  LRESULT listCount = 0;            // list messages asked with w 0
  int32_t status = -1;              // PAN_CTLM_GETSTATUS
  uint16_t page = 1;                // PAN_CTLM_GETPAGE, changed by PAN_CTLM_SETPAGE
  uint32_t hints = 0;               // PAN_CTLM_GETFILE
  std::vector<int32_t> displayLists;  // successive answers of PAN_CTLM_GETNUMDISPLAYLISTS
  std::vector<std::string> strings;   // PAN_CTLM_GETSTRING
  std::string profile;              // PAN_CTLM_GETPROFILENAME
  bool deaf = false;                // PAN_CTLM_SIGNALEVENT is not answered
  int16_t colorDepth = 0;           // PAN_CTLM_GETFILE
  // Cell documents: column widths and row heights by index (w 4), and the
  // dimensions (PAN_CTLM_GETDIMS).
  std::vector<LRESULT> colWidths, rowHeights;
  PAN_CtlDimensions dims{};
  tagPAN_Rect pageSize{};           // PAN_CTLM_GETPAGESIZE
  // Seen: the last render request and all of them, and every colour set (w, colour).
  // PAN_CTLM_GETMODELTREE: fills the tree it is given (none: left empty).
  std::function<void(CPanTreeInfo&)> modelTree;
  PAN_CtlRenderOptions rendered{};
  std::vector<PAN_CtlRenderOptions> renders;
  // PAN_CTLM_RENDERONTODC: draws as an engine would (none: nothing).
  std::function<void(const PAN_CtlRenderOptions&)> onRender;
  std::vector<std::pair<WPARAM, COLORREF>> coloursSet;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
  std::vector<Logged> log_;
};

// A context over a fake engine window of the calling thread, whose wrapper
// is attached here; the wrapper leaves before the context goes.
class FakeContext {
 public:
  FakeContext() : context_(new DOLVContext(engine_.hwnd())) { control_.Attach(engine_.hwnd()); }
  ~FakeContext() {
    control_.Detach();
    delete context_;
  }
  FakeEngine& engine() { return engine_; }
  DOLVContext& context() { return *context_; }
  quor::CDOLVControl& control() { return control_; }

 private:
  FakeEngine engine_;
  quor::CDOLVControl control_;
  DOLVContext* context_;
};

}  // namespace quortest
