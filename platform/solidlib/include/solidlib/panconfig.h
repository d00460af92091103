// Configurations of a 3D model as the solid-model library keeps them: named
// presentations of the model (which nodes are shown, where they stand) and
// sets of them. Nodes are shared by reference; a copy is a new node.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include "viewcore/pangeom.h"

namespace zeph {

// Kinds of configuration nodes.
enum : int { PAN_CONFIG_CONFIGURATION = 1, PAN_CONFIG_SET = 2, PAN_CONFIG_GROUP = 3 };
// Flag word of a configuration.
enum : uint32_t { PAN_CONFIG_HASTRANSFORM = 0x1000 };

// Flag bits of a node modifier.
enum : uint8_t { PAN_CONFIGMOD_SECTION = 0x20, PAN_CONFIGMOD_HIGHLIGHT = 0x40, PAN_CONFIGMOD_TRANSFORM = 0x80 };

// What a configuration changes on one node: typed attributes (for example
// DOLV_ATTRIB_VISIBLE with a bool) and, with PAN_CONFIGMOD_TRANSFORM, the
// node's user transform.
struct CPanConfigurationModifier {
  uint8_t flags = 0;
  uint32_t node = 0;
  std::vector<std::pair<std::string, boost::any>> attributes;
  CPanTransform transform;
  // With PAN_CONFIGMOD_SECTION: the plane cutting the node and its option
  // bits (0x1 the back is shown, 0x2 edges only, 0x4 edges too, 0x20 shaded).
  CPanPoint sectionPoint;
  CPanPoint sectionNormal;
  uint32_t sectionOptions = 0;
};

// The view a configuration sets: the clip range of the model, the camera's
// frame (viewcore CPanCamera gives eye, target and up of it) and the view
// flags, passed on as the configuration gives them.
struct CPanViewOrientation {
  CPanRange clipRange;
  CPanTransform cameraTransform;
  uint32_t viewFlags = 0;
};

// One light of a configuration: its colour (COLORREF), its kind (the
// model's number, passed on) and where it stands.
struct CPanLight {
  uint32_t colour = 0;
  uint32_t kind = 0;
  CPanPoint position;
};

class CPanConfigurationNode {
 public:
  virtual ~CPanConfigurationNode() = default;
  int GetKind() const { return m_kind; }
  const std::string& GetKey() const { return m_key; }
  const std::string& GetName() const { return m_name; }
  bool IsVisible() const { return m_visible; }
  void SetKey(std::string key) { m_key = std::move(key); }
  void SetName(std::string name) { m_name = std::move(name); }
  void SetVisible(bool visible) { m_visible = visible; }
  // A new node with this node's contents (a set copies its elements too).
  virtual boost::shared_ptr<CPanConfigurationNode> Copy() const = 0;

 protected:
  explicit CPanConfigurationNode(int kind) : m_kind(kind) {}
  CPanConfigurationNode(const CPanConfigurationNode&) = default;
  CPanConfigurationNode& operator=(const CPanConfigurationNode&) = default;

 private:
  int m_kind;
  std::string m_key, m_name;
  bool m_visible = true;
};

class CPanConfiguration : public CPanConfigurationNode {
 public:
  CPanConfiguration() : CPanConfigurationNode(PAN_CONFIG_CONFIGURATION) {}
  boost::shared_ptr<CPanConfigurationNode> Copy() const override;

  // False when the configuration sets no view; the record is left alone then.
  bool GetViewOrientation(CPanViewOrientation& out) const;
  void SetViewOrientation(const CPanViewOrientation& view) { m_view = view; }
  // False when the configuration sets no lights (an empty list is a set of
  // no lights).
  bool GetLights(std::vector<CPanLight>& out) const;
  void SetLights(std::vector<CPanLight> lights) { m_lights = std::move(lights); }

  uint32_t m_flags = 0;  // PAN_CONFIG_HASTRANSFORM: m_modelTransform applies
  // Attribute types the configuration resets (set in the first, clear in
  // the second mask).
  uint32_t m_attribTypes[2] = {0, 0};
  CPanTransform m_modelTransform;
  std::set<uint32_t> m_layersOn;
  std::set<uint32_t> m_selected;
  std::vector<CPanConfigurationModifier> m_modifiers;

 private:
  std::optional<CPanViewOrientation> m_view;
  std::optional<std::vector<CPanLight>> m_lights;
};

class CPanConfigurationSet : public CPanConfigurationNode {
 public:
  explicit CPanConfigurationSet(int kind = PAN_CONFIG_SET) : CPanConfigurationNode(kind) {}
  boost::shared_ptr<CPanConfigurationNode> Copy() const override;

  int GetElementCount() const { return int(m_elements.size()); }
  // Null out of range.
  boost::shared_ptr<CPanConfigurationNode> GetElement(int index) const;
  void AddElement(boost::shared_ptr<CPanConfigurationNode> node);
  // The configuration of that name here or in a set below, depth first;
  // null when none.
  boost::shared_ptr<CPanConfigurationNode> GetConfiguration(const std::string& name) const;

 private:
  std::vector<boost::shared_ptr<CPanConfigurationNode>> m_elements;
};

}  // namespace zeph
