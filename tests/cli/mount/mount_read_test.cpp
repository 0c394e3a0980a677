// A mounted container read by ordinary programs and system calls: the golden containers and a
// packed one of 999 files against zelmo list and zelmo cat, cat, dd, lseek, mmap, threads,
// the lookup ignoring case, the umlaut name, the numbered names of unusable ones.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "mount_fixture.h"

namespace cli {

using namespace test_support;
namespace {

namespace fs = std::filesystem;

struct Listed {
  std::string name;
  std::uint64_t size = 0;
};

// The entries as zelmo list shows them, in order.
std::vector<Listed> ParseList(const std::string& out) {
  std::vector<Listed> entries;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    unsigned number = 0;
    Listed e;
    std::uint64_t offset = 0;
    // The closing line ("3 Dateien, 61 Bytes") has no offset.
    if (!(fields >> number >> e.name >> e.size >> offset)) break;
    entries.push_back(e);
  }
  return entries;
}

// The names in the folder, sorted, without "." and "..".
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

ChildResult RunTool(const std::string& program, const std::vector<std::string>& args) {
  ProgramRun run;
  run.program = program;
  run.arguments = args;
  run.separateErrors = true;
  return RunProgram(run);
}

class MountRead : public MountTest {
 protected:
  // Every entry that zelmo list shows is in the folder under its name, of its size and the
  // container's time, read only, with the bytes zelmo cat writes; and nothing else is.
  void ExpectSameAsTheTool(const std::string& container, std::size_t expectedCount) {
    const ToolResult listed = Zelmo({"list", container});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<Listed> entries = ParseList(listed.out);
    ASSERT_EQ(entries.size(), expectedCount);
    std::vector<std::string> names;
    for (const Listed& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FolderNames(point), names);

    struct stat containerStat {};
    ASSERT_EQ(::stat((folder / container).c_str(), &containerStat), 0);
    struct stat root {};
    ASSERT_EQ(::stat(point.c_str(), &root), 0);
    EXPECT_EQ(root.st_mode, S_IFDIR | 0555u);
    std::vector<std::string> cats(entries.size());
    // zelmo cat of each, eight at a time: each is a process of its own.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
      workers.emplace_back([&] {
        for (std::size_t i; (i = next++) < entries.size();)
          cats[i] = Zelmo({"cat", container, entries[i].name}).out;
      });
    for (std::thread& w : workers) w.join();
    std::map<ino_t, std::string> inodes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Listed& e = entries[i];
      SCOPED_TRACE(e.name);
      struct stat st {};
      ASSERT_EQ(::stat((point / e.name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode, S_IFREG | 0444u);
      EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), e.size);
      EXPECT_EQ(st.st_uid, ::getuid());
      EXPECT_EQ(st.st_gid, ::getgid());
      EXPECT_EQ(st.st_mtim.tv_sec, containerStat.st_mtim.tv_sec);
      EXPECT_EQ(st.st_mtim.tv_nsec, containerStat.st_mtim.tv_nsec);
      EXPECT_TRUE(inodes.emplace(st.st_ino, e.name).second) << "inode shared with another entry";
      EXPECT_EQ(cats[i].size(), e.size);
      EXPECT_EQ(ReadBytes(point / e.name), cats[i]);
    }
    // Inode numbers stay with their entries.
    for (const auto& [ino, name] : inodes) {
      struct stat again {};
      ASSERT_EQ(::stat((point / name).c_str(), &again), 0);
      EXPECT_EQ(again.st_ino, ino) << name;
    }
  }
};

TEST_F(MountRead, GoldenContainersShowWhatListAndCatShow) {
  for (const char* form : {"key/GOLD.DAT", "plain/GOLD.DAT"}) {
    SCOPED_TRACE(form);
    PutGolden(form, "GOLD.DAT");
    ZELMO_MOUNT_OR_RETURN("GOLD.DAT");
    ExpectSameAsTheTool("GOLD.DAT", 3);
    EXPECT_EQ(ReadBytes(point / "SUB01.TXT"), Golden("sources/SUB01.TXT"));
    EXPECT_EQ(ReadBytes(point / "BILD.BIN"), Golden("sources/BILD.BIN"));
    // cat, a program that knows nothing of containers.
    const ChildResult cat = RunTool("/bin/cat", {(point / "BILD.BIN").string()});
    EXPECT_EQ(cat.exitStatus, 0);
    EXPECT_EQ(cat.output, Golden("sources/BILD.BIN"));
    const ToolResult off = Umount();
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_FALSE(IsContainerMountPoint(point));
    EXPECT_TRUE(ServersGone()) << "the mount's process outlived zelmo umount";
    EXPECT_TRUE(FolderNames(point).empty());
  }
}

// Not supported, rather than merely absent, and so on every asking: a program listing many
// files learns it once for the whole mount (ls -l would otherwise ask for every file).
TEST_F(MountRead, ExtendedAttributesAreNotSupported) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  ZELMO_MOUNT_OR_RETURN("GOLD.DAT");
  for (int round = 0; round < 2; ++round) {
    for (const fs::path& path : {point, point / "SUB01.TXT"}) {
      for (const char* name : {"system.posix_acl_access", "security.selinux", "user.x"}) {
        SCOPED_TRACE(path.string() + " " + name);
        char value[64];
        errno = 0;
        EXPECT_EQ(::getxattr(path.c_str(), name, value, sizeof value), -1);
        EXPECT_EQ(errno, ENOTSUP) << std::strerror(errno);
      }
      char names[256];
      errno = 0;
      EXPECT_EQ(::listxattr(path.c_str(), names, sizeof names), -1) << path;
      EXPECT_EQ(errno, ENOTSUP) << std::strerror(errno);
    }
  }
  EXPECT_EQ(ReadBytes(point / "SUB01.TXT"), Golden("sources/SUB01.TXT"));
}

TEST_F(MountRead, PackedContainerOf999FilesShowsEveryOne) {
  fs::create_directory(folder / "src");
  std::vector<std::string> args = {"pack", "VIELE.DAT"};
  for (int i = 1; i <= 999; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.BIN", i);
    // Sizes from empty to a few reader buffers, so that reads cross buffer ends.
    WriteBytes(folder / "src" / name, Pattern(static_cast<std::size_t>(i * 7919 % 150000), i));
    args.push_back("src/" + std::string(name));
  }
  const ToolResult packed = Zelmo(args);
  ASSERT_EQ(packed.status, 0) << packed.err;
  ZELMO_MOUNT_OR_RETURN("VIELE.DAT");
  ExpectSameAsTheTool("VIELE.DAT", 999);
  EXPECT_EQ(Umount().status, 0);
}

// A container with one entry larger than the reader's buffers and the kernel's reads, and
// small ones beside it.
class MountReadLarge : public MountRead {
 protected:
  void SetUp() override {
    MountRead::SetUp();
    if (IsSkipped()) return;
    for (int i = 0; i < 8; ++i)
      files.push_back({"T" + std::to_string(i) + ".BIN", Pattern(100000 + i * 33331, 100 + i)});
    files.push_back({"GROSS.BIN", Pattern(3 * 1024 * 1024 + 17, 7)});
    WriteBytes(folder / "T.DAT", KeyFormat(PlainContainer("T.DAT", files), 0xA5));
  }
  std::vector<PackedFileContent> files;
};

TEST_F(MountReadLarge, DdAtOddOffsetsReadsTheBytesThere) {
  ZELMO_MOUNT_OR_RETURN("T.DAT");
  const std::string& big = files.back().bytes;
  struct Case {
    std::size_t blockSize, skip, count;
  };
  // Blocks of odd sizes at odd places, one running past the end.
  for (const Case& c : {Case{7, 13, 1000}, Case{4093, 65, 40}, Case{65537, 3, 9},
                        Case{131071, 23, 2}, Case{999, 3175, 100}}) {
    SCOPED_TRACE(c.blockSize);
    const ChildResult dd =
        RunTool("/bin/dd", {"if=" + (point / "GROSS.BIN").string(),
                            "bs=" + std::to_string(c.blockSize), "skip=" + std::to_string(c.skip),
                            "count=" + std::to_string(c.count), "status=none"});
    EXPECT_EQ(dd.exitStatus, 0) << dd.errors;
    const std::size_t from = std::min(big.size(), c.blockSize * c.skip);
    EXPECT_EQ(dd.output, big.substr(from, c.blockSize * c.count));
  }
}

TEST_F(MountReadLarge, SeekAndReadNeverPassTheEntrysEnd) {
  ZELMO_MOUNT_OR_RETURN("T.DAT");
  const std::string& big = files.back().bytes;
  const int fd = ::open((point / "GROSS.BIN").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::lseek(fd, 0, SEEK_END), static_cast<off_t>(big.size()));
  std::string buffer(5000, '\0');
  EXPECT_EQ(::read(fd, buffer.data(), buffer.size()), 0);
  EXPECT_EQ(::lseek(fd, -10, SEEK_END), static_cast<off_t>(big.size() - 10));
  ASSERT_EQ(::read(fd, buffer.data(), buffer.size()), 10);
  EXPECT_EQ(buffer.substr(0, 10), big.substr(big.size() - 10));
  ASSERT_EQ(::lseek(fd, 1234567, SEEK_SET), 1234567);
  ASSERT_EQ(::lseek(fd, 11, SEEK_CUR), 1234578);
  ASSERT_EQ(::read(fd, buffer.data(), 4999), 4999);
  EXPECT_EQ(buffer.substr(0, 4999), big.substr(1234578, 4999));
  EXPECT_EQ(::pread(fd, buffer.data(), 100, static_cast<off_t>(big.size() + 5)), 0);
  ::close(fd);
}

TEST_F(MountReadLarge, MmapShowsTheWholeEntry) {
  ZELMO_MOUNT_OR_RETURN("T.DAT");
  const std::string& big = files.back().bytes;
  const int fd = ::open((point / "GROSS.BIN").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* whole = ::mmap(nullptr, big.size(), PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(whole, MAP_FAILED) << std::strerror(errno);
  EXPECT_EQ(std::string_view(static_cast<const char*>(whole), big.size()), big);
  ::munmap(whole, big.size());
  // A window from a page in the middle; past the entry's end the page is zero.
  const long page = ::sysconf(_SC_PAGESIZE);
  const std::size_t at = static_cast<std::size_t>(page) * 700;
  const std::size_t length = big.size() - at;
  void* part = ::mmap(nullptr, length + 100, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(at));
  ASSERT_NE(part, MAP_FAILED);
  EXPECT_EQ(std::string_view(static_cast<const char*>(part), length), big.substr(at));
  EXPECT_EQ(static_cast<const char*>(part)[length], '\0');
  ::munmap(part, length + 100);
  ::close(fd);
}

// Whether every page of the open file fd of size bytes is in the kernel's cache, asked
// without reading one.
bool AllPagesCached(int fd, std::size_t size) {
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return false;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((size + page - 1) / page);
  const bool asked = ::mincore(map, size, resident.data()) == 0;
  ::munmap(map, size);
  return asked &&
         std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
}

TEST_F(MountReadLarge, AFileReadFromItsStartIsCachedAheadWithItsOwnBytes) {
  ZELMO_MOUNT_OR_RETURN("T.DAT");
  const std::string& big = files.back().bytes;
  const fs::path path = point / "GROSS.BIN";
  // Each round from an empty cache, closed right after its first block, while the mount is
  // still filling the cache ahead.
  for (int round = 0; round < 10; ++round) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    char first[4096];
    ASSERT_EQ(::read(fd, first, sizeof first), static_cast<ssize_t>(sizeof first));
    EXPECT_EQ(std::string_view(first, sizeof first), std::string_view(big).substr(0, sizeof first));
    ::close(fd);
  }
  // Held open after one byte: the mount hands the rest to the cache without being asked.
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  char first = 0;
  ASSERT_EQ(::read(fd, &first, 1), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool cached = false;
  while (!(cached = AllPagesCached(fd, big.size())) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(cached) << "the mount did not fill the cache ahead of the reads";
  std::string block(65536, '\0');
  std::size_t wrong = 0;
  for (std::size_t end = big.size(); end > 0;) {
    const std::size_t at = end > block.size() ? end - block.size() : 0;
    const ssize_t n = ::pread(fd, block.data(), end - at, static_cast<off_t>(at));
    if (n != static_cast<ssize_t>(end - at) || block.compare(0, end - at, big, at, end - at) != 0)
      ++wrong;
    end = at;
  }
  EXPECT_EQ(wrong, 0u);
  // Nothing was handed to the kernel past the entry's end: the size is the entry's.
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  EXPECT_EQ(st.st_size, static_cast<off_t>(big.size()));
  EXPECT_EQ(::pread(fd, block.data(), block.size(), static_cast<off_t>(big.size())), 0);
  ::close(fd);
}

TEST_F(MountReadLarge, EightThreadsReadDifferentEntriesAtOnce) {
  ZELMO_MOUNT_OR_RETURN("T.DAT");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      const std::string& want = files[static_cast<std::size_t>(t)].bytes;
      // Each thread many times, in its own odd block size, so that the reads interleave.
      for (int round = 0; round < 20; ++round) {
        // Past the page cache, so that every round reaches the mount.
        const fs::path path = point / files[static_cast<std::size_t>(t)].name;
        int use = ::open(path.c_str(), O_RDONLY | O_DIRECT);
        if (use < 0) use = ::open(path.c_str(), O_RDONLY);
        std::string got;
        std::string block(997 + 4096 * static_cast<std::size_t>(t), '\0');
        for (ssize_t n; (n = ::read(use, block.data(), block.size())) > 0;)
          got.append(block.data(), static_cast<std::size_t>(n));
        ::close(use);
        if (got != want) ++wrong;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // One open file read at many places from eight threads at once.
  const std::string& big = files.back().bytes;
  const int fd = ::open((point / "GROSS.BIN").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  threads.clear();
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      std::string block(70001, '\0');
      for (int i = 0; i < 50; ++i) {
        const std::size_t at = random() % big.size();
        const ssize_t n = ::pread(fd, block.data(), block.size(), static_cast<off_t>(at));
        const std::size_t expected = std::min(block.size(), big.size() - at);
        if (n != static_cast<ssize_t>(expected) ||
            block.compare(0, expected, big, at, expected) != 0)
          ++wrong;
      }
    });
  for (std::thread& t : threads) t.join();
  ::close(fd);
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(MountRead, NamesAreFoundExactlyThenIgnoringCase) {
  const std::vector<PackedFileContent> files = {{"SUB01.TXT", "gross"},
                                                {"sub01.txt", "klein"},
                                                {"MIX.TXT", "mix"},
                                                {Cp437("ÄRGER.TXT"), "umlaut"}};
  WriteBytes(folder / "C.DAT", PlainContainer("C.DAT", files));
  ZELMO_MOUNT_OR_RETURN("C.DAT");
  EXPECT_EQ(FolderNames(point),
            (std::vector<std::string>{"MIX.TXT", "SUB01.TXT", "sub01.txt", "ÄRGER.TXT"}));
  struct Case {
    const char* typed;
    const char* bytes;  // nullptr: not found
  };
  for (const Case& c :
       {Case{"SUB01.TXT", "gross"}, Case{"sub01.txt", "klein"}, Case{"Sub01.Txt", "gross"},
        Case{"mix.txt", "mix"}, Case{"mIx.TxT", "mix"}, Case{"ÄRGER.TXT", "umlaut"},
        Case{"ÄrGeR.txt", "umlaut"}, Case{"äRGER.TXT", "umlaut"}, Case{"MIX.TX", nullptr},
        Case{"MIX.TXT ", nullptr}}) {
    SCOPED_TRACE(c.typed);
    struct stat st {};
    const int rc = ::stat((point / c.typed).c_str(), &st);
    if (c.bytes == nullptr) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(errno, ENOENT);
      continue;
    }
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(ReadBytes(point / c.typed), c.bytes);
  }
  // The name looked up another way is the same file.
  struct stat exact {
  }, folded{};
  ASSERT_EQ(::stat((point / "MIX.TXT").c_str(), &exact), 0);
  ASSERT_EQ(::stat((point / "mix.TXT").c_str(), &folded), 0);
  EXPECT_EQ(exact.st_ino, folded.st_ino);
}

TEST_F(MountRead, EntriesWithoutAUsableNameShowUnderTheirNumber) {
  // Each with bytes of its own, so that the right one is seen behind each name.
  const std::vector<PackedFileContent> files = {
      {"A.TXT", "1"},       {"A.TXT", "2 doppelt"}, {"..", "3 punkte"},  {"   ", "4 leer"},
      {"\x01", "5 steuer"}, {".", "6 punkt"},       {"B/C", "7 strich"}, {"#0002", "8 nummer"},
      {"a.txt", "9 klein"}, {"Z\x7F", "10 del"}};
  WriteBytes(folder / "N.DAT", KeyFormat(PlainContainer("N.DAT", files), 0x5A));
  // The structure is sound and the names are not: verify says so with a status of its own,
  // and the mount says the same before it mounts.
  const ToolResult verify = Zelmo({"verify", "N.DAT"});
  ASSERT_EQ(verify.status, 3) << verify.err;
  ZELMO_MOUNT_OR_RETURN("N.DAT", {}, AsMessages(verify.out) + verify.err);
  const std::map<std::string, std::string> expected = {
      {"A.TXT", "1"},        {"#0002", "2 doppelt"}, {"#0003", "3 punkte"}, {"#0004", "4 leer"},
      {"#0005", "5 steuer"}, {"#0006", "6 punkt"},   {"#0007", "7 strich"}, {"#0008", "8 nummer"},
      {"a.txt", "9 klein"},  {"#0010", "10 del"}};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : expected) names.push_back(name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(FolderNames(point), names);
  for (const auto& [name, bytes] : expected) EXPECT_EQ(ReadBytes(point / name), bytes) << name;
}

TEST_F(MountRead, AContainerReplacedOnDiskLeavesTheMountAsItWas) {
  PutGolden("key/GOLD.DAT", "GOLD.DAT");
  ZELMO_MOUNT_OR_RETURN("GOLD.DAT");
  const std::vector<PackedFileContent> other = {{"SUB01.TXT", "ganz anders"}};
  WriteBytes(folder / "NEU.DAT", PlainContainer("GOLD.DAT", other));
  fs::rename(folder / "NEU.DAT", folder / "GOLD.DAT");
  EXPECT_EQ(ReadBytes(point / "SUB01.TXT"), Golden("sources/SUB01.TXT"));
  EXPECT_EQ(FolderNames(point), (std::vector<std::string>{"BILD.BIN", "SUB01.TXT", "SUB02.TXT"}));
}

}  // namespace
}  // namespace cli
