// mimeapps.list's removed associations as the Send-To items use them: an item listed for a type, and
// taken out again, with every other line of the file kept.
#include "platform/sys/FileTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

TEST(FileTypes, RemovedAssociationsAreAddedAndDroppedKeepingTheRest) {
  const std::string type = "application/octet-stream";
  struct Case {
    const char* name;
    std::string before;
    bool removed;
    std::string after;
  };
  // Adding creates the group at the end, after a blank line when other groups exist, or appends to
  // the key's list, which always ends with ";"; an item already listed moves to the end instead of
  // appearing twice. Dropping the only item removes the key's line but keeps the group header, and
  // a file without the key comes back unchanged.
  const std::vector<Case> cases = {
      {"new file", "", true, "[Removed Associations]\napplication/octet-stream=x.desktop;\n"},
      {"group added after others", "[Default Applications]\ntext/plain=v.desktop\n", true,
       "[Default Applications]\ntext/plain=v.desktop\n\n[Removed Associations]\n"
       "application/octet-stream=x.desktop;\n"},
      {"joins a list", "[Removed Associations]\napplication/octet-stream=a.desktop;\n", true,
       "[Removed Associations]\napplication/octet-stream=a.desktop;x.desktop;\n"},
      {"listed once", "[Removed Associations]\napplication/octet-stream=x.desktop;a.desktop\n", true,
       "[Removed Associations]\napplication/octet-stream=a.desktop;x.desktop;\n"},
      {"key added in the group", "[Removed Associations]\ntext/plain=a.desktop;\n\n[Other]\nk=v\n", true,
       "[Removed "
       "Associations]\ntext/plain=a.desktop;\napplication/octet-stream=x.desktop;\n\n[Other]\nk=v\n"},
      {"dropped, others kept", "[Removed Associations]\napplication/octet-stream=a.desktop;x.desktop;\n",
       false, "[Removed Associations]\napplication/octet-stream=a.desktop;\n"},
      {"last one dropped", "[Removed Associations]\napplication/octet-stream=x.desktop;\ntext/plain=b;\n",
       false, "[Removed Associations]\ntext/plain=b;\n"},
      {"nothing to drop", "[Default Applications]\ntext/plain=v.desktop\n", false,
       "[Default Applications]\ntext/plain=v.desktop\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::SetRemovedAssociation(c.before, type, "x.desktop", c.removed), c.after) << c.name;
  }
}

// A reader of mimeapps.list takes the last of a key's lines and merges groups of one name: every line of
// the key in every such group is edited, or a later one would undo the edit.
TEST(FileTypes, EveryLineOfTheKeyIsEdited) {
  // The key appears with blanks around "=", in capitals, and in two groups of each name, so
  // matching must ignore case and blanks and visit every group.
  const std::string file =
      "[Default Applications]\napplication/x-s = a.desktop\nAPPLICATION/X-S=b.desktop\n\n"
      "[Removed Associations]\napplication/x-s=x.desktop;\n[Default "
      "Applications]\napplication/x-s=c.desktop\n"
      "[Removed Associations]\napplication/x-s=y.desktop;x.desktop;\n";
  // Every matching line of every [Default Applications] group, the capitalized one included, is
  // rewritten to the new value, and the removed-association lines are left alone.
  EXPECT_EQ(plat::SetDefaultApplication(file, "application/x-s", "new.desktop"),
            "[Default Applications]\napplication/x-s=new.desktop\napplication/x-s=new.desktop\n\n"
            "[Removed Associations]\napplication/x-s=x.desktop;\n[Default Applications]\n"
            "application/x-s=new.desktop\n[Removed Associations]\napplication/x-s=y.desktop;x.desktop;\n");
  // The first removed line listed only x.desktop, so it goes whole; the second keeps y.desktop;
  // and the default lines are untouched.
  EXPECT_EQ(plat::SetRemovedAssociation(file, "application/x-s", "x.desktop", false),
            "[Default Applications]\napplication/x-s = a.desktop\nAPPLICATION/X-S=b.desktop\n\n"
            "[Removed Associations]\n[Default Applications]\napplication/x-s=c.desktop\n"
            "[Removed Associations]\napplication/x-s=y.desktop;\n");
  // Adding appends the item to each group's own list.
  EXPECT_EQ(plat::SetRemovedAssociation("[Removed Associations]\napplication/x-s=a.desktop;\n"
                                        "[Removed Associations]\napplication/x-s=b.desktop;\n",
                                        "application/x-s", "x.desktop", true),
            "[Removed Associations]\napplication/x-s=a.desktop;x.desktop;\n"
            "[Removed Associations]\napplication/x-s=b.desktop;x.desktop;\n");
}

TEST(FileTypes, DesktopIdsNameEntriesUnderTheApplicationsFolder) {
  testsupport::TempHome home;
  // TempHome points XDG_DATA_HOME at its data folder, and the expectations show ids measured from
  // the applications folder inside it.
  const std::string applications = home.Path() + "/data/applications/";
  // Subfolder names are joined with "-" in front of the file name.
  EXPECT_EQ(plat::DesktopFileId(applications + "vantorel-sendto/Skyloft/Nightly.desktop"),
            "vantorel-sendto-Skyloft-Nightly.desktop");
  EXPECT_EQ(plat::DesktopFileId(applications + "plain.desktop"), "plain.desktop");
  // A path outside the applications folder has no id, which is the empty string.
  EXPECT_EQ(plat::DesktopFileId(home.Path() + "/elsewhere/x.desktop"), "");
}

}  // namespace
