// Model-tree changes of a 3D document applied around renders and
// conversions: per-node visibility, colour, translucency, render mode,
// transform and section plane, and the view's camera, lights, projection
// and PMI text style.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ctlbase/panmodel.h"
#include "viewcore/pangeom.h"

class CPanTreeInfo;

namespace quor {

// Modifier type flags.
constexpr int32_t kModVisibility = 0x01;
constexpr int32_t kModColour = 0x02;
constexpr int32_t kModTranslucency = 0x04;
constexpr int32_t kModRenderMode = 0x08;
constexpr int32_t kModSectionPlane = 0x20;
constexpr int32_t kModHighlight = 0x40;
constexpr int32_t kModTransform = 0x80;

// The section-plane record of engine message 1125.
using tagPAN_CtlSecPlane = PAN_CtlDisplayItem;

// The model transform: the target's two words (0, 0: the whole model) and
// the matrix.
struct tagPAN_CtlTransform {
  uint32_t nTarget[2] = {0, 0};
  hmatrix Matrix{};
};
static_assert(sizeof(tagPAN_CtlTransform) == 144);

// One light source of message 1118.
struct tagPAN_CtlLightSource {
  uint32_t nColour = 0;
  uint32_t nFiller = 0;
  tagPAN_Point position{};
  int32_t bEnabled = 1;
  uint32_t nFiller2 = 0;
};
static_assert(sizeof(tagPAN_CtlLightSource) == 40);
static_assert(offsetof(tagPAN_CtlLightSource, position) == 8 && offsetof(tagPAN_CtlLightSource, bEnabled) == 32);

// One node's changes; -1 in a value means "not given" (the engine's default).
class CNodeModifier {
 public:
  explicit CNodeModifier(int32_t id = 0);
  int32_t nID;
  int32_t nTypes = 0;
  CPanTransform transform;
  double dTranslucency = -1.0;
  int32_t nColour = -1;
  int32_t nVisibility = -1;
  int32_t nRenderMode = -1;
  tagPAN_CtlSecPlane section{};
};

class CTreeModifier {
 public:
  // Everything: mode word, model transform, camera, lights, then the tree
  // from root (null: no node changes).
  void Apply(HWND window, const CPanTreeInfo* root) const;
  void ApplyModifier(HWND window, const CPanTreeInfo* node, const CNodeModifier* modifier, bool inherited) const;
  const CNodeModifier* GetNodeModifier(int32_t id) const;
  void Reset(HWND window, const CPanTreeInfo* node) const;
  void RestoreModifiers(HWND window, const CPanTreeInfo* node) const;
  // Lights off, the mode-word bits Apply changed given back, every node of
  // the tree reset.
  void Restore(HWND window, const CPanTreeInfo* root) const;

  std::shared_ptr<tagPAN_CtlTransform> m_pModelTransform;
  std::shared_ptr<PAN_CtlCamera> m_pCamera;
  std::vector<CNodeModifier> m_nodeModifiers;
  int32_t m_bLightsOn = 0;
  double m_dAmbientLight = 0;
  std::vector<tagPAN_CtlLightSource> m_lights;
  uint8_t m_bPerspective = 0;
  int32_t m_nPmiTextStyle = 0;

 private:
  void ApplyOne(HWND window, int32_t id, const CNodeModifier& modifier, bool inherited) const;
  // The mode-word bits (perspective, PMI style) as they were before the
  // last Apply, for Restore; unset before any.
  mutable bool m_bModeSaved = false;
  mutable DWORD m_dwSavedModeBits = 0;
};

}  // namespace quor
