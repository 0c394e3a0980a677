#include "container/layout_check.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "container/key_head.h"

namespace zelmo::internal::container {

namespace {

constexpr std::uint64_t kRecord = kHeaderRecordSize;

bool HasShape(const HeaderRecord& r, const char (&kind)[4]) {
  return r[0] == 'Q' && r[1] == 'X' && std::memcmp(r.data() + 3, kind, 3) == 0;
}

// A name as the writer stores it: at least one character, then only zero bytes. Anything
// else could not be found under the name the directory lists.
bool IsStoredName(const NameField& field) {
  const auto end = std::find(field.begin(), field.end(), 0);
  return end != field.begin() &&
         std::all_of(end, field.end(), [](std::uint8_t b) { return b == 0; });
}

enum class ReadResult { Done, Ended, Failed };

class Walk {
 public:
  Walk(int fd, std::uint64_t fileSize, LayoutSink& sink, Layout& layout)
      : fd_(fd), sink_(sink), layout_(layout) {
    layout_ = Layout{};
    layout_.fileSize = fileSize;
  }

  bool Run() {
    const std::uint64_t fileSize = layout_.fileSize;
    if (fileSize >= kContainerLimit &&
        !Add({.fault = LayoutFault::OverFormatLimit, .found = fileSize}))
      return false;
    if (fileSize < kRecord)
      return Stop({.fault = LayoutFault::ShorterThanRecord, .found = fileSize});
    HeaderRecord first{};
    if (!Read(0, first, LayoutFault::Unreadable, 0)) return false;
    if (HasShape(first, "KEY")) {
      layout_.keyForm = true;
      layout_.key = KeyHead::Parse(first).Key;
      layout_.base = kRecord;
    } else if (!HasShape(first, "DAT")) {
      return Stop({.fault = LayoutFault::NotAContainer});
    }
    const std::uint64_t plainSize = fileSize - layout_.base;
    HeaderRecord bytes{};
    if (!ReadPlain(0, bytes, LayoutFault::NoMainHead, 0)) return false;
    const MainHead main = MainHead::Parse(bytes);
    if (!HasShape(bytes, "DAT") || main.Version != 1)
      return Stop({.fault = LayoutFault::MainHeadDamaged});
    layout_.name = main.Name;
    const std::uint64_t total = main.TotalSize;
    // The length the header promises against the file's, both as the file counts them.
    if (total > plainSize && !Add({.fault = LayoutFault::TotalBeyondFile,
                                   .found = fileSize,
                                   .expected = total + layout_.base}))
      return false;
    if (total < plainSize && !Add({.fault = LayoutFault::BytesBehindEnd,
                                   .found = fileSize,
                                   .expected = total + layout_.base}))
      return false;
    const std::uint64_t count = main.Count;
    if (kRecord + 2 * kRecord * count > total &&
        !Add({.fault = LayoutFault::EntriesDontFit, .found = count, .expected = total}))
      return false;

    std::uint64_t expected = kRecord + kRecord * count;
    layout_.entries.reserve(count);
    // The directory in one read where the file holds all of it; record by record otherwise,
    // or where that read fails, so that the fault is named with its entry.
    std::vector<std::uint8_t> directory;
    if (layout_.base + kRecord * (count + 1) <= fileSize) {
      directory.resize(kRecord * count);
      if (ReadBlock(layout_.base + kRecord, directory.data(), directory.size()) != 0)
        directory.clear();
    }
    for (std::uint32_t i = 1; i <= count; ++i) {
      if (!directory.empty()) {
        std::memcpy(bytes.data(), directory.data() + kRecord * (i - 1), kRecord);
        KeyXor(bytes.data(), static_cast<std::uint16_t>(bytes.size()), layout_.key);
      } else if (!ReadPlain(kRecord * i, bytes, LayoutFault::DirectoryEntryMissing, i)) {
        return false;
      }
      const MainFoll entry = MainFoll::Parse(bytes);
      const bool last = i == count;
      if (entry.Index != i &&
          !Add(
              {.fault = LayoutFault::WrongNumber, .entry = i, .found = entry.Index, .expected = i}))
        return false;
      if (last && entry.Last == 0 && !Add({.fault = LayoutFault::LastWithoutEnd, .entry = i}))
        return false;
      if (!last && entry.Last != 0 && !Add({.fault = LayoutFault::EndBeforeLast, .entry = i}))
        return false;
      if (entry.Offset != expected && !Add({.fault = LayoutFault::WrongOffset,
                                            .entry = i,
                                            .found = entry.Offset,
                                            .expected = expected}))
        return false;
      if (!IsStoredName(entry.Name) &&
          !Add({.fault = LayoutFault::BadStoredName, .entry = i, .name = entry.Name}))
        return false;
      HeaderRecord subBytes{};
      if (!ReadPlain(expected, subBytes, LayoutFault::SubHeadMissing, i)) return false;
      if (expected + kRecord > total)
        return Stop({.fault = LayoutFault::SubHeadBeyondTotal, .entry = i, .found = expected});
      const SubHead sub = SubHead::Parse(subBytes);
      // Without a sound header the size is unknown, and with it where the next file lies.
      if (!HasShape(subBytes, "SUB") || sub.Version != 1)
        return Stop({.fault = LayoutFault::SubHeadDamaged, .entry = i});
      if (sub.Name != entry.Name && !Add({.fault = LayoutFault::SubNameMismatch,
                                          .entry = i,
                                          .name = sub.Name,
                                          .other = entry.Name}))
        return false;
      if (expected + kRecord + sub.Size > total)
        return Stop({.fault = LayoutFault::SizeBeyondEnd, .entry = i, .found = sub.Size});
      layout_.entries.push_back(
          {static_cast<std::uint16_t>(i), entry.Name, sub.Size, entry.Offset});
      expected += kRecord + sub.Size;
    }
    if (expected != total &&
        !Add({.fault = LayoutFault::FilesEndElsewhere, .found = expected, .expected = total}))
      return false;
    return sound_;
  }

 private:
  // Reports problem; answers whether the walk goes on.
  bool Add(const LayoutProblem& problem) {
    sound_ = false;
    return sink_.Problem(problem);
  }
  bool Stop(const LayoutProblem& problem) {
    Add(problem);
    return false;
  }

  // Reads exactly count bytes at file position at: 0, the errno of a failed read, or -1 where
  // the file ends first. Reports nothing.
  int ReadBlock(std::uint64_t at, std::uint8_t* into, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::pread(fd_, into + done, count - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return -1;
      done += static_cast<std::size_t>(n);
    }
    return 0;
  }

  // Exactly one record at file position at; a record past the end of the file is the fault
  // missing, a failed read Unreadable with its errno (0: the file was cut meanwhile).
  bool Read(std::uint64_t at, HeaderRecord& into, LayoutFault missing, std::uint32_t entry) {
    if (at + kRecord > layout_.fileSize) return Stop({.fault = missing, .entry = entry});
    if (const int rc = ReadBlock(at, into.data(), kRecord); rc != 0)
      return Stop(
          {.fault = LayoutFault::Unreadable, .entry = entry, .systemError = rc < 0 ? 0 : rc});
    return true;
  }
  bool ReadPlain(std::uint64_t at, HeaderRecord& into, LayoutFault missing, std::uint32_t entry) {
    if (!Read(layout_.base + at, into, missing, entry)) return false;
    KeyXor(into.data(), static_cast<std::uint16_t>(into.size()), layout_.key);
    return true;
  }

  int fd_;
  LayoutSink& sink_;
  Layout& layout_;
  bool sound_ = true;
};

}  // namespace

Error FaultCode(const LayoutProblem& problem) {
  switch (problem.fault) {
    case LayoutFault::OverFormatLimit:
      return Error::Ok;
    case LayoutFault::Unreadable:
      return problem.systemError != 0 ? Error::DiskReadError : Error::Truncated;
    case LayoutFault::NotAContainer:
    case LayoutFault::MainHeadDamaged:
      return Error::NotDatFormat;
    case LayoutFault::ShorterThanRecord:
    case LayoutFault::NoMainHead:
    case LayoutFault::TotalBeyondFile:
      return Error::Truncated;
    case LayoutFault::SubHeadDamaged:
    case LayoutFault::SubNameMismatch:
    case LayoutFault::SizeBeyondEnd:
      return Error::DamagedSubHead;
    default:
      return Error::DamagedDirectory;
  }
}

bool CheckLayout(int fd, std::uint64_t fileSize, LayoutSink& sink, Layout* layout) {
  return Walk(fd, fileSize, sink, *layout).Run();
}

}  // namespace zelmo::internal::container
