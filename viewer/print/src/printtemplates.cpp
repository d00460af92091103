// Dialog templates of the print option pages and their dialogs.
#include <PrintTemplates.h>

#include <afxcmn.h>
#include <afxrescode.h>

#include <mutex>

namespace {
// A button's type is a number in the low style bits, not a set of flags, so BS_AUTOCHECKBOX can't
// be combined with a second button type.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Names no button type, which means BS_PUSHBUTTON because that value is 0. The OK rows can
// therefore add BS_DEFPUSHBUTTON to it.
constexpr DWORD kPush = WS_TABSTOP;
// ES_AUTOHSCROLL lets an entry grow longer than its box; without it, typing stops at the right
// edge.
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Takes no typed text; combo boxes that accept typing spell out CBS_DROPDOWN in their own row. The
// last number of a combo box row is the height with its list open, such as 200 for one at y 226 in
// a page 280 high.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// A row of items reads window class, text, control id, style, x, y, width, height. Labels and
// frames share id -1, so code can't pick one of them out by id.
void Template(UINT id, const char* caption, bool page, int cx, int cy, std::vector<CDialogItemTemplate> items) {
  CDialogTemplateDesc d;
  // Text such as D_PRINT_MARGINS_CAPTION is a key, not wording for the user. The pages in
  // printtextpages.cpp call TranslateDlg in OnInitDialog before they fill their controls.
  d.caption = caption;
  // A page lives as a child window inside the property sheet and needs WS_CHILD; a dialog that
  // stands alone does not.
  d.dwStyle = page ? WS_CHILD : 0;
  d.cx = cx;
  d.cy = cy;
  d.items = std::move(items);
  AfxRegisterDialogTemplate(id, d);
}

// Six calls pass true and describe pages, which have no OK or Cancel because the sheet around them
// supplies the buttons; the other five describe dialogs that bring their own. The order of rows
// matters, since it sets the tab order and the extent of radio groups.
void Register() {
  // Labels start 2 below their fields so that both centre on one line: 34 plus half of 18 and 32
  // plus half of 22 both give 43. From top to bottom the edits are 6122, 6124, 6123, 6121, so
  // handlers must go by id, not by position.
  Template(6501, "D_PRINT_MARGINS_CAPTION", true, 380, 260,
           {{"Button", "D_PRINT_MARGINS_STATIC", -1, BS_GROUPBOX, 10, 8, 360, 150},
            {"Static", "D_PRINT_MARGINS_STATIC00", -1, 0, 24, 34, 80, 18},
            {"Edit", "", 6122, kEdit, 110, 32, 80, 22},
            {"Static", "D_PRINT_MARGINS_STATIC01", -1, 0, 24, 62, 80, 18},
            {"Edit", "", 6124, kEdit, 110, 60, 80, 22},
            {"Static", "D_PRINT_MARGINS_STATIC02", -1, 0, 24, 90, 80, 18},
            {"Edit", "", 6123, kEdit, 110, 88, 80, 22},
            {"Static", "D_PRINT_MARGINS_STATIC03", -1, 0, 24, 118, 80, 18},
            {"Edit", "", 6121, kEdit, 110, 116, 80, 22},
            {"Static", "D_PRINT_MARGINS_STATIC04", -1, 0, 210, 34, 60, 18},
            {"ComboBox", "", 6163, kList, 270, 32, 90, 120},
            {"Button", "D_PRINT_MARGINS_IGNOREMIN", 6166, kCheck, 24, 170, 300, 18},
            {"Button", "D_PRINT_MARGINS_MIN", 6167, kPush, 24, 196, 160, 24}});
  // The first group box holds the header fields, the second the footer fields. kTextIds in
  // printtextpages.cpp lists these six edits in the same order and ties them to their stored
  // texts, so an id changed here must change there too.
  Template(6500, "D_PRINT_HEADERS_FOOTERS_CAPTION", true, 380, 280,
           {{"Button", "D_PRINT_HEADERS_FOOTERS_STATIC", -1, BS_GROUPBOX, 10, 8, 360, 100},
            {"Static", "LEFT_", -1, 0, 20, 30, 70, 18},
            {"Edit", "", 6118, kEdit, 100, 28, 260, 22},
            {"Static", "D_PRINT_HEADERS_FOOTERS_STATIC01", -1, 0, 20, 54, 70, 18},
            {"Edit", "", 6116, kEdit, 100, 52, 260, 22},
            {"Static", "RIGHT_", -1, 0, 20, 78, 70, 18},
            {"Edit", "", 6120, kEdit, 100, 76, 260, 22},
            {"Button", "D_PRINT_HEADERS_FOOTERS_STATIC03", -1, BS_GROUPBOX, 10, 114, 360, 100},
            {"Static", "LEFT_", -1, 0, 20, 136, 70, 18},
            {"Edit", "", 6117, kEdit, 100, 134, 260, 22},
            {"Static", "D_PRINT_HEADERS_FOOTERS_STATIC01", -1, 0, 20, 160, 70, 18},
            {"Edit", "", 6115, kEdit, 100, 158, 260, 22},
            {"Static", "RIGHT_", -1, 0, 20, 184, 70, 18},
            {"Edit", "", 6119, kEdit, 100, 182, 260, 22},
            {"ComboBox", "", 6164, kList, 10, 226, 220, 200},
            {"Button", "D_PRINT_HEADERS_FOOTERS_BTN_PRINT_HDRFTR_FONT", 6162, kPush, 240, 224, 130, 24}});
  // ES_WANTRETURN makes Enter start a new line in the text instead of pressing the default button.
  // WS_GROUP on 6192 opens the radio group, and DDX_Radio counts in row order: 6192, 6204 and 6205
  // stand for layouts 0, 1 and 2. Reordering them would change the meaning of a stored layout.
  Template(6504, "D_PRINT_WATERMARK_CAPTION", true, 380, 280,
           {{"Edit", "", 6169, WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 10, 10, 360, 120},
            {"ComboBox", "", 6164, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 10, 140, 220, 200},
            {"Button", "D_PRINT_WATERMARK_FONTWT", 6168, kPush, 240, 138, 130, 24},
            {"Button", "D_PRINT_WATERMARK_TEXT_LAYOUT", 6192, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 180, 360, 18},
            {"Button", "D_PRINT_WATERMARK_RADIO2", 6204, BS_AUTORADIOBUTTON, 10, 204, 360, 18},
            {"Button", "D_PRINT_WATERMARK_RADIO3", 6205, BS_AUTORADIOBUTTON, 10, 228, 360, 18}});
  // The radio ids run downwards, 6172, 6171, 6170, so a button's position in the group doesn't
  // follow its id. LBS_NOTIFY makes list 6193 report clicks and double clicks to the page.
  Template(6503, "D_PRINT_STAMP_CAPTION", true, 380, 300,
           {{"Static", "", 6177, WS_BORDER, 10, 10, 170, 220},
            {"ListBox", "", 6193, WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 190, 10, 180, 90},
            {"Button", "D_PRINT_STAMP_ADD", 6178, kPush, 190, 104, 88, 24},
            {"Button", "D_PRINT_STAMP_REMOVE", 6179, kPush, 282, 104, 88, 24},
            {"Button", "D_PRINT_STAMP_RADIO_F", 6172, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 190, 136, 180, 18},
            {"Button", "D_PRINT_STAMP_RADIO_S", 6171, BS_AUTORADIOBUTTON, 190, 156, 180, 18},
            {"Button", "D_PRINT_STAMP_RADIO_A", 6170, BS_AUTORADIOBUTTON, 190, 176, 180, 18},
            {"Static", "D_PRINT_STAMP_STATIC01", -1, 0, 10, 240, 80, 18},
            {"Edit", "", 6175, kEdit, 96, 238, 60, 22},
            {"Edit", "", 6176, kEdit, 160, 238, 60, 22},
            {"Static", "D_PRINT_STAMP_STATIC02", -1, 0, 10, 266, 80, 18},
            {"Edit", "", 6173, kEdit, 96, 264, 60, 22},
            {"Edit", "", 6174, kEdit, 160, 264, 60, 22},
            {"Static", "UNITS_", -1, 0, 236, 240, 50, 18},
            {"ComboBox", "", 6180, kList, 290, 238, 80, 100}});
  // The first button of a group adds WS_GROUP to this, which also ends the group before it.
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  // Three groups choose independently: 6106, 6107, 6112, then 6108, 6109, 6135, 6114, then 6111,
  // 6110, 6113. Other controls between radio buttons don't split a group, but a button moved past
  // a WS_GROUP row joins another one. ES_NUMBER admits only digits when typing in 6127, 6128 and
  // 6133, while 6125, 6126, 6139 and 6140 also take signs and decimal points. The up-down control
  // lacks UDS_AUTOBUDDY, so it has no field to write to until code assigns one.
  Template(6502, "D_PRINT_OPTIONS_CAPTION", true, 400, 330,
           {{"Static", "", 6157, 0, 10, 6, 270, 16},
            {"Static", "", 6159, 0, 10, 22, 270, 16},
            {"Static", "", 6158, 0, 10, 38, 270, 16},
            {"Button", "D_PRINT_OPTIONS_PROPERTYBUTTON", 6156, kPush, 290, 8, 100, 24},
            {"Button", "D_PRINT_OPTIONS_CHECK_PRINT_OPTIONS_PRINT_TO_FILE", 6132, kCheck, 290, 36, 110, 18},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_ALL", 6106, kRadio | WS_GROUP, 10, 60, 120, 18},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_CURRENT", 6107, kRadio, 10, 80, 120, 18},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_RANGE", 6112, kRadio, 10, 100, 60, 18},
            {"Static", "D_CONVERTFILE_CVTOPTIONS_FROM", 6152, 0, 70, 100, 30, 18},
            {"Edit", "", 6127, kEdit | ES_NUMBER, 100, 98, 36, 22},
            {"Static", "D_PRINT_OPTIONS_STATIC_PRINT_OPTIONS_TO", 6153, 0, 140, 100, 20, 18},
            {"Edit", "", 6128, kEdit | ES_NUMBER, 160, 98, 36, 22},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_EXTENTS", 6108, kRadio | WS_GROUP, 210, 60, 120, 18},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_DISPLAYED", 6109, kRadio, 210, 80, 120, 18},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_LIMITS", 6135, kRadio, 210, 100, 120, 18},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_SELECTED", 6114, kRadio, 210, 120, 100, 18},
            {"Button", "D_PRINT_OPTIONS_BTN_PRINT_OPTIONS_SELECT", 6137, kPush, 320, 118, 70, 22},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_FIT", 6111, kRadio | WS_GROUP, 10, 150, 80, 18},
            {"Button", "FACTOR", 6110, kRadio, 10, 172, 80, 18},
            {"Button", "D_PRINT_OPTIONS_RADIO_PRINT_OPTIONS_SCALE", 6113, kRadio, 10, 194, 80, 18},
            {"Edit", "", 6125, kEdit, 100, 170, 60, 22},
            {"Static", "", 6151, 0, 164, 172, 70, 18},
            {"Edit", "", 6126, kEdit, 236, 170, 60, 22},
            {"Static", "", 6141, 0, 300, 172, 90, 18},
            {"ComboBox", "", 6154, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 100, 192, 80, 200},
            {"ComboBox", "", 6150, kList, 300, 150, 90, 100},
            {"ComboBox", "", 6138, kList, 10, 222, 140, 200},
            {"Static", "X_", 6160, 0, 160, 224, 16, 18},
            {"Edit", "", 6139, kEdit, 178, 222, 60, 22},
            {"Static", "", 6142, 0, 240, 224, 30, 18},
            {"Static", "Y_", 6161, 0, 276, 224, 16, 18},
            {"Edit", "", 6140, kEdit, 294, 222, 60, 22},
            {"Static", "", 6143, 0, 356, 224, 30, 18},
            {"Button", "D_PRINT_OPTIONS_CHECK_PRINT_OPTIONS_FORCE_BLACK", 6129, kCheck, 10, 254, 190, 18},
            {"Button", "D_PRINT_OPTIONS_CHECK_PRINT_OPTIONS_PRINT_1_PAGE", 6136, kCheck, 10, 274, 190, 18},
            {"Button", "D_PRINT_OPTIONS_CHECK_PRINT_OPTIONS_PRINT_NOTES", 6130, kCheck, 10, 294, 190, 18},
            {"Button", "D_PRINT_OPTIONS_CHECK_PRINT_OPTIONS_ONENOTE_PERPAGE", 6131, kCheck, 210, 294, 180, 18},
            {"Button", "D_PRINT_OPTIONS_CHECK_PRINT_OPTIONS_PRINT_ROW_HEADERS", 6144, kCheck, 210, 254, 180, 18},
            {"Button", "D_PRINT_OPTIONS_CHECK_PRINT_OPTIONS_PRINT_COL_HEADERS", 6145, kCheck, 210, 274, 180, 18},
            {"Edit", "", 6133, kEdit | ES_NUMBER, 340, 312, 50, 22},
            {UPDOWN_CLASS, "", 6134, UDS_SETBUDDYINT | UDS_ARROWKEYS, 390, 312, 16, 22},
            {"Static", "", 6155, 0, 10, 312, 380, 16}});
  // The combo boxes, list and buttons have the same ids as in dialog 6510, so code that goes by id
  // fits both. LBS_EXTENDEDSEL allows several selected rows in 6197, so its selection must be read
  // as a set, not as one index.
  Template(6505, "D_PRINT_PENS_CAPTION", true, 380, 300,
           {{"Button", "D_PRINT_PENS_STATIC04", -1, BS_GROUPBOX, 10, 8, 360, 60},
            {"ComboBox", "", 6196, kList, 20, 30, 180, 160},
            {"Button", "D_PRINT_PENS_SAVE", 6189, kPush, 206, 28, 50, 24},
            {"Button", "D_PRINT_PENS_SAVEAS", 6190, kPush, 260, 28, 50, 24},
            {"Button", "IDS_MODIFY_DELETE", 6191, kPush, 314, 28, 50, 24},
            {"Static", "D_PRINT_PENS_STATIC", -1, 0, 20, 76, 60, 18},
            {"Static", "THICKNESS", -1, 0, 90, 76, 120, 18},
            {"ListBox", "", 6197, LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 20, 96,
             230, 190},
            {"Static", "UNITS", -1, 0, 262, 96, 100, 18},
            {"ComboBox", "", 6105, kList, 262, 116, 100, 100},
            {"Button", "D_PRINT_OPTIONS_PROPERTYBUTTON", 7162, kPush, 262, 150, 100, 24},
            {"Button", "IDS_RESET", 7163, kPush, 262, 180, 100, 24}});
  // List 6197 takes a single row here, unlike the extended list with that id in 6505 and 6510.
  // Both lists set LBS_NOTIFY, without which the dialog would not hear of a newly chosen row.
  Template(6509, "D_DLG_PEN_CAPTION", false, 330, 300,
           {{"Static", "D_DLG_PEN_STATIC", -1, 0, 10, 8, 90, 18},
            {"ListBox", "", 6201, WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 10, 28, 90, 220},
            {"Static", "D_DLG_PEN_STATIC00", -1, 0, 110, 8, 90, 18},
            {"ListBox", "", 6197, WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 110, 28, 90, 220},
            {"Static", "THICKNESS", -1, 0, 210, 28, 110, 18},
            {"Edit", "", 6199, kEdit, 210, 48, 110, 22},
            {"Static", "D_DLG_PEN_STATIC02", -1, 0, 210, 80, 110, 18},
            {"Edit", "", 6200, kEdit, 210, 100, 110, 22},
            {"Button", "D_OK", IDOK, kPush | BS_DEFPUSHBUTTON, 130, 262, 90, 26},
            {"Button", "D_CANCEL", IDCANCEL, kPush, 230, 262, 90, 26}});
  // The controls of page 6505 with OK and Cancel added. CDialog handles IDOK and IDCANCEL by
  // default and closes with that result; BS_DEFPUSHBUTTON makes Enter press OK.
  Template(6510, "THICKNESS", false, 380, 320,
           {{"ComboBox", "", 6196, kList, 10, 10, 180, 160},
            {"Button", "D_PRINT_PENS_SAVE", 6189, kPush, 196, 8, 56, 24},
            {"Button", "D_PRINT_PENS_SAVEAS", 6190, kPush, 256, 8, 56, 24},
            {"Button", "IDS_MODIFY_DELETE", 6191, kPush, 316, 8, 56, 24},
            {"ListBox", "", 6197, LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10, 44, 240, 220},
            {"Static", "UNITS", -1, 0, 262, 44, 100, 18},
            {"ComboBox", "", 6105, kList, 262, 64, 100, 100},
            {"Button", "D_PRINT_OPTIONS_PROPERTYBUTTON", 7162, kPush, 262, 100, 100, 24},
            {"Button", "IDS_RESET", 7163, kPush, 262, 130, 100, 24},
            {"Button", "D_OK", IDOK, kPush | BS_DEFPUSHBUTTON, 180, 280, 90, 26},
            {"Button", "D_CANCEL", IDCANCEL, kPush, 280, 280, 90, 26}});
  Template(6508, "D_COMPRINT_OPTIONS_CAPTION", false, 400, 230,
           {{"Static", "", 6157, 0, 10, 8, 270, 18},
            {"Static", "", 6158, 0, 10, 28, 270, 18},
            {"Static", "", 6159, 0, 10, 48, 270, 18},
            {"Button", "D_COMPRINT_OPTIONS_PROPERTYBUTTON", 6156, kPush, 290, 8, 100, 24},
            {"Button", "D_OPTIONS_CFG_FORCETOBLACK", 6129, kCheck, 10, 80, 300, 18},
            {"Button", "D_COMPRINT_OPTIONS_RADIO_PRINT_OPTIONS_EXTENTS", 6108,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 110, 300, 18},
            {"Button", "D_COMPRINT_OPTIONS_RADIO_PRINT_OPTIONS_DISPLAYED", 6109, BS_AUTORADIOBUTTON, 10, 132, 300, 18},
            {"Button", "D_OK", IDOK, kPush | BS_DEFPUSHBUTTON, 190, 186, 90, 26},
            {"Button", "D_CANCEL", IDCANCEL, kPush, 290, 186, 90, 26}});
  // Edit 6199 also appears in 6509. It has no ES_NUMBER, so a decimal point can be typed and
  // checking the number falls to the code that reads it.
  Template(6553, "MODIFYPEN", false, 260, 110,
           {{"Static", "ENTERTHICKNESS", -1, 0, 10, 10, 240, 18},
            {"Edit", "", 6199, kEdit, 10, 32, 240, 22},
            {"Button", "D_OK", IDOK, kPush | BS_DEFPUSHBUTTON, 60, 70, 90, 26},
            {"Button", "D_CANCEL", IDCANCEL, kPush, 160, 70, 90, 26}});
  // Edit 6202 restricts neither characters nor length, which leaves checking the name to the code
  // behind OK.
  Template(6511, "D_PENTHICKNESS_SAVEAS_CAPTION", false, 300, 110,
           {{"Static", "D_PENTHICKNESS_SAVEAS_FNAME", -1, 0, 10, 10, 280, 18},
            {"Edit", "", 6202, kEdit, 10, 32, 280, 22},
            {"Button", "D_OK", IDOK, kPush | BS_DEFPUSHBUTTON, 100, 70, 90, 26},
            {"Button", "D_CANCEL", IDCANCEL, kPush, 200, 70, 90, 26}});
}
}  // namespace

// Must run before a window is built from one of these templates. The page constructors in
// printtextpages.cpp call it, so repeated calls have to cost little.
void NyxRegisterPrintTemplates() {
  static std::once_flag once;
  // Callers that arrive during the first run wait for it to finish, and later ones return at once.
  // Should Register throw, the flag stays unset and the next call tries again.
  std::call_once(once, Register);
}
