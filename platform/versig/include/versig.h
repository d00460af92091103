// Version texts of the installed engine build.
#pragma once

extern "C" {
const char* PanGetBuildNumber(void);
const char* PanGetBuildDate(void);  // YYYY-MM-DD
const char* PanGetNyxVersion(void);
}
