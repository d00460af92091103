// Resources between the engine's requests and Java: com/halvern/core/
// PAN_RESOURCEINFO with its com/halvern/core/ResourceFile entries.
#pragma once

#include <jni.h>

#include "quor/ResourceInfo.h"

// A new PAN_RESOURCEINFO, marked missing; the converter of the resource
// task's partial results.
jobject WriteResourceToJava(JNIEnv* env, const CResourceInfo* resource);
// A resource answered by Java; the converter of the resource task's inputs.
CResourceInfo ReadResourceFromJava(JNIEnv* env, jobject resource);
