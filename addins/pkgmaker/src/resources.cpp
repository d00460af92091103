// The package tool's resources: its strings, the dialog templates of the
// wizard and the password dialog, and bitmap 157 (the markup rows' pictures).
#include "resources.h"

#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxrescode.h>

// The array's length is not part of this declaration, so sizeof cannot give it and the size
// travels as a separate symbol.
extern const unsigned char pkgmaker_png_markups[];
extern const size_t pkgmaker_png_markups_size;

// Looks the id up among the strings that RegisterToolResources registered, so that call has to
// come first. The text is returned by value, and callers may pass it straight to Format.
CString ToolString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Registers everything under one module, and must run before a page or dialog is constructed and
// shown or a string is loaded. The numbers here are repeated as literals in the page constructors
// (147 to 151), in CPasswordDialog (158) and in the ToolString calls, so a changed id has to
// change in both places.
void RegisterToolResources(HINSTANCE module) {
  // Placeholders must match the arguments the callers pass. AddLogLine supplies a number and then
  // a name, so 118 to 123 need %d before %s, while 134 uses just the number. 113 and 115 take a
  // count; 117, 124 and 130 take one string. Text 106 is a column list, each heading closed by a
  // semicolon.
  static const struct {
    UINT id;
    const char* text;
  } strings[] = {
      {105, "Error occured while creating package file."},
      {106, "Resource Type;Resource Path;"},
      {107, "Name;Author;Title;Date;Type;Base Version;"},
      {108, "object_name;owner_name;title;r_creation_date;a_content_type;"},
      {109, "Please specify a valid file name and location for the output package file."},
      {110, "There is no resources selected for this package creation."},
      {111, "There is no markups selected for the package creation."},
      {112, "There is one resource selected for the pacakge creation."},
      {113, "There are %d resources selected for the package creation."},
      {114, "There is one markup selected for the package creation."},
      {115, "There are %d markups selected for the package creation."},
      {116, "The location or name was not correct. Please check and specify again."},
      {117, "Package file %s will be created."},
      {118, "%d. Base file %s was written into the package file."},
      {119, "%d. Resource %s was written into the package file."},
      {120, "%d. Markup file %s was written into the package file."},
      {121, "%d. Failed to wite base file %s into the package file."},
      {122, "%d. Failed to write resource %s into the package file."},
      {123, "%d. Failed to write markup file %s into the package file."},
      {124, "%s already exists, Do you want to replace it?"},
      {125, "Could not make connection to DMS system. Please check the system configuration."},
      {126, "No markup is selected. Please click Markup Browse to select markups first."},
      {127, "No markup is highlighted. Please select and highlight markups first."},
      {128, "The passwords do not match. Please try again."},
      {129, "Password can not be empty. Please try again."},
      {130, "Set password for markups (%s)."},
      {134, "%d. The package file was not created: no connection to the DMS system."},
  };
  for (const auto& s : strings) AfxRegisterString(module, s.id, s.text);
  AfxRegisterBitmap(module, IDB_MARKUPS, pkgmaker_png_markups, pkgmaker_png_markups_size);
  // The wizard pages share one size, 460 by 300, so a control 440 wide at x 10 leaves equal
  // margins of 10. The items are taken by value and moved into the description.
  auto page = [module](UINT id, const char* caption, std::vector<CDialogItemTemplate> items) {
    CDialogTemplateDesc d;
    d.caption = caption;
    d.cx = 460;
    d.cy = 300;
    d.items = std::move(items);
    AfxRegisterDialogTemplate(module, id, d);
  };
  // Each item gives class, text, id, style, x, y, width and height. Labels that no code looks up
  // carry the id -1. LVS_SHOWSELALWAYS keeps highlighted rows visible while a button has the
  // focus.
  page(150, "Step 1 - Resource Selection",
       {{"Static", "Select Resources (Fonts, Xrefs, etc) to add to package file.\r\nClick Next button to continue.",
         -1, 0, 10, 5, 440, 40},
        {"SysListView32", "", kResourceList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 50, 440, 200},
        {"Button", "Select All", kResSelectAll, WS_TABSTOP, 10, 260, 100, 26},
        {"Button", "DeSelect All", kResDeselectAll, WS_TABSTOP, 120, 260, 100, 26}});
  // Four buttons of width 100 start 110 apart, at 10, 120, 230 and 340, so the last ends at 440.
  // Another one would need a second row or narrower buttons.
  page(148, "Step 2 - Markup Selection",
       {{"Static", "Click Add Markups button to add more markups. Select markups to add to package file.", -1, 0,
         10, 5, 440, 40},
        {"SysListView32", "", kMarkupList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 50, 440, 200},
        {"Button", "Add Markups", kAddMarkups, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 260, 100, 26},
        {"Button", "Select All", kMkSelectAll, WS_TABSTOP, 120, 260, 100, 26},
        {"Button", "DeSelect All", kMkDeselectAll, WS_TABSTOP, 230, 260, 100, 26},
        {"Button", "Set Password", kSetPassword, WS_TABSTOP, 340, 260, 100, 26}});
  page(147, "Step 3 - Specify a name and location for the package file",
       {{"Static", "Specify a name and location for the output package file:\r\nClick Next button to continue.", -1,
         0, 10, 5, 440, 40},
        {"Edit", "", kOutput, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 60, 340, 22},
        {"Button", "Browse", kBrowse, BS_DEFPUSHBUTTON | WS_TABSTOP, 360, 60, 90, 26}});
  // The summary must be a multiline edit, because GetSummary separates its sentences with line
  // breaks. The kWait label is hidden by the page when it opens and shown once Next starts the
  // work.
  page(149, "Step 4 - Processing...",
       {{"Edit", "", kSummary, ES_READONLY | ES_MULTILINE | WS_BORDER, 10, 10, 440, 150},
        {"Static", "Please wait for the creation of the package file", kWait, 0, 10, 170, 440, 20},
        {"msctls_progress32", "", kProgress, WS_BORDER, 10, 200, 440, 20},
        {"Static", "Click Back to make any modifications. Click Next to start the creation process.", -1, 0, 10,
         230, 440, 40}});
  // The report gets one line for each item handled, so this edit takes most of the page; like the
  // summary it is read-only.
  page(151, "Step 5 - Status Summary",
       {{"Edit", "", kLog, ES_READONLY | ES_MULTILINE | WS_BORDER, 10, 10, 440, 240},
        {"Static", "Click Done button to finish.", -1, 0, 10, 260, 440, 20}});
  // Described by hand and not through the page helper, since its size differs from that of the
  // wizard pages.
  CDialogTemplateDesc password;
  password.caption = "Set Password";
  password.cx = 340;
  password.cy = 220;
  // The group box ends at y 125 and the prompt starts at 130, below it. Both entry fields hide
  // what is typed. The IDOK and IDCANCEL ids route the buttons to the dialog's standard handlers,
  // which is how CPasswordDialog::OnOK gets to run its checks.
  password.items = {{"Button", "Set password for selected markups:", -1, BS_GROUPBOX, 5, 5, 330, 120},
                    {"Static", "Password:", -1, 0, 15, 30, 120, 20},
                    {"Edit", "", kPassword, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 140, 30, 180, 22},
                    {"Static", "Confirm password:", -1, 0, 15, 60, 120, 20},
                    {"Edit", "", kConfirm, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 140, 60, 180, 22},
                    {"Edit", "", kPrompt, ES_READONLY | ES_MULTILINE | WS_BORDER, 15, 130, 310, 40},
                    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 180, 86, 26},
                    {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 180, 180, 86, 26}};
  AfxRegisterDialogTemplate(module, 158, password);
}
