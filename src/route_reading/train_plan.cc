#include "route_reading/train_plan.h"

#include <algorithm>
#include <cstdio>

#include "base/messages.h"
#include "dice/lead_timetable.h"
#include "io/text_lines.h"

namespace trackdice {
namespace {

// How each syntax writes the train ahead's keys: a line of its own (RW after "=", CSV
// after a blank), by train_key, and the line of a section that holds them.
struct key_spelling {
  std::array<std::string_view, kTrainKeys> keys;
  std::string_view separator;
  std::string_view section;  // RW's [Train]; CSV names each command whole
  std::string_view run_interval;
};

constexpr std::array<key_spelling, 2> kSpellings = {{
    {{"Velocity", "Acceleration", "Interval"}, "=", "[Train]", "RunInterval"},
    {{"Train.Velocity", "Train.Acceleration", "Train.Interval"}, " ", "", "Route.RunInterval"},
}};

const key_spelling& spelling_of(route_syntax syntax) {
  return kSpellings[syntax == route_syntax::rw ? 0 : 1];
}

std::string key_line(route_syntax syntax, train_key key, const value_texts& texts) {
  const key_spelling& spelling = spelling_of(syntax);
  const auto k = static_cast<std::size_t>(key);
  return std::string(spelling.keys[k]) + std::string(spelling.separator) + texts[k];
}

// The text a place of a value gives way to.
std::string site_text(route_syntax syntax, const value_site& site, const value_texts& texts) {
  const auto k = static_cast<std::size_t>(site.key);
  switch (site.form) {
    case site_form::value:
      return texts[k];
    case site_form::key:
      return key_line(syntax, site.key, texts);
    case site_form::run_interval:
      return std::string(spelling_of(syntax).run_interval) +
             std::string(spelling_of(syntax).separator) + texts[k];
  }
  return texts[k];
}

// The keys a route is given where it runs no train ahead, or none with a speed.
key_set keys_added(const route_survey& survey, train_plan plan, route_syntax syntax) {
  if (plan == train_plan::add_speed) return {true, false, false};
  if (plan != train_plan::add) return {};
  // OpenBVE ignores a CSV route's acceleration: an added train gets none.
  if (syntax == route_syntax::csv) return {true, false, true};
  return {!survey.speed, !survey.acceleration, true};
}

std::string acceleration_text(const traffic_parameters& values) {
  // Tenths times the single-precision 0.1, rounded to one digit: 0.5 to 1.1 over the
  // drawn range.
  float acceleration = static_cast<float>(values.acceleration_tenths) * 0.1f;
  char text[64];
  std::snprintf(text, sizeof text, "%1.1f", static_cast<double>(acceleration));
  return text;
}

}  // namespace

value_texts value_texts_of(const traffic_parameters& values) {
  return {std::to_string(values.speed), acceleration_text(values), std::to_string(values.interval)};
}

copy_edits plan_copy(const route_survey& survey, route_syntax syntax,
                     const traffic_parameters& values, train_plan plan,
                     const pretrain_move& moved) {
  const value_texts texts = value_texts_of(values);
  const std::string end(kLineEnd);
  copy_edits copy;
  for (const value_site& site : survey.sites) {
    copy.edits.push_back({site.line, site.column, site.length, site_text(syntax, site, texts),
                          site.to_line_end, static_cast<std::size_t>(site.key)});
  }
  copy.edits.insert(copy.edits.end(), moved.edits.begin(), moved.edits.end());
  const key_spelling& spelling = spelling_of(syntax);
  if (values_last(survey)) {
    // Set out of the copy's reach: the values again at the end, where they win. The
    // interval first, since a speed means nothing to a train ahead that does not run.
    copy.written_last = {true, false, true};
    if (!spelling.section.empty()) copy.last_lines = std::string(spelling.section) + end;
    copy.last_lines += key_line(syntax, train_key::interval, texts) + end +
                       key_line(syntax, train_key::velocity, texts) + end;
  } else if (key_set added = keys_added(survey, plan, syntax); added != key_set{}) {
    copy.added = added;
    std::string lines;
    // RW keys go at the end of the route's first [Train] section, else in a new one in
    // front of its first section; CSV commands at the end, where no other can set them.
    const bool rw = syntax == route_syntax::rw;
    if (rw && !survey.train_section) {
      copy.train_section_made = true;
      lines = std::string(spelling.section) + end;
    }
    const std::array<train_key, kTrainKeys> order =
        rw ? std::array{train_key::velocity, train_key::acceleration, train_key::interval}
           : std::array{train_key::interval, train_key::velocity, train_key::acceleration};
    for (train_key key : order) {
      if (added[static_cast<std::size_t>(key)]) lines += key_line(syntax, key, texts) + end;
    }
    const std::uint64_t before = rw ? survey.train_keys_before : 0;
    if (before == 0) {
      copy.last_lines = std::move(lines);
    } else {
      copy.edits.push_back({before, 0, 0, std::move(lines), false, std::nullopt});
    }
  }
  std::ranges::sort(copy.edits, [](const line_edit& a, const line_edit& b) {
    if (a.line != b.line) return a.line < b.line;
    if (a.column != b.column) return a.column < b.column;
    return a.length < b.length;
  });
  return copy;
}

bool takes_effect(train_plan plan) {
  return plan != train_plan::declined && plan != train_plan::none_added;
}

bool values_last(const route_survey& survey) {
  return survey.interval && (survey.interval_included || survey.speed_included ||
                             survey.interval_made || survey.speed_made);
}

std::string pretrain_obstacle(const route_survey& survey) {
  if (survey.timetable_too_long)
    return std::string(tr_later("its timetable is longer than trackdice keeps"));
  for (const pretrain_point& point : survey.pretrain) {
    if (!point.in_route)
      return std::string(tr_later("some of its times are set in a file it takes in"));
    if (point.drawn) {
      return std::string(
          tr_later("some of its times are drawn by a directive, with which the "
                   "route already varies them at every load"));
    }
    if (!point.readable)
      return std::string(tr_later("some of its times are not times the simulator reads"));
  }
  if (!due_time_at(survey.stations, survey.pretrain.front().position)) {
    return std::string(
        tr_later("its first point does not lie between two stations that have times"));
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
      moved.why_not =
          std::string(tr_later("some of its times would move past those the simulator reads"));
      return moved;
    }
    moved.edits.push_back(
        {point.line, point.column, point.text.size(), std::move(text), false, std::nullopt});
  }
  std::ranges::sort(moved.edits, [](const line_edit& a, const line_edit& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return moved;
}

}  // namespace trackdice
