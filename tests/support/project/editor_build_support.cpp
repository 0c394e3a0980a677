/*
 * Parses a script, refuses what cannot be built, then writes the headers, runs the command chain
 * and clears up, giving the first failure as a text.
 */
#include "support/project/editor_build_support.h"

#include "dos/command_interpreter.h"
#include "project/build/build_steps.h"
#include "project/script/project_description.h"
#include "project/script/script_reader.h"

namespace test_support {

std::string RunEditorBuild(std::string_view scriptPath) {
  project::ProjectDescription desc;
  if (!project::ParseScript(scriptPath, desc)) return "parse";
  std::string why;
  if (project::CheckBuildable(desc, &why) != 0) {
    // No header has been written yet at this point, so the file list is all there is to release.
    project::FreeFileList(desc);
    return why;
  }
  const int n = project::FileCount(desc);
  project::WriteMainHead(desc);
  project::WriteMainFoll(desc);
  project::WriteSubHeads(desc);
  const auto discard = [](std::string_view) {};
  const int rc = project::ConcatContainer(
      desc,
      [&](std::string_view arguments) { return dos::RunBuiltinInterpreter(arguments, discard); },
      discard);
  // Runs whatever rc is, so a failed chain leaves no headers behind either.
  project::DeleteMainHead();
  project::DeleteMainFoll(n);
  project::DeleteSubHeads(n);
  project::FreeFileList(desc);
  return rc == 0 ? std::string() : "chain " + std::to_string(rc);
}

}  // namespace test_support
