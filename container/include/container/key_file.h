// The KEY format: a 50-byte key header carrying one key byte, then the file's content with
// every byte XORed with that key. KeyEncryptFile writes it; the reading operations skip the
// header in every position and decrypt every byte they deliver.
//
// Two layers: container::core returns the I/O result code (or 150) and never ends the program;
// the operations of container store that code in ErrorNumber and report a nonzero one through
// ReportError with the name of the file concerned, which ends the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "container_format.h"
#include "dos/dos_file.h"
#include "dos/short_string.h"
#include "key_head.h"

namespace zelmo::internal::container {

using KeyFileName = dos::ShortString<12>;

// One file read through the layer. A value-initialised KeyFile is the zero-filled state.
struct KeyFile {
  std::uint8_t Assigned = 0;
  std::uint8_t IsOpen = 0;
  dos::File Handle;
  KeyFileName Name;  // cut to 12 characters; the file opened is the one the cut name names
  KeyHead Head;      // as read by KeyReset; its Key is the key in use
  std::uint16_t RecSize = 0;
};

extern KeyFile DefaultKeyFile;

// Call these qualified (core::...): argument-dependent lookup also finds the reporting
// operations of the same names.
namespace core {

// Which of the two files a KeyEncryptFile failure concerns.
struct EncryptStatus {
  int code = 0;
  bool atDestination = false;
};

EncryptStatus KeyEncryptFile(std::string_view source, std::string_view dest, std::uint8_t key);
int KeyReset(KeyFile& k, std::uint16_t recSize);
// 150 (after closing k) when head lacks the "QX" signature or the "KEY" kind.
int KeyCheckHead(const KeyHead& head, KeyFile& k);
int KeySeek(KeyFile& k, std::int32_t pos);
// Reads of more than one byte; KeyBlockRead keeps only the byte-wise case inline.
int KeyBlockReadMany(KeyFile& k, void* buffer, std::uint16_t n);

// Inline: an application reading byte by byte calls this once per byte.
inline int KeyBlockRead(KeyFile& k, void* buffer, std::uint16_t count) {
  const auto n = static_cast<std::uint16_t>(k.RecSize * count);
  if (n != 1) return n == 0 ? 0 : KeyBlockReadMany(k, buffer, n);
  // A constant count makes the copy and the XOR single moves.
  if (int rc = k.Handle.Read(buffer, 1)) return rc;
  *static_cast<std::uint8_t*>(buffer) ^= k.Head.Key;
  return 0;
}

int KeyEof(KeyFile& k, bool* atEnd);
int KeyClose(KeyFile& k);

}  // namespace core

// Writes dest as the KEY-format form of source. A block write that stores fewer bytes than
// it was handed (a full disk) is reported as error 101 with dest.
void KeyEncryptFile(std::string_view source, std::string_view dest, std::uint8_t key);
// Binds k to name cut to 12 characters; nothing is opened.
void KeyAssign(KeyFile& k, std::string_view name);
// Opens k for reading, reads and checks its key header.
void KeyReset(KeyFile& k, std::uint16_t recSize);
void KeyCheckHead(const KeyHead& head, KeyFile& k);
// Positions at byte pos of the plain content.
void KeySeek(KeyFile& k, std::int32_t pos);
// Reads exactly RecSize * count bytes (a 16-bit product) and decrypts them.
void KeyBlockRead(KeyFile& k, void* buffer, std::uint16_t count);
bool KeyEof(KeyFile& k);
// Closes k when it is open; otherwise nothing.
void KeyClose(KeyFile& k);

// Message function for number 150.
dos::String255 KeyErrorText(std::string_view name);
// The unit's clean-up procedure; there is nothing to undo.
void KeyCleanup();
// Zero-fills DefaultKeyFile, registers KeyCleanup and KeyErrorText.
void StartKeyFile();

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
