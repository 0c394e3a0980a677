#include "container/key_xor.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELMO_X86_LANES 1
#endif

namespace zelmo::internal::container {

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
// Four registers a step: the loads of one overlap the XOR and stores of another.
__attribute__((target("sse2"))) void XorSse2(std::uint8_t* to, const std::uint8_t* from,
                                             std::size_t count, std::uint8_t key) {
  const __m128i wide = _mm_set1_epi8(static_cast<char>(key));
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(a, wide));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), _mm_xor_si128(b, wide));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 32), _mm_xor_si128(c, wide));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 48), _mm_xor_si128(d, wide));
  }
  for (; i + 16 <= count; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(a, wide));
  }
  XorWords(to + i, from + i, count - i, key);
}

__attribute__((target("avx2"))) void XorAvx2(std::uint8_t* to, const std::uint8_t* from,
                                             std::size_t count, std::uint8_t key) {
  const __m256i wide = _mm256_set1_epi8(static_cast<char>(key));
  std::size_t i = 0;
  for (; i + 128 <= count; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 96));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_xor_si256(a, wide));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), _mm256_xor_si256(b, wide));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 64), _mm256_xor_si256(c, wide));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 96), _mm256_xor_si256(d, wide));
  }
  for (; i + 32 <= count; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_xor_si256(a, wide));
  }
  // The rest is under 32 bytes: no need to leave the wide registers' state for it.
  XorSse2(to + i, from + i, count - i, key);
}
#endif

bool Offers(XorLanes lanes) {
  switch (lanes) {
    case XorLanes::Bytes:
    case XorLanes::Words:
      return true;
    case XorLanes::Sse2:
    case XorLanes::Avx2:
#if ZELMO_X86_LANES
      // The check also asks whether the system saves the wide registers.
      return lanes == XorLanes::Sse2 ? __builtin_cpu_supports("sse2") != 0
                                     : __builtin_cpu_supports("avx2") != 0;
#else
      return false;
#endif
  }
  return false;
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

XorLaneSet AvailableXorLanes() {
  XorLaneSet available;
  for (XorLanes lanes : {XorLanes::Bytes, XorLanes::Words, XorLanes::Sse2, XorLanes::Avx2})
    if (Offers(lanes)) available.lanes[available.count++] = lanes;
  return available;
}

void XorCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint8_t key) {
#if ZELMO_X86_LANES
  if (__builtin_cpu_supports("avx2")) {
    XorAvx2(to, from, count, key);
    return;
  }
  if (__builtin_cpu_supports("sse2")) {
    XorSse2(to, from, count, key);
    return;
  }
#endif
  XorWords(to, from, count, key);
}

bool XorCopyIn(XorLanes lanes, std::uint8_t* to, const std::uint8_t* from, std::size_t count,
               std::uint8_t key) {
  if (!Offers(lanes)) return false;
  FunctionFor(lanes)(to, from, count, key);
  return true;
}

}  // namespace zelmo::internal::container
