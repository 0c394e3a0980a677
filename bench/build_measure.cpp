#include "build_measure.h"

#include <span>
#include <string_view>

#include "dos/dos_file.h"
#include "project/build/build_steps.h"
#include "project/script/script_writer.h"

namespace bench {

namespace {

std::string ScriptPath() {
  std::string dir = dos::CurrentDirectory();
  if (dir.back() != '\\') dir += '\\';
  return dir + "BUILD.SCT";
}

}  // namespace

std::string WriteBuildScript(const std::vector<std::string>& names, bool encrypt) {
  const std::string script = ScriptPath();
  if (script.size() > 79)
    return "the scratch folder's DOS path is too long for a script: " + script;
  std::vector<std::string_view> list(names.begin(), names.end());
  if (!project::WriteScript(script, std::span<const std::string_view>(list), encrypt ? 1 : 0).ok())
    return "cannot write " + script;
  return {};
}

std::string BuildAsF9() {
  const std::string script = ScriptPath();
  const auto discard = [](std::string_view) {};
  const int rc = project::BuildScript(
      script, [&](const project::ProjectDescription&, const project::BuildChain& chain) {
        return chain(discard);
      });
  if (rc == project::kScriptNotRead) return "cannot read " + script;
  return rc == 0 ? std::string() : "the build failed with " + std::to_string(rc);
}

}  // namespace bench
