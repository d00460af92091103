// The conversion dialog's control ids and the small helpers its files share:
// the stored settings' readers, texts, stored values, numbers, and whether
// the target is the source.
#pragma once

#include <CvtStrings.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "cvtsettings.h"

namespace fs = std::filesystem;
using cvtsettings::CurrentPage;
using cvtsettings::GetInt;
using cvtsettings::GetString;
using cvtsettings::kExport;
using cvtsettings::kOutput;
using cvtsettings::ReadSize;

namespace {

enum {
  CVC_SUBFORMAT_LABEL = 1001, CVC_PENS = 1009, CVC_BROWSE = 1012, CVC_COLORDEPTH = 1043, CVC_FORMAT = 1070,
  CVC_PAGESIZE = 1080, CVC_POSITIVE = 1098, CVC_SUBFORMAT = 1104, CVC_OUTPUT = 1134, CVC_RESOLUTION = 1135,
  CVC_WIDTH = 1146, CVC_HEIGHT = 1147, CVC_EXTENTS = 1188, CVC_ENT_ALL = 1191, CVC_ENT_SELECTED = 1192,
  CVC_AREA_SELECTED = 1193, CVC_SCREEN = 1195, CVC_COLORDEPTH_LABEL = 1202, CVC_RESOLUTION_LABEL = 1227,
  CVC_UNITS_LABEL = 1232, CVC_X_LABEL = 1233, CVC_Y_LABEL = 1234, CVC_BATCH = 1235, CVC_SIZE = 1324,
  CVC_SCALE = 1325, CVC_SCALE_COMBO = 1326, CVC_PAGES_ALL = 3011, CVC_PAGES_RANGE = 3012, CVC_PAGES_CURRENT = 3013,
  CVC_FIRST = 3014, CVC_LAST = 3015, CVC_FROM_LABEL = 3016, CVC_TO_LABEL = 3017, CVC_SOURCE = 3028,
  CVC_SOURCE_FORMAT = 3029, CVC_UNITS = 6105, CVC_HELP = 57670
};
const int kSizeLabels[] = {1253, 1254, 1255, 1256, 1257, 1290, 1220, 1221, 1222, 1216, 1217, 1218};

inline CString Text(LPCSTR key) { return NyxCvtText(key); }

inline void PutString(LPCSTR section, LPCSTR key, LPCSTR value) { CProfileUtils::WriteProfileStringA(section, key, value); }
inline void PutInt(LPCSTR section, LPCSTR key, int value) { CProfileUtils::WriteProfileInt(section, key, value); }

// A value cut (not rounded) to two decimals and snapped to the nearest whole
// number when within 0.02 of it.
inline double CutTwoDecimals(double value) {
  double cut = std::trunc(value * 100 + (value >= 0 ? 1e-9 : -1e-9)) / 100;
  double whole = std::round(cut);
  return std::fabs(cut - whole) <= 0.02 ? whole : cut;
}

inline bool Is3D(const PAN_CtlFileInfo& info) { return (info.dwHints & 0x400) != 0; }

// Two names of one file: the same file on disk (whatever the case or the
// path's spelling), or, when either is missing, the same text.
inline bool SameFile(const char* a, const char* b) {
  std::string pa = a ? a : "", pb = b ? b : "";
  std::replace(pa.begin(), pa.end(), '\\', '/');
  std::replace(pb.begin(), pb.end(), '\\', '/');
  if (pa.empty() || pb.empty()) return false;
  std::error_code ec;
  if (fs::exists(pa, ec) && fs::exists(pb, ec)) return fs::equivalent(pa, pb, ec);
  return pa == pb;
}

inline void SayTargetIsSource() {
  AfxMessageBox(NyxCvtString(10127) + " : " + NyxCvtString(10008), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace
