// The layout of a container (.DAT): a main header, one directory entry per sub-file, and
// each sub-file's header followed by its bytes. Every record is 50 bytes, integers are
// little-endian, names are 12-byte fields filled with zero bytes. Offsets and sizes count
// bytes of the plain container (the key header of the encrypted form is not counted).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zelmo::internal::container {

inline constexpr std::size_t kHeaderRecordSize = 50;
// A container stays below 2 GiB: the format's readers handle positions as signed 32-bit values.
inline constexpr std::uint64_t kContainerLimit = std::uint64_t{1} << 31;
inline constexpr std::size_t kNameFieldSize = 12;

using HeaderRecord = std::array<std::uint8_t, kHeaderRecordSize>;
using NameField = std::array<std::uint8_t, kNameFieldSize>;

// How many characters of name go into a name field: up to and including the third character
// after the first dot, no more than the name has, never more than 12. A name without a dot
// keeps its first 12 characters, the form the reader compares against.
std::size_t StoredNameLength(std::string_view name);
// The name field of name: its first StoredNameLength characters, then zero bytes.
NameField MakeNameField(std::string_view name);
// The stored characters of a field: the bytes before the first zero byte.
std::string_view NameFieldText(const NameField& field);
// The 12 bytes a directory entry's Name is compared with: name cut to 12, then zero bytes.
NameField LookupKey(std::string_view name);

struct MainHead {
  std::array<char, 2> Sig{};
  std::uint8_t Version = 0;
  std::array<char, 3> Kind{};
  std::uint32_t TotalSize = 0;
  NameField Name{};
  std::uint16_t Count = 0;
  std::array<std::uint8_t, 26> Reserved{};

  // "QX", version 1, "DAT", the given size, name and count, reserved bytes zero.
  static MainHead Make(std::string_view containerName, std::uint32_t totalSize,
                       std::uint16_t count);
  HeaderRecord Serialise() const;
  static MainHead Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes);
  bool operator==(const MainHead&) const = default;
};

struct MainFoll {
  std::uint16_t Index = 0;
  NameField Name{};
  std::uint32_t Offset = 0;
  std::uint8_t Last = 0;
  std::array<std::uint8_t, 31> Reserved{};

  static MainFoll Make(std::uint16_t index, std::string_view subName, std::uint32_t offset,
                       bool last);
  HeaderRecord Serialise() const;
  static MainFoll Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes);
  bool operator==(const MainFoll&) const = default;
};

struct SubHead {
  std::array<char, 2> Sig{};
  std::uint8_t Version = 0;
  std::array<char, 3> Kind{};
  std::uint32_t Size = 0;
  NameField Name{};
  std::array<std::uint8_t, 28> Reserved{};

  // "QX", version 1, "SUB", the given size and name, reserved bytes zero.
  static SubHead Make(std::string_view subName, std::uint32_t size);
  HeaderRecord Serialise() const;
  static SubHead Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes);
  bool operator==(const SubHead&) const = default;
};

// TotalSize of a container of count sub-files whose sizes add up to sizesTotal:
// 50 + 100 * count + sizesTotal, in 32 bits.
std::uint32_t ContainerSize(std::uint32_t count, std::uint32_t sizesTotal);
std::uint32_t ContainerSize(std::span<const std::uint32_t> sizes);
// Offset of SubHead index (counted from 1) in a container of count sub-files, where
// sizesBefore is the sum of the sizes of the sub-files ahead of it:
// 50 + 50 * count + 50 * (index - 1) + sizesBefore, in 32 bits.
std::uint32_t EntryOffset(std::uint32_t count, std::uint32_t index, std::uint32_t sizesBefore);
std::uint32_t EntryOffset(std::span<const std::uint32_t> sizes, std::uint32_t index);

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
