// A chain of appends (dos::CommandChain) keeps the target open between its commands. It must
// answer exactly as the commands do one by one: the same messages, the same bytes, the same
// effects, also when another program changes the target between two appends.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dos/command_interpreter.h"
#include "dos/dos_file.h"
#include "support/files/scratch_folder.h"

namespace {

// One command of the built-in interpreter, or a change another program makes between two.
struct Step {
  std::string arguments;
  std::function<void(const test_support::ScratchFolder&)> outside;
};

struct ChainCase {
  const char* label;
  std::vector<Step> steps;
  std::vector<std::string> inspected;  // host files whose bytes are compared afterwards
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.label; }

struct Outcome {
  std::vector<std::string> output;  // what each command said
  std::vector<std::string> files;   // the inspected files' bytes, "-" for a missing one
};

void Prepare(const test_support::ScratchFolder& dir) {
  dir.WriteFile("T.DAT", "head");
  dir.WriteFile("a.bin", std::string("a\x1A"
                                     "a",
                                     3));
  dir.WriteFile("b.bin", "bbbb");
  dir.WriteFile("other.dat", "other");
}

Outcome Play(const ChainCase& c, bool chained) {
  test_support::ScratchFolder dir{test_support::kEnter};
  Prepare(dir);
  Outcome outcome;
  {
    std::optional<dos::CommandChain> chain;
    if (chained) chain.emplace();
    for (const Step& step : c.steps) {
      if (step.outside) {
        step.outside(dir);
        continue;
      }
      std::string said;
      EXPECT_EQ(dos::RunBuiltinInterpreter(step.arguments, [&](std::string_view b) { said += b; }),
                0);
      outcome.output.push_back(said);
    }
  }
  for (const std::string& f : c.inspected)
    outcome.files.push_back(dir.Exists(f) ? dir.ReadFile(f) : "-");
  return outcome;
}

class CommandChainCase : public ::testing::TestWithParam<ChainCase> {};

TEST_P(CommandChainCase, AnswersAsTheCommandsOneByOne) {
  const ChainCase& c = GetParam();
  const Outcome alone = Play(c, false);
  const Outcome chained = Play(c, true);
  EXPECT_EQ(chained.output, alone.output);
  EXPECT_EQ(chained.files, alone.files);
}

const std::string kAppendA = "/C COPY /B T.DAT+ A.BIN T.DAT";
const std::string kAppendB = "/C COPY /B T.DAT+B.BIN T.DAT";
// A header file as a build spells it in its commands, and the file the layer made for it.
const std::string kAppendHead = "/C COPY /B T.DAT+ SUBHead.001 T.DAT";

// The layer writes a header file as the build does: created anew, written whole, closed.
Step OwnHeader(std::string bytes) {
  return {"", [bytes](const test_support::ScratchFolder&) {
            dos::File file;
            file.Assign("SUBHEAD.001");
            ASSERT_EQ(file.CreateNew(true), 0);
            ASSERT_EQ(file.Write(bytes.data(), bytes.size()), 0);
            ASSERT_EQ(file.Close(), 0);
          }};
}

const std::string kAppendGrown = "/C COPY /B T.DAT+GROW.BIN T.DAT";

// Another program writes a file between two commands.
Step Written(std::string hostName, std::string bytes) {
  return {"", [hostName, bytes](const test_support::ScratchFolder& d) {
            d.WriteFile(hostName, bytes);
          }};
}

// The layer measures a file as a build measures its listed files before the commands.
Step Measured(std::string dosName) {
  return {"", [dosName](const test_support::ScratchFolder&) {
            std::int64_t size = -1;
            ASSERT_EQ(dos::MeasureFile(dosName, &size), 0);
          }};
}

// Another program puts something else under a name between two commands.
Step Replaced(
    std::string hostName,
    std::function<void(const test_support::ScratchFolder&, const std::string& host)> put) {
  return {"", [hostName, put](const test_support::ScratchFolder& d) {
            ASSERT_EQ(::unlink(d.Host(hostName).c_str()), 0);
            put(d, d.Host(hostName));
          }};
}

void PutLink(const test_support::ScratchFolder&, const std::string& host) {
  ASSERT_EQ(::symlink("b.bin", host.c_str()), 0);
}
void PutFolder(const test_support::ScratchFolder&, const std::string& host) {
  ASSERT_EQ(::mkdir(host.c_str(), 0755), 0);
}
void PutFifo(const test_support::ScratchFolder&, const std::string& host) {
  ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0);
}
void PutTargetsOtherName(const test_support::ScratchFolder& d, const std::string& host) {
  ASSERT_EQ(::link(d.Host("T.DAT").c_str(), host.c_str()), 0);
}
void PutNothing(const test_support::ScratchFolder&, const std::string&) {}

INSTANTIATE_TEST_SUITE_P(
    Chains, CommandChainCase,
    ::testing::Values(
        ChainCase{"appends", {{kAppendA, {}}, {kAppendB, {}}, {kAppendA, {}}}, {"T.DAT"}},
        ChainCase{"missing_source_between",
                  {{kAppendA, {}}, {"/C COPY /B T.DAT+ NONE.BIN T.DAT", {}}, {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"target_replaced_by_another_program",
                  {{kAppendA, {}},
                   {"",
                    [](const test_support::ScratchFolder& d) {
                      ASSERT_EQ(::rename(d.Host("other.dat").c_str(), d.Host("T.DAT").c_str()), 0);
                    }},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"target_removed_by_another_program",
                  {{kAppendA, {}},
                   {"",
                    [](const test_support::ScratchFolder& d) {
                      ASSERT_EQ(::unlink(d.Host("T.DAT").c_str()), 0);
                    }},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"target_cut_by_another_program",
                  {{kAppendA, {}},
                   {"",
                    [](const test_support::ScratchFolder& d) {
                      ASSERT_EQ(::truncate(d.Host("T.DAT").c_str(), 2), 0);
                    }},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"target_made_read_only",
                  {{kAppendA, {}},
                   {"", [](const test_support::ScratchFolder& d) { d.MakeReadOnly("T.DAT"); }},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{
            "deleted_and_copied_anew",
            {{kAppendA, {}}, {"/C DEL T.DAT", {}}, {"/C COPY /B B.BIN T.DAT", {}}, {kAppendA, {}}},
            {"T.DAT"}},
        ChainCase{"another_target_between",
                  {{kAppendA, {}}, {"/C COPY /B OTHER.DAT+ B.BIN OTHER.DAT", {}}, {kAppendB, {}}},
                  {"T.DAT", "other.dat"}},
        // A text append reads the target's own end mark: it must see what the binary ones wrote.
        ChainCase{"text_append_between",
                  {{kAppendA, {}}, {"/C COPY T.DAT+B.BIN T.DAT", {}}, {kAppendA, {}}},
                  {"T.DAT"}},
        // A file the layer made itself is opened without a look; whatever another program
        // put under its name since is seen all the same.
        ChainCase{"own_header", {OwnHeader("header"), {kAppendHead, {}}}, {"T.DAT"}},
        ChainCase{"own_header_rewritten_longer",
                  {OwnHeader("header"),
                   {"",
                    [](const test_support::ScratchFolder& d) {
                      d.WriteFile("SUBHEAD.001", "a longer header of another program");
                    }},
                   {kAppendHead, {}},
                   {kAppendA, {}}},
                  {"T.DAT"}},
        ChainCase{
            "own_header_rewritten_shorter",
            {OwnHeader("header"),
             {"", [](const test_support::ScratchFolder& d) { d.WriteFile("SUBHEAD.001", "h"); }},
             {kAppendHead, {}}},
            {"T.DAT"}},
        ChainCase{"own_header_replaced_by_a_file",
                  {OwnHeader("header"),
                   {"",
                    [](const test_support::ScratchFolder& d) {
                      ASSERT_EQ(
                          ::rename(d.Host("other.dat").c_str(), d.Host("SUBHEAD.001").c_str()), 0);
                    }},
                   {kAppendHead, {}}},
                  {"T.DAT"}},
        ChainCase{"own_header_replaced_by_a_link",
                  {OwnHeader("header"), Replaced("SUBHEAD.001", PutLink), {kAppendHead, {}}},
                  {"T.DAT"}},
        ChainCase{"own_header_replaced_by_a_folder",
                  {OwnHeader("header"),
                   Replaced("SUBHEAD.001", PutFolder),
                   {kAppendHead, {}},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"own_header_replaced_by_a_fifo",
                  {OwnHeader("header"), Replaced("SUBHEAD.001", PutFifo), {kAppendHead, {}}},
                  {"T.DAT"}},
        ChainCase{"own_header_replaced_by_the_target",
                  {OwnHeader("header"),
                   Replaced("SUBHEAD.001", PutTargetsOtherName),
                   {kAppendHead, {}},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"own_header_removed",
                  {OwnHeader("header"), Replaced("SUBHEAD.001", PutNothing), {kAppendHead, {}}},
                  {"T.DAT"}},
        ChainCase{"own_header_and_a_read_only_target",
                  {OwnHeader("header"),
                   Replaced("SUBHEAD.001", PutFolder),
                   {"", [](const test_support::ScratchFolder& d) { d.MakeReadOnly("T.DAT"); }},
                   {kAppendHead, {}}},
                  {"T.DAT"}},
        // A measured file's length ends its copy only while the copy's count confirms it.
        ChainCase{"measured_source_grown",
                  {Written("GROW.BIN", "gggg"),
                   Measured("GROW.BIN"),
                   Written("GROW.BIN", "gggggggg"),
                   {kAppendGrown, {}}},
                  {"T.DAT"}},
        ChainCase{"measured_source_cut",
                  {Written("GROW.BIN", "gggg"),
                   Measured("GROW.BIN"),
                   Written("GROW.BIN", "g"),
                   {kAppendGrown, {}}},
                  {"T.DAT"}},
        // Sources of every kind, opened by their own spelling or found by the lookup.
        ChainCase{
            "source_is_a_link",
            {Replaced("a.bin", PutLink), {kAppendA, {}}, {"/C COPY /B T.DAT+a.bin T.DAT", {}}},
            {"T.DAT"}},
        ChainCase{"source_is_a_folder",
                  {Replaced("a.bin", PutFolder),
                   {kAppendA, {}},
                   {"/C COPY /B T.DAT+a.bin T.DAT", {}},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"source_is_a_fifo",
                  {Replaced("a.bin", PutFifo),
                   {kAppendA, {}},
                   {"/C COPY /B T.DAT+a.bin T.DAT", {}},
                   {kAppendB, {}}},
                  {"T.DAT"}},
        ChainCase{"source_is_the_target_in_its_own_spelling",
                  {{"/C COPY /B OTHER.DAT+ other.dat OTHER.DAT", {}},
                   {"/C COPY /B OTHER.DAT+B.BIN OTHER.DAT", {}}},
                  {"other.dat"}},
        ChainCase{"source_is_another_name_of_the_target",
                  {Replaced("b.bin", PutTargetsOtherName), {kAppendB, {}}, {kAppendA, {}}},
                  {"T.DAT"}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.label); });

int OpenDescriptors() {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
  ::closedir(d);
  return n;
}

// The target is held only while a chain lives; after it, nothing stays open.
TEST(CommandChainLifetime, ClosesTheTargetWhenTheChainEnds) {
  test_support::ScratchFolder dir{test_support::kEnter};
  Prepare(dir);
  const int before = OpenDescriptors();
  const auto discard = [](std::string_view) {};
  {
    dos::CommandChain chain;
    dos::RunBuiltinInterpreter(kAppendA, discard);
    EXPECT_EQ(OpenDescriptors(), before + 1);
    dos::RunBuiltinInterpreter(kAppendB, discard);
    EXPECT_EQ(OpenDescriptors(), before + 1);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  dos::RunBuiltinInterpreter(kAppendA, discard);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(dir.ReadFile("T.DAT"), std::string("heada\x1A"
                                               "abbbba\x1A"
                                               "a",
                                               14));
}

// The chain reads the current directory once; a change of it through the layer is seen.
TEST(CommandChainDirectory, FollowsAChangeOfTheCurrentDirectory) {
  test_support::ScratchFolder dir{test_support::kEnter};
  Prepare(dir);
  dir.MakeDir("sub");
  dir.WriteFile("sub/T.DAT", "sub");
  dir.WriteFile("sub/b.bin", "B");
  const auto discard = [](std::string_view) {};
  {
    dos::CommandChain chain;
    dos::RunBuiltinInterpreter(kAppendB, discard);
    ASSERT_EQ(dos::ChangeDirectory("SUB"), 0);
    dos::RunBuiltinInterpreter(kAppendB, discard);
    ASSERT_EQ(dos::ChangeDirectory(".."), 0);
    dos::RunBuiltinInterpreter(kAppendB, discard);
  }
  EXPECT_EQ(dir.ReadFile("T.DAT"), "headbbbbbbbb");
  EXPECT_EQ(dir.ReadFile("sub/T.DAT"), "subB");
}

}  // namespace
