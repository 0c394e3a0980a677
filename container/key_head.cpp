#include "container/key_head.h"

#ifndef ZELMO_KEY_BYTE
#error "ZELMO_KEY_BYTE is set by the build (container/CMakeLists.txt)"
#endif

namespace zelmo::internal::container {

static_assert(ZELMO_KEY_BYTE >= 0 && ZELMO_KEY_BYTE <= 255, "the key is one byte");

KeyHead KeyHead::Make(std::uint8_t key) {
  KeyHead head;
  head.Sig = kKeySignature;
  head.Version = 1;
  head.Kind = kKeyKind;
  head.Key = key;
  return head;
}

HeaderRecord KeyHead::Serialise() const {
  HeaderRecord record{};
  std::memcpy(record.data(), Sig.data(), 2);
  record[2] = Version;
  std::memcpy(record.data() + 3, Kind.data(), 3);
  record[6] = Key;
  std::memcpy(record.data() + 7, Reserved.data(), Reserved.size());
  return record;
}

KeyHead KeyHead::Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes) {
  KeyHead head;
  std::memcpy(head.Sig.data(), bytes.data(), 2);
  head.Version = bytes[2];
  std::memcpy(head.Kind.data(), bytes.data() + 3, 3);
  head.Key = bytes[6];
  std::memcpy(head.Reserved.data(), bytes.data() + 7, head.Reserved.size());
  return head;
}

std::uint8_t EncryptionKey() { return static_cast<std::uint8_t>(ZELMO_KEY_BYTE); }

}  // namespace zelmo::internal::container
