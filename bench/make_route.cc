// make_route PATH MIB [lf|single-line|csv|csv-lf|csv-single-line]: writes a realistic route of
// MIB mebibytes, RW or CSV.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "route_maker.h"

using trackdice::make_route;
using trackdice::route_shape;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: make_route PATH MIB [lf|single-line|csv|csv-lf|csv-single-line]\n");
    return 2;
  }
  route_shape shape;
  // Shifting by 20 turns mebibytes into bytes, so "4" gives 4194304; text that is not a number
  // gives 0.
  shape.bytes = std::strtoul(argv[2], nullptr, 10) << 20;
  std::string_view kind = argc > 3 ? argv[3] : "";
  shape.csv = kind.starts_with("csv");
  // "csv-lf" drops "csv-" and leaves "lf", while plain "csv" drops three bytes and leaves an empty
  // kind.
  if (shape.csv) kind.remove_prefix(kind.size() > 3 ? 4 : 3);
  // Every kind but "lf", an absent one included, keeps CR LF line ends.
  shape.crlf = kind != "lf";
  shape.single_line = kind == "single-line";
  std::string route = make_route(shape);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(route.data(), 1, route.size(), file) != route.size() ||
      std::fclose(file) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
