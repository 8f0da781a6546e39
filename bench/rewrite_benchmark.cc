// The look and the copy alone, in memory, in MiB/s: an RW route and a CSV one of the same
// size and track, run after each other so that they can be compared.
#include <benchmark/benchmark.h>

#include "route_maker.h"
#include "testing/copy_as_run.h"
#include "testing/memory_stream.h"

namespace trackdice {
namespace {

// A sink that only counts: the benchmark measures the rewrite, not a copy into memory.
class counting_sink final : public byte_sink {
 public:
  result<> write(const char*, std::size_t size) override {
    bytes += size;
    return {};
  }
  std::size_t bytes = 0;
};

void rewrite(benchmark::State& state, route_shape shape) {
  shape.bytes = 32 << 20;
  const std::string route = make_route(shape);
  const traffic_parameters values{68, 11, 272};
  for (auto _ : state) {
    counting_sink sink;
    run_copy copied = copy_as_run(route, shape.csv ? route_syntax::csv : route_syntax::rw,
                                  reading_way::list, values, sink);
    benchmark::DoNotOptimize(copied);
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(route.size()));
}

route_shape shape(bool crlf, std::size_t lines_per_train, bool single_line = false,
                  bool csv = false) {
  route_shape made;
  made.csv = csv;
  made.crlf = crlf;
  made.lines_per_train = lines_per_train;
  made.single_line = single_line;
  return made;
}

BENCHMARK_CAPTURE(rewrite, crlf_few_keys, shape(true, 4096))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, crlf_many_keys, shape(true, 1))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, lf_few_keys, shape(false, 4096))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, lf_many_keys, shape(false, 1))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, one_long_line, shape(true, 4096, true))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, csv_crlf_few_keys, shape(true, 4096, false, true))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, csv_crlf_many_keys, shape(true, 1, false, true))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, csv_lf_few_keys, shape(false, 4096, false, true))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, csv_lf_many_keys, shape(false, 1, false, true))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rewrite, csv_one_long_line, shape(true, 4096, true, true))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trackdice

BENCHMARK_MAIN();
