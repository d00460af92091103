// Script commands of printing and conversion: CONVERT-OPTION and
// PRINT-OPTION write the settings into the profile, PRINT and CONVERT run
// on the current document or a list of files; PLOT-OPTION and PLOT are
// recognised and do nothing.
#include <CvtCancelDlg.h>
#include <CvtOutputOptions.h>
#include <ComView.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxScript.h>
#include <NyxScriptTargets.h>
#include <NyxView.h>
#include <baseio.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "words.h"

namespace {

constexpr char kOutput[] = "Output Options";
// Used for STL_POSITIVE_TRIANGLES alone; the other conversion settings go to the output section.
constexpr char kExport[] = "Export Options";
constexpr char kPrint[] = "NyxPrintOptions";
constexpr char kHeaders[] = "NyxPrintHeadersFooters";
constexpr char kWaterMark[] = "NyxPrintWaterMark";

// Which commands an option belongs to.
enum Applies { kConvertOnly = 1, kPrintOnly = 2, kBoth = 3 };
struct OptionName {
  const char* name;
  // A set of bits from Applies, tested with "&": kBoth is 3, that is 1 | 2, and so passes the test
  // of either command.
  int applies;
};
// A name must stand here before either command looks at it. A new option needs a row in this table
// and a branch in WriteConvertOption, WritePrintOption or both.
const OptionName kOptions[] = {
    {"AREA", kBoth},          {"SCALE", kBoth},          {"UNITS", kBoth},
    {"SIZE", kConvertOnly},   {"PAGESIZE", kConvertOnly}, {"PAGERANGE", kBoth},
    {"STEPSPERINCH", kConvertOnly}, {"PRINTNOTES", kPrintOnly}, {"PRINT1NOTEPERPAGE", kPrintOnly},
    {"FORMAT", kConvertOnly}, {"SUBFORMAT", kConvertOnly}, {"OUTPUT", kBoth},
    {"OUTPUTFILE", kBoth},    {"COPIES", kPrintOnly},    {"ORIENTATION", kPrintOnly},
    {"ALIGNMENT", kPrintOnly}, {"PRINTOFFSETX", kPrintOnly}, {"PRINTOFFSETY", kPrintOnly},
    {"LH", kPrintOnly},       {"CH", kPrintOnly},        {"RH", kPrintOnly},
    {"LF", kPrintOnly},       {"CF", kPrintOnly},        {"RF", kPrintOnly},
    {"FORCETOBLACK", kPrintOnly}, {"WATERMARK", kPrintOnly}, {"PENMAPFILE", kPrintOnly},
    {"PRINTDRIVER", kPrintOnly}, {"PAPERSIZE", kPrintOnly}, {"PAPERTRAY", kPrintOnly},
    {"PRINT1PAGEONLY", kPrintOnly}, {"PRINTROWHEADERS", kPrintOnly}, {"PRINTCOLHEADERS", kPrintOnly},
    {"COLORDEPTH", kConvertOnly}, {"STL_POSITIVE_TRIANGLES", kConvertOnly},
};

// 0 for a name that is no option.
int OptionApplies(const char* name) {
  for (const OptionName& o : kOptions)
    if (Is(name, o.name)) return o.applies;
  return 0;
}

CWinApp* App() { return AfxGetApp(); }
void WriteText(LPCSTR section, LPCSTR key, LPCSTR value) { App()->WriteProfileString(section, key, value); }
void WriteInt(LPCSTR section, LPCSTR key, int value) { App()->WriteProfileInt(section, key, value); }

// The text with every "%" removed, of its first 255 characters.
std::string WithoutPercent(const char* value) {
  std::string text(value, strnlen(value, 255));
  std::string out;
  for (char c : text)
    if (c != '%') out += c;
  return out;
}

// "n" or "a-b" (cut at "-" as strtok cuts: empty pieces are skipped); the
// last page is -1 when there is no second piece. Both cut to 16 bits.
void WritePageRange(LPCSTR section, const char* value) {
  // "3-7" gives 3 and 7, and "5" gives 5 and 5. "4-" has one piece and gives 4 and -1; "-6" also
  // has one piece, since the empty one before the dash is skipped, and gives 6 and -1. In "2-5-9"
  // the third piece is not read.
  std::string text = value;
  int16_t from, to;
  if (text.find('-') != std::string::npos) {
    std::string pieces[2];
    int n = 0;
    size_t at = 0;
    while (at < text.size() && n < 2) {
      size_t dash = text.find('-', at);
      std::string piece = text.substr(at, dash == std::string::npos ? std::string::npos : dash - at);
      if (!piece.empty()) pieces[n++] = piece;
      if (dash == std::string::npos) break;
      at = dash + 1;
    }
    from = (int16_t)PAN_atoi(pieces[0].c_str());
    to = n >= 2 ? (int16_t)PAN_atoi(pieces[1].c_str()) : (int16_t)-1;
  } else {
    from = to = (int16_t)PAN_atoi(value);
  }
  WriteInt(section, "FromPage", from);
  WriteInt(section, "ToPage", to);
}

// The view the options of a command are written for: kinds 3 for print
// options, 1 for the others; a main view must show a file.
CView* OptionTarget(bool print) {
  CView* view = GetScriptTargetView(print ? 3 : 1);
  // The test for an open file applies to a CNyxView only; a view of another class is returned as
  // it is, and null stays null.
  if (auto* main = dynamic_cast<CNyxView*>(view); main && main->GetOpenFileKind() == 0) return nullptr;
  return view;
}

// TRUE means that the setting was written. FALSE comes either with a refusal text in the script or
// without one, and RunOutputOption tells the two apart by that text. Values quoted in messages are
// cut to 40 characters.
BOOL WriteConvertOption(CNyxScript& script, const char* option, const char* value, const char* value2) {
  if (Is(option, "AREA")) {
    static const char* const kAreas[] = {"DISPLAY", "EXTENTS", "ALL", "SELECTED"};
    for (const char* area : kAreas)
      if (Is(value, area)) {
        WriteText(kOutput, "CONVERTAREA", area);
        return TRUE;
      }
    script.Refuse("conversion area \"%.40s\" is not DISPLAY, EXTENTS, ALL or SELECTED", value);
    return FALSE;
  }
  if (Is(option, "SCALE")) {
    // The percent sign is taken out for the test only: "50%" is tested as 50 but stored below as
    // "50%".
    if (PAN_atof(WithoutPercent(value).c_str()) <= 0) {
      script.Refuse("scale \"%.40s\" is not above 0", value);
      return FALSE;
    }
    // SCALE sets this switch to 1, SIZE and PAGESIZE set it to 0. They share it, so the last of
    // these options in a script decides how the output is sized.
    WriteInt(kOutput, "SCALING", 1);
    WriteText(kOutput, "SCALINGFACTOR", value);
    return TRUE;
  }
  if (Is(option, "UNITS")) {
    if (!Is(value, "INCH") && !Is(value, "MM")) {
      script.Refuse("units \"%.40s\" are not INCH or MM", value);
      return FALSE;
    }
    // Naming the units already in force changes nothing, so a stored VECTOROUTSIZE survives. It is
    // emptied only when the units really change.
    if (App()->GetProfileString(kOutput, "UNITS", "").CompareNoCase(value) == 0) return FALSE;
    WriteText(kOutput, "UNITS", value);
    WriteText(kOutput, "VECTOROUTSIZE", "");
    return TRUE;
  }
  if (Is(option, "SIZE")) {
    double width = PAN_atof(value), height = PAN_atof(value2);
    // Both numbers are tested before the first write, so a bad height does not leave a new width
    // behind.
    if (width <= 0 || height <= 0) {
      script.Refuse("size %.40s by %.40s is not above 0", value, value2);
      return FALSE;
    }
    WriteInt(kOutput, "SCALING", 0);
    WriteProfileDouble(kOutput, "WIDTH", width);
    WriteProfileDouble(kOutput, "HEIGHT", height);
    return TRUE;
  }
  if (Is(option, "PAGESIZE")) {
    WriteInt(kOutput, "SCALING", 0);
    WriteText(kOutput, "OUTPUTPAGESIZE", value);
    return TRUE;
  }
  if (Is(option, "PAGERANGE")) {
    WriteInt(kOutput, "Pages", 1);
    WritePageRange(kOutput, value);
    return TRUE;
  }
  if (Is(option, "STEPSPERINCH")) {
    int steps = PAN_atoi(value);
    if (steps <= 0) {
      script.Refuse("steps per inch \"%.40s\" are not above 0", value);
      return FALSE;
    }
    WriteInt(kOutput, "STEPSPERINCH", steps);
    return TRUE;
  }
  if (Is(option, "FORMAT")) {
    WriteText(kOutput, "CONVERTTO", value);
    // A new format always resets the subformat, so a script has to give SUBFORMAT after FORMAT or
    // its choice is lost.
    WriteInt(kOutput, "CONVERTTOSUB", 0);
    return TRUE;
  }
  if (Is(option, "SUBFORMAT")) {
    WriteInt(kOutput, "CONVERTTOSUB", PAN_atoi(value));
    return TRUE;
  }
  if (Is(option, "OUTPUT") || Is(option, "OUTPUTFILE")) {
    WriteText(kOutput, "OUTPUTFILE", value);
    return TRUE;
  }
  if (Is(option, "COLORDEPTH")) {
    // AUTO is the script's word for what the profile calls ORIGINAL; other values are stored as
    // given, without a check.
    WriteText(kOutput, "COLORDEPTH", Is(value, "AUTO") ? "ORIGINAL" : value);
    return TRUE;
  }
  if (Is(option, "STL_POSITIVE_TRIANGLES")) {
    if (!Is(value, "ON")) return FALSE;
    WriteInt(kExport, "STL_POSITIVETRIANGLES", 1);
    return TRUE;
  }
  return FALSE;
}

// Returns as WriteConvertOption does. The orientation, printer, paper size and paper tray also go
// to the application's printer settings, so those branches test the application pointer, which may
// be null.
BOOL WritePrintOption(CNyxScript& script, const char* option, const char* value) {
  CNyxApp* app = NyxGetApp();
  if (Is(option, "AREA")) {
    if (!Is(value, "DISPLAY") && !Is(value, "EXTENTS")) {
      script.Refuse("print area \"%.40s\" is not DISPLAY or EXTENTS", value);
      return FALSE;
    }
    WriteInt(kPrint, "Area", Is(value, "DISPLAY") ? 1 : 0);
    return TRUE;
  }
  if (Is(option, "SCALE")) {
    if (Is(value, "FIT")) {
      WriteInt(kPrint, "Scaling", 0);
      return TRUE;
    }
    if (PAN_atof(WithoutPercent(value).c_str()) <= 0) {
      script.Refuse("scale \"%.40s\" is not FIT nor above 0", value);
      return FALSE;
    }
    // The percent sign picks the mode. "50%" stores Scaling 2 with ScalingFactor "50%"; "20"
    // stores Scaling 1 with the pair Factor1 1.0 and Factor2 "20". FIT, handled above, stores
    // Scaling 0 and leaves the factors alone.
    if (strchr(value, '%')) {
      WriteInt(kPrint, "Scaling", 2);
      WriteText(kPrint, "ScalingFactor", value);
    } else {
      WriteInt(kPrint, "Scaling", 1);
      WriteProfileDouble(kPrint, "Factor1", 1.0);
      WriteText(kPrint, "Factor2", value);
    }
    return TRUE;
  }
  if (Is(option, "UNITS")) {
    // PIXEL is stored as 0, so the unknown word needs a value below 0 to be told from it.
    int units = Is(value, "INCH") ? 1 : Is(value, "MM") ? 2 : Is(value, "PIXEL") ? 0 : -1;
    if (units < 0) {
      script.Refuse("units \"%.40s\" are not INCH, MM or PIXEL", value);
      return FALSE;
    }
    WriteInt(kPrint, "Units", units);
    return TRUE;
  }
  if (Is(option, "PAGERANGE")) {
    if (Is(value, "CURRENT")) {
      // In the print section 1 means the current page and 2 a range, whereas the conversion
      // section uses 1 for a range. The two must not be mixed up.
      WriteInt(kPrint, "Pages", 1);
    } else {
      WriteInt(kPrint, "Pages", 2);
      WritePageRange(kPrint, value);
    }
    return TRUE;
  }
  // An option whose value is copied to a single profile key without a check of its content.
  struct Plain {
    const char* option;
    const char* section;
    const char* key;
    // True: the value passes through PAN_atoi and is written as a number. False: the text is
    // written as it stands.
    bool integer;
  };
  static const Plain kPlain[] = {
      {"PRINTNOTES", kPrint, "PrintNotes", true},       {"PRINT1NOTEPERPAGE", kPrint, "OneNotePerPage", true},
      {"OUTPUT", kPrint, "OUTPUTFILE", false},          {"OUTPUTFILE", kPrint, "OUTPUTFILE", false},
      {"LH", kHeaders, "LeftHeader", false},            {"CH", kHeaders, "CenterHeader", false},
      {"RH", kHeaders, "RightHeader", false},           {"LF", kHeaders, "LeftFooter", false},
      {"CF", kHeaders, "CenterFooter", false},          {"RF", kHeaders, "RightFooter", false},
      {"FORCETOBLACK", kPrint, "ForceToBlack", true},   {"WATERMARK", kWaterMark, "Text", false},
      {"PENMAPFILE", kPrint, "PenThicknessFname", false}, {"PRINT1PAGEONLY", kPrint, "PrintOnly1stPrPg", true},
  };
  // OUTPUT and OUTPUTFILE are two rows with the same key, so the later one in a script wins.
  for (const Plain& p : kPlain)
    if (Is(option, p.option)) {
      if (p.integer) WriteInt(p.section, p.key, PAN_atoi(value));
      else WriteText(p.section, p.key, value);
      return TRUE;
    }
  if (Is(option, "COPIES")) {
    int copies = PAN_atoi(value);
    if (copies <= 0) {
      script.Refuse("copies \"%.40s\" are not above 0", value);
      return FALSE;
    }
    // Holds for the next PRINT only: PrintOrConvert deletes this key when the job is over.
    WriteInt(kPrint, "Copies", copies);
    return TRUE;
  }
  if (Is(option, "ORIENTATION")) {
    // Only the first letter counts, in either case: "Landscape" and "l" give 2, "portrait" gives
    // 1, and an empty value gives 0 and is refused.
    int orientation = (value[0] == 'L' || value[0] == 'l') ? 2 : (value[0] == 'P' || value[0] == 'p') ? 1 : 0;
    if (!orientation) {
      script.Refuse("orientation \"%.40s\" is not landscape or portrait", value);
      return FALSE;
    }
    WriteInt(kPrint, "Orientation", orientation);
    if (app) app->SetPrinterOrientation(orientation);
    return TRUE;
  }
  if (Is(option, "ALIGNMENT")) {
    // The index in this list is the number stored: CUSTOM is 0, CENTER 5 and BOTTOMRIGHT 9.
    // Changing the order would change the meaning of profiles already written, and the loop below
    // counts on ten names.
    static const char* const kAlignments[] = {"CUSTOM",     "TOPLEFT", "TOPCENTER",   "TOPRIGHT",   "MIDDLELEFT",
                                              "CENTER",     "MIDDLERIGHT", "BOTTOMLEFT", "BOTTOMCENTER", "BOTTOMRIGHT"};
    for (int i = 0; i < 10; ++i)
      if (Is(value, kAlignments[i])) {
        WriteInt(kPrint, "Alignment", i);
        return TRUE;
      }
    script.Refuse("alignment \"%.40s\" is unknown", value);
    return FALSE;
  }
  if (Is(option, "PRINTOFFSETX") || Is(option, "PRINTOFFSETY")) {
    // No range check is made: zero and negative offsets are stored as well.
    WriteProfileDouble(kPrint, Is(option, "PRINTOFFSETX") ? "OffsetX" : "OffsetY", PAN_atof(value));
    return TRUE;
  }
  if (Is(option, "PRINTDRIVER")) {
    // The printer is selected first and its name stored only when that worked, so a wrong name
    // does not replace the one in the profile.
    if (!app || !app->SetPrinterDevice(value)) {
      script.Refuse("there is no printer \"%.60s\"", value);
      return FALSE;
    }
    WriteText(kPrint, "PrinterName", value);
    return TRUE;
  }
  if (Is(option, "PAPERSIZE")) {
    int size = PAN_atoi(value);
    WriteInt(kPrint, "PaperSize", size);
    if (app) app->SetPrinterPaperSize(size);
    return TRUE;
  }
  if (Is(option, "PAPERTRAY")) {
    // Only the printer settings: the tray is no profile key.
    return app && app->SetPrinterPaperTray(PAN_atoi(value));
  }
  if (Is(option, "PRINTROWHEADERS") || Is(option, "PRINTCOLHEADERS")) {
    // The keys say "NoPrint" while the options say "print", so the value is turned round:
    // PRINTROWHEADERS 1 stores 0, and PRINTROWHEADERS 0 stores 1.
    WriteInt(kPrint, Is(option, "PRINTROWHEADERS") ? "SSNoPrintRowHeader" : "SSNoPrintColHeader",
             PAN_atoi(value) == 0 ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}

// ---- the commands -----------------------------------------------------------------------------

int RunOutputOption(CNyxScript& script, ScriptArgs& args) {
  // One handler serves three commands, and word 0 tells which one was given. The name, the kind of
  // option and the number of values are checked here with a message for each; the writing itself
  // is left to SetOutputOption.
  const char* command = args.words[0];
  bool plot = Is(command, "PLOT-OPTION");
  if (args.count < 3) return script.Refuse("%s takes an option and its value", command);
  const char* option = args.words[1];
  int applies = OptionApplies(option);
  if (!applies) return script.Refuse("%.40s is no option of %s", option, command);
  if (plot) return 1;  // recognised; plotting has no settings of its own
  // The command's bit is tested against the option's: SIZE carries 1, PRINT-OPTION asks for 2, and
  // 1 & 2 is 0, so SIZE is refused there as a conversion option.
  bool print = Is(command, "PRINT-OPTION");
  if (!(applies & (print ? kPrintOnly : kConvertOnly)))
    return script.Refuse("%s is %s option", option, print ? "a conversion" : "a print");
  if (Is(option, "SIZE") && args.count < 4) return script.Refuse("SIZE takes a width and a height");
  // The settings are written for the document shown: with none open the
  // line writes nothing, and says so rather than passing for done.
  if (NyxGetApp() && !OptionTarget(print))
    return script.Fail("no document is open to take %s %s (VIEW a file first)", command, option);
  BOOL written = script.SetOutputOption(command, option, args.words[2], args.count >= 4 ? args.words[3] : "");
  // A refusal text means that the writer has already told what is wrong, so only the code for a
  // refusal is passed on. Without a text, FALSE becomes a plain 0.
  if (!written && !script.GetRefusal().IsEmpty()) return kScriptRefused;
  return written ? 1 : 0;
}

// Appends the lines of a list file, without their line ends; a file that
// does not open adds nothing.
void AppendListFile(const char* path, CStringList& files) {
  int handle = -1;
  if (!PanOpenFile(path, &handle, PAN_OPEN_READ)) {
    CNyxApp::Report("script: the list file %s cannot be read; it adds no files", path);
    return;
  }
  char line[262];
  while (PanGets(line, 261, handle)) {
    std::string name;
    // Both characters are dropped, so lists with CR LF ends work like those with LF alone. A blank
    // line leaves an empty name and adds no file.
    for (const char* c = line; *c; ++c)
      if (*c != '\r' && *c != '\n') name += *c;
    if (!name.empty()) files.AddTail(name.c_str());
  }
  PanCloseFile(handle);
}

int RunPrintOrConvert(CNyxScript& script, ScriptArgs& args) {
  CStringList files(10);
  // PRINT a.dwg @more.txt queues a.dwg and then the lines of more.txt, in that order. A list that
  // cannot be read is reported and adds nothing, but the remaining words still count.
  for (int i = 1; i < args.count; ++i) {
    const char* word = args.words[i];
    if (word[0] == '@') AppendListFile(word + 1, files);
    else if (*word) files.AddTail(word);
  }
  return script.PrintOrConvert(args.words[0], files);
}

}  // namespace

// Checks the command, the option and the target view again, so a call that does not come through
// RunOutputOption cannot write a setting for the wrong command. Such a call gets FALSE without a
// message. Null values are read as empty text, because the writers use them without a test.
BOOL CNyxScript::SetOutputOption(LPCSTR command, LPCSTR option, LPCSTR value, LPCSTR value2) {
  bool print = Is(command, "PRINT-OPTION");
  if (!print && !Is(command, "CONVERT-OPTION")) return FALSE;
  int applies = OptionApplies(option);
  if (!(applies & (print ? kPrintOnly : kConvertOnly))) return FALSE;
  if (!App() || !OptionTarget(print)) return FALSE;
  if (!value) value = "";
  if (!value2) value2 = "";
  return print ? WritePrintOption(*this, option, value) : WriteConvertOption(*this, option, value, value2);
}

// Runs one job on the target view. The list of files matters for printing only: a conversion works
// on the document in the view, and an empty list makes PRINT do the same. A job that goes through
// gives 1.
int CNyxScript::PrintOrConvert(LPCSTR command, CStringList& files) {
  bool print = Is(command, "PRINT"), convert = Is(command, "CONVERT");
  CNyxApp* app = NyxGetApp();
  if (!app) return 0;
  CView* view = GetScriptTargetView(print ? 3 : 1);
  if (!view) {
    // With no view at all a new child window is opened and the view asked for again. It shows no
    // file yet, which is enough to print a list from; the check below stops the jobs that need a
    // document.
    app->OnNewChild();
    view = GetScriptTargetView(print ? 3 : 1);
    if (!view) return 0;
  }
  // Null for a view of another class, such as a compare window; the branches below rely on that to
  // tell the views apart.
  auto* main = dynamic_cast<CNyxView*>(view);
  // A conversion, and a print of the current document, need a document: a
  // VIEW that failed leaves none.
  if (main && (convert || (print && files.IsEmpty())) && main->GetOpenFileKind() == 0)
    return Fail("no document is open to %s", convert ? "convert" : "print");
  if (!print && !convert) return 1;  // PLOT: recognised

  // A conversion or a print runs to its end: no queued command starts
  // inside it, and the engine's questions while it draws do not stop it.
  CPanBusyScope busy;
  if (convert) {
    if (!main) return 0;
    auto& converter = GetNyxScriptTargets().convertWithOutputOptions;
    // A converter set in the script targets takes the place of the built-in conversion. It tells
    // only success or failure, so no reason and no list of written files is reported on this path.
    if (converter) return converter(main) ? 1 : 0;
    std::string why;
    std::vector<CvtWrittenFile> written;
    if (!ConvertWithOutputOptions(static_cast<IPanConvertView*>(main), &why, &written))
      return Fail("the conversion failed: %s", why.c_str());
    // Each file written, so that a run's log tells what it made.
    for (const CvtWrittenFile& f : written) {
      struct stat st {};
      // -1 in the log stands for a file whose size could not be read; it does not fail the
      // command.
      long long size = ::stat(f.path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
      char full[PATH_MAX] = {};
      // The full path is shown when realpath finds one, otherwise the path as the converter gave
      // it. The buffer has to live as long as the pointer, so it is declared outside this
      // expression.
      const char* shown = ::realpath(f.path.c_str(), full) ? full : f.path.c_str();
      if (f.firstPage == f.lastPage)
        CNyxApp::Report("convert: wrote %s (page %d, %lld bytes)", shown, f.firstPage, size);
      else
        CNyxApp::Report("convert: wrote %s (pages %d-%d, %lld bytes)", shown, f.firstPage, f.lastPage, size);
    }
    return 1;
  }

  auto* frame = dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd);
  // Without a menu bar the print runs with one, and it goes again after.
  int mode = app->SetScriptMode(1);
  bool menuHidden = mode == 0;
  if (!menuHidden) app->SetScriptMode(mode);
  if (menuHidden && frame) frame->UpdateMenuState();
  int result = 1;
  // A job that fails says why to the command, which fails with it.
  NyxGatherPrintFailures(true);
  if (!files.IsEmpty()) {
    // Each file prints as a file of a batch print does; a file that does
    // not open fails the command once the others are printed.
    CStringList unopened(10);
    // Names that do not open are gathered while the others print, and only then does the command
    // fail: one name gets its own message, several are joined into one with a reason for each.
    if (main) main->PrintFileList(files, &unopened);
    if (unopened.GetCount() == 1) {
      CString name = unopened.GetHead();
      result = FailToOpen(name, NyxWhyFileUnusable(name, "it does not open as a document") + "; it is not printed");
    } else if (!unopened.IsEmpty()) {
      // Each with its reason.
      CString names;
      for (POSITION p = unopened.GetHeadPosition(); p;) {
        CString name = unopened.GetNext(p);
        names += (names.IsEmpty() ? "" : ", ") + name + " (" + NyxWhyFileUnusable(name, "it does not open as a document") + ")";
      }
      result = FailToOpen(names, "they are not printed");
    }
  } else if (main) {
    // A script prints with the current settings, without the print dialog.
    int dialog = main->m_nPrintDialog;
    main->m_nPrintDialog = 0;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    main->m_nPrintDialog = dialog;
  } else if (auto* compare = dynamic_cast<CComView*>(view)) {
    // A compare window keeps its own setting for the dialogs, which is put aside and restored in
    // the same way.
    int dialogs = compare->m_nShowPrintDialogs;
    compare->m_nShowPrintDialogs = 0;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    compare->m_nShowPrintDialogs = dialogs;
  } else {
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  }
  CString jobFailures = NyxTakePrintFailures();
  NyxGatherPrintFailures(false);
  // The job's failures replace the result only while it is still 1, so an earlier message about
  // files that did not open is kept.
  if (!jobFailures.IsEmpty() && result == 1) result = Fail("%s", (LPCSTR)jobFailures);
  if (menuHidden) {
    // Mode and menu go back to hidden. The handle is tested again because the frame's window may
    // have gone while the job ran.
    app->SetScriptMode(0);
    if (frame && frame->GetSafeHwnd()) frame->SetMenu(nullptr);
  }
  // The number of copies and the output file hold for one print only; left in place, they would
  // also shape the next one. The other print settings stay, and a conversion returns earlier
  // without touching these keys.
  app->DeleteProfileKey(kPrint, "Copies");
  app->DeleteProfileKey(kPrint, "OUTPUTFILE");
  return result;
}

// Each handler reads the command from word 0, so a new name registered for one of them also needs
// its own case inside.
NYX_SCRIPT_COMMAND("CONVERT-OPTION", RunOutputOption);
NYX_SCRIPT_COMMAND("PRINT-OPTION", RunOutputOption);
NYX_SCRIPT_COMMAND("PLOT-OPTION", RunOutputOption);
NYX_SCRIPT_COMMAND("CONVERT", RunPrintOrConvert);
NYX_SCRIPT_COMMAND("PRINT", RunPrintOrConvert);
NYX_SCRIPT_COMMAND("PLOT", RunPrintOrConvert);
