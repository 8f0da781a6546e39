#include "app/repeat_command.h"

#include "io/host.h"

namespace trackdice {
namespace {

bool is_plain(char c, command_shell shell) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  std::string_view plain = shell == command_shell::posix ? "_-./:@+,=" : "_-./\\:@+#$~[]{}'`";
  return plain.find(c) != std::string_view::npos;
}

// The length of the control character at text's start: a C0 byte or DEL, or a C1 control
// (U+0080 to U+009F) in UTF-8, which some terminals obey too; 0 for none.
std::size_t control_length(std::string_view text) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  if (byte(0) < 0x20 || byte(0) == 0x7F) return 1;
  if (text.size() > 1 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) return 2;
  return 0;
}

std::string posix_word(std::string_view text) {
  bool controls = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    controls = controls || control_length(text.substr(i)) > 0;
  }
  if (!controls) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  }
  // Bash's, zsh's and ksh's quotes with escapes: a control byte typed as it is would act.
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string word = "$'";
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t control = control_length(text.substr(i));
    char c = text[i];
    if (control == 0) {
      if (c == '\'' || c == '\\') word += '\\';
      word += c;
      continue;
    }
    for (std::size_t end = i + control; i < end; ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      word += "\\x";
      word += kHexDigits[byte >> 4];
      word += kHexDigits[byte & 0xF];
    }
    --i;
  }
  return word + "'";
}

// Windows names hold no '"'. A % would expand a variable even inside quotes, so it stands
// outside them with its escape.
std::string cmd_word(std::string_view text) {
  std::string word = "\"";
  for (char c : text) word += c == '%' ? std::string("\"^%\"") : std::string(1, c);
  return word + "\"";
}

// The route as the last words of a command line, after "--" when it begins with a dash.
std::string route_words(const std::string& route, command_shell shell) {
  return (route.starts_with("-") ? " -- " : " ") + shell_word(route, shell);
}

}  // namespace

command_shell host_shell() {
  return kWindowsHost ? command_shell::cmd : command_shell::posix;
}

std::string shell_word(std::string_view text, command_shell shell) {
  bool plain = !text.empty();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes past ASCII (names in any script) are letters to both shells, but for a C1
    // control, which a terminal may obey.
    char c = text[i];
    plain = plain && (static_cast<unsigned char>(c) >= 0x80 || is_plain(c, shell)) &&
            control_length(text.substr(i)) == 0;
  }
  if (plain) return std::string(text);
  return shell == command_shell::posix ? posix_word(text) : cmd_word(text);
}

std::string repeat_command(std::uint32_t seed, bool add_train,
                           const std::optional<std::string>& route, command_shell shell) {
  std::string command = "trackdice --seed " + std::to_string(seed);
  if (add_train) command += " --add-train";
  if (route) command += route_words(*route, shell);
  return command;
}

std::string route_command(const std::string& route, command_shell shell) {
  return "trackdice" + route_words(route, shell);
}

}  // namespace trackdice
