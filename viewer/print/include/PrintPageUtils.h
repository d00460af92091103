// Helpers shared by the print option pages: real numbers in the profile
// and locking a page by a feature switch.
#pragma once

#include <afxwin.h>

#include <initializer_list>

// A real number of the profile; the default when missing or not a number.
double NyxGetProfileReal(LPCSTR section, LPCSTR key, double defaultValue);
BOOL NyxWriteProfileReal(LPCSTR section, LPCSTR key, double value);
// Disables every child window of a page.
void DisableAllControls(CWnd* page);
// Whether the application locks any of the named features ([Disable]).
bool NyxAnyFeatureDisabled(std::initializer_list<LPCSTR> features);
