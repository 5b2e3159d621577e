#include "quillo/compiler/directives.h"

#include <array>
#include <string>

#include "quillo/compiler/pages.h"

namespace quillo {

namespace {

using DirectiveProc = Outcome (*)(CompileState&, std::string_view operand);

enum class Acts : uint8_t {
  always,      // whatever the condition: "!IF ", "!ELSE", "!ENDIF"
  bothPasses,  // when the condition holds, in the scanning pass too
  compileOnly  // when the condition holds, in the compile pass only
};

struct Directive {
  std::string_view keyword;  // a prefix of the upper-cased line
  Acts acts;
  DirectiveProc proc;
};

Outcome ifDirective(CompileState& s, std::string_view operand) {
  return s.conditions.OpenIf(operand);
}
Outcome elseDirective(CompileState& s, std::string_view) {
  return s.conditions.ElseBranch();
}
Outcome endifDirective(CompileState& s, std::string_view) {
  return s.conditions.EndIf();
}
Outcome includeDirective(CompileState& s, std::string_view operand) {
  return s.sources.include(operand);
}
Outcome endDirective(CompileState& s, std::string_view) {
  s.sources.EndSource();
  return std::nullopt;
}
Outcome defineDirective(CompileState& s, std::string_view operand) {
  return s.conditions.define(operand);
}
Outcome textMemoryDirective(CompileState& s, std::string_view operand) {
  return s.memories.define(operand);
}
Outcome comment(CompileState&, std::string_view) {
  return std::nullopt;
}

// The order is part of the language: "!ENDIF" is tested before "!END.",
// and a line starting "!PAGES" is "!PAGE".
constexpr std::array<Directive, 17> kDirectives{{
    {"!IF ", Acts::always, ifDirective},
    {"!ELSE", Acts::always, elseDirective},
    {"!ENDIF", Acts::always, endifDirective},
    {"!INCLUDE", Acts::bothPasses, includeDirective},
    {"!CATEGORY", Acts::bothPasses, CategoryDirective},
    {"!END.", Acts::bothPasses, endDirective},
    {"!DEFINE ", Acts::compileOnly, defineDirective},
    {"!!", Acts::compileOnly, textMemoryDirective},
    {"!WINDOW", Acts::compileOnly, WindowDirective},
    {"!COLORS", Acts::compileOnly, ColorsDirective},
    {"!BORDER", Acts::compileOnly, BorderDirective},
    {"!PAGE", Acts::compileOnly, PageDirective},
    {"!OVERLAY", Acts::compileOnly, OverlayDirective},
    {"!DELAY", Acts::compileOnly, DelayDirective},
    {"!AUTOPAGE", Acts::compileOnly, AutopageDirective},
    {"!.", Acts::compileOnly, comment},
    {"!REM", Acts::compileOnly, comment},
}};

// A text line whose first non-blank starts a directive ("  !PAGE 2", as
// auto-indent leaves it) is page text as it stands; the writer most likely
// meant the directive. "!!" is left out: text memories are used in text.
void WarnOfIndentedDirective(CompileState& s, std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == 0 || first == std::string_view::npos || line[first] != '!') return;
  const std::string upper = pc::upperAscii(line.substr(first));
  for (const Directive& d : kDirectives) {
    if (d.keyword == "!!" || upper.compare(0, d.keyword.size(), d.keyword) != 0) continue;
    std::string_view name = d.keyword;
    while (name.ends_with(' ')) name.remove_suffix(1);
    s.sources.Warn(std::string(name) + " after blanks is text, not a directive");
    return;
  }
}

}  // namespace

Outcome CompileLine(CompileState& s, std::string_view line) {
  bool compiling = s.pass == Pass::compile;
  if (line.empty() || line[0] != '!') {
    if (!compiling || !s.conditions.Active()) return std::nullopt;
    WarnOfIndentedDirective(s, line);
    return CompileTextLine(s, line);
  }
  std::string upper = pc::upperAscii(line);
  for (const Directive& d : kDirectives) {
    if (upper.compare(0, d.keyword.size(), d.keyword) != 0) continue;
    if (d.acts != Acts::always) {
      if (!s.conditions.Active()) return std::nullopt;
      if (d.acts == Acts::compileOnly && !compiling) return std::nullopt;
    }
    return d.proc(s, line.substr(d.keyword.size()));
  }
  if (compiling && s.conditions.Active())
    return Fail("Command not recognised: \r\n " + upper, compileStatus::directive);
  return std::nullopt;
}

}  // namespace quillo
