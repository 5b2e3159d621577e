/*
 * Turns the arguments of "make" into a MakeOptions. Options that take a value are rows of a table,
 * each with a function that parses the value and stores it; the two encoding flags take none and
 * have a table of their own. parseMakeOptions() walks the arguments once, then checks which
 * options go together and how many files were named.
 */
#include "tools/make_options.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "tools/number_fields.h"

namespace sqz {

namespace {

using Apply = bool (*)(MakeOptions&, std::string_view);

// `apply` returns false for a value it cannot read, and only then is `expects` printed; it is
// empty for the options that accept any text.
struct Option {
  std::string_view name;
  Apply apply;
  const char* expects;  // what a bad value should have been
};

constexpr const char* kByte = "a hexadecimal byte";
constexpr const char* kRectangle = "four numbers T,L,B,R";

// A bad value leaves the target as it was.
bool setByte(uint8_t& target, std::string_view value) {
  std::optional<uint8_t> byte = parseHexByte(value);
  if (byte) target = *byte;
  return byte.has_value();
}

constexpr Option kOptions[] = {
    {"--text",
     [](MakeOptions& o, std::string_view v) {
       o.text = std::string(v);
       return true;
     },
     ""},
    {"--attrs",
     [](MakeOptions& o, std::string_view v) {
       o.attributeMap = std::string(v);
       return true;
     },
     ""},
    {"--window",
     [](MakeOptions& o, std::string_view v) {
       // Only the form is checked here: "20,1,5,80" is accepted although its top lies below its
       // bottom.
       std::optional<Window> w = parseWindow(v);
       if (w) o.settings.window = *w;
       return w.has_value();
     },
     kRectangle},
    {"--menu",
     [](MakeOptions& o, std::string_view v) {
       o.settings.menu = parseWindow(v);
       return o.settings.menu.has_value();
     },
     kRectangle},
    {"--colour", [](MakeOptions& o, std::string_view v) { return setByte(o.settings.colour, v); },
     kByte},
    {"--color", [](MakeOptions& o, std::string_view v) { return setByte(o.settings.colour, v); },
     kByte},
    {"--mode-control",
     [](MakeOptions& o, std::string_view v) {
       o.modeControlGiven = true;
       return setByte(o.settings.modeControl, v);
     },
     kByte},
    {"--bar",
     [](MakeOptions& o, std::string_view v) { return setByte(o.settings.barAttribute, v); }, kByte},
    {"--attr", [](MakeOptions& o, std::string_view v) { return setByte(o.defaultAttribute, v); },
     kByte},
};

struct EncodingFlag {
  std::string_view name;
  ArtEncoding encoding;
};
constexpr EncodingFlag kEncodingFlags[] = {
    {"--cp437", ArtEncoding::Cp437},
    {"--utf8", ArtEncoding::Utf8},
};

const Option* findOption(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

bool parseMakeOptions(std::span<const std::string> args, MakeOptions& options, std::string& error) {
  options = {};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) {
      options.files.push_back(a);
      continue;
    }
    // Looked up before kOptions, because these flags must not consume the next argument.
    if (const EncodingFlag* flag =
            std::find_if(std::begin(kEncodingFlags), std::end(kEncodingFlags),
                         [&](const EncodingFlag& f) { return f.name == a; });
        flag != std::end(kEncodingFlags)) {
      // Repeating the same flag is allowed; only the opposite one is refused.
      if (options.encoding != ArtEncoding::Detect && options.encoding != flag->encoding) {
        error = "--cp437 and --utf8 exclude each other";
        return false;
      }
      options.encoding = flag->encoding;
      continue;
    }
    const Option* option = findOption(a);
    if (!option) {
      error = "unknown option " + a;
      return false;
    }
    if (i + 1 == args.size()) {
      error = a + " needs a value";
      return false;
    }
    // Takes the next argument whatever it looks like: after --text, even "--attrs" is the file
    // name.
    const std::string& value = args[++i];
    if (!option->apply(options, value)) {
      error = a + ": \"" + value + "\" is not " + option->expects;
      return false;
    }
  }
  // These checks wait until all arguments are read, so the options may come in any order.
  if (options.attributeMap && !options.text) {
    error = "--attrs goes with --text";
    return false;
  }
  if (options.text && options.encoding != ArtEncoding::Detect) {
    error = "--cp437 and --utf8 go with ANSI art; --text reads UTF-8";
    return false;
  }
  // With --text the input is already named by the option, leaving only the output.
  if (options.files.size() != (options.text ? 1u : 2u)) {
    error = options.text ? "make --text FILE needs one output file"
                         : "make needs an input and an output file";
    return false;
  }
  return true;
}

}  // namespace sqz
