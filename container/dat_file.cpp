#include "container/dat_file.h"

#include <algorithm>

#include "container/error_report.h"
#include "container/error_table.h"

namespace zelmo::internal::container {

DatFile DefaultDatFile;

namespace {

constexpr int kNotDatFormat = Code(Error::NotDatFormat);

// Stores 0 after a success too, so ErrorNumber reflects the last reported operation. For any other
// code ReportError prints its line and exits, so callers do not get control back.
void Report(int code, const DatFile& d) {
  ErrorNumber = static_cast<std::int16_t>(code);
  if (code != 0) ReportError(d.Name);
}

// Forgets the packed file only; the container stays open and its main header stays loaded.
void ClearSub(DatFile& d) {
  d.SubAssigned = 0;
  d.SubOpen = 0;
  d.SubName.clear();
  d.Pos = 0;
  d.Size = 0;
  d.EofAtOpen = 0;
  d.SubIndex = 0;
  d.SubOffset = 0;
  d.Entry = MainFoll{};
  d.Sub = SubHead{};
}

int ReadRecord(DatFile& d, HeaderRecord& bytes) {
  // The key file was opened with records of one byte.
  return core::KeyBlockRead(d.File, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
}

}  // namespace

namespace core {

int DatReset(DatFile& d) {
  if (int rc = core::KeyReset(d.File, 1)) return rc;
  // Set before the header is read, so that DatClose still closes the file if that read fails.
  d.IsOpen = 1;
  HeaderRecord bytes{};
  if (int rc = ReadRecord(d, bytes)) return rc;
  d.Main = MainHead::Parse(bytes);
  return 0;
}

// Searches from the first directory record, whatever the file position was. The caller's entry is
// written only on a match; a name that is not found closes the container.
int DatFindEntry(std::string_view name, DatFile& d, MainFoll& entry) {
  const NameField key = LookupKey(name);
  if (int rc = core::KeySeek(d.File, static_cast<std::int32_t>(kHeaderRecordSize))) return rc;
  // The directory ends at the first entry with Last set, whatever Count says.
  std::uint8_t last = 0;
  while (last == 0) {
    HeaderRecord bytes{};
    if (int rc = ReadRecord(d, bytes)) return rc;
    const MainFoll candidate = MainFoll::Parse(bytes);
    // Noted before the comparison, so the marked entry is still compared and the loop ends after
    // it.
    last = candidate.Last;
    if (candidate.Name == key) {
      entry = candidate;
      return 0;
    }
  }
  if (int rc = core::DatClose(d)) return rc;
  return kNotDatFormat;
}

int DatReadSubHead(DatFile& d, const MainFoll& entry, SubHead& sub) {
  if (int rc = core::KeySeek(d.File, static_cast<std::int32_t>(entry.Offset))) return rc;
  HeaderRecord bytes{};
  if (int rc = ReadRecord(d, bytes)) return rc;
  sub = SubHead::Parse(bytes);
  // The header must repeat the directory's name, padding included; otherwise the container is
  // closed as not being in DAT format.
  if (sub.Name == entry.Name) return 0;
  if (int rc = core::DatClose(d)) return rc;
  return kNotDatFormat;
}

// SubOpen is set only after both the entry and its header have been found. The final seek leaves
// the file at the first data byte, one record behind the stored offset.
int DatResetSub(DatFile& d, std::uint16_t recSize) {
  if (int rc = core::DatFindEntry(d.SubName.view(), d, d.Entry)) return rc;
  if (int rc = core::DatReadSubHead(d, d.Entry, d.Sub)) return rc;
  d.RecSize = recSize;
  d.SubOpen = 1;
  d.Pos = 0;
  d.Size = static_cast<std::int32_t>(d.Sub.Size);
  bool atEnd = false;
  if (int rc = core::DatEof(d, &atEnd)) return rc;
  // True at once for an empty file, where Pos and Size are both 0.
  d.EofAtOpen = atEnd ? 1 : 0;
  d.SubIndex = d.Entry.Index;
  d.SubOffset = static_cast<std::int32_t>(d.Entry.Offset);
  // Summed unsigned: an offset near the top of the range must not overflow.
  return core::KeySeek(d.File, static_cast<std::int32_t>(d.Entry.Offset + kHeaderRecordSize));
}

// Answers from the counters up to the end of the packed file. Pos can pass Size because
// DatBlockRead does not stop there; then the container file itself is asked.
int DatEof(DatFile& d, bool* atEnd) {
  if (d.Pos == d.Size) {
    *atEnd = true;
    return 0;
  }
  if (d.Pos < d.Size) {
    *atEnd = false;
    return 0;
  }
  return core::KeyEof(d.File, atEnd);
}

int DatBlockRead(DatFile& d, void* buffer, std::uint16_t count) {
  const auto n = static_cast<std::uint16_t>(d.RecSize * count);
  if (int rc = core::KeyBlockRead(d.File, buffer, n)) return rc;
  // Moved only after a successful read, so Pos matches the bytes delivered.
  d.Pos += n;
  return 0;
}

int DatClose(DatFile& d) {
  if (d.IsOpen == 0) return 0;
  // If closing fails, IsOpen stays set and a later call tries again.
  if (int rc = core::KeyClose(d.File)) return rc;
  d.IsOpen = 0;
  return 0;
}

}  // namespace core

void DatAssign(DatFile& d, std::string_view name) {
  d.Assigned = 1;
  d.IsOpen = 0;
  d.Name = name;
  d.Main = MainHead{};
  d.RecSize = 0;
  ClearSub(d);
  // Comes after d.Name is set, because the key file is given the name as stored there.
  KeyAssign(d.File, d.Name.view());
}

void DatReset(DatFile& d) { Report(core::DatReset(d), d); }

// Opens nothing and does not check that the name exists; DatResetSub does both. SubName takes the
// full field with its zeros, from which LookupKey later rebuilds the same key.
void DatAssignSub(DatFile& d, std::string_view name) {
  ClearSub(d);
  d.SubAssigned = 1;
  const NameField key = LookupKey(name);
  d.SubName = std::string_view(reinterpret_cast<const char*>(key.data()), key.size());
}

void DatResetSub(DatFile& d, std::uint16_t recSize) { Report(core::DatResetSub(d, recSize), d); }

bool DatEofPastSize(DatFile& d) {
  bool atEnd = false;
  const int rc = core::DatEof(d, &atEnd);
  if (rc != 0 || d.Pos > d.Size) Report(rc, d);  // only the file's answer is an operation
  return atEnd;
}

void DatBlockReadFromFile(DatFile& d, void* buffer, std::uint16_t count) {
  // Uses the same 16-bit product as the read: 256 records of 256 bytes make 65536, which becomes
  // 0. Returning here leaves ErrorNumber as it was.
  if (static_cast<std::uint16_t>(d.RecSize * count) == 0) return;  // reads nothing
  Report(core::DatBlockRead(d, buffer, count), d);
}

std::int32_t DatFilePos(const DatFile& d) { return d.Pos; }
std::int32_t DatFileSize(const DatFile& d) { return d.Size; }

void DatCloseSub(DatFile& d) { ClearSub(d); }

void DatClose(DatFile& d) {
  if (d.IsOpen == 0) return;
  Report(core::DatClose(d), d);
}

void DatFindEntry(std::string_view name, DatFile& d, MainFoll& entry) {
  Report(core::DatFindEntry(name, d, entry), d);
}

void DatReadSubHead(DatFile& d, const MainFoll& entry, SubHead& sub) {
  Report(core::DatReadSubHead(d, entry, sub), d);
}

dos::String255 DatErrorText(std::string_view name) {
  return OwnedErrorLine(ErrorOwner::DatFile, name);
}

void DatCleanup() {}

// Each call adds to the registered lists again, so it belongs in start-up and should run once.
void StartDatFile() {
  DefaultDatFile = DatFile{};
  RegisterCleanup(DatCleanup);
  RegisterErrorText(DatErrorText);
}

}  // namespace zelmo::internal::container
