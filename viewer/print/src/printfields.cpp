// Expanding the field codes of printed headers, footers and watermarks.
#include <PrintFields.h>
#include <baseio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Turns header and footer text with percent codes into the text to print. The text function walks
// the string, copies plain characters and handles the two named forms, %X<name> and %Env<name>,
// itself. Single-letter codes go to the field function, which takes its values from the page
// numbers, the clock and the source object. For %F that function calls the text function again
// with the document's own text.
CString Number(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The drive of a path ("C:"); paths here have none.
CString DriveOf(const CString& path) {
  return path.GetLength() >= 2 && path[1] == ':' ? path.Left(2) : CString();
}

struct PathParts {
  CString folder, base, ext;
};

PathParts SplitPath(const CString& path) {
  // The buffers start out zeroed, so a part that is not filled in reads as empty.
  char drive[8] = {}, dir[MAX_PATH] = {}, name[MAX_PATH] = {}, ext[MAX_PATH] = {}, folder[MAX_PATH] = {};
  PANsplitpath(path, drive, dir, name, ext);
  PANmakepath(folder, drive, dir, nullptr, nullptr);
  return {folder, name, ext};
}

constexpr int kMaxEnvironmentValue = 512;

}  // namespace

CString INyxPrintFieldSource::GetFileName() {
  PathParts parts = SplitPath(GetSourcePath());
  return parts.base + parts.ext;
}

// Takes CR LF as one break, and a break at the very end opens no new line. "a", CR LF, "b", LF
// therefore counts as 2.
int CountTextLines(LPCSTR text) {
  if (!text || !*text) return 0;
  int lines = 1;
  for (const char* c = text; *c; ++c) {
    if (*c == '\r' && c[1] == '\n') ++c;
    if (*c == '\r' || *c == '\n') {
      if (c[1]) ++lines;
    }
  }
  return lines;
}

CString NyxExpandHeaderFooterField(char c, int slot, const NyxPrintPageNumbers& numbers,
                                   INyxPrintFieldSource& source, std::time_t now) {
  int year = 0, month = 0, day = 0, weekday = 0, hour = -1, minute = -1, second = -1;
  // strchr also finds the terminating zero, so a zero code needs the second test. Other codes skip
  // the clock.
  if (std::strchr("DMYHUSW", c) && c) {
    std::tm local{};
    if (localtime_r(&now, &local)) {
      // The C library counts years from 1900, months from 0 and weekdays from Sunday as 0; here
      // January and Sunday are both 1.
      year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday, weekday = local.tm_wday + 1;
      hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
    }
  }
  switch (c) {
    case '%': return "%";
    case 'D': return Number("%02.2d", day);
    case 'M': return Number("%02.2d", month);
    case 'Y': return Number("%d", year);
    case 'H': return Number("%02.2d", hour);
    case 'U': return Number("%02.2d", minute);
    case 'S': return Number("%02.2d", second);
    case 'W': return Number("%d", weekday);
    case 'n': return Number("%d", numbers.pages);
    case 'p': return Number("%d", numbers.page);
    case 'N': return Number("%d", numbers.sheets);
    case 'P': return Number("%d", numbers.sheet);
    case 'b': return SplitPath(source.GetFilePath()).base;
    case 'e': return SplitPath(source.GetFilePath()).ext;
    // A restricted source shows just the file name here, and nothing for the folder and drive
    // codes below.
    case 'f': return source.IsRestricted() ? source.GetFileName() : source.GetSourcePath();
    case 'd': return source.IsRestricted() ? CString() : SplitPath(source.GetFilePath()).folder;
    case 'v': return source.IsRestricted() ? CString() : DriveOf(source.GetFilePath());
    case 'F': {
      if (slot < 0 || slot > 5) return CString();
      CString own = source.GetFileHeaderFooter(slot);
      // The document's own text may not name itself again.
      own.Replace("%F", "");
      return own.IsEmpty() ? own : NyxExpandHeaderFooterText(own, slot, numbers, source, now);
    }
    // An unknown code prints as its own letter without the percent sign, so "%q" gives "q".
    default: return CString(c, 1);
  }
}

CString NyxExpandHeaderFooterText(LPCSTR text, int slot, const NyxPrintPageNumbers& numbers,
                                  INyxPrintFieldSource& source, std::time_t now, UINT codePage) {
  CString out;
  if (!text) return out;
  const size_t length = std::strlen(text);
  size_t i = 0;
  while (i < length) {
    auto byte = static_cast<BYTE>(text[i]);
    // Double-byte characters are copied as a pair, since a trail byte looked at alone could pass
    // for a lead byte.
    if (::IsDBCSLeadByteEx(codePage == CP_ACP ? ::GetACP() : codePage, byte)) {
      // A lead byte takes its trail byte along, when the text has one.
      size_t n = i + 1 < length ? 2 : 1;
      out += CString(text + i, (int)n);
      i += n;
      continue;
    }
    if (byte != '%') {
      out += text[i++];
      continue;
    }
    if (i + 1 >= length) break;  // a lone "%" at the end shows nothing
    char c = text[i + 1];
    if (c == 'X') {
      // "%X<name>": the "<" follows the X at once.
      const char* close = text[i + 2] == '<' ? std::strchr(text + i + 3, '>') : nullptr;
      if (!close) {
        ++i;  // the "%" goes, the X stays as text
        continue;
      }
      CString name(text + i + 3, (int)(close - (text + i + 3)));
      out += source.GetDMSAttribute(name);
      // The 4 covers "%X<" and ">". "%X<Title>" moves on by 5 + 4 = 9.
      i += name.GetLength() + 4;
      continue;
    }
    // This test ignores case and must come before the single letters, or "%env<" would be taken as
    // the extension code %e.
    if (strncasecmp(text + i + 1, "Env<", 4) == 0) {
      const char* close = std::strchr(text + i + 5, '>');
      if (!close) {
        ++i;
        continue;
      }
      CString name(text + i + 5, (int)(close - (text + i + 5)));
      // An unset variable adds nothing, and a long value is cut to 512 bytes.
      if (const char* value = std::getenv(name)) out += CString(value, (int)strnlen(value, kMaxEnvironmentValue));
      // The 6 covers "%Env<" and ">", so "%Env<HOME>" moves on by 4 + 6 = 10.
      i += name.GetLength() + 6;
      continue;
    }
    out += NyxExpandHeaderFooterField(c, slot, numbers, source, now);
    i += 2;
  }
  return out;
}
