// Damaged "profiles.json" and "settings.json" texts: the text path and the
// generic-value path agree except where only a repeated key separates them,
// and nothing crashes (this also runs under the sanitizers).

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/model/app_settings.h"
#include "core/model/profile.h"

namespace ostrel::model {
namespace {

// Applies one or two random edits to a copy of the text. The generator is passed by reference, so
// successive calls continue one sequence, and a fixed seed reproduces the same texts on each run.
std::string damage(std::mt19937& rng, std::string text) {
  static const std::string kAlphabet = "{}[],:\"\\nt0 x\x01";
  // n must not be zero because of the modulo. The loop below therefore stops as soon as an erase
  // has emptied the text.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  int edits = 1 + static_cast<int>(pick(2));
  for (int i = 0; i < edits && !text.empty(); ++i) {
    std::size_t at = pick(text.size());
    switch (pick(4)) {
      case 0: text[at] = kAlphabet[pick(kAlphabet.size())]; break;
      case 1: text.insert(at, 1, kAlphabet[pick(kAlphabet.size())]); break;
      case 2: text.erase(at, 1); break;
      default: {
        // Copy a short run elsewhere: repeats keys and members.
        std::size_t len = 1 + pick(24);
        // substr stops at the end of the text, so the run may be shorter than len. It is a
        // separate copy, which keeps the insertion from reading the string it changes.
        std::string run = text.substr(at, len);
        text.insert(pick(text.size()), run);
      }
    }
  }
  return text;
}

// Mixes the object form, a short array form and an unknown member with nested content, so that
// edits reach each kind of reading.
const char* kProfiles = R"([
  {"id": "a", "name": "Ann", "email": "a@x", "pullRebase": true, "directories": ["~/w", "/s"]},
  ["b", "Bo", "b@x", null, "vim", false],
  {"id": "c", "name": "Cy", "email": "c@x", "description": "", "colorUi": "auto", "Other": {"k": [1, 2.5]}}
])";

const char* kSettings = R"({"theme": {"dark": null}, "launchAtLogin": true, "trayEnabled": false,
  "globalShortcut": "Ctrl+K", "extra": [null, {"a": "b"}], "showProfileInMenuBar": false})";

TEST(RandomRecords, ProfilesTextAndValuePathsAgree) {
  std::mt19937 rng(1217);
  // Counts the texts that both paths accept. The floor of 200 in 4000 keeps the test from passing
  // merely because nearly all damaged texts are refused.
  int both = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text = damage(rng, kProfiles);
    Result<std::vector<Profile>> direct = parse_profiles_json(text);
    Result<json::JsonValue> value = json::parse_json_value(text);
    Result<std::vector<Profile>> via_value =
        value.ok() ? profiles_from_value(std::move(value.value())) : Result<std::vector<Profile>>(failure("-"));
    if (direct.ok()) {
      ++both;
      ASSERT_TRUE(via_value.ok()) << text << "\n" << via_value.error();
      EXPECT_EQ(direct.value(), via_value.value()) << text;
    } else {
      // Errors from the text path carry a position, unlike those from values, so the two messages
      // are not compared with each other.
      EXPECT_NE(direct.error().find(" at line "), std::string::npos) << direct.error();
      if (via_value.ok()) {
        // rfind with start 0 is a prefix test. When only the value path accepts, a repeated field
        // is the one permitted reason, since parsing to a value has already merged the repeats.
        EXPECT_EQ(direct.error().rfind("duplicate field `", 0), 0u) << text << "\n" << direct.error();
      }
    }
  }
  EXPECT_GT(both, 200);
}

TEST(RandomRecords, SettingsTextAndValuePathsAgree) {
  std::mt19937 rng(42);
  int both = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text = damage(rng, kSettings);
    Result<AppSettings> direct = parse_app_settings_json(text);
    Result<json::JsonValue> value = json::parse_json_value(text);
    // Stays a failure when the text does not parse or its top level is neither object nor array,
    // so direct reading must refuse those texts too.
    Result<AppSettings> via_value = failure("-");
    if (value.ok() && value.value().is_object()) {
      // The container is moved out of the parsed value, which is not used again in this round.
      via_value = app_settings_from_value_object(std::move(value.value().get_ref<json::JsonObject&>()));
    } else if (value.ok() && value.value().is_array()) {
      via_value = app_settings_from_value_array(std::move(value.value().get_ref<json::JsonArray&>()));
    }
    if (direct.ok()) {
      ++both;
      ASSERT_TRUE(via_value.ok()) << text << "\n" << via_value.error();
      EXPECT_EQ(direct.value(), via_value.value()) << text;
    } else if (via_value.ok()) {
      EXPECT_EQ(direct.error().rfind("duplicate field `", 0), 0u) << text << "\n" << direct.error();
    }
  }
  EXPECT_GT(both, 200);
}

}  // namespace
}  // namespace ostrel::model
