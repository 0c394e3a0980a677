// The key header of the KEY form: 50 bytes carrying one key byte, in front of the plain
// container whose every byte is XORed with that key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "container_format.h"
#include "key_xor.h"

namespace zelmo::internal::container {

inline constexpr std::array<char, 2> kKeySignature{'Q', 'X'};
inline constexpr std::array<char, 3> kKeyKind{'K', 'E', 'Y'};

struct KeyHead {
  std::array<char, 2> Sig{};
  std::uint8_t Version = 0;
  std::array<char, 3> Kind{};
  std::uint8_t Key = 0;
  std::array<std::uint8_t, 43> Reserved{};

  // "QX", version 1, "KEY", the key, reserved bytes zero.
  static KeyHead Make(std::uint8_t key);
  HeaderRecord Serialise() const;
  static KeyHead Parse(std::span<const std::uint8_t, kHeaderRecordSize> bytes);
  bool operator==(const KeyHead&) const = default;
};

// The encryption key byte the build writes, a setting of the build (ZELMO_KEY_BYTE).
std::uint8_t EncryptionKey();

// XORs count bytes at buffer with key, in place, in the processor's widest lanes.
inline void KeyXor(void* buffer, std::uint16_t count, std::uint8_t key) {
  XorInPlace(static_cast<std::uint8_t*>(buffer), count, key);
}

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
