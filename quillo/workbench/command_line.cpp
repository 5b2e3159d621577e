/*
 * Splits a command tail into parameters and folds them, left to right, into a StartupOptions,
 * which the caller presets. Parsing touches neither screen nor colour roles; LoadColourList and
 * WriteUsage do that as separate steps. Problems with names do not stop the parsing but leave a
 * text in refusal, which the caller has to check afterwards.
 */
#include "quillo/workbench/command_line.h"

#include <charconv>
#include <string>

#include "quillo/files/dos_files.h"
#include "quillo/workbench/screen.h"

namespace quillo {

namespace {

bool isSeparator(char c) {
  return c == ' ' || c == '\t';
}

// The options, in the order they are tested: "/DR" before "/D".
enum class Option { mono, usage, colours, helpFile, compileAndRun, compile, web };

struct OptionEntry {
  std::string_view prefix;
  // True: the whole parameter must equal the prefix. False: the prefix may be followed by a value
  // or other text.
  bool exact;
  Option option;
};

constexpr OptionEntry kOptions[] = {
    {"/M", true, Option::mono},
    {"/?", false, Option::usage},
    {"/C", false, Option::colours},
    {"/H", false, Option::helpFile},
    {"/DR", false, Option::compileAndRun},
    {"/D", false, Option::compile},
    {"/W", false, Option::web},
};

// The first match wins, so a longer prefix must stand before a shorter one that begins it: "/DRX"
// would otherwise be taken as "/D". "/MONO" finds nothing, since "/M" is matched exactly.
const OptionEntry* findOption(std::string_view upper) {
  for (const OptionEntry& entry : kOptions) {
    bool match = entry.exact ? upper == entry.prefix : upper.starts_with(entry.prefix);
    if (match) return &entry;
  }
  return nullptr;
}

void refuseLongName(StartupOptions& options, std::string_view name) {
  // Keeps the first refusal; later ones do not replace it.
  if (options.refusal.empty())
    options.refusal = "File name too long (more than " + std::to_string(pc::FileName::capacity()) +
                      " characters): " + std::string(name);
}

void setHelpFile(StartupOptions& options, std::string_view name) {
  bool whole = options.helpFile.assign(name);
  // The append stands before "&& whole" so that it runs in any case, and a failure of either step
  // leads to the refusal. "/H\GUIDE" gives "\GUIDE.HLP".
  if (name.find('.') == std::string_view::npos) whole = options.helpFile.append(".HLP") && whole;
  if (!whole) refuseLongName(options, name);
}

// "/W" alone or "/W=FOLDER", the folder as written.
void setWebFolder(StartupOptions& options, std::string_view parameter) {
  options.fromDos = FromDos::web;
  // A later plain "/W" thus cancels the folder of an earlier "/W=DIR".
  options.webFolder.clear();
  std::string_view rest = parameter.substr(2);
  // Text after "/W" that does not begin with "=" is ignored, so "/WEB" means the default folder.
  if (!rest.starts_with('=')) return;
  rest.remove_prefix(1);
  if (!options.webFolder.assign(rest)) refuseLongName(options, rest);
}

}  // namespace

std::vector<std::string> SplitParameters(std::string_view tail) {
  std::vector<std::string> parameters;
  size_t at = 0;
  while (at < tail.size()) {
    while (at < tail.size() && isSeparator(tail[at])) ++at;
    size_t start = at;
    while (at < tail.size() && !isSeparator(tail[at])) ++at;
    // Blanks at the end of the tail leave an empty stretch here, which must not become a
    // parameter.
    if (at > start) parameters.emplace_back(tail.substr(start, at - start));
  }
  return parameters;
}

void ParseCommandLine(const std::vector<std::string>& parameters, StartupOptions& options,
                      const NameExists& exists) {
  for (const std::string& parameter : parameters) {
    // The callback may be empty; then each parameter beginning with "/" is treated as an option.
    if (!parameter.starts_with('/') || (exists && exists(parameter))) {
      if (!options.mainFile.assign(parameter)) refuseLongName(options, parameter);
      continue;
    }
    std::string upper = pc::upperAscii(parameter);
    const OptionEntry* entry = findOption(upper);
    if (!entry) continue;
    // A view into upper, valid only within this pass of the loop; the setters must take what they
    // need from it.
    std::string_view rest = std::string_view(upper).substr(entry->prefix.size());
    switch (entry->option) {
      case Option::mono:
        options.mono = true;
        // Replaces the whole list, so order matters: "/C4 /M" loses the 4, while "/M /C4" keeps
        // it.
        options.colours = DefaultColours(true);
        break;
      case Option::usage:
        options.usage = true;
        // Options before "/?" have taken effect; those after it are not looked at.
        return;
      case Option::colours:
        ApplyColourOption(options.colours, rest);
        break;
      case Option::helpFile:
        setHelpFile(options, rest);
        break;
      case Option::compileAndRun:
        options.fromDos = FromDos::compileAndRun;
        break;
      case Option::compile:
        options.fromDos = FromDos::compile;
        break;
      case Option::web:
        // Gets the parameter as typed, not the upper-case rest, so the folder keeps its spelling.
        setWebFolder(options, parameter);
        break;
    }
  }
}

// --- The colour list --------------------------------------------------------

ColourList DefaultColours(bool mono) {
  ColourList list{};
  for (size_t i = 0; i < kRoleCount; ++i)
    list[i] = mono ? kColourRoles[i].mono : kColourRoles[i].colour;
  return list;
}

void ApplyColourOption(ColourList& list, std::string_view numbers) {
  size_t entry = 0;
  while (entry < list.size()) {
    size_t colon = numbers.find(':');
    std::string_view field = numbers.substr(0, colon);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the field: "12x", "+5" and " 7" are rejected, though from_chars would
    // read the 12 of the first.
    bool number = !field.empty() && ec == std::errc() && end == field.data() + field.size();
    if (number && value >= 1 && value <= 255) list[entry] = uint8_t(value);
    ++entry;
    // The last field has no colon; substr has already taken all of the remaining text.
    if (colon == std::string_view::npos) break;
    numbers.remove_prefix(colon + 1);
  }
}

void LoadColourList(const ColourList& list, bool monoForced) {
  // The loop below overwrites these roles from the list, which must therefore already hold the
  // mono set if that is wanted.
  LoadColourRoles(monoForced || IsMonoEquipment());
  for (size_t i = 0; i < kRoleCount; ++i) SetColourRole(int(i + 1), list[i]);
  Dialogs().monoForced = monoForced;
}

// --- The usage text ---------------------------------------------------------

std::string_view UsageText() {
  // Built on the first call and kept for the life of the program, so the returned view stays
  // valid.
  static const std::string text = [] {
    std::string t = std::string(kProgramTitle) + " - Optional command line parameters:\r\n";
    t += std::string(53, '-') + "\r\n";
    for (std::string_view line : kUsageLines) t += std::string(line) + "\r\n";
    return t;
  }();
  return text;
}

void WriteUsage(uint8_t attribute) {
  ClearWholeScreen(attribute);
  WriteStandardOutput(UsageText());
}

}  // namespace quillo
