// Two containers in two threads: nothing shared between them, so neither sees the other's
// errors, positions or files.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/api/api_test_support.h"
#include "zelmo/zelmo.hpp"

namespace zelmo {

using namespace test_support;
namespace {

TEST(LibraryApiThreads, TwoContainersInTwoThreadsDoNotMeet) {
  ScratchFolder folder;
  const Bytes a = RandomBytes(300000, 21), b = RandomBytes(90000, 22);
  WriteBytes(folder / "A.DAT", KeyFormat(PlainContainer("A.DAT", {{"X.BIN", a}}), 0x11));
  WriteBytes(folder / "B.DAT", PlainContainer("B.DAT", {{"X.BIN", b}}));
  Bytes damaged = PlainContainer("C.DAT", {{"X.BIN", b}});
  damaged[18 + 50] = 0;  // no Last flag
  WriteBytes(folder / "C.DAT", damaged);

  std::atomic<int> failures{0};
  // Each thread opens its own container again and again and reads it in its own way; one of
  // them also meets a damaged container in between, whose error must stay its own.
  auto run = [&](const std::filesystem::path& path, const Bytes& want, std::size_t block,
                 bool meetDamage) {
    for (int round = 0; round < 40; ++round) {
      if (meetDamage) {
        auto bad = Container::Open(folder / "C.DAT");
        if (bad || bad.status().code() != Error::DamagedDirectory ||
            bad.status().subject() != (folder / "C.DAT").string())
          ++failures;
      }
      auto c = Container::Open(path);
      if (!c) {
        ++failures;
        continue;
      }
      auto r = c->OpenEntry("x.bin");
      if (!r) {
        ++failures;
        continue;
      }
      Bytes got;
      Bytes piece(block, '\0');
      for (std::size_t n; (n = r->Read(piece.data(), piece.size())) > 0;) got.append(piece, 0, n);
      if (got != want || !r->LastError().ok() || r->Tell() != want.size()) ++failures;
    }
  };
  std::thread first(run, folder / "A.DAT", std::cref(a), 1000, true);
  std::thread second(run, folder / "B.DAT", std::cref(b), 7, false);
  first.join();
  second.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(LibraryApiThreads, ReadersOfOneContainerInSeveralThreadsAreIndependent) {
  ScratchFolder folder;
  const Bytes a = RandomBytes(400000, 31);
  WriteBytes(folder / "A.DAT", KeyFormat(PlainContainer("A.DAT", {{"X.BIN", a}}), 0x77));
  auto c = Container::Open(folder / "A.DAT");
  ASSERT_TRUE(c);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      auto r = c->OpenEntryAt(1);
      if (!r) {
        ++failures;
        return;
      }
      // Each starts elsewhere and reads byte by byte.
      const std::uint64_t start = static_cast<std::uint64_t>(t) * 100000;
      if (!r->Seek(start).ok()) ++failures;
      for (std::uint64_t i = start; i < a.size(); ++i)
        if (r->Get() != static_cast<std::uint8_t>(a[i])) {
          ++failures;
          return;
        }
      if (r->Get() != -1) ++failures;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace zelmo
