#include "io/error_text.h"

#include <cstring>

namespace trackdice {

std::string error_text(int error) {
  if (error == kNotARegularFile) return "Not a regular file";
  return std::strerror(error);
}

}  // namespace trackdice
