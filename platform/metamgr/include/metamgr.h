// The streaming-metafile manager: a compound file holding a document's
// display data, the document it was made of (path, size, last write) and
// the format settings it was written with.
#pragma once

#include <objidl.h>
#include <windows.h>

#include <ctlbase.h>
#include <ctlbase/panmeta.h>

#include <string>
#include <vector>

// Format settings of a metafile: sixteen 32-bit words.
struct tagMetafileFormatSettings {
  DWORD nWord[16];
};
static_assert(sizeof(tagMetafileFormatSettings) == 64);

// Checks of IsValid, or-ed into its level.
#define METAFILE_VALID_MARK 0x01      // the metafile's header reads
#define METAFILE_VALID_DOCUMENT 0x02  // made of the requested document
#define METAFILE_VALID_SIZE 0x04      // the document's size is unchanged
#define METAFILE_VALID_TIME 0x08      // its last write is unchanged
#define METAFILE_VALID_DATA 0x10      // the display data is there

class CMetafileManager : public IPanMetafileSink {
 public:
  // The storage stays the caller's; the manager keeps a reference while it
  // lives. The window is the engine window the metafile is meant for.
  explicit CMetafileManager(IStorage* storage, HWND window = nullptr);
  ~CMetafileManager() override;
  CMetafileManager(const CMetafileManager&) = delete;
  CMetafileManager& operator=(const CMetafileManager&) = delete;

  // True when the storage is a streaming metafile of this system.
  BOOL IsZephMetafile();
  // True when every check of the level holds for the document of the
  // request (its path, size and last write as the file is now).
  BOOL IsValid(int level, const zeph::PAN_CtlSetFile* request);
  // Settings written with the next display data; those read from the
  // metafile once it was checked.
  void GetFormatSettings(tagMetafileFormatSettings& settings) const { settings = m_settings; }
  void SetFormatSettings(const tagMetafileFormatSettings& settings) { m_settings = settings; }

  // What the engine writes (PAN_CTLM_SAVEMETAFILE): the header and the
  // display data, committed to the storage.
  bool WriteDisplayData(const std::string& documentPath, const std::string& formatName,
                        const std::vector<uint8_t>& data) override;
  // The recorded document and the display data; false when the storage is
  // not a metafile of this system.
  bool ReadDisplayData(std::string& documentPath, std::vector<uint8_t>& data);
  // The recorded document's path, size and last write (ns since 1970).
  const std::string& GetDocumentPath() const { return m_docPath; }

 private:
  bool ReadHeader();

  IStorage* m_pStorage;
  HWND m_hWnd;
  tagMetafileFormatSettings m_settings{};
  bool m_headerRead = false;
  bool m_headerOk = false;
  std::string m_docPath;
  std::string m_format;
  int64_t m_docSize = -1;
  int64_t m_docTime = 0;
};
void MetafileManagerLinkReader();
