// The XOR of the KEY form, in the widest lanes the processor offers. The readers and the
// writer of that form spend most of their time here, and one build serves every x86-64, so
// the width is chosen when the process first needs it rather than when it is compiled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace container {

// Lane widths in bytes. Bytes is the plain loop that every other width must agree with.
enum class XorLanes : std::uint8_t { Bytes = 1, Words = 8, Sse2 = 16, Avx2 = 32 };

// The widths this processor runs, narrowest first; XorCopy takes the last.
std::span<const XorLanes> AvailableXorLanes();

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

}  // namespace container
