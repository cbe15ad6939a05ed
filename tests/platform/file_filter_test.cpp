// The file dialogs' filter, asked through GTK itself which names it offers.
#include <gtest/gtest.h>

#include "platform/dialog_service.h"

namespace ostrel::platform {
namespace {

// Asks GTK itself about one display name at a time: any letter case of the extension must match,
// while a longer extension or a bare "json" without its dot must not.
TEST(FileFilter, OffersTheExtensionInAnyLetterCase) {
  GtkFileFilter* filter = file_filter({"JSON", {"json"}});
  // Sinking the floating reference makes the test an owner, which the unref at the end balances.
  g_object_ref_sink(filter);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "JSON");
  const std::pair<const char*, bool> names[] = {
      {"profiles.json", true}, {"Profiles.JSON", true}, {"backup.Json", true},
      {"notes.txt", false},    {"profiles.jsonl", false}, {"json", false},
  };
  for (const auto& [name, offered] : names) {
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    EXPECT_EQ(gtk_file_filter_filter(filter, &info) != FALSE, offered) << name;
  }
  g_object_unref(filter);
}

}  // namespace
}  // namespace ostrel::platform
