/*
 * Carries out the selected link of the page, which either moves the viewer to another page or runs
 * a special function. FollowSelectedLink decodes the link from the page body, then passes it to
 * Special or to JumpTo depending on its category. The result travels back as a LinkOutcome, and
 * one left at its defaults asks the view loop for nothing.
 */
#include "quillo/viewer/follow_link.h"

#include <algorithm>

#include "quillo/dos/dos_shell.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/links.h"
#include "quillo/viewer/printing.h"

namespace quillo::viewer {

namespace {

namespace fn = specialFunction;
constexpr uint8_t kBack = fn::back, kLastUserFunction = fn::lastUser;
constexpr uint8_t kCommandWaitNext = fn::commandWaitNext, kCommandNext = fn::commandNext,
                  kCommandWait = fn::commandWait, kCommand = fn::command,
                  kDosPrompt = fn::dosPrompt;
constexpr uint8_t kPrintAll = fn::printAll, kPrintCategory = fn::printCategory,
                  kPrintPage = fn::printPage;

}  // namespace

// The link number must be within 1 to the link count, as it is not checked here. The command is a
// view into the page body, so it must be used before another page is loaded.
LinkFields LinkFieldsOf(int link) {
  const ViewerState& v = TheViewer();
  LinkFields fields;
  const size_t start = v.links[size_t(link - 1)].offset;
  std::span<const uint8_t> rest = std::span(v.body).first(v.bodyLength).subspan(start);
  // The callback cannot stop the walk, so the flag makes it ignore everything after the link's own
  // item.
  WalkPageBody(rest, [&, first = true](const PageItem& item) mutable {
    if (!first) return;
    first = false;
    fields.category = item.category;
    fields.stacked = item.stacked;
    fields.page = item.page;
    if (item.parameter.size() >= 2)
      fields.command = std::string_view(reinterpret_cast<const char*>(item.parameter.data()) + 1,
                                        item.parameter.size() - 2);
  });
  return fields;
}

namespace {

void WaitForKey() {
  Write("Any key to return..");
  ReadKeyCode();
}

void RunLinkCommand(uint8_t function, std::string_view command) {
  // Starting at 1 means that a result left unset counts as a failure and waits for a key.
  uint8_t result = 1;
  RunCommandLine(command, result);
  if (function == kCommandWaitNext || function == kCommandWait || result != 0) WaitForKey();
  if (function == kCommandWaitNext || function == kCommandNext) {
    // On the last link the selection stays put: with 3 links and the third selected, next is 4 and
    // is refused. No recolouring is needed, since Special asks for a redraw.
    int next = SelectedLink() + 1;
    ViewerState& v = TheViewer();
    if (next <= v.linkCount) v.selectedLink[v.page - 1] = uint8_t(next);
  }
}

void DosPrompt() {
  PromptRow(1, 1, " DOS command, or <Enter> for shell");
  Write(" >");
  DosShell();
}

LinkOutcome Special(uint8_t function, std::string_view command) {
  LinkOutcome outcome;
  // Back is 0 and would also pass the user function test below, so it has to be tested first.
  // Numbers without a branch, such as 201 or 251, leave the outcome empty.
  if (function == kBack) {
    Back();
    outcome.redraw = true;
  } else if (function <= kLastUserFunction) {
    outcome.leave = ViewResult{kUserFunction, function};
  } else if (function >= kCommandWaitNext && function <= kCommand) {
    RunLinkCommand(function, command);
    outcome.redraw = true;
  } else if (function == kDosPrompt) {
    DosPrompt();
    outcome.redraw = true;
  } else if (function == kPrintAll || function == kPrintCategory || function == kPrintPage) {
    const PrintRange ranges[] = {PrintRange::all, PrintRange::category, PrintRange::page};
    // The three print numbers are consecutive, so 252, 253 and 254 index entries 0, 1 and 2; the
    // array must keep that order.
    PrintPages(ranges[function - kPrintAll]);
    outcome.redraw = true;
  }
  return outcome;
}

}  // namespace

bool JumpTo(uint8_t category, uint16_t page) {
  ViewerState& v = TheViewer();
  if (category < 1 || category > v.header.categoryCount) return false;
  // Clamping comes before the comparison: in a category of pages 5 to 9, a request for 12 becomes
  // 9, and does nothing if 9 is already showing.
  page = std::clamp(page, FirstPageOf(category), LastPageOf(category));
  if (page == v.page) return false;
  // History is pushed while the state still holds the page being left.
  PushHistory();
  v.category = category;
  v.page = page;
  return true;
}

LinkOutcome FollowSelectedLink() {
  ViewerState& v = TheViewer();
  int link = SelectedLink();
  if (link == 0) return {};
  LinkFields fields = LinkFieldsOf(link);
  if (fields.category == hlp::specialCategory) {
    LinkOutcome outcome = Special(fields.page, fields.command);
    v.stacking = fields.stacked && fields.page == kBack;
    return outcome;
  }
  uint8_t category = fields.category == 0 ? v.category : fields.category;
  if (category < 1 || category > v.header.categoryCount) return {};
  // With a category that starts at page 5, link page 3 means page 7.
  uint16_t target = fields.page == 0 ? v.rememberedPage[category - 1]
                                     : uint16_t(FirstPageOf(category) + fields.page - 1);
  LinkOutcome outcome;
  outcome.redraw = JumpTo(category, target);
  v.stacking = outcome.redraw && fields.stacked;
  return outcome;
}

}  // namespace quillo::viewer
