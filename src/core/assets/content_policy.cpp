/*
 * Rewrites a content security policy so that it admits a page's nonces and hashes. The base text
 * is parsed into an ordered list of directives, that list is extended once for scripts and once
 * for styles, and the result is joined back into text. Directive order is kept, but runs of
 * whitespace and empty segments disappear on the way.
 */
#include "core/assets/content_policy.h"

#include <sstream>

namespace ostrel::assets {
namespace {

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

std::vector<Directive> parse_policy(std::string_view base) {
  std::vector<Directive> out;
  std::size_t start = 0;
  // The bound includes base.size() so that the last segment is handled like the others; start then
  // becomes size + 1 and ends the loop. A trailing ";" gives one empty segment, which is dropped.
  while (start <= base.size()) {
    std::size_t end = base.find(';', start);
    if (end == std::string_view::npos) end = base.size();
    std::vector<std::string> words = split_words(base.substr(start, end - start));
    if (!words.empty()) {
      Directive d{words.front(), {}};
      d.sources.assign(words.begin() + 1, words.end());
      out.push_back(std::move(d));
    }
    start = end + 1;
  }
  return out;
}

void extend(std::vector<Directive>& policy, const std::string& name, const std::vector<std::string>& nonces,
            const std::vector<CspHashSource>& hashes, CspSourceKind kind) {
  std::vector<std::string> added;
  for (const std::string& nonce : nonces) added.push_back("'nonce-" + nonce + "'");
  for (const CspHashSource& h : hashes) {
    if (h.kind == kind) added.emplace_back(h.source);
  }
  // With nothing to add the directive must stay as it is: creating a script-src or style-src here
  // would stop browsers from falling back to default-src.
  if (added.empty()) return;
  Directive* target = nullptr;
  for (Directive& d : policy) {
    if (d.name == name) target = &d;
  }
  if (target == nullptr) {
    policy.push_back({name, {}});
    // Taken only after push_back, which may move the elements and invalidate earlier pointers.
    target = &policy.back();
  }
  bool has_self = false;
  for (const std::string& s : target->sources) has_self = has_self || s == "'self'";
  if (!has_self) target->sources.push_back("'self'");
  target->sources.insert(target->sources.end(), added.begin(), added.end());
}

}  // namespace

std::string extend_content_policy(std::string_view base, const std::vector<std::string>& script_nonces,
                                  const std::vector<std::string>& style_nonces,
                                  const std::vector<CspHashSource>& hashes) {
  std::vector<Directive> policy = parse_policy(base);
  extend(policy, "script-src", script_nonces, hashes, CspSourceKind::kScript);
  extend(policy, "style-src", style_nonces, hashes, CspSourceKind::kStyle);
  // With base "default-src 'self'" and the single script nonce 7 the result is "default-src
  // 'self'; script-src 'self' 'nonce-7'".
  std::string out;
  for (const Directive& d : policy) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const std::string& s : d.sources) out += " " + s;
  }
  return out;
}

}  // namespace ostrel::assets
