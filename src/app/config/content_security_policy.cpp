/*
 * Joins the fixed directives with kIpcOrigin, so connect-src permits the same origin that the
 * shell uses for native calls.
 */
#include "app/config/content_security_policy.h"

#include "app/config/origins.h"

namespace ostrel::config {

std::string content_security_policy() {
  return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
         "img-src 'self' data: blob:; connect-src 'self' ipc: " +
         std::string(kIpcOrigin) + " https:";
}

}  // namespace ostrel::config
