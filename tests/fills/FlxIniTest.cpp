// The library's ini store: where each target puts a value, how sections are mapped, and the property
// setters. Values are read back through the settings store and the ini file themselves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "components/fills/flxini.h"
#include "components/fills/flxsysinf.h"
#include "framework/rtl/IniFiles.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/SettingsStore.h"
#include "tests/fills/FillsFixture.h"

namespace {

// Results are read straight from the settings store and the ini file, not only through the
// control's own ReadString, so the test proves where each write landed.
class FlxIniTest : public fillstest::FillsTest {
 protected:
  // Any result other than Ok comes back as "<missing>", so a deleted value and a value never
  // written compare the same.
  std::string StoreValue(HKEY root, const std::string& key, const std::string& name) {
    std::string value;
    plat::SettingsStore store;
    return store.ReadString(root, key, name, value) == plat::SettingsResult::Ok ? value : "<missing>";
  }
  std::string ProgramIni() const {
    // For example, a program at /x/tool gives Home() + "/config/vantorel/tool.INI"; only the file
    // name of ParamStr(0) is used.
    return Home() + "/config/vantorel/" + ExtractFileName(ParamStr(0)) + ".INI";
  }
};

TEST_F(FlxIniTest, RegistryTargetWritesUnderTheProgramKey) {
  TFlxIniCtrl store(nullptr);
  EXPECT_FALSE(store.UsesIniFile()) << "itAuto works on the registry";
  EXPECT_EQ(store.RegistryKey(), "Software\\Tool\\");
  // A section becomes a subkey of RegistryKey(): "Main" under "Software\Tool\" is
  // "Software\Tool\Main".
  store.WriteString("Main", "Pos", "200,0,1,100,50,740,530");
  EXPECT_EQ(StoreValue(HKEY_CURRENT_USER, "Software\\Tool\\Main", "Pos"), "200,0,1,100,50,740,530");
  EXPECT_EQ(store.ReadString("Main", "Pos", "d"), "200,0,1,100,50,740,530");
  EXPECT_EQ(store.ReadString("Main", "Missing", "d"), "d");
  EXPECT_EQ(store.ReadString("Nowhere", "Missing", "d"), "d") << "a missing key is made, the value defaults";

  // "#ROOT" writes to the key itself, without a section subkey.
  store.WriteString("#ROOT", "AtKey", "root");
  EXPECT_EQ(StoreValue(HKEY_CURRENT_USER, "Software\\Tool", "AtKey"), "root") << "#ROOT is the key itself";
  EXPECT_EQ(store.ReadString("#ROOT", "AtKey", ""), "root");
  EXPECT_EQ(store.SectionName(""), "Common") << "the last mapped name is empty, so there is none";
  // This read maps "Main", so "Main" becomes the last section, and the blank name at 201 reuses
  // it.
  store.ReadString("Main", "Pos", "");
  EXPECT_EQ(store.SectionName(" "), "Main") << "a blank section takes the last one";

  store.DeleteKey("Main", "Pos");
  EXPECT_EQ(StoreValue(HKEY_CURRENT_USER, "Software\\Tool\\Main", "Pos"), "<missing>");

  // The key is the path with a backslash appended, and the root changes the hive that 210 reads
  // from.
  store.SetRegPath("Software\\Other");
  store.SetRegRoot(rpLocalMachine);
  EXPECT_EQ(store.RegistryKey(), "Software\\Other\\");
  store.WriteString("S", "K", "v");
  EXPECT_EQ(StoreValue(HKEY_LOCAL_MACHINE, "Software\\Other\\S", "K"), "v");

  // With a blank path, the key is built from the application object's RegPrefix: "Software\" +
  // "Maker" + "\Tool\".
  CreateFlxApplication()->RegPrefix = "Maker";
  store.SetRegPath("  ");
  EXPECT_EQ(store.RegistryKey(), "Software\\Maker\\Tool\\") << "a blank path: the application object's";
}

TEST_F(FlxIniTest, IniTargetFilesAndSections) {
  TFlxIniCtrl store(nullptr);
  store.SetTarget(itIniFile);
  EXPECT_TRUE(store.UsesIniFile());
  EXPECT_EQ(store.IniFileName(), ProgramIni()) << "the program's name with .INI in the Windows folder";
  store.WriteString("Main", "Width", "640");
  EXPECT_EQ(TIniFile(ProgramIni()).ReadString("Main", "Width", ""), "640");
  // Only the permission bits are compared: 0600 is read and write for the owner alone.
  struct stat st {};
  ASSERT_EQ(stat(ProgramIni().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "private, as files of the Windows folder are";

  // A name without an extension gets ".INI", and a name that already has an extension keeps it.
  store.SetIniFile("Settings");
  EXPECT_EQ(store.IniFile(), "Settings.INI") << "\".INI\" keeps its capitals";
  store.SetIniFile("keep.cfg");
  EXPECT_EQ(store.IniFile(), "keep.cfg");
  std::string fixed = Home() + "/elsewhere/fixed.ini";
  ForceDirectories(ExtractFileDir(fixed));
  store.SetIniFile(fixed);
  store.SetIniPrefix(ppFixed);
  EXPECT_EQ(store.IniFileName(), fixed);
  // ppProgram keeps only the file name, "fixed.ini", and places it in the program's folder.
  store.SetIniPrefix(ppProgram);
  EXPECT_EQ(store.IniFileName(), ExtractFilePath(ParamStr(0)) + "fixed.ini");
  // The fixed path is set back so that the following writes land in `fixed`, which 246 and 248
  // read.
  store.SetIniPrefix(ppFixed);

  // Section mapping of the ini target.
  EXPECT_EQ(store.SectionName("Main"), "Main") << "Common";
  // With Common off, each section gets "." and the user name appended, so "Main" is written as
  // "Main.Ann".
  store.SetCommon(false);
  store.SetUser("Ann");
  store.WriteString("Main", "Key", "ann's");
  EXPECT_EQ(TIniFile(fixed).ReadString("Main.Ann", "Key", ""), "ann's");
  store.WriteString("", "Next", "same section");
  EXPECT_EQ(TIniFile(fixed).ReadString("Main.Ann", "Next", ""), "same section")
      << "a blank section uses the last mapped one";
  store.SetNetUser(true);
  EXPECT_EQ(store.User(), GetNetUserName()) << "turning NetUser on copies the user name";
  // While NetUser is on, the user set here is not used; the section takes the network user name.
  store.SetUser("Bob");
  EXPECT_EQ(store.SectionName("Main"), "Main." + GetNetUserName()) << "the network user, asked anew";
  EXPECT_EQ(store.ReadString("Main", "Missing", "dflt"), "dflt");
  // DeleteKey maps its section like any other call, so "#ROOT" becomes the last section and the
  // blank name at 256 reuses it.
  store.DeleteKey("#ROOT", "X");
  EXPECT_EQ(store.SectionName(""), "#ROOT." + GetNetUserName()) << "#ROOT means nothing to ini files";

  TFlxIniCtrl fresh(nullptr);
  // With no earlier mapping, a blank name falls back to "Common".
  EXPECT_EQ(fresh.SectionName(""), "Common") << "a blank section before any other";
}

TEST_F(FlxIniTest, SetterRules) {
  TFlxIniCtrl store(nullptr);
  // 16 is the default.
  EXPECT_EQ(store.MaxEntries(), 16);
  store.SetMaxEntries(40);
  EXPECT_EQ(store.MaxEntries(), 40);
  store.SetAlphaCounter(true);
  EXPECT_EQ(store.MaxEntries(), 26) << "turning AlphaCounter on caps the entries";
  store.SetMaxEntries(27);
  EXPECT_EQ(store.MaxEntries(), 26) << "refused above 26";
  store.SetMaxEntries(20);
  EXPECT_EQ(store.MaxEntries(), 20);
  // Once AlphaCounter is off the cap no longer applies, and 200 is accepted.
  store.SetAlphaCounter(false);
  store.SetMaxEntries(200);
  EXPECT_EQ(store.MaxEntries(), 200);

  store.SetTarget(itRegistry);
  EXPECT_FALSE(store.UsesIniFile());
  store.SetTarget(itIniFile);
  EXPECT_TRUE(store.UsesIniFile());
  // itAuto behaves like the registry target.
  store.SetTarget(itAuto);
  EXPECT_FALSE(store.UsesIniFile());

  EXPECT_EQ(RegRootKeyHandle(rpClassesRoot), HKEY_CLASSES_ROOT);
  EXPECT_EQ(RegRootKeyHandle(rpCurrentConfig), 0x80000005u);
  EXPECT_EQ(RegRootKeyHandle(rpDynData), 0x80000006u);
  // GetPropValue reads a published property by name and returns an enum value as its identifier,
  // so these are the defaults of a new control.
  EXPECT_EQ(GetPropValue(store, "IniPrefix"), "ppWindows");
  EXPECT_EQ(GetPropValue(store, "Target"), "itAuto");
  EXPECT_EQ(GetPropValue(store, "RegRoot"), "rpCurrentUser");
}

}  // namespace
