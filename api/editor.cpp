// The editor: staged changes of one container, checked as they come, written by the writer's
// own output in one commit.
#include <algorithm>
#include <cerrno>
#include <utility>

#include "container/container_format.h"
#include "container_file.h"
#include "container_output.h"
#include "doscore/cp437.h"
#include "doscore/dos_name.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {
inline namespace ZELMO_ABI_NAMESPACE {

namespace detail {

struct StagedEntry {
  OutputEntry out;
  // For an entry of the old container: the name its header stores there. While the entry
  // keeps it, header and data are copied as one.
  std::string oldName;
};

struct EditState {
  std::filesystem::path path;
  std::shared_ptr<const ContainerFile> old;  // null for a container that is not there yet
  std::vector<StagedEntry> staged;
  std::vector<Entry> entries;  // what Entries() shows, from staged
  std::string name;
  Form form = Form::Key;
  std::uint8_t key = 0;
  bool created = false;  // the name is the file's, not yet checked
  bool done = false;
};

}  // namespace detail

namespace {

using detail::EditState;
using detail::OutputEntry;
using detail::StagedEntry;

constexpr std::size_t kMaxEntries = 999;  // the build numbers its header files with three digits

// As the reader's lookup compares names: the case of a letter with a capital does not count.
std::string Folded(std::string_view name) { return doscore::Cp437UpperCase(name); }

Status InCp437(std::string_view name, NameEncoding encoding, std::string* stored) {
  if (encoding == NameEncoding::Cp437) {
    *stored = std::string(name);
    return {};
  }
  return Utf8ToCp437(name, stored);
}

// The index of the staged entry found under name, exactly or else ignoring case,
// as the reader's lookup finds it; staged.size() when there is none.
std::size_t IndexOf(const EditState& s, std::string_view name, NameEncoding encoding) {
  std::string stored;
  if (!InCp437(name, encoding, &stored).ok()) return s.staged.size();
  const container::NameField key = container::LookupKey(stored);
  for (std::size_t i = 0; i < s.staged.size(); ++i)
    if (container::LookupKey(s.staged[i].out.stored) == key) return i;
  const container::NameField folded = container::LookupKey(Folded(stored));
  for (std::size_t i = 0; i < s.staged.size(); ++i)
    if (container::LookupKey(Folded(s.staged[i].out.stored)) == folded) return i;
  return s.staged.size();
}

// A name for a new or renamed entry (all but the one at keep): plain 8.3, code page 437, and
// no other entry's, ignoring case.
Status NewName(const EditState& s, std::string_view name, NameEncoding encoding, std::size_t keep,
               std::string* stored) {
  if (Status st = InCp437(name, encoding, stored); !st.ok()) return st;
  if (!doscore::IsValidDosName(*stored)) return Status(Error::InvalidName, std::string(name));
  const std::string folded = Folded(*stored);
  for (std::size_t i = 0; i < s.staged.size(); ++i)
    if (i != keep && Folded(s.staged[i].out.stored) == folded)
      return Status(Error::DuplicateName, std::string(name));
  return {};
}

// Whether the container stays within the format's limit when the entry at index (or a new
// one, for index staged.size()) has size bytes.
Status FitsWith(const EditState& s, std::size_t index, std::uint64_t size) {
  std::vector<OutputEntry> sized;
  sized.reserve(s.staged.size() + 1);
  for (const StagedEntry& e : s.staged) sized.push_back(e.out);
  if (index == sized.size()) sized.emplace_back();
  if (size >= container::kContainerLimit) return Status(Error::TooLarge, s.path.string());
  sized[index].size = static_cast<std::uint32_t>(size);
  std::uint64_t total = 0;
  return detail::CheckSize(s.path, sized, s.form, &total);
}

void Refresh(EditState& s) {
  const auto n = static_cast<std::uint32_t>(s.staged.size());
  s.entries.clear();
  s.entries.reserve(n);
  std::uint32_t before = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    const OutputEntry& e = s.staged[i - 1].out;
    s.entries.push_back(Entry{static_cast<std::uint16_t>(i), e.stored, e.size,
                              container::EntryOffset(n, i, before)});
    before += e.size;
  }
}

// The new bytes of an entry: a host file's, measured now, or a copy of bytes.
struct NewBytes {
  const std::filesystem::path* hostFile = nullptr;
  std::string_view bytes;
};

Status Load(const EditState& s, std::size_t index, const NewBytes& from, OutputEntry* out) {
  std::uint64_t size = 0;
  if (from.hostFile != nullptr) {
    if (auto rc = detail::MeasureFile(*from.hostFile, &size))
      return detail::Failure(rc, from.hostFile->string());
  } else {
    size = from.bytes.size();
  }
  if (Status st = FitsWith(s, index, size); !st.ok()) return st;
  out->size = static_cast<std::uint32_t>(size);
  out->withHead = false;
  out->bytes.reset();
  out->hostFile.clear();
  out->subject.clear();
  if (from.hostFile != nullptr) {
    out->source = OutputEntry::Source::HostFile;
    out->hostFile = *from.hostFile;
    out->subject = from.hostFile->string();
  } else {
    out->source = OutputEntry::Source::Memory;
    out->bytes = std::make_shared<const std::string>(from.bytes);
  }
  return {};
}

Status Done(const EditState* s) {
  return Status(Error::InvalidArgument, s == nullptr ? std::string() : s->path.string());
}

Status NoSuchNumber(const EditState& s) { return Status(Error::InvalidArgument, s.path.string()); }

Status AddEntry(EditState& s, std::string_view name, NameEncoding encoding, const NewBytes& from) {
  if (s.done) return Done(&s);
  StagedEntry entry;
  if (Status st = NewName(s, name, encoding, s.staged.size(), &entry.out.stored); !st.ok())
    return st;
  if (s.staged.size() >= kMaxEntries) return Status(Error::TooManyFiles, s.path.string());
  if (Status st = Load(s, s.staged.size(), from, &entry.out); !st.ok()) return st;
  s.staged.push_back(std::move(entry));
  Refresh(s);
  return {};
}

Status ReplaceEntry(EditState& s, std::size_t index, const NewBytes& from) {
  OutputEntry out = s.staged[index].out;
  if (Status st = Load(s, index, from, &out); !st.ok()) return st;
  s.staged[index].out = std::move(out);
  Refresh(s);
  return {};
}

Status RenameEntry(EditState& s, std::size_t index, std::string_view to, NameEncoding encoding) {
  std::string stored;
  if (Status st = NewName(s, to, encoding, index, &stored); !st.ok()) return st;
  StagedEntry& e = s.staged[index];
  e.out.stored = std::move(stored);
  if (e.out.source == OutputEntry::Source::Old) e.out.withHead = e.out.stored == e.oldName;
  Refresh(s);
  return {};
}

}  // namespace

Result<Editor> Editor::Open(const std::filesystem::path& path, EditMode mode) {
  auto state = std::make_unique<EditState>();
  state->path = path;
  auto opened = Container::Open(path);
  if (!opened.ok()) {
    const Status& why = opened.status();
    if (mode != EditMode::CreateIfMissing || why.code() != Error::FileNotFound ||
        why.systemError() != ENOENT)
      return why;
    state->form = Form::Key;
    state->key = DefaultKey();
    state->name = path.filename().string();
    state->created = true;
    return Editor(std::move(state));
  }
  std::shared_ptr<const detail::ContainerFile> file = std::move(opened.value().file_);
  state->form = file->form;
  state->key = file->key;
  state->name = file->name;
  state->staged.reserve(file->entries.size());
  for (const Entry& e : file->entries) {
    StagedEntry staged;
    staged.out.source = OutputEntry::Source::Old;
    staged.out.stored = e.name;
    staged.out.size = e.size;
    staged.out.oldOffset = e.offset;
    staged.out.withHead = true;
    staged.oldName = e.name;
    state->staged.push_back(std::move(staged));
  }
  state->old = std::move(file);
  Refresh(*state);
  return Editor(std::move(state));
}

Editor::Editor(std::unique_ptr<detail::EditState> state) : state_(std::move(state)) {}
Editor::Editor(Editor&&) noexcept = default;
Editor& Editor::operator=(Editor&&) noexcept = default;
Editor::~Editor() = default;

std::filesystem::path Editor::Path() const {
  return state_ ? state_->path : std::filesystem::path();
}
Form Editor::Form() const { return state_ ? state_->form : Form::Plain; }
std::uint8_t Editor::Key() const { return state_ && state_->form == Form::Key ? state_->key : 0; }
std::string Editor::Name() const { return state_ ? state_->name : std::string(); }
const std::vector<Entry>& Editor::Entries() const { return state_ ? state_->entries : none_; }

const Entry* Editor::Find(std::string_view name, NameEncoding encoding) const {
  if (!state_) return nullptr;
  const std::size_t i = IndexOf(*state_, name, encoding);
  return i < state_->entries.size() ? &state_->entries[i] : nullptr;
}

Status Editor::Add(std::string_view name, const std::filesystem::path& hostFile,
                   NameEncoding encoding) {
  if (!state_) return Done(nullptr);
  if (name.empty()) {
    // No name given: the host file's own, stored as the writer stores an item without one.
    std::string own;
    if (Status st = Utf8ToCp437(hostFile.filename().string(), &own); !st.ok()) return st;
    own = doscore::Cp437UpperCase(own);
    return AddEntry(*state_, own, NameEncoding::Cp437, NewBytes{&hostFile, {}});
  }
  return AddEntry(*state_, name, encoding, NewBytes{&hostFile, {}});
}

Status Editor::AddBytes(std::string_view name, std::string_view bytes, NameEncoding encoding) {
  if (!state_) return Done(nullptr);
  return AddEntry(*state_, name, encoding, NewBytes{nullptr, bytes});
}

namespace {

// The index of the entry named name, or the refusal: a UTF-8 name code page 437 cannot spell
// is InvalidName, as for the reader's OpenEntry; one that is not there EntryNotFound.
Status Named(const EditState& s, std::string_view name, NameEncoding encoding, std::size_t* index) {
  if (s.done) return Done(&s);
  std::string stored;
  if (encoding == NameEncoding::Utf8 && !Utf8ToCp437(name, &stored).ok())
    return Status(Error::InvalidName, std::string(name));
  *index = IndexOf(s, name, encoding);
  if (*index == s.staged.size()) return Status(Error::EntryNotFound, std::string(name));
  return {};
}

Status Numbered(const EditState& s, std::size_t number, std::size_t* index) {
  if (s.done) return Done(&s);
  if (number < 1 || number > s.staged.size()) return NoSuchNumber(s);
  *index = number - 1;
  return {};
}

}  // namespace

Status Editor::Replace(std::string_view name, const std::filesystem::path& hostFile,
                       NameEncoding encoding) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Named(*state_, name, encoding, &i); !s.ok()) return s;
  return ReplaceEntry(*state_, i, NewBytes{&hostFile, {}});
}

Status Editor::ReplaceBytes(std::string_view name, std::string_view bytes, NameEncoding encoding) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Named(*state_, name, encoding, &i); !s.ok()) return s;
  return ReplaceEntry(*state_, i, NewBytes{nullptr, bytes});
}

Status Editor::ReplaceAt(std::size_t number, const std::filesystem::path& hostFile) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Numbered(*state_, number, &i); !s.ok()) return s;
  return ReplaceEntry(*state_, i, NewBytes{&hostFile, {}});
}

Status Editor::ReplaceBytesAt(std::size_t number, std::string_view bytes) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Numbered(*state_, number, &i); !s.ok()) return s;
  return ReplaceEntry(*state_, i, NewBytes{nullptr, bytes});
}

Status Editor::Remove(std::string_view name, NameEncoding encoding) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Named(*state_, name, encoding, &i); !s.ok()) return s;
  return RemoveAt(i + 1);
}

Status Editor::RemoveAt(std::size_t number) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Numbered(*state_, number, &i); !s.ok()) return s;
  state_->staged.erase(state_->staged.begin() + static_cast<std::ptrdiff_t>(i));
  Refresh(*state_);
  return {};
}

Status Editor::Rename(std::string_view from, std::string_view to, NameEncoding encoding) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Named(*state_, from, encoding, &i); !s.ok()) return s;
  return RenameEntry(*state_, i, to, encoding);
}

Status Editor::RenameAt(std::size_t number, std::string_view to, NameEncoding encoding) {
  if (!state_) return Done(nullptr);
  std::size_t i = 0;
  if (Status s = Numbered(*state_, number, &i); !s.ok()) return s;
  return RenameEntry(*state_, i, to, encoding);
}

Status Editor::SetName(std::string_view name, NameEncoding encoding) {
  if (!state_ || state_->done) return Done(state_.get());
  std::string stored;
  if (Status s = InCp437(name, encoding, &stored); !s.ok()) return s;
  if (!doscore::IsValidDosName(stored)) return Status(Error::InvalidName, std::string(name));
  state_->name = std::move(stored);
  state_->created = false;
  return {};
}

void Editor::SetForm(zelmo::Form form, std::uint8_t key) {
  if (!state_ || state_->done) return;
  state_->form = form;
  state_->key = form == Form::Key ? key : 0;
}

Status Editor::Commit(const CommitProgress& progress) {
  if (!state_ || state_->done) return Done(state_.get());
  EditState& s = *state_;
  // A new container is named as the writer names it: its file's name, which must be 8.3.
  if (s.created && !doscore::IsValidDosName(s.name)) return Status(Error::InvalidName, s.name);
  std::vector<OutputEntry> entries;
  entries.reserve(s.staged.size());
  for (const StagedEntry& e : s.staged) {
    entries.push_back(e.out);
    if (e.out.source != OutputEntry::Source::HostFile) continue;
    // Measured again: the headers promise what is there now.
    std::uint64_t size = 0;
    if (auto rc = detail::MeasureFile(e.out.hostFile, &size))
      return detail::Failure(rc, e.out.subject);
    if (size >= container::kContainerLimit) return Status(Error::TooLarge, s.path.string());
    entries.back().size = static_cast<std::uint32_t>(size);
  }
  detail::OutputPlan plan;
  plan.containerName = s.name;
  plan.form = s.form;
  plan.key = s.form == Form::Key ? s.key : 0;
  plan.old = s.old;
  plan.progress = progress;
  if (Status st = detail::WriteEntries(s.path, entries, plan); !st.ok()) return st;
  for (std::size_t i = 0; i < entries.size(); ++i) s.staged[i].out.size = entries[i].size;
  Refresh(s);
  s.old.reset();
  s.done = true;
  return {};
}

void Editor::Discard() noexcept {
  if (!state_) return;
  state_->staged.clear();
  state_->entries.clear();
  state_->old.reset();
  state_->done = true;
}

}  // namespace ZELMO_ABI_NAMESPACE
}  // namespace zelmo
