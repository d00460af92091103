// The bill of materials of an ECAD design: component instances grouped by the
// values of chosen attributes, its comma-separated and PDX package forms and
// the script export.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "viewcore/vecentity.h"

class CEntityAccess;
class IProcessObserver;

struct EcadBomRow {
  int count = 0;
  std::vector<std::string> values;
  std::vector<std::string> refdes;
  // Count, the values in column order, then the designators joined by ", ".
  std::vector<std::string> ToStrings() const;
};

struct EcadBomGroup {
  std::vector<std::string> refdes;
  std::map<std::string, std::string> values;
};

struct BomAttributeCandidate {
  bool bom = false;
  std::string name;
};

class CEcadBom {
 public:
  CEcadBom() = default;
  virtual ~CEcadBom();
  CEcadBom(const CEcadBom&) = delete;
  CEcadBom& operator=(const CEcadBom&) = delete;

  void AddColumn(const std::string& name) { m_columns.push_back(name); }
  const std::vector<std::string>& GetColumns() const { return m_columns; }
  const std::vector<EcadBomRow*>& GetRows() const { return m_rows; }

  // Fills the rows for the columns set so far; false without an entity
  // access or when the observer stopped a whole-design walk.
  bool Build(CEntityAccess* access, bool wholeDesign, IProcessObserver* observer);
  // Written beside the target and renamed over it; false on any failure.
  bool WriteCsv(const std::string& path) const;
  // The package: pdx.xml, opened by the "pdx.dtd" installed in the program's
  // folder, as the one entry of a zip archive at the path.
  bool WritePdx(const std::string& path) const;
  // The same with the document type definition read from the given file.
  bool WritePdx(const std::string& path, const std::string& dtdPath) const;

  bool GroupComponents(CEntityAccess* access, std::map<std::string, EcadBomGroup>& groups) const;
  void AddToGroup(CEntityAccess* access, EcadBomGroup& group, const IVecEntityPtr& part) const;
  static bool ContainsText(const std::vector<std::string>& list, const std::string& text);

 private:
  std::vector<std::string> m_columns;
  std::vector<EcadBomRow*> m_rows;
};

// RFC 4180 field: quoted (inner quotes doubled) when it holds a comma, a
// double quote or a line break; blanks are part of the field.
std::string CsvQuote(const std::string& text);
// Appends the non-empty pieces between commas (blanks kept).
void SplitAtCommas(const std::string& text, std::vector<std::string>& list);
std::string GetEcadDesignName(CEntityAccess* access);
void CollectBomAttributes(CEntityAccess* access, std::vector<BomAttributeCandidate>& list);
bool HasBomAttributeCandidate(const std::vector<BomAttributeCandidate>& list, const std::string& name);
bool CollectEcadBomCandidates(CEntityAccess* access, std::vector<BomAttributeCandidate>& list, bool wholeDesign,
                              IProcessObserver* observer);
// The script export: format "PDX" writes the package, any other the CSV
// file; an empty attribute list takes the attributes marked for the bill of
// materials.
bool ExportEcadBomPdx(CEntityAccess* access, const std::string& path, const std::string& format, bool wholeDesign,
                      const std::string& attributes);

// Packs one file as the only entry of a new archive at level 9; false when
// the archive or its entry could not be written.
bool ZipFileToArchive(const std::string& file, const std::string& archive);
