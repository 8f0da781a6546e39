// The dialogue's texts as a user sees them, written out independently of the code that
// prints them, so that a changed byte fails a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trackdice {

inline const std::string kMenuHeader =
    "Please select a file to generate your random file.\r\n"
    "#  File name\r\n"
    "== =============\r\n";

inline const std::string kRoutePrompt = "Enter the file you wish to randomize and press RETURN: ";

inline const std::string kTrainTypeBlock =
    "\r\n"
    "Enter the train type you are following...\r\n"
    "  (1) Passenger\r\n"
    "  (2) Freight\r\n"
    "  (3) Ore train\r\n"
    "  (4) Random\r\n"
    "Train type:";

inline const std::string kAccelerationBlock =
    "\r\n"
    "Enter the proceeding train's acceleration\r\n"
    "  (1) Brisk\r\n"
    "  (2) Moderate\r\n"
    "  (3) Slow\r\n"
    "  (4) Random\r\n"
    "Acceleration:";

inline const std::string kProximityBlock =
    "\r\n"
    "Enter the lead the proceeding train has over you.\r\n"
    "  (1) Long\r\n"
    "  (2) Normal\r\n"
    "  (3) Close\r\n"
    "  (4) Random\r\n"
    "Proximity:";

// Asked before the three questions of a route named on the command line that runs no
// train ahead.
inline const std::string kAddTrainBlock =
    "\r\n"
    "This route runs no train ahead. Add one?\r\n"
    "  (1) Yes\r\n"
    "  (2) No\r\n"
    "Train ahead:";

inline const std::string kQuestions = kTrainTypeBlock + kAccelerationBlock + kProximityBlock;

inline const std::string kCompletion =
    "\r\n"
    "File complete: run BVE with random.rw as your route. And WATCH FOR SIGNALS!\r\n"
    "\r\n";

// The completion lines of a run that wrote output, named as the run names it.
inline std::string completion_for(const std::string& output) {
  return "\r\nFile complete: run BVE with " + output +
         " as your route. And WATCH FOR SIGNALS!\r\n\r\n";
}

inline const std::string kCancelled = "\r\nNo answer given - the run is cancelled.\r\n";

inline const std::string kNoListFile = "Please click on 'Routescan' to build your input file.\r\n";

inline const std::string kNoRoutesAdvice =
    "No datafiles (of type *.rw) found. You need to do the following...\r\n"
    "1) move 'routescan' to your route directory and execute it.\r\n"
    "2) move Trackdice to your route directory and execute it.\r\n";

// The note on standard error when the list offers nothing; standard output is the advice
// above as it always was.
inline const std::string kDirectWayNote =
    "note: a route needs no list: give it as 'trackdice ROUTE' (a .rw or .csv file, or a BVE 5/6 "
    "scenario's .txt, in any folder), or drop it on trackdice.exe.\r\n";

// The note after the completion lines on the values written for the train ahead, as a
// driver reads them: top speed, acceleration (given in tenths) and lead, each only where it
// was written (0 for one that was not).
inline std::string drawn_note(const std::string& output, int speed, int tenths, int lead) {
  std::string parts;
  auto add = [&](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
  if (speed > 0) add("top speed " + std::to_string(speed) + " km/h");
  if (tenths > 0) {
    add("acceleration " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
        " km/h/s (read by BVE, not OpenBVE)");
  }
  if (lead > 0) {
    add("lead " + std::to_string(lead) + " s" +
        (lead < 120 ? std::string(" (OpenBVE runs it as 120 s)") : std::string()));
  }
  return "note: the train ahead in " + output + ": " + parts + ".\r\n";
}

// Seed 1 and the answers 1, 1, 1: 68 km/h, 1.1 km/h/s, 272 s.
inline const std::string kSeedOneRwDrawn = drawn_note("random.rw", 68, 11, 272);
inline const std::string kSeedOneCsvDrawn = drawn_note("random.csv", 68, 11, 272);

// The note on standard error after a completed run of trackdice.
// rest is what the command holds after the seed: " --add-train", " ROUTE", as quoted.
inline std::string seed_note(std::uint32_t seed, const std::string& rest = "") {
  return "note: this run drew from seed " + std::to_string(seed) +
         "; with the same answers, this command repeats it: trackdice --seed " +
         std::to_string(seed) + rest + "\r\n";
}

inline std::string retry_line(int low, int high) {
  return "Sorry - value must be between " + std::to_string(low) + " and " + std::to_string(high) +
         " - try again.\r\n";
}

// The header, one numbered line per name and the closing blank line.
inline std::string menu_text(const std::vector<std::string>& names) {
  std::string text = kMenuHeader;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += std::to_string(i + 1) + " " + names[i] + "\r\n";
  }
  return text + "\r\n";
}

}  // namespace trackdice
