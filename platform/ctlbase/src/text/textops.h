// Text requests of the engine window: searching the texts of the document,
// sorting the rows of a table page and the converters it hands out.
#pragma once

#include <ostream>

#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "../engine.h"
#include "ctlbase/pantext.h"

namespace ctlbase {

// One searchable text of a page: the pieces one entity draws joined by line
// breaks, where each piece starts in it, and its text position (from 1).
struct PageText {
  std::string text;
  std::vector<std::pair<const Entity*, size_t>> pieces;
  int64_t position = 0;
};
// The drawn texts of a page in drawing order (entities hidden themselves or by
// their layer are left out), counted from 1, or by their cell numbers on a
// table's page (grid).
std::vector<PageText> SearchableTexts(const Page& page, const CellGrid* grid = nullptr);

// The quadrilateral of bytes [from, to) of a text entity's text (lower left,
// lower right, upper right, upper left), in world coordinates.
void TextQuad(const Entity& e, size_t from, size_t to, tagPAN_Point quad[4]);

// PAN_CTLM_SEARCH, PAN_CTLM_SORT and PAN_CTLM_CONVERT; each returns the
// error code (PAN_ERR_*).
int AnswerSearch(EngineWindow* w, PAN_CtlSearchInfo& info);
int AnswerSort(EngineWindow* w, const PAN_CtlSortInfo& info, LRESULT& result);
int AnswerConvert(EngineWindow* w, WPARAM kind, INT_PTR* value);
// What every converter shares: the engine window of a request (null, with
// error set, when the request or the window is unfit or holds no document),
// and the writing of its file, through `write`, into a new file beside the
// target (nyx::PartFile) renamed into place when whole: PAN_ERR_NONE, or
// PAN_ERR_FILENOTFOUND with the target untouched.
EngineWindow* CheckedConvert(HWND hwnd, const PAN_CtlConvertRequest* request, int& error);
int WriteConverted(const std::string& path, const std::function<bool(std::ostream&)>& write);
// The 2D entities of a page of the document as DXF; false when they cannot
// be written.
bool WritePageDxf(const Document& doc, const Page& page, std::ostream& out);
// PAN_CONVERT_STL: the model of a 3D document (model3d/stlwrite.cpp).
int ConvertStl(HWND hwnd, const PAN_CtlConvertRequest* request);

}  // namespace ctlbase
