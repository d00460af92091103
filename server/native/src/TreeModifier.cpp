// Applying a tree modifier to an engine window's 3D model and restoring
// the model afterwards, one engine message per changed attribute.
#include "quor/TreeModifier.h"

#include <boost/any.hpp>

#include "ctlbase/panattrib.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panquery.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"

namespace quor {

namespace {

// Restore must put this bit and the two of kPmiStyle back, so Apply, the saved bits and Restore
// have to use the same two masks.
constexpr DWORD kPerspective = 0x1000;
// The style fills bits 20 and 21, so both are cleared before a new value goes in. Or-ing alone
// would mix the old style with the new.
constexpr DWORD kPmiStyle = 0x300000;
constexpr int32_t kResetTypes = 0xAF;

// SendMessage returns after the window has handled the message, so callers may pass the address of
// a local request.
LRESULT Send(HWND window, UINT msg, WPARAM w, const void* l) {
  return ::SendMessageA(window, msg, w, reinterpret_cast<LPARAM>(l));
}

// The request holds the address of target, so both must live until Send returns. The braces zero
// the fields that are not set here.
void SendTransform(HWND window, WPARAM which, uint32_t id, const hmatrix& matrix) {
  boost::any target = PAN_EntityRef(id, nullptr);
  PAN_CtlTransform request{};
  request.pEntity = &target;
  request.Matrix = matrix;
  Send(window, PAN_CTLM_SETTRANSFORM, which, &request);
}

void SendAttribute(HWND window, int32_t id, const char* key, boost::any value) {
  PAN_CtlAttribRequest request;
  request.target = PAN_EntityRef(uint32_t(id), nullptr);
  request.key = key;
  request.flags = 0;
  request.value = std::move(value);
  Send(window, PAN_CTLM_SETATTRIBUTE, 0, &request);
}

}  // namespace

// ApplyOne sends the section request as it stands, so it has to carry the node's id from the
// start.
CNodeModifier::CNodeModifier(int32_t id) : nID(id) {
  section.nID = uint32_t(id);
  section.nState = 1;
  section.nFlags = 64;
}

// With duplicate ids the first modifier wins. The result points into m_nodeModifiers and holds
// only while that container is unchanged. The null result is what makes ApplyModifier inherit or
// reset.
const CNodeModifier* CTreeModifier::GetNodeModifier(int32_t id) const {
  for (const CNodeModifier& m : m_nodeModifiers)
    if (m.nID == id) return &m;
  return nullptr;
}

void CTreeModifier::Apply(HWND window, const CPanTreeInfo* root) const {
  DWORD mode = 0;
  Send(window, PAN_CTLM_GETMODE, 0, &mode);
  // Saved at the first Apply only. With perspective on, the first Apply saves 0x1000 and may clear
  // the bit. A second one reads the changed mode, and saving that would lose what Restore has to
  // put back.
  if (!m_bModeSaved) {
    m_dwSavedModeBits = mode & (kPerspective | kPmiStyle);
    m_bModeSaved = true;
  }
  if (m_bPerspective) mode |= kPerspective;
  else mode &= ~kPerspective;
  // The text style must already sit in bits 20 and 21: 0x100000 gets through the mask, while a
  // plain 1 becomes 0.
  mode = (mode & ~kPmiStyle) | (DWORD(m_nPmiTextStyle) & kPmiStyle);
  ::SendMessageA(window, PAN_CTLM_SETMODE, 0, LPARAM(mode));
  if (m_pModelTransform) SendTransform(window, 1, m_pModelTransform->nTarget[0], m_pModelTransform->Matrix);
  if (m_pCamera) Send(window, PAN_CTLM_SETCAMERA, 0, m_pCamera.get());
  if (m_bLightsOn) {
    // Lights on without a source: the ambient light alone.
    Send(window, PAN_CTLM_SET3DLIGHTS, WPARAM(-2), nullptr);
    Send(window, PAN_CTLM_SET3DLIGHTS, WPARAM(-1), &m_dAmbientLight);
    // The first light goes out with 1 and the later ones with 0, so three lights give 1, 0, 0 and
    // their order matters.
    for (size_t i = 0; i < m_lights.size(); ++i) Send(window, PAN_CTLM_SET3DLIGHTS, i == 0 ? 1 : 0, &m_lights[i]);
  }
  if (root) ApplyModifier(window, root, GetNodeModifier(int32_t(root->GetID())), false);
}

// The id is passed apart from the modifier, because an inherited modifier still carries the
// ancestor's nID. Inherited use skips the transform, and the section plane too, as that request
// names the ancestor.
void CTreeModifier::ApplyOne(HWND window, int32_t id, const CNodeModifier& m, bool inherited) const {
  if ((m.nTypes & kModTransform) && !inherited) {
    hmatrix matrix;
    m.transform.ToHMatrix(matrix);
    SendTransform(window, 4, uint32_t(id), matrix);
  }
  // A colour of -1 still sends the message, but with an empty value. The colour 0xFFFFFFFF can
  // therefore not be sent as such.
  if (m.nTypes & kModColour)
    SendAttribute(window, id, DOLV_ATTRIB_COLOUR,
                  m.nColour == -1 ? boost::any() : boost::any(zeph::Color::FromRef(uint32_t(m.nColour))));
  if (m.nTypes & kModTranslucency)
    SendAttribute(window, id, DOLV_ATTRIB_TRANSLUCENCY,
                  m.dTranslucency == -1.0 ? boost::any() : boost::any(m.dTranslucency));
  if (m.nTypes & kModVisibility)
    SendAttribute(window, id, DOLV_ATTRIB_VISIBLE,
                  m.nVisibility == -1 ? boost::any() : boost::any(m.nVisibility != 0));
  // boost::any keeps the exact type and any_cast must name the same one, so the unsigned long is
  // part of the message's contract.
  if (m.nTypes & kModRenderMode)
    SendAttribute(window, id, DOLV_ATTRIB_DISPLAY_MODE,
                  m.nRenderMode == -1 ? boost::any() : boost::any((unsigned long)uint32_t(m.nRenderMode)));
  if ((m.nTypes & kModSectionPlane) && !inherited) Send(window, PAN_CTLM_SETDISPLAYITEM, 0, &m.section);
}

// Walks the tree parent first. A child's own modifier replaces the inherited one as a whole: below
// a node with a colour, a child whose modifier sets just visibility gets no colour message. A node
// with neither is reset, which clears what an earlier Apply left there.
void CTreeModifier::ApplyModifier(HWND window, const CPanTreeInfo* node, const CNodeModifier* modifier,
                                  bool inherited) const {
  if (!node) return;
  const int32_t id = int32_t(node->GetID());
  if (modifier) ApplyOne(window, id, *modifier, inherited);
  else Reset(window, node);
  for (int i = 0; i < node->GetSize(); ++i) {
    const CPanTreeInfo* child = node->GetAt(i);
    if (!child) continue;
    const CNodeModifier* own = GetNodeModifier(int32_t(child->GetID()));
    if (own) ApplyModifier(window, child, own, false);
    else ApplyModifier(window, child, modifier, true);
  }
}

// Runs a freshly built modifier through ApplyOne, with kResetTypes choosing the attributes.
// Inherited is false so that the mask alone decides.
void CTreeModifier::Reset(HWND window, const CPanTreeInfo* node) const {
  if (!node) return;
  CNodeModifier defaults(int32_t(node->GetID()));
  defaults.nTypes = kResetTypes;
  ApplyOne(window, defaults.nID, defaults, false);
}

void CTreeModifier::RestoreModifiers(HWND window, const CPanTreeInfo* node) const {
  if (!node) return;
  Reset(window, node);
  for (int i = 0; i < node->GetSize(); ++i) RestoreModifiers(window, node->GetAt(i));
}

void CTreeModifier::Restore(HWND window, const CPanTreeInfo* root) const {
  Send(window, PAN_CTLM_SET3DLIGHTS, WPARAM(-2), nullptr);
  if (m_bModeSaved) {
    // Later renders see the projection and PMI style the window had.
    DWORD mode = 0;
    // The current mode is read again and just the three masked bits are replaced, so other mode
    // changes made since Apply survive.
    Send(window, PAN_CTLM_GETMODE, 0, &mode);
    ::SendMessageA(window, PAN_CTLM_SETMODE, 0, LPARAM((mode & ~(kPerspective | kPmiStyle)) | m_dwSavedModeBits));
    // The next Apply saves afresh, and a second Restore leaves the mode alone.
    m_bModeSaved = false;
  }
  RestoreModifiers(window, root);
}

}  // namespace quor
