// Exporting the active markup (as a markup file, DXF, DWG or DGN) and
// opening a consolidated markup as the active one.
#include <MarkupView.h>
#include <MrkUserData.h>
#include <NyxFileDialog.h>
#include <NyxMarkupControl.h>
#include <NyxMarkupFile.h>
#include <UserDataSets.h>
#include <baseio.h>
#include <noteconv.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

// Exports the active markup and opens a consolidated one. ExportMarkup asks for a path and type
// until an export succeeds or the user cancels; ExportMarkupTo saves the markup to a temporary
// file, then copies that or hands it to the converter behind s_pfnExport. OpenConsolidatedMarkup
// hides the open markups before it loads the new file.
CMarkupView::MarkupExporter CMarkupView::s_pfnExport = &MarkupToXXX;

namespace {

// Copies source over target through a new file beside it, renamed into place.
bool CopyBeside(const std::string& source, const std::string& target) {
  std::random_device rd;
  // The new file lies in the target's folder, as in "plan.001.~4711.tmp", because a rename does
  // not work across file systems.
  std::string temporary = target + ".~" + std::to_string(rd() % 1000000) + ".tmp";
  std::error_code error;
  if (fs::exists(temporary, error)) return false;
  if (!fs::copy_file(source, temporary, error)) return false;
  // The rename replaces an existing target in one step; if it fails, the copy is removed and the
  // target stays as it was.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

int CMarkupView::ExportMarkupTo(int format, int version, LPCSTR output) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow() || !output || !*output) return 0;
  // Has to come before the temporary save, which is what gets exported.
  if (m_pUserDataSets) m_pUserDataSets->SaveMarkupSets(markup->GetActiveMarkupIndex());
  char temporary[MAX_PATH + 32] = {};
  if (!PanMakeTmpName(temporary) ||
      !markup->SendMsg(MRK_CTLM_SAVEMARKUP, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(temporary)))) {
    // The name may exist although the save failed. The report names no path, as the target was not
    // touched.
    if (*temporary) PanUnlink(temporary);
    ReportSaveError(nullptr, TRUE);
    return 0;
  }
  // The target is replaced only by a whole new file: a failed conversion
  // leaves what was there.
  INyxViewDocument* doc = GetViewDocument();
  CString documentPath = doc ? doc->GetFilePath() : CString();
  int result = 0;
  if (format == 0) result = CopyBeside(temporary, output) ? 1 : 0;
  else if (s_pfnExport) result = s_pfnExport(format, documentPath, temporary, output, version, 0);
  PanUnlink(temporary);
  if (!result) ReportSaveError(output, TRUE);
  return result;
}

// Returns 1 after an export and 0 when the user cancels.
int CMarkupView::ExportMarkup(CWnd* owner) {
  INyxViewDocument* doc = GetViewDocument();
  CString filter = "Markup Files (*.*)|*.*|";
  // Without a document, or with one of type 7, the markup file is the one type offered.
  if (doc && doc->GetDocType() != 7)
    filter += "DXF Output (*.dxf)|*.dxf|AutoCAD DWG R12 Output (*.dwg)|*.dwg|AutoCAD DWG R13 Output (*.dwg)|*.dwg|"
              "AutoCAD DWG R14 Output (*.dwg)|*.dwg|Microstation DGN Output (*.dgn)|*.dgn|";
  filter += "|";
  CNyxFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, owner ? owner : this);
  CWinApp* app = AfxGetApp();
  CString start;
  if (app && app->GetProfileInt("Options", "StartInDir", 0) != 0) {
    std::error_code error;
    start = fs::current_path(error).c_str();
  } else if (app) {
    start = app->GetProfileString("Options", "LastOpenPath", "");
  }
  if (!start.IsEmpty()) dlg.m_ofn.lpstrInitialDir = start;
  for (;;) {
    if (dlg.DoModal() != IDOK) return 0;
    // Rows of format and version in the order of the filters: filter 4, DWG R13, is row 3 and
    // gives format 2, version 2. A change to the filter list must be made here too.
    static const int kFormats[6][2] = {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}};
    // The filter index counts from 1; a value outside 1 to 6 falls back to the plain markup file.
    int type = dlg.m_ofn.nFilterIndex >= 1 && dlg.m_ofn.nFilterIndex <= 6 ? int(dlg.m_ofn.nFilterIndex) - 1 : 0;
    CString output = dlg.GetPathName();
    if (!ExportMarkupTo(kFormats[type][0], kFormats[type][1], output)) continue;
    std::error_code error;
    if (app && fs::exists((LPCSTR)output, error))
      app->WriteProfileString("Options", "LastOpenPath", fs::path((LPCSTR)output).parent_path().c_str());
    return 1;
  }
}

int CMarkupView::OpenConsolidatedMarkup(LPCSTR path) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow() || !path || !*path) return 0;
  int active = markup->GetActiveMarkupIndex();
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    // The property is set on the active markup, so the markups are made active in turn to hide
    // them.
    markup->SetActiveMarkup(i);
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 0);
  }
  markup->SetActiveMarkup(active);
  INyxViewDocument* doc = GetViewDocument();
  CNyxMarkupFile file;
  file.m_strPath = path;
  file.m_nKind = CNyxMarkupFile::kMarkupKind;
  file.m_pDocFile = doc ? doc->GetDocumentFileRecord() : nullptr;
  int before = markup->GetMarkupCount();
  LoadMarkupFile(&file, FALSE);
  // Success is read from the number of markups, which grows when the file has been loaded.
  return markup->GetMarkupCount() > before ? 1 : 0;
}
