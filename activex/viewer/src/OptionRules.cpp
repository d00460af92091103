// Print and conversion option entries of the viewer control as profile
// writes.
#include "OptionRules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace sorvanox {

namespace {

constexpr const char* kPrint = "NyxPrintOptions";
constexpr const char* kOutput = "Output Options";

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Numbers as the profile functions read them: the leading number of the
// text, 0 when there is none.
double Real(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
long Integer(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

std::string RealText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string WithoutPercent(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '%'), s.end());
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "a-b" gives a and b (-1 when b is missing), "n" gives n and n; 16-bit values.
void PageRange(const std::string& value, const char* section, std::vector<ProfileWrite>& out) {
  size_t dash = value.find('-');
  short from = short(Integer(value.substr(0, dash)));
  short to = dash == std::string::npos ? from : (Trimmed(value.substr(dash + 1)).empty() ? short(-1) : short(Integer(value.substr(dash + 1))));
  out.push_back({section, "FromPage", std::to_string(from)});
  out.push_back({section, "ToPage", std::to_string(to)});
}

}  // namespace

bool ProfileTextAllowed(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

PrintOptionEffect PrintOptionRule(const std::string& entry, const std::string& value) {
  PrintOptionEffect e;
  auto write = [&](const char* section, const char* key, std::string v) { e.writes.push_back({section, key, std::move(v)}); };
  const bool isTrue = Same(value, "TRUE");
  static const char* const kOptionKeys[] = {"PRINT_OPT_DISABLE_HEADERSFOOTERS", "PRINT_OPT_DISABLE_WATERMARK",
                                            "PRINT_OPT_DISABLE_MARGINS",        "PRINT_OPT_DISABLE_STAMPS",
                                            "PRINT_OPT_DISABLE_PENSETTINGS",    "PRINT_OPT_DISABLE_PRINTTOFILE"};
  if (Same(entry, "PRINT_OPT_ORIENTATION")) {
    write(kPrint, "Orientation", Same(value, "LANDSCAPE") ? "2" : "1");
    return e;
  }
  for (int i = 0; i < 6; ++i)
    if (Same(entry, kOptionKeys[i])) {
      e.printOption = i + 1;
      e.printOptionOn = !isTrue;
      return e;
    }
  if (Same(entry, "PRINT_OPT_DISABLE_PRINT")) {
    e.printEnabled = isTrue ? 0 : 1;
    return e;
  }
  // The rest needs the application object.
  e.needsApplication = true;
  if (Same(entry, "AREA")) {
    if (Same(value, "DISPLAY")) write(kPrint, "Area", "1");
    else if (Same(value, "EXTENTS")) write(kPrint, "Area", "0");
  } else if (Same(entry, "SCALE")) {
    if (Same(value, "FIT")) {
      write(kPrint, "Scaling", "0");
    } else if (value.find('%') != std::string::npos) {
      if (Real(WithoutPercent(value)) > 0) {
        write(kPrint, "Scaling", "2");
        write(kPrint, "ScalingFactor", value);
      }
    } else if (Real(value) > 0) {
      write(kPrint, "Scaling", "1");
      write(kPrint, "Factor1", RealText(1.0));
      write(kPrint, "Factor2", value);
    }
  } else if (Same(entry, "SIZE")) {
    std::string t = Trimmed(value);
    size_t blank = t.find(' ');
    if (blank != std::string::npos) {
      double w = Real(Trimmed(t.substr(0, blank))), h = Real(Trimmed(t.substr(blank + 1)));
      if (w > 0 && h > 0) {
        write(kOutput, "SCALING", "0");
        write(kOutput, "WIDTH", RealText(w));
        write(kOutput, "HEIGHT", RealText(h));
      }
    }
  } else if (Same(entry, "PAGESIZE")) {
    write(kOutput, "SCALING", "0");
    write(kOutput, "OUTPUTPAGESIZE", value);
  } else if (Same(entry, "UNITS")) {
    if (Same(value, "INCH")) write(kPrint, "Units", "1");
    else if (Same(value, "MM")) write(kPrint, "Units", "2");
    else if (Same(value, "PIXEL")) write(kPrint, "Units", "0");
  } else if (Same(entry, "COPIES")) {
    if (Integer(value) > 0) write(kPrint, "Copies", std::to_string(Integer(value)));
  } else if (Same(entry, "OUTPUTFILE") || Same(entry, "OUTPUT")) {
    write(kPrint, "OUTPUTFILE", value);
  } else if (Same(entry, "ORIENTATION")) {
    if (value == "l" || value == "L" || Same(value, "LANDSCAPE")) {
      write(kPrint, "Orientation", "2");
      e.printerOrientation = 2;
    } else if (value == "p" || value == "P" || Same(value, "PORTRAIT")) {
      write(kPrint, "Orientation", "1");
      e.printerOrientation = 1;
    }
  } else if (Same(entry, "PAGERANGE")) {
    if (!value.empty()) {
      write(kPrint, "Pages", "2");
      PageRange(value, kPrint, e.writes);
    }
  } else if (Same(entry, "FORCETOBLACK")) {
    write(kPrint, "ForceToBlack", isTrue ? "1" : "0");
  } else if (Same(entry, "ALIGNMENT")) {
    static const char* const kAlign[] = {"CUSTOM",     "TOPLEFT", "TOPCENTER",   "TOPRIGHT",     "MIDDLELEFT",
                                         "CENTER",     "MIDDLERIGHT", "BOTTOMLEFT", "BOTTOMCENTER", "BOTTOMRIGHT"};
    for (int i = 0; i < 10; ++i)
      if (Same(value, kAlign[i])) write(kPrint, "Alignment", std::to_string(i));
  } else if (Same(entry, "PRINTOFFSETX")) {
    write(kPrint, "OffsetX", value);
  } else if (Same(entry, "PRINTOFFSETY")) {
    write(kPrint, "OffsetY", value);
  } else if (Same(entry, "PRINT1PAGEONLY")) {
    write(kPrint, "PrintOnly1stPrPg", std::to_string(Integer(value)));
  } else if (Same(entry, "PRINTROWHEADERS")) {
    write(kPrint, "SSNoPrintRowHeader", isTrue ? "0" : "1");
  } else if (Same(entry, "PRINTCOLHEADERS")) {
    write(kPrint, "SSNoPrintColHeader", isTrue ? "0" : "1");
  } else if (Same(entry, "PRINTNOTES")) {
    write(kPrint, "PrintNotes", isTrue ? "1" : "0");
  } else if (Same(entry, "PRINT1NOTEPERPAGE")) {
    write(kPrint, "OneNotePerPage", isTrue ? "1" : "0");
  } else if (Same(entry, "PENMAPFILE")) {
    write(kPrint, "PenThicknessFname", value);
  } else if (Same(entry, "PRINTDRIVER")) {
    e.printDriver = value;
  } else if (Same(entry, "PAPERSIZE")) {
    write(kPrint, "PaperSize", std::to_string(Integer(value)));
    e.paperSize = int(Integer(value));
  } else if (Same(entry, "FORMAT")) {
    write(kOutput, "CONVERTTO", value);
    write(kOutput, "CONVERTTOSUB", "0");
  } else if (Same(entry, "SUBFORMAT")) {
    write(kOutput, "CONVERTTOSUB", std::to_string(Integer(value)));
  } else if (Same(entry, "STEPSPERINCH")) {
    if (Integer(value) > 0) write(kOutput, "STEPSPERINCH", std::to_string(Integer(value)));
  } else if (Same(entry, "COLORDEPTH")) {
    write(kOutput, "COLORDEPTH", Same(value, "AUTO") ? std::string("ORIGINAL") : value);
  } else if (Same(entry, "WATERMARK")) {
    write("NyxPrintWaterMark", "Text", value);
  } else if (Same(entry, "PAPERTRAY")) {
    e.paperTray = int(Integer(value));
  } else if (Same(entry, "PDFPAPERSIZE")) {
    write(kPrint, "PDFPAPERSIZE", value);
  } else {
    static const char* const kTexts[][2] = {{"LH", "LeftHeader"},  {"CH", "CenterHeader"}, {"RH", "RightHeader"},
                                            {"LF", "LeftFooter"},  {"CF", "CenterFooter"}, {"RF", "RightFooter"}};
    for (const auto& t : kTexts)
      if (Same(entry, t[0])) write("NyxPrintHeadersFooters", t[1], value);
  }
  return e;
}

std::vector<ProfileWrite> ConvertOptionRule(const std::string& entry, const std::string& v1, const std::string& v2,
                                            const std::string& storedUnits) {
  std::vector<ProfileWrite> out;
  auto write = [&](const char* key, std::string v) { out.push_back({kOutput, key, std::move(v)}); };
  auto listed = [&](std::initializer_list<const char*> names) -> const char* {
    for (const char* n : names)
      if (Same(v1, n)) return n;
    return nullptr;
  };
  if (Same(entry, "AREA")) {
    if (const char* n = listed({"DISPLAY", "EXTENTS", "ALL", "SELECTED"})) write("CONVERTAREA", n);
  } else if (Same(entry, "FORMAT")) {
    if (listed({"PCRS_BMP", "PCRS_EPN", "PCRS_EPS", "PCRS_FAX", "PCRS_GIF", "PCRS_GP4", "PCRS_IBM", "PCRS_INT",
                "PCRS_LTX", "PCRS_PCL", "PCRS_PCX", "PCRS_RLC", "PCRS_TIF", "PCRS_VTX", "PCVC_DXF", "PCVC_PCI",
                "PCVC_PLT", "PCVC_PS", "PCVC_SLD", "PCVC_PDF", "PC3D_STL", "PC3D_VRML"})) {
      write("CONVERTTO", v1);
      write("CONVERTTOSUB", "0");
    }
  } else if (Same(entry, "SUBFORMAT")) {
    write("CONVERTTOSUB", std::to_string(Integer(v1)));
  } else if (Same(entry, "OUTPUT")) {
    write("OUTPUTFILE", v1);
  } else if (Same(entry, "SIZE")) {
    if (Real(v1) > 0 && Real(v2) > 0) {
      write("SCALING", "0");
      write("WIDTH", RealText(Real(v1)));
      write("HEIGHT", RealText(Real(v2)));
    }
  } else if (Same(entry, "STEPSPERINCH")) {
    if (Integer(v1) >= 1) write("STEPSPERINCH", std::to_string(Integer(v1)));
  } else if (Same(entry, "PAGESIZE")) {
    if (listed({"A", "B", "C", "D", "E", "A4", "A3", "A2", "A1", "A0"})) {
      write("SCALING", "0");
      write("OUTPUTPAGESIZE", v1);
    }
  } else if (Same(entry, "UNITS")) {
    if (listed({"INCH", "MM"}) && !Same(storedUnits, v1.c_str())) {
      write("UNITS", v1);
      write("VECTOROUTSIZE", "");
    }
  } else if (Same(entry, "SCALE")) {
    if (Real(WithoutPercent(v1)) > 0) {
      write("SCALING", "1");
      write("SCALINGFACTOR", v1);
    }
  } else if (Same(entry, "COLORDEPTH")) {
    write("COLORDEPTH", Same(v1, "AUTO") ? std::string("ORIGINAL") : v1);
  } else if (Same(entry, "PAGERANGE")) {
    write("Pages", "1");
    if (!v1.empty()) PageRange(v1, kOutput, out);
  } else if (Same(entry, "STL_POSITIVE_TRIANGLES")) {
    if (Same(v1, "ON")) out.push_back({"Export Options", "STL_POSITIVETRIANGLES", "1"});
  }
  return out;
}

}  // namespace sorvanox
