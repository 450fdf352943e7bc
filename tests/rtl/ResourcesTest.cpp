// The resource registry: resources compiled in by the build (see CMakeLists.txt) and registered at run
// time.
#include <gtest/gtest.h>

#include "framework/rtl/Resources.h"
#include "tests/support/TempDir.h"

namespace {

// Resource 4001 is compared byte for byte with the file it was built from, so embedded zero bytes
// must survive. Names match case-insensitively, and "#4001" reaches the numbered entry. Each kind
// has its own table, and an unknown string number gives "" rather than an error.
TEST(Resources, CompiledInResourcesAreFoundByNumberAndName) {
  std::optional<std::string_view> data = FindResource(ResourceKind::Data, 4001);
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, testsupport::ReadFile(testsupport::SourceDir() + "/tests/data/rtl/resource.bin"))
      << "every byte of the file, zeros included";
  // LoadStr reads the string-kind resource 4002, and the quotes and backslash come back as plain
  // characters with no escaping left in them.
  EXPECT_EQ(LoadStr(4002), "Text with \"quotes\", a \\ and (Unknown)");
  ASSERT_TRUE(FindResource(ResourceKind::Data, "Test_Named"));
  EXPECT_EQ(FindResource(ResourceKind::Data, "test_named"), FindResource(ResourceKind::Data, "TEST_NAMED"));
  EXPECT_TRUE(FindResource(ResourceKind::Data, "#4001")) << "#n names the number n";
  EXPECT_FALSE(FindResource(ResourceKind::Bitmap, 4001)) << "kinds are separate";
  EXPECT_EQ(LoadStr(4999), "");
}

// A second registration under the same kind and number replaces the first. Unregistering returns
// true once and false when nothing is left, and a name matches on removal case-insensitively.
TEST(Resources, RegistrationAtRunTimeReplacesAndUnregisters) {
  RegisterResource(ResourceKind::String, 4100, "first");
  RegisterResource(ResourceKind::String, 4100, "second");
  EXPECT_EQ(LoadStr(4100), "second");
  RegisterResource(ResourceKind::Cursor, "MyCursor", "hand");
  EXPECT_EQ(FindResource(ResourceKind::Cursor, "MYCURSOR"), std::optional<std::string_view>("hand"));
  EXPECT_TRUE(UnregisterResource(ResourceKind::String, 4100));
  EXPECT_FALSE(UnregisterResource(ResourceKind::String, 4100));
  EXPECT_TRUE(UnregisterResource(ResourceKind::Cursor, "mycursor"));
  EXPECT_EQ(LoadStr(4100), "");
  // "#x1" is not "#" followed by digits, so it is looked up as a plain name, and no resource has
  // that name.
  EXPECT_FALSE(FindResource(ResourceKind::Data, "#x1")) << "not a number: an ordinary name";
}

}  // namespace
