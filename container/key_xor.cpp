#include "container/key_xor.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define ZELMO_X86_LANES 1
#endif

namespace container {

namespace {

using XorFunction = void (*)(std::uint8_t*, const std::uint8_t*, std::size_t, std::uint8_t);

void XorBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint8_t key) {
  for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<std::uint8_t>(from[i] ^ key);
}

void XorWords(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint8_t key) {
  const std::uint64_t word = 0x0101010101010101ull * key;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, from + i, 8);
    w ^= word;
    std::memcpy(to + i, &w, 8);
  }
  XorBytes(to + i, from + i, count - i, key);
}

#if ZELMO_X86_LANES
typedef std::uint8_t Lanes16 __attribute__((vector_size(16)));
typedef std::uint8_t Lanes32 __attribute__((vector_size(32)));

// The loop for one lane width, only ever inlined into a function compiled for that width (a
// function of a wider target may take in one of the plain target). Four registers a step: the
// loads of one overlap the XOR and the stores of another.
template <class Lanes>
[[gnu::always_inline]] inline void XorInLanes(std::uint8_t* to, const std::uint8_t* from,
                                              std::size_t count, std::uint8_t key) {
  constexpr std::size_t kWidth = sizeof(Lanes);
  Lanes wide;
  for (std::size_t lane = 0; lane < kWidth; ++lane) wide[lane] = key;
  std::size_t i = 0;
  for (; i + 4 * kWidth <= count; i += 4 * kWidth) {
    Lanes v[4];
    std::memcpy(v, from + i, sizeof v);
    v[0] ^= wide;
    v[1] ^= wide;
    v[2] ^= wide;
    v[3] ^= wide;
    std::memcpy(to + i, v, sizeof v);
  }
  for (; i + kWidth <= count; i += kWidth) {
    Lanes v;
    std::memcpy(&v, from + i, sizeof v);
    v ^= wide;
    std::memcpy(to + i, &v, sizeof v);
  }
  XorWords(to + i, from + i, count - i, key);
}

__attribute__((target("sse2"))) void XorSse2(std::uint8_t* to, const std::uint8_t* from,
                                             std::size_t count, std::uint8_t key) {
  XorInLanes<Lanes16>(to, from, count, key);
}

__attribute__((target("avx2"))) void XorAvx2(std::uint8_t* to, const std::uint8_t* from,
                                             std::size_t count, std::uint8_t key) {
  XorInLanes<Lanes32>(to, from, count, key);
}
#endif

struct Available {
  std::array<XorLanes, 4> lanes{};
  std::size_t count = 0;
};

Available Probe() {
  Available found;
  found.lanes[found.count++] = XorLanes::Bytes;
  found.lanes[found.count++] = XorLanes::Words;
#if ZELMO_X86_LANES
  __builtin_cpu_init();
  // The check also asks whether the system saves the wide registers.
  if (__builtin_cpu_supports("sse2")) found.lanes[found.count++] = XorLanes::Sse2;
  if (__builtin_cpu_supports("avx2")) found.lanes[found.count++] = XorLanes::Avx2;
#endif
  return found;
}

const Available& Lanes() {
  static const Available available = Probe();
  return available;
}

XorFunction FunctionFor(XorLanes lanes) {
  switch (lanes) {
#if ZELMO_X86_LANES
    case XorLanes::Avx2:
      return XorAvx2;
    case XorLanes::Sse2:
      return XorSse2;
#else
    case XorLanes::Avx2:
    case XorLanes::Sse2:
#endif
    case XorLanes::Words:
      return XorWords;
    case XorLanes::Bytes:
      break;
  }
  return XorBytes;
}

}  // namespace

std::span<const XorLanes> AvailableXorLanes() {
  const Available& available = Lanes();
  return {available.lanes.data(), available.count};
}

void XorCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint8_t key) {
  static const XorFunction widest = FunctionFor(AvailableXorLanes().back());
  widest(to, from, count, key);
}

bool XorCopyIn(XorLanes lanes, std::uint8_t* to, const std::uint8_t* from, std::size_t count,
               std::uint8_t key) {
  const std::span<const XorLanes> available = AvailableXorLanes();
  if (std::find(available.begin(), available.end(), lanes) == available.end()) return false;
  FunctionFor(lanes)(to, from, count, key);
  return true;
}

}  // namespace container
