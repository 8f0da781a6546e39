// make_scenario FOLDER MIB MAPS: writes a BVE 5/6 scenario (FOLDER/scenario.txt) whose root
// map includes MAPS-1 maps of MIB mebibytes in all, in the shape of a long real route:
// track, structure and curve statements every 5 m, a variable set now and then, a Japanese
// comment on every pole, and a preceding train's point in every fortieth map.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Binary mode keeps the CR LF ends as given; a failed open, a short write or a failed close each
// print the path's error and give false.
bool write(const std::filesystem::path& path, const std::string& text) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
      std::fclose(file) != 0) {
    std::perror(path.string().c_str());
    return false;
  }
  return true;
}

// Zero-pads to two digits, so 8 gives "08".
std::string two_digits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_scenario FOLDER MIB MAPS\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) << 20;
  const int maps = std::atoi(argv[3]);
  // One map is the root, and the rest share the size by division by maps - 1, so fewer than two
  // cannot be written.
  if (maps < 2) return 2;
  std::filesystem::create_directories(folder / "maps" / "parts");
  std::string stations = "BveTs Station List 2.00\r\nkey,name,arrival,departure\r\n";
  std::string puts;
  // Forty stations: station i arrives at hour 8 + i / 6 and minute i * 10 % 60, so i = 7 gives
  // 09:10:00 and departs at 09:10:30; the root puts each one 25000 m after the last.
  for (int i = 0; i < 40; ++i) {
    std::string hour = two_digits(8 + i / 6);
    std::string minute = two_digits(i * 10 % 60);
    stations += "s" + std::to_string(i) + ",St" + std::to_string(i) + "," + hour + ":" + minute +
                ":00," + hour + ":" + minute + ":30\r\n";
    puts +=
        std::to_string(i * 25000) + "; Station['s" + std::to_string(i) + "'].Put(1, -2, 2);\r\n";
  }
  if (!write(folder / "maps" / "stations.csv", stations)) return 1;
  std::string root = "BveTs Map 2.02\r\nStation.Load('stations.csv');\r\n" + puts;
  // Each map grows until it holds at least this many bytes, so 8 MiB over 5 maps gives 2 MiB
  // apiece, and the total may pass MIB by part of a block per map.
  const std::size_t per_map = bytes / static_cast<std::size_t>(maps - 1);
  for (int k = 0; k < maps - 1; ++k) {
    std::string name = "m" + std::to_string(k) + ".txt";
    std::string text = "BveTs Map 2.02\r\n";
    // Map k starts at k * 5000 m, the same distance at which the root includes it, and each block
    // adds 5 m.
    long distance = k * 5000L;
    for (int n = 0; text.size() < per_map; ++n) {
      distance += 5;
      text += std::to_string(distance) + ";\r\n\tTrack['t" + std::to_string(n % 3) +
              "'].X.Interpolate(" + std::to_string(n % 7) + ", 0);\r\n\tStructure['pole_" +
              std::to_string(n % 11) +
              "'].Put('0', -3.2, 0, 0, 0, 0, 0, 1, 0); // \xE6\x9F\xB1\r\n\tCurve.Interpolate(" +
              std::to_string(600 + n % 400) + ", 0.105);\r\n";
      // Every fiftieth block, the first one included, also sets a variable.
      if (n % 50 == 0) text += "\t$d = distance + 25;\r\n";
    }
    // Only maps 5, 45, 85 and so on carry a point, 1200 m past the map's start, at hour 8 + k / 40
    // and minute k % 60: k = 45 gives 09:45:00.
    if (k % 40 == 5) {
      text += std::to_string(k * 5000L + 1200) + "; PreTrain.Pass('" + two_digits(8 + k / 40) +
              ":" + two_digits(k % 60) + ":00');\r\n";
    }
    if (!write(folder / "maps" / "parts" / name, text)) return 1;
    root += std::to_string(k * 5000L) + "; include 'parts/" + name + "';\r\n";
  }
  if (!write(folder / "maps" / "root.txt", root)) return 1;
  // The scenario names the root by a backslash path relative to FOLDER.
  return write(folder / "scenario.txt",
               "BveTs Scenario 2.00\r\nRoute = maps\\root.txt\r\nTitle = Bench\r\n")
             ? 0
             : 1;
}
