/*
 * Does a build's file-system work with bare system calls, to give the real build a floor to be
 * measured against. LeastBuild writes the header files, appends them and the data files to
 * LEAST.DAT in the sequence AppendOrder lists, then removes what it created;
 * CreateAndRemoveHeaders does the header part alone. The packed files are only read and must
 * already be in place.
 */
#include "least_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "container/container_format.h"
#include "support.h"

namespace bench {

namespace {

// The header files under names of the floors' own; their names, in the order written.
std::vector<std::string> WriteHeaderFiles(const std::string& prefix, int n) {
  // Zero bytes are enough: only the size of each write matters here.
  const container::HeaderRecord bytes{};
  std::vector<std::string> names;
  // For n = 3 the suffixes run from 0 to 6: 0 is the main header, 1 to 3 the directory entries, 4
  // to 6 the sub-files' headers.
  for (int i = 0; i <= 2 * n; ++i) names.push_back(prefix + std::to_string(i));
  for (const std::string& name : names) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::close(fd) != 0)
      Fail("cannot write " + name);
  }
  return names;
}

void RemoveFiles(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (::unlink(name.c_str()) != 0) Fail("cannot remove " + name);
}

using Append = std::pair<const std::string*, std::size_t>;  // name, size

// The build's order: the main header and the n directory entries, then each sub-file's
// header followed by its file.
std::vector<Append> AppendOrder(const std::vector<std::string>& heads,
                                const std::vector<std::string>& files, std::size_t fileSize) {
  const std::size_t n = files.size();
  // Holds pointers into heads and files, so both must outlive the list.
  std::vector<Append> order;
  for (std::size_t i = 0; i <= n; ++i) order.push_back({&heads[i], container::kHeaderRecordSize});
  for (std::size_t i = 0; i < n; ++i) {
    order.push_back({&heads[n + 1 + i], container::kHeaderRecordSize});
    order.push_back({&files[i], fileSize});
  }
  return order;
}

void AppendFile(int out, const std::string& name, std::size_t size) {
  const int in = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail("cannot read " + name);
  // One call may copy less than asked, so the rest is tried again; 0 means the file ended early
  // and counts as a failure, or the loop would not end. The null offsets make both descriptors
  // advance, so the next append starts where this one stopped.
  for (std::size_t left = size; left > 0;) {
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, left, 0);
    if (copied <= 0) Fail("cannot copy " + name);
    left -= static_cast<std::size_t>(copied);
  }
  ::close(in);
}

}  // namespace

void CreateAndRemoveHeaders(int n) { RemoveFiles(WriteHeaderFiles("FLOOR.", n)); }

void LeastBuild(const std::vector<std::string>& files, std::uint32_t fileSize) {
  const std::vector<std::string> heads = WriteHeaderFiles("LEAST.", static_cast<int>(files.size()));
  const int out = ::open("LEAST.DAT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) Fail("cannot write LEAST.DAT");
  for (const auto& [name, size] : AppendOrder(heads, files, fileSize)) AppendFile(out, *name, size);
  if (::close(out) != 0) Fail("cannot write LEAST.DAT");
  RemoveFiles(heads);
  RemoveFiles({"LEAST.DAT"});
}

}  // namespace bench
