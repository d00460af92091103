// What script commands hand to subsystems that are not in the program yet:
// converting with the stored output settings, the ECAD bill-of-materials
// export and the 3D mass-property export.
//
// Each target is a replaceable function. The subsystem that does the work
// installs its function when it comes; until then a command that needs one
// keeps its request here, tells the log that it waits, and does nothing
// more.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

class CNyxView;

// The ECAD bill of materials of a document, exported as a package file.
struct NyxEcadBomExport {
  CString file;        // may be empty: the exporter chooses
  CString format;      // upper case, e.g. "CSV"
  int scope = 0;       // 1: the design's own parts only
  CString attributes;  // as written
};

struct NyxScriptTargets {
  std::function<BOOL(CNyxView* view)> convertWithOutputOptions;
  std::function<BOOL(CNyxView* view, const NyxEcadBomExport& request)> exportEcadBom;
  std::function<BOOL(CNyxView* view, LPCSTR file)> exportMassProperties;
};

// The program's targets (empty functions where nothing is installed).
NyxScriptTargets& GetNyxScriptTargets();

// Requests that found no target, oldest first: the command's keyword and
// what it asked for, as one line.
std::vector<CString>& GetNyxWaitingRequests();
// Keeps a request and tells the log which subsystem it waits for.
void NyxKeepWaitingRequest(LPCSTR request, LPCSTR waitsFor);
