// add, remove and rename: a container changed through the application API's editor, which
// writes the new one beside the old one and puts it in its place only when it is whole.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "dos/cp437.h"
#include "dos/scratch_files.h"
#include "entry_lookup.h"
#include "host_files.h"
#include "locale_text.h"
#include "progress.h"
#include "zelmo/zelmo.hpp"

namespace cli {

namespace {

// The names the tool hands the editor are the stored bytes already.
constexpr zelmo::NameEncoding kStored = zelmo::NameEncoding::Cp437;

// The editor of the container the user named, or the failure reported.
std::optional<zelmo::Editor> OpenEditor(const std::string& given, bool plain) {
  if (std::optional<std::string> problem = CheckInput(given, Wanted::Container)) {
    FailWith(*problem);
    return std::nullopt;
  }
  auto editor = zelmo::Editor::Open(given);
  if (!editor) {
    Fail(editor.status());
    return std::nullopt;
  }
  if (plain) editor->SetForm(zelmo::Form::Plain);
  return std::move(editor.value());
}

// Writes the changes with the progress line pack shows.
int Commit(zelmo::Editor& editor) {
  std::optional<Progress> progress;
  const zelmo::Status status =
      editor.Commit([&progress](std::uint64_t written, std::uint64_t total) {
        if (!progress) progress.emplace(total);
        progress->Set(written);
        return true;
      });
  progress.reset();
  return status.ok() ? kSucceeded : Fail(status);
}

// The line for a name another entry has already.
std::string Taken(std::string_view shown, const zelmo::Entry& holder, const std::string& container,
                  std::string_view hint) {
  return "Name " + std::string(shown) + " gehört in " + container + " schon Eintrag " +
         Number(holder.number) + " (" + Shown(holder.name) + ")" + std::string(hint) +
         ". Nichts geändert.";
}

}  // namespace

int AddCommand(const Arguments& args) {
  dos::RemoveScratchOnSignal();
  if (args.operands.empty()) return UsageError("add: CONTAINER fehlt.");
  if (args.operands.size() == 1) return UsageError("add: keine DATEI angegeben.");
  if (args.folder)
    if (std::optional<std::string> problem = CheckFolder(*args.folder)) return FailWith(*problem);
  const std::string& target = args.operands[0];
  std::optional<zelmo::Editor> editor = OpenEditor(target, args.plain);
  if (!editor) return kFailed;
  struct Added {
    std::string stored;
    std::string file;
    bool replaced;
  };
  std::vector<Added> added;
  std::map<std::string, std::string> firstWith;  // stored names are upper case already
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    const std::string& typed = args.operands[i];
    // -C DIR: a relative name is read in DIR, as tar reads it.
    const std::string file = args.folder && !typed.starts_with('/')
                                 ? (std::filesystem::path(*args.folder) / typed).string()
                                 : typed;
    if (std::optional<std::string> problem = CheckInput(file, Wanted::PackFile))
      return FailWith(*problem);
    std::string problem;
    const std::optional<std::string> stored = StoredNameOf(file, "nichts geändert", &problem);
    if (!stored) return FailWith(problem);
    const auto [first, isNew] = firstWith.emplace(*stored, file);
    if (!isNew)
      return FailWith(first->second + " und " + file + " würden beide als " + Shown(*stored) +
                      " gespeichert; nur der erste wäre erreichbar. Nichts geändert.");
    zelmo::Status status;
    const zelmo::Entry* holder = editor->Find(*stored, kStored);
    if (holder != nullptr && !args.replace)
      return FailWith(Taken(Shown(*stored), *holder, target, "; --replace ersetzt ihn"));
    status = holder != nullptr ? editor->ReplaceAt(holder->number, file)
                               : editor->Add(*stored, file, kStored);
    if (!status.ok()) return Fail(status);
    added.push_back({*stored, file, holder != nullptr});
  }
  if (int rc = Commit(*editor)) return rc;
  if (args.verbose)
    for (const Added& a : added)
      Out(Shown(a.stored) + " <- " + a.file + (a.replaced ? " (ersetzt)\n" : "\n"));
  return kSucceeded;
}

int RemoveCommand(const Arguments& args) {
  dos::RemoveScratchOnSignal();
  if (args.operands.empty()) return UsageError("remove: CONTAINER fehlt.");
  if (args.operands.size() == 1) return UsageError("remove: kein NAME angegeben.");
  const std::string& target = args.operands[0];
  std::optional<zelmo::Editor> editor = OpenEditor(target, args.plain);
  if (!editor) return kFailed;
  // Every name is looked up in the container as list shows it, before anything is removed.
  std::set<std::size_t> numbers;
  std::vector<std::string> names;
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    const zelmo::Entry* e = FindEntry(editor->Entries(), args.operands[i], target);
    if (e == nullptr) return kFailed;
    if (numbers.insert(e->number).second) names.push_back(e->name);
  }
  for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
    if (zelmo::Status s = editor->RemoveAt(*n); !s.ok()) return Fail(s);
  if (int rc = Commit(*editor)) return rc;
  if (args.verbose)
    for (const std::string& name : names) Out("entfernt: " + Shown(name) + "\n");
  return kSucceeded;
}

int RenameCommand(const Arguments& args) {
  dos::RemoveScratchOnSignal();
  if (int rc = Operands("rename", args, 3, 3,
                        args.operands.empty()       ? "CONTAINER"
                        : args.operands.size() == 1 ? "NAME"
                                                    : "NEU"))
    return rc;
  const std::string& target = args.operands[0];
  const std::string& typed = args.operands[2];
  std::optional<zelmo::Editor> editor = OpenEditor(target, args.plain);
  if (!editor) return kFailed;
  const zelmo::Entry* e = FindEntry(editor->Entries(), args.operands[1], target);
  if (e == nullptr) return kFailed;
  const std::string old = e->name;
  const std::uint16_t number = e->number;
  // Stored as pack stores a file's own name: code page 437 in the DOS upper case.
  const std::optional<std::string> cp437 = NameToCp437(typed);
  if (!cp437)
    return FailWith("Name " + typed +
                    " hat ein Zeichen, das es in der Codepage 437 der Container nicht gibt; "
                    "nichts geändert.");
  const std::string stored = doscore::Cp437UpperCase(*cp437);
  if (const zelmo::Entry* holder = editor->Find(stored, kStored);
      holder != nullptr && holder->number != number)
    return FailWith(Taken(typed, *holder, target, ""));
  if (zelmo::Status s = editor->RenameAt(number, stored, kStored); !s.ok()) {
    // The name as the user typed it, not its upper-case form.
    return Fail(zelmo::Status(s.code(), s.code() == zelmo::Error::InvalidName ? typed : s.subject(),
                              s.systemError()));
  }
  if (int rc = Commit(*editor)) return rc;
  if (args.verbose) Out(Shown(old) + " -> " + Shown(stored) + "\n");
  return kSucceeded;
}

}  // namespace cli
