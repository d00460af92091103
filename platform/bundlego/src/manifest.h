// The package manifest as XML text.
#pragma once

#include <bundlego.h>

namespace bundle {

inline constexpr const char* kManifestName = "manifest.xml";
std::string WriteManifestXml(const Manifest& manifest);
bool ParseManifestXml(const std::string& text, Manifest& manifest, std::string* error);

}  // namespace bundle
