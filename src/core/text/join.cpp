/*
 * Joins messages in order; the separator is skipped while the result is still empty, so leading
 * empty messages leave no trace.
 */
#include "core/text/join.h"

namespace ostrel::text {

std::string join_messages(const std::vector<std::string>& messages) {
  std::string joined;
  for (const std::string& m : messages) {
    if (!joined.empty()) joined += " \xC2\xB7 ";
    joined += m;
  }
  return joined;
}

}  // namespace ostrel::text
