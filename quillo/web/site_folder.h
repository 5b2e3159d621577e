// The folder a help site is written into, written safely: every file goes
// into a scratch folder beside it first; only when the whole site is there
// do the files take their places in the folder, each replacing the site's
// file of that name in one step (a folder that does not exist yet is the
// scratch folder renamed). Files in the folder that the site does not write
// are never touched. A site that fails on the way leaves the folder as
// it was and removes its scratch folder.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "quillo/files/dos_files.h"

namespace quillo::web {

class SiteFolder {
 public:
  // `folder`: the full DOS name of the site's folder.
  explicit SiteFolder(std::string folder);
  ~SiteFolder();
  SiteFolder(const SiteFolder&) = delete;
  SiteFolder& operator=(const SiteFolder&) = delete;

  // Each step returns an error message, or "" when it went well.
  // Makes the scratch folder.
  std::string open();
  // Writes one file of the site (a name without a path) into the scratch folder.
  std::string write(std::string_view name, std::string_view bytes);
  // Puts every written file in its place (the folder is made when missing)
  // and removes the scratch folder.
  std::string commit();

 private:
  std::string inScratch(std::string_view name) const;
  std::string inFolder(std::string_view name) const;
  void discard();

  DosScratch memory_;
  DosFiles dos_;
  std::string folder_, scratch_;
  std::vector<std::string> written_;
  bool scratchMade_ = false;
};

}  // namespace quillo::web
