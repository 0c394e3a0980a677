// The golden help file of tests/data: the compiler makes it byte for byte from its source,
// and the reader finds every topic in it with its text and cross references.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/cp437.h"
#include "support/files/scratch_folder.h"
#include "support/process/child_process.h"
#include "tui/data/dos_stream.h"
#include "tui/help/help_file.h"

namespace tui {

using namespace test_support;
namespace {

namespace fs = std::filesystem;
using namespace dos::literals;
using test_support::ReadBytes;
using test_support::ScratchFolder;

fs::path Golden(std::string_view relative) { return fs::path(ZELMO_TEST_DATA_DIR) / relative; }

TEST(TuiHelpGolden, TheCompilerWritesTheGoldenBytes) {
  ScratchFolder folder;
  test_support::ProgramRun run;
  run.program = ZELMO_HELPC;
  run.arguments = {Golden("GOLD.HLP.txt").string(), (folder / "GOLD.HLP").string()};
  run.captureErrors = true;
  const test_support::ChildResult r = test_support::RunProgram(run);
  ASSERT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_TRUE(ReadBytes(folder / "GOLD.HLP") == ReadBytes(Golden("GOLD.HLP")));
}

struct Paragraph {
  bool wrap;
  std::string_view text;
};

struct ShownRef {
  std::string_view text;  // what the topic shows for it
  std::uint16_t target;
};

// The texts with umlauts, named: clang 14 crashes on a vector made straight from such
// literals while it tries to evaluate the initialiser at compile time.
constexpr std::string_view kOverviewText = "Die Übersicht: ä ö ü ß Ä Ö Ü. Zurück zum Inhalt."_cp437;
constexpr std::string_view kWelcomeText =
    "Willkommen in der Hilfe. Siehe die Übersicht für Größen und Kürzel."_cp437;
constexpr std::string_view kOverviewRef = "Übersicht"_cp437;
constexpr std::string_view kNoHelpText = " Zu diesem Thema ist keine Hilfe verfügbar."_cp437;

struct TopicCase {
  std::uint16_t context;
  std::vector<Paragraph> paragraphs;
  std::vector<ShownRef> refs;
};

TEST(TuiHelpGolden, TheReaderFindsEachTopicWithItsTextAndReferences) {
  RegisterHelpFile();
  ScratchFolder folder(test_support::kEnter);
  test_support::WriteBytes(folder / "GOLD.HLP", ReadBytes(Golden("GOLD.HLP")));
  THelpFile file(std::make_unique<TDosStream>("GOLD.HLP", stOpenRead));
  ASSERT_EQ(file.Stream().Status, stOk);

  const std::vector<Paragraph> overview = {{true, kOverviewText}};
  const TopicCase cases[] = {
      {1,
       {{true, kWelcomeText},
        {false, ""},
        {false, "  Fest: nicht umbrochen, {Klammer}\r  zweite feste Zeile"}},
       {{kOverviewRef, 2}}},
      // Two contexts lead to the one topic.
      {2, overview, {{"Inhalt", 1}}},
      {3, overview, {{"Inhalt", 1}}},
  };
  for (const TopicCase& c : cases) {
    SCOPED_TRACE("context " + std::to_string(c.context));
    const std::unique_ptr<THelpTopic> t = file.GetTopic(c.context);
    ASSERT_EQ(t->Paragraphs().size(), c.paragraphs.size());
    std::string all;
    for (std::size_t i = 0; i < c.paragraphs.size(); ++i) {
      EXPECT_EQ(t->Paragraphs()[i].Wrap, c.paragraphs[i].wrap) << "paragraph " << i;
      EXPECT_EQ(t->Paragraphs()[i].Text, c.paragraphs[i].text) << "paragraph " << i;
      all += t->Paragraphs()[i].Text;
    }
    ASSERT_EQ(t->CrossRefs().size(), c.refs.size());
    for (std::size_t i = 0; i < c.refs.size(); ++i) {
      const THelpCrossRef& r = t->CrossRefs()[i];
      EXPECT_EQ(r.Ref, c.refs[i].target);
      EXPECT_EQ(all.substr(r.Offset, r.Length), c.refs[i].text);
    }
  }
  // A context the file has no topic for gets the no-help text, not a neighbour's topic.
  EXPECT_EQ(file.GetTopic(4)->GetLine(1, 60), std::string(kNoHelpText));
  EXPECT_EQ(file.Stream().Status, stOk);
}

}  // namespace
}  // namespace tui
