/*
 * Follows help text along its whole path: source text is parsed into topics, the topics are
 * written as a help file, and the reader finds them again by context number. One source text feeds
 * the parser test, the fixture and the compiler program, so all of them must agree on the result.
 * The fixture keeps the written file in memory, and the reader tests save it whole or damaged to a
 * scratch folder before opening it. Stream errors gather in a static list that is emptied before
 * each fixture test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"
#include "tui/data/dos_stream.h"
#include "tui/data/memory_stream.h"
#include "tui/data/stream.h"
#include "tui/help/help_file.h"
#include "tui/help/help_source.h"

namespace tui {

using namespace test_support;
namespace {

using namespace dos::literals;

// The same width must go to both calls, because wrapping decides how many lines there are.
std::vector<std::string> Lines(const THelpTopic& t, int width) {
  std::vector<std::string> out;
  for (int i = 0; i < t.NumLines(width); ++i) out.push_back(t.GetLine(i, width));
  return out;
}

// The first topic refers to two later ones, so targets can be resolved only once all topics are
// known. Keep it first: two tests below patch its bytes at fixed offsets in the written file.
const char* kSource =
    "; the test help\n"
    ".topic 5013 Contents\n"
    "\n"
    "Willkommen in der Hilfe. Siehe auch den {Index:Index} und die {Tasten:5020}.\n"
    "Zweite Zeile des Absatzes.\n"
    "\n"
    "  Fest: nicht umbrochen\n"
    "  Zweite feste Zeile\n"
    "\n"
    "\n"
    ".topic 5014, 5015 Index\n"
    "Zurück zum {Inhalt:Contents}. Eine {{Klammer.\n"
    ".topic 5020\n"
    "Tasten.\n";

TEST(TuiControlsHelpSource, ParagraphsAndCrossReferences) {
  HelpSourceResult r = ParseHelpSource(kSource);
  ASSERT_TRUE(r.Errors.empty()) << r.Errors.front();
  ASSERT_EQ(r.Entries.size(), 3u);
  EXPECT_EQ(r.Entries[1].Contexts, (std::vector<std::uint16_t>{5014, 5015}));

  const THelpTopic& t = r.Entries[0].Topic;
  // Leading and trailing empty lines of a topic are dropped, inner ones shown.
  ASSERT_EQ(t.Paragraphs().size(), 3u);
  EXPECT_TRUE(t.Paragraphs()[0].Wrap);
  // Unindented neighbouring lines join with a blank into one wrapping paragraph, and a reference
  // leaves only its visible text behind: {Tasten:5020} becomes "Tasten".
  EXPECT_EQ(
      t.Paragraphs()[0].Text,
      "Willkommen in der Hilfe. Siehe auch den Index und die Tasten. Zweite Zeile des Absatzes.");
  EXPECT_EQ(t.Paragraphs()[1].Text, "");
  EXPECT_FALSE(t.Paragraphs()[2].Wrap);
  // Indented lines keep their blanks and share one paragraph that doesn't wrap, with \r between
  // them.
  EXPECT_EQ(t.Paragraphs()[2].Text, "  Fest: nicht umbrochen\r  Zweite feste Zeile");

  ASSERT_EQ(t.NumCrossRefs(), 2);
  EXPECT_EQ(t.CrossRefs()[0].Ref, 5014) << "a name stands for the topic's first context";
  EXPECT_EQ(t.CrossRefs()[1].Ref, 5020);
  // Both references lie in the first paragraph, so their offsets can index its text alone.
  std::string text = t.Paragraphs()[0].Text;
  EXPECT_EQ(text.substr(t.CrossRefs()[0].Offset, t.CrossRefs()[0].Length), "Index");
  EXPECT_EQ(text.substr(t.CrossRefs()[1].Offset, t.CrossRefs()[1].Length), "Tasten");

  const THelpTopic& index = r.Entries[1].Topic;
  // A doubled brace stands for one literal brace, and the source's UTF-8 umlaut arrives as a
  // single code page 437 byte.
  EXPECT_EQ(index.Paragraphs()[0].Text, std::string("Zurück zum Inhalt. Eine {Klammer."_cp437));
  EXPECT_EQ(index.CrossRefs()[0].Ref, 5013);
}

// The error is only a part of the expected message, so a case may leave out the line number or the
// wording around it.
struct BadSource {
  const char* source;
  const char* error;
};

class HelpSourceErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(HelpSourceErrors, AreReportedWithTheirLine) {
  HelpSourceResult r = ParseHelpSource(GetParam().source);
  ASSERT_FALSE(r.Errors.empty());
  EXPECT_NE(r.Errors.front().find(GetParam().error), std::string::npos) << r.Errors.front();
  EXPECT_TRUE(r.Entries.empty()) << "nothing is compiled from a source with errors";
}

// Numeric and named targets are both checked against the topics in the source. 70000 fails because
// a context has to fit 16 bits.
INSTANTIATE_TEST_SUITE_P(
    TuiControls, HelpSourceErrors,
    ::testing::Values(
        BadSource{"text first\n.topic 1\n", "line 1: text before the first .topic"},
        BadSource{".topic 1\n.topic 1\n", "line 2: help context 1 has a topic already"},
        BadSource{".topic\n", "needs at least one help context"},
        BadSource{".topic 70000\n", "help contexts 0 to 65535"},
        BadSource{".topic 1\nsee {this:Nowhere}\n", "line 2: cross reference to unknown topic"},
        BadSource{".topic 1\nsee {this:99}\n", "context 99 which has no topic"},
        BadSource{".topic 1\nsee {this\n", "not closed"},
        BadSource{".topic 1\nsee {this}\n", "without a target"},
        BadSource{".topic 1\n\xe2\x82\xac\n", "code page 437"},
        BadSource{".topic 1 A\n.topic 2 A\n", "name \"A\" is used already"}));

TEST(TuiControlsHelpTopic, WrapsAtBlanksWithoutBreakingCrossReferences) {
  THelpTopic t;
  t.AddParagraph("one two three four five", true);
  t.AddCrossRef(THelpCrossRef{7, 8, 10});  // "three four"
  t.AddParagraph("", false);
  t.AddParagraph("fixed line that is long\rsecond", false);
  EXPECT_EQ(Lines(t, 12), (std::vector<std::string>{"one two", "three four", "five", "",
                                                    "fixed line that is long", "second"}));
  THelpRefPlace p = t.GetCrossRef(0, 12);
  EXPECT_EQ(p.Line, 1);
  EXPECT_EQ(p.Column, 0);
  EXPECT_EQ(p.Length, 10);
  EXPECT_EQ(p.Ref, 7);
  // Wide enough: nothing moves.
  EXPECT_EQ(Lines(t, 40)[0], "one two three four five");
  // All 23 characters fit on one line here, so the column equals the offset.
  p = t.GetCrossRef(0, 40);
  EXPECT_EQ(p.Line, 0);
  EXPECT_EQ(p.Column, 8);
  // A word wider than the line is cut hard.
  THelpTopic w;
  w.AddParagraph("abcdefghij", true);
  EXPECT_EQ(Lines(w, 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

TEST(TuiControlsHelpTopic, NoTopicShowsALineBreakAndTheMessage) {
  std::unique_ptr<THelpTopic> t = InvalidTopic();
  EXPECT_EQ(Lines(*t, 60),
            (std::vector<std::string>{
                "", std::string(" Zu diesem Thema ist keine Hilfe verfügbar."_cp437)}));
  EXPECT_EQ(t->NumCrossRefs(), 0);
}

// The error procedure is a plain function pointer and can't carry state, so the statuses go to a
// static list that outlives each test.
struct ErrorLog {
  static std::vector<int>& Calls() {
    static std::vector<int> calls;
    return calls;
  }
  static void Proc(TStream& s) { Calls().push_back(s.Status); }
};

class TuiControlsHelpFile : public ::testing::Test {
 protected:
  // The help types are registered before anything is written or read. A fatal failure here keeps
  // the test body from running, so no test works on empty bytes_.
  void SetUp() override {
    RegisterHelpFile();
    ErrorLog::Calls().clear();
    SetStreamErrorProc(&ErrorLog::Proc);
    HelpSourceResult r = ParseHelpSource(kSource);
    ASSERT_TRUE(r.Errors.empty());
    TMemoryStream s;
    WriteHelpFile(s, r.Entries);
    ASSERT_EQ(s.Status, stOk);
    bytes_ = s.Bytes();
  }
  // The procedure is set globally, so it is removed before other tests use streams.
  void TearDown() override { SetStreamErrorProc(nullptr); }
  std::string bytes_;
  // Entering the folder lets the tests open files by bare DOS names such as TEST.HLP.
  test_support::ScratchFolder dir_{test_support::kEnter};
};

TEST_F(TuiControlsHelpFile, FindsTopicsByContext) {
  dir_.WriteFile("TEST.HLP", bytes_);
  THelpFile file(std::make_unique<TDosStream>("TEST.HLP", stOpenRead));
  ASSERT_EQ(file.Stream().Status, stOk);
  // 5015 is the second context of the Index topic and must lead to the same text as 5014 would.
  std::unique_ptr<THelpTopic> t = file.GetTopic(5015);
  EXPECT_EQ(t->Paragraphs()[0].Text.substr(0, 6), std::string("Zurück"_cp437).substr(0, 6));
  EXPECT_EQ(file.GetTopic(5020)->Paragraphs()[0].Text, "Tasten.");
  EXPECT_EQ(file.GetTopic(5013)->NumCrossRefs(), 2);
  // An unknown context still yields a topic, and the empty log shows that it doesn't count as a
  // stream error.
  std::unique_ptr<THelpTopic> none = file.GetTopic(4999);
  EXPECT_EQ(none->GetLine(1, 60), std::string(" Zu diesem Thema ist keine Hilfe verfügbar."_cp437));
  EXPECT_TRUE(ErrorLog::Calls().empty());
}

TEST_F(TuiControlsHelpFile, AFileThatIsNoHelpFileFailsLikeAMissingOne) {
  THelpFile missing(std::make_unique<TDosStream>("NONE.HLP", stOpenRead));
  EXPECT_EQ(missing.Stream().Status, stInitError);
  dir_.WriteFile("BAD.HLP", "this is not a help file at all");
  THelpFile bad(std::make_unique<TDosStream>("BAD.HLP", stOpenRead));
  EXPECT_NE(bad.Stream().Status, stOk);
  // Two bytes are less than the 10-byte header.
  dir_.WriteFile("TINY.HLP", "ZH");
  THelpFile tiny(std::make_unique<TDosStream>("TINY.HLP", stOpenRead));
  EXPECT_NE(tiny.Stream().Status, stOk);
  EXPECT_TRUE(ErrorLog::Calls().empty()) << "none of them was a working stream";
  EXPECT_EQ(bad.GetTopic(5013)->NumLines(60), 2) << "a failed file shows the no-help text";
}

TEST_F(TuiControlsHelpFile, ATopicCutShortAfterOpeningCallsTheProcedure) {
  // Keep the header and the index, but make the first topic claim more text than there is.
  std::string broken = bytes_;
  // The sum is 15, where the first paragraph's two-byte text length starts. Read low byte first,
  // ff 7f is 32767, far more than the file holds.
  std::size_t textLength = 10 + 2 + 2 + 1;  // header, type, paragraph count, wrap flag
  broken[textLength] = '\xff';
  broken[textLength + 1] = '\x7f';
  dir_.WriteFile("CUT.HLP", broken);
  THelpFile file(std::make_unique<TDosStream>("CUT.HLP", stOpenRead));
  // Opening succeeds because the damage lies in a topic's data, which is read only when GetTopic
  // asks for it.
  ASSERT_EQ(file.Stream().Status, stOk);
  std::unique_ptr<THelpTopic> t = file.GetTopic(5013);
  EXPECT_EQ(ErrorLog::Calls(), std::vector<int>{stReadError});
  EXPECT_EQ(t->GetLine(1, 60), std::string(" Zu diesem Thema ist keine Hilfe verfügbar."_cp437));
}

TEST_F(TuiControlsHelpFile, AnUnregisteredTopicTypeIsAGetError) {
  std::string other = bytes_;
  // The first topic starts right after the 10-byte header. The index stays intact, so the topic is
  // located and only its type lookup fails.
  other[10] = '\x01';  // the first topic's type number
  dir_.WriteFile("TYPE.HLP", other);
  THelpFile file(std::make_unique<TDosStream>("TYPE.HLP", stOpenRead));
  ASSERT_EQ(file.Stream().Status, stOk);
  file.GetTopic(5013);
  EXPECT_EQ(ErrorLog::Calls(), std::vector<int>{stGetError});
}

// The help compiler run on a source, with its arguments as they are (the folders may hold
// blanks): its exit status, -1 when a signal ended it. `before` runs it under another program.
int RunHelpCompiler(const std::string& source, const std::string& output,
                    std::vector<std::string> before = {}) {
  ProgramRun run;
  run.arguments = std::move(before);
  run.arguments.insert(run.arguments.end(), {ZELMO_HELPC, source, output});
  // The first entry becomes the program and is then dropped from the arguments. With an empty
  // `before` that is the compiler itself; otherwise it is the wrapper, and the compiler's path
  // stays among the wrapper's arguments.
  run.program = run.arguments.front();
  run.arguments.erase(run.arguments.begin());
  run.separateErrors = true;
  const ChildResult r = RunProgram(run);
  return r.signal != 0 ? -1 : r.exitStatus;
}

TEST_F(TuiControlsHelpFile, TheCompilerWritesTheSameBytesAndRefusesBadSources) {
  dir_.WriteFile("help.txt", kSource);
  std::string out = dir_.Host() + "/OUT.HLP";
  ASSERT_EQ(RunHelpCompiler(dir_.Host() + "/help.txt", out), 0);
  std::ifstream in(out, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program and the in-process writer used by SetUp must produce identical files.
  EXPECT_EQ(written, bytes_);

  // Context 2 has no topic, so the parser reports an error and the compiler exits with 1.
  dir_.WriteFile("bad.txt", ".topic 1\nsee {x:2}\n");
  std::string bad = dir_.Host() + "/BAD.HLP";
  EXPECT_EQ(RunHelpCompiler(dir_.Host() + "/bad.txt", bad), 1);
  EXPECT_FALSE(std::ifstream(bad).good()) << "no output from a bad source";
}

// Under a file-size limit, with SIGXFSZ at its default as a user's shell leaves it, the
// compiler is not killed: the write fails, it says so and leaves neither output nor its
// temporary file.
TEST_F(TuiControlsHelpFile, TheCompilerUnderAFileSizeLimitFailsCleanly) {
  // The file must be larger than the 20-byte limit below, or the write would succeed and the test
  // would prove nothing.
  ASSERT_GT(bytes_.size(), 20u);
  dir_.WriteFile("help.txt", kSource);
  const std::string out = dir_.Host() + "/OUT.HLP";
  // env restores the signal's default action even if the test runner ignores it, then prlimit sets
  // the limit and starts the compiler. Death by the signal would give -1, so a status of 1 proves
  // an orderly exit.
  const int status =
      RunHelpCompiler(dir_.Host() + "/help.txt", out,
                      {"/usr/bin/env", "--default-signal=XFSZ", "prlimit", "--fsize=20"});
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(std::ifstream(out).good());
  EXPECT_FALSE(std::ifstream(out + ".tmp").good());
}

}  // namespace
}  // namespace tui
