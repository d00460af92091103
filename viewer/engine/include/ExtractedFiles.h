// Files the program itself extracted into the temporary folder (archive
// members the engine unpacked for viewing). Only such a file may be treated
// as a temporary copy that its document deletes when it closes: a path that
// merely claims to be one (a script's VIEW ... ARCHIVECONTENT) is not.
#pragma once

#include <afxwin.h>

// Remembers path as extracted by this process.
void NyxNoteExtractedFile(LPCSTR path);
// True when path was noted, still names a plain file and lies in the
// temporary folder.
BOOL NyxIsExtractedTempFile(LPCSTR path);
// Forgets a noted file (after it was deleted).
void NyxForgetExtractedFile(LPCSTR path);
