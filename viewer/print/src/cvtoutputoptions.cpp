// Conversion from the output options: the script's CONVERT reads its choices
// from "Output Options" and "Export Options" and runs the converter on the
// view's engine window.
#include <CvtCancelDlg.h>
#include <CvtEngineLink.h>
#include <CvtOutputOptions.h>
#include <DOLVControl.h>
#include <PrintPageUtils.h>
#include <baseio.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>
#include <viewcore/panview.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "cvtsettings.h"

using cvtsettings::GetInt;
using cvtsettings::GetString;
using cvtsettings::kExport;
using cvtsettings::kOutput;
using cvtsettings::ReadSize;

namespace {

// Lets a caller leave with its reason in one statement. The error pointer may be null, and then
// the reason is dropped.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The output file when none is given: the folder, the document's name and
// the extension. Empty when there is no folder.
std::string DefaultOutput(IPanConvertView* view, const std::string& extension) {
  CString folder = GetString(kOutput, "OUTPUTDIR", "");
  // Callers take the empty string as the sign that there is no place to write. Otherwise the
  // document plan.dwg with the extension png gives the name plan.png in the stored folder.
  if (folder.IsEmpty()) return {};
  char name[256] = {}, out[MAX_PATH] = {};
  PANsplitpath(view->GetDocumentPath().c_str(), nullptr, nullptr, name, nullptr);
  PANmakepath(out, nullptr, folder, name, extension.c_str());
  return out;
}

// The one-shot keys go once a conversion has read them.
void DeleteOneShotKeys() {
  for (const char* key : {"OUTPUTFILE", "WIDTH", "HEIGHT"}) CProfileUtils::DeleteProfileEntry(kOutput, key);
}

}  // namespace

// Reads pairs of pen=value into 32 factors of value divided by pen: "2=6,4=2" sets the second
// factor to 3.0 and the fourth to 0.5. Pens not named keep 1.0, and a null or empty text leaves
// all of them at 1.0.
std::vector<double> ParseThicknessPairs(const char* text) {
  std::vector<double> factors(32, 1.0);
  const char* p = text;
  const char* start = text;
  while (p && *p && p - start <= 255) {
    char* end = nullptr;
    long pen = std::strtol(p, &end, 10);
    // A malformed pair ends the reading but keeps the factors already set by the pairs before it.
    if (end == p || *end != '=') break;
    p = end + 1;
    if (!*p) break;
    long value = std::strtol(p, &end, 10);
    if (end == p) break;
    // A pen outside 1 to 32 or a value of zero or less is passed over, and reading goes on with
    // the next pair. The lower bound also keeps the division from meeting a zero.
    if (pen >= 1 && pen <= 32 && value > 0) factors[size_t(pen - 1)] = double(value) / double(pen);
    p = end;
    if (*p != ',' || !p[1]) break;
    ++p;
  }
  return factors;
}

// Exports the view's model with choices given as arguments; it reads no output settings itself
// except the default unit. ConvertWithOutputOptions hands its 3D branch here, and an empty output
// name from there is reported here.
BOOL Convert3DWithOutputOptions(IPanConvertView* view, LPCSTR outputFile, LPCSTR module, int subFormat,
                                BOOL positiveTriangles, BOOL selectedOnly, double tolerance, CCvtCancel* cancel,
                                std::string* error) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return Fail(error, "the view has no engine window");
  if (!module || !*module) return Fail(error, "no output format");
  if (!outputFile || !*outputFile) return Fail(error, "no output file and no output folder");
  CCvtOptions3D options;
  options.SetFileName(outputFile);
  options.SetModule(module);
  options.subFormat = int16_t(subFormat);
  if (positiveTriangles) options.flags |= CVT3D_POSITIVE_TRIANGLES;
  options.tolerance = tolerance;
  // Same rule as in the dialog: codes 0 to 15 are taken as they are, and anything else, such as -1
  // read as 65535, gives way to the stored default unit.
  int units = (uint16_t)view->GetDocumentUnitCode();
  options.units = units <= 15 ? units : int(NyxGetProfileReal("Options", "DEFAULTFILEUNITS", 1));
  if (selectedOnly) view->GetExportSelection(&options);
  CConvert3D converter(control->GetSafeHwnd());
  converter.m_pCancel = cancel;
  bool done;
  {
    // ConvertWithOutputOptions already holds such a scope when it calls; this one covers the run
    // for other callers.
    CPanBusyScope busy;
    done = converter.Convert(options);
  }
  if (!done) return Fail(error, converter.GetLastErrorText());
  return TRUE;
}

// Turns the view's selected nodes into the entity list of the options, in the order the view gives
// them. With nothing selected an empty list is set.
void SelectViewNodes(IPanConvertView* view, CCvtOptions3D* options) {
  if (!view || !options) return;
  std::vector<PanNodeRef> nodes;
  view->GetSelectedNodes(nodes, FALSE);
  std::vector<CPanEntityID> ids;
  for (const PanNodeRef& n : nodes) ids.emplace_back(uint32_t(n.id));
  options->SetSelectedEntities(ids);
}

// Reads all choices from the stored settings, then takes the 3D or the 2D branch. On failure the
// reason goes to error; on success the files are appended to written, which is not cleared first.
// Either pointer may be null.
BOOL ConvertWithOutputOptions(IPanConvertView* view, std::string* error, std::vector<CvtWrittenFile>* written) {
  if (!view) return Fail(error, "there is no view");
  // Busy from the first paint on: the engine's questions while it draws
  // start no queued command.
  CPanBusyScope busy;
  CDOLVControl* control = view->GetViewControl();
  // The engine window may be missing, so each message sent to it below is guarded and its result
  // starts from zero.
  HWND engine = control ? control->GetSafeHwnd() : nullptr;
  // The window is brought up to date; one with nothing left to paint is
  // not painted again: the conversion draws on a device context of its own.
  if (control) control->PaintPending();
  CString module = GetString(kOutput, "CONVERTTO", "");
  int subIndex = GetInt(kOutput, "CONVERTTOSUB", 0);
  // The output file, width and height must be read before DeleteOneShotKeys removes them; from
  // there on these locals are the only copy.
  std::string output = (LPCSTR)GetString(kOutput, "OUTPUTFILE", "");
  double width = NyxGetProfileReal(kOutput, "WIDTH", 0), height = NyxGetProfileReal(kOutput, "HEIGHT", 0);
  // Read once, used once: also when this conversion goes no further.
  DeleteOneShotKeys();
  if (module.IsEmpty()) return Fail(error, "no output format (CONVERT-OPTION FORMAT)");
  // A plain name ("png", "PDF") stands for its module.
  std::string known = CvtModuleOfFormatName((LPCSTR)module);
  if (known.empty()) return Fail(error, CvtNoFormatReason((LPCSTR)module));
  // A model's formats need a model; its pictures are 2D formats.
  if (known.rfind("PC3D_", 0) == 0 && !view->Is3DView())
    return Fail(error, std::string("the document has no 3D model to convert to ") + (LPCSTR)module);
  // The name as typed is kept for the error message, because module now holds the resolved module
  // name.
  CString typed = module;
  module = known.c_str();

  if (module.Left(5) == "PC3D_") {
    // The 3D branch names its output as the 2D one does.
    if (output.empty()) {
      // This converter serves just to look up the module's extension; stl stands in when the
      // module is not in its list.
      CConvert3D lister(engine);
      std::string extension = "stl";
      for (const CCvtFormat& f : lister.GetFormats())
        if (module == f.m_strModule.c_str()) extension = f.m_strExtension;
      output = DefaultOutput(view, extension);
    }
    // The default here is ALL, while the 2D branch below defaults to DISPLAY. For a model, any
    // word but SELECTED exports everything.
    CString area = GetString(kOutput, "CONVERTAREA", "ALL");
    BOOL done = Convert3DWithOutputOptions(view, output.c_str(), module, subIndex,
                                           GetInt(kExport, "STL_POSITIVETRIANGLES", 0) != 0,
                                           area.CompareNoCase("SELECTED") == 0,
                                           NyxGetProfileReal(kExport, "EXPORTTESSELLATIONTOL", 0), nullptr, error);
    // A 3D export is recorded as one file covering page 1 to 1.
    if (done && written) written->push_back(CvtWrittenFile{output, 1, 1});
    return done;
  }

  // The converter keeps a bare pointer to the link, so the link has to be declared before it and
  // be destroyed after it.
  std::unique_ptr<IConvertEngineLink> link = MakeConvertLink(engine);
  CConvert converter(engine, view->GetMarkupControlWindow(), link.get());
  CCvtOptions o;
  const CCvtFormat* format = converter.GetFormatFromModuleName(module);
  if (!format) return Fail(error, CvtNoFormatReason((LPCSTR)typed));
  o.SetModule(module);
  // An index outside the list falls back to 0, so a stale setting still converts. A format without
  // subformats acts as its own subformat, which lets the code below use sub without a null check.
  if (subIndex < 0 || size_t(subIndex) >= format->m_subFormats.size()) subIndex = 0;
  const CCvtFormat* sub = format->m_subFormats.empty() ? format : &format->m_subFormats[size_t(subIndex)];
  o.subFormat = int16_t(subIndex);
  if (output.empty()) {
    output = DefaultOutput(view, sub->m_strExtension);
    if (output.empty()) return Fail(error, "no output file and no output folder");
  }
  o.SetFileName(output.c_str());

  tagPAN_Rect range{};
  // A 3D view converts what it shows, whatever CONVERTAREA says. Otherwise DISPLAY, also the
  // default, takes the visible extents as area 1, and any other word takes the page as area 0.
  if (view->Is3DView()) {
    view->GetViewRange(range, 0, nullptr);
    o.area = 1;
  } else if (GetString(kOutput, "CONVERTAREA", "DISPLAY").CompareNoCase("DISPLAY") == 0) {
    if (engine) ::SendMessage(engine, PAN_CTLM_GETVIEWEXTENTS, 0, (LPARAM)&range);
    o.area = 1;
  } else {
    view->GetPageRange(range, FALSE);
    o.area = 0;
  }
  o.inputRange = range;

  bool mm = GetString(kOutput, "UNITS", "INCH").CompareNoCase("MM") == 0;
  o.units = mm ? 2 : 1;
  // The stored figure is in steps per inch, also for millimetres, where it is divided by 25.4: 200
  // becomes about 7.87 per millimetre. A setting that reads as integer 0 is read once more as a
  // real number and rounded down.
  double steps = double(uint32_t(GetInt(kOutput, "STEPSPERINCH", 200)));
  if (steps == 0) steps = std::floor(NyxGetProfileReal(kOutput, "STEPSPERINCH", 200));
  o.resolution = mm ? steps / 25.4 : steps;
  CString depth = GetString(kOutput, "COLORDEPTH", "ORIGINAL");
  // The word ORIGINAL is passed on as -1; anything else is read as a number.
  o.colourDepth = depth.CompareNoCase("ORIGINAL") == 0 ? -1 : PAN_atoi(depth);
  o.byScale = GetInt(kOutput, "SCALING", 0) != 0;
  CString scale = GetString(kOutput, "SCALINGFACTOR", "100%");
  if (scale.GetLength() > 255) scale = scale.Left(255);
  o.scale = cvtsettings::ScaleFromText(scale);
  int pageSize = GetInt(kOutput, "OUTPUTPAGESIZE", 0);
  // A page size outside 0 to 4 is ignored and the record keeps its default.
  if (pageSize >= 0 && pageSize <= 4) o.pageSize = pageSize;

  // The size comes from the first source that fits: the one-shot width and height if both are
  // positive, then the stored vector size, then the page's own size for document kind 1, then the
  // stored raster size.
  if (width > 0 && height > 0) {
    o.width = width, o.height = height;
  } else if (sub->m_nType == CVT_FORMAT_VECTOR) {
    // An unreadable vector size becomes 0 by 0, unlike the raster case, which falls back to 640 by
    // 480.
    if (!ReadSize(GetString(kOutput, "VECTOROUTSIZE", ""), o.width, o.height))
      o.width = o.height = 0;
  } else if (view->GetDocumentKind() == 1) {
    tagPAN_Rect pageRange{};
    if (engine) {
      int32_t page = 0;
      ::SendMessage(engine, PAN_CTLM_GETPAGE, 0, (LPARAM)&page);
      ::SendMessage(engine, PAN_CTLM_GETPAGESIZE, WPARAM(page & 0xFFFF), (LPARAM)&pageRange);
    }
    // The absolute difference gives a positive size whichever corner comes first. Without an
    // engine window both stay 0.
    o.width = std::fabs(pageRange.max.x - pageRange.min.x);
    o.height = std::fabs(pageRange.max.y - pageRange.min.y);
  } else if (!ReadSize(GetString(kOutput, "RASTEROUTSIZE", "640.0X480.0"), o.width, o.height) ||
             o.width <= 0 || o.height <= 0) {
    o.width = 640, o.height = 480;
  }
  o.xResolution = double(uint32_t(GetInt(kOutput, "XResolution", 0)));
  o.yResolution = double(uint32_t(GetInt(kOutput, "YResolution", 0)));

  bool inUse = false;
  std::vector<unsigned short> table;
  view->GetConversionPenTable(inUse, table);
  o.penThickness.assign(table.begin(), table.end());
  o.penThicknessInUse = inUse ? 1 : 0;
  // The thickness pairs are looked up only when a pen table is in use and has entries; otherwise
  // the record's scale list is left alone.
  if (inUse && !table.empty()) {
    o.thicknessScale.clear();
    CString pairs = GetString(kOutput, "ThicknessScale", "");
    if (pairs.GetLength() > 255) pairs = pairs.Left(255);
    if (!pairs.IsEmpty()) o.thicknessScale = ParseThicknessPairs(pairs);
  }

  int32_t count = 0;
  if (engine) ::SendMessage(engine, PAN_CTLM_GETNUMPAGES, 0, (LPARAM)&count);
  // When no page count can be had, 8191 is used as the upper bound, so that ReadPages still gets a
  // positive count.
  if (count < 1) count = 8191;
  int first = 1, last = 1;
  o.pages = cvtsettings::ReadPages(0, count, engine, first, last);
  o.firstPage = first, o.lastPage = last;

  view->AddOverlaysToCvtOptions(&o);
  view->AddMarkupsToCvtOptions(&o);
  uint32_t mode = 0;
  if (engine) ::SendMessage(engine, PAN_CTLM_GETMODE, 0, (LPARAM)&mode);
  o.modeWord = mode;
  bool done = converter.Convert(o);
  // The converter's answer is the command's: a failed conversion is no success.
  if (!done) return Fail(error, converter.GetLastErrorText());
  if (written)
    for (size_t i = 0; i < converter.GetWrittenFiles().size(); ++i) {
      // The list of page ranges may be shorter than the list of files; a file without a range is
      // recorded as page 1 to 1.
      auto pages = i < converter.GetWrittenPages().size() ? converter.GetWrittenPages()[i] : std::pair<int, int>{1, 1};
      written->push_back(CvtWrittenFile{converter.GetWrittenFiles()[i], pages.first, pages.second});
    }
  return TRUE;
}
