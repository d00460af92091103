// Files the viewer control writes for its host: the model-tree dump and the
// view-state file.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <ViewStateMngr.h>
#include <fileutils.h>
#include <uilang.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/attribtypes.h>
#include <viewcore/panstorage.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "ModelTreeXml.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"
#include "ViewStateFile.h"

namespace {

// The node's display mode by its first set flag (shaded when none of them
// is), and the name of its layer when it has one.
void WriteModeAndLayer(CDOLVControl* engine, uint32_t id, sorvanox::CModelTreeXml& xml) {
  const PAN_EntityRef node(id, nullptr);
  DWORD mode = 0;
  IgnoreDOLVError([&] { mode = engine->GetDisplayMode(node, 6); });
  if (mode != 0) {
    static const char* const kModes[] = {"SHADED",     "IDS_3DOPTION_WIRE_POLYGONS", "WIREFRAME",
                                         "HIDDENLINE", "SILHOUETTE",                 "SHADEDWIRE"};
    const char* key = "SHADED";
    for (int bit = 5; bit >= 0; --bit)
      if (mode & (1u << bit)) key = kModes[bit];
    xml.Attribute("DOLV_ATTRIB_DISPLAY_MODE", std::string((LPCSTR)CTranslationUtils::sTranslate(key)));
  }
  long layer = -1;
  IgnoreDOLVError([&] { layer = engine->GetLayerId(node, 6); });
  if (layer < 0) return;
  std::vector<PAN_LAYER> layers;
  IgnoreDOLVError([&] {
    int count = engine->GetLayerState(nullptr, 0, 0);
    if (count <= 0) return;
    layers.assign(size_t(count), PAN_LAYER{});
    layers.resize(size_t(std::clamp(engine->GetLayerState(layers.data(), count, 0), 0, count)));
  });
  if (size_t(layer) >= layers.size()) return;
  std::string name(layers[size_t(layer)].szName, strnlen(layers[size_t(layer)].szName, sizeof layers[0].szName));
  if (!name.empty()) xml.Attribute("Layer", name);
}

// The node blocks of a node's children. A node whose id is already on the
// path from the top is a cycle in the model: it is left out with what
// hangs below it.
void WriteChildren(const CPanTreeInfo& node, CDOLVControl* engine, sorvanox::CModelTreeXml& xml,
                   std::set<uint32_t>& path) {
  for (int i = 0; i < node.GetSize(); ++i) {
    const CPanTreeInfo* child = node.GetAt(i);
    if (!child) continue;
    uint32_t id = child->GetID();
    if (id != 0 && path.count(id)) continue;
    const std::string& name = child->GetName();
    if (!name.empty()) {
      xml.OpenNode(name);
      CPanAttribCustomAttributes attributes;
      IgnoreDOLVError([&] { engine->GetCustomAttributes(attributes, PAN_EntityRef(id, nullptr)); });
      for (const auto& [key, value] : attributes.items) xml.Attribute(key, value);
      WriteModeAndLayer(engine, id, xml);
    }
    if (id != 0) path.insert(id);
    WriteChildren(*child, engine, xml, path);
    if (id != 0) path.erase(id);
    if (!name.empty()) xml.CloseNode();
  }
}

}  // namespace

BOOL CSorvanoXCtrl::DumpModelTree(const std::string& fileName) {
  CWaitCursor wait;
  sorvanox::CModelTreeXml xml;
  if (CDOLVControl* engine = EngineInUse()) {
    CPanTreeInfo root;
    bool read = true;
    try {
      engine->GetModelTree(&root, 0);
    } catch (CDOLVException* e) {
      e->Delete();
      read = false;
    }
    std::set<uint32_t> path;
    if (read) WriteChildren(root, engine, xml, path);
  }
  // Written beside the target and renamed: a failed write leaves no file
  // and the one there before untouched.
  return !fileName.empty() && CFileUtils::WriteFileReplacing(fileName.c_str(), xml.Finish());
}

BOOL CSorvanoXCtrl::SaveViewStateToFile(const std::string& fileName) {
  CNyxXView* view = ActiveView();
  if (m_strSRC.empty() || !view || !view->Engine() || fileName.empty()) return FALSE;
  std::unique_ptr<CViewState> state;
  if (view->Is3D()) state = std::make_unique<CViewState3D>(view->StateProxy());
  else state = std::make_unique<CViewState2D>(view->StateProxy());
  if (!state->Capture()) return FALSE;
  CViewStateMngr* set = view->ViewStates();
  if (!set) return FALSE;
  std::vector<uint8_t> block = sorvanox::ViewStateBlockHeader(set->GetVersionTag(), set->GetSetName());
  CPanMemoryStorage storage(nullptr, -1, 0, 4096);
  if (!storage.IsUsable()) return FALSE;
  int written = state->Write(storage);
  if (written <= 0 || storage.GetBufferSize() < written) return FALSE;
  block.insert(block.end(), storage.GetBuffer(), storage.GetBuffer() + written);
  return CFileUtils::WriteFileReplacing(fileName.c_str(), sorvanox::ViewStateFileBytes(block));
}

BOOL CSorvanoXCtrl::RestoreViewStateFromFile(const std::string& fileName) {
  CNyxXView* view = ActiveView();
  if (m_strSRC.empty() || !view || !view->Engine()) return FALSE;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return FALSE;
  // The lengths in the file are bounded by the file: nothing is allocated
  // or read beyond what it holds.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> block;
  sorvanox::ViewStateBlock parsed;
  if (!sorvanox::ParseViewStateFile(bytes, block, parsed)) return FALSE;
  CViewStateMngr* set = view->ViewStates();
  if (!set || parsed.versionTag != set->GetVersionTag() || parsed.setName != set->GetSetName()) return FALSE;
  std::unique_ptr<CViewState> state;
  if (parsed.Is3D()) state = std::make_unique<CViewState3D>(view->StateProxy());
  else state = std::make_unique<CViewState2D>(view->StateProxy());
  CPanMemoryStorage storage(block.data() + parsed.stateOffset, long(block.size() - parsed.stateOffset), 0, 0);
  if (state->Read(storage) <= 0 || storage.HasFailed()) return FALSE;
  BOOL applied = state->Apply() ? TRUE : FALSE;
  // The model tab shows the node states the view state gave the model.
  if (view->Is3D() && view->GetModelTree()) view->SyncModelTreeNodeStates();
  if (applied) {
    IgnoreDOLVError([&] { m_props.page = short(view->Engine()->GetPage()); });
    if (GetSafeHwnd()) Invalidate();
  }
  return applied;
}
