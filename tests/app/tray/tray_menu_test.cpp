// The tray menu model: items, ids, texts, states and the tooltip.

#include <gtest/gtest.h>

#include "app/tray/tray_menu.h"

namespace ostrel::tray {
namespace {

// Sets just the three fields the menu shows or compares and leaves the others at their defaults.
model::Profile profile(std::string id, std::string name, std::string email) {
  model::Profile p;
  p.id = std::move(id);
  p.name = std::move(name);
  p.email = std::move(email);
  return p;
}

TrayMenuItem text(const char* id, const char* label, bool enabled = true) {
  return {TrayItemKind::kText, id, label, enabled, false};
}
// Items are compared as a whole, so even a separator must carry the expected flags: enabled and
// not checked.
TrayMenuItem sep() { return {TrayItemKind::kSeparator, "", "", true, false}; }
TrayMenuItem check(const std::string& id, const std::string& label, bool checked) {
  return {TrayItemKind::kCheck, id, label, true, checked};
}

// The escaped bytes are an em dash in UTF-8. In the item labels below, C2 B7 is a middle dot with
// two spaces on each side.
const char* const kNoMatchTip = "Ostrel \xE2\x80\x94 switch Git identity";

struct MenuCase {
  const char* name;
  std::vector<model::Profile> profiles;
  // Drives two things separately: its id decides which items are checked, while the tooltip takes
  // its own name and address. It need not be in the profile list, as the last case shows.
  std::optional<model::Profile> match;
  std::vector<TrayMenuItem> items;
  std::string tooltip;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class TrayMenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(TrayMenuTest, BuildsItemsAndTooltip) {
  const MenuCase& c = GetParam();
  TrayMenu menu = build_tray_menu(c.profiles, c.match);
  EXPECT_EQ(menu.items, c.items);
  EXPECT_EQ(menu.tooltip, c.tooltip);
}

// The label joins the stored texts as they are: the space after "Me" plus the two before the dot
// make three, and the same happens before the address.
const model::Profile kSpaced = profile("w", "  Work Me ", " me@work.example ");
// The twins share an id, so both items are checked when either one matches. The tooltip still
// names the one that was passed as the match.
const model::Profile kTwinA = profile("same", "First", "first@example.org");
const model::Profile kTwinB = profile("same", "Second", "second@example.org");
const model::Profile kOther = profile("o", "Other_name", "o@example.org");

// Without profiles the menu has five items. Profiles add their own items and one more separator
// before Quit, so two profiles give eight. The names made by the lambda at the end become parts of
// test names, so a new case needs a unique name of letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayMenuTest,
    ::testing::Values(
        MenuCase{"NoProfiles",
                 {},
                 std::nullopt,
                 {text("tray-header", "Switch Git Profile", false), sep(), text("tray-show", "Open Ostrel"), sep(),
                  text("tray-quit", "Quit Ostrel")},
                 kNoMatchTip},
        MenuCase{"NoMatch",
                 {kOther, kTwinA},
                 std::nullopt,
                 {text("tray-header", "Switch Git Profile", false), sep(), text("tray-show", "Open Ostrel"), sep(),
                  check("profile:o", "Other_name  \xC2\xB7  o@example.org", false),
                  check("profile:same", "First  \xC2\xB7  first@example.org", false), sep(),
                  text("tray-quit", "Quit Ostrel")},
                 kNoMatchTip},
        // The item keeps the stored spaces; the tooltip trims them.
        MenuCase{"MatchWithSpacesInName",
                 {kOther, kSpaced},
                 kSpaced,
                 {text("tray-header", "Switch Git Profile", false), sep(), text("tray-show", "Open Ostrel"), sep(),
                  check("profile:o", "Other_name  \xC2\xB7  o@example.org", false),
                  check("profile:w", "  Work Me   \xC2\xB7   me@work.example ", true), sep(),
                  text("tray-quit", "Quit Ostrel")},
                 "Ostrel: Work Me <me@work.example>"},
        MenuCase{"TwoProfilesWithOneId",
                 {kTwinA, kOther, kTwinB},
                 kTwinB,
                 {text("tray-header", "Switch Git Profile", false), sep(), text("tray-show", "Open Ostrel"), sep(),
                  check("profile:same", "First  \xC2\xB7  first@example.org", true),
                  check("profile:o", "Other_name  \xC2\xB7  o@example.org", false),
                  check("profile:same", "Second  \xC2\xB7  second@example.org", true), sep(),
                  text("tray-quit", "Quit Ostrel")},
                 "Ostrel: Second <second@example.org>"},
        // Ids are compared byte for byte: no trimming, no case folding.
        MenuCase{"IdsCompareExactly",
                 {profile("A", "Upper", "u@example.org"), profile("a ", "Spaced", "s@example.org")},
                 profile("a", "Lower", "l@example.org"),
                 {text("tray-header", "Switch Git Profile", false), sep(), text("tray-show", "Open Ostrel"), sep(),
                  check("profile:A", "Upper  \xC2\xB7  u@example.org", false),
                  check("profile:a ", "Spaced  \xC2\xB7  s@example.org", false), sep(),
                  text("tray-quit", "Quit Ostrel")},
                 "Ostrel: Lower <l@example.org>"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::tray
