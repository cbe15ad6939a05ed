/*
 * Loads a named golden file whole, in binary mode so that comparisons see its exact line endings.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace ostrel::testing {

inline std::string golden(const std::string& name) {
  std::ifstream in(std::string(OSTREL_MODEL_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace ostrel::testing
