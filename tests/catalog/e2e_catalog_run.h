// Whole runs of build/catalog on the headless PC: catalog starts mirtax in
// child mode with itself as the child, the key script types into the
// loader's menus and catalog's screens, and the dump shows the screen.
#pragma once
#include <string>

#include "tests/e2e/program_run.h"

namespace catalogrun {

using pcrun::Environment;
using pcrun::Outcome;
using pcrun::Scratch;

// The table of a run: in the scratch folder, outside drive C:.
inline std::string tablePath(const Scratch& scratch) {
  return (scratch.path() / "ALBUMS.DBF").string();
}

// Runs catalog on TABLE (the scratch table by default) with KEYS, started in
// the scratch folder.
inline Outcome runCatalog(const Scratch& scratch, const std::string& keys,
                          const Environment& env = {}, std::string table = {}) {
  Environment all = env;
  all.push_back({"PCHOST_KEYS", keys});
  return pcrun::runBuilt("catalog", scratch, {table.empty() ? tablePath(scratch) : table}, all,
                         scratch.path());
}

// A CSV in the layout of a collection export, with three albums.
inline const std::string kThreeAlbums =
    "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,"
    "Date Added,Collection Media Condition,Collection Sleeve Condition,Collection Notes\n"
    "SHV-101,Quiet Harbour,Tidal Lines,Shoreline,LP,4,1979,1,Uncategorized,"
    "2024-01-05 10:00:00,Near Mint (NM or M-),Very Good Plus (VG+),first press\n"
    "AR-7,Amber Road,Dust and Gold,Arrow,CD,5,1994,2,Uncategorized,"
    "2024-02-01 09:00:00,Mint (M),Mint (M),\n"
    "MK-33,Marlow Keys,Night Ferry,Lantern,\"LP, Album\",3,1987,3,Uncategorized,"
    "2024-03-09 12:00:00,Good (G),Good (G),\"signed, with insert\"\n";

// Keys that import the scratch file NAME from the main menu and close the report.
inline std::string importKeys(const Scratch& scratch, const std::string& name) {
  return "I" + (scratch.path() / name).string() + "<Enter><Enter>";
}

}  // namespace catalogrun
