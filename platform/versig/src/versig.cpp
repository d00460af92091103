// Version texts of the engine build, fixed when the build is configured.
#include "versig.h"

extern "C" {
const char* PanGetBuildNumber(void) { return VERSIG_BUILD_NUMBER; }
const char* PanGetBuildDate(void) { return VERSIG_BUILD_DATE; }
const char* PanGetNyxVersion(void) { return VERSIG_VERSION; }
const char* PanGetBuildYear(void) { return VERSIG_BUILD_YEAR; }
}
