// What the C calls share: the status object behind the handle, and the way a call fills it,
// copies text out and describes an entry. Internal to the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "zelmo/zelmo.h"
#include "zelmo/zelmo.hpp"

struct zelmo_status {
  zelmo::Status status;
};

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {
namespace detail {

// Fills status (when there is one) and answers its code.
inline int Report(zelmo_status* out, Status status) {
  const int code = Code(status.code());
  if (out != nullptr) out->status = std::move(status);  // moving a string never allocates
  return code;
}

inline int Invalid(zelmo_status* out) { return Report(out, Status(Error::InvalidArgument, {})); }

// body's Status, or the failure of an exception it raised: no exception leaves a C call.
template <class F>
int Guard(zelmo_status* out, F&& body) {
  try {
    return Report(out, body());
  } catch (const std::bad_alloc&) {
    return Report(out, Status(Error::OutOfMemory, {}));
  } catch (...) {
    return Invalid(out);
  }
}

inline bool KnownNames(int names) {
  return names == ZELMO_NAMES_CP437 || names == ZELMO_NAMES_UTF8;
}
inline NameEncoding Encoding(int names) {
  return names == ZELMO_NAMES_UTF8 ? NameEncoding::Utf8 : NameEncoding::Cp437;
}

// Copies text into buffer as zelmo_message and zelmo_name promise.
inline std::size_t CopyOut(const std::string& text, char* buffer, std::size_t capacity) {
  if (buffer != nullptr && capacity > 0) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

// e as zelmo_entry describes it, into the fields out's struct_size covers.
inline void FillEntryInfo(const Entry& e, zelmo_entry_info* out) {
  const std::string utf8 = e.NameUtf8();
  zelmo_entry_info info{};
  info.struct_size = out->struct_size;
  info.number = e.number;
  std::memcpy(info.name, e.name.data(), std::min(e.name.size(), sizeof info.name - 1));
  info.size = e.size;
  info.offset = e.offset;
  std::memcpy(info.name_utf8, utf8.data(), std::min(utf8.size(), sizeof info.name_utf8 - 1));
  std::memcpy(static_cast<void*>(out), &info, std::min(out->struct_size, sizeof info));
}

// The directory's calls, alike for a container and an editor (whatever has Path, Name,
// Entries and Find): the stored name into buffer, one entry, the number of a name.
template <class T>
std::size_t NameOf(const T* object, int names, char* buffer, std::size_t capacity) {
  try {
    if (object == nullptr || !KnownNames(names)) return CopyOut({}, buffer, capacity);
    const std::string& stored = object->Name();
    return CopyOut(names == ZELMO_NAMES_UTF8 ? Cp437ToUtf8(stored) : stored, buffer, capacity);
  } catch (...) {
    return CopyOut({}, buffer, capacity);
  }
}

template <class T>
int EntryOf(const T* object, std::size_t number, zelmo_entry_info* out, zelmo_status* status) {
  // The fields of the first version; a caller knowing fewer has no struct_size of this kind.
  constexpr std::size_t kFirstVersion =
      offsetof(zelmo_entry_info, name_utf8) + sizeof(zelmo_entry_info::name_utf8);
  if (object == nullptr || out == nullptr || out->struct_size < kFirstVersion)
    return Invalid(status);
  const auto& entries = object->Entries();
  if (number < 1 || number > entries.size())
    return Report(status, Status(Error::InvalidArgument, object->Path().string()));
  return Guard(status, [&]() -> Status {
    FillEntryInfo(entries[number - 1], out);
    return {};
  });
}

template <class T>
int NumberOf(const T* object, const char* name, int names, std::size_t* number,
             zelmo_status* status) {
  if (object == nullptr || name == nullptr || number == nullptr || !KnownNames(names))
    return Invalid(status);
  return Guard(status, [&]() -> Status {
    // The answer the calls that open or change an entry give: a name code page 437 cannot
    // spell is refused as such.
    if (std::string stored; names == ZELMO_NAMES_UTF8 && !Utf8ToCp437(name, &stored).ok())
      return Status(Error::InvalidName, name);
    const Entry* e = object->Find(name, Encoding(names));
    if (e == nullptr) return Status(Error::EntryNotFound, name);
    *number = e->number;
    return {};
  });
}

}  // namespace detail
}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
