/*
 * Packs the same random files with the tool and with zip, then times Python processes that import
 * or read them, all started through one lambda with the same environment. Each reading script
 * prints its byte count to a text file that the next run overwrites, and the last counts are
 * checked after the timing. If something needed is absent, two missing rows are added and no file
 * is made. The names are relative, so the scratch folder must already be the current directory.
 */
#include "python_measure.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"
#include "timing.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// Debian's, as the package's tests use it; not whatever a PATH puts first.
constexpr const char* kPython = "/usr/bin/python3";

// Reads every entry and prints how many bytes it read, so that both sides can be checked.
constexpr const char* kReadZelmo =
    "import sys, zelmo\n"
    "with zelmo.open(sys.argv[1]) as c:\n"
    "    print(sum(len(c.read(e)) for e in c))\n";
constexpr const char* kReadZip =
    "import sys, zipfile\n"
    "with zipfile.ZipFile(sys.argv[1]) as z:\n"
    "    print(sum(len(z.read(i)) for i in z.infolist()))\n";

}  // namespace

void MeasurePython(Run& run) {
  const int count = run.options.writeFiles;
  const std::string importWhat = "python3: import zelmo, whole process";
  const std::string readWhat = Format("python3: read %d entries, whole process", count);
  const bool hasPython = ::access(kPython, X_OK) == 0;
  const bool hasPackage = !run.options.library.empty() && !run.options.python.empty();
  if (!hasPython || !hasPackage || !HasProgram("zip")) {
    // Names only the first thing that is absent, in the order python3, package, zip. The rows
    // below carry the same names and aims as the measured ones.
    const std::string missing = !hasPython    ? "/usr/bin/python3 (Debian package python3)"
                                : !hasPackage ? "the package (--library and --python)"
                                              : "zip (Debian package zip)";
    run.rows.push_back(MissingRow(importWhat, "import zipfile", 1.0, missing));
    run.rows.push_back(MissingRow(readWhat, "zipfile", 0.8, missing));
    return;
  }
  fs::create_directory("py-src");
  std::vector<std::string> pack = {run.options.tool, "pack", "-q", "PY.DAT"};
  // -0 stores the files without compressing them, and -j leaves py-src/ out of the entry names.
  std::vector<std::string> zip = {"zip", "-q", "-0", "-j", "py.zip"};
  std::uint64_t total = 0;
  for (int i = 1; i <= count; ++i) {
    const std::string name = Format("py-src/P%04d.BIN", i);
    // A seed per file, from 50001 up, gives each its own content, which is the same again in the
    // next run of the bench.
    WriteRandomFile(name, 4096, 50000 + static_cast<std::uint32_t>(i));
    total += 4096;
    pack.push_back(name);
    zip.push_back(name);
  }
  RunTool(pack, nullptr);
  RunTool(zip, nullptr);

  // As an installed package starts: from compiled files, which the first run writes. Without
  // site, whose .pth files may import zipfile (and more) before either side starts.
  fs::create_directory("py-cache");
  const std::vector<std::string> environment = {
      "ZELMO_LIBRARY=" + run.options.library,
      "PYTHONPATH=" + run.options.python,
      "PYTHONPYCACHEPREFIX=" + fs::absolute("py-cache").string(),
#ifdef ZELMO_PYTHON_PRELOAD
      std::string("LD_PRELOAD=") + ZELMO_PYTHON_PRELOAD,
      "ASAN_OPTIONS=detect_leaks=0",
#endif
  };
  // An inherited PYTHONDONTWRITEBYTECODE would keep the compiled files from being written, and
  // each timed run would compile the modules again.
  const std::vector<std::string> unset = {"PYTHONDONTWRITEBYTECODE", "PYTHONSTARTUP"};
  const auto python = [&](const std::string& code, std::vector<std::string> args, const char* out) {
    std::vector<std::string> words = {kPython, "-S", "-c", code};
    // With -c, Python puts "-c" in sys.argv[0], so the first of args is the sys.argv[1] that the
    // scripts open.
    words.insert(words.end(), args.begin(), args.end());
    RunTool(words, out, environment, unset);
  };
  const auto importZelmo = [&] { python("import zelmo", {}, nullptr); };
  const auto importZip = [&] { python("import zipfile", {}, nullptr); };
  const auto readZelmo = [&] { python(kReadZelmo, {"PY.DAT"}, "py-ours.txt"); };
  const auto readZip = [&] { python(kReadZip, {"py.zip"}, "py-peer.txt"); };
  // One untimed run of each side fills py-cache, for the import rows as well, since these scripts
  // import the same two modules.
  readZelmo();
  readZip();
  run.rows.push_back(
      MakeRow(importWhat, InTurn(run.options.runs, importZelmo, importZip), "import zipfile", 1.0));
  run.rows.push_back(
      MakeRow(readWhat, InTurn(run.options.runs, readZelmo, readZip), "zipfile", 0.8));
  // print ends the number with a newline. With 999 files both outputs must be "4091904\n", and an
  // output that cannot be read comes back empty and so counts as different.
  const std::string expected = std::to_string(total) + "\n";
  if (ReadWhole("py-ours.txt") != expected || ReadWhole("py-peer.txt") != expected) {
    run.right = false;
    run.notes.push_back("python3: the bytes read differ from the files packed (" +
                        ReadWhole("py-ours.txt") + " / " + ReadWhole("py-peer.txt") + ")");
  }
}

}  // namespace bench
