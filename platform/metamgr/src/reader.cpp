// The engine opens streaming metafiles: a document reader for them, added
// when the manager's library is loaded.
#include <metamgr.h>
#include <ole2.h>

#include <ctlbase/document.h>

#include <cstring>

namespace {

// Lets the engine open a streaming metafile like other documents. A static initialiser registers a
// reader whose probe looks at extension and leading bytes; its load function opens the compound
// file, takes the display data out through CMetafileManager and has the engine decode it into the
// document. Failures set ctx.reason and return an error code.
std::u16string Utf16(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::u16string out(size_t(n > 0 ? n : 1), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
  // With length -1 the count includes the terminator: "ab" gives 3, cut back to 2. A failed
  // conversion leaves one character, cut back to an empty string.
  out.resize(out.size() - 1);
  return out;
}

int LoadMetafile(const std::string& path, ctlbase::LoadContext& ctx, ctlbase::Document& doc) {
  IStorage* stg = nullptr;
  std::u16string name = Utf16(path);
  if (FAILED(StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg)) || !stg) {
    ctx.reason = "compound file cannot be read";
    return PAN_ERR_BADFORMAT;
  }
  std::string source;
  std::vector<uint8_t> data;
  bool ok;
  {
    // The inner scope ends the manager, and with it its reference, before the storage is released
    // below.
    CMetafileManager manager(stg);
    ok = manager.ReadDisplayData(source, data);
  }
  stg->Release();
  if (!ok) {
    ctx.reason = "not a streaming metafile";
    return PAN_ERR_BADFORMAT;
  }
  if (!ctx.Progress("Reading streaming metafile")) return PAN_ERR_INTERRUPTED;
  auto loaded = ctlbase::LoadDisplayData(data.data(), data.size(), &ctx.reason);
  if (!loaded) return PAN_ERR_BADFORMAT;
  doc = std::move(*loaded);
  // Set after the move, which would otherwise overwrite it; the path is that of the recorded
  // document, not of the metafile.
  doc.sourcePath = source;
  return PAN_ERR_NONE;
}

const bool g_registered = [] {
  ctlbase::DocumentReader reader;
  reader.name = "Streaming Metafile";
  reader.extensions = "*.mtf";
  reader.probe = [](const unsigned char* head, size_t size, const std::string& ext) {
    static const unsigned char kSig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The extension is compared exactly, and size is tested before memcmp so that a short head is
    // not read past its end.
    return ext == ".mtf" && size >= 8 && std::memcmp(head, kSig, 8) == 0;
  };
  reader.load = LoadMetafile;
  ctlbase::RegisterReader(std::move(reader));
  return true;
}();

}  // namespace

// Keeps the reader's registration in programs that link the library only
// for it.
void MetafileManagerLinkReader() { (void)g_registered; }
