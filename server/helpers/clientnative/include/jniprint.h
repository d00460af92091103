// The C face of the Java client's native library: printing of Windows
// metafile pages for native callers, and the "mailto:" handler.
#pragma once

#include <windows.h>

typedef struct ZephPrintJob* HZEPHJOB;

extern "C" {
// Selects a printer: the default one with useDefault, else the one the user
// picks in the print dialog; starts the document. 0 and the job and its
// printable rectangle (device pixels), or 1 with *job null.
__attribute__((visibility("default"))) int WINAPI ZEPHEMF_SelectPrinter(HZEPHJOB* job, RECT* printable,
                                                                         BOOL useDefault);
// Prints a Windows metafile (no placeable header) into target on a new
// page: 0, 1 for no job or a refused page, 2 for bits that are no metafile.
__attribute__((visibility("default"))) int WINAPI ZEPHWMF_Print(HZEPHJOB job, const BYTE* bits, UINT count,
                                                                 const RECT* target);
// Ends the document and the job and clears *job: 0, or 1 for no job.
__attribute__((visibility("default"))) int WINAPI ZEPHEMF_UnSelectPrinter(HZEPHJOB* job);
// Sends the "mailto:" address found in the command text through the mail
// program's compose window.
__attribute__((visibility("default"))) void WINAPI OpenMapiMailer(HWND window, HINSTANCE instance, LPSTR command,
                                                                   int show);
}
