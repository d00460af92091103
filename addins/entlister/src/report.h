// The text block the entity lister writes for one CE_Entity record.
#pragma once

#include <dwgacc.h>

#include <functional>
#include <string>

namespace entlister {

// What a block needs besides the record: the drawing's identify code (kind in
// the low word, version code in the high word) and the block-table names of
// INSERTs (false when the entry cannot be read).
struct ReportContext {
  int identCode = 0;
  std::function<bool(int index, std::string& name)> blockName;
};

// printf into a growing text: no piece of the report is ever cut.
void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

std::string FormatNumber(double value);                 // "%.5lf"
std::string FormatPoint(double x, double y, double z);  // three of them, ", " between
std::string Separator();                                // 110 '-' and CR LF

// Name of a display type; "UNKNOWN" outside the table.
const char* EntityTypeName(int displayType);
// Database name of a DGN linkage type; "UNKNOWN" outside 1..8.
const char* LinkageDatabaseName(int linkageType);

// Appends the whole block of one entity: header (not for VERTEX), the lines
// and lists of its type, and its database linkages.
void FormatEntity(const CE_Entity& entity, const ReportContext& context, std::string& out);

}  // namespace entlister
