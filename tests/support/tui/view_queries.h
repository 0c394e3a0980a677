// Queries of the views a test has made or opened.
#pragma once

#include <vector>

#include "tui/core/group.h"
#include "tui/core/view.h"

namespace test_support {

// The subviews of a group in Tab order (the order they were inserted).
inline std::vector<tui::TView*> Subviews(tui::TGroup& group) {
  std::vector<tui::TView*> views;
  for (tui::TView* v = group.First(); v != nullptr; v = v->NextView()) views.push_back(v);
  return views;
}

// The first subview of group of class View, or null.
template <class View>
View* FindSubview(tui::TGroup& group) {
  for (tui::TView* v = group.First(); v != nullptr; v = v->NextView())
    if (auto* found = dynamic_cast<View*>(v)) return found;
  return nullptr;
}

}  // namespace test_support
