#include "build_measure.h"

#include <span>
#include <string_view>

#include "dos/command_interpreter.h"
#include "dos/dos_file.h"
#include "dos/lookup_scope.h"
#include "editor/build/build_steps.h"
#include "editor/script/project_description.h"
#include "editor/script/script_reader.h"
#include "editor/script/script_writer.h"

namespace bench {

std::string BuildWithEditorSteps(const std::vector<std::string>& names, bool encrypt) {
  std::string dir = dos::CurrentDirectory();
  if (dir.back() != '\\') dir += '\\';
  const std::string script = dir + "BUILD.SCT";
  if (script.size() > 79)
    return "the scratch folder's DOS path is too long for a script: " + script;

  std::vector<std::string_view> list(names.begin(), names.end());
  if (!zelmo::WriteScript(script, std::span<const std::string_view>(list), encrypt ? 1 : 0).ok())
    return "cannot write " + script;

  zelmo::ProjectDescription desc;
  if (!zelmo::ParseScript(script, desc)) return "cannot read " + script;
  std::string why;
  if (zelmo::editor::CheckBuildable(desc, &why) != 0) {
    zelmo::FreeFileList(desc);
    return "not buildable: " + why;
  }
  const int n = zelmo::editor::FileCount(desc);
  {
    const dos::LookupScope scope;  // as the editor's build writes them
    zelmo::editor::WriteMainHead(desc);
    zelmo::editor::WriteMainFoll(desc);
    zelmo::editor::WriteSubHeads(desc);
  }
  const auto discard = [](std::string_view) {};
  const int rc = zelmo::editor::ConcatContainer(
      desc,
      [&](std::string_view arguments) { return dos::RunBuiltinInterpreter(arguments, discard); },
      discard);
  {
    const dos::LookupScope scope;
    zelmo::editor::DeleteMainHead();
    zelmo::editor::DeleteMainFoll(n);
    zelmo::editor::DeleteSubHeads(n);
  }
  zelmo::FreeFileList(desc);
  return rc == 0 ? std::string() : "the command chain failed with " + std::to_string(rc);
}

}  // namespace bench
