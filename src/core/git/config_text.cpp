/*
 * Scans configuration bytes once, recording each section header and entry with byte offsets into
 * the stored text, and writes values and headers back in the same syntax. One Reader is shared by
 * the whole parse: section_name, subsection and value each start just after the character that led
 * to them and leave it just past what they consumed, so its position becomes the recorded end. The
 * first syntax error fails the whole parse, with no partial result.
 */
#include "core/git/config_text.h"

namespace ostrel::git {
namespace {

// git's own character classes: ASCII only, and no vertical tab or form feed
// among the blanks.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_alnum(int c) { return is_alpha(c) || (c >= '0' && c <= '9'); }
bool is_key_char(int c) { return is_alnum(c) || c == '-'; }
char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

constexpr int kEnd = -1;

// Holds a reference, so the string must outlive the reader and stay unchanged while it is in use.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : s_(bytes) {
    // A byte order mark is skipped but still counted, so positions remain offsets into the raw
    // bytes.
    if (s_.starts_with("\xef\xbb\xbf")) pos_ = 3;
  }

  size_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= s_.size(); }

  // The next character as git sees it: CR LF is one line feed, and the end
  // of the text reads as a line feed.
  int next() {
    // The position stays put here, so further calls keep returning a line feed; ended() tells this
    // one from a real one.
    if (pos_ >= s_.size()) {
      ended_ = true;
      return '\n';
    }
    char c = s_[pos_++];
    if (c == '\r' && pos_ < s_.size() && s_[pos_] == '\n') {
      ++pos_;
      return '\n';
    }
    return static_cast<unsigned char>(c);
  }
  void back() {
    if (ended_) {
      ended_ = false;
      return;
    }
    --pos_;
    if (s_[pos_] == '\n' && pos_ > 0 && s_[pos_ - 1] == '\r') --pos_;
  }
  bool ended() const { return ended_; }

 private:
  const std::string& s_;
  size_t pos_ = 0;
  bool ended_ = false;
};

// After the blank that ends a section's name: '"subsection"]'.
Result<std::string> subsection(Reader& r, int c) {
  do {
    if (c == '\n') return failure("bad section header");
    c = r.next();
  } while (is_space(c));
  if (c != '"') return failure("bad section header");
  std::string sub;
  while ((c = r.next()) != '"') {
    if (c == '\n') return failure("bad section header");
    // The backslash is dropped and the next character kept as it is, so \t here gives a plain "t",
    // unlike in a value.
    if (c == '\\') {
      c = r.next();
      if (c == '\n') return failure("bad section header");
    }
    sub += static_cast<char>(c);
  }
  if (r.next() != ']') return failure("bad section header");
  return sub;
}

// After "[": the section's name as git lists it.
Result<std::string> section_name(Reader& r) {
  std::string name;
  for (;;) {
    int c = r.next();
    if (r.ended()) return failure("bad section header");
    if (c == ']') return name;
    if (is_space(c)) {
      Result<std::string> sub = subsection(r, c);
      if (!sub.ok()) return sub;
      return name + "." + sub.value();
    }
    if (!is_alnum(c) && c != '.' && c != '-') return failure("bad section header");
    name += lower(c);
  }
}

// Reads up to and including the line feed that ends the value. Unquoted blanks are counted, not
// stored, and written as spaces only once another character follows: "a  b  ; x" gives "a  b".
Result<std::string> value(Reader& r) {
  std::string v;
  bool quote = false;
  bool comment = false;
  size_t spaces = 0;
  for (;;) {
    int c = r.next();
    if (c == '\n') {
      if (quote) return failure("bad config line");
      return v;
    }
    // Tested before the backslash, so a comment ending in one does not continue onto the next
    // line.
    if (comment) continue;
    if (is_space(c) && !quote) {
      if (!v.empty()) ++spaces;
      continue;
    }
    if (!quote && (c == ';' || c == '#')) {
      comment = true;
      continue;
    }
    v.append(spaces, ' ');
    spaces = 0;
    if (c == '\\') {
      c = r.next();
      switch (c) {
        // A backslash before a line feed joins the next line to the value, inside quotes too.
        case '\n': continue;
        case 't': c = '\t'; break;
        case 'b': c = '\b'; break;
        case 'n': c = '\n'; break;
        case '\\':
        case '"': break;
        default: return failure("bad config line");
      }
      v += static_cast<char>(c);
      continue;
    }
    if (c == '"') {
      quote = !quote;
      continue;
    }
    v += static_cast<char>(c);
  }
}

// The carriage return counts as blank because line_end stops at the line feed, leaving the CR of a
// CR LF in the range.
bool only_blanks(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

size_t line_start(const std::string& s, size_t at) {
  // The search starts before `at`, so a line feed at `at` itself belongs to the line it ends; zero
  // is handled apart because at - 1 would wrap.
  size_t nl = at == 0 ? std::string::npos : s.rfind('\n', at - 1);
  return nl == std::string::npos ? 0 : nl + 1;
}

size_t line_end(const std::string& s, size_t at) {
  size_t nl = s.find('\n', at);
  return nl == std::string::npos ? s.size() : nl;
}

}  // namespace

Result<ConfigText> parse_config_text(std::string bytes) {
  ConfigText text;
  text.bytes = std::move(bytes);
  const std::string& s = text.bytes;
  Reader r(s);
  bool comment = false;
  bool have_section = false;
  for (;;) {
    // Taken before the read, so it is the offset of the character in c.
    size_t at = r.pos();
    int c = r.next();
    if (c == '\n') {
      if (r.ended()) return text;
      comment = false;
      continue;
    }
    if (comment || is_space(c)) continue;
    if (c == '#' || c == ';') {
      comment = true;
      continue;
    }
    if (c == '[') {
      Result<std::string> name = section_name(r);
      if (!name.ok()) return failure(std::move(name).error());
      TextSection section{std::move(name).value(), line_start(s, at), r.pos(), false};
      size_t eol = line_end(s, section.end);
      section.alone = only_blanks(std::string_view(s).substr(section.line_begin, at - section.line_begin)) &&
                      only_blanks(std::string_view(s).substr(section.end, eol - section.end));
      text.sections.push_back(std::move(section));
      have_section = true;
      continue;
    }
    // A key must start with a letter and stand under some header.
    if (!is_alpha(c) || !have_section) return failure("bad config line");
    TextEntry entry;
    entry.begin = at;
    entry.line_begin = line_start(s, at);
    entry.section = text.sections.size() - 1;
    // True for "[a] x = 1", where both start on the same line.
    entry.after_header = text.sections.back().line_begin == entry.line_begin;
    std::string name(1, lower(c));
    for (;;) {
      c = r.next();
      if (r.ended() || !is_key_char(c)) break;
      name += lower(c);
    }
    while (c == ' ' || c == '\t') c = r.next();
    // A bare "key" leaves the value unset, while "key =" stores an empty string.
    if (c != '\n') {
      if (c != '=') return failure("bad config line");
      Result<std::string> v = value(r);
      if (!v.ok()) return failure(std::move(v).error());
      entry.value = std::move(v).value();
    }
    // Past every continuation line, so [begin, end) covers the whole entry.
    entry.end = r.pos();
    entry.key = text.sections.back().name + "." + name;
    text.entries.push_back(std::move(entry));
    if (r.ended()) return text;
  }
}

std::string quoted_config_value(std::string_view value) {
  // Blanks at the edges would be dropped on reading and ";" or "#" would start a comment, so these
  // need quotes: a;b"c becomes "a;b\"c".
  bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  for (char c : value) quote = quote || c == ';' || c == '#';
  std::string out = quote ? "\"" : "";
  for (char c : value) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  if (quote) out += '"';
  return out;
}

std::string config_section_header(std::string_view section, std::string_view subsection) {
  std::string out;
  // Room for every subsection character escaped, plus six: two brackets, a space, two quotes and
  // the line feed.
  out.reserve(section.size() + subsection.size() * 2 + 6);
  out += '[';
  out.append(section);
  // The subsection must not contain a line feed, which the parser refuses in a header.
  if (!subsection.empty()) {
    out.append(" \"");
    for (char c : subsection) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  out.append("]\n");
  return out;
}

}  // namespace ostrel::git
