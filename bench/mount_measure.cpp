#include "mount_measure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"
#include "timing.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// A folder with a container mounted on it for as long as it lives.
class Mounted {
 public:
  Mounted(const Run& run, std::string container, std::string folder)
      : tool_(run.options.tool), container_(std::move(container)), folder_(std::move(folder)) {
    // The folder has to exist before the tool mounts on it; one that is already there is accepted.
    fs::create_directory(folder_);
    Mount();
  }
  ~Mounted() { Unmount(); }
  // A copy would unmount the same folder a second time.
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  // A fresh mount: nothing of the earlier one is in the kernel's caches.
  void Again() {
    Unmount();
    Mount();
  }
  const std::string& Folder() const { return folder_; }

 private:
  void Mount() {
    RunTool({tool_, "mount", container_, folder_}, nullptr);
    // Set only after the tool has returned, so Unmount calls the tool only when a mount was made.
    mounted_ = true;
  }
  void Unmount() {
    if (mounted_) RunTool({tool_, "umount", folder_}, nullptr);
    mounted_ = false;
  }
  std::string tool_, container_, folder_;
  bool mounted_ = false;
};

// fuse-zip's read-only mount of a zip, for as long as it lives.
class PeerMount {
 public:
  PeerMount(std::string archive, std::string folder) : folder_(std::move(folder)) {
    fs::create_directory(folder_);
    RunTool({"fuse-zip", "-r", archive, folder_}, nullptr);
  }
  ~PeerMount() { RunTool({"fusermount3", "-u", folder_}, nullptr); }
  PeerMount(const PeerMount&) = delete;
  PeerMount& operator=(const PeerMount&) = delete;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace

void MeasureMount(Run& run) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    run.notes.push_back("zelmo mount: left out, this machine has no usable /dev/fuse");
    return;
  }
  const std::string& tool = run.options.tool;
  const std::uint32_t mib = run.options.subMiB;
  fs::create_directory("mnt-src");
  WriteRandomFile("mnt-src/GROSS.BIN", std::uint64_t{mib} << 20, 4711);
  RunTool({tool, "pack", "-q", "GROSS.DAT", "mnt-src/GROSS.BIN"}, nullptr);

  std::vector<std::string> packArgs = {tool, "pack", "-q", "VIELE.DAT"};
  fs::create_directory("mnt-many");
  for (int i = 1; i <= 999; ++i) {
    const std::string name = Format("mnt-many/M%03d.BIN", i);
    WriteRandomFile(name, 4096, 8000 + static_cast<std::uint32_t>(i));
    packArgs.push_back(name);
  }
  RunTool(packArgs, nullptr);
  fs::create_directory("mnt-extracted");
  RunTool({tool, "extract", "-q", "VIELE.DAT", "-C", "mnt-extracted"}, nullptr);

  Mounted big(run, "GROSS.DAT", "mnt-big");
  const std::string entry = big.Folder() + "/GROSS.BIN";
  if (!SameBytes(entry.c_str(), "mnt-src/GROSS.BIN")) {
    run.right = false;
    run.notes.push_back("zelmo mount: the mounted entry differs from the packed file");
  }
  Mounted many(run, "VIELE.DAT", "mnt-many-on");
  for (const char* name : {"M001.BIN", "M500.BIN", "M999.BIN"})
    if (!SameBytes((many.Folder() + "/" + name).c_str(), (std::string("mnt-many/") + name).c_str()))
      run.right = false;

  const auto catMounted = [&] { RunTool({"cat", entry}, "/dev/null"); };
  const auto catPlain = [] { RunTool({"cat", "mnt-src/GROSS.BIN"}, "/dev/null"); };
  RunTool({"cat", "mnt-src/GROSS.BIN"}, "/dev/null");  // the plain file in the page cache
  run.rows.push_back(MakeRow(Format("cat of a %u MiB entry through zelmo mount", mib),
                             InTurn(run.options.runs, catMounted, catPlain), "cat of a file", 3));
  // Each run on a new mount: every byte comes through the mount, none from the page cache.
  run.rows.push_back(MakeRow("the same, first read after mounting",
                             InTurn(run.options.runs, catMounted, catPlain, [&] { big.Again(); }),
                             "cat of a file", 3));

  const auto lsMounted = [&] { RunTool({"ls", "-l", many.Folder()}, "/dev/null"); };
  const auto lsPlain = [] { RunTool({"ls", "-l", "mnt-extracted"}, "/dev/null"); };
  lsPlain();
  run.rows.push_back(MakeRow("ls -l of 999 entries through zelmo mount",
                             InTurn(run.options.runs, lsMounted, lsPlain),
                             "ls -l of the extracted files", 2));
  run.rows.push_back(MakeRow("the same, first listing after mounting",
                             InTurn(run.options.runs, lsMounted, lsPlain, [&] { many.Again(); }),
                             "ls -l of the extracted files", 2));
  lsMounted();

  // Beside another mount of the same files: fuse-zip on a zip that stores them as they are.
  const char* lsPeerName = "ls -l fuse-zip";
  const std::string lsPeerWhat = "ls -l of 999 entries, mount, warm";
  if (!HasProgram("fuse-zip") || !HasProgram("zip")) {
    run.rows.push_back(MissingRow(
        lsPeerWhat, lsPeerName, 1.0,
        HasProgram("zip") ? "fuse-zip (Debian package fuse-zip)" : "zip (Debian package zip)"));
  } else {
    std::vector<std::string> zip = {"zip", "-q", "-0", "-j", "VIELE.zip"};
    for (int i = 1; i <= 999; ++i) zip.push_back(Format("mnt-many/M%03d.BIN", i));
    RunTool(zip, nullptr);
    PeerMount zipMount("VIELE.zip", "mnt-zip");
    const auto lsPeer = [&] { RunTool({"ls", "-l", zipMount.Folder()}, "/dev/null"); };
    lsPeer();
    run.rows.push_back(
        MakeRow(lsPeerWhat, InTurn(run.options.runs, lsMounted, lsPeer), lsPeerName, 1.0));
  }

  // Every file read: tar reads them all, each opened and closed; into a file, since GNU tar
  // reads nothing when it writes to /dev/null.
  const auto tarMounted = [&] {
    RunTool({"tar", "-C", many.Folder(), "-cf", "mnt-tar-ours.tar", "."}, nullptr);
  };
  const auto tarPlain = [] {
    RunTool({"tar", "-C", "mnt-extracted", "-cf", "mnt-tar-plain.tar", "."}, nullptr);
  };
  tarMounted();
  tarPlain();
  run.rows.push_back(MakeRow("tar -cf of 999 entries, mount, warm",
                             InTurn(run.options.runs, tarMounted, tarPlain), "tar -cf folder",
                             1.3));

  // Writing: a 64 MiB file copied into a writable mount, stored at the unmount, beside what
  // the same bytes cost without a mount: the copy of the file and one copy of the container.
  WriteRandomFile("mnt-src/NEU.BIN", std::uint64_t{64} << 20, 4712);
  fs::create_directory("mnt-write");
  fs::create_directory("mnt-plain");
  const auto prepareWrite = [&] {
    fs::copy_file("GROSS.DAT", "SCHREIB.DAT", fs::copy_options::overwrite_existing);
    RunTool({tool, "mount", "-w", "SCHREIB.DAT", "mnt-write"}, nullptr);
  };
  const auto writeMounted = [&] {
    RunTool({"cp", "mnt-src/NEU.BIN", "mnt-write/NEU.BIN"}, nullptr);
    RunTool({tool, "umount", "mnt-write"}, nullptr);
  };
  const auto preparePlain = [] {
    fs::remove("mnt-plain/NEU.BIN");
    fs::remove("mnt-plain/GROSS.DAT");
  };
  const auto writePlain = [] {
    RunTool({"cp", "mnt-src/NEU.BIN", "mnt-plain/NEU.BIN"}, nullptr);
    RunTool({"cp", "GROSS.DAT", "mnt-plain/GROSS.DAT"}, nullptr);
  };
  const Paired written =
      InTurn(run.options.runs, writeMounted, writePlain, prepareWrite, preparePlain);
  RunTool({tool, "cat", "SCHREIB.DAT", "NEU.BIN"}, "mnt-plain/STORED.BIN");
  if (!SameBytes("mnt-plain/STORED.BIN", "mnt-src/NEU.BIN")) {
    run.right = false;
    run.notes.push_back("zelmo mount -w: the stored entry differs from the copied file");
  }
  run.rows.push_back(MakeRow("cp of a 64 MiB file into zelmo mount -w, then umount", written,
                             "cp of the file + cp of the container", 2.0));
}

}  // namespace bench
