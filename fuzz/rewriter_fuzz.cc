// Arbitrary bytes as a route, in reads of 1 byte to 64 KiB: the line-by-line rewrite must
// give exactly what a deliberately naive rewrite gives, and find the same lines to note;
// and so must the rewrite that writes a train ahead into a route that has none.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/memory_stream.h"
#include "testing/rw_oracle.h"

using namespace trackdice;
#include "rw_route/route_rewriter.h"

namespace {

const traffic_parameters kValues{68, 11, 272};
bool same(const result<route_findings, copy_failure>& copied, const rw_oracle_result& naive,
          const std::string& written) {
  if (!copied.ok()) return false;
  const route_findings& found = *copied;
  return written == naive.written && found.lookalike_count == naive.lookalikes.size() &&
         found.replaced == naive.replaced && found.gravity_kept == naive.gravity_kept &&
         found.run_interval == naive.run_interval;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t block_size = 1 + ((std::size_t{data[0]} << 8 | data[1]) % 65536);
  const std::string route(reinterpret_cast<const char*>(data) + 2, size - 2);
  memory_source source(route, block_size);
  memory_sink sink;
  // The named way's copy, which gives every [Train] key as read the value, on odd sizes.
  const bool keys_as_read = size % 2 == 1;
  rw_copy_plan plan{kValues, {}, 0, {}, {}, keys_as_read};
  result<route_findings, copy_failure> copied =
      rewrite_rw_route(source, text_encoding::bytes, sink, plan);
  rw_oracle_result naive = rewrite_rw_plainly(route, {}, keys_as_read);
  if (!same(copied, naive, sink.text())) std::abort();
  // The keys a train ahead lacks, written where the plain reading says they go.
  train_addition addition;
  rw_oracle_addition plain_addition;
  if (!naive.replaced[2] && !naive.run_interval) {
    for (std::size_t k = 0; k < addition.keys.size(); ++k) addition.keys[k] = !naive.replaced[k];
    addition.make_section = !naive.train_section;
    addition.before = naive.train_keys_before;
    plain_addition = {addition.keys, addition.make_section, addition.before};
  }
  memory_source again(route, 1 + size % 7000);
  memory_sink with_train;
  plan.addition = addition;
  result<route_findings, copy_failure> added =
      rewrite_rw_route(again, text_encoding::bytes, with_train, plan);
  if (!same(added, rewrite_rw_plainly(route, plain_addition, keys_as_read), with_train.text())) {
    std::abort();
  }
  return 0;
}
