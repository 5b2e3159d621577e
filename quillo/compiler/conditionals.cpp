/*
 * Keeps the defined names and a stack of condition flags that tells whether lines count. OpenIf()
 * pushes the result of a lookup, ElseBranch() inverts the top flag and EndIf() pops it. Level 0 is
 * the base outside any condition; its flag starts true and ElseBranch() refuses to touch it, so
 * Active() holds there.
 */
#include "quillo/compiler/conditionals.h"

#include <algorithm>

namespace quillo {

pc::Line OperandName(std::string_view operand) {
  size_t start = operand.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string_view name = operand.substr(start);
  return pc::Line(pc::upperAscii(name.substr(0, name.find(' '))));
}

bool Conditions::Defined(std::string_view name) const {
  if (name.empty()) return false;  // a free entry is no name
  return std::any_of(defines_.begin(), defines_.end(),
                     [&](const DefineName& d) { return d.view() == name; });
}

Outcome Conditions::define(std::string_view operand) {
  pc::Line name = OperandName(operand);
  if (name.size() > kMaxDefineName) return Fail("!define name too long", compileStatus::directive);
  // A missing or repeated name succeeds without using an entry, even when the table is full.
  if (name.empty() || Defined(name.view())) return std::nullopt;
  auto free =
      std::find_if(defines_.begin(), defines_.end(), [](const DefineName& d) { return d.empty(); });
  if (free == defines_.end()) return Fail("Too many !define's", compileStatus::directive);
  free->assign(name.view());
  return std::nullopt;
}

Outcome Conditions::OpenIf(std::string_view operand) {
  if (depth_ >= kMaxConditionDepth) return Fail("Too many nested !if's", compileStatus::directive);
  ++depth_;
  // The enclosing level's flag is not consulted, and a missing name gives false.
  flags_[size_t(depth_)] = Defined(OperandName(operand).view());
  return std::nullopt;
}

Outcome Conditions::ElseBranch() {
  if (depth_ == 0) return Fail("!if not open", compileStatus::directive);
  flags_[size_t(depth_)] = !flags_[size_t(depth_)];
  return std::nullopt;
}

Outcome Conditions::EndIf() {
  if (depth_ == 0) return Fail("!if not open", compileStatus::directive);
  --depth_;
  return std::nullopt;
}

}  // namespace quillo
