// Symbol library files (".smb"): a compound file holding the library's
// header and one storage per symbol and per group of symbols, with the
// object that opens one library and does every read and write on it.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#define SYMLIB_VERSION_TEXT "Zeph Symbol Library, Version 1.0"

// Own result codes of CSymbolLibFile.
#define SYMLIB_E_NOFILENAME 31122
#define SYMLIB_E_ALREADYOPEN 31123
#define SYMLIB_E_CANTCREATESTREAM 31124
#define SYMLIB_E_NOSOURCE 31125
#define SYMLIB_E_CANTREADSOURCE 31126
#define SYMLIB_E_NOENUMERATION 31127

// Stream "LibraryName".
struct SymLibHeader {
  char szName[260];
  char szDescription[260];
  char szAuthor[260];
  char szKeywords[260];
  char reserved[1024];
  char szFileName[260];  // name of the file in the symbol folder (filled in memory)
};
static_assert(sizeof(SymLibHeader) == 2324 && offsetof(SymLibHeader, szFileName) == 2064);

// Stream "SymbolInfo" of a symbol storage.
struct SymInfoRecord {
  char szSource[260];
  char szName[260];
  char szDescription[260];
  int32_t nReserved1;
  int64_t tSource;      // modification time of the source, seconds since 1970
  char szGroup[260];    // storage name of the symbol's group; empty without one
  int32_t nReserved2;
};
static_assert(sizeof(SymInfoRecord) == 1056 && offsetof(SymInfoRecord, tSource) == 784 &&
              offsetof(SymInfoRecord, szGroup) == 792 && offsetof(SymInfoRecord, nReserved2) == 1052);

// Stream "GroupInfo" of a group storage.
struct SymGroupRecord {
  char szSource[260];
  char szName[260];
  int64_t tSource;
};
static_assert(sizeof(SymGroupRecord) == 528 && offsetof(SymGroupRecord, tSource) == 520);

// Kinds of symbol data (ReadSymbolData).
enum { SYMDATA_FILECOPY = 0, SYMDATA_BITMAP = 1, SYMDATA_METAFILE = 2 };

// Waits until the millisecond tick count has moved on by wait, then writes
// the tick count as lower-case hexadecimal; always true.
bool MakeTickCountName(std::u16string& name, DWORD wait);

class CSymbolLibFile {
 public:
  CSymbolLibFile() = default;
  ~CSymbolLibFile();
  CSymbolLibFile(const CSymbolLibFile&) = delete;
  CSymbolLibFile& operator=(const CSymbolLibFile&) = delete;

  // A new library file with its version text and header, left closed. A file
  // of that name is replaced.
  bool Create(const std::string& file, const SymLibHeader& header);
  // As Create, but fails when the file exists (the result is then
  // STG_E_FILEALREADYEXISTS). A library that cannot be written whole leaves
  // no file, with either.
  bool CreateNew(const std::string& file, const SymLibHeader& header);
  // Opens a library transacted, for writing or read-only.
  bool Open(const std::string& file, bool readOnly);
  // Releases the library without committing; false when none was open.
  bool Close();
  bool IsOpen() const { return m_pRoot != nullptr; }
  // True for an existing library file; readOnly tells whether it opens only
  // read-only. Leaves nothing open.
  bool ProbeFile(const std::string& file, bool* readOnly);

  bool ReadHeader(SymLibHeader& header);
  bool WriteHeader(const SymLibHeader& header);

  // Makes a group storage (an empty or taken name is replaced by a new one,
  // returned in name) with its record and a copy of its source file.
  bool CreateGroup(const SymGroupRecord& record, std::u16string& name);
  bool GroupExists(const std::u16string& name);
  bool ReadGroupInfo(const std::u16string& name, SymGroupRecord& record);

  // Makes a symbol storage (name as for CreateGroup) with its record, the
  // copy of its source (symbols without a group) and its previews. A symbol
  // that cannot be stored whole leaves nothing behind.
  bool AddSymbol(const SymInfoRecord& record, std::u16string& name, const std::vector<BYTE>& bitmap,
                 const std::vector<BYTE>& metafile);
  // A symbol of that storage name exists (and, for a group name, belongs to it).
  bool IsSymbolInGroup(const std::u16string& name, const std::string& group);
  // Symbols of the group (empty: all); -1 without a library or on failure.
  int CountSymbols(const std::string& group);
  // The next symbol of the group; a new walk when more is false.
  bool NextSymbol(bool more, const std::string& group, std::u16string& name);
  bool ReadSymbolInfo(const std::u16string& name, SymInfoRecord& record);
  bool WriteSymbolInfo(const std::u16string& name, const SymInfoRecord& record);
  // A stream of the symbol, into the file (toFile and a path) or into data.
  bool ReadSymbolData(const std::u16string& name, int kind, bool toFile, const std::string& path,
                      std::vector<BYTE>& data);
  // Removes the symbol and, with alsoGroup, its group once it is empty.
  bool DeleteSymbol(const std::u16string& name, bool alsoGroup);
  // Removes every symbol of the group and the group.
  bool DeleteGroup(const std::string& group);

  // Undoes every change since the last commit (a step that must not leave
  // the library half changed).
  bool Revert();
  // Commits the root (after changes made with commits held back).
  bool Commit();
  // While held, the changing operations do not commit.
  void HoldCommits(bool hold) { m_bHoldCommits = hold; }

  HRESULT GetResult() const { return m_hrResult; }
  HRESULT GetPreviousResult() const { return m_hrPrevious; }
  DWORD GetElementMode() const { return m_dwElementMode; }

 private:
  void SetResult(HRESULT hr) {
    m_hrPrevious = m_hrResult;
    m_hrResult = hr;
  }
  HRESULT CommitRoot();
  bool CreateLibrary(const std::string& file, const SymLibHeader& header, DWORD mode);
  // Creates a new sub-storage under a free tick-count name.
  HRESULT AllocateStorage(std::u16string& name, IStorage** storage);
  // Copies a source file into a new stream of the storage.
  bool CopyFileToStream(IStorage* storage, const char16_t* stream, const char* source);
  bool WriteStream(IStorage* storage, const char16_t* stream, const void* data, size_t size);
  // Reads a record stream of a sub-storage whole; the record is zeroed first.
  bool ReadRecord(const std::u16string& storage, const char16_t* stream, void* record, ULONG size);

  IStorage* m_pRoot = nullptr;
  IEnumSTATSTG* m_pEnum = nullptr;
  HRESULT m_hrResult = S_OK;
  HRESULT m_hrPrevious = S_OK;
  DWORD m_dwElementMode = STGM_SHARE_EXCLUSIVE | STGM_READ;
  bool m_bHoldCommits = false;
};
