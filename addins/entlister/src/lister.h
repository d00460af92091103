// The entity lister's run: open the drawing, pick or take a box, ask the
// engine for its entities and report them to a file or a dialog.
#pragma once

#include <windows.h>

#include <string>

namespace entlister {

void ListEntities(const char* path, HWND window, const double* pickBox, const char* outputPath);

// Texts of the lister's string table by id (256 caption, 258, 260 to 264).
const char* ListerText(int id);

// The dialog that shows a report; implemented with the class library.
// Runs modally; init is called once its edit control exists (write the report
// and highlight), done when it closes however it closes.
class ReportDialogHooks {
 public:
  virtual ~ReportDialogHooks() = default;
  virtual void OnReportDialogOpen(HWND edit) = 0;
  virtual void OnReportDialogClosed() = 0;
};
void RunReportDialog(HWND owner, ReportDialogHooks& hooks);

}  // namespace entlister
