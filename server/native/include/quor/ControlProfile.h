// Resource-resolving settings of a control profile, read so that a profile
// caught while another process rewrites it does not pass for one that asks
// for the defaults.
#pragma once

#include <string>

namespace quor {

struct ResolvingSettings {
  bool enabled = true;  // Options/ResolveResources, default 1
  int timeout = 60;     // Options/ResourceResolvingTimeout in seconds, default 60
};

// The settings of the profile file. An empty name gives the defaults. A named
// profile that cannot be read (missing, not a plain file, empty or changing
// while it is read) is read again a few times; when it stays unreadable the
// values last read from it are kept, and a profile never read gives resolving
// off. Both cases are told on standard error.
ResolvingSettings ReadResolvingSettings(const std::string& profile);

}  // namespace quor
