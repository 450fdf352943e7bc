// Streams: file streams (modes, sharing, errors, buffering), memory and string streams.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "framework/rtl/Classes.h"
#include "framework/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

namespace {

// Sizes the buffer as Size minus Position and fills it with one ReadBuffer, so the result runs
// from the current position to the end, and is "" at the end.
std::string ReadAll(TStream& s) {
  std::string out(static_cast<std::size_t>(s.Size() - s.Position()), '\0');
  s.ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  return out;
}

TEST(FileStream, CreateWriteReadSeek) {
  testsupport::TempDir dir;
  const std::string name = dir.File("a.bin");
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("hello world", 11);
    EXPECT_EQ(f.Position(), 11);
    EXPECT_EQ(f.Size(), 11);
    // "WORLD" overwrites the last five bytes, leaving the position at 11. Going back 11 from the
    // current position returns to 0, so ReadAll sees the whole file.
    f.Seek(0, soFromBeginning);
    char buffer[5];
    f.ReadBuffer(buffer, 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    f.Seek(-5, soFromEnd);
    f.WriteBuffer("WORLD", 5);
    f.Seek(-11, soFromCurrent);
    EXPECT_EQ(ReadAll(f), "hello WORLD");
  }
  EXPECT_EQ(testsupport::ReadFile(name), "hello WORLD");
  {
    TFileStream f(name, fmOpenReadWrite);
    f.SetPosition(6);
    f.WriteBuffer("w", 1);
    // The one-byte write at offset 6 leaves the position at 7. Truncating to 7 bytes keeps the
    // position at 7 and drops "orld".
    f.SetSize(7);
    EXPECT_EQ(f.Position(), 7);
    f.SetPosition(0);
    EXPECT_EQ(ReadAll(f), "hello w");
  }
  {
    TFileStream f(name, fmOpenRead);
    char c;
    f.Seek(0, soFromEnd);
    // At the end, Read reports 0 bytes, while ReadBuffer demands the full count and throws
    // EReadError. A stream opened with fmOpenRead rejects writes with EWriteError.
    EXPECT_EQ(f.Read(&c, 1), 0);
    EXPECT_THROW(f.ReadBuffer(&c, 1), EReadError);
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
}

// 200000 one-byte writes check that buffered bytes all reach the file, in order, by the time the
// stream is destroyed.
TEST(FileStream, ManySmallReadsAndWritesStayConsistent) {
  testsupport::TempDir dir;
  const std::string name = dir.File("small.bin");
  std::string expected;
  {
    TFileStream f(name, fmCreate);
    for (int i = 0; i < 200000; ++i) {
      char c = static_cast<char>('a' + i % 26);
      f.WriteBuffer(&c, 1);
      expected += c;
    }
    EXPECT_EQ(f.Size(), 200000);
  }
  EXPECT_EQ(testsupport::ReadFile(name), expected);
  TFileStream f(name, fmOpenReadWrite);
  std::string got;
  for (int i = 0; i < 100000; ++i) {
    char c;
    f.ReadBuffer(&c, 1);
    got += c;
  }
  EXPECT_EQ(got, expected.substr(0, 100000));
  // A write in the middle of buffered reading lands at the logical position.
  f.WriteBuffer("XYZ", 3);
  char c;
  f.ReadBuffer(&c, 1);
  EXPECT_EQ(c, expected[100003]);
  f.Seek(99999, soFromBeginning);
  char four[4];
  f.ReadBuffer(four, 4);
  EXPECT_EQ(std::string(four, 4), std::string(1, expected[99999]) + "XYZ");
  // A large read straight past the buffer.
  f.SetPosition(10);
  std::string big(150000, '\0');
  f.ReadBuffer(big.data(), 150000);
  std::string want = expected.substr(10, 150000);
  // The 150000 bytes from offset 10 cover the overwrite, which sits at 100000 - 10 = 99990 within
  // the read range.
  want.replace(100000 - 10, 3, "XYZ");
  EXPECT_EQ(big, want);
}

// Each message quotes the path and then appends the system's error text. A missing folder under
// fmCreate raises EFCreateError, not EFOpenError.
TEST(FileStream, ErrorsCarryTheReason) {
  testsupport::TempDir dir;
  try {
    TFileStream f(dir.File("missing.txt"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir.File("missing.txt") + "\". No such file or directory");
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
  }
  try {
    TFileStream f(dir.File("no/such/folder.txt"), fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot create file \"" + dir.File("no/such/folder.txt") + "\". No such file or directory");
  }
  try {
    TFileStream f(dir.Path(), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("Is a directory"), std::string::npos);
  }
}

// An exclusive holder blocks a deny-write opener, but a deny-none open still succeeds. Two
// deny-write readers can coexist, while an exclusive read-write open fails until both readers are
// destroyed.
TEST(FileStream, SharingFlagsLockAgainstEachOther) {
  testsupport::TempDir dir;
  const std::string name = dir.Write("shared.txt", "data");
  {
    TFileStream exclusive(name, fmOpenRead | fmShareExclusive);
    EXPECT_THROW(TFileStream(name, fmOpenRead | fmShareDenyWrite), EFOpenError);
    EXPECT_NO_THROW(TFileStream(name, fmOpenRead | fmShareDenyNone));
  }
  {
    TFileStream reader1(name, fmOpenRead | fmShareDenyWrite);
    TFileStream reader2(name, fmOpenRead | fmShareDenyWrite);
    try {
      TFileStream writer(name, fmOpenReadWrite | fmShareExclusive);
      FAIL();
    } catch (const EFOpenError& e) {
      EXPECT_NE(e.Message().find("being used by another process"), std::string::npos);
    }
  }
  EXPECT_NO_THROW(TFileStream(name, fmOpenReadWrite | fmShareExclusive));
}

TEST(FileStream, CreateRightsAndCopyFrom) {
  testsupport::TempDir dir;
  {
    // The third argument sets the permission bits of the new file, checked below through the low
    // nine bits of stat's mode.
    TFileStream f(dir.File("private"), fmCreate, 0600);
    TStringStream source("0123456789");
    // A count of 0 copies the whole 10-byte source. After SetPosition(2), a count of 3 copies
    // "234", leaving the source at 5 with 5 bytes left, so asking for 100 throws EReadError.
    EXPECT_EQ(f.CopyFrom(source, 0), 10);
    source.SetPosition(2);
    EXPECT_EQ(f.CopyFrom(source, 3), 3);
    EXPECT_THROW(f.CopyFrom(source, 100), EReadError);
  }
  struct stat st {};
  ASSERT_EQ(stat(dir.File("private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(testsupport::ReadFile(dir.File("private")), "0123456789234");
}

// Read returns fewer bytes than asked at the end (1 of 3 from position 5). SetSize(3) pulls the
// position back from 6 to 3. Writing at 5 then fills bytes 3 and 4 with zeros, as the saved file
// shows.
TEST(MemoryStream, ReadWriteSizeAndFiles) {
  testsupport::TempDir dir;
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  m.Seek(2, soBeginning);
  char buffer[3];
  EXPECT_EQ(m.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "cde");
  EXPECT_EQ(m.Read(buffer, 3), 1);
  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  EXPECT_EQ(std::string(m.Memory(), 3), "abc");
  m.Seek(5, soFromBeginning);
  m.WriteBuffer("Z", 1);  // writing past the end fills the gap
  EXPECT_EQ(m.Size(), 6);
  m.SaveToFile(dir.File("m.bin"));
  TMemoryStream back;
  back.LoadFromFile(dir.File("m.bin"));
  EXPECT_EQ(std::string(back.Memory(), 6), std::string("abc\0\0Z", 6));
  back.Clear();
  EXPECT_EQ(back.Size(), 0);
  // ReadString advances the position to 2, so WriteString overwrites "z" rather than appending.
  TStringStream text("xyz");
  EXPECT_EQ(text.ReadString(2), "xy");
  text.WriteString("Q");
  EXPECT_EQ(text.DataString(), "xyQ");
}

}  // namespace
