/*
 * Settles every entry's shown name once, at construction, filling a list and two maps with the
 * same index, so that Find needs only an exact and then a case-folded lookup.
 */
#include "mount_names.h"

#include <algorithm>
#include <cstdio>

#include "locale_text.h"

namespace cli::mount {

namespace {

std::string FoldAsciiCase(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsNumberedForm(std::string_view name) {
  return name.size() > 1 && name[0] == '#' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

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
    // Tested as unsigned: UTF-8 bytes from 0x80 up would be negative in a signed char and pass for
    // control characters.
    if (b == '/' || b < 0x20 || b == 0x7F) return false;
  }
  return !IsNumberedForm(host);
}

NameTable::NameTable(std::span<const zelmo::Entry> entries) {
  shown_.reserve(entries.size());
  for (const zelmo::Entry& e : entries) {
    std::string host = StoredNameToHost(e.name);
    // A numbered name cannot clash with a usable stored one, since UsableAsFileName refuses that
    // form.
    if (!UsableAsFileName(host) || exact_.contains(host)) host = NumberedName(e.number);
    exact_.emplace(host, shown_.size());
    // emplace keeps the index already there: with "ab" and then "Ab" shown, "AB" finds the first,
    // while "Ab" still finds its own through exact_.
    folded_.emplace(FoldAsciiCase(host), shown_.size());
    shown_.push_back(std::move(host));
  }
}

std::optional<std::size_t> NameTable::Find(std::string_view name) const {
  const std::string key(name);
  if (auto it = exact_.find(key); it != exact_.end()) return it->second;
  if (auto it = folded_.find(FoldAsciiCase(key)); it != folded_.end()) return it->second;
  return std::nullopt;
}

}  // namespace cli::mount
