#include "encrypt_measure.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "container/key_file.h"
#include "support.h"
#include "timing.h"

namespace bench {

namespace {

// The encrypted file against its source: the key header, then every byte combined with the
// key.
bool EncryptedMatches(const char* source, const char* encrypted) {
  std::FILE* a = std::fopen(source, "rb");
  std::FILE* b = std::fopen(encrypted, "rb");
  if (!a || !b) Fail("cannot open the encryption files");
  const std::uint8_t key = container::EncryptionKey();
  const container::HeaderRecord expected = container::KeyHead::Make(key).Serialise();
  container::HeaderRecord head{};
  bool same = std::fread(head.data(), 1, head.size(), b) == head.size() && head == expected;
  std::vector<unsigned char> x(1 << 16), y(1 << 16);
  for (std::size_t n; same && (n = std::fread(x.data(), 1, x.size(), a)) > 0;) {
    same = std::fread(y.data(), 1, n, b) == n;
    for (std::size_t i = 0; same && i < n; ++i) same = (x[i] ^ key) == y[i];
  }
  same = same && std::fgetc(b) == EOF;
  std::fclose(a);
  std::fclose(b);
  return same;
}

void EncryptOnce() {
  if (container::core::KeyEncryptFile("ENC.SRC", "ENC.KEY", container::EncryptionKey()).code != 0)
    Fail("KeyEncryptFile failed");
}

}  // namespace

void MeasureEncryption(Run& run) {
  WriteRandomFile("ENC.SRC", static_cast<std::uint64_t>(run.options.encryptMiB) << 20, 2);
  RunTool({"cat", "ENC.SRC"}, "/dev/null");  // in the page cache
  // Both write a new file: removing the old one, and writing back what earlier runs left in
  // the page cache, is not part of the time.
  const Paired encrypt = InTurn(
      run.options.runs, EncryptOnce,
      [] {
        RunTool({"cp", "ENC.SRC", "ENC.CP"}, nullptr);
      },
      [] {
        std::remove("ENC.KEY");
        sync();
      },
      [] {
        std::remove("ENC.CP");
        sync();
      });
  run.rows.push_back(MakeRow("KeyEncryptFile", encrypt, "cp", 1.5));
  run.right = run.right && EncryptedMatches("ENC.SRC", "ENC.KEY");
  for (const char* name : {"ENC.SRC", "ENC.KEY", "ENC.CP"}) std::remove(name);
}

}  // namespace bench
