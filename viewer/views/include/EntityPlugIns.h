// Whether a markup entity plug-in lies in a folder.
#pragma once

#include <string>

// A plug-in file of that name ("rir_*.dll"), letter case ignored, in the
// folder; this build's plug-ins end in ".so" where their names say ".dll".
bool EntityPlugInLiesIn(const std::string& folder, const char* fileName);
