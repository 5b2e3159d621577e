// One source line through the compiler: a directive line ("!" first) through
// the directive table in its fixed order, any other line as page text.
#pragma once
#include <string_view>

#include "quillo/compiler/compile_state.h"

namespace quillo {

Outcome CompileLine(CompileState& s, std::string_view line);

}  // namespace quillo
