// The XOR of the KEY form, in the widest lanes the processor offers. The readers and the
// writer of that form spend most of their time here, and one build serves every x86-64, so
// the width is chosen as the program runs rather than when it is compiled. Nothing is kept:
// the processor's features are looked up at every call, which costs a load and a test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelmo::internal::container {

// Lane widths in bytes. Bytes is the plain loop that every other width must agree with.
enum class XorLanes : std::uint8_t { Bytes = 1, Words = 8, Sse2 = 16, Avx2 = 32 };

// The widths this processor runs, narrowest first; XorCopy takes the last.
struct XorLaneSet {
  std::array<XorLanes, 4> lanes{};
  std::size_t count = 0;
  const XorLanes* begin() const { return lanes.data(); }
  const XorLanes* end() const { return lanes.data() + count; }
  XorLanes Widest() const { return lanes[count - 1]; }
};
XorLaneSet AvailableXorLanes();

// Writes count bytes of from, each XORed with key, to to: decoded on the way, in one pass. to
// may be from itself; otherwise the two must not overlap.
void XorCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t count, std::uint8_t key);

inline void XorInPlace(std::uint8_t* bytes, std::size_t count, std::uint8_t key) {
  XorCopy(bytes, bytes, count, key);
}

// XorCopy in the given lanes, so that each width can be held against the others; false, and
// nothing written, when they are not among AvailableXorLanes().
bool XorCopyIn(XorLanes lanes, std::uint8_t* to, const std::uint8_t* from, std::size_t count,
               std::uint8_t key);

}  // namespace zelmo::internal::container

namespace container = zelmo::internal::container;
