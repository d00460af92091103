// Entity access over one engine window: the cache of the document's
// entity-type definitions and the entity queries, each one synchronous
// engine message with a request object the engine calls back.
#pragma once

#include <string>
#include <vector>

#include <boost/any.hpp>
#include <windows.h>

#include "EntityDefinition.h"
#include "viewcore/vecentity.h"

struct PAN_CtlFileInfo;
class IVec2DCollisionDetectionRequest;
class CVec2DEntityMinimumDistance;
class C2DSnapHitsInfo;

class CEntityAccess {
 public:
  explicit CEntityAccess(HWND hwndControl) : m_hWnd(hwndControl) {}
  virtual ~CEntityAccess() = default;

  // ---- Virtual operations, in slot order ----
  // The attribute's text, with one space and the attribute's suffix when its
  // definition has one; empty when the entity lacks the attribute.
  virtual std::string GetAttributeText(const IVecEntityPtr& entity, const std::string& attribute);
  virtual HWND GetControlWindow() const { return m_hWnd; }
  // The block the window shows (0 none).
  virtual int GetBlock();
  virtual LRESULT GetFile(PAN_CtlFileInfo& info);
  // Goes to a page; drops the definitions when the page differs from theirs.
  virtual void SetPage(int page, int flag);
  virtual int GetPage();
  // The page the cached definitions belong to: -1, so a page change always
  // drops them.
  virtual int GetDefinitionPage() const { return -1; }

  // ---- Entity-type definitions (filled on first use) ----
  void LoadEntityDefinitions();
  void ResetEntityDefinitions();
  int GetEntityDefinitionCount();
  // Copies; the empty definition for an index outside the cache or an
  // unknown type.
  CEntityDefinition GetEntityDefinitionAt(int index);
  CEntityDefinition FindEntityDefinition(const std::string& type);
  // Into the cache: valid until the next reset or page change.
  const CEntityDefinition* LookupEntityDefinition(const std::string& type);
  bool HasEntityDefinition(const std::string& type);

  // ---- Single requests ----
  // The entity of an identifier (IVecEntity::GetId); empty when unknown.
  IVecEntityPtr GetEntityById(const boost::any& id);
  // Writes an attribute of the entities of a set; false without a set.
  bool SetEntityAttribute(const std::string& attribute, const boost::any& value, IVecEntitySet* entities);
  // Shows the entities (action 2 highlights them, 4 brings them into sight)
  // with a highlight mode, colour (0x00BBGGRR, -1 the engine's) and flag;
  // the answer is the highlight's number.
  int ShowEntities(int action, const CVecEntityList& entities, int mode, const int& colour, bool flag);
  // Ends one highlight (its number) or, with -1, every highlight.
  void EndHighlight(int id);
  // Asks the engine for the hits near a point into the record; true when the
  // record then holds a hit.
  bool HitTest2D(C2DSnapHitsInfo& hits, const CPanPoint& point, double tolX, double tolY, uint32_t flags,
                 uint16_t snapKinds, uint16_t geometryKinds, const std::vector<std::string>* typeFilter, double b,
                 double a);
  bool RunCollisionDetection(IVec2DCollisionDetectionRequest* request);
  void GetVec2DMinimumDistance(CVec2DEntityMinimumDistance* request);

  // ---- Lists and searches (appended to the caller's list) ----
  IVecEntityPtr FindEntityByName(const std::string& type, const std::string& name);
  int ListEntitiesByType(CVecEntityList& list, const std::string& type);
  int ListEntitiesByAttribute(CVecEntityList& list, const std::string& attribute, const std::string& value,
                              bool stopAtFirst);
  // Pins on any of the nets.
  int ListNetNodes(CVecEntityList& list, const std::vector<std::string>& nets);
  // Pins under the component instances.
  int ListPins(CVecEntityList& list, const std::vector<std::string>& components);
  // Parent, children, entities its attributes name and entities naming it.
  int CollectRelatedEntities(CVecEntityList& list, const IVecEntityPtr& entity);
  // The MIXED-class entities among and around the given ones.
  int CollectMixedEntities(CVecEntityList& list, const CVecEntityList& entities);
  bool HasEntityAttribute(const IVecEntityPtr& entity, const std::string& attribute);
  void ListAttributeNames(std::vector<std::string>& names, const std::string& type, bool displayableOnly);

  // ---- ECAD searches ----
  // The (type, name) an ECAD entity is known by across views; unchanged
  // when the entity lacks what its type needs.
  void GetCrossProbeKey(std::string& type, std::string& name, const IVecEntityPtr& entity);
  // The entities a cross-probe key names.
  int FindEntitiesByName(CVecEntityList& list, const std::string& type, const std::string& name);
  // The owners (component instances) or nets of the named pins, each once.
  int CollectPins(std::vector<std::string>& names, const std::vector<std::string>& pins, bool owners);
  // The nets an entity (or what lies below a component or link) is on.
  int GetConnectedEntities(CVecEntityList& list, const IVecEntityPtr& entity);
  // The smallest angle in degrees (0 to 180) between two trace segments of
  // a net that meet on one layer; -1 when no two meet.
  double GetMinimumAngle(const IVecEntityPtr& net);

  int GetResetCount() const { return m_nResets; }

 protected:
  LRESULT Send(UINT msg, WPARAM w, const void* l) {
    return SendMessageA(m_hWnd, msg, w, reinterpret_cast<LPARAM>(l));
  }
  void EnsureDefinitions() {
    if (!m_bLoaded) LoadEntityDefinitions();
  }

  HWND m_hWnd;
  std::vector<CEntityDefinition> m_definitions;
  bool m_bLoaded = false;
  int m_nResets = 0;
};

// The name an ECAD entity is shown by: its display name, else its reference
// designator, else its own name; empty for an empty reference.
std::string GetEcadEntityDisplayName(const IVecEntityPtr& entity);
