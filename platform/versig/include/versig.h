// Version texts of the installed engine build.
#pragma once

extern "C" {
const char* PanGetBuildNumber(void);
const char* PanGetBuildDate(void);  // YYYY-MM-DD
const char* PanGetNyxVersion(void);
// The year of the copyright notice: part of the version data, so that a
// build of the same sources gives the same program whenever it is made.
const char* PanGetBuildYear(void);
}
