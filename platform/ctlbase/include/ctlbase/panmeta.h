// Streaming metafiles on the engine's side: the display data of a document
// as bytes, and the sink a metafile manager offers the engine to write them
// (PAN_CTLM_SAVEMETAFILE, l the sink).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ctlbase {

struct Document;
struct Page;
struct Entity;
struct Layer;

// The display data of a document: its pages with their layers, entities and
// strings, blocks, views, links, bookmarks, properties and print settings.
// Empty for a document the engine cannot stream (3D models, ECAD designs).
std::vector<uint8_t> SaveDisplayData(const Document& doc);
// A document back from its display data; null when the bytes are not
// display data of this engine or are damaged.
std::shared_ptr<Document> LoadDisplayData(const uint8_t* data, size_t size, std::string* reason = nullptr);

// One band of a page's display list: entities first .. first + count - 1,
// with the definitions of the layers they use that the stream (its state
// bytes, when given) has not carried yet; onEntity sees each entity. A page
// that holds only part of the page shown, from its entity base on, writes
// the band as the whole page would.
std::vector<uint8_t> SaveBandData(const Page& page, size_t first, size_t count, std::vector<uint8_t>* state,
                                  const std::function<void(const Entity&)>& onEntity, size_t base = 0);
// A band's entities and the layers it defines; false for bytes that are not
// a band of this engine.
bool LoadBandData(const uint8_t* data, size_t size, std::vector<Entity>& entities, std::vector<Layer>& layers);

}  // namespace ctlbase

// What PAN_CTLM_SAVEMETAFILE writes through. The engine hands over the path
// and format name of the document the window shows and its display data.
struct IPanMetafileSink {
  virtual ~IPanMetafileSink() = default;
  virtual bool WriteDisplayData(const std::string& documentPath, const std::string& formatName,
                                const std::vector<uint8_t>& data) = 0;
};
