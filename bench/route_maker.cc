/*
 * Builds a route text of at least the asked size for the benchmarks. A single-line shape is a
 * statement prefix padded with 'x' to exactly that size; any other shape repeats twelve track
 * lines in turn, with a train block before the first line and before every lines_per_train lines
 * after it. The RW and CSV tables hold the same track line for line, so the two syntaxes can be
 * compared on equal work.
 */
#include "route_maker.h"

#include <array>
#include <span>
#include <string_view>

namespace trackdice {
namespace {

constexpr std::array<std::string_view, 12> kRailwayLines = {
    "; ---- approach to the viaduct, gradient eases ----",
    "1025,Rail(1;-3.8;0;1),Rail(2;3.8;0;1)",
    "1050,Curve(-600;0.105),Pitch(4)",
    "1075,FreeObj(0;12;-6.5;0;0),FreeObj(0;13;6.5;0;0)",
    "1100,Signal(3;;-2.2;0.3),Section(0;2;4)",
    "1125,Limit(80;-1;0)",
    "1150,Sta(Mill Lane;09.15;09.16;;1;1;;;30;6;;),Stop(1;;;6)",
    "1175,Form(1;2;0;1),Wall(0;-1;1),Dike(0;-1;1)",
    "1200,Beacon(6;0;1;0),Transponder(0;1;-1)",
    "1225,Fog(100;800;180;190;200),Back(2)",
    ",,,,RailEnd(2)",
    "1250,Height(1.2),Ground(3),Crack(1;2;4)",
};

constexpr std::string_view kTrainBlock[] = {
    "[Train]",          "Folder=sample-emu", "Velocity=60",
    "Acceleration=0.8", "Interval=120, 300", "[Railway]",
};

// The same track in a CSV route, in the spellings routes use: names with and without
// their With, indices in parentheses, arguments after a blank.
constexpr std::array<std::string_view, 12> kTrackLines = {
    "; ---- approach to the viaduct, gradient eases ----",
    "1025,.Rail 1;-3.8;0;1,.Rail 2;3.8;0;1",
    "1050,.Curve -600;0.105,.Pitch 4",
    "1075,.FreeObj 0;12;-6.5;0;0,.FreeObj 0;13;6.5;0;0",
    "1100,Track.Signal 3;;-2.2;0.3,.Section 0;2;4",
    "1125,.Limit 80;-1;0",
    "1150,.Sta Mill Lane;09.15;09.16;;1;1;;;30;6;;,.Stop 1;;;6",
    "1175,.Form 1;2;0;1,.Wall(0) -1;1,.Dike(0) -1;1",
    "1200,.Beacon 6;0;1;0,.Transponder 0;1;-1",
    "1225,.Fog 100;800;180;190;200,.Back 2",
    ",,,,.RailEnd 2",
    "1250,.Height 1.2,.Ground 3,.Crack 1;2;4",
};

constexpr std::string_view kTrainWith[] = {
    "With Train",        ".Folder sample-emu", ".Velocity 60",
    ".Acceleration 0.8", ".Interval 120; 300", "With Track",
};

}  // namespace

std::string make_route(const route_shape& shape) {
  std::string route;
  // The loop checks the size only before it appends, so it overshoots by at most one train block
  // and one line, under 256 bytes, and the string is never reallocated.
  route.reserve(shape.bytes + 256);
  if (shape.single_line) {
    route.assign(shape.csv ? "Track.Rail 0;" : "Rail(0)=");
    // Pads with 'x' to exactly shape.bytes, or cuts the prefix when fewer bytes are asked for;
    // zero gives an empty route.
    route.resize(shape.bytes, 'x');
    return route;
  }
  const std::string_view line_end = shape.crlf ? "\r\n" : "\n";
  const std::span<const std::string_view> train =
      shape.csv ? std::span<const std::string_view>(kTrainWith) : kTrainBlock;
  const std::array<std::string_view, 12>& lines = shape.csv ? kTrackLines : kRailwayLines;
  std::size_t line = 0;
  while (route.size() < shape.bytes) {
    // lines_per_train must not be zero. A value of 1 puts a train block before every line.
    if (line % shape.lines_per_train == 0) {
      for (std::string_view text : train) route.append(text).append(line_end);
    }
    route.append(lines[line % lines.size()]).append(line_end);
    ++line;
  }
  return route;
}

}  // namespace trackdice
