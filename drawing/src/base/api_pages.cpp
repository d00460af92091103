// The CE_ functions of page colours, layouts and viewport views
// (dwgacc_draw.h), with the readers' defaults.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/dispatch.h"
#include "base/library.h"
#include "base/reader.h"
#include "base/wires.h"
#include "dwgacc_draw.h"

namespace dwgacc {
namespace {

// 0x00BBGGRR (as the tables and records keep colours) to 0xRRGGBB.
uint32_t ce_colorref_to_rgb(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

// These defaults serve readers that do not override them. A 0 makes the calling CE_ function
// report failure, while the 1 of layer_info and viewport_view accepts what the caller has already
// filled in from the tables or the record.
int DrawingReader::entity_true_color(const CE_Entity&, uint32_t*) { return 0; }
int DrawingReader::layer_info(int, CE_LayerInfo*) { return 1; }
int DrawingReader::layouts(std::vector<CE_LayoutInfo>*) { return 0; }
int DrawingReader::viewport_view(const CE_Entity&, CE_ViewportView*, std::vector<uint8_t>*) { return 1; }
int DrawingReader::style_truetype(int, CE_StyleFont*) { return 0; }
int DrawingReader::wires(const CE_Entity&, Wires*) { return 0; }

}  // namespace dwgacc

using namespace dwgacc;

extern "C" {

int CE_GetEntityTrueColor(int drawing, const CE_Entity* entity, uint32_t* rgb) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !entity || !rgb || !slot->reader || entity->drawing != drawing) return 0;
    uint32_t value = 0;
    {
      // The inner block ends the guard, and with it the reader's use of the stream, before the
      // result is written.
      ReadPositionGuard keep(*slot);
      if (!slot->reader->entity_true_color(*entity, &value)) return 0;
    }
    *rgb = value & 0xFFFFFF;
    return 1;
  });
}

// Fills a local record from the layer table first and lets the reader refine it. *info is written
// only at the end, so a failure leaves the caller's record untouched.
int CE_GetLayerInfo(int drawing, int layer, CE_LayerInfo* info) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !info || !slot->reader) return 0;
    const std::vector<CE_TableEntry>& layers = slot->tables[CE_TABLE_LAYER].entries;
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return 0;
    CE_LayerInfo out{};
    const CE_TeLayer& entry = layers[static_cast<size_t>(layer)].u.layer;
    // The table keeps red in the low byte and the result has it in the high one: 0x00332211
    // becomes 0x112233.
    out.rgb = ce_colorref_to_rgb(entry.rgb);
    out.plot = 1;
    // A colour number (negative while the layer is off); readers that know
    // more tell it.
    out.color_kind = CE_COLOR_INDEX;
    // Only the number is reported: -7, colour 7 on a layer that is off, gives 7. The off state is
    // not carried over by this line.
    out.color_index = static_cast<int16_t>(entry.color < 0 ? -entry.color : entry.color);
    {
      ReadPositionGuard keep(*slot);
      if (!slot->reader->layer_info(layer, &out)) return 0;
    }
    *info = out;
    return 1;
  });
}

int CE_GetLayouts(int drawing, CE_LayoutInfo* layouts, int capacity, int* count) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !slot->reader) return 0;
    std::vector<CE_LayoutInfo> found;
    {
      ReadPositionGuard keep(*slot);
      if (!slot->reader->layouts(&found)) return 0;
    }
    if (found.size() > CE_MAX_LAYOUTS) found.resize(CE_MAX_LAYOUTS);
    // This is the number found, capped at CE_MAX_LAYOUTS, and not the number copied. With 5
    // layouts and a capacity of 3, three are copied and count is 5, so a call with a null array
    // can be used to size it.
    if (count) *count = static_cast<int>(found.size());
    if (layouts && capacity > 0)
      std::copy_n(found.begin(), std::min(found.size(), static_cast<size_t>(capacity)), layouts);
    return 1;
  });
}

int CE_GetViewportView(int drawing, const CE_Entity* viewport, CE_ViewportView* view, uint8_t* frozen,
                       int capacity) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !viewport || !view || !slot->reader || viewport->drawing != drawing) return 0;
    // Covers both the second read of the record and the reader's own work, so the entity stream is
    // where it was on each way out.
    ReadPositionGuard keep(*slot);
    // The record again: the layer bytes of the one given belong to the
    // viewport read last.
    CE_Entity again;
    // A position alone does not prove identity: the type and both handle words must still match
    // the caller's record, or the call fails without touching *view.
    if (!ce_entity_by_position(*slot, viewport->position, &again, 0, 0) || again.type != CE_ENT_VIEWPORT ||
        again.handle[0] != viewport->handle[0] || again.handle[1] != viewport->handle[1])
      return 0;
    const CE_EntViewport& v = again.u.viewport;
    CE_ViewportView out{};
    out.lower_left = v.lower_left;
    out.upper_right = v.upper_right;
    std::memcpy(out.window, v.extents, sizeof out.window);
    out.direction = again.extrusion;
    out.target = v.target;
    out.twist = again.angle;
    out.id = v.id;
    out.status = v.status;
    std::vector<uint8_t> layers;
    // The record stores visibility and the caller gets the opposite: visible bytes 1, 0, 1 become
    // frozen bytes 0, 1, 0. The cap of 100000 bounds the loop whatever count the record holds.
    if (v.layer_visible && v.layer_count > 0)
      for (int32_t i = 0; i < std::min(v.layer_count, 100000); ++i) layers.push_back(v.layer_visible[i] ? 0 : 1);
    // The reader may change the view and the frozen list, so the layer count is worked out only
    // after this call.
    if (!slot->reader->viewport_view(again, &out, &layers)) return 0;
    // The number of bytes really copied, unlike the totals of CE_GetLayouts and CE_GetWires; it is
    // 0 when no buffer is given.
    out.layer_count = frozen && capacity > 0 ? static_cast<int32_t>(std::min(layers.size(), static_cast<size_t>(capacity)))
                                             : 0;
    if (out.layer_count > 0) std::copy_n(layers.begin(), out.layer_count, frozen);
    *view = out;
    return 1;
  });
}

int CE_GetWires(int drawing, const CE_Entity* entity, CE_Point* points, int capacity, int32_t* runs,
                int run_capacity, int* point_count, int* run_count) {
  return ce_guarded(0, [&] {
    // Cleared before any check, so a failed call reports no points and no runs.
    if (point_count) *point_count = 0;
    if (run_count) *run_count = 0;
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !entity || !slot->reader || entity->drawing != drawing) return 0;
    ReadPositionGuard keep(*slot);
    Wires w;
    if (!slot->reader->wires(*entity, &w) || w.runs.empty()) return 0;
    if (points && capacity > 0) std::copy_n(w.points.begin(), std::min(w.points.size(), size_t(capacity)), points);
    if (runs && run_capacity > 0) std::copy_n(w.runs.begin(), std::min(w.runs.size(), size_t(run_capacity)), runs);
    // Totals, not copied amounts: 200 points with a capacity of 50 copy 50 and report 200. A
    // caller can ask with null arrays, allocate, and call again.
    if (point_count) *point_count = int(w.points.size());
    if (run_count) *run_count = int(w.runs.size());
    return 1;
  });
}

}  // extern "C"
