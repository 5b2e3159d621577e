// catalog [TABLE]: the album catalogue, on the screen loader.
#include "catalog/startup.h"

int main(int argc, char** argv) {
  return catalog::runCatalog(argc, argv);
}
