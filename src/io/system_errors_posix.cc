/*
 * Turns any error whose default condition is in the generic category into its errno code, and
 * returns every other error as it is.
 */
#include "io/system_errors.h"

#include "base/result.h"

namespace trackdice {

std::error_code reported_error(const std::error_code& error) {
  std::error_condition condition = error.default_error_condition();
  if (condition.category() == std::generic_category()) return errno_code(condition.value());
  return error;
}

}  // namespace trackdice
