/*
 * Exercises loading, checking and saving the profile list against real files in a temporary home.
 * Loading is lenient about profile rules but strict about the file's form, while
 * write_profiles_file checks the whole list first, then moves a file that does not load to a
 * time-stamped name, then writes. The tests share that order: a refused save must leave the old
 * bytes and no copy, and a successful one must load again. Warnings go to stderr, which the tests
 * capture to count their lines.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>

#include "core/json/writer.h"
#include "core/store/aside_copy.h"
#include "core/store/profile_store.h"
#include "support/temp_home.h"

namespace ostrel::store {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// Gives the smallest profile that passes the checks, so a test changes one field and knows which
// rule answers. An empty id makes it invalid.
model::Profile make_profile(std::string id, std::string name = "Ada") {
  model::Profile p;
  p.id = std::move(id);
  p.name = std::move(name);
  p.email = "ada@example.org";
  return p;
}

// Success becomes the empty string, so table rows can hold the expected message and "" for no
// error.
std::string message_of(const Status& status) { return status.ok() ? "" : status.error(); }

// Files of the data folder whose name starts with "profiles.json.unreadable-".
std::vector<fs::path> aside_copies(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("profiles.json.unreadable-")) found.push_back(entry.path());
  }
  // The directory iterator gives no fixed order, so the names are sorted to make the result
  // repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

// Measures the stored form in bytes without touching the disk. The two-space indent must match
// that of the saved file, or the limit test below would aim at the wrong size.
size_t stored_size(const std::vector<model::Profile>& profiles) {
  std::string body;
  json::JsonWriter writer(body, "  ");
  model::serialize_profiles_pretty(writer, profiles);
  return body.size();
}

TEST(ProfileStore, MissingFileIsAnEmptyListAndCreatesOnlyTheFolder) {
  TempHome home;
  Result<std::vector<model::Profile>> loaded = load_profiles();
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_TRUE(loaded.value().empty());
  EXPECT_TRUE(fs::is_directory(home.data_dir()));
  // A load must not create the file, or a first start could no longer be told from a stored empty
  // list.
  EXPECT_FALSE(fs::exists(home.data_dir() / "profiles.json"));
}

TEST(ProfileStore, WriteThenLoadGivesTheSameListInPrettyForm) {
  TempHome home;
  model::Profile second = make_profile("p2", "Bob");
  second.directories = std::vector<std::string>{"~/work", "/srv/git"};
  second.pull_rebase = false;
  // The save accepts "tracking", although the error message for push.default does not list it.
  second.push_default = "tracking";
  std::vector<model::Profile> profiles{make_profile("p1"), second};
  ASSERT_TRUE(write_profiles_file(profiles).ok());
  std::string text = read_file(home.data_dir() / "profiles.json");
  // The start and the end pin the layout: two-space indent, one field a line and no newline after
  // the closing bracket.
  EXPECT_TRUE(text.starts_with("[\n  {\n    \"id\": \"p1\",\n")) << text;
  EXPECT_TRUE(text.ends_with("\n  }\n]")) << text;
  Result<std::vector<model::Profile>> loaded = load_profiles();
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value(), profiles);

  // An empty list is written as a bare "[]" with no line break inside.
  ASSERT_TRUE(write_profiles_file({}).ok());
  EXPECT_EQ(read_file(home.data_dir() / "profiles.json"), "[]");
}

TEST(ProfileStore, LoadingFaults) {
  TempHome home;
  fs::create_directories(home.data_dir());
  const fs::path file = home.data_dir() / "profiles.json";
  const std::string one = "[{\"id\":\"a\",\"name\":\"A\",\"email\":\"a@b\"}]";
  // The list takes 37 bytes, so padding of the limit less 37 makes a file of exactly the limit,
  // which loads. One more space is refused.
  const std::string pad_to_limit(kMaxProfilesFileBytes - one.size(), ' ');
  struct Case {
    std::string body;
    std::string error;  // "" = loads; the reader decides the line and column after "at line "
  };
  const Case cases[] = {
      {"[]", ""},
      {" [ ] \n", ""},
      {one + pad_to_limit, ""},
      {one + pad_to_limit + " ", "Profiles file is too large"},
      {"", "Failed to parse profiles: EOF while parsing a value at line "},
      {"{}", "Failed to parse profiles: invalid type: map, expected a sequence at line "},
      {"[\"x\xFF\"]", "Failed to read profiles: stream did not contain valid UTF-8"},
  };
  for (const Case& c : cases) {
    write_file(file, c.body);
    Result<std::vector<model::Profile>> loaded = load_profiles();
    std::string got = loaded.ok() ? "" : loaded.error();
    // Compares just the expected beginning, since the position after "at line " is left open. For
    // a row that should load the expected text is "", and this line would then pass whatever came
    // back.
    EXPECT_EQ(got.substr(0, c.error.size()), c.error) << c.body.substr(0, 40);
    // Closes that gap: a row with an empty error must really have loaded, and the others must have
    // failed.
    EXPECT_EQ(got.empty(), c.error.empty()) << c.body.substr(0, 40);
  }
}

TEST(ProfileStore, ANonRegularFileIsRefusedWithoutWaiting) {
  TempHome home;
  fs::create_directories(home.data_dir());
  // No writer ever opens this FIFO, so a load that opened it with a plain blocking read would hang
  // the test instead of failing it.
  ASSERT_EQ(mkfifo((home.data_dir() / "profiles.json").c_str(), 0600), 0);
  Result<std::vector<model::Profile>> loaded = load_profiles();
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "Failed to read profiles: not a regular file");
}

TEST(ProfileStore, InvalidPushDefaultIsDroppedOnLoadButTheFileIsKept) {
  TempHome home;
  fs::create_directories(home.data_dir());
  const std::string body =
      "[{\"id\":\"a\",\"name\":\"A\",\"email\":\"a@b\",\"pushDefault\":\"Simple\",\"editor\":\"emacs\"},"
      "{\"id\":\"b\",\"name\":\"B\",\"email\":\"b@c\",\"pushDefault\":\"tracking\"}]";
  write_file(home.data_dir() / "profiles.json", body);
  Result<std::vector<model::Profile>> loaded = load_profiles();
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  // The field is cleared in memory, so one bad value does not make the whole list unusable.
  EXPECT_FALSE(loaded.value()[0].push_default.has_value());
  EXPECT_EQ(loaded.value()[0].editor, "emacs");  // other rules are not applied on load
  EXPECT_EQ(loaded.value()[1].push_default, "tracking");
  // The cleaned list is not written back; the user's text changes by a save and not by a look at
  // it.
  EXPECT_EQ(read_file(home.data_dir() / "profiles.json"), body);

  // The loaded list still carries "emacs", so a save of that same list is refused and the file
  // stays as it was.
  EXPECT_EQ(message_of(write_profiles_file(loaded.value())),
            "Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++");
  EXPECT_EQ(read_file(home.data_dir() / "profiles.json"), body);
}

TEST(ProfileStore, ProfileCountLimit) {
  TempHome home;
  std::vector<model::Profile> profiles;
  // Exactly 500 profiles pass, so the limit itself is allowed and the 501st is the first one
  // refused.
  for (int i = 0; i < 500; ++i) profiles.push_back(make_profile("p" + std::to_string(i)));
  EXPECT_TRUE(write_profiles_file(profiles).ok());
  profiles.push_back(make_profile(""));  // would fail its own check; the count comes first
  EXPECT_EQ(message_of(write_profiles_file(profiles)), "Too many profiles (max 500)");
}

TEST(ProfileStore, ValidateProfileStepsInOrder) {
  // Applies one change to a valid profile, so the message in a row comes from that change alone.
  auto with = [](auto change) {
    model::Profile p = make_profile("id");
    change(p);
    return p;
  };
  struct Case {
    model::Profile profile;
    std::string error;
  };
  // Lengths count the text before trimming: "x" and 512 spaces make 513 and are too long, though
  // they trim to one letter. Where a row breaks two rules, the expected message shows which check
  // comes first. A signing key without a signing mode is accepted even when it looks like an
  // option.
  const Case cases[] = {
      {make_profile("id"), ""},
      {with([](model::Profile& p) { p.id = "   "; }), "Profile id is required"},
      {with([](model::Profile& p) { p.id = "x" + std::string(512, ' '); }), "Profile id is too long"},
      {with([](model::Profile& p) { p.email = "nope"; }), "Invalid email address"},
      {with([](model::Profile& p) { p.description = std::string(513, 'd'); }), "Description is too long"},
      {with([](model::Profile& p) { p.description = std::string("a\0b", 3); }), "Invalid description"},
      {with([](model::Profile& p) { p.description = "line\nbreak"; }), ""},
      {with([](model::Profile& p) { p.ssh_key = "/no/such/key"; }), ""},  // only the syntax counts here
      // The SSH key is checked before autocrlf, colorUi before defaultBranch.
      {with([](model::Profile& p) {
         p.ssh_key = "a;b";
         p.autocrlf = "bad";
       }),
       "Invalid SSH key path"},
      {with([](model::Profile& p) {
         p.color_ui = "bad";
         p.default_branch = "..";
       }),
       "Invalid color.ui value"},
      {with([](model::Profile& p) { p.push_default = "Simple"; }),
       "push.default must be one of: simple, current, upstream, matching, nothing"},
      {with([](model::Profile& p) { p.signing_mode = "ssh"; }), "A signing key is required when commit signing is on"},
      {with([](model::Profile& p) { p.signing_key = "-x"; }), ""},
      {with([](model::Profile& p) { p.directories = std::vector<std::string>{"/ok", "relative"}; }),
       "Folder path must be absolute: relative"},
      {with([](model::Profile& p) { p.directories = std::vector<std::string>{}; }), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(validate_profile(c.profile)), c.error) << c.error;
  }
}

TEST(ProfileStore, FolderCollisions) {
  // Uses the name as the id too, so the owners have different ids and a clash can come from
  // folders alone.
  auto owner = [](std::string name, std::vector<std::string> folders) {
    model::Profile p = make_profile(name, name);
    p.directories = std::move(folders);
    return p;
  };
  struct Case {
    std::vector<model::Profile> profiles;
    std::string error;
  };
  // Folders are compared as text after a trailing slash is dropped, so "C:/Work/" and "C:/Work"
  // clash and the message shows the second without its slash. Names are trimmed in the message. A
  // folder inside another is no clash, "~" is not expanded for the comparison, and one profile can
  // clash with itself.
  const Case cases[] = {
#ifdef _WIN32
      {{owner("Alice", {"C:\\Work\\"}), owner("Bob", {"c:/work"})},
       "Folder c:/work is assigned to both \"Alice\" and \"Bob\""},
      {{owner(" Alice ", {"/srv/\u00C4"}), owner("Bob", {"/SRV/\u00E4/"})},
       "Folder /SRV/\u00E4 is assigned to both \"Alice\" and \"Bob\""},
#else
      // Letter case tells folders apart, as the rules do.
      {{owner("Alice", {"C:/Work/"}), owner("Bob", {"C:/Work"})}, "Folder C:/Work is assigned to both \"Alice\" and \"Bob\""},
      {{owner(" Alice ", {"/srv/\u00C4"}), owner("Bob", {"/SRV/\u00E4/"})}, ""},
      {{owner("Alice", {"~/Work"}), owner("Bob", {"~/work"})}, ""},
#endif
      {{owner("Alice", {"/a", "/a/"})}, "Folder /a is assigned to both \"Alice\" and \"Alice\""},
      {{owner("Alice", {"C:/Work"}), owner("Bob", {"C:/Work/App"})}, ""},
      {{owner("Alice", {"~/w"}), owner("Bob", {"/home/alice/w"})}, ""},
      {{owner("Alice", {"/x"}), make_profile("nofolders")}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(validate_folder_rules(c.profiles)), c.error) << c.error;
  }
}

TEST(ProfileStore, AFailedSaveLeavesTheFileByteForByte) {
  TempHome home;
  ASSERT_TRUE(write_profiles_file({make_profile("keep")}).ok());
  const std::string before = read_file(home.data_dir() / "profiles.json");
  model::Profile bad = make_profile("x");
  bad.autocrlf = "maybe";
  // The first profile is valid and the fault is in the second, so this also shows that checking
  // ends before writing begins.
  EXPECT_EQ(message_of(write_profiles_file({make_profile("a"), bad})), "Invalid autocrlf value");
  EXPECT_EQ(read_file(home.data_dir() / "profiles.json"), before);
}

TEST(ProfileStore, AFileThatDoesNotLoadIsMovedAsideBeforeASave) {
  // The closing bracket is left off so that each row can add its own ending: ",]" breaks the list
  // and "]" completes it.
  const std::string three =
      "[{\"id\":\"a\",\"name\":\"A\",\"email\":\"a@b\"},{\"id\":\"b\",\"name\":\"B\",\"email\":\"b@c\"},"
      "{\"id\":\"c\",\"name\":\"C\",\"email\":\"c@d\"}";
  struct Case {
    std::string name;
    std::string body;  // "<dangling>": a link to a file that does not exist
    bool moved;
  };
  const Case cases[] = {
      {"trailing comma", three + ",]", true},
      {"byte-order mark", "\xEF\xBB\xBF" + three + "]", true},
      {"repeated key", "[{\"id\":\"a\",\"id\":\"b\",\"name\":\"A\",\"email\":\"a@b\"}]", true},
      {"not UTF-8", three + ",{\"id\":\"\xFF\"}]", true},
      {"too large", "[" + std::string(kMaxProfilesFileBytes, ' ') + "]", true},
      {"dangling link", "<dangling>", true},
      {"loads", three + "]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh home for each row keeps the count of copies at one or none.
    TempHome home;
    fs::create_directories(home.data_dir());
    const fs::path file = home.data_dir() / "profiles.json";
    if (c.body == "<dangling>") {
      // Nothing can be read through this link, yet it counts as a file that does not load, so the
      // link is moved instead of being written through.
      fs::create_symlink(home.home() / "unmounted" / "profiles.json", file);
    } else {
      write_file(file, c.body);
    }
    ::testing::internal::CaptureStderr();
    // The save itself succeeds in each row; the old content is set aside, not treated as a reason
    // to refuse.
    Status saved = write_profiles_file({make_profile("new")});
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(load_profiles().value(), std::vector<model::Profile>{make_profile("new")});

    std::vector<fs::path> copies = aside_copies(home.data_dir());
    // A file that loads is simply replaced, without a copy and without a warning.
    if (!c.moved) {
      EXPECT_TRUE(copies.empty());
      EXPECT_EQ(err, "");
      continue;
    }
    ASSERT_EQ(copies.size(), 1u);
    // The first copy in a folder gets the plain stamp: eight digits, T, six digits and Z, with
    // nothing after it.
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(),
                                 std::regex(R"(profiles\.json\.unreadable-\d{8}T\d{6}Z)")));
    if (c.body == "<dangling>") {
      // The link was renamed, not followed, so its target is still recorded in the copy.
      EXPECT_EQ(fs::read_symlink(copies[0]), home.home() / "unmounted" / "profiles.json");
    } else {
      // The copy must hold the same bytes, invalid UTF-8 and oversized text included, since it may
      // be the user's last chance to recover the list.
      EXPECT_EQ(read_file(copies[0]), c.body);
    }
    EXPECT_NE(err.find(copies[0].string()), std::string::npos) << err;
    // On an empty text find gives npos and size() - 1 wraps to the same value, so the check above,
    // which needs the path in the text, is what proves that a warning was printed.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  }
}

TEST(ProfileStore, MovingAsideNeverWritesOverAnEarlierCopy) {
  TempHome home;
  fs::create_directories(home.data_dir());
  const fs::path file = home.data_dir() / "profiles.json";
  // Earlier copies under every name the next few seconds would give.
  const auto now = std::chrono::system_clock::now();
  std::vector<std::string> earlier;
  // Takes the names for now and the nine seconds after it, so the saves below meet a used name
  // even if the clock moves on between them.
  for (int s = 0; s < 10; ++s) {
    const std::string name = "profiles.json.unreadable-" + compact_utc_stamp(now + std::chrono::seconds(s));
    earlier.push_back("earlier copy " + std::to_string(s));
    write_file(home.data_dir() / name, earlier.back());
  }
  // Three saves in quick succession are likely to share a second, so their copies must avoid each
  // other's names as well as the earlier ones.
  const std::string broken[] = {"[{,]", "[1]", "{}"};
  for (const std::string& body : broken) {
    // Puts a broken file in place of the list the previous round saved, so each round has
    // something to move aside.
    write_file(file, body);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(write_profiles_file({make_profile("new")}).ok());
    (void)::testing::internal::GetCapturedStderr();
  }

  std::vector<std::string> kept;
  for (const fs::path& copy : aside_copies(home.data_dir())) kept.push_back(read_file(copy));
  std::vector<std::string> expected = earlier;
  // Ten earlier copies and three broken bodies must all be there: 13 contents, none lost or
  // replaced.
  expected.insert(expected.end(), std::begin(broken), std::end(broken));
  // Both lists are sorted by content, because the names chosen on a clash are not part of what is
  // checked.
  std::sort(kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

TEST(ProfileStore, AListWhoseStoredTextWouldNotLoadIsRefused) {
  TempHome home;
  // One profile whose description is control characters (stored as
  // six-byte escapes) and enough long folders to reach the read limit exactly.
  model::Profile big = make_profile("big");
  // These 512 characters are the longest description allowed, and they take 3072 bytes once
  // escaped, so a limit checked on the text in memory would come out too low.
  big.description = std::string(512, '\x01');
  big.directories = std::vector<std::string>{};
  // The six-digit number makes each folder unique, so the folder rule finds no clash. The prefix
  // takes 8 characters, as in "/100000/", and length must be at least that, or the unsigned
  // subtraction would wrap.
  auto folder = [](size_t i, size_t length) {
    std::string text = "/" + std::to_string(100000 + i) + "/";
    return text + std::string(length - text.size(), 'f');
  };
  // One folder goes in before measuring, so the brackets and line breaks of the array are already
  // part of the size.
  big.directories->push_back(folder(0, 1000));
  // Each further folder of 1000 characters adds its own line of 1010 bytes.
  for (size_t size = stored_size({big}); size + 1010 + 1100 < kMaxProfilesFileBytes; size += 1010) {
    big.directories->push_back(folder(big.directories->size(), 1000));
  }
  // Measures the real size again for the last steps. It stops with at most 1100 bytes left, and
  // because a step adds 1010 from a gap above 1100, more than 90 always remain for the last
  // folder.
  while (stored_size({big}) + 1100 < kMaxProfilesFileBytes) {
    big.directories->push_back(folder(big.directories->size(), 1000));
  }
  // The last folder also costs two quotes, a comma, a line break and six spaces, 10 bytes in all.
  // With 500 bytes left, for example, its text would be 490 characters long.
  const size_t short_by = kMaxProfilesFileBytes - stored_size({big}) - std::string("\"\",\n      ").size();
  big.directories->push_back(folder(big.directories->size(), short_by));
  // Guards the arithmetic above: if the layout changed, the test would stop here instead of
  // checking a size beside the limit.
  ASSERT_EQ(stored_size({big}), kMaxProfilesFileBytes);

  ASSERT_TRUE(write_profiles_file({big}).ok());
  ASSERT_TRUE(load_profiles().ok()) << "a file of exactly the limit is read";
  const std::string before = read_file(home.data_dir() / "profiles.json");

  // One more byte puts the text just over the limit. Writing it would leave a file that the next
  // load refuses, so the save has to refuse it first.
  big.directories->back() += "g";
  EXPECT_EQ(message_of(write_profiles_file({big})), "Profiles file is too large");
  EXPECT_EQ(read_file(home.data_dir() / "profiles.json"), before);
  // The size is checked before the old file is touched, so no copy appears either.
  EXPECT_TRUE(aside_copies(home.data_dir()).empty());
}

TEST(ProfileStore, ALinkedFileStaysALink) {
  TempHome home;
  const fs::path dotfiles = testing::link_to_dotfiles(home, "profiles.json", "[]");

  ASSERT_TRUE(write_profiles_file({make_profile("p1")}).ok());
  // A save that renamed a new file over this path would replace the link and leave the file it
  // points to out of date.
  EXPECT_TRUE(fs::is_symlink(home.data_dir() / "profiles.json"));
  EXPECT_TRUE(read_file(dotfiles).starts_with("[\n  {\n    \"id\": \"p1\""));
}

// A hand-merged file that holds one id twice: a delete or an edit of one
// profile would reach the other. Later repeats get fresh ids of their own.
TEST(ProfileStore, ARepeatedIdGivesTheLaterProfileAFreshOne) {
  TempHome home;
  // The id "a" stands at positions 0, 2 and 3. The first holder keeps it, and the other two need
  // ids that also differ from each other.
  std::vector<model::Profile> merged = {make_profile("a", "Alice"), make_profile("b", "Ben"),
                                        make_profile("a", "Bob"), make_profile("a", "Carol")};
  std::string body;
  json::JsonWriter writer(body, "  ");
  model::serialize_profiles_pretty(writer, merged);
  fs::create_directories(home.data_dir());
  // Written directly instead of through a save, so the repeats reach the disk exactly as a hand
  // edit would leave them.
  write_file(home.data_dir() / "profiles.json", body);

  ::testing::internal::CaptureStderr();
  Result<std::vector<model::Profile>> first = load_profiles();
  // Loads the same file again within one capture, to compare the new ids and to see that the
  // warning is not repeated.
  Result<std::vector<model::Profile>> second = load_profiles();
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_EQ(first.value().size(), 4u);
  const std::vector<model::Profile>& p = first.value();
  EXPECT_EQ(p[0].id, "a");
  EXPECT_EQ(p[0].name, "Alice");
  EXPECT_EQ(p[1].id, "b");
  // The shape of a version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (const model::Profile& repeat : {p[2], p[3]}) EXPECT_TRUE(std::regex_match(repeat.id, uuid)) << repeat.id;
  EXPECT_NE(p[2].id, p[3].id);
  EXPECT_EQ(p[2].name, "Bob");
  EXPECT_EQ(second.value(), first.value()) << "the same ids at every reading, for the tray's items";
  EXPECT_EQ(read_file(home.data_dir() / "profiles.json"), body) << "stored only by a save";
  // Two repeats and two loads still make one line in all.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The warning names the profile with its new and its old id, so the user can find which one was
  // changed.
  EXPECT_NE(err.find("\"Bob\" has the id " + p[2].id + " instead of a"), std::string::npos) << err;

  // The save puts the fresh ids on disk, so the next load finds no repeat, keeps the ids and
  // prints nothing.
  ASSERT_TRUE(write_profiles_file(first.value()).ok());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_profiles().value(), first.value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace ostrel::store
