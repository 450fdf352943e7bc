// TRegistry and TRegIniFile over the settings store, in a temporary home.
#include <gtest/gtest.h>

#include <memory>

#include "framework/rtl/Registry.h"
#include "platform/sys/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using V = std::vector<std::string>;

// Copies the strings in index order, for comparison with vectors.
V Lines(const TStrings& list) {
  V out;
  for (int i = 0; i < list.Count(); ++i) {
    out.push_back(list[i]);
  }
  return out;
}

class RegistryTest : public ::testing::Test {
 protected:
  // Each test gets its own home, so the settings store starts empty and nothing carries over
  // between tests.
  testsupport::TempHome fHome;
};

TEST_F(RegistryTest, OpensKeysRelativeToTheOpenKeyOrFromTheRoot) {
  TRegistry reg;
  // A new TRegistry starts on HKEY_CURRENT_USER with no key open, shown as 0.
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_FALSE(reg.OpenKey("Software\\Tool", false)) << "a missing key is not made without canCreate";
  ASSERT_TRUE(reg.OpenKey("Software\\Tool", true));
  EXPECT_NE(reg.CurrentKey(), 0u);
  EXPECT_EQ(reg.CurrentPath(), "Software\\Tool");

  // A path without a leading backslash is opened relative to the open key, and a trailing
  // backslash is dropped. A leading backslash starts from the root.
  ASSERT_TRUE(reg.OpenKey("Sub\\Deeper\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Tool\\Sub\\Deeper");
  ASSERT_TRUE(reg.OpenKey("\\Software", false));
  EXPECT_EQ(reg.CurrentPath(), "Software");
  EXPECT_TRUE(reg.KeyExists("Tool\\Sub"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Tool\\Sub\\Deeper"));
  // KeyExists follows the same rule, and "Sub" does not exist directly under Software.
  EXPECT_FALSE(reg.KeyExists("Sub"));
  EXPECT_TRUE(reg.HasSubKeys());

  ASSERT_TRUE(reg.OpenKey("\\", false)) << "the root key itself";
  EXPECT_EQ(reg.CurrentPath(), "");
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), 0u);

  // DeleteKey takes the subkeys with it. A second delete, and any delete of the root, return
  // false.
  EXPECT_TRUE(reg.DeleteKey("Software\\Tool"));
  EXPECT_FALSE(reg.KeyExists("Software\\Tool\\Sub"));
  EXPECT_FALSE(reg.DeleteKey("Software\\Tool"));
  EXPECT_FALSE(reg.DeleteKey("\\")) << "the root stays";
}

TEST_F(RegistryTest, TypedValuesRoundTripAndWrongTypesRaise) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Tool", true));
  // The backslash and the quotes must survive storage unchanged.
  reg.WriteString("Name", "value with \\ and \"quotes\"");
  reg.WriteInteger("Count", -7);
  reg.WriteBool("Flag", true);
  reg.WriteFloat("Margin", 12.75);
  const unsigned char blob[] = {0, 1, 2, 0xFF};
  reg.WriteBinaryData("Blob", blob, sizeof blob);

  TRegistry other;  // a second object reads what the first wrote
  ASSERT_TRUE(other.OpenKeyReadOnly("Software\\Tool"));
  EXPECT_EQ(other.ReadString("Name"), "value with \\ and \"quotes\"");
  EXPECT_EQ(other.ReadInteger("Count"), -7);
  EXPECT_TRUE(other.ReadBool("Flag"));
  EXPECT_DOUBLE_EQ(other.ReadFloat("Margin"), 12.75);
  unsigned char back[8] = {};
  // The byte count is returned, and the buffer may be larger than the data.
  EXPECT_EQ(other.ReadBinaryData("Blob", back, sizeof back), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 4), std::string("\0\1\2\xFF", 4));
  EXPECT_EQ(other.GetDataSize("Name"), 26) << "25 characters and the terminating zero";
  // An integer takes 4 bytes, and a missing value reports -1.
  EXPECT_EQ(other.GetDataSize("Count"), 4);
  EXPECT_EQ(other.GetDataSize("Missing"), -1);
  EXPECT_EQ(other.GetDataType("Blob"), rdBinary);
  EXPECT_EQ(other.GetDataType("Missing"), rdUnknown);
  EXPECT_EQ(other.ReadString("Missing"), "") << "a missing text reads empty";

  struct Fault {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // Each failure raises ERegistryException with the value's name in its message. The cases are a
  // missing integer, a wrong type, too small a buffer, and a write through a key opened read-only.
  std::vector<Fault> faults = {
      {"missing integer", [&] { other.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
      {"text as integer", [&] { other.ReadInteger("Name"); }, "Invalid data type for 'Name'"},
      {"integer as text", [&] { other.ReadString("Count"); }, "Invalid data type for 'Count'"},
      {"blob as float", [&] { other.ReadFloat("Blob"); }, "Invalid data type for 'Blob'"},
      {"blob too large", [&] { other.ReadBinaryData("Blob", back, 2); }, "Failed to get data for 'Blob'"},
      {"write read-only", [&] { other.WriteString("Name", "x"); }, "Failed to set data for 'Name'"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    try {
      f.call();
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), f.message);
    }
  }
  // Deleting through the read-only key returns false instead of raising.
  EXPECT_FALSE(other.DeleteValue("Name"));

  TStrings* names = new TStringList;
  std::unique_ptr<TStrings> owned(names);
  // Names come in the order they were written.
  reg.GetValueNames(*names);
  EXPECT_EQ(Lines(*names), (V{"Name", "Count", "Flag", "Margin", "Blob"}));
  EXPECT_TRUE(reg.DeleteValue("Count"));
  EXPECT_FALSE(reg.ValueExists("Count"));

  reg.CloseKey();
  EXPECT_THROW(reg.WriteString("Name", "x"), ERegistryException) << "no key is open";
  // With no key open, ValueExists returns false rather than raising.
  EXPECT_FALSE(reg.ValueExists("Name"));
}

TEST_F(RegistryTest, RootKeysAreSeparateAndChangingTheRootClosesTheKey) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Shared", true));
  reg.WriteString("Where", "user");
  // SetRootKey closes the open key. Each root holds its own tree, so Shared is not seen under
  // HKEY_CLASSES_ROOT.
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_FALSE(reg.KeyExists("Shared"));
  ASSERT_TRUE(reg.OpenKey(".ftp", true));
  // An empty name writes the key's default value, which the store reads back under "".
  reg.WriteString("", "FTP scripts");
  plat::SettingsStore store;
  std::string text;
  ASSERT_EQ(store.ReadString(HKEY_CLASSES_ROOT, ".ftp", "", text), plat::SettingsResult::Ok);
  EXPECT_EQ(text, "FTP scripts");
}

TEST_F(RegistryTest, IniFileMapsSectionsToSubkeys) {
  {
    // The braces end this object before the reads below. FileName keeps the trailing backslash as
    // given.
    TRegIniFile ini("Software\\Tool\\");
    EXPECT_EQ(ini.FileName(), "Software\\Tool\\");
    EXPECT_EQ(ini.ReadString("Main", "Missing", "dflt"), "dflt");
    ini.WriteString("Main", "Name", "Ann");
    ini.WriteInteger("Main", "Width", 640);
    ini.WriteBool("Main", "Shown", true);
    // An empty section writes straight under the base key.
    ini.WriteString("", "AtKey", "root value");
    ini.WriteString("Other", "X", "1");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Tool\\Main", false));
  EXPECT_EQ(reg.ReadString("Name"), "Ann");
  EXPECT_EQ(reg.ReadString("Width"), "640") << "integers are stored as text";
  // An integer written by TRegistry with its own type, to show that the ini layer can read it too.
  reg.WriteInteger("Typed", 5);

  TRegIniFile ini("Software\\Tool");
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 0), 640);
  EXPECT_TRUE(ini.ReadBool("Main", "Shown", false));
  EXPECT_EQ(ini.ReadInteger("Main", "Typed", 0), 5) << "an integer value reads as its text";
  EXPECT_EQ(ini.ReadString("", "AtKey", ""), "root value");
  EXPECT_TRUE(ini.SectionExists("Main"));
  EXPECT_FALSE(ini.SectionExists("Nowhere"));
  EXPECT_TRUE(ini.ValueExists("Main", "Name"));

  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (V{"Main", "Other"}));
  ini.ReadSection("Main", list);
  EXPECT_EQ(Lines(list), (V{"Name", "Width", "Shown", "Typed"}));
  ini.ReadSectionValues("Main", list);
  EXPECT_EQ(Lines(list), (V{"Name=Ann", "Width=640", "Shown=1", "Typed=5"}));

  ini.DeleteKey("Main", "Name");
  EXPECT_FALSE(ini.ValueExists("Main", "Name"));
  ini.EraseSection("Other");
  EXPECT_FALSE(ini.SectionExists("Other"));
  ini.EraseSection("");
  EXPECT_TRUE(ini.ValueExists("", "AtKey")) << "an empty section does not erase the key itself";

  TCustomIniFile& asIni = ini;  // usable where an ini file is expected
  asIni.WriteString("Main", "Via", "base");
  EXPECT_EQ(asIni.ReadString("Main", "Via", ""), "base");
}

TEST_F(RegistryTest, IniFileOnAnotherRootWithLazyWriting) {
  // The root given here replaces HKEY_CURRENT_USER for every section.
  TRegIniFile ini("Software\\Machine", HKEY_LOCAL_MACHINE);
  ini.SetLazyWrite(true);
  ini.WriteString("S", "K", "v");
  EXPECT_EQ(ini.RootKey(), HKEY_LOCAL_MACHINE);
  plat::SettingsStore store;
  EXPECT_TRUE(store.ValueExists(HKEY_LOCAL_MACHINE, "Software\\Machine\\S", "K"))
      << "every write reaches the store at once";
  // Nothing lands under the current-user root.
  EXPECT_FALSE(store.KeyExists(HKEY_CURRENT_USER, "Software\\Machine"));
}

}  // namespace
