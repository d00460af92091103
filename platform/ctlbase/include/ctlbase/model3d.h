// The 3D model tree of a document: assemblies, parts and bodies; a body keeps
// a triangle mesh and its faces, edges and vertices as nodes that name pieces
// of that mesh. Nodes are entities of the engine messages: the identifier is
// the node's id, the engine handle the node's address.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <windows.h>

#include <boost/shared_ptr.hpp>

#include "viewcore/pangeom.h"

namespace zeph {
class CPanConfigurationSet;
}

namespace ctlbase::model3d {

// The exact B-rep shape of a body, face, edge or vertex read from a STEP or
// IGES file (kept by the kernel behind model3d/brep.h).
struct BrepShape;

// Entity kinds of the model tree, as the entity queries report them.
enum class NodeKind : int32_t { Model = 1, Assembly = 2, Part = 3, Body = 4, Face = 5, Edge = 6, Vertex = 7, Pmi = 8 };

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

// A triangle mesh in the body's own coordinates.
struct Mesh {
  std::vector<Vec3> points;
  std::vector<std::array<uint32_t, 3>> triangles;
};

// The exact shape of a primitive's face or edge in its body's coordinates,
// which the mesh only approximates.
struct Analytic {
  enum Kind : int32_t { Plane = 1, Cylinder, Cone, Sphere, Circle };
  Kind kind = Plane;
  Vec3 centre;          // disk, circle and sphere centre; base centre of a cylinder or cone
  Vec3 axis{0, 0, 1};   // unit: a plane's outward normal, a circle's normal, the cylinder's or cone's axis
  Vec3 xdir{1, 0, 0};   // unit, across the axis: where a circle starts
  double radius = 0;    // circle, disk, sphere; cylinder; cone at the base
  double radius2 = 0;   // cone at the top (0: apex)
  double height = 0;    // cylinder and cone along the axis
  double area = 0;      // a face's exact area
  // A circle's arc: from start to end (radians, end > start) about the axis
  // from xdir; a full circle from 0 to 2 pi.
  double start = 0, end = 6.283185307179586;
};

struct BodyTree;

struct Node {
  uint32_t id = 0;
  NodeKind kind = NodeKind::Part;
  std::string name;
  // Placement in the parent's coordinates (p' = p * local, as CPanTransform),
  // then the user's transform (a node moved in the viewer; for the model,
  // the transform of the whole model).
  CPanTransform local;
  CPanTransform user;
  COLORREF color = 0xFFFFFFFF;  // none: the parent's
  COLORREF fileColor = 0xFFFFFFFF;  // the colour the file gave; a reset returns to it
  bool visible = true;
  // Its layer: the id of a layer of the model's page (0: none, the parent's).
  // The page numbers its layers from 1 in table order, so the layer's index
  // in the table is the id less one.
  uint32_t layer = 0;
  // Its own layer is turned off or frozen (kept in step with the page's
  // layer table by ApplyLayerStates).
  bool layerOff = false;
  double density = 0;  // mass per volume in model units; 0: the parent's (1 at the top)
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;

  // Body: its mesh. Faces: triangle indices into the body's mesh. Edges:
  // a polyline of point indices (closed when first == last). Vertices: one
  // point index.
  std::shared_ptr<const Mesh> mesh;
  std::vector<uint32_t> indices;
  // Faces and edges of primitives: their exact shape (null: the mesh's);
  // bodies of primitives: the exact solid (a cylinder, cone or sphere).
  std::shared_ptr<const Analytic> analytic;
  // Bodies, faces, edges and vertices of STEP and IGES files: their exact
  // shape in the body's coordinates (null for meshes); the mesh and indices
  // are its tessellation.
  std::shared_ptr<const BrepShape> brep;

  // PMI annotation: its entity type (a DOLV3D_ENTITY_TYPE_PMI_ name), its
  // placement in the node's coordinates (origin, x and y directions) and the
  // configuration it belongs to.
  std::string pmiType;
  std::string pmiText;  // what it says (empty: its name)
  Vec3 placement[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::string configuration;
  // Hyperlinks of any node: targets (KEY=VALUE lines) and their descriptions.
  std::vector<std::string> linkTargets;
  std::vector<std::string> linkDescriptions;
  // File properties the model keeps for the node (name, text), by name.
  std::vector<std::pair<std::string, std::string>> fileProperties;
  // Added to the model by a design import (the import's assembly and all
  // below it); the model tree marks it with flag 0x10000000.
  bool imported = false;
  // Flags the model tree reports for the node (PAN_TREEFLAG_*).
  uint32_t treeFlags = 0;
  // A body's picking geometry, kept between picks and built again when its
  // mesh or its faces and edges change (never copied with the attributes).
  // Indices of a face or edge rewritten in place, at the same size, are not
  // seen: whoever does that resets it.
  mutable std::shared_ptr<const BodyTree> tree;

  // Takes another node's attributes (all but id, kind, name, parent and
  // children), as a copy of a model or a grafted design needs them.
  void CopyAttributes(const Node& from);
  // The body a face, edge or vertex belongs to (the node itself for a body).
  const Node* OwningBody() const;
  // Not drawn, picked or measured: hidden itself or on a layer turned off
  // (its parents are not asked).
  bool Hidden() const { return !visible || layerOff; }
  // Neither the node nor any node above it is hidden.
  bool Shown() const;
  // The layer the node lies on: its own, else the nearest parent's (0: none).
  uint32_t LayerId() const;
  // The node's own placement and user transform together.
  CPanTransform Placement() const;
  // The node's placement in model coordinates.
  CPanTransform World() const;
};

class Model {
 public:
  Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  Node& Root() { return *root_; }
  const Node& Root() const { return *root_; }
  // A new child of parent with the next id.
  Node& Add(Node& parent, NodeKind kind, std::string name);
  // A body under parent with its mesh; faces, edges and vertices are derived
  // from the mesh (see DeriveTopology) unless the caller adds its own.
  Node& AddBody(Node& parent, std::string name, std::shared_ptr<const Mesh> mesh, bool derive = true);
  // Faces (triangles grouped across creases below 30 degrees), edges (the
  // creases and open borders, split where three or more meet) and vertices
  // (their ends) of a body without any.
  void DeriveTopology(Node& body);

  // The node of an entity reference: by identifier when known, else by
  // handle; (0, null) is the root. Null when neither names a node here.
  const Node* Find(unsigned long id, const void* handle) const;
  Node* Find(unsigned long id, const void* handle) {
    return const_cast<Node*>(static_cast<const Model*>(this)->Find(id, handle));
  }
  size_t NodeCount() const { return byId_.size(); }
  // The group of a node of the model tree: the id of the first node, in
  // tree order, that holds the same mesh (bodies of one shape share it); the
  // node's own id without a mesh. Indexed once, and again after the tree
  // changed or a mesh was put on a body.
  uint32_t GroupOf(const Node& n) const;
  // Meshes were put on bodies other than through ReplaceMesh: the groups
  // are indexed again.
  void MeshesChanged() { groups_.reset(); }
  // A deep copy with the same ids (new handles).
  std::unique_ptr<Model> Clone() const;
  // Mesh replaced on a body (after healing): its faces, edges and vertices
  // are derived anew.
  void ReplaceMesh(Node& body, std::shared_ptr<const Mesh> mesh);
  // Takes the node and its subtree out of the model (the root: its
  // children). The ids removed are added to `removed`.
  void Remove(Node& n, std::vector<uint32_t>* removed = nullptr);

  std::string name;
  int32_t units = 0;  // insertion units of the document
  bool ownPage = false;  // the document's page shows the model (drawn from it)
  int page = 1;          // that page's number
  // The model's configurations (null: none); shared by copies, never changed.
  boost::shared_ptr<const zeph::CPanConfigurationSet> configurations;

 private:
  void Index(Node& n);
  void Unindex(Node& n);
  std::unique_ptr<Node> root_;
  std::unordered_map<uint32_t, Node*> byId_;
  std::unordered_map<const void*, Node*> byHandle_;
  uint32_t nextId_ = 1;
  // Mesh to group id, built on the first GroupOf.
  mutable std::unique_ptr<std::unordered_map<const Mesh*, uint32_t>> groups_;
};

}  // namespace ctlbase::model3d
