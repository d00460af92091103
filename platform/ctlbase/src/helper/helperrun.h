// Helper programs of the engine: a library that reads outside data and may
// crash or hang on a bad file (the mesh import, the PDF scan) runs in a
// short-lived program beside this library, which writes its progress and
// its result as frames (helper/frames.h). A fault of the library ends only
// the helper.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ctlbase/document.h"

namespace ctlbase::helper {

struct Limits {
  // A helper that neither writes nor uses the processor for this long is
  // stuck.
  int stallSeconds = 30;
  // A helper that writes nothing for this long is stuck however busy it is
  // (0: no such limit).
  int quietSeconds = 0;
  // Wall-clock seconds and resident megabytes (the helper's own and those of
  // the children it waited for) it may use; past them it is ended (0: no
  // such limit).
  double seconds = 0;
  size_t megabytes = 0;
};

// What came of a helper's run.
struct Outcome {
  int startError = 0;       // errno when the program could not be started
  bool interrupted = false; // the load context asked to stop
  bool stuck = false;
  bool overTime = false;    // ended past Limits::seconds
  bool overMemory = false;  // ended past Limits::megabytes, or held more between two looks
  int signal = 0;           // the signal that ended it, 0 none
  char kind = 0;            // the kind of its result frame, 0 when none came
  std::string body;         // the result frame's body
};

// Frames a helper writes about its work before its result (the stage it is
// at, notes): `side` is handed each frame and answers whether it was one
// (else it is the result).
using SideFrames = std::function<bool(char kind, const std::string& body)>;

// The program `name` beside this library.
std::string ProgramBesideLibrary(const char* name);

// Runs the helper program `name` (beside this library) with `args`, its
// standard input read from `input` (a descriptor at offset 0, or -1 for
// none), its standard output on /dev/null and its descriptor 3 a pipe. Its
// progress bytes, and every second of silence, ask ctx.Progress(status) (at
// most ten times a second); a false answer ends the helper. The helper is a
// program started afresh, not a fork of the caller: a fork of a process
// with other threads (a renderer's workers, say) inherits the locks they
// held at that moment, and the library's first allocation could wait for
// one of them forever. In sanitizer builds a fault of the library it runs
// ends it by its signal, not with a report of ours. The helper is ended
// once its result is read.
Outcome Run(const char* name, const std::vector<std::string>& args, int input, LoadContext& ctx,
            const char* status, Limits limits = {}, const SideFrames& side = nullptr);

}  // namespace ctlbase::helper
