// pack: a container of host files through the application API's writer, byte for byte what
// the editor's build makes of a script listing the same files with the same KEY setting.
#include <filesystem>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "container/utility.h"
#include "dos/cp437.h"
#include "dos/dos_search.h"
#include "progress.h"
#include "zelmo/zelmo.hpp"

namespace cli {

int PackCommand(const Arguments& args) {
  if (args.operands.empty()) return UsageError("pack: CONTAINER fehlt.");
  if (args.operands.size() == 1) return UsageError("pack: keine DATEI angegeben.");
  const std::filesystem::path target = args.operands[0];
  std::vector<zelmo::PackItem> items;
  for (std::size_t i = 1; i < args.operands.size(); ++i) {
    const std::filesystem::path file = args.operands[i];
    const std::string host = file.filename().string();
    // The name goes into the container in code page 437; one that has no such form, or is no
    // plain 8.3 name, could not be found under the name the user sees.
    const std::string stored(std::string_view(container::UpperCase(dos::Utf8ToCp437(host))));
    if (host.empty() || dos::Cp437ToUtf8(dos::Utf8ToCp437(host)) != host ||
        !dos::IsValidDosName(stored)) {
      Err(StatusLine(zelmo::Error::InvalidName, host.empty() ? file.string() : host) + "\n");
      return kFailed;
    }
    items.push_back({stored, file});
  }
  zelmo::WriteOptions options;
  options.form = args.plain ? zelmo::Form::Plain : zelmo::Form::Key;
  std::optional<Progress> progress;
  options.progress = [&progress](std::uint64_t written, std::uint64_t total) {
    if (!progress) progress.emplace(total);
    progress->Set(written);
  };
  const zelmo::Status status = zelmo::WriteContainer(target, items, options);
  progress.reset();
  if (!status.ok()) return Fail(status);
  return kSucceeded;
}

}  // namespace cli
