// The key header of the KEY form: 50 bytes carrying one key byte, in front of the plain
// container whose every byte is XORed with that key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "container_format.h"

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

// XORs count bytes at buffer with key, in place. Block reads spend most of their time here,
// so whole 64-byte stretches go through the processor's vector registers.
inline void KeyXor(void* buffer, std::uint16_t count, std::uint8_t key) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t i = 0;
#if defined(__GNUC__)
  using Lanes = std::uint8_t __attribute__((vector_size(16)));
  Lanes wide;
  for (std::size_t lane = 0; lane < sizeof wide; ++lane) wide[lane] = key;
  for (; i + 64 <= count; i += 64) {
    Lanes v[4];
    std::memcpy(v, bytes + i, sizeof v);
    v[0] ^= wide;
    v[1] ^= wide;
    v[2] ^= wide;
    v[3] ^= wide;
    std::memcpy(bytes + i, v, sizeof v);
  }
#endif
  const std::uint64_t word = 0x0101010101010101ull * key;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    w ^= word;
    std::memcpy(bytes + i, &w, 8);
  }
  for (; i < count; ++i) bytes[i] ^= key;
}

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
