#include "writer_measure.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support.h"
#include "timing.h"
#include "zelmo/zelmo.hpp"

namespace bench {

namespace {

constexpr const char* kJoined = "CAT999.OUT";

// The packed files of the container, read back through the API and joined, equal what cat
// joined.
bool WrittenContainerMatches(std::size_t files, const char* path) {
  auto container = zelmo::Container::Open(path);
  if (!container || container->Entries().size() != files) return false;
  std::string joined;
  std::vector<char> block(1 << 16);
  for (const zelmo::Entry& e : container->Entries()) {
    auto reader = container->OpenEntryAt(e.number);
    if (!reader) return false;
    for (std::size_t n; (n = reader->Read(block.data(), block.size())) > 0;)
      joined.append(block.data(), n);
  }
  return joined == ReadWhole(kJoined);
}

struct WriteFiles {
  std::vector<zelmo::PackItem> items;
  std::vector<std::string> catArgs = {"cat"};
};

WriteFiles MakeFiles(const Run& run) {
  WriteFiles files;
  for (int i = 1; i <= run.options.writeFiles; ++i) {
    const std::string name = Format("W%04d.BIN", i);
    files.items.push_back({name, run.dir / name});
    files.catArgs.push_back(name);
    WriteRandomFile(name, 4096, 5000 + static_cast<std::uint32_t>(i));
  }
  RunTool(files.catArgs, "/dev/null");
  return files;
}

// Both write a new file that the page cache holds; what earlier runs left there is written
// back before each run.
Paired WriteInTurn(const Run& run, const std::function<void()>& ours,
                   const std::function<void()>& tool) {
  const auto settle = [] { sync(); };
  return InTurn(run.options.runs, ours, tool, settle, settle);
}

}  // namespace

void MeasureWriter(Run& run) {
  const WriteFiles files = MakeFiles(run);
  std::string writeError;
  const auto write = [&] {
    if (zelmo::Status s = zelmo::WriteContainer(run.dir / "WRITE.DAT", files.items); !s.ok())
      writeError = s.Message();
  };
  const auto cat = [&] { RunTool(files.catArgs, kJoined); };
  const std::string what = Format("API write of %d files of 4 KiB", run.options.writeFiles);
  run.rows.push_back(MakeRow(what, WriteInTurn(run, write, cat), "cat >file", 1.5));
  if (!writeError.empty()) Fail("write: " + writeError);
  // The writer flushes the new container to the disk before it replaces the old one; cat
  // does not, so the same join followed by a flush of its output shows that share.
  const auto catSynced = [&] {
    cat();
    RunTool({"sync", kJoined}, nullptr);
  };
  run.rows.push_back(MakeRow(what, WriteInTurn(run, write, catSynced), "cat >f; sync f", 1.5));
  if (!writeError.empty()) Fail("write: " + writeError);
  run.right = run.right && WrittenContainerMatches(files.items.size(), "WRITE.DAT");
  // The same through the command-line tool: the program, its argument list and the API's
  // writer behind them.
  std::vector<std::string> packArgs = {run.options.tool, "pack", "PACK.DAT"};
  packArgs.insert(packArgs.end(), files.catArgs.begin() + 1, files.catArgs.end());
  const Paired pack = WriteInTurn(
      run, [&] { RunTool(packArgs, nullptr); }, cat);
  run.rows.push_back(MakeRow(Format("zelmo pack of %d files of 4 KiB", run.options.writeFiles),
                             pack, "cat >file", 1.5));
  run.right = run.right && WrittenContainerMatches(files.items.size(), "PACK.DAT");
  for (const auto& item : files.items) std::remove(item.hostFile.c_str());
  for (const char* name : {"PACK.DAT", "WRITE.DAT", kJoined}) std::remove(name);
}

}  // namespace bench
