// The profile writes behind the control's print and conversion options: each
// option entry and value turned into the keys it sets, without touching the
// profile itself, so that the control applies them and tests read them.
#pragma once

#include <string>
#include <vector>

namespace sorvanox {

struct ProfileWrite {
  std::string section, key, value;
  bool operator==(const ProfileWrite&) const = default;
};

// False when a text may not reach a profile: a line break or a NUL would
// end the line (or the value) early and let the rest become keys of its own.
bool ProfileTextAllowed(const std::string& text);

// What one print option does: the keys it writes and the settings of the
// control and of the application's printer it changes.
struct PrintOptionEffect {
  std::vector<ProfileWrite> writes;
  int printOption = 0;        // 1 to 6: that print option is switched
  bool printOptionOn = false;
  int printEnabled = -1;      // 0 or 1: the control's print permission
  int printerOrientation = 0; // 1 portrait, 2 landscape
  int paperSize = -1;         // the application's paper size
  int paperTray = -1;         // the application's paper tray
  std::string printDriver;    // select this printer; PrinterName only when found
  bool needsApplication = false;
};

// The entry is matched without regard to case; unknown entries do nothing.
PrintOptionEffect PrintOptionRule(const std::string& entry, const std::string& value);

// The conversion settings one entry writes; `storedUnits` is the UNITS the
// profile holds now. Unknown entries and values outside a list write nothing.
std::vector<ProfileWrite> ConvertOptionRule(const std::string& entry, const std::string& value1,
                                            const std::string& value2, const std::string& storedUnits);

}  // namespace sorvanox
