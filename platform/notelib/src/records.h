// Deep copies and release of entity records: the texts, points, user data and
// plug-in data a record owns.
#pragma once

#include <notelib.h>

#include <string>
#include <vector>

namespace notelib {

struct PlugIn;

// The plug-in of a plug-in kind, or null.
PlugIn* PlugInOfKind(int kind);

// Which of the union members a record of this kind uses.
inline bool UsesTextPos(int kind) { return kind == MRK_KIND_TEXT || kind == MRK_KIND_NOTE; }
inline bool IsPlugInKind(int kind) { return kind >= MRK_KIND_PLUGIN_FIRST; }
inline bool UsesLink(int kind) { return kind == MRK_KIND_HYPERLINK; }

// A copy of source into target that owns its own blocks. Plug-in data is
// copied by the plug-in (DoCopy) or byte for byte.
void CloneRecord(MRK_CtlEntity& target, const MRK_CtlEntity& source);
// Frees every block the record owns and clears the pointers.
void ReleaseRecord(MRK_CtlEntity& record);

// User data records.
MRK_UserDataRecord* CloneUserData(const MRK_UserDataRecord* records, int count);
void FreeUserData(MRK_UserDataRecord* records, int count);

// The points of a record as a vector, and set back.
std::vector<tagPAN_Point> PointsOf(const MRK_CtlEntity& record);
void SetPoints(MRK_CtlEntity& record, const std::vector<tagPAN_Point>& points);

}  // namespace notelib
