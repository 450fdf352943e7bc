// TIniFile on the profile functions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "framework/rtl/IniFiles.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/Profile.h"
#include "tests/support/StringLists.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::LinesOf;

using V = std::vector<std::string>;

// The sample mixes CR LF endings, a comment, padded and quoted values, a line without '=' and a
// repeated Name key. It also has a later "[main]" that differs from "Main" only in case; the read
// tests show which of these are seen.
const char* const kSample =
    "; settings\r\n"
    "[Main]\r\n"
    "Name = Some Value  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Half=\"x\r\n"
    "Both=\"'x'\"\r\n"
    "Number=42\r\n"
    "Hex=0x1F\r\n"
    "Bad=12abc\r\n"
    "Flag=1\r\n"
    "Off=0\r\n"
    "Word=True\r\n"
    "no equals here\r\n"
    "Name=second\r\n"
    "\r\n"
    "[Other]\r\n"
    "Key=other\r\n"
    "Float=2.5\r\n"
    "\r\n"
    "[main]\r\n"
    "Late=ignored\r\n";

// The section and key to ask for, and the text ReadString must return when "default" is the
// fallback.
struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST(IniFile, ReadsWithTheProfileRules) {
  testsupport::TempDir dir;
  TIniFile ini(dir.Write("a.ini", kSample));
  // Section and key names match ignoring case and surrounding spaces. Values are trimmed unless
  // one matching pair of quotes, double or single, wraps them; that pair is stripped and the inner
  // spaces are kept. A lone opening quote stays. The first Name wins over "Name=second", keys of
  // the later "[main]" are never found, and a line without '=' gives no key.
  for (ReadCase c : {ReadCase{"Main", "Name", "Some Value"}, ReadCase{"MAIN", "name", "Some Value"},
                     ReadCase{" Main ", " Name ", "Some Value"}, ReadCase{"Main", "Quoted", "  padded  "},
                     ReadCase{"Main", "Single", "x"}, ReadCase{"Main", "Half", "\"x"},
                     ReadCase{"Main", "Both", "'x'"}, ReadCase{"Other", "Key", "other"},
                     ReadCase{"Main", "Late", "default"}, ReadCase{"Main", "Missing", "default"},
                     ReadCase{"Nowhere", "Name", "default"}, ReadCase{"Main", "no equals here", "default"}}) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
  }
  // Decimal and 0x hexadecimal both parse. "12abc" is not a number as a whole, so the default
  // comes back.
  EXPECT_EQ(ini.ReadInteger("Main", "Number", -1), 42);
  EXPECT_EQ(ini.ReadInteger("Main", "Hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger("Main", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Main", "Missing", 7), 7);
  // ReadBool reads the value as an integer: nonzero is true and zero is false. Any other text
  // returns the default, whatever it is, as the two "Word" reads show.
  EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
  EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
  EXPECT_TRUE(ini.ReadBool("Main", "Word", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("Main", "Word", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Other", "Float", 0), 2.5);
  // ReadFloat also returns the default for text that is not a number.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Other", "Key", 9), 9);
  EXPECT_TRUE(ini.ValueExists("main", "NUMBER"));
  EXPECT_FALSE(ini.ValueExists("main", "nothing"));
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_FALSE(ini.SectionExists("none"));
  // A file that does not exist reads as empty, without an error.
  TIniFile missing(dir.File("missing.ini"));
  EXPECT_EQ(missing.ReadString("a", "b", "d"), "d");
}

TEST(IniFile, ListsSectionsKeysAndValues) {
  testsupport::TempDir dir;
  TIniFile ini(dir.Write("a.ini", kSample));
  TStringList list;
  // The stale line proves that each list-reading call clears the list before filling it.
  list.Add("stale");
  // Each section name comes once, in file order, so "[main]" is not listed beside "Main".
  ini.ReadSections(list);
  EXPECT_EQ(LinesOf(list), (V{"Main", "Other"}));
  // Keys come from the first Main section only, in file order and each once, so Late and the
  // second Name are absent.
  ini.ReadSection("main", list);
  EXPECT_EQ(LinesOf(list),
            (V{"Name", "Quoted", "Single", "Half", "Both", "Number", "Hex", "Bad", "Flag", "Off", "Word"}));
  ini.ReadSectionValues("Other", list);
  EXPECT_EQ(LinesOf(list), (V{"Key=other", "Float=2.5"}));
  // The name=value lines let the list's Values lookup find "float" ignoring case.
  EXPECT_EQ(list.Values("float"), "2.5");
}

TEST(IniFile, RewritesKeepUnrelatedLines) {
  testsupport::TempDir dir;
  // The file has LF endings, comments, a '#' line and an indented key, to show what a rewrite
  // keeps.
  const std::string name = dir.Write("a.ini",
                                     "; comment\n"
                                     "[One]\n"
                                     "  A = 1\n"
                                     "# odd line\n"
                                     "B=2\n"
                                     "\n"
                                     "[Two]\n"
                                     "C=3");
  TIniFile ini(name);
  // The section and key match ignoring case, but the line is rewritten under the file's spelling
  // "A" and loses its indent. A new key goes after its section's last key, before the blank line.
  // A new section is appended after a blank line, and LF is used throughout, even on "C=3", which
  // had no ending.
  ini.WriteString("one", "a", "changed");
  ini.WriteInteger("One", "New", 5);
  ini.WriteBool("Two", "Flag", true);
  ini.WriteString("Three", "D", "four");
  EXPECT_EQ(testsupport::ReadFile(name),
            "; comment\n"
            "[One]\n"
            "A=changed\n"
            "# odd line\n"
            "B=2\n"
            "New=5\n"
            "\n"
            "[Two]\n"
            "C=3\n"
            "Flag=1\n"
            "\n"
            "[Three]\n"
            "D=four\n");
  // DeleteKey drops only that line, and a missing key changes nothing. EraseSection removes the
  // header, its keys and one of the blank lines next to them.
  ini.DeleteKey("ONE", "b");
  ini.DeleteKey("One", "missing");
  ini.EraseSection("two");
  EXPECT_EQ(testsupport::ReadFile(name),
            "; comment\n"
            "[One]\n"
            "A=changed\n"
            "# odd line\n"
            "New=5\n"
            "\n"
            "[Three]\n"
            "D=four\n");
  // Reads see the erased section as gone.
  EXPECT_EQ(ini.ReadString("Two", "C", "gone"), "gone");
  EXPECT_EQ(ini.ReadBool("Three", "Flag", false), false);
}

// Lines ended by a lone CR, as an old Mac editor leaves them: a change keeps every line, also an empty one
// ended by LF that a CR before it would join into one CR LF.
TEST(IniFile, LoneCarriageReturnsKeepTheLinesAfterThem) {
  testsupport::TempDir dir;
  // ";c" and "[Other]" end with a lone CR, and an empty line ended by LF alone follows
  // "[Registry]\r\n".
  const std::string name = dir.Write("cr.ini", ";c\r[Registry]\r\n\n[Other]\rk=1\rgone=1\r\nkept=1\n");
  TIniFile ini(name);
  // The new key goes right after the header, with the header's CR LF ending. The LF-only empty
  // line after it still stands on its own.
  ini.WriteBool("Registry", "Done FTP", true);
  EXPECT_EQ(testsupport::ReadFile(name),
            ";c\r[Registry]\r\nDone FTP=1\r\n\n[Other]\rk=1\rgone=1\r\nkept=1\n");
  // "gone=1\r\n" is removed whole. The rewritten "k" keeps its lone CR, and "kept" keeps its LF.
  ini.DeleteKey("Other", "gone");
  ini.WriteString("Other", "k", "2");
  EXPECT_EQ(testsupport::ReadFile(name), ";c\r[Registry]\r\nDone FTP=1\r\n\n[Other]\rk=2\rkept=1\n");
  // Deleting the key just before the LF-only empty line must keep that empty line apart, so [B]
  // stays separate from [A].
  TIniFile(dir.Write("gap.ini", "[A]\rx=1\ry=2\r\n\n[B]\n")).DeleteKey("A", "y");
  EXPECT_EQ(testsupport::ReadFile(dir.File("gap.ini")), "[A]\rx=1\r\n\n[B]\n");
}

TEST(IniFile, NewFileUsesCrLfAndRoundTripsValues) {
  testsupport::TempDir dir;
  // The file does not exist yet, so the first write creates it.
  TIniFile ini(dir.File("new.ini"));
  ini.WriteString("S", "Text", "  spaced  ");
  ini.WriteString("S", "Quoted", "\"q\"");
  // The float and the date are written with FloatToStr and DateToStr, so the expected text below
  // is built with the same functions.
  ini.WriteFloat("S", "F", 0.1);
  ini.WriteBool("S", "B", false);
  ini.WriteDate("S", "D", EncodeDate(2024, 3, 8));
  EXPECT_EQ(testsupport::ReadFile(dir.File("new.ini")),
            "[S]\r\nText=  spaced  \r\nQuoted=\"q\"\r\nF=" + FloatToStr(0.1) +
                "\r\nB=0\r\nD=" + DateToStr(EncodeDate(2024, 3, 8)) + "\r\n");
  EXPECT_EQ(ini.ReadString("S", "Text", ""), "spaced");  // values are trimmed on reading
  EXPECT_EQ(ini.ReadString("S", "Quoted", ""), "q");     // and one pair of quotes stripped
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 0), 0.1);
  EXPECT_EQ(ini.ReadDate("S", "D", 0), EncodeDate(2024, 3, 8));
  // An empty section name, or a value with a line break, is refused with EIniFileException.
  EXPECT_THROW(ini.WriteString("", "k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "k", "two\nlines"), EIniFileException);
  // A failed write leaves the file as it was.
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
}

TEST(IniFile, BareNamesGoToTheWindowsFolder) {
  testsupport::TempHome home;
  // TempHome supplies a fresh home, and WindowsFolder must be this config folder under it.
  const std::string folder = home.Path() + "/config/vantorel/";
  EXPECT_EQ(plat::WindowsFolder(), folder);
  TIniFile ini("zolbrand.ini");
  // A name without a folder is placed in WindowsFolder.
  EXPECT_EQ(ini.FullPath(), folder + "zolbrand.ini");
  EXPECT_EQ(ini.ReadString("A", "B", "none"), "none");
  struct stat st {};
  EXPECT_NE(stat(folder.c_str(), &st), 0);  // reading creates nothing
  // The first write creates the folder and a file readable and writable by its owner alone.
  ini.WriteString("ScriptMainScreen", "Panel1.Width", "120");
  ASSERT_EQ(stat((folder + "zolbrand.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ini.ReadInteger("scriptmainscreen", "panel1.width", 0), 120);
  // A rewrite keeps the mode, also a wider one set by the user.
  chmod((folder + "zolbrand.ini").c_str(), 0640);
  ini.WriteString("ScriptMainScreen", "Panel1.Width", "121");
  ASSERT_EQ(stat((folder + "zolbrand.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Profile, Functions) {
  testsupport::TempDir dir;
  // The file holds a "y" line without '=', an empty section B, and two sections named A that
  // differ in case.
  const std::string name = dir.Write("p.ini", "\xEF\xBB\xBF[A]\nx=1\nN=-12xyz\ny\n[B]\n[a]\nz=2\n");
  EXPECT_EQ(plat::GetPrivateProfileString("A", "x", "", name), "1");  // behind a byte-order mark
  // Here leading digits with their sign are read, so "-12xyz" gives -12, unlike ReadInteger on
  // "12abc". A key without '=' gives the default.
  EXPECT_EQ(plat::GetPrivateProfileInt("A", "N", 0, name), -12);
  EXPECT_EQ(plat::GetPrivateProfileInt("A", "x", 0, name), 1);
  EXPECT_EQ(plat::GetPrivateProfileInt("A", "y", 9, name), 9);
  // Names come once each, so "[a]" is not listed beside "A".
  EXPECT_EQ(plat::GetPrivateProfileSectionNames(name), (V{"A", "B"}));
  // The check ignores case and counts B although it has no keys, unlike TIniFile's SectionExists.
  EXPECT_TRUE(plat::PrivateProfileSectionExists("b", name));
  EXPECT_TRUE(TIniFile(name).ReadString("B", "k", "d") == "d");
  EXPECT_FALSE(TIniFile(name).SectionExists("B"));  // as the system: no keys, no section
  // Only the first A section is listed: z from "[a]" is absent, and "y" is not a key.
  EXPECT_EQ(plat::GetPrivateProfileKeys("a", name), (V{"x", "N"}));
  std::string error;
  EXPECT_TRUE(plat::ErasePrivateProfileSection("A", name, &error)) << error;
  EXPECT_EQ(testsupport::ReadFile(name), "[B]\n");  // both sections named A are gone
  // Keys containing '=' or starting with '[' are refused.
  EXPECT_FALSE(plat::WritePrivateProfileString("S", "k=v", "x", name, &error));
  EXPECT_FALSE(plat::WritePrivateProfileString("S", "[k", "x", name, &error));
  // Deleting from a missing file succeeds without creating it.
  EXPECT_TRUE(plat::DeletePrivateProfileKey("none", "none", dir.File("absent.ini"), &error));
  EXPECT_FALSE(FileExists(dir.File("absent.ini")));
  // A folder where a file should be cannot be written.
  EXPECT_FALSE(plat::WritePrivateProfileString("S", "k", "v", dir.Path(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// A settings file in memory, to show that the typed routines rest on ReadString/WriteString alone.
class MapIniFile : public TCustomIniFile {
 public:
  MapIniFile() : TCustomIniFile("memory") {}
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) const override {
    // Keys are the upper-cased section and ident joined by a newline, so lookups ignore case and a
    // section's keys sort together.
    auto it = fValues.find(UpperCase(section) + "\n" + UpperCase(ident));
    return it == fValues.end() ? defaultValue : it->second;
  }
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override {
    fValues[UpperCase(section) + "\n" + UpperCase(ident)] = value;
  }
  void ReadSection(const std::string& section, TStrings& strings) const override {
    strings.Clear();
    for (const auto& [key, value] : fValues) {
      // Keys starting with the upper-cased section and a newline are kept, and that prefix is cut
      // off by the section's length plus one, so the names come back upper-cased.
      if (key.rfind(UpperCase(section) + "\n", 0) == 0)
        strings.Add(key.substr(section.size() + 1));
    }
  }
  void ReadSections(TStrings& strings) const override { strings.Clear(); }
  void EraseSection(const std::string&) override {}
  void DeleteKey(const std::string&, const std::string&) override {}
  void UpdateFile() override {}

 private:
  std::map<std::string, std::string> fValues;
};

TEST(CustomIniFile, TypedValuesRestOnStrings) {
  MapIniFile ini;
  TCustomIniFile& settings = ini;
  // Each typed write ends up as text in the map, as the "-5" read back shows.
  settings.WriteInteger("S", "I", -5);
  settings.WriteBool("S", "B", true);
  settings.WriteFloat("S", "F", 1.25);
  EXPECT_EQ(settings.ReadString("s", "i", ""), "-5");
  EXPECT_EQ(settings.ReadInteger("S", "I", 0), -5);
  EXPECT_TRUE(settings.ReadBool("S", "B", false));
  EXPECT_DOUBLE_EQ(settings.ReadFloat("S", "F", 0), 1.25);
  // SectionExists, ValueExists and ReadSectionValues give right answers even though EraseSection,
  // DeleteKey and ReadSections do nothing here.
  EXPECT_TRUE(settings.SectionExists("S"));
  EXPECT_TRUE(settings.ValueExists("S", "f"));
  TStringList values;
  settings.ReadSectionValues("S", values);
  // Values finds "I" among the upper-cased names that ReadSection produced.
  EXPECT_EQ(values.Values("I"), "-5");
}

}  // namespace
