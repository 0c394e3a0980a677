/*
 * Tests WriteScript by comparing the file it leaves on disk, byte for byte, with text that
 * Expected assembles independently. Write turns a list of strings into the views the writer takes.
 * BufferText reads the shared ScriptBuffer, so it has to be called before another script is
 * assembled there. Names, ScriptSize and NamesForSize build lists whose script has a wanted
 * length, for the tests at the limit of the buffer. Where a write over an old script fails, the
 * tests check that its bytes are unchanged.
 */
#include "project/script/script_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos_file.h"
#include "project/script/script_buffer.h"
#include "project/script/script_format.h"
#include "support/project/script_test_support.h"

namespace project {

using namespace test_support;
namespace {

using test_support::ReadBytes;
using test_support::ScratchFolder;
using test_support::WriteBytes;

ScriptWriteResult Write(std::string_view path, const std::vector<std::string>& names,
                        std::int32_t boxes = 0) {
  // The views point into names, which outlives the call to WriteScript.
  std::vector<std::string_view> views(names.begin(), names.end());
  return WriteScript(path, views, boxes);
}

// Takes just the first BufLength() bytes, the part of the buffer in use.
std::string BufferText() {
  return std::string(reinterpret_cast<const char*>(ScriptBuffer.data()), BufLength());
}

// A script as it must stand on disk, spelled out piece by piece.
std::string Expected(const std::string& dirValue, const std::string& name, char key,
                     const std::string& entries) {
  // Puts in dirValue, name and entries as given: name must already be cut to eight characters, and
  // entries must begin with its own space, since FILES = is written here without one.
  return "# Script-Datei erzeugt mit ZELMO EDITOR\r\n" + std::string(script::kCommentLine) +
         "\r\n"
         "\r\n"
         "\r\n"
         "DIR   = " +
         dirValue +
         "\r\n"
         "\r\n"
         "PROJ  = $(DIR)" +
         name +
         ".DAT\r\n"
         "\r\n"
         "KEY   = " +
         std::string(1, key) +
         "\r\n"
         "\r\n"
         "FILES =" +
         entries + "\r\n\x7F";
}

// If the folder existed in either spelling, the write could succeed and leave a file in it, so the
// test is skipped then.
TEST(ScriptWriter, CompleteExampleForTheProjectFolder) {
  // The folder does not exist here, so the write fails; the text assembled for it stays in
  // the buffer and is what would have gone to disk.
  if (std::filesystem::exists("/PROJEKT") || std::filesystem::exists("/projekt"))
    GTEST_SKIP() << "a folder /PROJEKT exists on this machine";
  const ScriptWriteResult result = Write("C:\\PROJEKT\\TEST.SCT", {"ALPHA.TXT", "BETA.BIN"});
  EXPECT_EQ(result.status, ScriptWriteStatus::kWriteFailed);
  EXPECT_EQ(result.ioCode, dos::kPathNotFound);
  EXPECT_EQ(BufferText(), "# Script-Datei erzeugt mit ZELMO EDITOR\r\n" +
                              std::string(script::kCommentLine) +
                              "\r\n\r\n\r\n"
                              "DIR   = C:\\PROJEKT\\\r\n\r\n"
                              "PROJ  = $(DIR)TEST.DAT\r\n\r\n"
                              "KEY   = 0\r\n\r\n"
                              "FILES = $(DIR)ALPHA.TXT $(DIR)BETA.BIN\r\n"
                              "\x7F");
}

// The comment stands ahead of the keys. A key inside it would be the first match of a search, and
// a line end or end byte would break the comment off. The byte FF marks free space in the buffer
// and must not occur either.
TEST(ScriptWriter, CommentLineHoldsNoKeyAndNoLineEnd) {
  const std::string_view comment = script::kCommentLine;
  ASSERT_GE(comment.size(), 3u);
  EXPECT_EQ(comment.substr(0, 2), "# ");
  for (std::string_view key : {"DIR   = ", "PROJ  = $(DIR)", "KEY   = ", "FILES = ", "FILES ="})
    EXPECT_EQ(comment.find(key), std::string_view::npos) << key;
  for (char c : {'\r', '\n', '\x7F', '\xFF', ')'})
    EXPECT_EQ(comment.find(c), std::string_view::npos) << int(c);
}

// Three entries go on a line, and the continuation is written only when another name follows.
// Three names therefore give none, four and six give one, and seven give two.
TEST(ScriptWriter, FileListLayout) {
  struct Case {
    std::vector<std::string> names;
    std::string entries;
  };
  const Case cases[] = {
      {{"A.TXT"}, " $(DIR)A.TXT"},
      {{"ALPHA.TXT", "BETA.BIN"}, " $(DIR)ALPHA.TXT $(DIR)BETA.BIN"},
      {{"A.TXT", "B.TXT", "C.TXT"}, " $(DIR)A.TXT $(DIR)B.TXT $(DIR)C.TXT"},
      {{"A.TXT", "B.TXT", "C.TXT", "D.TXT"},
       " $(DIR)A.TXT $(DIR)B.TXT $(DIR)C.TXT\\\r\n\t $(DIR)D.TXT"},
      {{"A", "B", "C", "D", "E", "F"}, " $(DIR)A $(DIR)B $(DIR)C\\\r\n\t $(DIR)D $(DIR)E $(DIR)F"},
      {{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT", "G.TXT"},
       " $(DIR)A.TXT $(DIR)B.TXT $(DIR)C.TXT\\\r\n\t $(DIR)D.TXT $(DIR)E.TXT $(DIR)F.TXT\\\r\n\t "
       "$(DIR)G.TXT"},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    // Each case writes over the file of the one before, so bytes left from a longer script would
    // show as well.
    ASSERT_EQ(Write(dir.DosAsOnHost("TEST.SCT"), c.names).status, ScriptWriteStatus::kWritten);
    EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")),
              Expected(dir.DosDirAsOnHost(), "TEST", '0', c.entries));
  }
}

// The whole number counts, not its low bits: 257 has a low byte of 1 and 3 has its lowest bit set,
// yet both must give 0.
TEST(ScriptWriter, KeyIsOneOnlyForTheBoxValueOne) {
  ScratchFolder dir;
  for (std::int32_t boxes : {1, 0, 2, 3, -1, 257}) {
    SCOPED_TRACE(boxes);
    ASSERT_TRUE(Write(dir.DosAsOnHost("TEST.SCT"), {"A.TXT"}, boxes).ok());
    EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")),
              Expected(dir.DosDirAsOnHost(), "TEST", boxes == 1 ? '1' : '0', " $(DIR)A.TXT"));
  }
}

// The cut applies to the container named in the PROJ line. The script itself keeps its ten letters
// on disk.
TEST(ScriptWriter, ContainerNameIsTheScriptNameCutToEight) {
  ScratchFolder dir;
  ASSERT_TRUE(Write(dir.DosAsOnHost("LANGERNAME.SCT"), {"A.TXT"}).ok());
  EXPECT_EQ(ReadBytes(dir.Host("LANGERNAME.SCT")),
            Expected(dir.DosDirAsOnHost(), "LANGERNA", '0', " $(DIR)A.TXT"));
}

TEST(ScriptWriter, PathIsCutTo79Characters) {
  ScratchFolder dir;
  // The folder and the letters N together make exactly 79 characters, so the added .SCT falls off
  // and the file appears without an extension. The scratch folder's path must leave room for at
  // least eight letters, or the expected container name would not fit.
  const std::string name = std::string(79 - dir.DosDirAsOnHost().size(), 'N');
  ASSERT_TRUE(Write(dir.DosAsOnHost(name + ".SCT"), {"A.TXT"}).ok());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});
  EXPECT_EQ(ReadBytes(dir.Host(name)),
            Expected(dir.DosDirAsOnHost(), "NNNNNNNN", '0', " $(DIR)A.TXT"));
}

TEST(ScriptWriter, PathWithoutDirectoryGivesALoneBackslash) {
  ScratchFolder dir;
  const std::string folder = dir.DosDirAsOnHost();
  // The current directory belongs to the whole process, so it is changed in a child. Exit status 2
  // means the change of directory failed, 1 the write.
  const int status = test_support::RunInChild([&] {
                       if (dos::ChangeDirectory(folder.substr(0, folder.size() - 1)) != dos::kOk)
                         return 2;
                       return Write("TEST.SCT", {"A.TXT"}).ok() ? 0 : 1;
                     }).exitStatus;
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")), Expected("\\", "TEST", '0', " $(DIR)A.TXT"));
}

// An empty list is a request to delete. Both calls report kRemoved, so the status does not tell
// whether a script was there.
TEST(ScriptWriter, EmptyListDeletesTheScript) {
  ScratchFolder dir;
  WriteBytes(dir.Host("TEST.SCT"), "old script");
  ScriptWriteResult result = Write(dir.DosAsOnHost("TEST.SCT"), {});
  EXPECT_EQ(result.status, ScriptWriteStatus::kRemoved);
  EXPECT_TRUE(dir.Entries().empty());

  result = Write(dir.DosAsOnHost("TEST.SCT"), {});  // nothing there: nothing to do, nothing created
  EXPECT_EQ(result.status, ScriptWriteStatus::kRemoved);
  EXPECT_TRUE(dir.Entries().empty());
}

// A script that cannot be removed must come back as a failure with its DOS error code, and with
// its content untouched.
TEST(ScriptWriter, EmptyListOnAWriteProtectedScriptTellsTheCaller) {
  ScratchFolder dir;
  WriteBytes(dir.Host("TEST.SCT"), "old script");
  test_support::MakeReadOnly(dir.Host("TEST.SCT"));
  const ScriptWriteResult result = Write(dir.DosAsOnHost("TEST.SCT"), {});
  EXPECT_EQ(result.status, ScriptWriteStatus::kRemoveFailed);
  EXPECT_EQ(result.ioCode, dos::kAccessDenied);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")), "old script");
}

// A link planted under the name of the temporary file, dangling or not, is somebody else's
// name: the writer takes the next free one and nothing outside the folder is created.
TEST(ScriptWriter, LinksUnderTheTemporaryNameAreNeverFollowed) {
  ScratchFolder dir;
  ScratchFolder outside;
  WriteBytes(outside.Host("target.txt"), "precious");
  // The first link dangles: creating a file through it would make made.sct in the other folder.
  // The second leads to an existing file, which writing through it would overwrite.
  std::filesystem::create_symlink(outside.Host("made.sct"), dir.Host("ZSCT0000.TMP"));
  std::filesystem::create_symlink(outside.Host("target.txt"), dir.Host("ZSCT0001.TMP"));
  WriteBytes(dir.Host("TEST.SCT"), "old script");
  const ScriptWriteResult result = Write(dir.Dos("TEST.SCT"), {"A.TXT"}, 1);
  EXPECT_EQ(result.status, ScriptWriteStatus::kWritten);
  // symlink_status looks at the entry itself, so a link standing in the place of the script would
  // not pass as a regular file.
  EXPECT_TRUE(
      std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.Host("TEST.SCT"))));
  EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")), Expected(dir.DosDir(), "TEST", '1', " $(DIR)A.TXT"));
  EXPECT_FALSE(std::filesystem::exists(outside.Host("made.sct")));
  EXPECT_EQ(ReadBytes(outside.Host("target.txt")), "precious");
  // Both planted links are still there, and no temporary file of the writer's own is left beside
  // them.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"TEST.SCT", "ZSCT0000.TMP", "ZSCT0001.TMP"}));
}

// Names of 12 bytes each; the script grows by 19 bytes a name and 4 for each continuation.
std::vector<std::string> Names(std::size_t n) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < n; ++i) {
    std::string digits = std::to_string(i);
    // Pads the number to four digits, so 7 gives FILE0007.TXT. The min keeps the subtraction from
    // wrapping for longer numbers, whose names would then exceed 12 bytes.
    names.push_back("FILE" + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') +
                    digits + ".TXT");
  }
  return names;
}

// Measures the text instead of adding up lengths, so it follows Expected when the layout changes.
// The rule of three entries a line is repeated here and must match the writer's.
std::size_t ScriptSize(const std::string& dirValue, const std::string& name8,
                       const std::vector<std::string>& names) {
  std::string entries;
  for (std::size_t i = 0; i < names.size(); ++i) {
    entries += " $(DIR)" + names[i];
    if ((i + 1) % 3 == 0 && i + 1 < names.size()) entries += "\\\r\n\t";
  }
  return Expected(dirValue, name8, '0', entries).size();
}

// Names whose script for dirValue + TEST.SCT is exactly size bytes long: plain names, and a
// last one lengthened to make up the rest.
std::vector<std::string> NamesForSize(const std::string& dirValue, std::size_t size) {
  // The script of the first 1000 names has to be shorter than size. From there names are added as
  // long as one more would still leave over 40 bytes, which keeps a remainder for the last name.
  std::size_t n = 1000;
  while (ScriptSize(dirValue, "TEST", Names(n + 1)) + 40 < size) ++n;
  std::vector<std::string> names = Names(n);
  names.push_back("");
  // The empty last entry already counts its $(DIR) and a possible continuation, so the difference
  // is exactly the length its name needs. Once the loop has added a name, that is 30 to 52 bytes.
  const std::size_t missing = size - ScriptSize(dirValue, "TEST", names);
  names.back() = std::string(missing, 'Z');
  return names;
}

TEST(ScriptWriter, ScriptThatFillsTheBufferExactlyIsWritten) {
  ScratchFolder dir;
  const std::vector<std::string> names = NamesForSize(dir.DosDirAsOnHost(), kScriptBufferSize);
  // Checks the prepared list first, so that a failure further down points to the writer and not to
  // the helper.
  ASSERT_EQ(ScriptSize(dir.DosDirAsOnHost(), "TEST", names), kScriptBufferSize);

  ASSERT_EQ(Write(dir.DosAsOnHost("TEST.SCT"), names).status, ScriptWriteStatus::kWritten);
  const std::string bytes = ReadBytes(dir.Host("TEST.SCT"));
  EXPECT_EQ(bytes.size(), kScriptBufferSize);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\n\x7F");
  EXPECT_EQ(test_support::LoadNames(dir.DosAsOnHost("TEST.SCT")), names);
}

// Together with the test before it this fixes the limit: kScriptBufferSize bytes are written, one
// more is refused. A name holding the byte FF is refused with the same status however short the
// script is.
TEST(ScriptWriter, ScriptThatWouldBeCutIsNotWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
  };
  ScratchFolder dir;
  const std::vector<std::string> oneByteTooMany =
      NamesForSize(dir.DosDirAsOnHost(), kScriptBufferSize + 1);
  ASSERT_EQ(ScriptSize(dir.DosDirAsOnHost(), "TEST", oneByteTooMany), kScriptBufferSize + 1);
  const Case cases[] = {
      {"one byte longer than the buffer", oneByteTooMany},
      {"far longer than the buffer", Names(1500)},
      {"a name holding the buffer's free mark", {"A.TXT", "B\xFF.TXT", "C.TXT"}},
  };
  const std::string old = "# the previous script\r\n\x7F";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restored for each case, so that one case cannot hide damage done by another.
    WriteBytes(dir.Host("TEST.SCT"), old);
    const ScriptWriteResult result = Write(dir.DosAsOnHost("TEST.SCT"), c.names);
    EXPECT_EQ(result.status, ScriptWriteStatus::kTooLong);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"TEST.SCT"});
  }
}

TEST(ScriptWriter, FailedWritesLeaveTheOldScriptAndTellTheCaller) {
  ScratchFolder dir;
  const std::string old = "# the previous script\r\n\x7F";
  WriteBytes(dir.Host("LOCKED.SCT"), old);
  test_support::MakeReadOnly(dir.Host("LOCKED.SCT"));
  ScriptWriteResult result = Write(dir.DosAsOnHost("LOCKED.SCT"), {"A.TXT"});
  EXPECT_EQ(result.status, ScriptWriteStatus::kWriteFailed);
  EXPECT_EQ(result.ioCode, dos::kAccessDenied);
  EXPECT_EQ(ReadBytes(dir.Host("LOCKED.SCT")), old);

  // The missing folder is not created either: the listing afterwards holds just the locked script.
  result = Write(dir.DosAsOnHost("NOWHERE\\TEST.SCT"), {"A.TXT"});
  EXPECT_EQ(result.status, ScriptWriteStatus::kWriteFailed);
  EXPECT_EQ(result.ioCode, dos::kPathNotFound);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"LOCKED.SCT"});
}

TEST(ScriptWriter, FullDiskLeavesTheOldScriptWhole) {
  ScratchFolder dir;
  const std::string old = "# the previous script\r\n\x7F";
  WriteBytes(dir.Host("TEST.SCT"), old);
  const std::string path = dir.DosAsOnHost("TEST.SCT");
  // 900 names take over 17,000 bytes, far beyond the file size limit of 2000 set for the child, so
  // the write breaks off partway. The limit does not touch the test process, which then finds the
  // old script whole and no temporary file.
  const std::vector<std::string> names = Names(900);
  const int status =
      test_support::RunInChild(
          [&] { return Write(path, names).status == ScriptWriteStatus::kWriteFailed ? 0 : 1; },
          {.fileSize = 2000})
          .exitStatus;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")), old);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"TEST.SCT"});
}

// The second script is far shorter and has another KEY value, so leftovers of the first would show
// at its end or in that line.
TEST(ScriptWriter, RewritingTakesTheNewListWhole) {
  ScratchFolder dir;
  ASSERT_TRUE(Write(dir.DosAsOnHost("TEST.SCT"), Names(200), 1).ok());
  ASSERT_TRUE(Write(dir.DosAsOnHost("TEST.SCT"), {"ONLY.TXT"}).ok());
  EXPECT_EQ(ReadBytes(dir.Host("TEST.SCT")),
            Expected(dir.DosDirAsOnHost(), "TEST", '0', " $(DIR)ONLY.TXT"));
}

}  // namespace
}  // namespace project
