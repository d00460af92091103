// Inside of the engine: one state per engine window, the view mapping and
// the renderer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <gdi/gditypes.h>

#include "ctlbase.h"
#include "ctlbase/ctltest.h"
#include "ctlbase/document.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panpartdata.h"
#include "ctlbase/panrecords.h"
#include "fontsrv/fontserver.h"

namespace ctlbase {

struct EngineWindow {
  HWND hwnd = nullptr;
  PAN_EVENTPROC eventProc = nullptr;
  PAN_NOTIFYPROC notifyProc = nullptr;

  std::shared_ptr<Document> doc;  // the window's own copy: layer and xref states change
  std::string path;
  int32_t fileSize = 0;
  int32_t fileDate = 0;
  bool fromMetafile = false;
  int page = 1;
  int block = 0;  // 1-based block shown instead of the page, 0 none

  CPanRange extents;  // requested view extents (world)
  int rotation = 0;   // 0, 90, 180, 270
  int flip = 0;
  // The turn of a view direction (a view record's matrix), applied before the
  // plan mapping: extents and client points are then in turned coordinates.
  CPanTransform eye;
  bool turned = false;
  COLORREF fg = 0x000000;
  COLORREF bg = 0xFFFFFF;
  DWORD caps[4] = {0xE0, 0, 0, 0};
  DWORD modes[4] = {0, 0, 0, 0};
  WORD mbAction[2] = {1, 0};
  int32_t imageEx[4] = {0, 1, 0, 0};
  // Option words 1 to 7 (index 5 and 7 colours) and 9; 8 is the dim level.
  DWORD options[10] = {0, 0x200000, 1, 0, 0, 255, 0, 0, 0, 0};
  double dimLevel = 0.5;
  LOGFONTA baseFont{};
  std::vector<PALETTEENTRY> palette;
  std::string password;
  std::string lockedPath;  // a document refused for want of its password
  std::string reason;      // why the last open request failed (empty after success), or a render of a page beyond a bound
  int openError = 0;       // PAN_ERR_ code of the last open request
  std::map<std::string, boost::any> modelAttribs;  // typed attributes of the whole model
  std::string profile;
  PAN_CtlCaretPos caret{1, 0, 0};
  tagPAN_Point caretWorld{};
  PAN_CtlCaretPos worldCaret{};

  bool closed = false;
  bool busy = false;
  bool working = false;  // inside a long request
  std::vector<test::LogEntry> log;
  std::vector<test::AttributeWrite> attributeWrites;
  // Typed attributes given to nodes of the 3D model, by node id and key.
  std::map<uint32_t, std::map<std::string, boost::any>> nodeAttribs;
  // Selected entities (sorted identifiers) and the document, page and block
  // they were selected on.
  std::vector<uint32_t> selection;
  const Document* selectionDoc = nullptr;
  int selectionPage = 0, selectionBlock = 0;
  // Highlighted nodes of the 3D model (id, colour) and section planes per
  // node (model3d/modelmsgs.cpp).
  std::map<uint32_t, COLORREF> highlights;
  std::map<uint32_t, std::vector<PAN_CtlDisplayItem>> sections;
  // A 3D compare (model3d/compare.cpp): the mode shown, the nodes the mode
  // hid, the body colours of mode 2, and the colours painted last.
  int compareMode = -1;
  std::vector<uint32_t> compareHidden;
  std::map<uint32_t, COLORREF> compareColors;
  std::map<uint32_t, COLORREF> shownColors;
  // The 3D camera set by the host (eye, target, up); without one the model
  // is seen from above, as its page draws it.
  bool hasCamera = false;
  PAN_CtlCamera camera{};
  // The 3D lights (model3d/lights.cpp): a preset's (0 fast, 1 nice) until a
  // light or the ambient level is set on its own.
  int lightPreset = 0;
  bool customLights = false;
  double ambientLight = 0.3;
  std::vector<PAN_CtlLight> lights{PAN_CtlLight{0xFFFFFF, 0xFFFFFF, {0, 0, 1}, 1, 0}};
  // ECAD entities taken out of the window's document (identifiers), and the
  // highlights of show requests: entity identifier -> colour, and the
  // identifiers of each highlight by its number.
  std::vector<uint32_t> removedEntities;
  std::map<uint32_t, COLORREF> entityHighlights;
  std::map<int, std::vector<uint32_t>> highlightGroups;
  int nextHighlight = 1;
  POINT buttonDown{-1000000, -1000000};  // where the left button went down
  WORD formatDevice = 0;
  // The part objects handed out by entity-data requests (w 0), by entity
  // identifier, kept until a release names the entity; the identifiers of
  // the last release (model3d/partdata.cpp).
  std::map<uint32_t, std::vector<boost::shared_ptr<IPanEngineObject>>> partObjects;
  std::vector<uint32_t> lastReleased;
  // The window's font server (PAN_CTLM_GETFONTSERVER), made on first use.
  std::shared_ptr<zeph::FontServer> fontServer;
  // The hit the last text search reported, on this document.
  PAN_CtlCaretPos lastSearchHit{0, 0, 0};
  const Document* lastSearchDoc = nullptr;
};

EngineWindow* FromHwnd(HWND hwnd);

// World to device mapping of a range shown in a device rectangle: the range
// fills the rectangle as far as its aspect allows, centred, turned clockwise by
// rotation degrees and mirrored by flip (1 left-right, 2 top-bottom, 3 both).
// World y runs up the device, or down it when rowsDown (raster pages, whose
// y is the pixel row counted from the top).
CPanTransform ViewMapping(const CPanRange& range, int rotation, int flip, const RECT& dest, bool rowsDown);

// Whether the window's pages are rasters: y counts pixel rows downwards.
bool RowsDown(const EngineWindow* w);

struct RenderRequest {
  HDC hdc = nullptr;
  RECT dest{};
  CPanTransform toDevice;
  COLORREF fg = 0, bg = 0xFFFFFF;
  bool fillBackground = true;
  bool black = false;
  bool invert = false;
  bool printing = false;
  bool rowsDown = false;  // world y runs down the page (raster pages)
  // Anti-aliasing (image setting 1): lines and fills smoothed on pixel
  // output, and black-and-white images reduced to grey rather than ink.
  bool smooth = true;
  // Lines are drawn with their end pixel (pixel output); on a page their
  // square ends cover it already.
  bool endPixels = true;
  const LOGFONTA* baseFont = nullptr;
  double scale = 1;  // device units per world unit
  // Entities of a selection (sorted identifiers) are drawn as they are; the
  // others are faded towards the background by dimLevel (0 none, 1 all).
  const std::vector<uint32_t>* selected = nullptr;
  // Entities drawn in a colour of their own (identifier -> colour).
  const std::map<uint32_t, COLORREF>* highlights = nullptr;
  double dimLevel = 0;
  bool dimAll = false;  // everything faded
  // The selected entities drawn in the highlight colour (not in black
  // renders).
  bool highlightSelection = false;
  DWORD hideParts = 0;  // PAN_PARTS_* left out
  int rotation = 0;
  // Pen table by pen number (Entity::pen): widths in device pixels (-1 the
  // entity's own) and colours (CLR_INVALID the entity's own).
  const short* penWidths = nullptr;
  int penWidthCount = 0;
  const COLORREF* penColors = nullptr;
  int penColorCount = 0;
  // Asked now and then; false stops the drawing.
  std::function<bool()> keepGoing;
  // The entities are a table's page (TableGridOf): only the cells in view
  // are drawn.
  const CellGrid* grid = nullptr;
  // Set, when given, to why a picture of the entities is not drawn.
  std::string* refusal = nullptr;
};

// The cell grid of a table document when the entities are its page; null
// otherwise.
const CellGrid* TableGridOf(const Document* doc, const std::vector<Entity>& entities);

// A picture's pixel (0xRRGGBB) as the request shows it: inverted, or black
// and white for a black render.
uint32_t ShownPixel(uint32_t px, const RenderRequest& req);
uint32_t ShownPixel(uint32_t px, bool invert, bool black);
// Copies 0xRRGGBB rows of the area's size onto the DC at the area.
void Blit(HDC hdc, const RECT& area, const uint32_t* bits);
// Draws an image entity's picture into its rectangle (paint/picture.cpp).
void DrawPicture(const Entity& e, const RenderRequest& req);

// Draws the entities with the page's layer states; false when stopped.
bool RenderEntities(const std::vector<Entity>& entities, const std::vector<Layer>& layers,
                    const RenderRequest& req);

// A document without a model turns its page's 3D data to a camera: the
// camera's sight line becomes the view direction and the page is fitted.
void TurnPageToCamera(EngineWindow* w, const PAN_CtlCamera& camera);
// The turn that brings a camera's right, up and backward (towards the eye)
// directions onto x, y and z (p' = p * M); the camera must be usable.
CPanTransform CameraTurn(const PAN_CtlCamera& camera);

// Hands the document's missing resources to the request's resolver (its
// pfnResolveResources, with a resource context of its tracker and value)
// and keeps where the resolver found each.
void ResolveAll(HWND hwnd, Document& doc, const std::string& path, const zeph::PAN_CtlSetFile& request);
// Hyperlink hits (PAN_CTLM_GETHITS w 4); false for other messages. The
// records handed out are kept per window until its next query or its end.
bool HandleLinkHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, int& error);
void ForgetLinkHits(HWND hwnd);

}  // namespace ctlbase
