// Random documents, valid and damaged: the reader accepts exactly what
// nlohmann's parser accepts (both keep the last of a repeated key), reads the
// same value, and never crashes. Documents stay shallow and free of a
// byte-order mark, where the two readers differ on purpose.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/json/value.h"
#include "core/json/writer.h"

namespace ostrel::json {
namespace {

// Builds JSON text by appending to one string while value() recurses, drawing every choice from
// one seeded engine. The same seed and order of calls repeat the same documents, so a failure can
// be reproduced; adding or moving a pick() changes what is generated after it.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  std::string document() {
    std::string out;
    space(out);
    value(out, 0);
    space(out);
    return out;
  }

  // Replaces, inserts or deletes a few bytes, mostly JSON punctuation.
  std::string damage(std::string text) {
    static const std::string kAlphabet = "{}[],:\"\\ntfu0-.eE+ \x01\xC3\xFF";
    // Makes one to three edits. An erase can leave the text empty, so the loop checks before each
    // edit: pick(0) would ask for the range 0 to -1, which the distribution doesn't allow.
    int edits = 1 + pick(3);
    for (int i = 0; i < edits && !text.empty(); ++i) {
      std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(text.size())));
      char c = kAlphabet[static_cast<std::size_t>(pick(static_cast<int>(kAlphabet.size())))];
      switch (pick(3)) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        default: text.erase(at, 1);
      }
    }
    return text;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  void space(std::string& out) {
    static const char kSpace[] = {' ', '\n', '\t', '\r'};
    while (pick(4) == 0) out += kSpace[pick(4)];
  }

  void string(std::string& out) {
    // Mixes escapes with raw UTF-8, so the same accented letter can arrive either way. The 16
    // passed to pick() below has to equal the number of entries.
    static const char* kPieces[] = {"a",      "Z",      " ",       "\\\"",          "\\\\",   "\\/",
                                    "\\n",    "\\t",    "\\u00e9", "\\ud83d\\ude00", "\xC3\xA9", "\xE2\x82\xAC",
                                    "\\u0000", "\\b",   "id",      "\xF0\x9F\x98\x80"};
    out += '"';
    int n = pick(6);
    for (int i = 0; i < n; ++i) out += kPieces[pick(16)];
    out += '"';
  }

  void number(std::string& out) {
    // Includes values at the edges of number types: the largest unsigned 64-bit integer and one
    // above it, one below the smallest signed one, and 1e-400, which is too small for a double.
    // The 13 below has to equal the number of entries.
    static const char* kNumbers[] = {"0",   "-0",    "7",       "-12",  "3.25", "1e5",  "-2.5E-3", "18446744073709551615",
                                     "18446744073709551616", "-9223372036854775809", "1e-400", "0.000001", "123456789"};
    out += kNumbers[pick(13)];
  }

  void value(std::string& out, int depth) {
    // Kinds 5 and 6 are the containers. Past depth 6 only 0 to 4 are drawn, which ends the
    // recursion in a scalar, so at most seven containers nest.
    int kind = pick(depth > 6 ? 5 : 7);
    switch (kind) {
      case 0: out += "null"; break;
      case 1: out += pick(2) ? "true" : "false"; break;
      case 2: number(out); break;
      case 3:
      case 4: string(out); break;
      case 5: {
        out += '[';
        int n = pick(4);
        for (int i = 0; i < n; ++i) {
          if (i) out += ',';
          space(out);
          value(out, depth + 1);
          space(out);
        }
        out += ']';
        break;
      }
      default: {
        out += '{';
        int n = pick(4);
        for (int i = 0; i < n; ++i) {
          if (i) out += ',';
          space(out);
          // Few distinct keys, so repeated keys happen often.
          out += "\"k" + std::to_string(pick(3)) + "\"";
          space(out);
          out += ':';
          space(out);
          value(out, depth + 1);
        }
        out += '}';
      }
    }
  }

  std::mt19937 rng_;
};

TEST(RandomDocuments, AcceptedExactlyWhenNlohmannAcceptsThem) {
  Generator gen(20261217);
  int accepted = 0, refused = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text = gen.document();
    // Even passes keep the document intact and odd ones damage it. Damaged text may still be valid
    // JSON, so the verdicts are compared rather than assumed.
    if (i % 2) text = gen.damage(std::move(text));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) continue;

    Result<JsonValue> ours = parse_json_value(text);
    // With exceptions turned off, a syntax error comes back as a discarded value instead of being
    // thrown.
    JsonValue theirs = JsonValue::parse(text, nullptr, false);
    ASSERT_EQ(ours.ok(), !theirs.is_discarded()) << text << "\nours: " << (ours.ok() ? "accepted" : ours.error());
    if (ours.ok()) {
      ++accepted;
      EXPECT_EQ(ours.value(), theirs) << text;
      // What we write reads back to the same value.
      Result<JsonValue> again = parse_json_value(json_value_to_compact(ours.value()));
      // Has to stop the test here, because the next line takes the value out of the result.
      ASSERT_TRUE(again.ok()) << text;
      EXPECT_EQ(again.value(), ours.value());
    } else {
      ++refused;
      EXPECT_NE(ours.error().find(" at line "), std::string::npos) << ours.error();
    }
  }
  // Both sides of the comparison were exercised.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 500);
}

TEST(RandomDocuments, RandomBytesNeverCrash) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    // Lengths run from 0 to 63, so empty input is covered too.
    std::string text(static_cast<std::size_t>(rng() % 64), '\0');
    // 21 is the number of characters in the literal without its closing NUL. The last two are
    // bytes that aren't valid UTF-8 on their own.
    for (char& c : text) c = static_cast<char>("[]{}\",:0-1e.tfnul\\ \x80\xC3"[rng() % 21]);
    Result<JsonValue> r = parse_json_value(text);
    JsonValue theirs = JsonValue::parse(text, nullptr, false);
    EXPECT_EQ(r.ok(), !theirs.is_discarded()) << text;
  }
}

}  // namespace
}  // namespace ostrel::json
