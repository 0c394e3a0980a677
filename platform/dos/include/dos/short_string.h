// A single-byte string with a fixed capacity of at most 255 bytes, as the DOS run time kept
// its strings: assigning a longer text keeps only its first Capacity bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "capacity of a short string is 1 to 255");

 public:
  static constexpr std::size_t kCapacity = Capacity;

  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) { Assign(text); }  // NOLINT: cuts like an assignment
  constexpr ShortString(const char* text) { Assign(std::string_view(text)); }  // NOLINT
  ShortString(const std::string& text) { Assign(std::string_view(text)); }     // NOLINT
  template <std::size_t Other>
  constexpr ShortString(const ShortString<Other>& other) {
    Assign(other.view());
  }  // NOLINT

  constexpr ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  constexpr ShortString& operator=(const char* text) {
    Assign(std::string_view(text));
    return *this;
  }
  ShortString& operator=(const std::string& text) {
    Assign(std::string_view(text));
    return *this;
  }
  template <std::size_t Other>
  constexpr ShortString& operator=(const ShortString<Other>& other) {
    Assign(other.view());
    return *this;
  }

  constexpr void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.data(), length_, bytes_.data());
  }
  // Appends as far as the capacity allows; the rest is cut.
  constexpr ShortString& operator+=(std::string_view text) {
    std::size_t room = Capacity - length_;
    std::size_t n = std::min(room, text.size());
    std::copy_n(text.data(), n, bytes_.data() + length_);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  constexpr ShortString& operator+=(char c) { return *this += std::string_view(&c, 1); }

  constexpr std::size_t size() const { return length_; }
  constexpr std::size_t length() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr const char* data() const { return bytes_.data(); }
  constexpr char operator[](std::size_t i) const { return bytes_[i]; }
  constexpr char& operator[](std::size_t i) { return bytes_[i]; }
  constexpr void clear() { length_ = 0; }
  constexpr std::string_view view() const { return std::string_view(bytes_.data(), length_); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  // The length byte and the capacity bytes, as a data record holds them.
  static constexpr std::size_t kRecordSize = Capacity + 1;
  void ToRecord(std::uint8_t* record) const {
    record[0] = length_;
    std::copy_n(bytes_.data(), Capacity, reinterpret_cast<char*>(record + 1));
  }
  void FromRecord(const std::uint8_t* record) {
    Assign(std::string_view(reinterpret_cast<const char*>(record + 1),
                            std::min<std::size_t>(record[0], Capacity)));
  }

  template <std::size_t Other>
  constexpr bool operator==(const ShortString<Other>& other) const {
    return view() == other.view();
  }
  constexpr bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::array<char, Capacity> bytes_{};
  std::uint8_t length_ = 0;
};

using String255 = ShortString<255>;

// The capacities of a DOS path and of its three parts (the extension counts its dot).
using PathString = ShortString<79>;
using DirString = ShortString<67>;
using NameString = ShortString<8>;
using ExtString = ShortString<4>;

// Concatenation as the run time does it: the result is a 255-byte string, cut when longer.
template <std::size_t A>
String255 operator+(const ShortString<A>& a, std::string_view b) {
  String255 r(a.view());
  r += b;
  return r;
}

}  // namespace dos
