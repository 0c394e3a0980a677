// The C interface: thin handles around the C++ classes. No exception leaves it: allocation
// failures become ZELMO_OUT_OF_MEMORY.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "zelmo/zelmo.h"
#include "zelmo/zelmo.hpp"

struct zelmo_container {
  zelmo::Container container;
};

struct zelmo_reader {
  zelmo::EntryReader reader;
};

namespace {

template <class F>
int Guard(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ZELMO_OUT_OF_MEMORY;
  } catch (...) {
    return ZELMO_INVALID_ARGUMENT;
  }
}

int Wrap(zelmo::Result<zelmo::EntryReader> opened, zelmo_reader** out) {
  if (!opened) return zelmo::Code(opened.status().code);
  *out = new zelmo_reader{std::move(opened).value()};
  return ZELMO_OK;
}

}  // namespace

extern "C" {

size_t zelmo_message(int code, const char* file, char* buffer, size_t capacity) {
  try {
    const std::string line = zelmo::Message(code, file != nullptr ? file : "");
    if (buffer != nullptr && capacity > 0) {
      const std::size_t n = std::min(line.size(), capacity - 1);
      std::memcpy(buffer, line.data(), n);
      buffer[n] = '\0';
    }
    return line.size();
  } catch (...) {
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return 0;
  }
}

int zelmo_open(const char* path, zelmo_container** out) {
  if (path == nullptr || out == nullptr) return ZELMO_INVALID_ARGUMENT;
  *out = nullptr;
  return Guard([&] {
    auto opened = zelmo::Container::Open(path);
    if (!opened) return zelmo::Code(opened.status().code);
    *out = new zelmo_container{std::move(opened).value()};
    return static_cast<int>(ZELMO_OK);
  });
}

void zelmo_close(zelmo_container* container) { delete container; }

int zelmo_form(const zelmo_container* container) {
  if (container == nullptr) return -1;
  return container->container.Form() == zelmo::Form::Key ? ZELMO_FORM_KEY : ZELMO_FORM_PLAIN;
}

size_t zelmo_entry_count(const zelmo_container* container) {
  return container == nullptr ? 0 : container->container.Entries().size();
}

int zelmo_entry(const zelmo_container* container, size_t number, zelmo_entry_info* out) {
  if (container == nullptr || out == nullptr) return ZELMO_INVALID_ARGUMENT;
  const auto& entries = container->container.Entries();
  if (number < 1 || number > entries.size()) return ZELMO_INVALID_ARGUMENT;
  const zelmo::Entry& e = entries[number - 1];
  *out = zelmo_entry_info{};
  out->number = e.number;
  std::memcpy(out->name, e.name.data(), std::min(e.name.size(), sizeof out->name - 1));
  out->size = e.size;
  out->offset = e.offset;
  return ZELMO_OK;
}

int zelmo_find(const zelmo_container* container, const char* name, size_t* number) {
  if (container == nullptr || name == nullptr || number == nullptr) return ZELMO_INVALID_ARGUMENT;
  const zelmo::Entry* e = container->container.Find(name);
  if (e == nullptr) return ZELMO_ENTRY_NOT_FOUND;
  *number = e->number;
  return ZELMO_OK;
}

int zelmo_open_entry(const zelmo_container* container, const char* name, zelmo_reader** out) {
  if (container == nullptr || name == nullptr || out == nullptr) return ZELMO_INVALID_ARGUMENT;
  *out = nullptr;
  return Guard([&] { return Wrap(container->container.OpenEntry(name), out); });
}

int zelmo_open_entry_at(const zelmo_container* container, size_t number, zelmo_reader** out) {
  if (container == nullptr || out == nullptr) return ZELMO_INVALID_ARGUMENT;
  *out = nullptr;
  return Guard([&] { return Wrap(container->container.OpenEntryAt(number), out); });
}

void zelmo_reader_close(zelmo_reader* reader) { delete reader; }

int zelmo_read(zelmo_reader* reader, void* buffer, size_t count, size_t* done) {
  if (done != nullptr) *done = 0;
  if (reader == nullptr || (buffer == nullptr && count > 0)) return ZELMO_INVALID_ARGUMENT;
  return Guard([&] {
    const std::size_t n = reader->reader.Read(buffer, count);
    if (done != nullptr) *done = n;
    // A short read at the entry's end is no failure; one that stopped early is.
    if (n < count && !reader->reader.End()) return zelmo::Code(reader->reader.LastError().code);
    return static_cast<int>(ZELMO_OK);
  });
}

int zelmo_getc(zelmo_reader* reader) {
  if (reader == nullptr) return -1;
  try {
    return reader->reader.Get();
  } catch (...) {
    return -1;
  }
}

int zelmo_reader_error(const zelmo_reader* reader) {
  return reader == nullptr ? ZELMO_INVALID_ARGUMENT : zelmo::Code(reader->reader.LastError().code);
}

int zelmo_seek(zelmo_reader* reader, uint64_t position) {
  if (reader == nullptr) return ZELMO_INVALID_ARGUMENT;
  return zelmo::Code(reader->reader.Seek(position).code);
}

uint64_t zelmo_tell(const zelmo_reader* reader) {
  return reader == nullptr ? 0 : reader->reader.Tell();
}
uint64_t zelmo_size(const zelmo_reader* reader) {
  return reader == nullptr ? 0 : reader->reader.Size();
}
int zelmo_eof(const zelmo_reader* reader) {
  return reader == nullptr || reader->reader.End() ? 1 : 0;
}

uint8_t zelmo_default_key(void) { return zelmo::DefaultKey(); }

int zelmo_write(const char* target, const char* const* stored_names, const char* const* host_files,
                size_t count, int form, uint8_t key) {
  if (target == nullptr || (count > 0 && (stored_names == nullptr || host_files == nullptr)))
    return ZELMO_INVALID_ARGUMENT;
  if (form != ZELMO_FORM_KEY && form != ZELMO_FORM_PLAIN) return ZELMO_INVALID_ARGUMENT;
  return Guard([&] {
    std::vector<zelmo::PackItem> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (stored_names[i] == nullptr || host_files[i] == nullptr)
        return static_cast<int>(ZELMO_INVALID_ARGUMENT);
      items.push_back({stored_names[i], host_files[i]});
    }
    zelmo::WriteOptions options;
    options.form = form == ZELMO_FORM_KEY ? zelmo::Form::Key : zelmo::Form::Plain;
    options.key = key;
    return zelmo::Code(zelmo::WriteContainer(target, items, options).code);
  });
}

}  // extern "C"
