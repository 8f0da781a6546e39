// The one way anything in the tools fails: a value, or why there is none. The reason is a
// std::error_code (an errno value, or one of the tool's own below), or for the dialogue's
// phases how the run ends (console/run_end.h).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace trackdice {

template <typename T = std::monostate, typename E = std::error_code>
class [[nodiscard]] result {
 public:
  result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  result(E error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit
  // Success, for a result that carries no value.
  result() requires std::is_same_v<T, std::monostate> {}

  bool ok() const { return state_.index() == 0; }

  // The value; only when ok().
  T& value() & { return *checked(std::get_if<0>(&state_)); }
  const T& value() const& { return *checked(std::get_if<0>(&state_)); }
  T&& value() && { return std::move(*checked(std::get_if<0>(&state_))); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Why there is no value; only when !ok().
  const E& error() const& { return *checked(std::get_if<1>(&state_)); }
  E&& error() && { return std::move(*checked(std::get_if<1>(&state_))); }

  bool operator==(const result&) const = default;

 private:
  // Misuse stops the program in every build: a release build that read on would act on
  // a value that is not there.
  template <typename P>
  static P* checked(P* held) {
    if (held == nullptr) {
      std::fputs("trackdice: internal error: value() of a failure, or error() of a success\n",
                 stderr);
      std::abort();
    }
    return held;
  }

  std::variant<T, E> state_;
};

// TRY(expression): the value of the result expression gives; when it failed, the function
// around returns its reason instead, which that function's own result type (or run_end)
// takes as it is. (A GNU statement expression, which GCC and clang both have.)
#define TRY(expression)                                           \
  __extension__({                                                 \
    auto try_result_ = (expression);                              \
    if (!try_result_.ok()) return std::move(try_result_).error(); \
    std::move(try_result_).value();                               \
  })

// An errno value as an error code; its message is the C library's text for it.
inline std::error_code errno_code(int value) {
  return {value, std::generic_category()};
}

// Reasons of the tool's own, which no errno value names.
enum class tool_error {
  // A route or list that is a device, a pipe or a socket, from which a read could block or
  // never end.
  not_a_regular_file = 1,
  // Text that breaks the rules of the UTF-16 its mark declares.
  lone_surrogate,
  odd_byte_count,
  // Text behind a UTF-32 byte-order mark, which the tools do not read.
  utf32_text,
  // Windows refuses a file that another program holds open.
  file_in_use,
  // An output name that is a link to a file in another folder (io/folder_links.h).
  link_out_of_folder,
  // A link whose target cannot be read, and so cannot be vetted.
  unreadable_link,
  // The system reported a failure without a reason (a C library call that set no errno).
  no_reason_given,
  // An output took none of the bytes written to it, and so would take none the next time.
  nothing_written,
  // Every name tried for a temporary file was taken.
  no_free_temporary_name,
  // A stop (Ctrl-C, the window closing) came before the new file was put in place.
  stopped,
  // A file read before the questions is not the same after them: what was planned from it
  // cannot be applied.
  changed_while_asking,
};

// In the category "trackdice"; found by argument-dependent lookup, so that a tool_error
// converts to a std::error_code.
std::error_code make_error_code(tool_error error);

// errno as an error code after a C library call failed, the caller having cleared it
// before the call: a library may fail without setting it (tool_error::no_reason_given).
std::error_code last_errno();

}  // namespace trackdice

template <>
struct std::is_error_code_enum<trackdice::tool_error> : std::true_type {};
