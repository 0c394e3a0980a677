/*
 * Checks which names LoadNames takes from a script, first from bytes put together by hand, then
 * from what WriteScript produces. Each test writes a file into its own ScratchFolder and passes
 * its path to the reader, so the reader works on real files. The round trip also runs ParseScript
 * over the same file, which ties the writer and both readers to one list of names in one order.
 * The hand-made cases depend on exact bytes: the header, the CR LF behind it and the place of the
 * DEL all decide the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/script/script_reader.h"
#include "project/script/script_writer.h"
#include "support/project/script_test_support.h"

namespace project {

using namespace test_support;
namespace {

using test_support::LoadNames;
using test_support::ScratchFolder;
using test_support::WriteBytes;
using Names = std::vector<std::string>;

// The loader wants this line first and byte for byte, CR LF included. A blank behind it, other
// case or an LF alone makes the whole script yield no names.
const std::string kHeader = "# Script-Datei erzeugt mit ZELMO EDITOR\r\n";
// Built from kHeader during static initialisation, so it must stay below it. The comment line
// fills the place right after the header, which the loader passes over; a FILES line there would
// not be seen.
const std::string kTop = kHeader + "# comment\r\n\r\n\r\nDIR   = C:\\X\\\r\n\r\n";

TEST(ScriptLoader, HandMadeScripts) {
  struct Case {
    const char* name;
    std::string script;
    Names names;
  };
  // A name starts behind a ")" and runs to a blank, a backslash or a CR; whatever follows is
  // skipped up to the next ")". So "$(DIR)B\C.TXT $(DIR)D.TXT" gives B and D.TXT. A DEL ends the
  // list only when it follows an LF outside a name and outside that skipping, otherwise it is an
  // ordinary byte. A ")" followed by a blank gives an empty name, but a ")" at the end of the file
  // gives no entry. Of 300 n's, 255 are kept and the other 45 are skipped, so B is still found.
  const Case cases[] = {
      {"as written", kTop + "FILES = $(DIR)A.TXT $(DIR)B.TXT\r\n\x7F", {"A.TXT", "B.TXT"}},
      {"header with a blank behind it",
       "# Script-Datei erzeugt mit ZELMO EDITOR \r\n\r\nFILES = $(DIR)A.TXT\r\n\x7F",
       {}},
      {"header in lower case",
       "# script-datei erzeugt mit zelmo editor\r\n\r\nFILES = $(DIR)A.TXT\r\n\x7F",
       {}},
      {"no header", "# comment\r\n\r\nFILES = $(DIR)A.TXT\r\n\x7F", {}},
      {"header on the second line", "\r\n" + kHeader + "\r\nFILES = $(DIR)A.TXT\r\n\x7F", {}},
      {"header line ended by LF only",
       "# Script-Datei erzeugt mit ZELMO EDITOR\n\r\nFILES = $(DIR)A.TXT\r\n\x7F",
       {}},
      {"header alone", kHeader, {}},
      {"header without its line end", "# Script-Datei erzeugt mit ZELMO EDITOR", {}},
      {"files in lower case", kTop + "files = $(DIR)A.TXT\r\n\x7F", {"A.TXT"}},
      {"Files in mixed case", kTop + "FiLeS = $(DIR)A.TXT\r\n\x7F", {"A.TXT"}},
      {"FILES not at a line start", kTop + " FILES = $(DIR)A.TXT\r\n\x7F", {}},
      {"the line right after the header is passed over",
       kHeader + "FILES = $(DIR)A.TXT\r\n\x7F",
       {}},
      {"a short line starting with F before FILES",
       kTop + "FI\r\nFILES = $(DIR)A.TXT\r\n\x7F",
       {"A.TXT"}},
      {"FILES without blanks", kTop + "FILES=$(DIR)A.TXT\r\n\x7F", {"A.TXT"}},
      {"an empty FILES list", kTop + "FILES =\r\n\x7F", {}},
      {"an empty FILES list without its end mark", kTop + "FILES =\r\n", {}},
      {"no FILES line", kTop + "KEY   = 0\r\n\x7F", {}},
      {"no = behind FILES", kTop + "FILES $(DIR)A.TXT\r\n\x7F", {}},
      {"DIR, PROJ and KEY are not needed", kHeader + "\r\nFILES = $(DIR)A.TXT\r\n\x7F", {"A.TXT"}},
      {"continuation lines",
       kTop + "FILES = $(DIR)A $(DIR)B $(DIR)C\\\r\n\t $(DIR)D $(DIR)E $(DIR)F\\\r\n\t "
              "$(DIR)G\r\n\x7F",
       {"A", "B", "C", "D", "E", "F", "G"}},
      {"a DEL not behind an LF does not end the list",
       kTop + "FILES = $(DIR)A.TXT\x7F $(DIR)\x7F \x7F)B.TXT\r\n\x7F",
       {"A.TXT\x7F", "\x7F", "B.TXT"}},
      {"a DEL behind an LF ends the list",
       kTop + "FILES = $(DIR)A.TXT\r\n\x7F $(DIR)B.TXT\r\n\x7F",
       {"A.TXT"}},
      // Behind a backslash the loop is already looking for the next ")" when the LF comes.
      {"a DEL behind a continuation's LF does not end the list",
       kTop + "FILES = $(DIR)A.TXT\\\r\n\x7F $(DIR)B.TXT\r\n\x7F",
       {"A.TXT", "B.TXT"}},
      {"entries end at a blank, a backslash or a CR",
       kTop + "FILES = $(DIR)A.TXT tail $(DIR)B\\C.TXT $(DIR)D.TXT\r\n\x7F",
       {"A.TXT", "B", "D.TXT"}},
      {"an LF does not end a name",
       kTop + "FILES = $(DIR)A.TXT\n\x7F $(DIR)B.TXT\r\n\x7F",
       {"A.TXT\n\x7F", "B.TXT"}},
      {"an entry holding nothing", kTop + "FILES = $(DIR) $(DIR)B.TXT\r\n\x7F", {"", "B.TXT"}},
      {"duplicates are handed over as they stand",
       kTop + "FILES = $(DIR)A.TXT $(DIR)A.TXT\r\n\x7F",
       {"A.TXT", "A.TXT"}},
      {"a name longer than 255 bytes is cut",
       kTop + "FILES = $(DIR)" + std::string(300, 'n') + " $(DIR)B\r\n\x7F",
       {std::string(255, 'n'), "B"}},
      {"ends without the end mark",
       kTop + "FILES = $(DIR)A.TXT $(DIR)B.TXT\r\n",
       {"A.TXT", "B.TXT"}},
      {"ends inside a name", kTop + "FILES = $(DIR)A.TXT $(DIR)B.T", {"A.TXT", "B.T"}},
      {"ends right after a )", kTop + "FILES = $(DIR)A.TXT $(DIR)", {"A.TXT"}},
      {"ends before a )", kTop + "FILES = $(DIR)A.TXT $(DI", {"A.TXT"}},
      {"ends inside the FILES word", kTop + "FIL", {}},
      {"ends right behind =", kTop + "FILES =", {}},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.Host("HAND.SCT"), c.script);
    EXPECT_EQ(LoadNames(dir.DosAsOnHost("HAND.SCT")), c.names);
  }
}

TEST(ScriptLoader, ScriptsThatCannotBeReadGiveNothing) {
  ScratchFolder dir;
  WriteBytes(dir.Host("EMPTY.SCT"), "");
  // The content is a good script with one name, so an empty result can only come from the file
  // being read-only.
  WriteBytes(dir.Host("LOCKED.SCT"), kTop + "FILES = $(DIR)A.TXT\r\n\x7F");
  test_support::MakeReadOnly(dir.Host("LOCKED.SCT"));
  // A path that names no file, an empty file, a read-only file and an empty path all end in an
  // empty list; the caller cannot tell them apart by the names.
  for (const std::string& path : {dir.DosAsOnHost("NONE.SCT"), dir.DosAsOnHost("EMPTY.SCT"),
                                  dir.DosAsOnHost("LOCKED.SCT"), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(LoadNames(path), Names{});
  }
}

// Gives F0.B, F1.TXT, F2.B and so on: the number keeps names distinct, so a swapped or lost one
// shows, and the two extensions vary the length.
Names ManyNames(std::size_t n) {
  Names names;
  for (std::size_t i = 0; i < n; ++i)
    names.push_back("F" + std::to_string(i) + (i % 2 ? ".TXT" : ".B"));
  return names;
}

TEST(ScriptLoader, RoundTripOfWrittenScripts) {
  ScratchFolder dir;
  // 3, 4, 6 and 7 lie on both sides of a multiple of three, the spacing of the breaks in the
  // continuation case above. Zero comes first, when no earlier round has left a TRIP.SCT.
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 1000u}) {
    for (std::int32_t boxes : {0, 1}) {
      SCOPED_TRACE(testing::Message() << n << " names, boxes " << boxes);
      const Names names = ManyNames(n);
      // The views point into names, which has to stay alive and unchanged until WriteScript
      // returns.
      std::vector<std::string_view> views(names.begin(), names.end());
      ASSERT_TRUE(WriteScript(dir.DosAsOnHost("TRIP.SCT"), views, boxes).ok());
      EXPECT_EQ(LoadNames(dir.DosAsOnHost("TRIP.SCT")), names);
      // A new description for each round, because ParseScript appends to the entries it finds.
      ProjectDescription desc;
      EXPECT_EQ(ParseScript(dir.DosAsOnHost("TRIP.SCT"), desc),
                n > 0);  // an empty list leaves no script
      std::size_t parsed = 0;
      // ASSERT stops at the first wrong name, so a shift in the 1000-name list does not report
      // every entry behind it. The count checked afterwards catches a list that ends early.
      for (const FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get(), ++parsed)
        ASSERT_EQ(e->FileName.str(), names[parsed]);
      EXPECT_EQ(parsed, n);
      if (n > 0) {
        EXPECT_EQ(desc.Encrypt, boxes == 1);
        EXPECT_EQ(desc.Proj.str(), "TRIP.DAT");
        EXPECT_EQ(desc.Dir.str(), dir.DosDirAsOnHost());
      }
    }
  }
}

}  // namespace
}  // namespace project
