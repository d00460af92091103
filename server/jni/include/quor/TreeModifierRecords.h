// Java TreeModifier and NodeModifier records read into the server's tree
// modifier.
#pragma once

#include <jni.h>

#include "quor/TreeModifier.h"

namespace quor {

CNodeModifier NodeModifierFromJava(JNIEnv* env, jobject modifier);
// Fills the tree modifier from a com/halvern/core/TreeModifier.
void TreeModifierFromJava(JNIEnv* env, jobject modifier, CTreeModifier& out);

}  // namespace quor
