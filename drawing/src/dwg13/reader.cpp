#include "dwg13/reader.h"

#include <cstring>

#include "baseio.h"
#include "dwg13/file.h"
#include "shx/shx_fonts.h"

namespace dwgacc::dwg13 {

Dwg13DrawingReader::Dwg13DrawingReader(Slot& slot) : DrawingReader(slot) {}
Dwg13DrawingReader::~Dwg13DrawingReader() = default;

int Dwg13DrawingReader::open(const char* path, int mode) {
  // Drawings open for reading; editing needs the writer of edited drawings.
  if (mode != CE_OPEN_READ) return 0;
  state_ = std::make_unique<Dwg13Reader>();
  state_->xref_paths = library().xref_paths;
  if (!dwg13_open(*state_, path) || !dwg13_fill_slot(*state_, slot_)) {
    state_.reset();
    return 0;
  }
  return 1;
}

int Dwg13DrawingReader::close() {
  state_.reset();
  shx_free_fonts();
  return 1;
}

int dwg13_password_callback(void*, const char* section, const char* key,
                            const char* default_text, int size, char* buffer, int) {
  if (!buffer) return 0;
  if (size > 0) ce_copy_text(buffer, static_cast<size_t>(size), default_text);
  if (!section || !key || std::strcmp(section, "options") != 0 ||
      std::strcmp(key, "password") != 0 || size < 0)
    return 0;
  return library().password.take(buffer, size);
}

namespace {
int identify(const char* path) { return dwg13_identify(path); }
}  // namespace

DWGACC_REGISTER_READER(Dwg13DrawingReader, CE_KIND_DWG13, identify);

}  // namespace dwgacc::dwg13
