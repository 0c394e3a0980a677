// What a writable mount holds between commits: the files its folder shows, each either an
// entry of the container as it was last committed or bytes in a scratch folder beside it, and
// the commit that turns them into the next container through the API's editor. Until a commit
// succeeds the container on disk stays the one before.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelmo/zelmo.hpp"

namespace cli::mount {

// The code page 437 upper-case name a folder name is stored under, as pack stores a host file;
// nothing for a name the format cannot hold (such a file lives only in the mount).
std::optional<std::string> StorableName(std::string_view shown);

struct StagedFile {
  std::uint64_t inode = 0;
  std::string name;                 // as the folder shows it; empty once removed
  std::optional<std::size_t> slot;  // the committed entry (from 0) it stands for
  bool stored = false;              // goes into the container at a commit
  bool renamed = false;             // its slot's stored name changes at the commit
  bool changed = false;             // its bytes differ from its slot's
  int fd = -1;                      // the scratch file holding its bytes, if any
  std::string scratch;              // that file's path
  std::uint64_t size = 0;
  struct timespec mtime {};
  std::uint64_t lookups = 0;  // the kernel's references
  int opens = 0;
};

struct CommitReport {
  bool ok = true;
  std::vector<std::string> lines;  // what to tell the user, in order
};

class Staging {
 public:
  // Opens the scratch folder beside the container; *problem says why that failed.
  static std::unique_ptr<Staging> Start(const std::string& containerPath,
                                        std::unique_ptr<zelmo::Container> container,
                                        const struct stat& containerStat, std::string* problem);
  ~Staging();
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // The file shown under name (exactly, else the first one alike but for the case of a-z).
  StagedFile* Find(std::string_view name);
  StagedFile* ByInode(std::uint64_t inode);
  // The files the folder lists, in their order.
  std::vector<const StagedFile*> Listed() const;
  std::uint64_t StoredBytes() const;
  std::size_t StoredCount() const;
  const struct stat& ContainerStat() const { return baseStat_; }

  // Each answers 0 or the errno the request gets.
  int Create(std::string_view name, StagedFile** made);
  int Remove(std::string_view name);
  int Rename(std::string_view from, std::string_view to, bool noReplace);
  int Truncate(StagedFile& file, std::uint64_t size);
  int Write(StagedFile& file, const char* data, std::size_t size, std::uint64_t at,
            std::size_t* written);
  // Reads up to size bytes at at into out; answers the count or -errno.
  long Read(StagedFile& file, char* out, std::size_t size, std::uint64_t at);
  // Forgets a removed file nobody holds any more.
  void Drop(StagedFile& file);

  // A line for each file the format cannot hold, which stays in the mount only.
  std::vector<std::string> MountOnlyLines() const;
  // Writes the container from what the folder holds. keepGoing is asked while it writes.
  CommitReport Commit(const std::function<bool()>& keepGoing);
  // After the last commit: what could not go into the container is moved to a folder kept
  // beside it, which the lines name; with failed, every changed file too, and the renames and
  // removals that the container does not have are named.
  std::vector<std::string> KeepLeftovers(bool failed);

 private:
  Staging() = default;
  // Gives file a scratch file holding its first keep bytes.
  int Materialise(StagedFile& file, std::uint64_t keep);
  // ENOSPC or EFBIG where a container of count entries and bytes bytes cannot be.
  int CheckFits(std::size_t count, std::uint64_t bytes) const;
  bool HasChanges() const;
  StagedFile& NewFile(std::string name);
  void Unlink(StagedFile& file);
  void Rebase(std::unique_ptr<zelmo::Container> container, const struct stat& st);

  std::string path_;
  std::string scratchDir_;
  std::unique_ptr<zelmo::Container> base_;
  struct stat baseStat_ {};
  std::uint64_t keyHeader_ = 0;  // what the file holds beyond the plain layout
  std::uint64_t nextInode_ = 2;
  std::uint64_t nextScratch_ = 1;
  std::map<std::uint64_t, StagedFile> files_;
  std::vector<std::uint64_t> order_;  // the listed files' inodes
  std::map<std::uint64_t, zelmo::EntryReader> readers_;
};

}  // namespace cli::mount
