// Build-time embedder: compresses every file of the web build into a C++
// source with a perfect-hash table and the script hash sources of the pages.
//
//   ostrel_embed_assets --dist DIR [--fallback DIR] --out FILE.cpp --symbol NAME [--depfile FILE]
//
// When DIR holds no file, the fallback folder is embedded instead. The
// depfile names every file and folder read, so the build re-runs the step
// when the web build changes, appears or goes away.

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/assets/embed/inline_scripts.h"
#include "core/assets/embed/perfect_hash_builder.h"
#include "core/assets/embed/source_writer.h"

namespace fs = std::filesystem;
using namespace ostrel::assets::embed;

namespace {

// The paths and symbol from the command line; an empty fallback or depfile means that the flag was
// not given.
struct Options {
  fs::path dist;
  fs::path fallback;
  fs::path out;
  fs::path depfile;
  std::string symbol;
};

std::optional<Options> parse_args(int argc, char** argv) {
  Options o;
  // Arguments are read as flag and value pairs, so a repeated flag keeps its last value and an
  // unknown one rejects the whole command line.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--dist") o.dist = value;
    else if (flag == "--fallback") o.fallback = value;
    else if (flag == "--out") o.out = value;
    else if (flag == "--depfile") o.depfile = value;
    else if (flag == "--symbol") o.symbol = value;
    else return std::nullopt;
  }
  // argv[0] plus complete pairs makes argc odd; "--dist d --out" gives 4 and is refused because
  // its last flag has no value.
  if (argc % 2 == 0 || o.dist.empty() || o.out.empty() || o.symbol.empty()) return std::nullopt;
  return o;
}

// Looks through subfolders too and stops at the first regular file. A missing folder, or an error
// while listing, counts as having none.
bool has_files(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) return true;
  }
  return false;
}

std::optional<std::string> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  // Only a read error on the input counts as failure. An empty file sets the fail flag on buf, not
  // on in, and so yields an empty string.
  if (in.bad()) return std::nullopt;
  return buf.str();
}

std::optional<std::string> compress(const std::string& bytes) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 64;  // tiny inputs
  std::string out(size, '\0');
  // size goes in as the capacity of out and comes back as the number of bytes written, to which
  // out is then cut.
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

// Builds the quoted form that a policy expects. The 32-byte digest becomes 44 base64 characters,
// and b64 has room for the terminating NUL on which the std::string conversion relies.
std::string hash_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Paths are written for a Makefile-style depfile: spaces escaped.
std::string dep_path(const fs::path& p) {
  std::string out;
  for (char c : fs::absolute(p).lexically_normal().string()) {
    if (c == ' ' || c == '#') out.push_back('\\');
    if (c == '$') out.push_back('$');
    out.push_back(c);
  }
  return out;
}

bool write_file(const fs::path& path, const std::string& text) {
  // The text goes to a temporary neighbour that is renamed into place, so a failed write leaves
  // the previous file at path untouched. The inner scope closes the stream before the rename.
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

int fail(const std::string& message) {
  std::cerr << "ostrel_embed_assets: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> opts = parse_args(argc, argv);
  if (!opts) {
    return fail("usage: --dist DIR [--fallback DIR] --out FILE.cpp --symbol NAME [--depfile FILE]");
  }
  // A negative value is the only failure; libsodium returns 1 when it is already initialised.
  if (sodium_init() < 0) return fail("libsodium failed to initialise");

  const bool use_dist = has_files(opts->dist);
  if (!use_dist && opts->fallback.empty()) return fail("no file in " + opts->dist.string());
  const fs::path root = use_dist ? opts->dist : opts->fallback;

  std::vector<fs::path> deps;
  // When the fallback is used, the parent of the dist folder is watched, since creating dist
  // changes that parent. A dist folder that exists without files is watched as well.
  deps.push_back(use_dist ? opts->dist : opts->dist.parent_path());
  if (!use_dist && fs::is_directory(opts->dist)) deps.push_back(opts->dist);

  // Directory iteration has no fixed order; the sorted map makes the key order, and with it the
  // layout and the generated source, the same for the same set of files.
  std::map<std::string, fs::path> files;  // key -> path, in byte order of keys
  std::error_code ec;
  deps.push_back(root);
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory()) {
      // Folders are listed so that a file added or removed later is noticed, not only a change to
      // a known file.
      deps.push_back(it->path());
    } else if (it->is_regular_file()) {
      // With root "dist", the file "dist/assets/a.js" gets the key "/assets/a.js".
      std::string key = "/" + it->path().lexically_relative(root).generic_string();
      files.emplace(std::move(key), it->path());
    }
  }
  if (ec) return fail("cannot list " + root.string() + ": " + ec.message());

  std::vector<std::string> keys;
  std::vector<EmbeddedFile> records;
  EmbedPlan plan;
  std::vector<PageSources> pages;
  for (const auto& [key, path] : files) {
    std::optional<std::string> bytes = read_bytes(path);
    if (!bytes) return fail("cannot read " + path.string());
    std::optional<std::string> packed = compress(*bytes);
    if (!packed) return fail("cannot compress " + path.string());
    // keys and records grow together, so an index into one is valid for the other; the reordering
    // by slot below depends on this.
    keys.push_back(key);
    records.push_back({key, std::move(*packed)});
    deps.push_back(path);
    // The hash covers the uncompressed bytes, because a browser checks a script after decoding it.
    if (ends_with(key, ".js")) plan.global.push_back({true, hash_source(*bytes)});
    if (ends_with(key, ".html")) {
      PageSources page{key, {}};
      for (const std::string& script : inline_scripts(*bytes)) page.sources.push_back({true, hash_source(script)});
      // Pages without inline scripts get no entry; the runtime lookup then returns just the global
      // hashes for them.
      if (!page.sources.empty()) pages.push_back(std::move(page));
    }
  }

  std::optional<PerfectHashLayout> file_layout = build_perfect_hash(keys);
  std::vector<std::string> page_keys;
  for (const PageSources& p : pages) page_keys.push_back(p.key);
  std::optional<PerfectHashLayout> page_layout = build_perfect_hash(page_keys);
  if (!file_layout || !page_layout) return fail("no perfect-hash layout found");
  plan.file_layout = *file_layout;
  plan.page_layout = *page_layout;
  // order holds each index exactly once, so every record is moved from a single time. After this
  // the position in plan.files is the slot that the runtime lookup computes.
  for (std::size_t index : plan.file_layout.order) plan.files.push_back(std::move(records[index]));
  for (std::size_t index : plan.page_layout.order) plan.pages.push_back(std::move(pages[index]));

  if (!write_file(opts->out, write_source(plan, opts->symbol, root.filename().string()))) {
    return fail("cannot write " + opts->out.string());
  }
  // Written after the source, so a depfile from this run implies that its source was written too.
  if (!opts->depfile.empty()) {
    std::string text = dep_path(opts->out) + ":";
    for (const fs::path& dep : deps) text += " \\\n  " + dep_path(dep);
    text += "\n";
    if (!write_file(opts->depfile, text)) return fail("cannot write " + opts->depfile.string());
  }
  return 0;
}
