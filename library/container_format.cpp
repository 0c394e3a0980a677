/*
 * Builds, writes and reads the fixed-size header records of a container and works out where its
 * parts lie. The main head comes first, then one directory entry for each contained file, then
 * each file's own head with its data behind it. Make fills a struct, Serialise lays its fields
 * into a zeroed record, and Parse takes them out again in the same order. The order of the calls
 * in Serialise is the file format, so a change there needs the same change in Parse.
 */
#include "library/container_format.h"

#include <algorithm>
#include <cstring>

namespace zelmo {

namespace {

// Little-endian field access on a record, independent of the host's byte order.
class RecordWriter {
 public:
  explicit RecordWriter(HeaderRecord& record) : record_(record) {}
  // Copies n bytes and moves the position on. Nothing here compares at_ with the record's end: the
  // fields of one record must add up to no more than kHeaderRecordSize.
  void Bytes(const void* data, std::size_t n) {
    std::memcpy(record_.data() + at_, data, n);
    at_ += n;
  }
  void U8(std::uint8_t v) { record_[at_++] = v; }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  // Low half first, so 0x12345678 is stored as 78 56 34 12.
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }

 private:
  HeaderRecord& record_;
  std::size_t at_ = 0;
};

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t, kHeaderRecordSize> bytes) : bytes_(bytes) {}
  void Bytes(void* data, std::size_t n) {
    std::memcpy(data, bytes_.data() + at_, n);
    at_ += n;
  }
  std::uint8_t U8() { return bytes_[at_++]; }
  std::uint16_t U16() {
    // The low byte is read in a statement of its own: the operands of | have no fixed order of
    // evaluation, and both calls move the position.
    std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | (U8() << 8));
  }
  std::uint32_t U32() {
    std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }

 private:
  std::span<const std::uint8_t, kHeaderRecordSize> bytes_;
  std::size_t at_ = 0;
};

constexpr std::array<char, 2> kSig{'Q', 'X'};
constexpr std::array<char, 3> kKindDat{'D', 'A', 'T'};
constexpr std::array<char, 3> kKindSub{'S', 'U', 'B'};

}  // namespace

// Counts the characters of name that are stored: up to three after the first dot, and never more
// than the field holds. "README.TEXT" has its dot at 6, so 6 + 1 + 3 = 10 characters remain,
// "README.TEX".
std::size_t StoredNameLength(std::string_view name) {
  std::size_t length = name.size();
  std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) length = std::min(length, dot + 1 + 3);
  return std::min(length, kNameFieldSize);
}

NameField MakeNameField(std::string_view name) {
  // Starting from zeros pads a short name; one that fills the field has no zero behind it.
  NameField field{};
  std::copy_n(name.data(), StoredNameLength(name), reinterpret_cast<char*>(field.data()));
  return field;
}

// Ends at the first zero, or at the field's end when there is none. The result points into field,
// so it must not outlive it.
std::string_view NameFieldText(const NameField& field) {
  const char* text = reinterpret_cast<const char*>(field.data());
  return std::string_view(text, static_cast<std::size_t>(
                                    std::find(field.begin(), field.end(), 0) - field.begin()));
}

// totalSize is stored as given; ContainerSize works out the matching value from the same count.
MainHead MainHead::Make(std::string_view containerName, std::uint32_t totalSize,
                        std::uint16_t count) {
  MainHead head;
  head.Sig = kSig;
  head.Version = 1;
  head.Kind = kKindDat;
  head.TotalSize = totalSize;
  head.Name = MakeNameField(containerName);
  head.Count = count;
  return head;
}

HeaderRecord MainHead::Serialise() const {
  HeaderRecord record{};
  RecordWriter w(record);
  w.Bytes(Sig.data(), Sig.size());
  w.U8(Version);
  w.Bytes(Kind.data(), Kind.size());
  w.U32(TotalSize);
  w.Bytes(Name.data(), Name.size());
  w.U16(Count);
  w.Bytes(Reserved.data(), Reserved.size());
  return record;
}

// Takes the fields as they are found, without comparing Sig, Version or Kind with the values Make
// sets.
MainHead MainHead::Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes) {
  MainHead head;
  RecordReader r(bytes);
  r.Bytes(head.Sig.data(), head.Sig.size());
  head.Version = r.U8();
  r.Bytes(head.Kind.data(), head.Kind.size());
  head.TotalSize = r.U32();
  r.Bytes(head.Name.data(), head.Name.size());
  head.Count = r.U16();
  r.Bytes(head.Reserved.data(), head.Reserved.size());
  return head;
}

// index counts from 1, as in EntryOffset, and last marks the final directory entry with 1.
MainFoll MainFoll::Make(std::uint16_t index, std::string_view subName, std::uint32_t offset,
                        bool last) {
  MainFoll entry;
  entry.Index = index;
  entry.Name = MakeNameField(subName);
  entry.Offset = offset;
  entry.Last = last ? 1 : 0;
  return entry;
}

HeaderRecord MainFoll::Serialise() const {
  HeaderRecord record{};
  RecordWriter w(record);
  w.U16(Index);
  w.Bytes(Name.data(), Name.size());
  w.U32(Offset);
  w.U8(Last);
  w.Bytes(Reserved.data(), Reserved.size());
  return record;
}

MainFoll MainFoll::Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes) {
  MainFoll entry;
  RecordReader r(bytes);
  entry.Index = r.U16();
  r.Bytes(entry.Name.data(), entry.Name.size());
  entry.Offset = r.U32();
  entry.Last = r.U8();
  r.Bytes(entry.Reserved.data(), entry.Reserved.size());
  return entry;
}

SubHead SubHead::Make(std::string_view subName, std::uint32_t size) {
  SubHead head;
  head.Sig = kSig;
  head.Version = 1;
  head.Kind = kKindSub;
  head.Size = size;
  head.Name = MakeNameField(subName);
  return head;
}

HeaderRecord SubHead::Serialise() const {
  HeaderRecord record{};
  RecordWriter w(record);
  w.Bytes(Sig.data(), Sig.size());
  w.U8(Version);
  w.Bytes(Kind.data(), Kind.size());
  w.U32(Size);
  w.Bytes(Name.data(), Name.size());
  w.Bytes(Reserved.data(), Reserved.size());
  return record;
}

SubHead SubHead::Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes) {
  SubHead head;
  RecordReader r(bytes);
  r.Bytes(head.Sig.data(), head.Sig.size());
  head.Version = r.U8();
  r.Bytes(head.Kind.data(), head.Kind.size());
  head.Size = r.U32();
  r.Bytes(head.Name.data(), head.Name.size());
  r.Bytes(head.Reserved.data(), head.Reserved.size());
  return head;
}

// One 50-byte main head, then 100 bytes per file for its directory entry and its own head, then
// the data. Two files of 10 and 20 bytes give 50 + 200 + 30 = 280.
std::uint32_t ContainerSize(std::uint32_t count, std::uint32_t sizesTotal) {
  return 50u + 100u * count + sizesTotal;
}

std::uint32_t ContainerSize(std::span<const std::uint32_t> sizes) {
  std::uint32_t total = 0;
  for (std::uint32_t s : sizes) total += s;
  return ContainerSize(static_cast<std::uint32_t>(sizes.size()), total);
}

// Gives the position of a file's own head, behind the main head, the whole directory and the
// earlier files with their heads. For the second of two files, after 10 bytes of data, that is 50
// + 100 + 50 + 10 = 210.
std::uint32_t EntryOffset(std::uint32_t count, std::uint32_t index, std::uint32_t sizesBefore) {
  return 50u + 50u * count + 50u * (index - 1u) + sizesBefore;
}

std::uint32_t EntryOffset(std::span<const std::uint32_t> sizes, std::uint32_t index) {
  std::uint32_t before = 0;
  // index counts from 1 while sizes counts from 0, so the sizes added are those of the files
  // before index.
  for (std::uint32_t k = 1; k < index && k <= sizes.size(); ++k) before += sizes[k - 1];
  return EntryOffset(static_cast<std::uint32_t>(sizes.size()), index, before);
}

}  // namespace zelmo
