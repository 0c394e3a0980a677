// libFuzzer target: any bytes as a script. Both readers must stop, stay inside the file and
// hand over only names that an entry can hold; the key search must agree with a plain search.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/script/project_description.h"
#include "project/script/script_reader.h"
#include "support/files/fuzz_file.h"

namespace {

bool Plausible(std::string_view name) {
  return name.size() <= 255 && name.find_first_of("\r \\") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const test_support::FuzzFile& target = test_support::FuzzScratchFile("FUZZ.SCT");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Opening with "wb" empties the file, so nothing of a longer earlier input remains behind the
  // new bytes.
  FILE* out = std::fopen(target.host.c_str(), "wb");
  if (out == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) abort();
  std::fclose(out);

  // Upper bound for both readers: a name they hand over needs a closing bracket, so more names
  // than brackets would mean one was read twice or made up.
  const std::size_t closers = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), ')'));
  std::size_t loaded = 0;
  project::LoadScriptFiles(target.dos, [&](std::string_view name) {
    // The trap crashes the process, which is how libFuzzer learns of a finding and keeps the
    // input.
    if (!Plausible(name)) __builtin_trap();
    ++loaded;
  });
  if (loaded > closers) __builtin_trap();

  project::ProjectDescription desc;
  // The file exists, so parsing has to succeed whatever the bytes are.
  if (!project::ParseScript(target.dos, desc)) __builtin_trap();
  std::size_t parsed = 0;
  for (const project::FileEntry* e = desc.Files.get(); e != nullptr; e = e->Next.get(), ++parsed)
    if (!Plausible(e->FileName.view())) __builtin_trap();
  if (parsed > closers || desc.Dir.size() > 67) __builtin_trap();

  for (std::string_view key : {"DIR   = ", "PROJ  = $(DIR)", "KEY   = ", "FILES = "}) {
    const std::size_t at = bytes.find(key);
    // The answer is the position just behind the first match: "DIR   = " at the start of the file
    // gives 8. A missing key gives -1.
    const std::int32_t expected =
        at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at + key.size());
    if (project::FindScriptKey(target.dos, key) != expected) __builtin_trap();
  }
  return 0;
}
