/*
 * Times two pieces of work alternately and turns the samples into table rows. MeasureRows hands
 * each described pair to InTurn, which wraps the work in stopwatch closures for InTurnTimed; the
 * medians come back as a Paired that MakeRow copies into a Row. Work that times itself enters at
 * InTurnTimed directly.
 */
#include "timing.h"

#include <algorithm>
#include <chrono>

namespace bench {

double Seconds(const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // An even count averages the middle two: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Paired InTurnTimed(int runs, const std::function<double()>& ours,
                   const std::function<double()>& tool) {
  std::vector<double> a, b, ratios;
  for (int i = 0; i < runs; ++i) {
    a.push_back(ours());
    b.push_back(tool());
    // Taken per pair, so the result can differ from the quotient of the medians: 1, 2, 9 against
    // 1, 4, 3 gives ratios 1, 0.5, 3 with median 1, not 2 / 3.
    ratios.push_back(a.back() / b.back());
  }
  return {Median(a), Median(b), Median(ratios)};
}

Paired InTurn(int runs, const std::function<void()>& ours, const std::function<void()>& tool,
              const std::function<void()>& prepareOurs, const std::function<void()>& prepareTool) {
  return InTurnTimed(
      runs,
      [&] {
        prepareOurs();
        return Seconds(ours);
      },
      [&] {
        prepareTool();
        return Seconds(tool);
      });
}

Row MakeRow(std::string what, const Paired& paired, std::string toolName, double aim) {
  Row row;
  row.what = std::move(what);
  row.ours = paired.ours;
  row.reference = paired.tool;
  row.ratio = paired.ratio;
  row.referenceName = std::move(toolName);
  row.aim = aim;
  return row;
}

Row MissingRow(std::string what, std::string toolName, double aim, std::string missing) {
  // The zero ratio alone would meet a positive aim; a non-empty missing makes WithinAim answer
  // false.
  Row row = MakeRow(std::move(what), Paired{0, 0, 0}, std::move(toolName), aim);
  row.missing = std::move(missing);
  return row;
}

void MeasureRows(Run& run, const std::vector<PairedRow>& rows) {
  for (const PairedRow& r : rows)
    run.rows.push_back(
        MakeRow(r.what, InTurn(run.options.runs, r.ours, r.tool), r.toolName, r.aim));
}

}  // namespace bench
