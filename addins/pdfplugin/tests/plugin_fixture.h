// The plug-in loaded into the test process once, as the viewer program
// loads it, and a small two-page PDF made with cairo.
#pragma once

#include <filesystem>

namespace zephtest {

bool EnsurePlugIn();
// "two pages.pdf": page 1 300 x 400 pt with two lines of text and a framed
// cross, page 2 400 x 300 pt with one line.
const std::filesystem::path& TwoPagePdf();
// "pdfs/links.pdf": one 300 x 400 pt page whose upper part, (20, 220) to
// (280, 380), links to "other.pdf" beside it.
std::filesystem::path LinkingPdf();

}  // namespace zephtest
