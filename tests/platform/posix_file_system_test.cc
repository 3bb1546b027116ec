#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/session_e2e.h"

namespace trellis {
namespace {

using testing::TempDir;

std::vector<std::string> readAll(RecordSource& source) {
  std::vector<std::string> records;
  std::string record;
  while (source.nextRecord(record) == ReadStatus::ok) records.push_back(record);
  return records;
}

TEST(PosixFileSystem, ExistingFilesAreFoundWhateverTheCaseOfTheirLastName) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("Sub"));
  dir.write("trellis.aut", "1\n");
  dir.write("Sub/Data.Dat", "2\n");
  PosixFileSystem files;
  struct Case {
    std::string asked;
    bool found;
  };
  const Case cases[] = {
      {dir.file("TRELLIS.AUT"), true},  {dir.file("trellis.aut"), true},
      {dir.file("Sub/DATA.DAT"), true}, {dir.file("SUB/DATA.DAT"), false},  // only the last name
      {dir.file("MISSING.DAT"), false}, {dir.file("Sub"), false},           // a folder is no file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.openText(c.asked) != nullptr, c.found) << c.asked;
    EXPECT_EQ(files.openBinary(c.asked) != nullptr, c.found) << c.asked;
  }
}

TEST(PosixFileSystem, DosTextReadsAsItsText) {
  TempDir dir;
  PosixFileSystem files;
  struct Case {
    std::string contents;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"1 2\r\n3 4\r\n\x1a", {"1 2", "3 4"}},
      {"a\n\nb", {"a", "", "b"}},  // a last line without its end still counts
      {"a\r\nb\x1a"
       "garbage\n",
       {"a", "b"}},
      {"\x1a", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    dir.write("T.DAT", c.contents);
    auto source = files.openText(dir.file("T.DAT"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(readAll(*source), c.records);
    std::string record;
    EXPECT_EQ(source->nextRecord(record), ReadStatus::endOfFile);
  }
}

TEST(PosixFileSystem, LongRecordsAreReadWhole) {
  TempDir dir;
  const std::string longLine(200000, '7');
  dir.write("LONG.DAT", longLine + "\r\nshort\n");
  PosixFileSystem files;
  auto source = files.openText(dir.file("LONG.DAT"));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(readAll(*source), (std::vector<std::string>{longLine, "short"}));
}

TEST(PosixFileSystem, CreateReplacesRemoveDeletesAndTheNullDeviceTakesAnything) {
  TempDir dir;
  dir.write("OUT.PLT", std::string(100, 'x'));
  PosixFileSystem files;
  auto sink = files.create(dir.file("OUT.PLT"));
  ASSERT_NE(sink, nullptr);
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_TRUE(sink->write(bytes));
  EXPECT_TRUE(sink->close());
  EXPECT_EQ(dir.read("OUT.PLT"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(files.create(dir.file("NO/SUCH/FOLDER.PLT")), nullptr);

  EXPECT_TRUE(files.remove(dir.file("OUT.PLT")));
  EXPECT_FALSE(dir.exists("OUT.PLT"));
  EXPECT_FALSE(files.remove(dir.file("OUT.PLT")));

  auto null = files.openNullDevice();
  ASSERT_NE(null, nullptr);
  null->writeRecord("gone", false);
}

TEST(PosixFileSystem, AFullDiskShowsInTheWriteOrCloseResult) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  PosixFileSystem files;
  auto sink = files.create("/dev/full");
  ASSERT_NE(sink, nullptr);
  const std::vector<std::uint8_t> record(12, 0);
  bool ok = sink->write(record);
  ok = sink->close() && ok;
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace trellis
