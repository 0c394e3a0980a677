// The one check of a container's layout: where its records lie and what they hold, against
// the file they lie in. The library's Open, `zelmo verify` and the mount all walk a container
// through it; each front end renders the problems it finds in its own way (a status, verify's
// lines, the mount's refusal), so they can never disagree on what is sound.
#pragma once

#include <cstdint>
#include <vector>

#include "container/container_format.h"
#include "container/error_codes.h"

namespace zelmo::internal::container {

// What can be wrong, in the order the walk meets it. The values named are the problem's
// found and expected fields.
enum class LayoutFault {
  OverFormatLimit,        // found: the file's size, 2 GiB or more (other readers fail on it)
  ShorterThanRecord,      // found: the file's size, below one 50-byte record
  Unreadable,             // a read failed (systemError; 0: the file ended before its size)
  NotAContainer,          // the first record is neither a key header nor a main header
  NoMainHead,             // a key header and no full record behind it
  MainHeadDamaged,        // signature or version of the main header
  TotalBeyondFile,        // found: the file's size; expected: the size its headers promise
  BytesBehindEnd,         // found: the file's size; expected: the size its headers promise
  EntriesDontFit,         // found: the entry count; expected: the main header's total
  DirectoryEntryMissing,  // entry: the directory entry the file ends before
  WrongNumber,            // found: the entry's number; expected: its place
  LastWithoutEnd,         // the last entry lacks the end mark
  EndBeforeLast,          // an entry before the last carries the end mark
  WrongOffset,            // found: the entry's offset; expected: where its packed file lies
  BadStoredName,          // the name field is empty or has bytes behind its end
  SubHeadMissing,         // the file ends before the packed file's header
  SubHeadBeyondTotal,  // found: where the packed file's header lies, past the main header's total
  SubHeadDamaged,      // signature or version of the packed file's header
  SubNameMismatch,     // name: the packed file's header's; other: the directory's
  SizeBeyondEnd,       // found: the packed file's size, which reaches past the total
  FilesEndElsewhere,   // found: where the packed files end; expected: the main header's total
};

struct LayoutProblem {
  LayoutFault fault = LayoutFault::NotAContainer;
  std::uint32_t entry = 0;  // the entry's number, or 0 for the container as a whole
  std::uint64_t found = 0;
  std::uint64_t expected = 0;
  int systemError = 0;
  NameField name{};
  NameField other{};
};

// The library's number for a fault that refuses the container; Ok for one that does not
// (OverFormatLimit: the library reads such a file, other readers of the format may not).
Error FaultCode(const LayoutProblem& problem);

// Receives each problem as the walk finds it and answers whether the walk goes on.
class LayoutSink {
 public:
  virtual bool Problem(const LayoutProblem& problem) = 0;

 protected:
  ~LayoutSink() = default;
};

struct LayoutEntry {
  std::uint16_t index = 0;
  NameField name{};
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
};

// What the walk learnt of the container, as far as it got.
struct Layout {
  bool keyForm = false;
  std::uint8_t key = 0;
  std::uint64_t base = 0;  // file position of plain offset 0: the key header's length or 0
  std::uint64_t fileSize = 0;
  NameField name{};                  // the main header's name field
  std::vector<LayoutEntry> entries;  // those whose directory entry and header were read
};

// Walks the container open for reading at fd, fileSize bytes long (pread only: the file's
// position is not moved). Every problem goes to sink, until the sink or a problem that hides
// what follows (where the next record lies is unknown) ends the walk. Answers true when the
// layout is sound.
bool CheckLayout(int fd, std::uint64_t fileSize, LayoutSink& sink, Layout* layout);

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
