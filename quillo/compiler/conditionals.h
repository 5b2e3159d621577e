// Conditional compilation: the define table of "!DEFINE" and the condition
// stack of "!IF", "!ELSE" and "!ENDIF". Only the innermost open level
// decides whether lines are compiled.
#pragma once
#include <array>
#include <string_view>

#include "platform/text.h"
#include "quillo/compiler/compile_failure.h"

namespace quillo {

constexpr size_t kMaxDefines = 64;
constexpr size_t kMaxDefineName = 8;
constexpr int kMaxConditionDepth = 16;

using DefineName = pc::BoundedString<kMaxDefineName>;

// The name operand of "!DEFINE " and "!IF ": leading blanks removed, cut at
// the next blank, upper case.
pc::Line OperandName(std::string_view operand);

class Conditions {
 public:
  void reset() { *this = Conditions{}; }

  bool Active() const { return flags_[size_t(depth_)]; }
  int Depth() const { return depth_; }
  bool Defined(std::string_view name) const;

  Outcome define(std::string_view operand);
  Outcome OpenIf(std::string_view operand);
  Outcome ElseBranch();
  Outcome EndIf();

 private:
  std::array<DefineName, kMaxDefines> defines_{};
  std::array<bool, kMaxConditionDepth + 1> flags_{true};
  int depth_ = 0;
};

}  // namespace quillo
