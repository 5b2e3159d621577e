// Searching the pages that follow the current one for a text.
#pragma once

namespace quillo::viewer {

void Find();      // F3: ask for the search text, then search
void FindNext();  // F4: search again with the stored text

}  // namespace quillo::viewer
