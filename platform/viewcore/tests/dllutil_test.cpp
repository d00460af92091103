// Version notes read from ELF files: a small file made here with one note
// section, every cut-short copy of it, a note whose size runs past its
// section, and the file list with patterns and missing files.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "viewcore/dllutil.h"

namespace {

namespace fs = std::filesystem;

// An ELF64 file of a header, one note section and its section header.
std::string ElfWithNote(const std::string& owner, uint32_t type, const std::string& desc, uint32_t descSizeField) {
  std::string notes;
  // Copies the number in the machine's own byte order, which must be little-endian to agree with
  // the mark in the header.
  auto put32 = [&](uint32_t v) { notes.append(reinterpret_cast<const char*>(&v), 4); };
  // The name size in a note counts the closing null, so an owner of three letters gives 4.
  std::string name = owner + '\0';
  put32(uint32_t(name.size()));
  // Written as given and not taken from desc, so that a case can claim more bytes than there are.
  put32(descSizeField);
  put32(type);
  notes += name;
  // Name and description are each padded to four bytes. The 12-byte head and a 4-byte name need
  // nothing; 17 bytes of description then end at 33 and are padded to 36.
  notes.resize((notes.size() + 3) & ~size_t(3), '\0');
  notes += desc;
  notes.resize((notes.size() + 3) & ~size_t(3), '\0');

  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_DYN;
  eh.e_machine = EM_X86_64;
  eh.e_version = EV_CURRENT;
  eh.e_ehsize = sizeof eh;
  eh.e_shentsize = sizeof(Elf64_Shdr);
  // ELF reserves section 0 as an empty entry, so one note section needs two headers.
  eh.e_shnum = 2;
  eh.e_shoff = sizeof eh + notes.size();
  Elf64_Shdr none{}, note{};
  note.sh_type = SHT_NOTE;
  note.sh_offset = sizeof eh;
  note.sh_size = notes.size();
  note.sh_addralign = 4;
  // The section headers come last, so a copy short by even one byte has lost part of them.
  std::string file(reinterpret_cast<const char*>(&eh), sizeof eh);
  file += notes;
  file.append(reinterpret_cast<const char*>(&none), sizeof none);
  file.append(reinterpret_cast<const char*>(&note), sizeof note);
  return file;
}

// Each test gets an empty directory named after the process, so that test processes running side
// by side do not share files. SetUp clears it first in case an earlier run with the same number
// left one behind.
class DllUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dllutil-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the path is handed to a reader.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(DllUtilTest, ReadsTheNoteAndRefusesDamagedFiles) {
  // The length is given because the text holds a null: 5 characters, the null, 10 characters and
  // the closing null make 17. The literal is split so that the digit after the escape is not read
  // as part of it.
  const std::string desc("2.5.7\0" "2026-01-31", 17);
  std::string good = ElfWithNote("Nyx", 1, desc, uint32_t(desc.size()));
  std::string version, date;
  ASSERT_TRUE(CDllUtil::ReadVersionNote(Write("good.so", good).string(), version, date));
  EXPECT_EQ(version, "2.5.7");
  EXPECT_EQ(date, "2026-01-31");

  // The first three cases each change one thing in the good file. The oversized length is so near
  // the 32-bit limit that adding 16 to it in 32 bits would wrap to 0.
  struct Case {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"another owner", ElfWithNote("GNU", 1, desc, uint32_t(desc.size()))},
      {"another type", ElfWithNote("Nyx", 3, desc, uint32_t(desc.size()))},
      {"a size past the section", ElfWithNote("Nyx", 1, desc, 0xFFFFFFF0u)},
      {"not an ELF file", std::string(200, 'x')},
      {"empty", std::string()},
  };
  for (const Case& c : bad)
    EXPECT_FALSE(CDllUtil::ReadVersionNote(Write("bad.so", c.bytes).string(), version, date)) << c.what;
  // Every cut-short copy is refused, and none is read beyond its end.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(CDllUtil::ReadVersionNote(Write("cut.so", good.substr(0, n)).string(), version, date)) << n;
}

TEST_F(DllUtilTest, ListsFoundFilesAndPatternMatchesInNameOrder) {
  const std::string desc("1.0.1\0" "2026-12-18", 17);
  // Written b before a, so that the expected order cannot come from the order of creation.
  Write("plg_b.dll", ElfWithNote("Nyx", 1, desc, uint32_t(desc.size())));
  Write("plg_a.dll", "not a library");
  Write("other.so", ElfWithNote("Nyx", 1, desc, uint32_t(desc.size())));
  // The entry already there shows that results are appended to the list.
  std::vector<std::string> out{"kept"};
  ASSERT_TRUE(CDllUtil::GetDllFileVersionInfo(
      {(dir / "other.so").string(), (dir / "missing.so").string(), (dir / "plg_*.dll").string()},
      {CDllUtil::FVI_FILENAME, CDllUtil::FVI_FILEVERSION, CDllUtil::FVI_BUILDDATE}, out));
  // Each file found gives three entries, its name without the directory first. The missing file
  // gives none, while the file that is no library is listed with an empty version and date.
  EXPECT_EQ(out, (std::vector<std::string>{"kept", "other.so", "1.0.1", "2026-12-18", "plg_a.dll", "", "",
                                           "plg_b.dll", "1.0.1", "2026-12-18"}));

  // No files, no fields and the field code 7 must each return false and add nothing to the list.
  std::vector<std::string> none;
  EXPECT_FALSE(CDllUtil::GetDllFileVersionInfo({}, {CDllUtil::FVI_FILENAME}, none));
  EXPECT_FALSE(CDllUtil::GetDllFileVersionInfo({(dir / "other.so").string()}, {}, none));
  EXPECT_FALSE(CDllUtil::GetDllFileVersionInfo({(dir / "other.so").string()}, {7}, none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
