// Java TreeModifier and NodeModifier records read into the server's tree
// modifier, a model's configurations written as Java records, and the Java
// request to import a 3D model.
#pragma once

#include <jni.h>

#include <boost/shared_ptr.hpp>

#include "ctlbase/pandesign.h"
#include "quor/TreeModifier.h"
#include "solidlib/panconfig.h"

class DOLVContext;

namespace quor {

CNodeModifier NodeModifierFromJava(JNIEnv* env, jobject modifier);
// Fills the tree modifier from a com/halvern/core/TreeModifier.
void TreeModifierFromJava(JNIEnv* env, jobject modifier, CTreeModifier& out);

// A configuration's change of one node as a com/halvern/core/NodeModifier.
jobject NodeModifierToJava(JNIEnv* env, const zeph::CPanConfigurationModifier& modifier);
// A configuration's view state as a com/halvern/core/TreeModifier.
jobject TreeModifierToJava(JNIEnv* env, boost::shared_ptr<zeph::CPanConfiguration> configuration);
// A configuration, or a set of them with its members in order, as a
// com/halvern/core/PAN_Configuration; null for no node.
jobject ConfigurationToJava(JNIEnv* env, const boost::shared_ptr<zeph::CPanConfigurationNode>& node);
// The engine's import request: the Java record's parent node and page, the
// file and the second path (null: none).
PAN_CtlImportFile ImportFileFromJava(JNIEnv* env, jobject request, jstring path, jstring secondPath);

// The context's tree modifier (made when there is none), filled from the
// Java TreeModifier and applied to the model tree; with a null TreeModifier
// the modifier is made and changes nothing.
CTreeModifier* ApplyJavaTreeModifier(JNIEnv* env, DOLVContext& context, jobject treeModifier);

// Gives the model tree back from the context's modifier and drops the
// modifier when it goes (however the native ends), unless nothing was set.
class CTreeRestorer {
 public:
  explicit CTreeRestorer(DOLVContext& context) : m_context(context) {}
  ~CTreeRestorer();
  CTreeRestorer(const CTreeRestorer&) = delete;
  CTreeRestorer& operator=(const CTreeRestorer&) = delete;
  void Set(CTreeModifier* modifier) { m_pModifier = modifier; }
  // Restores now rather than at the end.
  void Restore();

 private:
  DOLVContext& m_context;
  CTreeModifier* m_pModifier = nullptr;
};

}  // namespace quor
