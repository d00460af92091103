// The usage text and the switches answered before start-up (help, version,
// unknown switches).
#include <NyxUsage.h>
#include <versig.h>

#include <strings.h>

#include <cstring>
#include <filesystem>

namespace {

// The switches of the command line, after "-" or "/", in any case; those
// marked take the next argument as their value. Every switch that begins
// with "p" prints ("-p", "-print").
struct Switch {
  const char* name;
  bool value;
};
const Switch kSwitches[] = {
    {"c", true},           {"f", true},          {"lastfile", true},  {"search", true},  {"s", true},
    {"nologo", false},     {"embedding", false}, {"automation", false}, {"dde", false},
    {"hide", false},       {"minimize", false},  {"maximize", false}, {"restore", false},
};

const Switch* FindSwitch(const char* name) {
  for (const Switch& s : kSwitches)
    if (strcasecmp(name, s.name) == 0) return &s;
  return nullptr;
}

bool IsHelp(const char* arg) {
  for (const char* h : {"--help", "-h", "-?", "/?", "-help"})
    if (std::strcmp(arg, h) == 0) return true;
  return false;
}

bool IsFile(const char* arg) {
  std::error_code ec;
  return std::filesystem::exists(arg, ec);
}

}  // namespace

const char* NyxUsageText() {
  return "Usage: nyxwin [switches] [file ...]\n"
         "\n"
         "  -s SCRIPT         run the script file; the program ends at its end\n"
         "  -p [PAGES] FILE   print the file (PAGES such as [2-5]) and end\n"
         "  -c PROFILE        the profile to use instead of nyxwin.ini\n"
         "  -lastfile FILE    write the path of each file that opens into FILE\n"
         "  -search TEXT      search for the text in the document shown\n"
         "  -f LIST           fill the file browser with the paths listed in LIST\n"
         "  -nologo           no start-up picture\n"
         "  -hide, -minimize, -maximize, -restore   the main window's state\n"
         "  -Embedding, -Automation                 started through OLE by another program\n"
         "  -h, --help, -?    this text\n"
         "  --version         the version\n"
         "Switches may begin with \"/\" as well. Files alone are opened, each in a window\n"
         "of its own, and the program serves DDE and automation until QUIT or a signal.\n"
         "\n"
         "A script has one command per line (or several joined by \";\"); words are\n"
         "separated by blanks or commas, and a path with blanks goes in double quotes:\n"
         "\n"
         "  VIEW \"plan.dwg\"\n"
         "  CONVERT-OPTION FORMAT PNG        (also JPEG, BMP, TIFF, SVG, PS, PDF, DXF, STL)\n"
         "  CONVERT-OPTION OUTPUT plan.png\n"
         "  CONVERT\n"
         "  PRINT\n"
         "  QUIT\n"
         "\n"
         "Log lines go to standard output, errors to standard error. Exit status: 0 no\n"
         "fault, 1 start-up failed, 2 a file could not be opened, 3 a running viewer did\n"
         "not take the command line, 4 a command failed or was refused.\n"
         "The README (\"Using the viewer\") has the whole command language.\n";
}

int NyxAnswerSwitches(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (IsHelp(arg)) {
      std::fputs(NyxUsageText(), out);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::fprintf(out, "nyxwin %s.%s (%s)\n", PanGetNyxVersion(), PanGetBuildNumber(), PanGetBuildDate());
      return 0;
    }
    // A word that names a file is a file, whatever it begins with; a word
    // that begins with "/" and names no switch is left to the program (a
    // path that does not exist is reported there).
    if ((arg[0] != '-' && arg[0] != '/') || !arg[1] || IsFile(arg)) continue;
    const char* name = arg + 1;
    if (name[0] == 'p' || name[0] == 'P') continue;
    if (const Switch* s = FindSwitch(name)) {
      if (s->value) ++i;
      continue;
    }
    if (arg[0] == '/') continue;
    std::fprintf(err, "nyxwin: unknown switch \"%s\"\n\n%s", arg, NyxUsageText());
    return 2;
  }
  return -1;
}
