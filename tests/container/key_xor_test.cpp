// The XOR of the KEY form: every lane width the processor runs gives what the byte loop gives,
// for every length and alignment, in place and copying, and touches nothing beyond the count.
#include "container/key_xor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace zelmo::internal::container {
namespace {

std::string Name(XorLanes lanes) {
  switch (lanes) {
    case XorLanes::Bytes:
      return "bytes";
    case XorLanes::Words:
      return "words";
    case XorLanes::Sse2:
      return "SSE2";
    case XorLanes::Avx2:
      return "AVX2";
  }
  return "?";
}

constexpr std::size_t kGuard = 40;  // bytes around the destination that must stay as they were

TEST(LibraryKeyXorLanes, EveryWidthAgreesWithTheByteLoop) {
  const XorLaneSet lanes = AvailableXorLanes();
  ASSERT_GE(lanes.count, 2u);
  EXPECT_EQ(lanes.lanes[0], XorLanes::Bytes);
  std::mt19937 random(20270102);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> source(300 + 2 * kGuard);
  std::vector<std::uint8_t> expected(source.size());
  std::vector<std::uint8_t> copied(source.size());
  std::vector<std::uint8_t> inPlace(source.size());
  for (std::size_t length = 0; length <= 300; ++length) {
    for (std::size_t shift : {0u, 1u, 7u, 13u}) {  // misaligned sources and destinations
      for (std::uint8_t& b : source) b = static_cast<std::uint8_t>(byte(random));
      const auto key = static_cast<std::uint8_t>(length == 0   ? 0
                                                 : length == 1 ? 255
                                                               : byte(random));
      const std::size_t from = kGuard / 2 + shift;
      const std::size_t to = kGuard / 2 + (shift * 3) % 8;
      for (XorLanes width : lanes) {
        SCOPED_TRACE(Name(width) + ", " + std::to_string(length) + " bytes, shift " +
                     std::to_string(shift) + ", key " + std::to_string(key));
        expected.assign(source.size(), 0x5A);
        for (std::size_t i = 0; i < length; ++i) expected[to + i] = source[from + i] ^ key;
        copied.assign(source.size(), 0x5A);
        ASSERT_TRUE(XorCopyIn(width, copied.data() + to, source.data() + from, length, key));
        ASSERT_EQ(copied, expected);

        inPlace = source;
        ASSERT_TRUE(XorCopyIn(width, inPlace.data() + from, inPlace.data() + from, length, key));
        for (std::size_t i = 0; i < inPlace.size(); ++i) {
          const bool inside = i >= from && i < from + length;
          ASSERT_EQ(inPlace[i], inside ? source[i] ^ key : source[i]) << "at " << i;
        }
      }
    }
  }
}

// The width chosen at run time gives the same on a block larger than any step of the lanes.
TEST(LibraryKeyXorLanes, TheChosenWidthDecodesWhatItEncoded) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> plain(1 << 20 | 37);
  for (std::uint8_t& b : plain) b = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> coded(plain.size());
  XorCopy(coded.data(), plain.data(), plain.size(), 0xA5);
  for (std::size_t i = 0; i < plain.size(); i += 4099) ASSERT_EQ(coded[i], plain[i] ^ 0xA5) << i;
  XorInPlace(coded.data(), coded.size(), 0xA5);
  EXPECT_TRUE(coded == plain);
}

TEST(LibraryKeyXorLanes, AWidthTheProcessorLacksIsRefused) {
  const XorLaneSet lanes = AvailableXorLanes();
  for (XorLanes width : {XorLanes::Bytes, XorLanes::Words, XorLanes::Sse2, XorLanes::Avx2}) {
    std::uint8_t b = 1;
    const bool offered = std::find(lanes.begin(), lanes.end(), width) != lanes.end();
    EXPECT_EQ(XorCopyIn(width, &b, &b, 1, 3), offered) << Name(width);
    EXPECT_EQ(b, offered ? 2 : 1) << Name(width);
  }
#if defined(__x86_64__)
  // Every x86-64 has SSE2; a machine with AVX2 runs it too.
  EXPECT_NE(std::find(lanes.begin(), lanes.end(), XorLanes::Sse2), lanes.end());
  if (__builtin_cpu_supports("avx2"))
    EXPECT_EQ(lanes.Widest(), XorLanes::Avx2);
  else
    GTEST_SKIP() << "no AVX2 on this processor: its lanes are not compared";
#endif
}

}  // namespace
}  // namespace zelmo::internal::container
