/*
 * Measures unpacking through the tool's command line, one table row per combination of file count
 * and file size. Each row makes its own random sources and container, times the extraction against
 * the peer, and then compares samples of the output with the sources. A mismatch clears run.right
 * and leaves a note, while the row stays in the table.
 */
#include "extract_measure.h"

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"
#include "timing.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPeer = "bsdtar";

// count files of size bytes in folder, packed into container and, where bsdtar is there, into
// archive; then each extracted into an empty folder, ours and the peer's in turn.
void ExtractRow(Run& run, int count, std::uint64_t size, const std::string& stem) {
  const std::string what = Format("zelmo extract of %d files of %llu KiB", count,
                                  static_cast<unsigned long long>(size / 1024));
  const std::string peerName = "bsdtar -xf";
  const std::string source = stem + "-src", container = stem + ".DAT", archive = stem + ".tar";
  const std::string ours = stem + "-ours", theirs = stem + "-peer";
  fs::create_directory(source);
  std::vector<std::string> pack = {run.options.tool, "pack", "-q", container};
  std::vector<std::string> tar = {kPeer, "-cf", archive, "-C", source};
  for (int i = 1; i <= count; ++i) {
    const std::string name = Format("F%04d.BIN", i);
    WriteRandomFile(source + "/" + name, size, 30000 + static_cast<std::uint32_t>(i));
    // The container is packed from paths with the folder, the tar from bare names under -C; both
    // unpack to plain F0001.BIN in the target folder.
    pack.push_back(source + "/" + name);
    tar.push_back(name);
  }
  RunTool(pack, nullptr);
  const auto fresh = [](const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directory(folder);
  };
  const auto extract = [&] {
    RunTool({run.options.tool, "extract", "-q", container, "-C", ours}, nullptr);
  };
  if (!HasProgram(kPeer)) {
    run.rows.push_back(MissingRow(what, peerName, 1.0, "bsdtar (Debian package libarchive-tools)"));
    // Without the peer nothing is timed, but one extraction still runs so that the comparison
    // below has files to read.
    fresh(ours);
    extract();
  } else {
    RunTool(tar, nullptr);
    run.rows.push_back(MakeRow(what,
                               InTurn(
                                   run.options.runs, extract,
                                   [&] {
                                     RunTool({kPeer, "-xf", archive, "-C", theirs}, nullptr);
                                   },
                                   [&] { fresh(ours); }, [&] { fresh(theirs); }),
                               peerName, 1.0));
  }
  // First, middle and last file stand for all: a count of 999 checks 1, 500 and 999.
  for (int i : {1, (count + 1) / 2, count}) {
    const std::string name = Format("/F%04d.BIN", i);
    if (!SameBytes((ours + name).c_str(), (source + name).c_str())) {
      run.right = false;
      run.notes.push_back("zelmo extract: " + ours + name + " differs from the packed file");
    }
  }
}

}  // namespace

void MeasureExtract(Run& run) {
  // The stems differ so that the two rows share no folder, container or archive.
  ExtractRow(run, run.options.smallCounts.back(), 4096, "ext4k");
  ExtractRow(run, run.options.buildFiles, 64 * 1024, "ext64k");
}

}  // namespace bench
