// The look over a hand-written script before a build: what the editor writes passes, LF line
// ends pass, and each fault is named with its line and what belongs there.
#include "project/script/script_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/cp437.h"
#include "project/script/script_buffer.h"
#include "project/script/script_writer.h"
#include "support/project/script_test_support.h"

namespace project {
namespace {

using test_support::ScratchFolder;

// Keeps just the line numbers, in the order reported, so one comparison checks how many faults
// there are, where they lie and their order.
std::vector<int> Lines(const std::vector<ScriptFault>& faults) {
  std::vector<int> lines;
  for (const ScriptFault& f : faults) lines.push_back(f.line);
  return lines;
}

// Drops every CR, which turns each CR LF into LF. A CR standing alone would vanish too, so the
// case for that fault builds its text by hand.
std::string Lf(std::string crlf) {
  std::string out;
  for (char c : crlf)
    if (c != '\r') out += c;
  return out;
}

TEST(ScriptCheck, WhatTheEditorWritesPassesWithEitherLineEnd) {
  StartScriptBuffer();
  ScratchFolder dir;
  for (std::vector<std::string_view> names :
       {std::vector<std::string_view>{"A.TXT"},
        std::vector<std::string_view>{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT",
                                      "G.TXT"}}) {
    for (int boxes : {0, 1}) {
      // Both rounds write the same TEST.SCT. ASSERT ends the test on a failed write, because the
      // text read next would not be the script under test.
      ASSERT_TRUE(WriteScript(dir.Dos("TEST.SCT"), names, boxes).ok());
      const std::string text = dir.ReadFile("TEST.SCT");
      SCOPED_TRACE(text);
      EXPECT_TRUE(CheckScriptText(text).empty());
      EXPECT_TRUE(CheckScriptText(Lf(text)).empty()) << "LF alone";
    }
  }
}

TEST(ScriptCheck, EachFaultIsNamedWithItsLine) {
  // Each fragment is one line ended by LF, so a fault's line is the place of its fragment: in dir
  // + proj + files the FILES line is 3, and a continuation behind it is 4.
  const std::string dir = "DIR   = C:\\P\\\n";
  const std::string proj = "PROJ  = $(DIR)P.DAT\n";
  const std::string key = "KEY   = 1\n";
  const std::string files = "FILES = $(DIR)A.TXT\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> lines;
    const char* expected;  // in the first fault
  };
  const std::vector<Case> cases = {
      {"a hand-written script, comments and blank lines",
       "# mein Projekt\n\n" + dir + proj + key + files,
       {},
       ""},
      {"no end mark, no KEY", dir + proj + files, {}, ""},
      {"a key with one blank too few",
       dir + "PROJ = $(DIR)P.DAT\n" + key + files,
       {2},
       "\"PROJ  = $(DIR)NAME.DAT\" (das = in Spalte 7, dahinter ein Leerzeichen)"},
      {"a key in lower case",
       "dir   = C:\\P\\\n" + proj + files,
       {1},
       "\"DIR   = C:\\ORDNER\\\" (das = in Spalte 7, dahinter ein Leerzeichen)"},
      {"a folder without its backslash",
       "DIR   = C:\\P\n" + proj + files,
       {1},
       "ein Ordner mit \\ am Ende hinter \"DIR   = \""},
      {"a KEY value that counts as neither",
       dir + proj + "KEY   = ja\n" + files,
       {3},
       "KEY   = 0 oder KEY   = 1"},
      {"a name without $(DIR)",
       dir + proj + "FILES = $(DIR)A.TXT B.TXT\n",
       {3},
       "$(DIR) und ein Dateiname (statt \"B.TXT\")"},
      {"an empty list", dir + proj + "FILES =\n", {3}, "mindestens eine Datei hinter \"FILES =\""},
      {"a continuation", dir + proj + "FILES = $(DIR)A.TXT\\\n\t$(DIR)B.TXT $(DIR)C.TXT\n", {}, ""},
      {"a continuation without its indent",
       dir + proj + "FILES = $(DIR)A.TXT\\\n$(DIR)B.TXT\n",
       {4},
       "die Fortsetzung der FILES-Liste, einger\x81"
       "ckt"},
      {"a backslash inside the line",
       dir + proj + "FILES = $(DIR)A.TXT\\ $(DIR)B.TXT\n",
       {3},
       "das \\ erst am Ende der Zeile"},
      {"a continuation at the end",
       dir + proj + "FILES = $(DIR)A.TXT\\\n",
       {3},
       "eine Fortsetzung der FILES-Liste nach dem \\ am Zeilenende"},
      {"a line of another kind",
       dir + "PROJEKT\n" + proj + files,
       {2},
       "DIR, PROJ, KEY oder FILES am Zeilenanfang, einen Kommentar (#) oder eine leere Zeile"},
      {"a CR alone",
       dir + "# alt\rneu\n" + proj + files,
       {2},
       "ein Zeilenende aus CR LF oder LF (ein CR allein)"},
      {"keys missing", files, {0, 0}, "eine Zeile \"DIR   = \" mit dem Ordner des Projekts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ScriptFault> faults = CheckScriptText(c.text);
    EXPECT_EQ(Lines(faults), c.lines);
    // The comparison above has already failed if an expected fault did not come; the guard keeps
    // faults[0] from being read in an empty list.
    if (!faults.empty()) {
      EXPECT_EQ(faults[0].expected, c.expected);
    }
  }
}

}  // namespace
}  // namespace project
