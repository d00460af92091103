// The generator's dialog templates and strings.
#include <StreamGenDlg.h>
#include <afxrescode.h>

#include <cstring>

const char kStreamGenRefusal[] = "This utility is being used by NYXWIN.\nPlease do not try to start it on its own.";

namespace {
// Dialog units of the templates' 8-point font, in pixels.
int X(int du) { return du * 3 / 2; }
// Integer arithmetic drops the fraction: Y(201) is 2613 / 8 = 326, and X(309) is 927 / 2 = 463.
int Y(int du) { return du * 13 / 8; }
}  // namespace

void RegisterStreamGenResources() {
  // The initializer of a local static runs once, so InitInstance, RunModal and the tests can call
  // this in turn without registering anything twice.
  static bool done = [] {
    CDialogTemplateDesc main;
    main.caption = "STREAMGEN";
    main.dwStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    main.cx = X(309);
    main.cy = Y(201);
    // The dialog subclasses the edit box by this id when it starts, so the two have to agree.
    main.items.push_back({"Edit", "", IDC_STREAMGEN_TEXT, WS_VSCROLL | ES_MULTILINE | ES_READONLY | WS_BORDER, X(7),
                          Y(98), X(295), Y(96)});
    AfxRegisterDialogTemplate(IDD_STREAMGEN_DIALOG, main);
    CDialogTemplateDesc about;
    about.caption = "About STREAMGEN";
    about.cx = X(235);
    about.cy = Y(55);
    about.items.push_back({"Static", "STREAMGEN Version 1.0", 0xFFFF, SS_LEFT, X(40), Y(10), X(119), Y(8)});
    about.items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON, X(178), Y(7), X(50), Y(14)});
    AfxRegisterDialogTemplate(IDD_ABOUTBOX, about);
    AfxRegisterString(IDS_ABOUTBOX, "&About STREAMGEN...");
    return true;
  }();
  (void)done;
}

bool IsStreamGenCommandLine(LPCSTR commandLine) {
  // Split at commas: exactly one part, exactly the viewer's argument.
  std::string line = commandLine ? commandLine : "";
  // The comparison is exact, with case and blanks counting. A trailing comma already makes a
  // second, empty part and is refused.
  return line.find(',') == std::string::npos && line == STREAMGEN_ARGUMENT;
}
