#include "tui/controls/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tui {
namespace {

std::vector<std::string> List(std::uint8_t id) {
  std::vector<std::string> out;
  for (int i = 0; i < HistoryCount(id); ++i) out.push_back(HistoryStr(id, i));
  return out;
}

TEST(TuiControlsHistory, MostRecentFirstWithoutDuplicatesPerNumber) {
  ClearHistory();
  struct Step {
    std::uint8_t id;
    const char* text;
    std::vector<std::string> after;  // the list of that number afterwards
  };
  const Step steps[] = {
      {1, "a", {"a"}},           {1, "b", {"b", "a"}},
      {1, "a", {"a", "b"}},  // entered again: moves to the front, once
      {1, "", {"a", "b"}},   // an empty text is not kept
      {2, "x", {"x"}},       // another number has its own list
      {1, "c", {"c", "a", "b"}},
  };
  for (const Step& s : steps) {
    HistoryAdd(s.id, s.text);
    EXPECT_EQ(List(s.id), s.after) << "after adding \"" << s.text << "\" to " << int(s.id);
  }
  EXPECT_EQ(HistoryStr(1, 99), "");
  EXPECT_EQ(HistoryCount(3), 0);
}

TEST(TuiControlsHistory, TheOldestEntriesDropOut) {
  ClearHistory();
  for (int i = 0; i < kHistoryMaxEntries + 5; ++i) HistoryAdd(9, "entry" + std::to_string(i));
  EXPECT_EQ(HistoryCount(9), kHistoryMaxEntries);
  EXPECT_EQ(HistoryStr(9, 0), "entry" + std::to_string(kHistoryMaxEntries + 4));
  EXPECT_EQ(HistoryStr(9, kHistoryMaxEntries - 1), "entry5");
}

}  // namespace
}  // namespace tui
