// Threads: two containers in two threads share nothing, so neither sees the other's errors,
// positions or files; one container is read from many threads at once. The test command also
// runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/api/api_test_support.h"
#include "zelmo/zelmo.h"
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

// What the headers promise: the const calls of one container from many threads at once, in
// C++ and in C, each thread with readers of its own.
TEST(LibraryApiThreads, ReadersOfOneContainerInSeveralThreadsAreIndependent) {
  ScratchFolder folder;
  const Bytes a = RandomBytes(400000, 31);
  WriteBytes(folder / "A.DAT", KeyFormat(PlainContainer("A.DAT", {{"X.BIN", a}}), 0x77));
  auto c = Container::Open(folder / "A.DAT");
  ASSERT_TRUE(c);
  zelmo_container* handle = nullptr;
  ASSERT_EQ(zelmo_open((folder / "A.DAT").c_str(), &handle, nullptr), ZELMO_OK);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each starts elsewhere; two read byte by byte in C++, two in blocks through C.
      const std::uint64_t start = static_cast<std::uint64_t>(t) * 100000;
      if (t % 2 == 0) {
        auto r = t == 0 ? c->OpenEntryAt(1) : c->OpenEntry("x.bin");
        if (!r || c->Entries().size() != 1 || c->Find("X.BIN") != &c->Entries()[0] ||
            !r->Seek(start).ok()) {
          ++failures;
          return;
        }
        for (std::uint64_t i = start; i < a.size(); ++i)
          if (r->Get() != static_cast<std::uint8_t>(a[i])) {
            ++failures;
            return;
          }
        if (r->Get() != -1) ++failures;
        return;
      }
      zelmo_status* status = zelmo_status_new();
      zelmo_reader* r = nullptr;
      std::size_t number = 0;
      Bytes got(a.size() - start, '\0');
      std::size_t done = 0;
      if (status == nullptr || zelmo_find(handle, "x.bin", ZELMO_NAMES_UTF8, &number, status) ||
          zelmo_open_entry_at(handle, number, &r, status) || zelmo_reader_seek(r, start, status) ||
          zelmo_reader_read(r, got.data(), got.size(), &done, status) || done != got.size() ||
          got != a.substr(start) || zelmo_reader_getc(r) != -1)
        ++failures;
      zelmo_reader_close(r);
      zelmo_status_free(status);
    });
  for (auto& t : threads) t.join();
  zelmo_close(handle);
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace zelmo
