// The output formats of the conversion library: raster pictures, vector
// files, PDF through the PDF printer, DXF drawings of vector documents and
// the 3D formats of models.
#include <cstring>
#include <strings.h>

#include "convinternal.h"

namespace convcore {

namespace {

CCvtFormat Make(int16_t type, const char* module, const char* name, const char* ext, uint32_t hints,
                std::vector<int16_t> depths = {}) {
  CCvtFormat f;
  f.m_nType = type;
  f.m_strModule = module;
  f.m_strName = name;
  f.m_strExtension = ext;
  f.m_strFilter = std::string(name) + " (*." + ext + ")|*." + ext + "|";
  f.m_dwHints = hints;
  f.m_colorDepths = std::move(depths);
  return f;
}

CCvtFormat Sub(const CCvtFormat& parent, int16_t code, const char* module, const char* name,
               std::vector<int16_t> depths) {
  CCvtFormat f = parent;
  f.m_subFormats.clear();
  f.m_nSubFormat = code;
  f.m_strModule = module;
  f.m_strName = name;
  f.m_colorDepths = std::move(depths);
  return f;
}

}  // namespace

std::vector<CCvtFormat> Formats2D(bool dxf) {
  std::vector<CCvtFormat> list;
  list.push_back(Make(CVT_FORMAT_RASTER, "PC_PNG", "PNG Picture", "png", CVT_HINT_RESOLUTION, {1, 8, 24}));
  list.push_back(Make(CVT_FORMAT_RASTER, "PC_JPEG", "JPEG Picture", "jpg", CVT_HINT_RESOLUTION, {8, 24}));
  list.push_back(Make(CVT_FORMAT_RASTER, "PC_BMP", "Windows Bitmap", "bmp", CVT_HINT_RESOLUTION, {1, 8, 24}));
  CCvtFormat tiff = Make(CVT_FORMAT_RASTER, "PC_TIFF", "TIFF Picture", "tif", CVT_HINT_RESOLUTION | CVT_HINT_MULTIPAGE,
                         {1, 8, 24});
  tiff.m_subFormats = {Sub(tiff, kTiffLzw, "PC_TIFF", "LZW compressed", {1, 8, 24}),
                       Sub(tiff, kTiffNone, "PC_TIFF", "Uncompressed", {1, 8, 24}),
                       Sub(tiff, kTiffGroup4, "PC_TIFF", "Group 4 fax (black and white)", {1})};
  list.push_back(tiff);
  list.push_back(Make(CVT_FORMAT_VECTOR, "PC_SVG", "SVG Drawing", "svg", 0));
  list.push_back(Make(CVT_FORMAT_VECTOR, "PC_PS", "PostScript", "ps", CVT_HINT_MULTIPAGE | CVT_HINT_PAGESIZE));
  if (dxf) list.push_back(Make(CVT_FORMAT_VECTOR, "PC_DXF", "DXF Drawing", "dxf", 0));
  list.push_back(Make(CVT_FORMAT_PDF, "PC_PDF", "PDF Document", "pdf", CVT_HINT_MULTIPAGE));
  return list;
}

std::vector<CCvtFormat> Formats3D() {
  CCvtFormat stl = Make(CVT_FORMAT_3D, "PC3D_STL", "STL Model", "stl", 0);
  // The index of the binary sub-format is 1: what the dialog hands over for
  // binary output, and what the profile's sub-format index names.
  stl.m_subFormats = {Sub(stl, 0, "ASCII", "ASCII", {}), Sub(stl, 1, "BINARY", "Binary", {})};
  return {stl};
}

const CCvtFormat* FindFormat(const std::vector<CCvtFormat>& list, const std::string& module) {
  std::string name = CvtModuleOfFormatName(module);
  for (const CCvtFormat& f : list)
    if (!name.empty() && f.m_strModule == name) return &f;
  return nullptr;
}

}  // namespace convcore

namespace {

// Every name a format goes by, with its module: the plain names users type,
// the modules themselves and the names the controls' conversion settings
// store. The plain names come first, in the order they are listed to users.
const char* const kFormatNames[][2] = {
    {"PNG", "PC_PNG"},          {"JPEG", "PC_JPEG"},         {"JPG", "PC_JPEG"},         {"BMP", "PC_BMP"},
    {"TIFF", "PC_TIFF"},        {"TIF", "PC_TIFF"},          {"SVG", "PC_SVG"},          {"PS", "PC_PS"},
    {"PDF", "PC_PDF"},          {"DXF", "PC_DXF"},           {"STL", "PC3D_STL"},        {"PC_PNG", "PC_PNG"},
    {"PC_JPEG", "PC_JPEG"},     {"PC_BMP", "PC_BMP"},        {"PC_TIFF", "PC_TIFF"},     {"PC_SVG", "PC_SVG"},
    {"PC_PS", "PC_PS"},         {"PC_PDF", "PC_PDF"},        {"PC_DXF", "PC_DXF"},       {"PC3D_STL", "PC3D_STL"},
    {"PCRS_BMP", "PC_BMP"},     {"PCRS_TIF", "PC_TIFF"},     {"PCVC_PS", "PC_PS"},       {"PCVC_DXF", "PC_DXF"},
    {"PCVC_PDF", "PC_PDF"},
};
constexpr int kPlainNames = 11;

}  // namespace

std::string CvtModuleOfFormatName(const std::string& name) {
  for (const auto& n : kFormatNames)
    if (strcasecmp(name.c_str(), n[0]) == 0) return n[1];
  return {};
}

std::string CvtNoFormatReason(const std::string& name) {
  if (!CvtModuleOfFormatName(name).empty()) return "this document cannot be converted to " + name;
  std::string known;
  for (int i = 0; i < kPlainNames; ++i) known += std::string(i ? ", " : "") + kFormatNames[i][0];
  return "unknown output format \"" + name + "\" (the formats are " + known + ")";
}
