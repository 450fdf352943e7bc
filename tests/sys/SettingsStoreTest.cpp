/*
 * These tests cover SettingsStore, which keeps keys under HKEY roots holding typed values (String,
 * Integer, Binary) in one ".settings" text file per root, inside a folder under the temporary
 * home's config directory. Values written by one store are read back by a fresh store from the
 * file. Key and value names are compared without regard to case, and extra backslashes in a key
 * path are ignored. Reads are checked against the stored type. Deleting a key takes its subtree,
 * limits on names, roots and data are enforced, and damaged file lines are skipped. Shell-folder
 * defaults are served under kShellFoldersKey without ever being written.
 */
#include "platform/sys/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>

#include "platform/sys/ShellFolders.h"
#include "tests/support/TempDir.h"

namespace {

using plat::SettingsResult;
using plat::SettingsType;
using plat::SettingsValue;

class SettingsTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  plat::SettingsStore store;  // made after the home, so it lives inside it
  // This is a backslash-separated key path; each doubled backslash in the literal is one
  // separator.
  const std::string key = "Software\\Vendor\\App";
};

// name serves both as the value's name and as the printed case label. The fields that do not
// belong to the value's type are left empty or zero, so all three fields can be compared after the
// round trip.
struct ValueCase {
  const char* name;
  SettingsValue value;
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsValueTest : public SettingsTest, public ::testing::WithParamInterface<ValueCase> {};

// The key is created first, because writing under a missing key gives NotFound, as the key test
// shows.
TEST_P(SettingsValueTest, RoundTripsThroughTheFile) {
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, key, true), SettingsResult::Ok);
  const auto& c = GetParam();
  ASSERT_EQ(store.WriteValue(HKEY_CURRENT_USER, key, c.name, c.value), SettingsResult::Ok);
  plat::SettingsStore again;  // nothing cached: read back from the file
  SettingsValue out;
  ASSERT_EQ(again.ReadValue(HKEY_CURRENT_USER, key, c.name, out), SettingsResult::Ok);
  EXPECT_EQ(out.type, c.value.type);
  EXPECT_EQ(out.data, c.value.data);
  EXPECT_EQ(out.integer, c.value.integer);
}

// The names include quotes, '=', brackets and backslashes, and the data includes control bytes, CR
// and LF, bytes that are not valid UTF-8, and the integer extremes. The binary case is built with
// an explicit length of 5 so that the leading NUL byte is kept.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsValueTest,
    ::testing::Values(ValueCase{"plain", {SettingsType::String, "hello", 0}},
                      ValueCase{"", {SettingsType::String, "the default value", 0}},
                      ValueCase{"empty", {SettingsType::String, "", 0}},
                      ValueCase{"awkward \"name\" = [x]\\y",
                                {SettingsType::String, "q\"b\\s\nl\rc\tt\x01\x7f end ", 0}},
                      ValueCase{"utf8 and bytes", {SettingsType::String, "caf\xc3\xa9 \xe9\xff", 0}},
                      ValueCase{"brackets", {SettingsType::String, "[Not\\A\\Section]", 0}},
                      ValueCase{"zero", {SettingsType::Integer, "", 0}},
                      ValueCase{"minus one", {SettingsType::Integer, "", -1}},
                      ValueCase{"min", {SettingsType::Integer, "", INT32_MIN}},
                      ValueCase{"max", {SettingsType::Integer, "", INT32_MAX}},
                      ValueCase{"bytes", {SettingsType::Binary, std::string("\x00\x01\xfe\xff\n", 5), 0}},
                      ValueCase{"no bytes", {SettingsType::Binary, "", 0}}),
    [](const auto& test) {
      // gtest parameter names may hold only letters, digits and underscores, so every other
      // character becomes '_'. The index prefix keeps names unique and non-empty. For example,
      // case 1 with the empty name becomes "v1_", and case 7 becomes "v7_minus_one".
      std::string n;
      for (char ch : std::string(test.param.name))
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return "v" + std::to_string(test.index) + "_" + n;
    });

TEST_F(SettingsTest, KeysOpenWithOrWithoutCreateAndCompareWithoutCase) {
  // Without create, a missing key is NotFound, and writing into it fails the same way until it has
  // been opened with create.
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, key, false), SettingsResult::NotFound);
  EXPECT_EQ(store.WriteString(HKEY_CURRENT_USER, key, "x", "y"), SettingsResult::NotFound);
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, key, true), SettingsResult::Ok);
  // Opening the nested path also made its parents, which can then be found in any case.
  EXPECT_TRUE(store.KeyExists(HKEY_CURRENT_USER, "software\\VENDOR"));
  EXPECT_TRUE(store.KeyExists(HKEY_CURRENT_USER, "\\Software\\\\Vendor\\App\\"));
  EXPECT_FALSE(store.KeyExists(HKEY_LOCAL_MACHINE, key));  // another root, another file
  EXPECT_TRUE(store.KeyExists(HKEY_LOCAL_MACHINE, ""));    // a root always exists

  ASSERT_EQ(store.WriteString(HKEY_CURRENT_USER, key, "Path", "/a"), SettingsResult::Ok);
  // The same value name under a differently cased key overwrites the existing value. The listed
  // name keeps its first spelling, "Path", while the data becomes "/b".
  ASSERT_EQ(store.WriteString(HKEY_CURRENT_USER, "SOFTWARE\\vendor\\app", "PATH", "/b"), SettingsResult::Ok);
  std::vector<std::string> names;
  ASSERT_EQ(store.ValueNames(HKEY_CURRENT_USER, key, names), SettingsResult::Ok);
  EXPECT_EQ(names, std::vector<std::string>{"Path"});
  std::string text;
  EXPECT_EQ(store.ReadString(HKEY_CURRENT_USER, key, "path", text), SettingsResult::Ok);
  EXPECT_EQ(text, "/b");
  // The names vector is replaced, not added to: it now holds only "App".
  EXPECT_EQ(store.SubKeyNames(HKEY_CURRENT_USER, "Software\\Vendor", names), SettingsResult::Ok);
  EXPECT_EQ(names, std::vector<std::string>{"App"});
}

TEST_F(SettingsTest, ValuesExistUntilDeletedAndReadOnlyAsTheirType) {
  ASSERT_EQ(store.OpenKey(HKEY_CLASSES_ROOT, ".ftp", true), SettingsResult::Ok);
  // The empty value name is the key's default value.
  ASSERT_EQ(store.WriteString(HKEY_CLASSES_ROOT, ".ftp", "", "FtpScript"), SettingsResult::Ok);
  ASSERT_EQ(store.WriteInteger(HKEY_CLASSES_ROOT, ".ftp", "Count", 5), SettingsResult::Ok);
  EXPECT_TRUE(store.ValueExists(HKEY_CLASSES_ROOT, ".ftp", ""));
  std::int32_t n = 0;
  std::string s;
  // A read with the wrong type's reader gives WrongType and no conversion, even between Integer
  // and Binary.
  EXPECT_EQ(store.ReadInteger(HKEY_CLASSES_ROOT, ".ftp", "", n), SettingsResult::WrongType);
  EXPECT_EQ(store.ReadString(HKEY_CLASSES_ROOT, ".ftp", "Count", s), SettingsResult::WrongType);
  EXPECT_EQ(store.ReadBinary(HKEY_CLASSES_ROOT, ".ftp", "Count", s), SettingsResult::WrongType);
  EXPECT_EQ(store.ReadInteger(HKEY_CLASSES_ROOT, ".ftp", "count", n), SettingsResult::Ok);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(store.DeleteValue(HKEY_CLASSES_ROOT, ".ftp", "Count"), SettingsResult::Ok);
  EXPECT_FALSE(store.ValueExists(HKEY_CLASSES_ROOT, ".ftp", "Count"));
  // A second delete, a missing value and a missing key all give NotFound.
  EXPECT_EQ(store.DeleteValue(HKEY_CLASSES_ROOT, ".ftp", "Count"), SettingsResult::NotFound);
  EXPECT_EQ(store.ReadString(HKEY_CLASSES_ROOT, ".ftp", "Missing", s), SettingsResult::NotFound);
  EXPECT_EQ(store.ReadString(HKEY_CLASSES_ROOT, "NoKey", "", s), SettingsResult::NotFound);
}

TEST_F(SettingsTest, DeletingAKeyTakesItsSubkeysButNeverTheRoot) {
  ASSERT_EQ(store.OpenKey(HKEY_CLASSES_ROOT, "FtpScript\\shell\\open\\command", true), SettingsResult::Ok);
  ASSERT_EQ(store.OpenKey(HKEY_CLASSES_ROOT, "FtpScript\\DefaultIcon", true), SettingsResult::Ok);
  ASSERT_EQ(store.OpenKey(HKEY_CLASSES_ROOT, "Other", true), SettingsResult::Ok);
  ASSERT_EQ(store.WriteString(HKEY_CLASSES_ROOT, "FtpScript\\shell\\open\\command", "", "run %1"),
            SettingsResult::Ok);
  // The key name is matched without regard to case, and the whole subtree under shell goes.
  // FtpScript and its DefaultIcon sibling stay, and the empty name is refused as BadName, so a
  // root cannot be deleted.
  EXPECT_EQ(store.DeleteKey(HKEY_CLASSES_ROOT, "ftpscript\\SHELL"), SettingsResult::Ok);
  EXPECT_FALSE(store.KeyExists(HKEY_CLASSES_ROOT, "FtpScript\\shell\\open\\command"));
  EXPECT_TRUE(store.KeyExists(HKEY_CLASSES_ROOT, "FtpScript\\DefaultIcon"));
  EXPECT_EQ(store.DeleteKey(HKEY_CLASSES_ROOT, "FtpScript\\shell"), SettingsResult::NotFound);
  EXPECT_EQ(store.DeleteKey(HKEY_CLASSES_ROOT, ""), SettingsResult::BadName);
  std::vector<std::string> names;
  EXPECT_EQ(store.SubKeyNames(HKEY_CLASSES_ROOT, "", names), SettingsResult::Ok);
  EXPECT_EQ(names, (std::vector<std::string>{"FtpScript", "Other"}));
}

TEST_F(SettingsTest, BadNamesAndRootsAreRefused) {
  std::string s;
  // 0x12345 is not one of the known roots, so it is refused as BadName like a bad key name.
  EXPECT_EQ(store.OpenKey(0x12345, "Software", true), SettingsResult::BadName);
  // A 256-character key or value name is refused, as is a name with a line break.
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, std::string(256, 'k'), true), SettingsResult::BadName);
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, "line\nbreak", true), SettingsResult::BadName);
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, key, true), SettingsResult::Ok);
  EXPECT_EQ(store.WriteString(HKEY_CURRENT_USER, key, std::string(256, 'v'), "x"), SettingsResult::BadName);
  // Data one byte over kMaxSettingsDataLength is refused. So is a value-initialised SettingsValue.
  EXPECT_EQ(
      store.WriteString(HKEY_CURRENT_USER, key, "big", std::string(plat::kMaxSettingsDataLength + 1, 'x')),
      SettingsResult::BadName);
  EXPECT_EQ(store.WriteValue(HKEY_CURRENT_USER, key, "none", SettingsValue{}), SettingsResult::BadName);
}

TEST_F(SettingsTest, OneFilePerRootUnderTheConfigFolderWithDamagedLinesSkipped) {
  EXPECT_EQ(store.Folder(), home.Dir().File("config") + "/vantorel/registry");
  ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "A", true), SettingsResult::Ok);
  std::string file = store.Folder() + "/HKEY_LOCAL_MACHINE.settings";
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The first create writes the root's file with mode 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The file is rewritten behind the store's back, with CRLF line endings. The lines skipped are:
  // an unterminated string, dword:12 (the good line uses eight hex digits), hex:0g with a non-hex
  // digit, a section header without its closing bracket, and a line of garbage.
  home.Dir().Write("config/vantorel/registry/HKEY_LOCAL_MACHINE.settings",
                   "[A]\r\n\"Good\"=\"yes\"\r\n\"Bad\"=\"unterminated\r\n\"Num\"=dword:12\r\n"
                   "\"Hex\"=hex:0g\r\n[B\\C\r\ngarbage\r\n\"Late\"=dword:0000000a\r\n");
  std::string s;
  std::int32_t n = 0;
  EXPECT_EQ(store.ReadString(HKEY_LOCAL_MACHINE, "A", "Good", s), SettingsResult::Ok);
  EXPECT_EQ(s, "yes");
  for (const char* bad : {"Bad", "Num", "Hex"}) {
    EXPECT_FALSE(store.ValueExists(HKEY_LOCAL_MACHINE, "A", bad)) << bad;
  }
  // The broken section header leaves no section open, so "Late" belongs nowhere.
  EXPECT_FALSE(store.ValueExists(HKEY_LOCAL_MACHINE, "A", "Late"));
  EXPECT_EQ(store.ReadInteger(HKEY_LOCAL_MACHINE, "A", "Late", n), SettingsResult::NotFound);

  // A file one byte over kMaxSettingsFileSize makes even opening the root without create fail as
  // IoError.
  home.Dir().Write("config/vantorel/registry/HKEY_USERS.settings",
                   std::string(plat::kMaxSettingsFileSize + 1, ';'));
  EXPECT_EQ(store.OpenKey(HKEY_USERS, "", false), SettingsResult::IoError);
}

TEST_F(SettingsTest, ShellFoldersReadAsDefaultsUntilWritten) {
  std::string s;
  // The value reads back although it was never stored, and the path leading to the key reports as
  // existing.
  ASSERT_EQ(store.ReadString(HKEY_CURRENT_USER, plat::kShellFoldersKey, "SendTo", s), SettingsResult::Ok);
  EXPECT_EQ(s, home.Dir().File("data") + "/applications/vantorel-sendto");
  EXPECT_TRUE(store.KeyExists(HKEY_CURRENT_USER, "Software\\Microsoft"));
  // The trailing slash written here is dropped by GetShellFolderPath, and the lookup name "sendto"
  // matches "SendTo" regardless of case.
  ASSERT_EQ(store.WriteString(HKEY_CURRENT_USER, plat::kShellFoldersKey, "SendTo", "/elsewhere/"),
            SettingsResult::Ok);
  EXPECT_EQ(plat::GetShellFolderPath("sendto"), "/elsewhere");
  // Deleting the stored value brings the default back.
  ASSERT_EQ(store.DeleteValue(HKEY_CURRENT_USER, plat::kShellFoldersKey, "SendTo"), SettingsResult::Ok);
  EXPECT_EQ(plat::GetShellFolderPath("SendTo"), home.Dir().File("data") + "/applications/vantorel-sendto");
  // Defaults are never written out: the file holds only what was stored.
  ASSERT_EQ(store.WriteString(HKEY_CURRENT_USER, plat::kShellFoldersKey, "Desktop", "/d"),
            SettingsResult::Ok);
  // The file holds the one value written and none of the defaults, such as Favorites.
  std::string file = testsupport::ReadFile(store.Folder() + "/HKEY_CURRENT_USER.settings");
  EXPECT_NE(file.find("\"Desktop\"=\"/d\""), std::string::npos);
  EXPECT_EQ(file.find("Favorites"), std::string::npos);
}

}  // namespace
