/*
 * Sets up a libfuse session and answers directory reads. MountSession installs KeepLibraryWords
 * before it creates the session, so messages gather in one process-wide string, which
 * TakeLibraryWords empties into the failure result. ReplyListing packs entries until the requested
 * size is used up.
 */
#include "fuse_setup.h"

#include <cstdio>

namespace cli::mount {

namespace {

std::string& LibraryWords() {
  static std::string words;
  return words;
}

}  // namespace

void KeepLibraryWords(enum fuse_log_level, const char* format, va_list ap) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, ap);
  std::string& words = LibraryWords();
  words += line;
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
  // The blank separates this message from the next: "a\n" followed by "b\n" leaves "a b ".
  words += words.empty() ? "" : " ";
}

std::string TakeLibraryWords() {
  std::string words = std::move(LibraryWords());
  // A moved-from string has unspecified contents, so it needs an explicit clear.
  LibraryWords().clear();
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

std::string OptionValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // The value a,b becomes a\,b and so stays one option.
    if (c == ',' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void ReplyListing(fuse_req_t req, size_t size, off_t off, bool plus, std::size_t count,
                  const std::function<ListedName(std::size_t)>& named,
                  const std::function<void(std::size_t)>& handed) {
  std::string buffer(size, '\0');
  std::size_t used = 0;
  for (auto at = static_cast<std::size_t>(off < 0 ? 0 : off); at < count; ++at) {
    const ListedName listed = named(at);
    const auto next = static_cast<off_t>(at + 1);
    const std::size_t need = plus ? fuse_add_direntry_plus(req, buffer.data() + used, size - used,
                                                           listed.name, &listed.entry, next)
                                  : fuse_add_direntry(req, buffer.data() + used, size - used,
                                                      listed.name, &listed.entry.attr, next);
    // libfuse returns the size needed and writes nothing if the entry does not fit. With 100 bytes
    // left and 120 needed, the entry waits for the next read and handed is not called.
    if (need > size - used) break;
    used += need;
    // Only the files themselves count as looked up; the kernel skips "." and "..".
    if (plus && at >= 2) handed(at);
  }
  // From off at or past count, used stays 0, and the empty reply ends the listing.
  fuse_reply_buf(req, buffer.data(), used);
}

Session MountSession(Arguments& args, const fuse_lowlevel_ops& ops, void* userdata,
                     const std::string& folder, ServeResult* failed) {
  fuse_set_log_func(KeepLibraryWords);
  Session session(fuse_session_new(args.Get(), &ops, sizeof ops, userdata));
  if (!session) {
    *failed = {ServeOutcome::OptionsRefused, TakeLibraryWords()};
    return nullptr;
  }
  if (fuse_session_mount(session.get(), folder.c_str()) != 0) {
    *failed = {ServeOutcome::MountFailed, TakeLibraryWords()};
    return nullptr;
  }
  if (fuse_set_signal_handlers(session.get()) != 0) {
    // The session's deleter only destroys it, so the unmount has to come before the return.
    fuse_session_unmount(session.get());
    *failed = {ServeOutcome::SetupFailed, TakeLibraryWords()};
    return nullptr;
  }
  return session;
}

}  // namespace cli::mount
