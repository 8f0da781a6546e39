/*
 * Reads the five locale variables from the environment, with an unset variable read as empty, and
 * passes them to the shared POSIX choice in the struct's field order.
 */
#include <cstdlib>

#include "console/language_choice.h"

namespace trackdice {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::string system_language() {
  return posix_language({variable("TRACKDICE_LANG"), variable("LANGUAGE"), variable("LC_ALL"),
                         variable("LC_MESSAGES"), variable("LANG")});
}

}  // namespace trackdice
