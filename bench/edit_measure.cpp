#include "edit_measure.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support.h"
#include "timing.h"
#include "zelmo/zelmo.hpp"

namespace bench {

namespace {

constexpr const char* kCopy = "COPY.DAT";
constexpr std::uint64_t kSmall = 4096;

// What a commit must at least do: the container's bytes once through the kernel, and onto
// the disk before the new one counts.
void CopyAndFlush(const char* container) {
  RunTool({"cp", container, kCopy}, nullptr);
  RunTool({"sync", kCopy}, nullptr);
}

// A container of count files of 4 KiB (and, with big, four of big MiB around the first).
std::vector<zelmo::PackItem> MakeContainer(const char* path, int count, std::uint32_t bigMiB) {
  std::vector<zelmo::PackItem> items;
  for (int i = 1; i <= count; ++i) {
    const std::string name = Format("E%04d.BIN", i);
    WriteRandomFile(name, kSmall, 7000 + static_cast<std::uint32_t>(i));
    items.push_back({name, name});
  }
  // The small one second, so that most of the container lies behind it.
  for (std::uint32_t b = 1; bigMiB > 0 && b <= 4; ++b) {
    const std::string big = Format("G%u.BIN", b);
    WriteRandomFile(big, std::uint64_t{bigMiB} << 20, 7500 + b);
    items.insert(b == 1 ? items.begin() : items.end(), zelmo::PackItem{big, big});
  }
  if (zelmo::Status s = zelmo::WriteContainer(path, items); !s.ok()) Fail("edit: " + s.Message());
  return items;
}

// Whether entry name of path holds the bytes of file.
bool Holds(const char* path, const std::string& name, const char* file) {
  auto container = zelmo::Container::Open(path);
  if (!container) return false;
  auto reader = container->OpenEntry(name);
  if (!reader) return false;
  std::string bytes(reader->Size(), '\0');
  if (reader->Read(bytes.data(), bytes.size()) != bytes.size()) return false;
  return bytes == ReadWhole(file);
}

Paired InTurnFlushed(const Run& run, const std::function<void()>& ours,
                     const std::function<void()>& tool, const std::function<void()>& prepare) {
  // What earlier runs left in the page cache is written back before each run.
  return InTurn(
      run.options.runs, ours, tool,
      [&] {
        prepare();
        sync();
      },
      [] { sync(); });
}

}  // namespace

void MeasureEditing(Run& run) {
  std::string failed;
  auto check = [&](const zelmo::Status& s) {
    if (!s.ok() && failed.empty()) failed = s.Message();
  };
  // The new bytes of the replaced entry; each run writes the other of two, so that every
  // commit changes the container.
  WriteRandomFile("NEU1.BIN", kSmall, 11);
  WriteRandomFile("NEU2.BIN", kSmall, 12);
  int turn = 0;
  const auto replace = [&](const char* path, const std::string& name) {
    auto editor = zelmo::Editor::Open(path);
    if (!editor) return check(editor.status());
    check(editor->Replace(name, ++turn % 2 ? "NEU1.BIN" : "NEU2.BIN"));
    check(editor->Commit());
  };

  MakeContainer("E999.DAT", 999, 0);
  run.rows.push_back(MakeRow(
      "API replace of one 4 KiB entry of 999",
      InTurnFlushed(
          run, [&] { replace("E999.DAT", "E0500.BIN"); }, [] { CopyAndFlush("E999.DAT"); }, [] {}),
      "cp; sync copy", 1.2));
  run.right = run.right && failed.empty() &&
              Holds("E999.DAT", "E0500.BIN", turn % 2 ? "NEU1.BIN" : "NEU2.BIN");
  const std::vector<std::string> tool = {run.options.tool, "add", "E999.DAT", "--replace",
                                         "E0500.BIN"};
  run.rows.push_back(
      MakeRow("zelmo add --replace, one 4 KiB entry of 999",
              InTurnFlushed(
                  run, [&] { RunTool(tool, nullptr); }, [] { CopyAndFlush("E999.DAT"); }, [] {}),
              "cp; sync copy", 1.2));
  run.right = run.right && Holds("E999.DAT", "E0500.BIN", "E0500.BIN");

  // 998 entries and one more: the 999th, the most a container holds.
  const std::vector<zelmo::PackItem> items = MakeContainer("E998.DAT", 998, 0);
  std::filesystem::copy_file("E998.DAT", "E998.ORG",
                             std::filesystem::copy_options::overwrite_existing);
  WriteRandomFile("E0999.BIN", kSmall, 7999);
  const auto add = [&] {
    auto editor = zelmo::Editor::Open("E998.DAT");
    if (!editor) return check(editor.status());
    check(editor->Add("E0999.BIN", "E0999.BIN"));
    check(editor->Commit());
  };
  const auto restore = [] {
    std::filesystem::copy_file("E998.ORG", "E998.DAT",
                               std::filesystem::copy_options::overwrite_existing);
  };
  run.rows.push_back(MakeRow("API add of a 4 KiB entry to 998 (the 999th)",
                             InTurnFlushed(
                                 run, add, [] { CopyAndFlush("E998.ORG"); }, restore),
                             "cp; sync copy", 1.2));
  run.right = run.right && failed.empty() && Holds("E998.DAT", "E0999.BIN", "E0999.BIN");
  for (const zelmo::PackItem& item : items) std::remove(item.hostFile.c_str());

  const std::uint32_t bigMiB = run.options.editMiB;
  MakeContainer("EBIG.DAT", 1, bigMiB);
  run.rows.push_back(MakeRow(
      Format("API replace of a 4 KiB entry beside 4 x %u MiB", bigMiB),
      InTurnFlushed(
          run, [&] { replace("EBIG.DAT", "E0001.BIN"); }, [] { CopyAndFlush("EBIG.DAT"); }, [] {}),
      "cp; sync copy", 1.2));
  run.right = run.right && failed.empty() &&
              Holds("EBIG.DAT", "E0001.BIN", turn % 2 ? "NEU1.BIN" : "NEU2.BIN");
  if (!failed.empty()) Fail("edit: " + failed);
  for (const char* name :
       {"E999.DAT", "E998.DAT", "E998.ORG", "EBIG.DAT", kCopy, "NEU1.BIN", "NEU2.BIN", "E0999.BIN",
        "E0001.BIN", "G1.BIN", "G2.BIN", "G3.BIN", "G4.BIN"})
    std::remove(name);
  for (int i = 2; i <= 999; ++i) std::remove(Format("E%04d.BIN", i).c_str());
}

}  // namespace bench
