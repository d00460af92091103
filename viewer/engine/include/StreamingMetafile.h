// Which file an engine window reads for a document: its cached streaming
// metafile when the cache is on and holds one.
#pragma once

#include <windows.h>

#include <string>

// The file to load for path (its cached streaming metafile when the cache
// is on and holds one, else path itself) in file; TRUE when that file is a
// streaming metafile.
BOOL ResolveStreamingMetafile(LPCSTR path, std::string& file);
