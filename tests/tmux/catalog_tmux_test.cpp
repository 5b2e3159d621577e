// catalog in a real terminal: one command in a tmux pane starts the loader
// with catalog as its child; keys typed in the terminal reach the loader's
// menu and catalog's own screens, and the terminal is given back at the end.
#include <gtest/gtest.h>

#include <string>

#include "tests/tmux/tmux_pane.h"

namespace {

using namespace tmux_test;

TEST(CatalogTmux, AddBrowseAndQuitAsAUserDoes) {
  ScratchDirectory scratch;
  TmuxPane pane;
  pane.open("cd " + shellQuote(scratch.path().string()) +
            " && env -u NO_COLOR -u LC_ALL -u LC_CTYPE -u PCHOST_KEYS -u PCHOST_KEYS_FILE"
            " -u PCHOST_DUMP -u PCHOST_DISPLAY LANG=C.UTF-8 " +
            shellQuote(std::string(PCHOST_BINARY_DIR) + "/catalog") +
            "; echo \"status $?\"; exec sleep 600");
  ASSERT_TRUE(pane.waitForText("Browse the albums")) << pane.capture();
  ASSERT_TRUE(pane.waitForText("ALBUMS.DBF: 0 albums")) << pane.capture();
  pane.sendKeys("a");
  ASSERT_TRUE(pane.waitForText("New album")) << pane.capture();
  pane.sendKeys("-l 'Björk'");
  pane.sendKeys("Tab");
  pane.sendKeys("-l 'Debut'");
  pane.sendKeys("Tab Tab Tab");
  pane.sendKeys("-l 19x");
  pane.sendKeys("Tab");
  ASSERT_TRUE(pane.waitForText("Year:")) << pane.capture();  // the check's reason
  pane.sendKeys("BSpace");
  pane.sendKeys("-l 93");
  pane.sendKeys("F2");
  ASSERT_TRUE(pane.waitForText("ALBUMS.DBF: 1 album")) << pane.capture();
  pane.sendKeys("b");
  ASSERT_TRUE(pane.waitForText("Album 1 of 1")) << pane.capture();
  EXPECT_TRUE(pane.waitForText("Björk")) << pane.capture();
  EXPECT_TRUE(pane.waitForText("1993")) << pane.capture();
  pane.sendKeys("DC");
  EXPECT_TRUE(pane.waitForText("Marked deleted")) << pane.capture();
  pane.sendKeys("Escape");
  ASSERT_TRUE(pane.waitForText("1 marked deleted")) << pane.capture();
  pane.sendKeys("q");
  ASSERT_TRUE(pane.waitForText("status 0")) << pane.capture();
  EXPECT_TRUE(pane.waitForText("Album catalogue closed: 1 album in")) << pane.capture();
}

}  // namespace
