// The three-row help panel on rows 22-24 that explains the directive on the
// line under the cursor, or shows a text line as the viewer colours it.
#pragma once
#include <string_view>

namespace quillo {

struct DirectiveHelp {
  std::string_view name, description, example;
};

// The directives the panel knows, in the order they are looked up.
const DirectiveHelp* FindDirectiveHelp(std::string_view line);

void ShowDirectivePanel(std::string_view line);

}  // namespace quillo
