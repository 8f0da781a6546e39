// The one way the io layer reports a failure: a value, or the errno value that stopped it.
#pragma once

#include <utility>
#include <variant>

namespace trackdice {

template <typename T = std::monostate>
struct [[nodiscard]] io_result {
  T value{};
  int error = 0;  // an errno value; 0 when value holds the result

  bool ok() const { return error == 0; }
};

// A failed result of any type.
struct io_failure {
  int error;
  template <typename T>
  operator io_result<T>() const {  // NOLINT: converts implicitly by design
    return {T{}, error};
  }
};

inline io_failure fail_with(int error) {
  return {error};
}

}  // namespace trackdice
