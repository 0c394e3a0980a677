// Truncated and mutated scripts: whatever the bytes, both readers stop, stay inside the file
// and hand over only what the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "container/utility.h"
#include "dos/dos_path.h"
#include "project/script/script_reader.h"
#include "project/script/script_writer.h"
#include "support/project/script_test_support.h"

namespace project {

using namespace test_support;
namespace {

using test_support::ReadBytes;
using test_support::ScratchFolder;
using test_support::WriteBytes;
using Names = std::vector<std::string>;

// Holds what ParseScript returned and filled in. The linked list of files is flattened into pairs
// of name and size, so that a test can compare it without walking the chain.
struct Parsed {
  bool result = false;
  ProjectDescription desc;
  std::vector<std::pair<std::string, std::int32_t>> entries;
};

// Parse puts these values into the description before the parser runs. A field that still holds
// one afterwards was not set from the script.
const char kOldDir[] = "C:\\UNSET\\";
const char kOldProj[] = "UNSET.DAT";

Parsed Parse(const std::string& path) {
  Parsed p;
  p.desc.Dir = kOldDir;
  p.desc.Proj = kOldProj;
  // Starts true so that a false afterwards has to come from the parser itself.
  p.desc.Encrypt = true;
  p.result = ParseScript(path, p.desc);
  for (const FileEntry* e = p.desc.Files.get(); e != nullptr; e = e->Next.get())
    p.entries.emplace_back(e->FileName.str(), e->FileSize);
  return p;
}

bool IsPrefix(std::string_view prefix, std::string_view of) {
  // substr stops at the end of its string, so a prefix longer than the other text compares
  // unequal, and an empty prefix matches everything.
  return of.substr(0, prefix.size()) == prefix;
}

// The names read from a script cut short: the leading names whole, and the last one perhaps
// cut, but never one that the whole script does not hold at that place.
::testing::AssertionResult FitsTruncation(const Names& got, const Names& all) {
  // Must come first: it keeps all[i] in range in the loop below.
  if (got.size() > all.size())
    return ::testing::AssertionFailure() << got.size() << " names from a script of " << all.size();
  for (std::size_t i = 0; i < got.size(); ++i) {
    const bool last = i + 1 == got.size();
    // For a script holding AB.C and D, the lists {AB.C} and {A} pass. {A, D} fails, because a
    // shortened name may stand only in the last place, and an empty name fails there too.
    if (last ? (got[i].empty() || !IsPrefix(got[i], all[i])) : got[i] != all[i])
      return ::testing::AssertionFailure()
             << "name " << i << " is '" << got[i] << "', script holds '" << all[i] << "'";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlausibleName(std::string_view name) {
  if (name.size() > 255)
    return ::testing::AssertionFailure() << "name of " << name.size() << " bytes";
  // A name ends before a carriage return, a space or a backslash, so none of them may turn up
  // inside one.
  if (name.find_first_of("\r \\") != std::string_view::npos)
    return ::testing::AssertionFailure() << "name holds an end byte";
  return ::testing::AssertionSuccess();
}

class ScriptRobustness : public ::testing::Test {
 protected:
  // The seed is fixed and the fixture is built anew for each test, so a failing round comes back
  // on the next run. An extra draw anywhere shifts all the later ones.
  std::mt19937 random_{20240611u};

  std::size_t Below(std::size_t n) {
    // n must be at least 1, since n - 1 would wrap round for 0.
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  // Gives 1 to 8 characters and, in about three of four cases, a dot with 0 to 3 more. A name may
  // thus end in a bare dot, and the same name may come twice.
  std::string RandomName() {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
    std::string name;
    for (std::size_t n = 1 + Below(8); n > 0; --n) name += chars[Below(chars.size())];
    if (Below(4) != 0) {
      name += '.';
      for (std::size_t n = Below(4); n > 0; --n) name += chars[Below(chars.size())];
    }
    return name;
  }

  // Files for every name, each of its own size, so that measured sizes can be checked.
  void CreateFiles(const Names& names) {
    for (const std::string& name : names)
      if (!sizes_.count(name)) {
        // Sizes count up from 1 in order of creation, so no two files share one and a size taken
        // from the wrong file shows.
        const std::int32_t size = static_cast<std::int32_t>(sizes_.size() + 1);
        WriteBytes(dir_.Host(name), std::string(static_cast<std::size_t>(size), 'd'));
        sizes_[name] = size;
      }
  }

  // DOS names are blind to case: a mutation that turns a letter to lower case still names the
  // file (every file here has an upper-case ASCII name).
  std::int32_t ExpectedSize(std::string_view name) const {
    // The name is looked up in the form that NamePart and ExtPart give it, in upper case like the
    // keys of sizes_. A name without a file expects kSizeUnknown.
    std::string measured = std::string(container::NamePart(name).view()) +
                           std::string(container::ExtPart(name).view());
    std::transform(measured.begin(), measured.end(), measured.begin(), dos::AsciiUpper);
    auto it = sizes_.find(measured);
    return it == sizes_.end() ? kSizeUnknown : it->second;
  }

  void CheckParsedEntries(const Parsed& p) {
    for (const auto& [name, size] : p.entries) {
      EXPECT_TRUE(PlausibleName(name));
      // Sizes can be foretold only while the script still points at the scratch folder. With a
      // damaged or missing DIR line the files are sought elsewhere.
      if (p.desc.Dir.str() == dir_.DosDirAsOnHost()) {
        EXPECT_EQ(size, ExpectedSize(name)) << name;
      }
    }
  }

  ScratchFolder dir_;
  // Keeps growing over the rounds of a test, as the files it describes stay in the folder.
  std::map<std::string, std::int32_t, std::less<>> sizes_;
};

// Each round writes a whole script, then stores leading parts of it as CUT.SCT and gives each part
// to both readers, LoadNames and ParseScript.
TEST_F(ScriptRobustness, TruncatedScriptsGiveWhatTheirBytesHold) {
  const std::string path = dir_.DosAsOnHost("CUT.SCT");
  for (int round = 0; round < 13; ++round) {
    Names names;
    // The long ones pass 4096 bytes, a common size of read blocks.
    const std::size_t count = round < 10 ? Below(12) + 1 : 250 + Below(150);
    for (std::size_t i = 0; i < count; ++i) names.push_back(RandomName());
    CreateFiles(names);
    const bool encrypt = Below(2) == 1;
    std::vector<std::string_view> views(names.begin(), names.end());
    ASSERT_TRUE(WriteScript(dir_.DosAsOnHost("FULL.SCT"), views, encrypt ? 1 : 0).ok());
    const std::string full = ReadBytes(dir_.Host("FULL.SCT"));

    std::vector<std::size_t> cuts;
    // A short script is cut at every length from 0 to the whole. A long one gets 60 random cuts,
    // those from 4090 to 4099, and the last two lengths, the first of which drops just the end
    // byte.
    if (full.size() <= 700) {
      for (std::size_t k = 0; k <= full.size(); ++k) cuts.push_back(k);
    } else {
      for (std::size_t k = 0; k < 60; ++k) cuts.push_back(Below(full.size() + 1));
      for (std::size_t k = 4090; k < 4100 && k <= full.size(); ++k) cuts.push_back(k);
      cuts.push_back(full.size() - 1);
      cuts.push_back(full.size());
    }
    for (std::size_t cut : cuts) {
      SCOPED_TRACE(testing::Message()
                   << "round " << round << ", first " << cut << " of " << full.size() << " bytes");
      WriteBytes(dir_.Host("CUT.SCT"), std::string_view(full).substr(0, cut));
      const Names loaded = test_support::LoadNames(path);
      ASSERT_TRUE(FitsTruncation(loaded, names));
      // FitsTruncation would also accept missing names, so the uncut script needs the exact
      // comparison.
      if (cut == full.size()) {
        ASSERT_EQ(loaded, names);
      }

      const Parsed p = Parse(path);
      // Parsing succeeds even for a cut of 0 bytes, an empty file.
      ASSERT_TRUE(p.result);
      Names parsedNames;
      for (const auto& entry : p.entries) parsedNames.push_back(entry.first);
      ASSERT_TRUE(FitsTruncation(parsedNames, names));
      const std::string proj = p.desc.Proj.str();
      EXPECT_TRUE(proj == kOldProj || IsPrefix(proj, "FULL.DAT")) << proj;
      const std::string d = p.desc.Dir.str();
      EXPECT_TRUE(d == kOldDir || (IsPrefix(d, dir_.DosDirAsOnHost()) &&
                                   (d.empty() || d.back() == '\\' || d.back() == ':')))
          << d;
      // Encrypt started true: it stays so only when the KEY line is cut off, or says 1.
      if (p.desc.Encrypt) {
        // With a script that says 0, a cut right behind the equals sign and space of the KEY line
        // must already give false, although the digit is gone.
        EXPECT_TRUE(encrypt || full.substr(0, cut).find("KEY   = ") == std::string::npos);
      }
      CheckParsedEntries(p);
      if (cut == full.size()) {
        EXPECT_EQ(parsedNames, names);
        EXPECT_EQ(p.desc.Encrypt, encrypt);
        EXPECT_EQ(proj, "FULL.DAT");
        EXPECT_EQ(d, dir_.DosDirAsOnHost());
      }
    }
  }
}

TEST_F(ScriptRobustness, MutatedScriptsAreReadWithinTheirBytes) {
  // Mixes bytes that have a meaning in the script, such as line ends, the end byte and the parts
  // of $(DIR), with letters of FILES in both cases.
  const std::string special = "\r\n\x7F \\()$=FfIiLlEeSs\t";
  const std::string path = dir_.DosAsOnHost("MUT.SCT");
  const std::vector<std::string> keys = {
      "DIR   = ", "PROJ  = $(DIR)", "KEY   = ", "FILES = ", ")", "\r\n\x7F"};
  for (int round = 0; round < 1000; ++round) {
    Names names;
    for (std::size_t i = Below(9) + 1; i > 0; --i) names.push_back(RandomName());
    if (round % 100 == 0) CreateFiles(names);
    std::vector<std::string_view> views(names.begin(), names.end());
    ASSERT_TRUE(
        WriteScript(dir_.DosAsOnHost("BASE.SCT"), views, static_cast<std::int32_t>(Below(3))).ok());
    std::string bytes = ReadBytes(dir_.Host("BASE.SCT"));

    // The loop stops once the script is empty, because Below needs at least 1. The cases replace,
    // insert, erase, duplicate a stretch of up to 39 bytes, or cut off the rest.
    for (std::size_t edits = 1 + Below(8); edits > 0 && !bytes.empty(); --edits) {
      const std::size_t at = Below(bytes.size());
      const char value = Below(2) ? special[Below(special.size())] : static_cast<char>(Below(256));
      switch (Below(5)) {
        case 0:
          bytes[at] = value;
          break;
        case 1:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), value);
          break;
        case 2:
          bytes.erase(at, 1 + Below(4));
          break;
        case 3:
          bytes.insert(at, bytes.substr(Below(bytes.size()), Below(40)));
          break;
        default:
          bytes.resize(at);
          break;
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << bytes.size() << " bytes");
    WriteBytes(dir_.Host("MUT.SCT"), bytes);

    const Names loaded = test_support::LoadNames(path);
    // A name is introduced by $(DIR), so neither reader may return more names than the file has
    // closing brackets.
    const std::size_t closers =
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), ')'));
    EXPECT_LE(loaded.size(), closers);
    for (const std::string& name : loaded) EXPECT_TRUE(PlausibleName(name));

    const Parsed p = Parse(path);
    EXPECT_TRUE(p.result);
    EXPECT_LE(p.entries.size(), closers);
    EXPECT_LE(p.desc.Dir.size(), 67u);
    CheckParsedEntries(p);

    for (const std::string& key : keys) {
      // A plain search over the bytes serves as the reference. FindScriptKey must give the offset
      // just behind the first match, or -1: a key of 8 bytes at offset 100 gives 108.
      const std::size_t at = bytes.find(key);
      const std::int32_t expected =
          at == std::string::npos ? -1 : static_cast<std::int32_t>(at + key.size());
      EXPECT_EQ(FindScriptKey(path, key), expected) << key;
    }
  }
}

}  // namespace
}  // namespace project
