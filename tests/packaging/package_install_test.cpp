// The packages installed on this machine as a user installs them (apt-get install ./...deb),
// used, and purged again. It changes the machine, so it runs only as root (as CI does).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "packages.h"
#include "packaging_shell.h"
#include "support/files/scratch_folder.h"
#include "terminal.h"

namespace packaging_test {
namespace {

namespace fs = std::filesystem;

const std::string kGold = ZELMO_SOURCE_DIR "/tests/data/key/GOLD.DAT";
// Another helper's apt-get may hold dpkg's lock for a while.
const std::string kApt = "DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -q ";

class PackageInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "skipped: installing packages needs root (CI runs as root)";
    if (!Have("apt-get") || !Have("dpkg"))
      GTEST_SKIP() << "skipped: no apt-get or dpkg on this machine";
    for (const std::string& package : kPackages) {
      if (DebFile(package).empty())
        GTEST_SKIP() << "skipped: no " << package << " package in " << ZELMO_DEB_DIR
                     << " (Packaging.Build did not make them: see its output)";
      debs_ += " " + Quoted(DebFile(package));
      for (const std::string& path : PackageFiles(DebFile(package))) files_.push_back(path);
    }
  }
  void TearDown() override {
    if (installed_) Purge();
  }
  test_support::ChildResult Purge() {
    installed_ = false;
    return Shell(kApt + "purge zelmo zelmoedit python3-zelmo libzelmo-dev libzelmo1", {}, 240);
  }
  // Runs a command, expecting it to succeed; answers its output.
  std::string Must(const std::string& script, std::vector<std::string> environment = {}) {
    const test_support::ChildResult run = Shell(script, std::move(environment), 240);
    EXPECT_EQ(run.exitStatus, 0) << script << "\n" << run.output << run.errors;
    return run.output;
  }

  std::string debs_;
  std::vector<std::string> files_;
  bool installed_ = false;
  test_support::ScratchFolder dir_;
};

TEST_F(PackageInstallTest, InstalledTheProgramsLibraryAndPagesWorkAndPurgeLeavesNothing) {
  const test_support::ChildResult install = Shell(kApt + "install" + debs_, {}, 240);
  installed_ = true;
  ASSERT_EQ(install.exitStatus, 0) << install.output << install.errors;
  for (const std::string& path : files_) EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;

  // The programs from their installed place, whatever else is on the path.
  EXPECT_EQ(Must("/usr/bin/zelmo --version"), std::string("zelmo ") + ZELMO_VERSION + "\n");
  EXPECT_EQ(Must("/usr/bin/zelmo list " + Quoted(kGold), {"LC_ALL=C.UTF-8"}),
            "  Nr.  Name               Größe      Offset\n"
            "    1  SUB01.TXT             47         200\n"
            "    2  SUB02.TXT              0         297\n"
            "    3  BILD.BIN              14         347\n"
            "3 Dateien, 61 Bytes\n");

  // Debian's Python finds the module and, through it, the package's library.
  EXPECT_EQ(Must("cd / && /usr/bin/python3 -m zelmo list " + Quoted(kGold), {"LC_ALL=C.UTF-8"}),
            Must("/usr/bin/zelmo list " + Quoted(kGold), {"LC_ALL=C.UTF-8"}));

  // The editor's first screen, and its help found in a folder that has none of its own.
  {
    e2e::LaunchOptions options;
    options.program = "/usr/bin/zelmoedit";
    options.workingDir = dir_.Path().string();
    options.inheritSanitizerOptions = false;
    e2e::Terminal term(options);
    ASSERT_TRUE(term.Started());
    ASSERT_TRUE(term.WaitForText("F9 Projekt erstellen"));
    term.Press("F1");
    EXPECT_TRUE(term.WaitForText("Zu diesem Thema ist keine Hilfe verfügbar.")) << term.Dump();
    EXPECT_FALSE(term.Contains("Kann Hilfedatei nicht öffnen."));
    term.Press("Esc");
    EXPECT_TRUE(term.WaitForTextGone("Zu diesem Thema ist keine Hilfe verfügbar."));
    term.Press("Shift+F1");
    EXPECT_TRUE(term.WaitForText("Stichwortverzeichnis")) << term.Dump();
    term.Press("Esc");
    EXPECT_TRUE(term.WaitForTextGone("Stichwortverzeichnis"));
    term.Press("Alt+X");
    EXPECT_TRUE(term.WaitExit().ExitedWith(0));
  }

  // The manual pages where man looks, English and German.
  EXPECT_EQ(Must("man -w zelmo", {"LC_ALL=C", "LANG=", "LANGUAGE="}),
            "/usr/share/man/man1/zelmo.1.gz\n");
  EXPECT_EQ(Must("man -L de -w zelmoedit"), "/usr/share/man/de/man1/zelmoedit.1.gz\n");
  EXPECT_EQ(Must("man -w 3 libzelmo", {"LC_ALL=C", "LANG=", "LANGUAGE="}),
            "/usr/share/man/man3/libzelmo.3.gz\n");

  // Applications built against the installed libzelmo-dev, by CMake's package and by
  // pkg-config; an older installation under /usr/local must not stand in for it.
  const std::string consumer = ZELMO_SOURCE_DIR "/tests/install/consumer";
  const std::string build = (dir_.Path() / "cmake-build").string();
  Must("cmake -S " + Quoted(consumer) + " -B " + Quoted(build) +
       " -DCMAKE_BUILD_TYPE=Release -DCMAKE_IGNORE_PREFIX_PATH=/usr/local >/dev/null && cmake "
       "--build " +
       Quoted(build) + " >/dev/null");
  EXPECT_NE(Must("grep -h '^zelmo_DIR' " + Quoted(build + "/CMakeCache.txt")).find("/usr/lib/"),
            std::string::npos);
  const std::string pcEnv =
      "PKG_CONFIG_LIBDIR=/usr/lib/x86_64-linux-gnu/pkgconfig:/usr/share/pkgconfig";
  EXPECT_EQ(Must("pkg-config --modversion zelmo", {pcEnv}), std::string(ZELMO_VERSION) + "\n");
  const std::string pcProgram = (dir_.Path() / "pc_cpp").string();
  Must("g++ -std=c++20 " + Quoted(consumer + "/read_entry.cpp") + " -o " + Quoted(pcProgram) +
           " $(pkg-config --cflags --libs zelmo)",
       {pcEnv});
  std::ifstream source(ZELMO_SOURCE_DIR "/tests/data/sources/SUB01.TXT", std::ios::binary);
  const std::string sub01((std::istreambuf_iterator<char>(source)),
                          std::istreambuf_iterator<char>());
  const std::string expected = "1 SUB01.TXT 47\n2 SUB02.TXT 0\n3 BILD.BIN 14\n" + sub01;
  for (const std::string& program : {build + "/read_entry_cpp", build + "/read_entry_c", pcProgram})
    EXPECT_EQ(Must(Quoted(program) + " " + Quoted(kGold) + " sub01.txt"), expected) << program;
  // The examples libzelmo-dev ships build from their installed place, with nothing else.
  const std::string examples = (dir_.Path() / "examples-build").string();
  Must("cmake -S /usr/share/doc/libzelmo-dev/examples -B " + Quoted(examples) +
       " -DCMAKE_BUILD_TYPE=Release -DCMAKE_IGNORE_PREFIX_PATH=/usr/local >/dev/null && cmake "
       "--build " +
       Quoted(examples) + " >/dev/null");
  const std::string listed = std::string(kGold) +
                             ": 3 Dateien\n   1  SUB01.TXT            47\n"
                             "   2  SUB02.TXT             0\n   3  BILD.BIN             14\n";
  for (const char* program : {"/list_and_read_c", "/list_and_read_cpp"})
    EXPECT_EQ(Must(Quoted(examples + program) + " " + Quoted(kGold) + " sub01.txt"), listed + sub01)
        << program;
  // The shared library the programs run with is the package's.
  EXPECT_EQ(Must("readlink -f \"$(ldd " + Quoted(pcProgram) +
                 " | sed -n 's/.*libzelmo.so.1 => \\([^ ]*\\).*/\\1/p')\""),
            "/usr/lib/x86_64-linux-gnu/libzelmo.so.1.0.0\n");

  const test_support::ChildResult purge = Purge();
  ASSERT_EQ(purge.exitStatus, 0) << purge.output << purge.errors;
  for (const std::string& path : files_)
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path << " left behind";
  for (const char* folder : {"/usr/share/zelmo", "/usr/include/zelmo",
                             "/usr/lib/x86_64-linux-gnu/cmake/zelmo", "/usr/share/doc/libzelmo-dev",
                             "/usr/share/doc/zelmo", "/usr/lib/python3/dist-packages/zelmo"})
    EXPECT_FALSE(fs::exists(folder)) << folder << " left behind";
  EXPECT_EQ(Shell("dpkg-query -W -f='${db:Status-Status}\\n' zelmo zelmoedit libzelmo-dev "
                  "libzelmo1 2>/dev/null | grep -v '^not-installed$'")
                .output,
            "");
}

}  // namespace
}  // namespace packaging_test
