// What only R2004 and R2007 drawings keep besides the shared reader state:
// their section container, the class numbers and dictionaries that only
// these readers know, the layout viewports and the TrueType data of text
// styles. One Dwg16State hangs off the Dwg13Reader of such a drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dwg13/container/section_file.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// Class numbers of the classes section beyond those of ClassNumbers (0
// when the drawing has no such class).
struct Classes16 {
  int32_t oleframe = 0, arcalignedtext = 0, dictionaryvar = 0, hypr_signdef = 0;
  int32_t cadrasterimagedef = 0, plant = 0, rtext = 0, spatial_filter = 0, sortentstable = 0;
  int32_t xrecord = 0, wipeout = 0, wipeoutvariables = 0, acamcompentclone = 0, acamcompent = 0;
  int32_t acad_table = 0;
  // Other entity and object classes: number and DXF name.
  std::vector<std::pair<int32_t, std::string>> others;
};

// An entry of the named object dictionary.
struct RootEntry {
  Handle64 handle = {};
  char name[260] = {};
  int32_t item_count = 0;
};

struct VariableRecord {
  Handle64 handle = {};
  int32_t offset = 0;
  char name[kNameSize] = {};
  int16_t value = 0;  // SORTENTS only
};

struct RasterRecord {
  Handle64 handle = {};
  char name[260] = {};
  int32_t offset = 0;
  int64_t data_position = 0;
  int32_t data_bit = 0;
  int32_t data_length = 0;
};

struct RasterInfoRecord {
  Handle64 handle = {};
  char name[260] = {};
  int32_t offset = 0;
  int32_t longs1[4] = {};
  double doubles1[5] = {};
  int32_t longs2[2] = {};
  double doubles2[10] = {};
};

// Plot settings and plot style names: handle, name and object offset.
struct NamedRecord {
  Handle64 handle = {};
  char name[260] = {};
  int32_t offset = 0;
};

// A paper-space viewport of a layout.
struct LayoutViewport {
  Handle64 handle = {};
  int16_t number = 0;
  int16_t on = 0;
  std::vector<Handle64> frozen_layers;  // most recently read first
  double view_height = 0;
  double view_center[2] = {};
  double view_direction[3] = {}, view_target[3] = {};
  double twist = 0;
  double height = 0, width = 0;
  double center[3] = {};
  int16_t layer_index = 0;
  int32_t colour = 0;
  int32_t status = 0;
  Handle64 clip_boundary = {};
  double front_clip = 0, back_clip = 0;
};

// What a layout record of the shared state does not hold.
struct LayoutExtra {
  int32_t is_model = 0;
  std::vector<LayoutViewport> viewports;
};

// TrueType data of a text style.
struct StyleTrueType {
  uint8_t flags = 0;
  uint8_t charset = 0;
  uint8_t pitch_family = 0;
  char face[260] = {};
};

struct Dwg16State {
  Dwg16State() = default;
  ~Dwg16State();
  Dwg16State(const Dwg16State&) = delete;
  Dwg16State& operator=(const Dwg16State&) = delete;

  std::unique_ptr<DrawingSource> source;
  DwgHostServices services;
  CDBaseFile* container = nullptr;

  Classes16 classes;

  std::vector<RootEntry> root_entries;
  Handle64 wipeout_vars = {}, variable_dictionary = {}, rasterdwg_dictionary = {};
  Handle64 rasterdwginfo_dictionary = {}, dwgprops = {};
  Handle64 acad_appid = {}, pe_url_appid = {};
  Handle64 paper_space_xdictionary = {};
  Handle64 model_space_first_entity = {}, paper_space_first_entity = {};
  int32_t model_space_record_index = -1;

  int16_t image_frame = 0, image_quality = 0, wipeout_frame = 0;
  int16_t sortents = 0, xclipframe = 0, fieldeval = 0;
  RecordTable<VariableRecord> variables;
  RecordTable<RasterRecord> rasterdwg;
  RecordTable<RasterInfoRecord> rasterdwginfo;
  RecordTable<NamedRecord> plotsettings;
  RecordTable<NamedRecord> plot_style_names;

  std::vector<LayoutExtra> layouts;  // beside the shared layout records
  double layout_extents[6] = {};     // min x, max x, min y, max y, min z, max z

  std::vector<StyleTrueType> styles;  // beside the shared style records
};

inline Dwg16State& state16(Dwg13Reader& r) { return *r.dwg16; }

}  // namespace dwgacc::dwg13
