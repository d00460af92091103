// Version notes of installed program files, read from the ELF section
// headers and note sections with every offset checked against the file.
#include <viewcore/dllutil.h>

#include <elf.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kNoteType = 1;

// A read past the end leaves the stream in a failed state in which the next seek would fail too;
// clearing it first keeps one short read from spoiling the later ones.
bool ReadAt(std::ifstream& in, uint64_t offset, void* out, size_t size) {
  in.clear();
  in.seekg(std::streamoff(offset));
  return in && in.read(static_cast<char*>(out), std::streamsize(size)) && size_t(in.gcount()) == size;
}

// The first zero-ended text of [p, end), and where the next one starts.
std::string TakeText(const char*& p, const char* end) {
  const char* zero = std::find(p, end, '\0');
  std::string text(p, zero);
  // Without a closing zero the text runs to the end and p stops there, so a further call gives an
  // empty text instead of reading beyond the range.
  p = zero == end ? end : zero + 1;
  return text;
}

// Walks the notes one by one: a header of three 32-bit words (name size, descriptor size, type),
// then name and descriptor, each padded to 4 bytes. With sizes 4 and 18 at offset 0 the name is at
// 12, the descriptor at 16 and the next note at 36. The 64-bit sums cannot wrap with 32-bit sizes,
// and each step advances by at least 12, so the loop ends.
bool FindNote(const std::vector<char>& notes, std::string& version, std::string& date) {
  size_t at = 0;
  while (at + 12 <= notes.size()) {
    uint32_t head[3];
    std::memcpy(head, notes.data() + at, sizeof head);
    uint64_t nameSize = head[0], descSize = head[1];
    uint64_t nameAt = at + 12, descAt = nameAt + ((nameSize + 3) & ~uint64_t(3));
    uint64_t next = descAt + ((descSize + 3) & ~uint64_t(3));
    if (descAt > notes.size() || descAt + descSize > notes.size()) return false;
    // The name size of 4 includes the closing zero, which memcmp compares as well.
    if (head[2] == kNoteType && nameSize == 4 && std::memcmp(notes.data() + nameAt, "Nyx", 4) == 0) {
      const char* p = notes.data() + descAt;
      const char* end = p + descSize;
      version = TakeText(p, end);
      date = TakeText(p, end);
      return true;
    }
    at = size_t(next);
  }
  return false;
}

bool HasPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

}  // namespace

// version and date are written only when a matching note is found; on false they keep the caller's
// values.
bool CDllUtil::ReadVersionNote(const std::string& path, std::string& version, std::string& date) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  uint64_t fileSize = fs::file_size(path, ec);
  if (ec) return false;
  Elf64_Ehdr eh{};
  if (!ReadAt(in, 0, &eh, sizeof eh)) return false;
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr))
    return false;
  // Dividing the test in two keeps the subtraction from going below 0 and avoids adding an offset
  // from the file that could overflow.
  if (eh.e_shoff > fileSize || uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > fileSize - eh.e_shoff) return false;
  for (unsigned i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh{};
    if (!ReadAt(in, eh.e_shoff + uint64_t(i) * sizeof sh, &sh, sizeof sh)) return false;
    // The size is held against the file before the buffer is allocated, so a damaged header cannot
    // ask for more memory than the file has bytes.
    if (sh.sh_type != SHT_NOTE || sh.sh_offset > fileSize || sh.sh_size > fileSize - sh.sh_offset) continue;
    std::vector<char> notes(sh.sh_size);
    if (!ReadAt(in, sh.sh_offset, notes.data(), notes.size())) continue;
    if (FindNote(notes, version, date)) return true;
  }
  return false;
}

// Appends a flat table to out, one string per field for each file found: 2 files with 3 fields add
// 6 strings. Bad arguments give FALSE with out unchanged; names that match no file add nothing and
// still give TRUE.
BOOL CDllUtil::GetDllFileVersionInfo(const std::vector<std::string>& files, const std::vector<int>& fields,
                                     std::vector<std::string>& out) {
  if (files.empty() || fields.empty()) return FALSE;
  for (int f : fields)
    if (f < FVI_FILENAME || f > FVI_FULLPATH) return FALSE;
  std::vector<std::string> rows;
  auto addFile = [&](const fs::path& path) {
    // Both start empty, so a file without a version note still gets its full row, with empty
    // cells.
    std::string version, date;
    ReadVersionNote(path.string(), version, date);
    for (int f : fields) {
      switch (f) {
        case FVI_FILENAME: rows.push_back(path.filename().string()); break;
        case FVI_FILEVERSION: rows.push_back(version); break;
        case FVI_BUILDDATE: rows.push_back(date); break;
        default: rows.push_back(path.string()); break;
      }
    }
  };
  for (const std::string& name : files) {
    std::string local = name;
    std::replace(local.begin(), local.end(), '\\', '/');
    fs::path path(local);
    std::error_code ec;
    if (!HasPattern(path.filename().string())) {
      if (fs::is_regular_file(path, ec)) addFile(path);
      continue;
    }
    // Wildcards are expanded in the last path part only; a name with one in its folder part is
    // skipped.
    if (HasPattern(path.parent_path().string())) continue;
    std::vector<fs::path> matches;
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::string pattern = path.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string entry = it->path().filename().string();
      // FNM_PERIOD makes a leading dot match only a literal dot, so "*" passes over hidden files.
      if (fnmatch(pattern.c_str(), entry.c_str(), FNM_PERIOD) == 0 && it->is_regular_file(ec))
        matches.push_back(path.parent_path() / entry);
    }
    // Directory order is unspecified; sorting makes the rows of one pattern repeatable.
    std::sort(matches.begin(), matches.end());
    for (const fs::path& m : matches) addFile(m);
  }
  out.insert(out.end(), rows.begin(), rows.end());
  return TRUE;
}
