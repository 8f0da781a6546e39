#include "route_reading/train_plan.h"

#include <algorithm>

#include "dice/lead_timetable.h"

namespace trackdice {

bool takes_effect(train_plan plan) {
  return plan != train_plan::declined && plan != train_plan::none_added;
}

bool values_last(const route_survey& survey) {
  return survey.interval && (survey.interval_included || survey.speed_included ||
                             survey.interval_made || survey.speed_made);
}

std::string pretrain_obstacle(const route_survey& survey) {
  if (survey.timetable_too_long) return "its timetable is longer than trackdice keeps";
  for (const pretrain_point& point : survey.pretrain) {
    if (!point.in_route) return "some of its times are set in a file it takes in";
    if (point.drawn) {
      return "some of its times are drawn by a directive, with which the route already varies "
             "them at every load";
    }
    if (!point.readable) return "some of its times are not times the simulator reads";
  }
  if (!due_time_at(survey.stations, survey.pretrain.front().position)) {
    return "its first point does not lie between two stations that have times";
  }
  return {};
}

pretrain_move move_pretrain(const route_survey& survey, std::int64_t lead) {
  pretrain_move moved;
  if (survey.pretrain.empty()) return moved;
  moved.why_not = pretrain_obstacle(survey);
  if (!moved.why_not.empty()) return moved;
  const pretrain_point& first = survey.pretrain.front();
  std::int64_t earliest = first.time;
  for (const pretrain_point& point : survey.pretrain) earliest = std::min(earliest, point.time);
  moved.due = *due_time_at(survey.stations, first.position);
  std::int64_t offset = pretrain_offset(first.time, earliest, moved.due, lead);
  moved.position = first.position;
  moved.time = first.time + offset;
  for (const pretrain_point& point : survey.pretrain) {
    std::string text = write_route_time(point.time + offset, point.text);
    // A time past what the simulator reads would stop the train where the route had it run.
    if (read_route_time(text) != point.time + offset) {
      moved.edits.clear();
      moved.why_not = "some of its times would move past those the simulator reads";
      return moved;
    }
    moved.edits.push_back({point.line, point.column, point.text.size(), std::move(text)});
  }
  std::ranges::sort(moved.edits, [](const line_edit& a, const line_edit& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return moved;
}

}  // namespace trackdice
