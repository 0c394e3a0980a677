#include "container/container_format.h"

#include <algorithm>
#include <cstring>

namespace zelmo::internal::container {

namespace {

// Little-endian field access on a record, independent of the host's byte order. Each record
// lists its fields once (the *Fields functions below); the writer and the reader both walk
// that list, so the two can never disagree on the layout.
class RecordWriter {
 public:
  explicit RecordWriter(HeaderRecord& record) : record_(record) {}
  template <typename T, std::size_t N>
  void operator()(const std::array<T, N>& bytes) {
    // The copy counts N bytes for N elements, which is right only for one-byte elements.
    static_assert(sizeof(T) == 1);
    std::memcpy(record_.data() + at_, bytes.data(), N);
    at_ += N;
  }
  void operator()(std::uint8_t v) { record_[at_++] = v; }
  // Low byte first: 0x1234 is stored as 34 12. The 32-bit overload builds on this one, low half
  // first, so 0x11223344 becomes 44 33 22 11.
  void operator()(std::uint16_t v) {
    (*this)(static_cast<std::uint8_t>(v));
    (*this)(static_cast<std::uint8_t>(v >> 8));
  }
  void operator()(std::uint32_t v) {
    (*this)(static_cast<std::uint16_t>(v));
    (*this)(static_cast<std::uint16_t>(v >> 16));
  }

 private:
  HeaderRecord& record_;
  std::size_t at_ = 0;
};

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t, kHeaderRecordSize> bytes) : bytes_(bytes) {}
  template <typename T, std::size_t N>
  void operator()(std::array<T, N>& bytes) {
    static_assert(sizeof(T) == 1);
    std::memcpy(bytes.data(), bytes_.data() + at_, N);
    at_ += N;
  }
  void operator()(std::uint8_t& v) { v = bytes_[at_++]; }
  void operator()(std::uint16_t& v) {
    std::uint8_t low = 0, high = 0;
    (*this)(low);
    (*this)(high);
    // The shift is done in int, hence the cast back to 16 bits.
    v = static_cast<std::uint16_t>(low | (high << 8));
  }
  void operator()(std::uint32_t& v) {
    std::uint16_t low = 0, high = 0;
    (*this)(low);
    (*this)(high);
    // Widened before the shift: a 16-bit value would be promoted to signed int, and a high half of
    // 0x8000 or more would run into the sign bit.
    v = low | (static_cast<std::uint32_t>(high) << 16);
  }

 private:
  std::span<const std::uint8_t, kHeaderRecordSize> bytes_;
  std::size_t at_ = 0;
};

// The field lists, in file order. Head is the record, const for writing.
template <typename Io, typename Head>
void MainHeadFields(Io& io, Head& h) {
  // Reordering these lines changes the file format. Verify's shape test also relies on the kind
  // starting at byte 3, behind signature and version.
  io(h.Sig);
  io(h.Version);
  io(h.Kind);
  io(h.TotalSize);
  io(h.Name);
  io(h.Count);
  io(h.Reserved);
}

template <typename Io, typename Entry>
void MainFollFields(Io& io, Entry& e) {
  // A directory entry carries no signature or kind, so it can be judged only by its contents and
  // its place.
  io(e.Index);
  io(e.Name);
  io(e.Offset);
  io(e.Last);
  io(e.Reserved);
}

template <typename Io, typename Head>
void SubHeadFields(Io& io, Head& h) {
  io(h.Sig);
  io(h.Version);
  io(h.Kind);
  io(h.Size);
  io(h.Name);
  io(h.Reserved);
}

template <typename Record>
HeaderRecord Write(const Record& record, void (*fields)(RecordWriter&, const Record&)) {
  // Zeroed first, so that bytes no field covers are written as zero.
  HeaderRecord bytes{};
  RecordWriter w(bytes);
  fields(w, record);
  return bytes;
}

template <typename Record>
Record Read(std::span<const std::uint8_t, kHeaderRecordSize> bytes,
            void (*fields)(RecordReader&, Record&)) {
  Record record;
  RecordReader r(bytes);
  fields(r, record);
  return record;
}

constexpr std::array<char, 2> kSig{'Q', 'X'};
constexpr std::array<char, 3> kKindDat{'D', 'A', 'T'};
constexpr std::array<char, 3> kKindSub{'S', 'U', 'B'};

}  // namespace

// Cuts the extension to three characters after the first dot, then the whole to the field.
// README.TEXT has its dot at 6, so at most 6 + 1 + 3 = 10 characters stay: README.TEX.
std::size_t StoredNameLength(std::string_view name) {
  std::size_t length = name.size();
  std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) length = std::min(length, dot + 1 + 3);
  return std::min(length, kNameFieldSize);
}

NameField MakeNameField(std::string_view name) {
  // The zeros are the padding. A name as long as the field leaves no room for one and is stored
  // without a terminator.
  NameField field{};
  std::copy_n(name.data(), StoredNameLength(name), reinterpret_cast<char*>(field.data()));
  return field;
}

// The view points into the field and must not outlive it. Without a zero, find returns the end and
// the text is the full field.
std::string_view NameFieldText(const NameField& field) {
  const char* text = reinterpret_cast<const char*>(field.data());
  return std::string_view(
      text, static_cast<std::size_t>(std::find(field.begin(), field.end(), 0) - field.begin()));
}

NameField LookupKey(std::string_view name) {
  NameField key{};
  std::copy_n(name.data(), std::min(name.size(), kNameFieldSize),
              reinterpret_cast<char*>(key.data()));
  return key;
}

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
  return Write(*this, &MainHeadFields<RecordWriter, const MainHead>);
}

MainHead MainHead::Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes) {
  return Read(bytes, &MainHeadFields<RecordReader, MainHead>);
}

MainFoll MainFoll::Make(std::uint16_t index, std::string_view subName, std::uint32_t offset,
                        bool last) {
  MainFoll entry;
  entry.Index = index;
  entry.Name = MakeNameField(subName);
  entry.Offset = offset;
  // DatFindEntry ends its search at this mark, so exactly the final entry may have it.
  entry.Last = last ? 1 : 0;
  return entry;
}

HeaderRecord MainFoll::Serialise() const {
  return Write(*this, &MainFollFields<RecordWriter, const MainFoll>);
}

MainFoll MainFoll::Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes) {
  return Read(bytes, &MainFollFields<RecordReader, MainFoll>);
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
  return Write(*this, &SubHeadFields<RecordWriter, const SubHead>);
}

SubHead SubHead::Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes) {
  return Read(bytes, &SubHeadFields<RecordReader, SubHead>);
}

// One record for the main header and two per file: two files with 30 bytes together give 50 + 200
// + 30 = 280. The result holds only while the sum fits 32 bits.
std::uint32_t ContainerSize(std::uint32_t count, std::uint32_t sizesTotal) {
  return 50u + 100u * count + sizesTotal;
}

std::uint32_t ContainerSize(std::span<const std::uint32_t> sizes) {
  std::uint32_t total = 0;
  for (std::uint32_t s : sizes) total += s;
  return ContainerSize(static_cast<std::uint32_t>(sizes.size()), total);
}

// Position of the file's header, not of its data, which starts one record later; index counts from
// 1. For the second of two files, after one of 10 bytes: 50 + 100 + 50 + 10 = 210.
std::uint32_t EntryOffset(std::uint32_t count, std::uint32_t index, std::uint32_t sizesBefore) {
  return 50u + 50u * count + 50u * (index - 1u) + sizesBefore;
}

std::uint32_t EntryOffset(std::span<const std::uint32_t> sizes, std::uint32_t index) {
  std::uint32_t before = 0;
  // The second condition keeps the loop inside the list when index lies beyond it.
  for (std::uint32_t k = 1; k < index && k <= sizes.size(); ++k) before += sizes[k - 1];
  return EntryOffset(static_cast<std::uint32_t>(sizes.size()), index, before);
}

}  // namespace zelmo::internal::container
