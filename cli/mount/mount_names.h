// The names a mounted container shows for its entries. A stored name becomes its host file
// name (UTF-8, as extract names its files); an entry whose name cannot be a file name, or repeats
// the name an earlier entry already shows, is shown as "#" and its number in four or more
// digits ("#0007"), so that every entry stays reachable and no two share a name.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelmo/zelmo.hpp"

namespace cli::mount {

// The name an entry shows under when its stored name cannot be used.
std::string NumberedName(std::size_t number);

// Whether a host file name (UTF-8) can stand in a folder listing as it is: not empty, not only
// blanks, not "." or "..", no "/" and no control character; and not of the numbered names'
// form, which belong to the entries of those numbers.
bool UsableAsFileName(std::string_view host);

// The form two folder names share when they differ only in case, as the library's lookup
// folds them (ü and Ü alike); none for a name code page 437 cannot spell.
std::optional<std::string> FoldCase(std::string_view name);

class NameTable {
 public:
  explicit NameTable(std::span<const zelmo::Entry> entries);

  std::size_t Size() const { return shown_.size(); }
  // The name the entry at index (from 0) shows under.
  const std::string& Shown(std::size_t index) const { return shown_[index]; }
  // The entry a name in the folder means: the one shown exactly so, else the first shown so
  // but for case (a-z and the accented letters with a capital in code page 437); none for
  // any other name.
  std::optional<std::size_t> Find(std::string_view name) const;

 private:
  std::vector<std::string> shown_;
  std::unordered_map<std::string, std::size_t> exact_;
  std::unordered_map<std::string, std::size_t> folded_;  // first index of each folded name
};

}  // namespace cli::mount
