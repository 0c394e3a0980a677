// The C interface: thin handles around the C++ classes. No exception leaves it: allocation
// failures become ZELMO_OUT_OF_MEMORY.
#include <algorithm>
#include <cstddef>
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

struct zelmo_status {
  zelmo::Status status;
};

namespace {

using zelmo::Error;
using zelmo::Status;

// Fills status (when there is one) and answers its code.
int Report(zelmo_status* out, Status status) {
  const int code = zelmo::Code(status.code());
  if (out != nullptr) out->status = std::move(status);  // moving a string never allocates
  return code;
}

int Invalid(zelmo_status* out) { return Report(out, Status(Error::InvalidArgument, {})); }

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

bool KnownNames(int names) { return names == ZELMO_NAMES_CP437 || names == ZELMO_NAMES_UTF8; }
zelmo::NameEncoding Encoding(int names) {
  return names == ZELMO_NAMES_UTF8 ? zelmo::NameEncoding::Utf8 : zelmo::NameEncoding::Cp437;
}

Status Wrap(zelmo::Result<zelmo::EntryReader> opened, zelmo_reader** out) {
  if (!opened.ok()) return opened.status();
  *out = new zelmo_reader{std::move(opened).value()};
  return {};
}

// Copies text into buffer as zelmo_message and zelmo_name promise.
std::size_t CopyOut(const std::string& text, char* buffer, std::size_t capacity) {
  if (buffer != nullptr && capacity > 0) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

}  // namespace

extern "C" {

unsigned long zelmo_version(void) { return zelmo::Version(); }

zelmo_status* zelmo_status_new(void) { return new (std::nothrow) zelmo_status{}; }
void zelmo_status_free(zelmo_status* status) { delete status; }

int zelmo_status_code(const zelmo_status* status) {
  return status == nullptr ? ZELMO_INVALID_ARGUMENT : zelmo::Code(status->status.code());
}
int zelmo_status_errno(const zelmo_status* status) {
  return status == nullptr ? 0 : status->status.systemError();
}
const char* zelmo_status_subject(const zelmo_status* status) {
  return status == nullptr ? "" : status->status.subject().c_str();
}

size_t zelmo_message(const zelmo_status* status, char* buffer, size_t capacity) {
  try {
    return CopyOut(status == nullptr ? std::string() : status->status.Message(), buffer, capacity);
  } catch (...) {
    return CopyOut({}, buffer, capacity);
  }
}

size_t zelmo_code_message(int code, char* buffer, size_t capacity) {
  try {
    return CopyOut(zelmo::Message(code), buffer, capacity);
  } catch (...) {
    return CopyOut({}, buffer, capacity);
  }
}

int zelmo_open(const char* path, zelmo_container** out, zelmo_status* status) {
  if (out != nullptr) *out = nullptr;
  if (path == nullptr || out == nullptr) return Invalid(status);
  return Guard(status, [&]() -> Status {
    auto opened = zelmo::Container::Open(path);
    if (!opened.ok()) return opened.status();
    *out = new zelmo_container{std::move(opened).value()};
    return {};
  });
}

void zelmo_close(zelmo_container* container) { delete container; }

int zelmo_form(const zelmo_container* container) {
  if (container == nullptr) return -1;
  return container->container.Form() == zelmo::Form::Key ? ZELMO_FORM_KEY : ZELMO_FORM_PLAIN;
}

size_t zelmo_name(const zelmo_container* container, int names, char* buffer, size_t capacity) {
  try {
    if (container == nullptr || !KnownNames(names)) return CopyOut({}, buffer, capacity);
    const std::string& stored = container->container.Name();
    return CopyOut(names == ZELMO_NAMES_UTF8 ? zelmo::Cp437ToUtf8(stored) : stored, buffer,
                   capacity);
  } catch (...) {
    return CopyOut({}, buffer, capacity);
  }
}

size_t zelmo_entry_count(const zelmo_container* container) {
  return container == nullptr ? 0 : container->container.Entries().size();
}

int zelmo_entry(const zelmo_container* container, size_t number, zelmo_entry_info* out,
                zelmo_status* status) {
  if (container == nullptr || out == nullptr) return Invalid(status);
  const auto& entries = container->container.Entries();
  if (number < 1 || number > entries.size())
    return Report(status, Status(Error::InvalidArgument, container->container.Path().string()));
  return Guard(status, [&]() -> Status {
    const zelmo::Entry& e = entries[number - 1];
    const std::string utf8 = e.NameUtf8();
    *out = zelmo_entry_info{};
    out->number = e.number;
    std::memcpy(out->name, e.name.data(), std::min(e.name.size(), sizeof out->name - 1));
    out->size = e.size;
    out->offset = e.offset;
    std::memcpy(out->name_utf8, utf8.data(), std::min(utf8.size(), sizeof out->name_utf8 - 1));
    return {};
  });
}

int zelmo_find(const zelmo_container* container, const char* name, int names, size_t* number,
               zelmo_status* status) {
  if (container == nullptr || name == nullptr || number == nullptr || !KnownNames(names))
    return Invalid(status);
  return Guard(status, [&]() -> Status {
    // The answer zelmo_open_entry gives: a name code page 437 cannot spell is refused as such.
    if (std::string stored; names == ZELMO_NAMES_UTF8 && !zelmo::Utf8ToCp437(name, &stored).ok())
      return Status(Error::InvalidName, name);
    const zelmo::Entry* e = container->container.Find(name, Encoding(names));
    if (e == nullptr) return Status(Error::EntryNotFound, name);
    *number = e->number;
    return {};
  });
}

int zelmo_open_entry(const zelmo_container* container, const char* name, int names,
                     zelmo_reader** out, zelmo_status* status) {
  if (out != nullptr) *out = nullptr;
  if (container == nullptr || name == nullptr || out == nullptr || !KnownNames(names))
    return Invalid(status);
  return Guard(status,
               [&] { return Wrap(container->container.OpenEntry(name, Encoding(names)), out); });
}

int zelmo_open_entry_at(const zelmo_container* container, size_t number, zelmo_reader** out,
                        zelmo_status* status) {
  if (out != nullptr) *out = nullptr;
  if (container == nullptr || out == nullptr) return Invalid(status);
  return Guard(status, [&] { return Wrap(container->container.OpenEntryAt(number), out); });
}

void zelmo_reader_close(zelmo_reader* reader) { delete reader; }

int zelmo_reader_read(zelmo_reader* reader, void* buffer, size_t count, size_t* done,
                      zelmo_status* status) {
  if (done != nullptr) *done = 0;
  if (reader == nullptr || (buffer == nullptr && count > 0)) return Invalid(status);
  return Guard(status, [&]() -> Status {
    const std::size_t n = reader->reader.Read(buffer, count);
    if (done != nullptr) *done = n;
    // A short read at the entry's end is no failure; one that stopped early is.
    if (n < count && !reader->reader.End()) return reader->reader.LastError();
    return {};
  });
}

int zelmo_reader_getc(zelmo_reader* reader) {
  if (reader == nullptr) return -1;
  try {
    return reader->reader.Get();
  } catch (...) {
    return -1;
  }
}

int zelmo_reader_error(const zelmo_reader* reader, zelmo_status* status) {
  if (reader == nullptr) return Invalid(status);
  return Guard(status, [&] { return reader->reader.LastError(); });
}

int zelmo_reader_seek(zelmo_reader* reader, uint64_t position, zelmo_status* status) {
  if (reader == nullptr) return Invalid(status);
  return Guard(status, [&] { return reader->reader.Seek(position); });
}

uint64_t zelmo_reader_tell(const zelmo_reader* reader) {
  return reader == nullptr ? 0 : reader->reader.Tell();
}
uint64_t zelmo_reader_size(const zelmo_reader* reader) {
  return reader == nullptr ? 0 : reader->reader.Size();
}
int zelmo_reader_eof(const zelmo_reader* reader) {
  return reader == nullptr || reader->reader.End() ? 1 : 0;
}

uint8_t zelmo_default_key(void) { return zelmo::DefaultKey(); }

void zelmo_write_options_init(zelmo_write_options* options) {
  if (options == nullptr) return;
  *options = zelmo_write_options{};
  options->size = sizeof *options;
  options->form = ZELMO_FORM_KEY;
  options->key = zelmo::DefaultKey();
  options->names = ZELMO_NAMES_CP437;
}

int zelmo_write_with(const char* target, const zelmo_pack_item* items, size_t count,
                     const zelmo_write_options* options, zelmo_status* status) {
  zelmo_write_options o;
  zelmo_write_options_init(&o);
  if (options != nullptr) {
    // A caller built against fewer fields leaves the rest at their defaults.
    if (options->size < offsetof(zelmo_write_options, form) + sizeof o.form) return Invalid(status);
    std::memcpy(static_cast<void*>(&o), options, std::min(options->size, sizeof o));
    o.size = sizeof o;
  }
  if (target == nullptr || (count > 0 && items == nullptr) || !KnownNames(o.names))
    return Invalid(status);
  if (o.form != ZELMO_FORM_KEY && o.form != ZELMO_FORM_PLAIN) return Invalid(status);
  return Guard(status, [&]() -> Status {
    std::vector<zelmo::PackItem> packed;
    packed.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (items[i].stored_name == nullptr || items[i].host_file == nullptr)
        return Status(Error::InvalidArgument, items[i].stored_name != nullptr ? items[i].stored_name
                                              : items[i].host_file != nullptr ? items[i].host_file
                                                                              : "");
      packed.push_back({items[i].stored_name, items[i].host_file});
    }
    zelmo::WriteOptions options;
    options.form = o.form == ZELMO_FORM_KEY ? zelmo::Form::Key : zelmo::Form::Plain;
    options.key = o.key;
    options.names = Encoding(o.names);
    if (o.container_name != nullptr) options.containerName = o.container_name;
    if (o.progress != nullptr)
      options.progress = [fn = o.progress, context = o.progress_context](std::uint64_t written,
                                                                         std::uint64_t total) {
        fn(context, written, total);
      };
    return zelmo::WriteContainer(target, packed, options);
  });
}

int zelmo_write(const char* target, const zelmo_pack_item* items, size_t count, int form,
                uint8_t key, int names, zelmo_status* status) {
  zelmo_write_options options;
  zelmo_write_options_init(&options);
  options.form = form;
  options.key = key;
  options.names = names;
  return zelmo_write_with(target, items, count, &options, status);
}

}  // extern "C"
