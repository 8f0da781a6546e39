#include "dice/lead_timetable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackdice {
namespace {

TEST(LeadTimetable, ReadsTimesAsTheSimulatorDoes) {
  struct row {
    const char* text;
    std::optional<std::int64_t> seconds;
  };
  const std::vector<row> rows = {
      {"09.0300", 9 * 3600 + 180},
      {"9.05", 9 * 3600 + 300},
      {"9.5", 9 * 3600 + 300},
      {"09:03", 9 * 3600 + 180},
      {"10", 36000},
      {"09.305", 9 * 3600 + 1805},
      {"09.30.5", 9 * 3600 + 1805},
      {"09.123456", 9 * 3600 + 12 * 60 + 34},
      {" 09. 0300", 9 * 3600 + 180},
      {"10:00:00", std::nullopt},
      {".30", std::nullopt},
      {"x", std::nullopt},
      {"", std::nullopt},
      // Hours the simulator reads as a 32-bit number, and none past it.
      {"2147483647", 2147483647LL * 3600},
      {"-2.30", -2 * 3600 + 30 * 60},
      {"3033333333333330.00", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(read_route_time(r.text), r.seconds);
  }
}

TEST(LeadTimetable, WritesTimesInTheFormTheyHad) {
  struct row {
    std::int64_t seconds;
    const char* like;
    const char* written;
  };
  const std::vector<row> rows = {
      {9 * 3600 + 59 * 60 + 30, "10.0000", "09.5930"},  // back across an hour
      {9 * 3600 + 60 * 3 + 5, "9.0259", "9.0305"},      // across a minute
      {9 * 3600 + 300, "09.10", "09.05"},               // minutes alone where they stay whole
      {9 * 3600 + 301, "09.10", "09.0501"},             // else seconds too
      {9 * 3600 + 180, "09:00", "09:03"},
      {7 * 3600, "10", "07"},
      {7 * 3600 + 60, "10", "07.01"},
      {0, "00.0010", "00.0000"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.like);
    EXPECT_EQ(write_route_time(r.seconds, r.like), r.written);
    EXPECT_EQ(read_route_time(r.written), r.seconds);
  }
}

TEST(LeadTimetable, ThePlayerIsDueBetweenTimedStations) {
  const std::vector<timed_station> stations = {
      {0, -1, 1000}, {500, -1, -1}, {1000, 1200, 1300}, {2000, 1500, -1}};
  EXPECT_EQ(due_time_at(stations, 0), 1000 + 0.0);       // at a station: its departure
  EXPECT_EQ(due_time_at(stations, 500), 1100.0);         // untimed ones are passed over
  EXPECT_EQ(due_time_at(stations, 1500), 1300 + 100.0);  // departure to arrival
  EXPECT_EQ(due_time_at(stations, 2000), std::nullopt);  // no timed station after it
  EXPECT_EQ(due_time_at(stations, -10), std::nullopt);   // none before it
}

TEST(LeadTimetable, TheOffsetGivesTheLeadButKeepsTimesAboveZero) {
  EXPECT_EQ(pretrain_offset(1000, 900, 1500.5, 200), 300);  // 1000 + 300 = 1500 - 200
  EXPECT_EQ(pretrain_offset(1000, 900, 1000, 200), -200);
  EXPECT_EQ(pretrain_offset(100, 50, 200, 300), -50);  // raised: the earliest stays at 0
}

}  // namespace
}  // namespace trackdice
