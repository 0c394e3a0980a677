/*
 * Runs the zelmo program as a child process in the fixture's scratch folder and hands back its
 * exit status, output and errors. Golden files are read from the data folder set by the build.
 */
#include "support/cli/cli_test_support.h"

namespace test_support {

std::filesystem::path GoldenPath(std::string_view relative) {
  return std::filesystem::path(ZELMO_DATA) / relative;
}

Bytes Golden(std::string_view relative) { return ReadBytes(GoldenPath(relative)); }

ToolResult CliTest::Zelmo(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const std::filesystem::path& where) {
  test_support::ProgramRun run;
  run.program = ZELMO;
  run.arguments = args;
  run.folder = where.empty() ? folder.Path() : where;
  // The built-in interpreter, whatever the test's own environment names.
  run.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMSPEC="};
  run.environment.insert(run.environment.end(), env.begin(), env.end());
  run.separateErrors = true;
  const test_support::ChildResult r = test_support::RunProgram(run);
  // A timeout or a signal marks the test as failed but does not stop it here, so the caller still
  // gets the output collected.
  EXPECT_FALSE(r.timedOut) << "zelmo did not end";
  EXPECT_EQ(r.signal, 0) << "zelmo ended by a signal";
  return {r.exitStatus, r.output, r.errors};
}

void CliTest::PutGolden(std::string_view relative, std::string_view name) {
  WriteBytes(folder / name, Golden(relative));
}

}  // namespace test_support
