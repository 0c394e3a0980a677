// What the packages hold, what they say of themselves, and what lintian, Debian's own
// checker, finds in them.
#include "packages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "packaging_shell.h"
#include "support/files/scratch_folder.h"

namespace packaging_test {

std::string DebFile(const std::string& package) {
  // The underscore after the name keeps "zelmo" from taking zelmoedit's file. The architecture
  // after the version is left open, so "_all.deb" fits as well.
  const std::string start = package + "_" + ZELMO_DEB_VERSION + "_";
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields no entries instead of throwing, so the
  // answer is empty and the fixture skips. Should several files fit, the first one met wins, in an
  // unspecified order.
  for (const auto& entry : std::filesystem::directory_iterator(ZELMO_DEB_DIR, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(start, 0) == 0 && name.ends_with(".deb")) return entry.path().string();
  }
  return {};
}

std::vector<std::string> PackageFiles(const std::string& deb) {
  std::vector<std::string> files;
  // dpkg-deb -c lists like tar -tv: the mode first, the path sixth ("./usr/bin/zelmo").
  for (const std::string& line : Lines(Shell("dpkg-deb -c " + Quoted(deb)).output)) {
    if (line.empty() || line[0] == 'd') continue;
    // The + 1 drops only the dot: "./usr/bin/zelmo" becomes "/usr/bin/zelmo", the form the tests
    // compare.
    std::string path = line.substr(line.find("./") + 1);
    // A link is listed as "./a -> b"; only its own path counts, so arrow and target go.
    if (const auto arrow = path.find(" -> "); arrow != std::string::npos) path.erase(arrow);
    files.push_back(path);
  }
  return files;
}

std::string ControlField(const std::string& deb, const std::string& field) {
  // The value comes with a line end, which would break the exact comparisons below. Only trailing
  // ones go; those inside a field of several lines, such as Description, stay. No output gives an
  // empty string.
  std::string value = Shell("dpkg-deb -f " + Quoted(deb) + " " + field).output;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

namespace {

class PackagesTest : public ::testing::Test {
 protected:
  // A missing tool or package skips the test before its body runs, so the bodies may take every
  // DebFile answer as non-empty.
  void SetUp() override {
    if (!Have("dpkg-deb")) GTEST_SKIP() << "skipped: dpkg-deb is not installed (Debian: dpkg)";
    for (const std::string& package : kPackages) {
      if (DebFile(package).empty())
        GTEST_SKIP() << "skipped: no " << package << " package in " << ZELMO_DEB_DIR
                     << " (Packaging.Build did not make them: see its output)";
      files_[package] = PackageFiles(DebFile(package));
    }
  }
  bool Holds(const std::string& package, const std::string& path) {
    // A package without an entry gets an empty list here, so the answer is false; this insertion
    // is why Holds cannot be const.
    const auto& files = files_[package];
    return std::find(files.begin(), files.end(), path) != files.end();
  }
  std::map<std::string, std::vector<std::string>> files_;
};

TEST_F(PackagesTest, EveryFileIsInItsPackage) {
  const std::string lib = "/usr/lib/x86_64-linux-gnu/";
  // The least each package must hold: further files pass this test. PackageFiles keeps links, so
  // their names can stand here too.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"libzelmo1", {lib + "libzelmo.so.1", lib + "libzelmo.so.1.0.0"}},
      {"libzelmo-dev",
       {"/usr/include/zelmo/zelmo.h", "/usr/include/zelmo/zelmo.hpp",
        "/usr/include/zelmo/error.hpp", "/usr/include/zelmo/error_codes.h", lib + "libzelmo.a",
        lib + "libzelmo.so", lib + "pkgconfig/zelmo.pc", lib + "cmake/zelmo/zelmoConfig.cmake",
        lib + "cmake/zelmo/zelmoConfigVersion.cmake", lib + "cmake/zelmo/zelmoTargets.cmake",
        "/usr/share/man/man3/libzelmo.3.gz", "/usr/share/man/de/man3/libzelmo.3.gz",
        "/usr/share/doc/libzelmo-dev/examples/demo/run_demo.cpp",
        "/usr/share/doc/libzelmo-dev/examples/demo/main.cpp",
        "/usr/share/doc/libzelmo-dev/examples/demo/EXAMP001.DAT",
        "/usr/share/doc/libzelmo-dev/examples/CMakeLists.txt",
        "/usr/share/doc/libzelmo-dev/examples/list_and_read.c",
        "/usr/share/doc/libzelmo-dev/examples/list_and_read.cpp"}},
      {"zelmo",
       {"/usr/bin/zelmo", "/usr/share/man/man1/zelmo.1.gz", "/usr/share/man/de/man1/zelmo.1.gz",
        "/usr/share/bash-completion/completions/zelmo"}},
      {"python3-zelmo",
       {"/usr/lib/python3/dist-packages/zelmo/__init__.py",
        "/usr/lib/python3/dist-packages/zelmo/_installed.py"}},
      {"zelmoedit",
       {"/usr/bin/zelmoedit", "/usr/share/zelmo/ZELMHLP2.HLP", "/usr/share/man/man1/zelmoedit.1.gz",
        "/usr/share/man/de/man1/zelmoedit.1.gz"}},
  };
  for (const auto& [package, paths] : expected) {
    for (const std::string& path : paths)
      EXPECT_TRUE(Holds(package, path)) << package << " lacks " << path;
    // Debian's place for the copyright and the changelog of a package with a Debian revision.
    for (const char* doc : {"copyright", "changelog.Debian.gz"})
      EXPECT_TRUE(Holds(package, "/usr/share/doc/" + package + "/" + doc))
          << package << " lacks its " << doc;
  }
}

TEST_F(PackagesTest, NoFileIsInTwoPackagesAndOnlyTheProgramsAreInBin) {
  std::map<std::string, std::string> owner;
  for (const auto& [package, files] : files_) {
    for (const std::string& path : files) {
      // emplace leaves an existing entry alone: for a path met again, fresh is false and
      // it->second still names the first package, so the message shows both owners.
      const auto [it, fresh] = owner.emplace(path, package);
      EXPECT_TRUE(fresh) << path << " is in " << it->second << " and in " << package;
      EXPECT_EQ(path.rfind("/usr/local/", 0), std::string::npos) << package << ": " << path;
      if (path.rfind("/usr/bin/", 0) == 0) {
        EXPECT_TRUE(path == "/usr/bin/zelmo" || path == "/usr/bin/zelmoedit")
            << package << " puts " << path << " into bin/";
      }
    }
  }
  EXPECT_EQ(owner.count("/usr/bin/zelmodemo"), 0u);
}

TEST_F(PackagesTest, ControlFieldsNameVersionDependenciesAndTheLibrarysShlibs) {
  for (const std::string& package : kPackages) {
    const std::string deb = DebFile(package);
    EXPECT_EQ(ControlField(deb, "Package"), package);
    EXPECT_EQ(ControlField(deb, "Version"), ZELMO_DEB_VERSION);
    EXPECT_NE(ControlField(deb, "Maintainer"), "");
    const std::string description = ControlField(deb, "Description");
    // The first line is the short description, so more than two lines means at least two lines of
    // long text.
    EXPECT_GT(Lines(description).size(), 2u) << package << " has no long description";
  }
  // dpkg-shlibdeps found what the binaries link.
  EXPECT_NE(ControlField(DebFile("zelmoedit"), "Depends").find("libncursesw6"), std::string::npos);
  for (const char* package : {"libzelmo1", "zelmo", "zelmoedit"})
    EXPECT_NE(ControlField(DebFile(package), "Depends").find("libstdc++6"), std::string::npos)
        << package;
  // The whole field is compared, so a further dependency fails too. The exact = keeps the headers
  // and the shared library at one version.
  EXPECT_EQ(ControlField(DebFile("libzelmo-dev"), "Depends"),
            std::string("libzelmo1 (= ") + ZELMO_DEB_VERSION + ")");
  // zelmo mount and umount need FUSE; the other commands do not.
  EXPECT_EQ(ControlField(DebFile("zelmo"), "Recommends"), "fuse3");
  // Plain Python: one package for every architecture.
  EXPECT_EQ(ControlField(DebFile("python3-zelmo"), "Architecture"), "all");
  for (const char* package : {"libzelmo1", "libzelmo-dev", "zelmo", "zelmoedit"})
    EXPECT_NE(ControlField(DebFile(package), "Architecture"), "all") << package;
  // Given a file name, dpkg-deb -I prints that control file. Its line holds library name, soname
  // version and dependency, from which dpkg-shlibdeps writes the Depends of programs linked with
  // libzelmo.so.1.
  const test_support::ChildResult shlibs =
      Shell("dpkg-deb -I " + Quoted(DebFile("libzelmo1")) + " shlibs");
  EXPECT_EQ(shlibs.output, std::string("libzelmo 1 libzelmo1 (>= ") + ZELMO_DEB_VERSION + ")\n");
  // The trigger has ldconfig refresh the loader's cache when the library comes or goes, without
  // the package waiting for it.
  const test_support::ChildResult triggers =
      Shell("dpkg-deb -I " + Quoted(DebFile("libzelmo1")) + " triggers");
  EXPECT_EQ(triggers.output, "activate-noawait ldconfig\n");
}

// The ELF files as Debian's own packaging leaves them: bound at start (-z now), without the
// compiler's notes, and the static library without debug information but with its symbols.
TEST_F(PackagesTest, BinariesAreBoundAtStartAndStripped) {
  if (!Have("readelf")) GTEST_SKIP() << "skipped: readelf is not installed (Debian: binutils)";
  // dpkg-deb -x only unpacks: nothing is installed and no maintainer script runs. All four
  // packages share one root, so each file lies at root plus its installed path. python3-zelmo is
  // left out, being plain Python.
  test_support::ScratchFolder root;
  for (const char* package : {"libzelmo1", "libzelmo-dev", "zelmo", "zelmoedit"})
    ASSERT_EQ(
        Shell("dpkg-deb -x " + Quoted(DebFile(package)) + " " + Quoted(root.Host())).exitStatus, 0);
  const std::string lib = root.Host() + "/usr/lib/x86_64-linux-gnu/";
  for (const std::string& file : {root.Host() + "/usr/bin/zelmo",
                                  root.Host() + "/usr/bin/zelmoedit", lib + "libzelmo.so.1.0.0"}) {
    SCOPED_TRACE(file);
    const std::string dynamic = Shell("readelf -d " + Quoted(file)).output;
    // readelf shows this as an entry of its own or as a value of FLAGS; searching for the bare
    // word finds both.
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << dynamic;
    const std::string sections = Shell("readelf -S -W " + Quoted(file)).output;
    EXPECT_EQ(sections.find(".comment"), std::string::npos) << sections;
    EXPECT_EQ(sections.find(".debug_"), std::string::npos) << sections;
  }
  const std::string archive = lib + "libzelmo.a";
  const std::string sections = Shell("readelf -S -W " + Quoted(archive)).output;
  // The two checks after this one look for absence, and empty readelf output would pass them
  // without one object having been read.
  EXPECT_NE(sections.find(".text"), std::string::npos) << "no objects read from " << archive;
  EXPECT_EQ(sections.find(".debug_"), std::string::npos) << "debug information in " << archive;
  EXPECT_EQ(sections.find(".comment"), std::string::npos) << archive;
  // T marks a global symbol defined in the code section; stripping every symbol would remove it,
  // and programs could not link the archive.
  EXPECT_NE(Shell("nm " + Quoted(archive)).output.find(" T zelmo_open"), std::string::npos)
      << "a linker needs the archive's symbol table";
}

// lintian at every level, pedantic, informational and experimental tags included: no error,
// and nothing the packages' page of the manual (docs/packages.md) does not name, saying why.
TEST_F(PackagesTest, LintianNamesNothingThePackagesPageDoesNotExplain) {
  if (!Have("lintian")) GTEST_SKIP() << "skipped: lintian is not installed (Debian: lintian)";
  std::string debs;
  for (const std::string& package : kPackages) debs += " " + Quoted(DebFile(package));
  // --no-cfg leaves out the machine's own lintian configuration, so the result does not depend on
  // it. All packages go through one run, hence 240 seconds instead of the default 120.
  const test_support::ChildResult run =
      Shell("lintian --no-cfg --pedantic --display-info --display-experimental" + debs, {}, 240);
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  std::ifstream file(ZELMO_SOURCE_DIR "/docs/packages.md");
  const std::string packages((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  // An unreadable page gives an empty string; stopping here shows that cause instead of one
  // failure for each tag.
  ASSERT_NE(packages.find("# Debian packages"), std::string::npos);
  // "W: zelmo: tag-name detail": the level, the package, the tag.
  static const std::regex tag(R"(^([A-Z]): [^ ]+: ([a-z0-9-]+))");
  for (const std::string& line : Lines(run.output)) {
    std::smatch m;
    if (!std::regex_search(line, m, tag)) continue;
    // An error fails even when the page names its tag.
    EXPECT_NE(m[1].str(), "E") << line;
    // The backquotes on both sides keep a tag from being found inside a longer one.
    EXPECT_NE(packages.find("`" + m[2].str() + "`"), std::string::npos)
        << "docs/packages.md does not name what lintian says: " << line;
  }
}

}  // namespace
}  // namespace packaging_test
