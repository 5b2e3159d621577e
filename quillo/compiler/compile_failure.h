// How a step of the compilation says that it failed: the message, the status
// byte the compile operation returns, and where the fault lies.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace quillo {

// Status values; a write failure returns the DOS error code instead.
namespace compileStatus {
constexpr uint8_t ok = 0;
constexpr uint8_t directive = 1;
constexpr uint8_t pageNumber = 4;
constexpr uint8_t structure = 5;
constexpr uint8_t pageSize = 9;
constexpr uint8_t unnumbered = 255;  // an error given without a status of its own
}  // namespace compileStatus

struct CompileFailure {
  // located: the error report with line number and include status.
  // plain: only a message box (the main source missing, an output that cannot
  // be made, a write error).
  enum class Kind : uint8_t { located, plain };

  pc::Line message;
  uint8_t status = compileStatus::unnumbered;
  Kind kind = Kind::located;
  // The character at fault, as an index into the current source line; -1
  // when the fault is the line as a whole.
  int column = -1;
  // False when the editor's cursor stays where it is (an interruption).
  bool movesCursor = true;
};

// Nothing when the step went well.
using Outcome = std::optional<CompileFailure>;

inline CompileFailure Fail(std::string_view message, uint8_t status, int column = -1) {
  CompileFailure f;
  f.message.assign(message);
  f.status = status;
  f.column = column;
  return f;
}

inline CompileFailure FailPlain(std::string_view message, uint8_t status) {
  CompileFailure f = Fail(message, status);
  f.kind = CompileFailure::Kind::plain;
  return f;
}

}  // namespace quillo
