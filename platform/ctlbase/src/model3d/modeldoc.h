// Readers of 3D documents: the "model" member of JSON documents, mesh files
// through the import library, and the page a 3D document shows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ctlbase/document.h"

namespace ctlbase::model3d {

// Reads the model tree of a JSON document's "model" member into doc.model;
// PAN_ERR_BADFORMAT with why set on a fault.
int ReadJsonModel(const nlohmann::json& model, LoadContext& ctx, Document& doc, std::string& why);

// Gives a 3D document its page when it has none: the model seen from above
// (its edges), over the model's extents; marks the document a 3D model.
// at (from 1): the model's page stands at that place among pages of the
// document's own, and only that page carries the 3D hint; 0 adds a page only
// to a document without pages.
void AddModelPage(Document& doc, int at = 0);
// Draws the page of such a document anew from its model (its extents and
// edges), edges under highlighted nodes in their colours.
void DrawModelPage(const Model& model, Page& page, const std::map<uint32_t, COLORREF>* highlights);

// Readers of the mesh formats (STL, OBJ, PLY, glTF, 3DS).
std::vector<DocumentReader> MeshReaders();

}  // namespace ctlbase::model3d
