#pragma once

#include <string>
#include <vector>

#include "core/assets/embed/perfect_hash_builder.h"

namespace ostrel::assets::embed {

struct EmbeddedFile {
  std::string key;
  std::string compressed;
};

struct HashSource {
  bool is_script = true;
  std::string source;
};

struct PageSources {
  std::string key;
  std::vector<HashSource> sources;
};

struct EmbedPlan {
  std::vector<EmbeddedFile> files;  // in slot order of `file_layout`
  PerfectHashLayout file_layout;
  std::vector<HashSource> global;
  std::vector<PageSources> pages;   // in slot order of `page_layout`
  PerfectHashLayout page_layout;
};

// C++ source defining `const EmbeddedAssets& <symbol>()` over the plan's data.
std::string write_source(const EmbedPlan& plan, const std::string& symbol, const std::string& origin);

}  // namespace ostrel::assets::embed
