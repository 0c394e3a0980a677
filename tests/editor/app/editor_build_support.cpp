/*
 * Runs the editor's whole build of one script without a screen and reports the outcome as text:
 * empty for success, otherwise what stopped it. Head files are written only once parsing and
 * checking have passed, and are deleted again after the chain.
 */
#include "editor_build_support.h"

#include "dos/command_interpreter.h"
#include "editor/build/build_steps.h"
#include "editor/script/project_description.h"
#include "editor/script/script_reader.h"

namespace zelmo::test_support {

std::string RunEditorBuild(std::string_view scriptPath) {
  ProjectDescription desc;
  if (!ParseScript(scriptPath, desc)) return "parse";
  std::string why;
  if (editor::CheckBuildable(desc, &why) != 0) {
    FreeFileList(desc);
    return why;
  }
  const int n = editor::FileCount(desc);
  editor::WriteMainHead(desc);
  editor::WriteMainFoll(desc);
  editor::WriteSubHeads(desc);
  const auto discard = [](std::string_view) {};
  const int rc = editor::ConcatContainer(
      desc,
      [&](std::string_view arguments) { return dos::RunBuiltinInterpreter(arguments, discard); },
      discard);
  // The deletes run whatever rc holds, so a failed chain is cleaned up like a good one.
  editor::DeleteMainHead();
  editor::DeleteMainFoll(n);
  editor::DeleteSubHeads(n);
  FreeFileList(desc);
  return rc == 0 ? std::string() : "chain " + std::to_string(rc);
}

}  // namespace zelmo::test_support
