// The fuzz target's entry function over the golden containers, the kept inputs of earlier
// fuzz runs (tests/api/fuzz/seeds/api_fuzz) and many mutations of them, in
// every test run, whether or not clang's libFuzzer is at hand. The target aborts on any
// broken rule, which fails this test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <random>

#include "support/api/api_test_support.h"
#include "zelmo/zelmo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zelmo {

using namespace test_support;
namespace {

TEST(LibraryApiFuzzCorpus, GoldenFilesAndTheirMutationsKeepEveryRule) {
  ScratchFolder folder;
  setenv("ZELMO_FUZZ_DIR", folder.Path().c_str(), 1);
  const Bytes seeds[] = {ReadBytes(GoldenDir() / "plain" / "GOLD.DAT"),
                         ReadBytes(GoldenDir() / "key" / "GOLD.DAT"), PlainContainer("E.DAT", {})};
  auto run = [](const Bytes& b) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
  };
  for (const Bytes& s : seeds) run(s);
  for (const auto& kept :
       std::filesystem::directory_iterator(std::filesystem::path(ZELMO_FUZZ_SEEDS_DIR)))
    run(ReadBytes(kept.path()));
  std::mt19937 random(2024);
  int opened = 0;
  for (int i = 0; i < 3000; ++i) {
    Bytes b = seeds[random() % std::size(seeds)];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < edits && !b.empty(); ++k) {
      const std::size_t at = random() % b.size();
      switch (random() % 5) {
        case 0:
          b[at] = static_cast<char>(random());
          break;
        case 1:
          b[at] = static_cast<char>(b[at] ^ (1 << (random() % 8)));
          break;
        case 2:
          b.resize(at);
          break;
        case 3:
          b.insert(at, 1, static_cast<char>(random()));
          break;
        default:
          b[at] = random() % 2 ? '\0' : '\xFF';
          break;
      }
    }
    run(b);
    // Mutations that keep a container openable exercise the readers too; count them so
    // that a run which never gets past Open is noticed.
    WriteBytes(folder / "M.DAT", b);
    if (b != seeds[0] && b != seeds[1] && Container::Open(folder / "M.DAT")) ++opened;
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace zelmo
