#include "core/assets/embed/source_writer.h"

#include <cstdio>

namespace ostrel::assets::embed {
namespace {

// A string literal; octal escapes are always three digits, so they never run
// into the character after them.
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  std::size_t line = 0;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out.push_back(static_cast<char>(c));
      ++line;
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
      line += 4;
    }
    if (line >= 96) {
      out += "\"\n    \"";
      line = 0;
    }
  }
  out += "\"";
  return out;
}

std::string view(const std::string& bytes) {
  return "std::string_view(" + literal(bytes) + ", " + std::to_string(bytes.size()) + ")";
}

std::string displacements(const std::string& name, const PerfectHashLayout& layout) {
  if (layout.displacements.empty()) return "";
  std::string out = "constexpr PhfDisplacement " + name + "[] = {\n";
  for (const PhfDisplacement& d : layout.displacements) {
    out += "    {" + std::to_string(d.d1) + "u, " + std::to_string(d.d2) + "u},\n";
  }
  return out + "};\n";
}

std::string span_of(const std::string& name, bool empty) {
  return empty ? "{}" : name;
}

std::string params(const std::string& name, const PerfectHashLayout& layout) {
  return "{" + std::to_string(layout.seed) + "ull, " + span_of(name, layout.displacements.empty()) + "}";
}

std::string hash_array(const std::string& name, const std::vector<HashSource>& sources) {
  if (sources.empty()) return "";
  std::string out = "constexpr CspHashSource " + name + "[] = {\n";
  for (const HashSource& s : sources) {
    out += std::string("    {CspSourceKind::") + (s.is_script ? "kScript" : "kStyle") + ", " +
           view(s.source) + "},\n";
  }
  return out + "};\n";
}

}  // namespace

std::string write_source(const EmbedPlan& plan, const std::string& symbol, const std::string& origin) {
  std::string out;
  out += "// Generated at build time from " + origin + "; do not edit.\n";
  out += "#include <string_view>\n\n#include \"core/assets/embedded_assets.h\"\n\n";
  out += "namespace ostrel::assets {\nnamespace {\n\n";
  if (!plan.files.empty()) {
    out += "constexpr EmbeddedAsset kFiles[] = {\n";
    for (const EmbeddedFile& f : plan.files) {
      out += "  {" + view(f.key) + ",\n   " + view(f.compressed) + "},\n";
    }
    out += "};\n";
  }
  out += displacements("kFileDisplacements", plan.file_layout);
  out += hash_array("kGlobalHashes", plan.global);
  for (std::size_t i = 0; i < plan.pages.size(); ++i) {
    out += hash_array("kPageHashes" + std::to_string(i), plan.pages[i].sources);
  }
  if (!plan.pages.empty()) {
    out += "constexpr PageHashes kPages[] = {\n";
    for (std::size_t i = 0; i < plan.pages.size(); ++i) {
      out += "    {" + view(plan.pages[i].key) + ", kPageHashes" + std::to_string(i) + "},\n";
    }
    out += "};\n";
  }
  out += displacements("kPageDisplacements", plan.page_layout);
  out += "\nconst EmbeddedAssets kAssets{\n";
  out += "    " + span_of("kFiles", plan.files.empty()) + ",\n";
  out += "    " + params("kFileDisplacements", plan.file_layout) + ",\n";
  out += "    " + span_of("kGlobalHashes", plan.global.empty()) + ",\n";
  out += "    " + span_of("kPages", plan.pages.empty()) + ",\n";
  out += "    " + params("kPageDisplacements", plan.page_layout) + ",\n};\n\n";
  out += "}  // namespace\n\nconst EmbeddedAssets& " + symbol + "() { return kAssets; }\n\n";
  out += "}  // namespace ostrel::assets\n";
  return out;
}

}  // namespace ostrel::assets::embed
