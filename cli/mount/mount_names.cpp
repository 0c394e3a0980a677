/*
 * Turns stored entry names into the unique file names a mounted folder shows, and finds the entry
 * again from such a name. The constructor walks the entries once and fills a list by index and two
 * maps, one of exact names and one of case-folded names. Find asks the exact map first and the
 * folded one only after that. Nothing changes once the table is built.
 */
#include "mount_names.h"

#include <algorithm>
#include <cstdio>

#include "dos/cp437.h"
#include "locale_text.h"

namespace cli::mount {

namespace {

bool IsNumberedForm(std::string_view name) {
  return name.size() > 1 && name[0] == '#' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// No stored name shows as one that code page 437 cannot spell.
std::optional<std::string> FoldCase(std::string_view name) {
  std::optional<std::string> cp437 = NameToCp437(name);
  if (cp437) *cp437 = dos::Cp437UpperCase(*cp437);
  return cp437;
}

std::string NumberedName(std::size_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "#%04zu", number);
  return text;
}

bool UsableAsFileName(std::string_view host) {
  if (host.empty() || host == "." || host == "..") return false;
  if (std::all_of(host.begin(), host.end(), [](char c) { return c == ' '; })) return false;
  for (const char c : host) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '/' || b < 0x20 || b == 0x7F) return false;
  }
  return !IsNumberedForm(host);
}

NameTable::NameTable(std::span<const zelmo::Entry> entries) {
  shown_.reserve(entries.size());
  for (const zelmo::Entry& e : entries) {
    std::string host = StoredNameToHost(e.name);
    // Only an exact repeat gets the number form; names differing in case alone both stay.
    // UsableAsFileName refuses stored names of that form, so entry 7 finds "#0007" still free.
    if (!UsableAsFileName(host) || exact_.contains(host)) host = NumberedName(e.number);
    exact_.emplace(host, shown_.size());
    if (std::optional<std::string> folded = FoldCase(host))
      folded_.emplace(std::move(*folded), shown_.size());
    shown_.push_back(std::move(host));
  }
}

std::optional<std::size_t> NameTable::Find(std::string_view name) const {
  const std::string key(name);
  if (auto it = exact_.find(key); it != exact_.end()) return it->second;
  const std::optional<std::string> folded = FoldCase(key);
  if (!folded) return std::nullopt;
  if (auto it = folded_.find(*folded); it != folded_.end()) return it->second;
  return std::nullopt;
}

}  // namespace cli::mount
