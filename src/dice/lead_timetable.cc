/*
 * Reads route times in the simulator's hh.mmss forms and writes seconds back in the shape of an
 * existing time. due_time_at interpolates when the player is due at a position between timed
 * stations. pretrain_offset turns that due time and a drawn lead into a single shift for the
 * scripted train's times.
 */
#include "dice/lead_timetable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trackdice {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t number(std::string_view digits) {
  std::int64_t value = 0;
  // Callers pass only digits of bounded length (at most ten for hours), so the value cannot
  // overflow 64 bits.
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The hours as the simulator reads them, a 32-bit whole number with its sign.
std::optional<std::int64_t> hours_of(std::string_view text) {
  bool negative = text.starts_with('-');
  if (text.starts_with('+') || negative) text.remove_prefix(1);
  if (!all_digits(text)) return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Leading zeros are already stripped, so a zero-padded hour is not refused for its length. More
  // than ten digits cannot fit in 32 bits.
  if (text.size() > 10) return std::nullopt;
  std::int64_t hours = number(text);
  // The negative side allows one more, as a signed 32-bit range does.
  if (hours > (negative ? 2147483648 : 2147483647)) return std::nullopt;
  return negative ? -hours : hours;
}

std::string trimmed_inside(std::string_view text) {
  std::string kept;
  for (char c : text) {
    // Blanks are dropped anywhere in the text, so " 09. 0300" reads as 09.0300.
    if (c != ' ' && c != '\t') kept += c;
  }
  return kept;
}

}  // namespace

std::optional<std::int64_t> read_route_time(std::string_view raw) {
  std::string text = trimmed_inside(raw);
  if (text.empty() || text.size() > 24) return std::nullopt;
  std::size_t at = text.find('.');
  // A dot wins over a colon, and only the first separator found splits off the hours.
  if (at == std::string::npos) at = text.find(':');
  std::string_view all = text;
  if (at == std::string::npos) {
    std::optional<std::int64_t> hours = hours_of(all);
    if (!hours) return std::nullopt;
    return 3600 * *hours;
  }
  if (at == 0) return std::nullopt;
  std::optional<std::int64_t> hours = hours_of(all.substr(0, at));
  if (!hours) return std::nullopt;
  const std::int64_t h = *hours;
  std::string_view rest = all.substr(at + 1);
  // One or two digits after the separator are minutes alone: 9.5 and 9.05 both give 9 h 5 min.
  if (rest.size() == 1 || rest.size() == 2) {
    if (!all_digits(rest)) return std::nullopt;
    return 3600 * h + 60 * number(rest);
  }
  // Nothing after the separator, as in "9.", is not a time.
  if (rest.size() < 3) return std::nullopt;
  // The first two digits are minutes and the rest seconds: 09.305 gives 30 min 5 s, and 09.123456
  // gives 12 min 34 s.
  rest = rest.substr(0, 4);  // further digits are not read
  std::string_view minutes = rest.substr(0, 2);
  std::string_view secs = rest.substr(2);
  // 10:00:00 still fails, since only a dot is skipped here and the colon is not a digit.
  if (secs.starts_with('.')) secs.remove_prefix(1);  // hh.mm.ss
  if (!all_digits(minutes) || !all_digits(secs)) return std::nullopt;
  return 3600 * h + 60 * number(minutes) + number(secs);
}

std::string write_route_time(std::int64_t seconds, std::string_view like) {
  std::string text = trimmed_inside(like);
  std::size_t at = text.find('.');
  if (at == std::string::npos) at = text.find(':');
  char separator = at == std::string::npos ? '.' : text[at];
  int hour_digits = at == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(at);
  // `like` had minutes alone when one or two characters follow its separator.
  bool minutes_only = at != std::string::npos && text.size() - at - 1 <= 2;
  bool hours_only = at == std::string::npos;
  std::int64_t h = seconds / 3600;
  std::int64_t m = seconds / 60 % 60;
  std::int64_t s = seconds % 60;
  char out[64];
  // Writes the shortest form `like` allows that keeps every nonzero field: 7 h like "10" writes
  // 07, 7 h 1 min writes 07.01, and 9 h 5 min 1 s like 09.10 writes 09.0501.
  if (hours_only && m == 0 && s == 0) {
    std::snprintf(out, sizeof out, "%0*lld", hour_digits, static_cast<long long>(h));
  } else if ((minutes_only || hours_only) && s == 0) {
    std::snprintf(out, sizeof out, "%0*lld%c%02lld", hour_digits, static_cast<long long>(h),
                  separator, static_cast<long long>(m));
  } else {
    std::snprintf(out, sizeof out, "%0*lld%c%02lld%02lld", hour_digits, static_cast<long long>(h),
                  separator, static_cast<long long>(m), static_cast<long long>(s));
  }
  return out;
}

std::optional<double> due_time_at(const std::vector<timed_station>& stations, double position) {
  const timed_station* before = nullptr;
  const timed_station* after = nullptr;
  for (const timed_station& station : stations) {
    if (station.arrival < 0 && station.departure < 0) continue;
    // With stations in track order, before ends as the last timed one at or before position, and
    // after as the first timed one past it.
    if (station.position <= position) {
      before = &station;
    } else if (after == nullptr) {
      after = &station;
    }
  }
  if (before == nullptr || after == nullptr) return std::nullopt;
  // From the test's stations, position 1500 lies between a departure of 1300 and an arrival of
  // 1500, giving 1300 + 200 * 0.5 = 1400.
  double from = static_cast<double>(before->departure >= 0 ? before->departure : before->arrival);
  double to = static_cast<double>(after->arrival >= 0 ? after->arrival : after->departure);
  // The divisor is positive, since before lies at or before position and after lies strictly past
  // it.
  double share = (position - before->position) / (after->position - before->position);
  double due = from + (to - from) * share;
  // Positions and times past any real route's leave nothing to place the lead by.
  if (!std::isfinite(due) || std::fabs(due) > 1e15) return std::nullopt;
  return due;
}

std::int64_t pretrain_offset(std::int64_t first_time, std::int64_t earliest_time, double due,
                             std::int64_t lead) {
  // Due 1500.5 floors to 1500, and a lead of 200 wants 1300. With a first time of 1000, the offset
  // is 300.
  auto wanted = static_cast<std::int64_t>(std::floor(due)) - lead;
  std::int64_t offset = wanted - first_time;
  // -earliest_time is the lowest offset that keeps the earliest time at zero or above: first 100,
  // earliest 50, due 200 and lead 300 want -200, which is raised to -50.
  return std::max(offset, -earliest_time);
}

}  // namespace trackdice
