// The English texts of the keys, the fallback of every language.
#include <uilang.h>

namespace {

// Fills the "en" table as a side effect of initialising a constant, so the texts are there without
// a call from elsewhere. The table is a function-local static that is built on first use, which
// makes the order in which source files are initialised unimportant. Lookups try the current
// language first and then this table; a key found in neither is shown as the key itself. The unit
// keys must therefore match those in the unit lists letter by letter. If a key is listed twice,
// the later text wins.
const bool registered = [] {
  CTranslationUtils::AddTexts(
      "en", {
                // Application and start-up.
                {"AFX_IDS_APP_TITLE", "Sorvano"},
                {"IDR_MAINFRAME", "Sorvano"},
                {"AFX_IDS_UNTITLED", "Untitled"},
                {"IDS_OEM_NICKNAME", "Sorvano"},
                {"IDS_OEM_COPYRIGHT", "Copyright (C) "},
                {"IDP_OLE_INIT_FAILED", "OLE 2.0 initialization failed!"},
                {"CANT_INIT_DOLV_LIB", "Cannot initialize DOLV Library"},
                {"CANT_FREE_DOLV_LIB", "Cannot free DOLV Library"},
                {"IDP_NO_MEMORY", "Out of memory."},
                {"MENUBAR_MAINFRAME", "Mainframe Menubar"},
                {"IDS_MSGBOX_RESET_ALL_TOOLBARS", "Reset All Toolbars"},
                // Dialog buttons.
                {"D_OK", "OK"},
                {"D_CANCEL", "Cancel"},
                {"IDOK", "OK"},
                {"IDCANCEL", "Cancel"},
                {"IDHELP", "Help"},
                // Length units, plural.
                {"IDS_UNITS_MILS", "Mils"},
                {"IDS_UNITS_INCHES", "Inches"},
                {"IDS_UNITS_MICRONS", "Microns"},
                {"IDS_UNITS_MILLIMETERS", "Millimeters"},
                {"IDS_UNITS_CENTIMETERS", "Centimeters"},
                {"IDS_UNITS_METERS", "Meters"},
                {"IDS_UNITS_MICROINCHES", "Micro-inches"},
                {"IDS_UNITS_FEET", "Feet"},
                {"IDS_UNITS_YARDS", "Yards"},
                {"IDS_UNITS_MILES", "Miles"},
                {"IDS_UNITS_KILOMETERS", "Kilometers"},
                // Area units, capitalised.
                {"IDS_UNITS_SQ_MILS", "Square Mils"},
                {"IDS_UNITS_SQ_INCHES", "Square Inches"},
                {"IDS_UNITS_SQ_MICRONS", "Square Microns"},
                {"IDS_UNITS_SQ_MILLIMETERS", "Square Millimeters"},
                {"IDS_UNITS_SQ_CENTIMETERS", "Square Centimeters"},
                {"IDS_UNITS_SQ_METERS", "Square Meters"},
                {"IDS_UNITS_SQ_MICROINCHES", "Square Micro-inches"},
                {"IDS_UNITS_SQ_FEET", "Square Feet"},
                {"IDS_UNITS_SQ_YARDS", "Square Yards"},
                {"IDS_UNITS_SQ_MILES", "Square Miles"},
                {"IDS_UNITS_SQ_KILOMETERS", "Square Kilometers"},
                // Angle units.
                {"IDS_UNIT_ANGLE_RADIANS", "Radians"},
                {"IDS_UNIT_ANGLE_DEGREES", "Degrees"},
            });
  // The result only gives the constant a value to be initialised with; the call above does the
  // work.
  return true;
}();

}  // namespace
