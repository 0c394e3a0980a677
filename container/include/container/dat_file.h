// The container reader: opens a container in KEY format, selects one packed file by name
// and reads it record by record. All file access goes through the key file layer.
//
// As there, container::core returns the I/O result code (or 200) and never ends the program;
// the operations of container store it in ErrorNumber and report a nonzero one through
// ReportError with the container's name.
#pragma once

#include <cstdint>
#include <string_view>

#include "container_format.h"
#include "dos/short_string.h"
#include "error_report.h"
#include "key_file.h"

namespace zelmo::internal::container {

using DatFileName = dos::ShortString<12>;

// One open container and at most one selected sub-file. A value-initialised DatFile is the
// zero-filled state.
struct DatFile {
  std::uint8_t Assigned = 0;
  std::uint8_t IsOpen = 0;
  DatFileName Name;  // cut to 12 characters; used for opening and in every report
  KeyFile File;
  MainHead Main;
  std::uint16_t RecSize = 0;
  std::uint8_t SubAssigned = 0;
  std::uint8_t SubOpen = 0;
  DatFileName SubName;  // empty, or the wanted name cut to 12 and filled with zero bytes to 12
  std::int32_t Pos = 0;
  std::int32_t Size = 0;
  std::uint8_t EofAtOpen = 0;
  std::uint16_t SubIndex = 0;
  std::int32_t SubOffset = 0;
  MainFoll Entry;
  SubHead Sub;
};

extern DatFile DefaultDatFile;

// Call these qualified (core::...): argument-dependent lookup also finds the reporting
// operations of the same names.
namespace core {

int DatReset(DatFile& d);
int DatFindEntry(std::string_view name, DatFile& d, MainFoll& entry);
int DatReadSubHead(DatFile& d, const MainFoll& entry, SubHead& sub);
int DatResetSub(DatFile& d, std::uint16_t recSize);
int DatEof(DatFile& d, bool* atEnd);
int DatBlockRead(DatFile& d, void* buffer, std::uint16_t count);
int DatClose(DatFile& d);

}  // namespace core

// The out-of-line parts of DatEof and DatBlockRead.
bool DatEofPastSize(DatFile& d);
void DatBlockReadFromFile(DatFile& d, void* buffer, std::uint16_t count);

// Binds d to name cut to 12 characters and clears all its state; nothing is opened.
void DatAssign(DatFile& d, std::string_view name);
// Opens the container, checks its key header and reads its main header.
void DatReset(DatFile& d);
// Selects the sub-file name (cut to 12); nothing is read.
void DatAssignSub(DatFile& d, std::string_view name);
// Finds the selected sub-file, checks its header and positions at its first byte.
void DatResetSub(DatFile& d, std::uint16_t recSize);
// True when exactly the sub-file's size has been delivered. Past the size (a record size
// that does not divide it), true only at the physical end of the container. Short of the
// size it is false, so that a container cut short inside the sub-file fails on the next
// read instead of ending like a complete one.
//
// Inline, as is DatBlockRead: an application reading byte by byte calls both once per byte.
inline bool DatEof(DatFile& d) {
  if (d.Pos < d.Size) return false;
  if (d.Pos == d.Size) return true;
  return DatEofPastSize(d);
}
// Reads RecSize * count bytes (a 16-bit product) from where the last read ended, decrypted;
// does not stop at the end of the sub-file.
inline void DatBlockRead(DatFile& d, void* buffer, std::uint16_t count) {
  // One byte already in the file's buffer: the whole read, its decryption and the cleared
  // error number, without a call.
  if (static_cast<std::uint16_t>(d.RecSize * count) == 1 && d.File.RecSize == 1 &&
      d.File.Handle.Buffered() > 0) {
    d.File.Handle.Read(buffer, 1);
    *static_cast<std::uint8_t*>(buffer) ^= d.File.Head.Key;
    d.Pos += 1;
    if (ErrorNumber != 0) ErrorNumber = 0;
    return;
  }
  DatBlockReadFromFile(d, buffer, count);
}
std::int32_t DatFilePos(const DatFile& d);
std::int32_t DatFileSize(const DatFile& d);
// Clears the sub-file state; RecSize and the open container stay.
void DatCloseSub(DatFile& d);
// Closes the container when it is open; otherwise nothing.
void DatClose(DatFile& d);
// Scans the directory for name; a name that is not there closes d and reports 200.
void DatFindEntry(std::string_view name, DatFile& d, MainFoll& entry);
// Reads the sub-file header entry points to; one of another name closes d and reports 200.
void DatReadSubHead(DatFile& d, const MainFoll& entry, SubHead& sub);

// Message function for number 200.
dos::String255 DatErrorText(std::string_view name);
// The unit's clean-up procedure; there is nothing to undo.
void DatCleanup();
// Zero-fills DefaultDatFile, registers DatCleanup and DatErrorText.
void StartDatFile();

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
