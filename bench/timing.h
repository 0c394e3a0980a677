// Timing in turn: each run of ours is followed by one of the tool's, so that a machine whose
// speed drifts meanwhile slows both alike.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "table.h"

namespace bench {

double Seconds(const std::function<void()>& work);
double Median(std::vector<double> values);

struct Paired {
  double ours;   // median
  double tool;   // median
  double ratio;  // median of the ratios of the runs taken in turn
};

// Runs ours and the tool in turn, runs times each, and answers both medians; the prepare
// steps run untimed before each timing.
Paired InTurn(
    int runs, const std::function<void()>& ours, const std::function<void()>& tool,
    const std::function<void()>& prepareOurs = [] {},
    const std::function<void()>& prepareTool = [] {});

// As InTurn, for work that times itself (its own part of a longer run).
Paired InTurnTimed(int runs, const std::function<double()>& ours,
                   const std::function<double()>& tool);

// The row of a pair measured in turn.
Row MakeRow(std::string what, const Paired& paired, std::string toolName, double aim);

// The row of a pair whose tool this machine lacks: missing names it and its package.
Row MissingRow(std::string what, std::string toolName, double aim, std::string missing);

// A row as a table describes it: what, ours, the tool, the tool's name and the aim.
struct PairedRow {
  std::string what;
  std::function<void()> ours;
  std::function<void()> tool;
  std::string toolName;
  double aim;
};

// Measures each row in turn with its tool and adds it to run's table.
void MeasureRows(Run& run, const std::vector<PairedRow>& rows);

}  // namespace bench
