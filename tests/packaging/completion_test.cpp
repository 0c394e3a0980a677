// The bash completion, driven as bash drives it: COMP_WORDS and COMP_CWORD set, the
// completion function called, COMPREPLY read back. It runs the built zelmo to read the
// names in a container.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "help_words.h"
#include "packaging_shell.h"
#include "support/files/scratch_folder.h"

namespace packaging_test {
namespace {

namespace fs = std::filesystem;

const std::string kCompletion = ZELMO_SOURCE_DIR "/packaging/completion/zelmo.bash";

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(ZELMO_SOURCE_DIR "/tests/data/key/GOLD.DAT", dir_ / "GOLD.DAT");
    for (const char* name : {"GOLD.TXT", "GOLD.SCT", "OTHER.dat"})
      std::ofstream(dir_ / name) << "x";
    fs::create_directory(dir_ / "sub");
  }

  // What the completion offers for the words of line, the last one being completed, as bash
  // shows it: where the function asked for file names (compopt -o filenames), a folder gets
  // the slash bash adds. Sorted, one per line.
  std::string Complete(const std::string& line) {
    std::string script = "cd " + Quoted(dir_.Path().string()) + " && source " +
                         Quoted(kCompletion) + " && COMP_WORDS=(" + line +
                         ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1))";
    // A line that ends in a blank completes a new, empty word.
    if (!line.empty() && line.back() == ' ')
      script += " && COMP_WORDS+=('') && COMP_CWORD=$((COMP_CWORD + 1))";
    // compopt works only inside a completion bash runs: here it notes what was asked.
    script +=
        " && filenames=0 && compopt() { local a; for a; do [[ $a == filenames ]] && filenames=1; "
        "done; return 0; }";
    // The completion function's own status is of no account to bash.
    script +=
        " && { _zelmo; for c in \"${COMPREPLY[@]}\"; do ((filenames)) && [[ -d $c ]] && c+=/; "
        "printf '%s\\n' \"$c\"; done | sort; }";
    const test_support::ChildResult run = Shell(
        script,
        {"PATH=" + fs::path(ZELMO).parent_path().string() + ":/usr/bin:/bin", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.exitStatus, 0) << line << "\n" << run.errors;
    std::string offered = run.output;
    if (offered == "\n") offered.clear();
    return offered;
  }

  test_support::ScratchFolder dir_;
};

struct Case {
  const char* line;
  const char* offered;
};

TEST_F(CompletionTest, OffersWhatTheWordOnTheLineCanBe) {
  const Case cases[] = {
      {"zelmo ex", "extract\n"},
      {"zelmo ",
       "add\nbuild\ncat\nextract\nhelp\nlist\nmount\npack\nremove\nrename\nscript\nsync\numount\n"
       "verify\n"},
      {"zelmo rem", "remove\n"},
      {"zelmo remove GOLD.DAT SUB01.TXT s", "SUB01.TXT\nSUB02.TXT\n"},
      {"zelmo rename GOLD.DAT b", "BILD.BIN\n"},
      {"zelmo rename GOLD.DAT BILD.BIN ", ""},  // the new name is the user's
      {"zelmo add GOLD.DAT GOLD.", "GOLD.DAT\nGOLD.SCT\nGOLD.TXT\n"},
      {"zelmo add --rep", "--replace\n"},
      {"zelmo mount GOLD.DAT ", "sub/\n"},
      {"zelmo mount --wr", "--write\n"},
      {"zelmo sync ", "sub/\n"},
      {"zelmo -o allow_other mount G", "GOLD.DAT\n"},
      // The names packed in the container on the line, read with zelmo list.
      {"zelmo cat GOLD.DAT S", "SUB01.TXT\nSUB02.TXT\n"},
      {"zelmo cat GOLD.DAT sub", "SUB01.TXT\nSUB02.TXT\n"},  // found as zelmo finds names
      {"zelmo cat GOLD.DAT x", ""},
      {"zelmo -q extract GOLD.DAT SUB01.TXT B", "BILD.BIN\n"},
      {"zelmo cat GOLD.DAT SUB01.TXT ", "BILD.BIN\nSUB01.TXT\nSUB02.TXT\n"},  // and more names
      {"zelmo list GOLD.DAT ", "GOLD.DAT\nOTHER.dat\nsub/\n"},                // and more containers
      {"zelmo cat NONE.DAT S", ""},
      // Containers by their extension, in any case, and folders to walk into.
      {"zelmo list ", "GOLD.DAT\nOTHER.dat\nsub/\n"},
      {"zelmo verify G", "GOLD.DAT\n"},
      {"zelmo build G", "GOLD.SCT\n"},
      {"zelmo script G", "GOLD.SCT\n"},
      {"zelmo script NEU.SCT GOLD.", "GOLD.DAT\nGOLD.SCT\nGOLD.TXT\n"},
      {"zelmo pack NEU.DAT G", "GOLD.DAT\nGOLD.SCT\nGOLD.TXT\n"},
      {"zelmo extract GOLD.DAT -C ", "sub/\n"},
      // bash splits --directory=s into "--directory", "=" and "s".
      {"zelmo extract GOLD.DAT --directory = s", "sub/\n"},
      {"zelmo extract GOLD.DAT --directory = ", "sub/\n"},
      {"zelmo extract GOLD.DAT -C sub B", "BILD.BIN\n"},
      {"zelmo --verb", "--verbose\n"},
      // After the command word only its own options, and the help.
      {"zelmo list -", "--\n--help\n-h\n"},
      {"zelmo cat GOLD.DAT -", "--\n--help\n--quiet\n-h\n-q\n"},
      {"zelmo mount GOLD.DAT -", "--\n--foreground\n--help\n--write\n-f\n-h\n-o\n-w\n"},
      {"zelmo pack NEU.DAT --", "--\n--help\n--plain\n--quiet\n--verbose\n"},
      {"zelmo umount -", "--\n--help\n-h\n"},
      {"zelmo -q extract GOLD.DAT --f", "--force\n"},
      {"zelmo extract --dir", "--directory=\n"},
      {"zelmo help b", "build\n"},
      {"zelmo -- -", ""},  // after -- nothing is an option
  };
  for (const Case& c : cases) EXPECT_EQ(Complete(c.line), c.offered) << "line: " << c.line;
}

// Names with umlauts are offered for every spelling zelmo finds them by, and for no other.
TEST_F(CompletionTest, OffersEntryNamesForEverySpellingZelmoFindsThemBy) {
  for (const char* name : {"grüße.txt", "ärger.txt", "maß.txt"}) std::ofstream(dir_ / name) << "x";
  const test_support::ChildResult pack =
      Shell("cd " + Quoted(dir_.Path().string()) + " && " + Quoted(ZELMO) +
                " pack U.DAT grüße.txt ärger.txt maß.txt",
            {"LC_ALL=C.UTF-8"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.errors;
  const Case cases[] = {
      {"zelmo cat U.DAT grü", "GRÜßE.TXT\n"},   {"zelmo cat U.DAT GRÜ", "GRÜßE.TXT\n"},
      {"zelmo cat U.DAT gRüßE", "GRÜßE.TXT\n"}, {"zelmo cat U.DAT GRÜSS", ""},
      {"zelmo cat U.DAT ä", "ÄRGER.TXT\n"},     {"zelmo cat U.DAT a", ""},
      {"zelmo cat U.DAT MAß", "MAß.TXT\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Complete(c.line), c.offered) << "line: " << c.line;
}

TEST_F(CompletionTest, KnowsEveryCommandAndOptionOfTheToolsHelp) {
  const HelpWords words = ReadHelpWords(ZELMO);
  ASSERT_GE(words.commands.size(), 6u) << "the help's command list was not found";
  std::string commands;
  for (const std::string& command : words.commands) commands += command + "\n";
  EXPECT_EQ(Complete("zelmo "), commands);
  std::string offered = Complete("zelmo -");
  for (const std::string& option : words.options) {
    const bool known = offered.find("\n" + option + "\n") != std::string::npos ||
                       offered.find("\n" + option + "=\n") != std::string::npos ||
                       offered.rfind(option + "\n", 0) == 0;
    EXPECT_TRUE(known) << "the completion lacks " << option << "; it offers:\n" << offered;
  }
  // After a command word, the options its own help names, and the help and "--".
  for (const auto& [command, options] : words.commandOptions) {
    std::set<std::string> expected = options;
    expected.insert({"-h", "--help", "--"});
    std::string wanted;
    for (const std::string& option : expected) wanted += option + "\n";
    std::string got;
    const std::string offeredHere = Complete("zelmo " + command + " -");
    for (std::string_view rest = offeredHere; !rest.empty();) {
      std::string_view word = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(word.size() + 1);
      if (word.ends_with('=')) word.remove_suffix(1);
      got += std::string(word) + "\n";
    }
    EXPECT_EQ(got, wanted) << command;
  }
}

}  // namespace
}  // namespace packaging_test
