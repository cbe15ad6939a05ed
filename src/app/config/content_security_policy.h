#pragma once

#include <string>

namespace ostrel::config {

// The policy of every page the shell serves, before the per-page nonces and
// hash sources are added.
std::string content_security_policy();

}  // namespace ostrel::config
