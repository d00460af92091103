// The ACIS data of REGION, 3DSOLID and BODY objects, written to a file, and
// the wire edges it gives.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/wires.h"
#include "dwg13/dispatch.h"
#include "dwg13/entity_fields.h"
#include "dwg13/reader.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

// Clears the ACIS output mode when the output ends, however it ends.
struct AcisMode {
  explicit AcisMode(Dwg13Reader& r) : r(r) { r.acis_output_mode = true; }
  ~AcisMode() { r.acis_output_mode = false; }
  Dwg13Reader& r;
};

// The data of the object whose head took head_bits: past the common data
// a double and a sized value, then the data blocks.
int write_acis(Dwg13Reader& r, int64_t position, int head_bits, const char* path) {
  const ObjectData data = object_data_after_head(r.head, position, head_bits);
  if (!object_fits(r, data)) return 0;
  if (r.is_r2004 || r.is_r2007) return dwg16_acis(r, data, path);
  BitCursor* c = nullptr;
  EntityFrame13 f13;
  EntityFrame15 f15;
  if (r.r13_layout()) {
    if (!begin_entity13(r, data, r.ent().entity_kind, f13)) return 0;
    c = &f13.oc.c;
  } else {
    if (!begin_entity15(r, data, r.ent().entity_kind, f15)) return 0;
    c = &f15.oc.c;
  }
  c->read_bitdouble();
  c->read_sized_long();
  return c->ok() ? write_acis_data(*c, path) : 0;
}

}  // namespace

int Dwg13DrawingReader::acis_out(uint32_t low, uint32_t high, const char* path) {
  Dwg13Reader& r = *state_;
  const int32_t position = r.object_map.lookup(low, high, 0);
  if (position <= 0 || !path) return 0;
  AcisMode mode(r);
  r.object_position = position;
  const int head_bits = r.r13_layout() ? dwg13_read_entity(r) : dwg15_read_entity(r);
  if (head_bits <= 0) return 0;
  return write_acis(r, position, head_bits, path);
}

// The ACIS text goes through a file of our own in the temporary folder, as
// CE_ACISOut writes it, and is read back.
int Dwg13DrawingReader::wires(const CE_Entity& entity, Wires* out) {
  if (entity.type < CE_ENT_3DSOLID || entity.type > CE_ENT_REGION) return 0;
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/dwgacc-acis-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  ::close(fd);
  std::string sat;
  if (acis_out(entity.handle[0], entity.handle[1], path.c_str()) > 0) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[65536];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && sat.size() < (64u << 20)) sat.append(buffer, n);
      std::fclose(f);
    }
  }
  std::remove(path.c_str());
  return !sat.empty() && acis_wires(sat, out) ? 1 : 0;
}

}  // namespace dwgacc::dwg13
