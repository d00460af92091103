// The rules of the print control that need no window: the search path the
// control puts its folder on, page ranges, printer settings values, the
// paper of the automatic PDF paper size, the text fields of headers,
// footers and the watermark, and whole-character cuts of UTF-8 text.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <ole/searchpath.h>

namespace nyxprintx {

// ---- search path ----------------------------------------------------------------------------------

using ole::FolderOfPath;
using ole::kPathSeparator;
using ole::OwnFolderOnPath;
using ole::PrependFolderToPath;
using ole::RemoveFolderFromPath;

// ---- pages and printer values ---------------------------------------------------------------------

constexpr int kMaxPrintPage = 8191;
struct PageRange {
  int first = 1;
  int last = kMaxPrintPage;
};
// Document pages from..to clamped into 1..8191 and put in order.
PageRange ClampPageRange(int from, int to);
// An orientation value of the profile: 1 or 2, else 0 (none).
int ValidOrientation(int value);

// ---- automatic PDF paper --------------------------------------------------------------------------

// Largest paper side in tenths of a millimetre (DEVMODE holds 16 bits).
constexpr double kMaxPaperTenths = 32767;
// Smallest short side the paper is scaled up to.
constexpr double kMinPaperTenths = 1270;
// The paper of a drawing width x height (tenths of a millimetre) with the
// printer's offsets (tenths of a millimetre, added twice): sides below
// 1270 scaled up keeping the aspect, then the whole within 32767. False
// for an empty or non-finite drawing: the paper stays as it is.
bool ComputeAutoPaper(double width, double height, double offsetX, double offsetY, int& paperWidth,
                      int& paperLength);

// ---- text fields ----------------------------------------------------------------------------------

// The numbers of a sheet: n pages of the document, page p, N sheets of the
// page and sheet P of them (from 1).
struct FieldNumbers {
  int pages = 1;
  int page = 1;
  int sheets = 1;
  int sheet = 1;
};

struct FieldContext {
  std::string path;           // the document's full path
  const std::tm* now = nullptr;  // null: the time could not be read
  int slot = 0;               // 0-2 header, 3-5 footer, 6 watermark
  // The document's own header (slots 0-2) or footer (3-5) text; may be empty.
  std::function<std::string(int slot)> fileText;
};

// Expands the "%" fields of a text (UTF-8; characters stay whole).
std::string ExpandFieldText(const std::string& text, const FieldNumbers& n, const FieldContext& c);
// One field letter.
std::string ExpandField(char field, const FieldNumbers& n, const FieldContext& c);

// File name, folder (with its separator) and extension of a path; "\" and
// "/" both separate.
std::string PathFileName(const std::string& path);
std::string PathFolder(const std::string& path);
std::string PathExtension(const std::string& path);

// ---- UTF-8 ----------------------------------------------------------------------------------------

// At most maxBytes bytes of the text, never cutting a character in two.
std::string CutUtf8Bytes(const std::string& text, size_t maxBytes);
// Lines of the text (of its first maxBytes bytes, whole characters), split
// at carriage returns and line feeds; empty lines are dropped.
std::vector<std::string> SplitTextLines(const std::string& text, size_t maxBytes);
// 0 for an empty text, else 1 + its line feeds (one at the very end aside).
int CountTextLinesOf(const std::string& text);

}  // namespace nyxprintx
