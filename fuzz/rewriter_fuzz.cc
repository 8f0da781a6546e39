// Arbitrary bytes as an RW route, in reads of 1 byte to 64 KiB: the copy as a run makes it
// (the look's places, the plan's edits, the copy) must give exactly what a deliberately naive
// line-by-line rewrite gives, and find the same lines to note; and so must the copy that
// writes a train ahead into a route that has none, where the look found its place.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "testing/copy_as_run.h"
#include "testing/memory_stream.h"
#include "testing/rw_oracle.h"

using namespace trackdice;

namespace {

const traffic_parameters kValues{68, 11, 272};

// The values set out of the copy's reach are written again after the route's last line,
// which the naive rewrite does not know of.
std::string values_last(const run_copy& run) {
  return run.edits.written_last != key_set{} ? run.edits.last_lines : "";
}

bool same(const run_copy& run, const rw_oracle_result& naive, const std::string& written) {
  return run.copied && written == naive.written + values_last(run) &&
         run.survey.left_count == naive.lookalikes.size() &&
         run.done.values_written == naive.replaced &&
         run.survey.gravity_kept == naive.gravity_kept &&
         run.survey.run_interval_left == naive.run_interval;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t block_size = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 65536);
  const std::string route(reinterpret_cast<const char*>(data) + 2, size - 2);
  // The named way's copy, which gives every [Train] key as read the value, on odd sizes.
  const bool keys_as_read = size % 2 == 1;
  const reading_way way = keys_as_read ? reading_way::named : reading_way::list;
  memory_sink sink;
  const run_copy run = copy_as_run(route, route_syntax::rw, way, kValues, sink, block_size);
  if (!run.read) return 0;  // UTF-16 that breaks its rules is refused before the questions
  if (run.edits.edits.empty() && run.edits.last_lines.empty() && !run.copied) std::abort();
  // UTF-16 text is the naive rewrite's only in bytes: compare routes of bytes.
  if (route.size() >= 2 && (route.starts_with("\xFF\xFE") || route.starts_with("\xFE\xFF"))) {
    return 0;
  }
  rw_oracle_result naive = rewrite_rw_plainly(route, {}, keys_as_read);
  if (!same(run, naive, sink.text())) std::abort();
  // A train ahead written in where none runs, as the look placed it.
  memory_sink with_train;
  const run_copy added =
      copy_as_run(route, route_syntax::rw, way, kValues, with_train, 1 + size % 7000, true);
  const rw_oracle_addition plain_addition{added.edits.added, added.edits.train_section_made,
                                          added.survey.train_keys_before};
  if (added.survey.train_keys_before != naive.train_keys_before ||
      added.survey.train_section != naive.train_section) {
    std::abort();
  }
  if (!added.copied ||
      with_train.text() !=
          rewrite_rw_plainly(route, plain_addition, keys_as_read).written + values_last(added)) {
    std::abort();
  }
  return 0;
}
