// The engine's answers to the model-tree, section-plane, node-transform,
// entity-data and show requests of a window.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <windows.h>

#include "ctlbase/document.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panrecords.h"
#include "viewcore/vecentity.h"

struct tagPAN_Point;

namespace ctlbase {
struct EngineWindow;
}

namespace ctlbase::model3d {

struct Node;
struct ViewLight;

// The attributes a node carries from its file: the PMI configuration of an
// annotation and the hyperlinks of any node. False when the node has none.
bool NodeOwnAttribute(const Node& n, const std::string& key, boost::any& value);

// The 3D ray trace of PAN_CTLM_GETHITS w 3 (false for other messages).
bool HandleSnapHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);
// The node a typed reference (PAN_EntityRef or a pair of identifier and
// handle) names; null with error set when none.
Node* Resolve(Model& model, const boost::any& ref, int& error);
// Answers msg when it is one of these requests (false otherwise).
bool HandleModelViewMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);
// What an entity set asks for, read once: every type, or the types it
// names, each with its filter values (none: every entity of the type). A
// filter value names an entity by reference (identifier, and handle when
// given) or by the pair (type name, name). The values are kept in hash
// tables, so a set naming n entities is checked in constant time per entity.
class EntitySetFilter {
 public:
  explicit EntitySetFilter(IVecEntitySet& set);
  bool Accepts(const std::string& type, uint32_t id, const void* handle, const std::string& name) const;

 private:
  struct Wanted {
    bool all = true;
    std::unordered_multimap<unsigned long, const void*> refs;  // handle null: by identifier alone
    std::unordered_set<std::string> names;                // type name, NUL, name
  };
  int typeCount_;
  std::map<std::string, Wanted> wanted_;
};
bool FilterNames(const boost::any& filter, uint32_t id, const void* handle, const std::string& type,
                 const std::string& name);

// PAN_CTLM_GETENTITYDATA (w 1) with an enumerator of the program for a
// document without an ECAD model: the nodes of its 3D model, else the
// entities of the page shown, as entity objects of the types and filter
// values the enumerator names. The answer is the number handed over.
int EnumerateEntities(EngineWindow* w, IVecEnumEntities& r, LRESULT& result);
// An entity of the page (or block) shown as an entity object: its type, its
// handle as its name, its attributes and the geometry it is drawn with.
IVecEntityPtr PageEntityObject(EngineWindow* w, const Entity& e);
// The node or page entity a reference (identifier, and handle when given)
// names, as an entity object; empty when none.
IVecEntityPtr EntityOfRef(EngineWindow* w, const boost::any& ref);
// Reads a 3D document and hangs copies of its top nodes under a new
// assembly (named after the file, with the tree flags given) below the node
// parent of the window's model; false, changing nothing, when the window
// shows no model, parent is not in it or the file holds none.
struct ImportedModel {
  uint32_t rootId = 0;
  int pages = 0;
};
// With a resolver, the file's missing resources go to it first.
bool ImportModel(EngineWindow* w, const std::string& path, uint32_t parent, uint32_t treeFlags,
                 PAN_CtlFileInfo* info, ImportedModel& done, const zeph::PAN_CtlSetFile* resolver = nullptr);
// PAN_CTLM_IMPORTFILE and PAN_CTLM_GRAPHICALCOMPARE3D (false for other
// messages).
bool HandleCompareMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);
// The colours nodes are drawn in: the window's highlights, then the
// selection (red), then the body colours of a 3D compare.
const std::map<uint32_t, COLORREF>& ShownColors(EngineWindow* w);
// After an entity or model query: a mended model is drawn and announced.
void AfterModelMessage(EngineWindow* w, UINT msg, int error);
// The document's model made its own (copied when other documents share
// it) before it changes; node ids stay, handles are new after a copy.
Model& OwnModel(Document& doc);
// The layer table of the document's model page (null without one).
const std::vector<Layer>* ModelLayers(const Document& doc);
// Nodes on a layer of the model page that is turned off or frozen are
// hidden, the others shown again (after the layer table changed).
void ApplyLayerStates(Document& doc);
// The window's model page drawn anew after its model changed.
void RedrawModel(EngineWindow* w);
// PAN_CTLM_SET3DLIGHTS and PAN_CTLM_GET3DLIGHTS (false for other messages).
bool HandleLightMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);
// The window's own lights and ambient level for its picture; false while
// it keeps the engine's head light.
bool WindowLights(const EngineWindow* w, std::vector<ViewLight>& lights, double& ambient);
// PAN_CTLM_SETCAMERA and PAN_CTLM_GETCAMERA (false for other messages).
bool HandleCameraMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);
// Whether the window shows a model's own page, drawn from the model.
bool ShowsModelPage(const EngineWindow* w);
// The camera the window's model is seen through: its own, else from above.
PAN_CtlCamera WindowCamera(const EngineWindow* w);
// The view transform of the window's model (PAN_CTLM_GETTRANSFORM w 3): the
// turn of its camera, the identity from above. The window's extents and the
// ranges rendered of the model's page are in the turned coordinates.
CPanTransform ModelViewTurn(const EngineWindow* w);
// The model page in model coordinates (its rectangle and the model's
// depth), and that range turned.
CPanRange ModelPageRange(const EngineWindow* w);
// What PAN_CTLM_GETPAGESIZE answers of the model page: its range with 1%
// room about the rectangle, as a drawing's extents have.
CPanRange ModelPageExtents(const EngineWindow* w);
CPanRange TurnedModelPageRange(const EngineWindow* w);
// After the camera changed: the window shows the turned model page, or a
// window of size's width and height around the camera's target.
void AimModelView(EngineWindow* w, const CPanRange* size);
// Turns the camera to a view matrix (p' = p * M; its columns the x axis,
// the y axis and the direction from the target to the eye), keeping the
// camera's target and distance, and shows
// the turned page; false when the matrix gives no direction.
bool TurnModelToMatrix(EngineWindow* w, const CPanTransform& matrix);
// Paints the window's model shaded into dest, the turned coordinates
// mapped to the device by toDevice (zoom, pan, rotation and flip as on a
// page); false when there is no OpenGL picture to paint.
bool PaintModelView(EngineWindow* w, HDC hdc, const CPanTransform& toDevice, const RECT& dest);
// A point between client pixels (x, y, and the depth: 0 the near side of
// the model, 1 the far side) and model coordinates, through the window's
// camera; plan is the client mapping of the turned coordinates.
void MapModelPoint(EngineWindow* w, tagPAN_Point& p, bool toWorld, const RECT& client, const CPanTransform& plan);
// Kilograms per cubic model unit of a density value (mass per volume in
// its own units) for a model in the document's length unit.
double DensityInModelUnits(const Model& model, double value, int engineLength, int engineMass);

}  // namespace ctlbase::model3d
