// How the catalogue starts: on the PC under a loader it checks the loader,
// picks its screen library and opens the table; outside the PC it starts the
// loader in child mode with itself as the child.
#pragma once

namespace catalog {

int runCatalog(int argc, char** argv);

}  // namespace catalog
