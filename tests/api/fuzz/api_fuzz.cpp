// libFuzzer target: any bytes as a container, opened and read through the application API.
// Opening must either refuse with a known code that names the file, or give a directory that
// lies inside the file; every entry must then be found under its listed name and read exactly
// its size, the same bytes whether read at once, byte by byte or after seeks.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/files/fuzz_file.h"
#include "zelmo/zelmo.hpp"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = test_support::FuzzScratchFile("FUZZ.DAT").host;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) abort();
  std::fclose(out);

  auto opened = zelmo::Container::Open(path);
  if (!opened) {
    Check(!opened.status().ok() && zelmo::IsKnownError(zelmo::Code(opened.status().code())));
    Check(opened.status().subject() == path);
    Check(!opened.status().Message().empty());
    return 0;
  }
  const zelmo::Container& c = *opened;
  const std::uint64_t base = c.Form() == zelmo::Form::Key ? 50 : 0;
  for (const zelmo::Entry& e : c.Entries()) {
    Check(base + e.offset + 50 + e.size <= size);
    // Found under its listed name: itself, or an earlier entry of the same name.
    const zelmo::Entry* found = c.Find(e.name, zelmo::NameEncoding::Cp437);
    Check(found != nullptr && found->name == e.name && found->number <= e.number);
    auto whole = c.OpenEntryAt(e.number);
    Check(whole.ok());
    std::vector<std::uint8_t> all(e.size + 1);
    Check(whole->Read(all.data(), all.size()) == e.size && whole->End() && whole->LastError().ok());
    // The entry's bytes are the file's bytes at its place, decrypted.
    for (std::uint32_t i = 0; i < e.size; ++i)
      Check(all[i] == static_cast<std::uint8_t>(data[base + e.offset + 50 + i] ^ c.Key()));

    auto bytewise = c.OpenEntryAt(e.number);
    Check(bytewise.ok());
    const std::uint64_t middle = e.size / 2;
    Check(bytewise->Seek(middle).ok());
    for (std::uint64_t i = middle; i < e.size; ++i) Check(bytewise->Get() == all[i]);
    Check(bytewise->Get() == -1);
    Check(bytewise->Seek(0).ok() && bytewise->Tell() == 0);
    if (e.size > 0) Check(bytewise->Get() == all[0]);
    Check(!bytewise->Seek(std::uint64_t{e.size} + 1).ok());
  }
  return 0;
}
