// pack: a container of host files through the application API's writer, byte for byte what
// the editor's build makes of a script listing the same files with the same KEY setting.
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "dos/commit_hold.h"
#include "dos/scratch_files.h"
#include "host_files.h"
#include "locale_text.h"
#include "progress.h"
#include "zelmo/zelmo.hpp"

namespace cli {

int PackCommand(const Arguments& args) {
  // Nothing half-written stays behind when the user stops the run (only the writing commands
  // take the terminating signals: mount leaves them to its own unmounting).
  dos::RemoveScratchOnSignal();
  dos::EndRunWithCommit();
  if (args.operands.empty()) return UsageError("pack: CONTAINER fehlt.");
  if (args.operands.size() == 1) return UsageError("pack: keine DATEI angegeben.");
  const std::string& target = args.operands[0];
  if (std::optional<std::string> problem = CheckTarget(target)) return FailWith(*problem);
  std::vector<zelmo::PackItem> items;
  // The reader finds a name ignoring case: two names equal so would leave the second file
  // out of reach. Stored names are upper case already.
  std::map<std::string, std::string> firstWith;
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    const std::string& file = args.operands[i];
    if (std::optional<std::string> problem = CheckInput(file, Wanted::PackFile))
      return FailWith(*problem);
    std::string problem;
    const std::optional<std::string> stored = StoredNameOf(file, "nicht gepackt", &problem);
    if (!stored) return FailWith(problem);
    const auto [first, isNew] = firstWith.emplace(*stored, file);
    if (!isNew)
      return FailWith(first->second + " und " + file + " würden beide als " + Shown(*stored) +
                      " gespeichert; nur der erste wäre erreichbar. Nicht gepackt.");
    items.push_back({*stored, file});
  }
  zelmo::WriteOptions options;
  options.form = args.plain ? zelmo::Form::Plain : zelmo::Form::Key;
  options.names = zelmo::NameEncoding::Cp437;  // StoredNameOf answers the stored bytes
  // The main header names the target's file name, in code page 437 as the entries' names
  // are (its case stays as typed).
  const std::string own = std::filesystem::path(target).filename().string();
  const std::optional<std::string> ownName = NameToCp437(own);
  if (!ownName)
    return FailWith("Name " + own +
                    " hat ein Zeichen, das es in der Codepage 437 der Container nicht gibt; "
                    "nicht gepackt.");
  options.containerName = *ownName;
  std::optional<Progress> progress;
  // The library counts without the key header; the line counts the file as ls -l shows it.
  const std::uint64_t keyHead = options.form == zelmo::Form::Key ? 50 : 0;
  // Told of the last byte, the writer has nothing left but to put the new container in
  // place: a signal from here on waits for that, and after it the run is a success.
  std::optional<dos::CommitHold> commit;
  options.progress = [&progress, &commit, keyHead](std::uint64_t written, std::uint64_t total) {
    if (!progress) progress.emplace(total + keyHead);
    progress->Set(written + keyHead);
    if (written == total && !commit) commit.emplace();
    return true;
  };
  const zelmo::Status status = WriteContainer(target, items, options);
  progress.reset();
  if (commit && status.ok()) commit->Committed();
  // Not in place: a signal that came meanwhile ends the run now, by that signal.
  commit.reset();
  if (!status.ok()) return Fail(status);
  if (args.verbose)
    for (const zelmo::PackItem& item : items)
      Out(Shown(item.storedName) + " <- " + item.hostFile.string() + "\n");
  return kSucceeded;
}

}  // namespace cli
