#pragma once
// The page's files as compiled into the program: a perfect-hash table of
// brotli-compressed files plus the script hash sources that each served page
// adds to its content security policy. Everything here is constant data laid
// down at build time (see embed/), so it is safe to read from any thread.
//
// This folder is a module of its own, added by the top-level CMakeLists.txt
// even when the GUI is off; the GTK shell links ostrel_assets and
// ostrel_web_assets and must NOT add_subdirectory(assets) itself.

#include <cstdint>
#include <span>
#include <string_view>

namespace ostrel::assets {

// Placeholders in the nonce attribute of inline style and script elements;
// every response replaces each one by a fresh random number.
inline constexpr std::string_view kStyleNoncePlaceholder = "__OSTREL_STYLE_NONCE__";
inline constexpr std::string_view kScriptNoncePlaceholder = "__OSTREL_SCRIPT_NONCE__";

struct EmbeddedAsset {
  std::string_view key;   // "/" + path inside the web build, "/" separators
  std::string_view data;  // brotli-compressed bytes
};

struct PhfDisplacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

struct PhfParams {
  std::uint64_t seed = 0;
  std::span<const PhfDisplacement> displacements;
};

enum class CspSourceKind { kScript, kStyle };

// "'sha256-" + base64(SHA-256) + "'", 53 characters.
struct CspHashSource {
  CspSourceKind kind;
  std::string_view source;
};

struct PageHashes {
  std::string_view key;
  std::span<const CspHashSource> sources;
};

struct EmbeddedAssets {
  std::span<const EmbeddedAsset> table;  // laid out by `params`
  PhfParams params;
  std::span<const CspHashSource> global_hashes;  // every script file, added to every page
  std::span<const PageHashes> pages;             // laid out by `page_params`
  PhfParams page_params;
};

}  // namespace ostrel::assets
