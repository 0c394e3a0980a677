// Directory search on the DOS view: only entries with valid 8.3 names are listed, upper-cased,
// with derived attributes and the modification time packed in the DOS way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doscore/dos_name.h"

namespace dos {

enum FileAttribute : std::uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSysFile = 0x04,
  kVolumeId = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
  kAnyFile = 0x3F,
};

struct DateTime {
  std::uint16_t Year, Month, Day, Hour, Min, Sec;
};
std::uint32_t PackTime(const DateTime& t);
DateTime UnpackTime(std::uint32_t packed);

struct SearchRec {
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;  // DOS-packed local time
  std::int32_t Size = 0;
  std::string Name;  // 8.3 name, upper case, code page 437
  struct Cursor;
  std::shared_ptr<Cursor> cursor;  // the search in progress
};

// DOS semantics: normal files always match; hidden, system and directory entries only when
// their bits are in attr. The pattern is a DOS path whose last component may hold * and ?.
// Returns 0, 18 when nothing (more) matches, 3 for a missing directory.
int FindFirst(std::string_view pattern, std::uint8_t attr, SearchRec& rec);
int FindNext(SearchRec& rec);

// How much ListFolder learns of each entry.
enum class ListDetail {
  // Attributes, time and size of every entry: one stat each.
  kFull,
  // Only what the folder's listing tells, where it tells the entry's type: a file gets
  // kArchive, a directory kDirectory (and kHidden for a name that begins with "."), Time 0 and
  // Size kDetailsNotRead. DescribeEntry gives the rest of the one entry that is looked at. An
  // entry of another or unknown type, a link among them, is described in full, since only its
  // stat tells whether it is listed.
  kWhereNeeded,
};
constexpr std::int32_t kDetailsNotRead = -1;

// A file list's reading in one pass over the folder: files receives what FindFirst (pattern,
// fileAttr) lists that is no directory, dirs what FindFirst (the pattern's directory + "*.*",
// dirAttr) lists that is a directory, each in the order the search delivers them. 3 for a
// missing directory, else 0.
int ListFolder(std::string_view pattern, std::uint8_t fileAttr, std::uint8_t dirAttr,
               std::vector<SearchRec>* files, std::vector<SearchRec>* dirs,
               ListDetail detail = ListDetail::kFull);

// Attributes, time and size of the entry a DOS path names, as a search lists them (Name is
// left alone). 0, or 2 (3) when it (its directory) is not there.
int DescribeEntry(std::string_view dosPath, SearchRec* rec);

using doscore::IsValidDosName;

}  // namespace dos
