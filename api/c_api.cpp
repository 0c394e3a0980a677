// The C interface: thin handles around the C++ classes. No exception leaves it: allocation
// failures become ZELMO_OUT_OF_MEMORY.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "c_api_support.h"
#include "zelmo/zelmo.h"
#include "zelmo/zelmo.hpp"

// Exposes the container, reader and writer classes as C calls on heap-allocated handles, which the
// caller gives back through the matching close or free call. Calls that report through a status
// refuse bad arguments first; their C++ work then runs inside Guard, which stores the outcome in
// the optional status object and answers its code. The plain getters answer a fixed value for a
// null handle instead. Both write calls meet in zelmo_write_with, which turns the C options and
// items into their C++ counterparts before WriteContainer runs.
struct zelmo_container {
  zelmo::Container container;
};

struct zelmo_reader {
  zelmo::EntryReader reader;
};

namespace {

using zelmo::Error;
using zelmo::Status;
using zelmo::detail::CopyOut;
using zelmo::detail::Encoding;
using zelmo::detail::Guard;
using zelmo::detail::Invalid;
using zelmo::detail::KnownNames;
using zelmo::detail::Report;

// Assigns *out only once the handle is allocated, so on failure it keeps the null the callers
// stored there. The new may throw, which is why both callers run this inside Guard.
Status Wrap(zelmo::Result<zelmo::EntryReader> opened, zelmo_reader** out) {
  if (!opened.ok()) return opened.status();
  *out = new zelmo_reader{std::move(opened).value()};
  return {};
}

}  // namespace

extern "C" {

unsigned long zelmo_version(void) { return zelmo::Version(); }

// Has no Guard around it, hence the non-throwing new: null means out of memory. The calls that
// take a status accept that null and then only return their code.
zelmo_status* zelmo_status_new(void) { return new (std::nothrow) zelmo_status{}; }
void zelmo_status_free(zelmo_status* status) { delete status; }

// A null status reads as an argument error, not as a success.
int zelmo_status_code(const zelmo_status* status) {
  return status == nullptr ? ZELMO_INVALID_ARGUMENT : zelmo::Code(status->status.code());
}
int zelmo_status_errno(const zelmo_status* status) {
  return status == nullptr ? 0 : status->status.systemError();
}
// Copy the text before passing the status to another call: Report replaces the whole Status,
// subject included.
const char* zelmo_status_subject(const zelmo_status* status) {
  return status == nullptr ? "" : status->status.subject().c_str();
}

// Returns the full length even when the text was cut: a 10-byte message with capacity 4 writes 3
// bytes and the terminator and returns 10. A first call with a null buffer therefore tells the
// size to allocate, less one for the terminator.
size_t zelmo_message(const zelmo_status* status, char* buffer, size_t capacity) {
  try {
    return CopyOut(status == nullptr ? std::string() : status->status.Message(), buffer, capacity);
  } catch (...) {
    // An empty string needs no allocation, so the buffer is still terminated when building the
    // message ran out of memory.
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
  // Cleared before any check, so a caller that ignores the code and closes the handle anyway
  // deletes null, which does nothing.
  if (out != nullptr) *out = nullptr;
  if (path == nullptr || out == nullptr) return Invalid(status);
  // The return type is spelled out because a lambda cannot deduce one from the {} that stands for
  // success.
  return Guard(status, [&]() -> Status {
    auto opened = zelmo::Container::Open(path);
    if (!opened.ok()) return opened.status();
    *out = new zelmo_container{std::move(opened).value()};
    return {};
  });
}

// Drops only this handle's share of the open file. Readers hold their own share, so they may be
// used and closed after the container.
void zelmo_close(zelmo_container* container) { delete container; }

int zelmo_form(const zelmo_container* container) {
  if (container == nullptr) return -1;
  return container->container.Form() == zelmo::Form::Key ? ZELMO_FORM_KEY : ZELMO_FORM_PLAIN;
}

// Null is passed on as null instead of taking a member's address through it; NameOf then answers
// an empty string, as it does for an unknown names value.
size_t zelmo_name(const zelmo_container* container, int names, char* buffer, size_t capacity) {
  return zelmo::detail::NameOf(container == nullptr ? nullptr : &container->container, names,
                               buffer, capacity);
}

size_t zelmo_entry_count(const zelmo_container* container) {
  return container == nullptr ? 0 : container->container.Entries().size();
}

// Run this before zelmo_entry: EntryOf refuses a struct_size that does not cover the first
// version's fields and copies at most struct_size bytes.
void zelmo_entry_info_init(zelmo_entry_info* info) {
  if (info == nullptr) return;
  *info = zelmo_entry_info{};
  info->struct_size = sizeof *info;
}

int zelmo_entry(const zelmo_container* container, size_t number, zelmo_entry_info* out,
                zelmo_status* status) {
  return zelmo::detail::EntryOf(container == nullptr ? nullptr : &container->container, number, out,
                                status);
}

// *number is written only on success; after a failure it holds whatever the caller had in it.
int zelmo_find(const zelmo_container* container, const char* name, int names, size_t* number,
               zelmo_status* status) {
  return zelmo::detail::NumberOf(container == nullptr ? nullptr : &container->container, name,
                                 names, number, status);
}

int zelmo_open_entry(const zelmo_container* container, const char* name, int names,
                     zelmo_reader** out, zelmo_status* status) {
  if (out != nullptr) *out = nullptr;
  // Encoding treats every value but UTF-8 as code page 437, so an unknown names value has to be
  // refused here.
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
  // A null buffer is accepted for a read of 0 bytes.
  if (reader == nullptr || (buffer == nullptr && count > 0)) return Invalid(status);
  return Guard(status, [&]() -> Status {
    const std::size_t n = reader->reader.Read(buffer, count);
    // Stored before the outcome is judged, so a caller still learns how many bytes arrived ahead
    // of an error.
    if (done != nullptr) *done = n;
    // A short read at the entry's end is no failure; one that stopped early is.
    if (n < count && !reader->reader.End()) return reader->reader.LastError();
    return {};
  });
}

// Answers -1 at the entry's end and after a failure alike; zelmo_reader_error tells the two apart.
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
// A null reader counts as being at its end, so a loop that runs until then stops.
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
  // Defaults go in first and the caller's bytes over them, so null options mean all defaults.
  zelmo_write_options_init(&o);
  if (options != nullptr) {
    // A caller built against fewer fields leaves the rest at their defaults.
    if (options->size < offsetof(zelmo_write_options, form) + sizeof o.form) return Invalid(status);
    // If the caller's struct has 40 bytes and this one 56, bytes 40 to 55 keep their defaults; a
    // larger struct is cut at sizeof o, so o is never overrun.
    std::memcpy(static_cast<void*>(&o), options, std::min(options->size, sizeof o));
    o.size = sizeof o;
  }
  if (target == nullptr || (count > 0 && items == nullptr) || !KnownNames(o.names))
    return Invalid(status);
  if (o.form != ZELMO_FORM_KEY && o.form != ZELMO_FORM_PLAIN) return Invalid(status);
  return Guard(status, [&]() -> Status {
    std::vector<zelmo::PackItem> packed;
    // A count too large for a vector throws here, and Guard turns that into a failure code.
    packed.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      // The subject is whichever of the two strings is present, so the message can point to the
      // incomplete item.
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
        // The C callback answers 0 to go on; any other value becomes false, which stops the write.
        return fn(context, written, total) == 0;
      };
    return zelmo::WriteContainer(target, packed, options);
  });
}

// The short form: container name and progress stay unset, and the arguments are checked in
// zelmo_write_with.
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
