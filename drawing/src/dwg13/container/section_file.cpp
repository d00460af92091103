/*
 * Creates the container that fits a drawing's version and holds the section handling that both
 * generations share. GetSectionFile looks first among the sections already kept, then has the
 * subclass fill the shared section buffer through ReadSection and, for kinds flagged as handed
 * out, moves that buffer into a SectionFile of its own. The buffer serves one section at a time,
 * since each PrepareSectionBuffer empties it. CheckPassword uses the same path to load the
 * security section, then gives it to the decryptor together with the host's password. SetError
 * keeps the text of a failure.
 */
#include "dwg13/container/section_file.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "baseio.h"
#include "dwg13/container/decryptor.h"
#include "dwg13/container/r2004_file.h"
#include "dwg13/container/r2007_file.h"

namespace dwgacc::dwg13 {
namespace {

// The position gives the kind: index + 1 must equal the SectionKind value, so "AcDb:Handles" at
// index 3 gives 4, kSectionHandles. Reordering the names would renumber the kinds.
constexpr const char* kSectionNames[] = {
    "AcDb:Header",     "AcDb:AuxHeader",   "AcDb:Classes",     "AcDb:Handles",
    "AcDb:Template",   "AcDb:ObjFreeSpace", "AcDb:AcDbObjects", "AcDb:RevHistory",
    "AcDb:Preview",    "AcDb:FileDepList", "AcDb:Security",    "AcDb:Signature",
    "AcDb:SummaryInfo", "AcDb:AppInfo",
};

// Taken for a declared size of zero or below.
constexpr int64_t kDefaultSectionSize = 33280;
// Memory set aside when a section starts; the rest grows with its pages.
constexpr int64_t kReserveLimit = 1 << 20;
// The 256-byte profile buffer less its terminator; in UTF-16 this is at most 510 bytes.
constexpr int kMaxPassword = 255;

}  // namespace

int section_kind_from_name(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < static_cast<int>(std::size(kSectionNames)); ++i)
    if (std::strcmp(name, kSectionNames[i]) == 0) return i + 1;
  return 0;
}

CDBaseFile::CDBaseFile(DwgHostServices* services, void* context, int is_protected,
                       DrawingSource& file, const char* path)
    : file_(file), services_(services), context_(context), protected_(is_protected ? 1 : 0),
      path_(path ? std::string(path).substr(0, 259) : std::string()) {}

CDBaseFile::~CDBaseFile() = default;

int CDBaseFile::FindSectionFile(ByteSpan* out, int kind) const {
  // When several match, the last one made wins.
  for (auto it = section_files_.rbegin(); it != section_files_.rend(); ++it) {
    if ((*it)->kind != kind) continue;
    // The span points into the container's own bytes. Later sections leave it valid, because the
    // list holds pointers and its growth does not move a SectionFile; it ends with the container.
    if (out) *out = {(*it)->bytes.data(), static_cast<int64_t>((*it)->bytes.size())};
    return 1;
  }
  return 0;
}

int CDBaseFile::GetSectionFile(ByteSpan* out, int kind) {
  if (FindSectionFile(out, kind)) return 1;
  if (ReadSection(kind)) {
    // A kind that is not handed out stays in the section buffer, to be read through
    // section_buffer() before the next section replaces it. It is not kept, so another request
    // assembles it again.
    if (!(GetSectionFlags(kind) & kSectionHandedOut)) return 1;
    auto section = std::make_unique<SectionFile>();
    section->kind = kind;
    // Swapping moves the bytes without a copy and leaves the section buffer empty.
    section->bytes.swap(section_);
    section_files_.push_back(std::move(section));
    return FindSectionFile(out, kind);
  }
  // A more specific text that is already set is kept.
  if (last_error_.empty()) SetError(3);
  return 0;
}

uint32_t CDBaseFile::GetSectionFlags(int kind) const {
  switch (kind) {
    case kSectionHeader:
    case kSectionClasses:
    case kSectionHandles:
    case kSectionObjects:
      return kSectionDecompressed | kSectionHandedOut | (protected_ ? kSectionDecrypted : 0);
    case kSectionTemplate:
      return kSectionDecompressed | kSectionHandedOut;
    // Depends on the flag byte read by ReadSecurityFlags, not on the protection of the drawing.
    case kSectionSummaryInfo:
      return summary_encrypted_ ? kSectionDecrypted : 0;
    default:
      return 0;
  }
}

int CDBaseFile::PrepareSectionBuffer(int64_t n) {
  if (n <= 0) n = kDefaultSectionSize;
  section_.clear();
  // A declared size of 5 MiB reserves 1 MiB here, while section_size_ keeps the full 5 MiB as the
  // limit for the append methods.
  section_.reserve(static_cast<size_t>(std::min(n, kReserveLimit)));
  section_size_ = n;
  return 1;
}

bool CDBaseFile::PlausibleSectionSize(int64_t n) const {
  constexpr int64_t kExpansion = 1024;
  constexpr int64_t kFloor = int64_t{16} << 20;
  // The two limits meet at a file of 16 KiB: a 10 KiB file may declare 16 MiB, a 1 MiB file 1 GiB.
  return n >= 0 && n <= std::max(kExpansion * file_.size(), kFloor);
}

bool CDBaseFile::AppendSection(const uint8_t* bytes, size_t n) {
  // Tested before anything is added, so a refused append leaves the buffer as it was; filling the
  // section exactly is allowed.
  if (static_cast<int64_t>(section_.size() + n) > section_size_) return false;
  section_.insert(section_.end(), bytes, bytes + n);
  return true;
}

bool CDBaseFile::AppendZeros(size_t n) {
  if (static_cast<int64_t>(section_.size() + n) > section_size_) return false;
  section_.resize(section_.size() + n, 0);
  return true;
}

void CDBaseFile::SetError(uint32_t code) {
  if (code == 0) return;
  switch (code) {
    // Codes 1 to 3 are the container's own and return at once, so they do not get the hexadecimal
    // suffix added for system codes.
    case 1: last_error_ = "Password is not found! "; return;
    case 2: last_error_ = "Incorrect password! "; return;
    case 3: last_error_ = "Unsupported File Format!"; return;
    case NTE_BAD_SIGNATURE:
    case NTE_BAD_VER:
    case NTE_BAD_TYPE:
    case NTE_BAD_PROVIDER:
    case NTE_BAD_PROV_TYPE:
    case NTE_PROV_TYPE_NO_MATCH:
    case NTE_PROV_DLL_NOT_FOUND:
      last_error_ = "CSP doesn't exist!";
      break;
    default:
      last_error_ = code >= 0x80090001u && code <= 0x80090020u ? "CSP failed!" : "Unknown error occured!";
      break;
  }
  if (services_ && services_->read_profile_int &&
      services_->read_profile_int(context_, "Options", "SHOWCRYPTERROR", 0, 0) == 1) {
    // Room for the eight hexadecimal digits of a 32-bit code and a terminator.
    char digits[10] = {};
    PAN_htoa(code, digits);
    last_error_ += "  (0x";
    last_error_ += digits;
    last_error_ += "L).";
  }
}

void CDBaseFile::ReadSecurityFlags() {
  uint8_t flags = 0;
  // Either of bits 1 and 2 of the byte at offset 24 counts; a failed read leaves the summary
  // unencrypted.
  if (file_.read_exact(24, &flags, 1) && (flags & 6)) summary_encrypted_ = 1;
}

int CDBaseFile::GetPassword() {
  if (!services_ || !services_->read_profile_string) return 0;
  char buffer[256] = {};
  services_->read_profile_string(context_, "options", "password", "", sizeof(buffer), buffer, 0);
  buffer[sizeof(buffer) - 1] = 0;
  const size_t n = std::min<size_t>(std::strlen(buffer), kMaxPassword);
  if (n == 0) {
    SetError(1);
    return 0;
  }
  // Two bytes per character with the high byte left zero: "ab" becomes 41 00 42 00.
  password_.assign(2 * n, 0);
  for (size_t i = 0; i < n; ++i)
    password_[2 * i] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(buffer[i])));
  return 1;
}

int CDBaseFile::CheckPassword() {
  if (!protected_) return 1;
  decryptor_ = std::make_unique<CDecryptor>();
  // The security section must be in section_ before Init is called below; GetPassword leaves that
  // buffer alone.
  if (!ReadSection(kSectionSecurity)) return 0;
  if (!GetPassword()) return 0;
  switch (decryptor_->Init(section_.data(), section_.size(), password_.data(), password_.size())) {
    case CDecryptor::kAccepted:
      return 1;
    case CDecryptor::kMalformed:
      SetError(3);
      return 0;
    case CDecryptor::kCryptoFailed: {
      // Fetched before any other call can replace it; zero falls back to the wrong-password text.
      const DWORD code = GetLastError();
      SetError(code ? code : 2);
      return 0;
    }
    case CDecryptor::kRefused:
      // A refused check block is a wrong password, whatever error code an
      // earlier call left behind.
      SetError(2);
      return 0;
  }
  return 0;
}

int dwg16_create_section_container(CDBaseFile** out, DwgHostServices* services, void* context,
                                   int is_protected, int version_code, DrawingSource& file,
                                   const char* path) {
  if (!out) return 0;
  *out = nullptr;
  std::unique_ptr<CDBaseFile> container;
  if (version_code == 12 || version_code == 13)
    container = std::make_unique<CDwg16File>(services, context, is_protected, file, path);
  else if (version_code == 15 || version_code == 16)
    container = std::make_unique<CDwg17File>(services, context, is_protected, file, path);
  else
    return 0;
  // On failure the unique_ptr destroys the container.
  if (!container->Open()) return 0;
  *out = container.release();
  return 1;
}

int dwg16_get_section_file(CDBaseFile* container, ByteSpan* out, int kind) {
  return container ? container->GetSectionFile(out, kind) : 0;
}

int dwg16_destroy_section_container(CDBaseFile** container) {
  // Null at either level is accepted, so a second call on the same pointer does nothing and still
  // gives 1.
  if (container && *container) {
    delete *container;
    *container = nullptr;
  }
  return 1;
}

}  // namespace dwgacc::dwg13
