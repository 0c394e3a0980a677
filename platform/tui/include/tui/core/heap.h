// The heap account. The program's memory is a budget (a build setting, ZELMO_TUI_HEAP_BUDGET)
// from which everything allocated through the framework is counted: every view (TView has a
// class-level operator new/delete), the blocks of MemAlloc, heap strings and the containers
// that use HeapAllocator. The free heap size, the guarded allocation and the low-memory test
// of views (TProgram::LowMemory, ValidView) all read this one account, so the free-memory
// number moves when a dialog is created or disposed.
//
// The safety pool is the last kSafetyPoolSize bytes of the budget: ordinary allocations may
// eat into it (they are never refused), but then LowMemory() is true and ValidView refuses new
// views; MemAlloc refuses any block that would leave the pool no longer intact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#ifndef ZELMO_TUI_HEAP_BUDGET
#define ZELMO_TUI_HEAP_BUDGET (4u * 1024u * 1024u)
#endif

namespace tui {

inline constexpr std::size_t kDefaultHeapBudget = ZELMO_TUI_HEAP_BUDGET;
inline constexpr std::size_t kSafetyPoolSize = 16 * 1024;
// Every block is counted in whole units of this size, as a real heap manager rounds.
inline constexpr std::size_t kHeapGranule = 16;

std::size_t HeapBudget();
// Sets the budget (the maximum-heap setting). A budget below what is in use leaves no free heap.
void SetHeapBudget(std::size_t bytes);
std::size_t HeapUsed();
// Free bytes of the budget, the safety pool included (0 when the budget is overdrawn).
std::int32_t MemAvail();
// The largest block MemAlloc would grant now.
std::int32_t MaxAvail();
// True while the safety pool is not intact.
bool LowMemory();

// Counted allocation that is never refused (views, heap strings); throws std::bad_alloc only
// when the host itself has no memory. Free with the same size.
void* HeapAlloc(std::size_t size);
void HeapFree(void* block, std::size_t size) noexcept;

// Guarded allocation: nullptr when taking the block would leave the safety pool no longer
// intact. MemFree takes the block back (nullptr is ignored); the size is kept with the block.
void* MemAlloc(std::size_t size) noexcept;
void MemFree(void* block) noexcept;

// A standard allocator counted by the account, for containers and strings the program owns.
template <class T>
struct HeapAllocator {
  using value_type = T;
  HeapAllocator() = default;
  template <class U>
  HeapAllocator(const HeapAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators do
  T* allocate(std::size_t n) { return static_cast<T*>(HeapAlloc(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { HeapFree(p, n * sizeof(T)); }
  template <class U>
  friend bool operator==(const HeapAllocator&, const HeapAllocator<U>&) {
    return true;
  }
};

// A string whose bytes are counted by the account (code page 437, like every text).
using CountedString = std::basic_string<char, std::char_traits<char>, HeapAllocator<char>>;
inline CountedString MakeCountedString(std::string_view text) {
  return CountedString(text.data(), text.size());
}

}  // namespace tui
