// The PDF viewer program's core: its plug-ins, documents, page views and
// function tables. The program (pdfviewer) runs it with a message loop;
// tests run it inside their own process.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pdfviewer {

// Loads a plug-in library: PlugInMain, the setup procedure, the handshake
// and the plug-in's start. False when any of them refuses.
bool LoadPlugIn(const std::string& path);
// Every "*.api" file of the folder; the number started.
int LoadPlugIns(const std::string& folder);
// Runs each started plug-in's unload and frees the libraries.
void UnloadPlugIns();

// The viewer's own quit request (its window closed): refused while the
// application's may-quit entry says no; otherwise the documents close and
// the message loop ends.
bool RequestQuit();
// Set once the viewer is to end (its "Quit" menu item or an accepted request).
bool QuitRequested();
// Closes every document the viewer holds.
void CloseAllDocuments();

// Tests: the sizes (width, height) of the areas drawn by the page drawing
// entry, in order, and the pages printed.
std::vector<std::pair<int, int>>& DrawLog();
int PrintedPages();

}  // namespace pdfviewer
