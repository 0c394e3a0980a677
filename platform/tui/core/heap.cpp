/*
 * Keeps count of allocated memory against an adjustable budget. HeapAlloc and HeapFree rely on the
 * caller for the size and do not enforce the budget, while MemAlloc stores the size in a header
 * for MemFree and returns null rather than dip into the safety pool. Both pairs change the same
 * g_used.
 */
#include "tui/core/heap.h"

#include <cstdlib>
#include <limits>

namespace tui {
namespace {

std::size_t g_budget = kDefaultHeapBudget;
std::size_t g_used = 0;

// MemAlloc keeps the size in front of the block, in a header that keeps the block aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;

// Rounds up to whole granules: if a granule were 8 bytes, 1 would count as 8 and 9 as 16.
std::size_t Counted(std::size_t size) {
  return (size + kHeapGranule - 1) / kHeapGranule * kHeapGranule;
}

std::int32_t Clamp(std::size_t v) {
  return v > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(v);
}

}  // namespace

std::size_t HeapBudget() { return g_budget; }
void SetHeapBudget(std::size_t bytes) { g_budget = bytes; }
std::size_t HeapUsed() { return g_used; }

std::int32_t MemAvail() { return Clamp(g_used >= g_budget ? 0 : g_budget - g_used); }

std::int32_t MaxAvail() {
  std::size_t avail = g_used >= g_budget ? 0 : g_budget - g_used;
  // MemAlloc needs the safety pool and its header on top of the block, so both are taken off here.
  if (avail <= kSafetyPoolSize + kHeader) return 0;
  return Clamp(avail - kSafetyPoolSize - kHeader);
}

bool LowMemory() { return g_used + kSafetyPoolSize > g_budget; }

void* HeapAlloc(std::size_t size) {
  void* block = ::operator new(size == 0 ? 1 : size);
  g_used += Counted(size);
  return block;
}

void HeapFree(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  ::operator delete(block);
  std::size_t n = Counted(size);
  // Stops at zero, because an unsigned count would wrap around to a huge value.
  g_used = n > g_used ? 0 : g_used - n;
}

void* MemAlloc(std::size_t size) noexcept {
  std::size_t total = Counted(size) + kHeader;
  if (g_used + total + kSafetyPoolSize > g_budget) return nullptr;
  void* raw = std::malloc(size + kHeader);
  if (raw == nullptr) return nullptr;
  *static_cast<std::size_t*>(raw) = size;
  g_used += total;
  return static_cast<char*>(raw) + kHeader;
}

void MemFree(void* block) noexcept {
  if (block == nullptr) return;
  char* raw = static_cast<char*>(block) - kHeader;
  std::size_t total = Counted(*reinterpret_cast<std::size_t*>(raw)) + kHeader;
  std::free(raw);
  g_used = total > g_used ? 0 : g_used - total;
}

}  // namespace tui
