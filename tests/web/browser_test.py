#!/usr/bin/python3
"""The help site in a real browser: quillo publishes WEBTEST.HLS with /W, headless Chromium shows
it, and every check holds the pages against the viewer's own headless dumps of the same pages.

    browser_test.py QUILLO [SOURCE_DIR]

Exit status 0 when every check passes, 1 when one fails, 77 (skipped) without Chromium,
chromedriver or selenium."""

import io
import json
import os
import shutil
import sys
import tempfile
import time
import traceback

SKIP = 77

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


try:
    from selenium.webdriver.common.keys import Keys
except ImportError:
    skip("python3-selenium is not installed (scripts/setup installs it)")
try:
    from PIL import Image
except ImportError:
    skip("python3-pil is not installed (scripts/setup installs it)")
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_page import (CELLS, CHROMEDRIVER, CHROMIUM, FRAME_LOG, GEOMETRY,  # noqa: E402
                          Browser, rgb)
from viewer_run import Viewer, interior, keys_to, selected_in_dump  # noqa: E402

for program in (CHROMIUM, CHROMEDRIVER):
    if not os.access(program, os.X_OK):
        skip(program + " is missing (scripts/setup installs chromium and chromium-driver)")


failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)
    return condition


# ---- The checks ----


def check_links_lead_where_the_viewer_goes(browser, viewer, site, pages):
    """(1) Every link's href is the page the viewer shows after Enter on that link."""
    for page in pages:
        state = browser.open(site + page["file"])
        for link in state["links"]:
            where = "%s link %d (%s)" % (page["file"], link["k"], link["text"].strip())
            if link["special"]:
                if link["special"] in ("print", "back"):
                    check(link["tag"] == "A" and link["href"] == "#",
                          where + ": %s is href=#" % link["special"])
                elif link["special"] == "dos":
                    check(link["tag"] == "SPAN" and link["href"] is None and
                          (link["title"] or "").startswith("Not available on the web: "),
                          where + ": a DOS command is a span titled as not available")
                else:
                    check(link["tag"] == "SPAN" and link["href"] is None,
                          where + ": another function is a span")
                continue
            keys = keys_to(page["catnum"], page["page"]) + "<Home>" + "<Right>" * (link["k"] - 1)
            shown = viewer.screen(keys + "<Enter>")
            target = browser.open(site + link["href"])
            check(interior(shown["text"], target["window"]) ==
                  interior(target["rows"], target["window"]),
                  where + ": href %s is not the page the viewer shows" % link["href"])


def compare_cells(browser, screen, where):
    cells = browser.driver.execute_script(CELLS)
    wrong = []
    for r in range(25):
        check(len(cells[r]) == 80, "%s row %d has %d cells" % (where, r + 1, len(cells[r])))
        for c in range(min(80, len(cells[r]))):
            ch, fore, back, blinks, animation, _ = cells[r][c]
            a = screen["attributes"][r][c]
            wanted = (PALETTE[a & 15], PALETTE[(a >> 4) & 7], bool(a & 0x80))
            got = (rgb(fore), rgb(back), blinks)
            if got != wanted or ch != screen["text"][r][c]:
                wrong.append("row %d col %d: %r %s, viewer %r %s" %
                             (r + 1, c + 1, ch, got, screen["text"][r][c], wanted))
    check(not wrong, "%s: %d cells differ from the viewer, first %s" %
          (where, len(wrong), wrong[:3]))


def check_colours_match_the_viewer(browser, viewer, site, pages):
    """(2) The computed colours (and glyphs) of the cells equal the viewer's dump; blinking
    cells carry the blinking class (its animation is checked with the effects)."""
    for page in pages:
        screen = viewer.screen(keys_to(page["catnum"], page["page"]))
        # Reached by Ctrl-N and PgDn, no page is stacked: around its window the viewer shows the
        # screen it started on, as the web page does.
        browser.open(site + page["file"])
        compare_cells(browser, screen, page["file"])


def check_keys_move_as_in_the_viewer(browser, viewer, site):
    """(3) Right, Down, Up, letters, Enter, Backspace and bookmarks, against the viewer."""
    state = browser.open(site + "index.html")
    links = state["links"]
    cursor = int(state["cursor"], 16)
    moves = [
        (["<Right>"], [Keys.ARROW_RIGHT]),
        (["<Down>"], [Keys.ARROW_DOWN]),
        (["<Down>", "<Down>"], [Keys.ARROW_DOWN, Keys.ARROW_DOWN]),
        (["<Right>", "<Right>", "<Down>"], [Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_DOWN]),
        (["<End>", "<Up>"], [Keys.END, Keys.ARROW_UP]),
        (["<End>", "<Up>", "<Up>"], [Keys.END, Keys.ARROW_UP, Keys.ARROW_UP]),
        (["<Left>"], [Keys.ARROW_LEFT]),
        # Down and Up along a row: a link starting at the very column counts.
        (["<Right>"] * 4 + ["<Down>"], [Keys.ARROW_RIGHT] * 4 + [Keys.ARROW_DOWN]),
        (["<Right>"] * 5 + ["<Up>"], [Keys.ARROW_RIGHT] * 5 + [Keys.ARROW_UP]),
        (["p", "p"], ["p", "p"]),
        (["x"], ["x"]),
        (["s"], ["s"]),
        (["e"], ["e"]),
        (["b", "s"], ["b", "s"]),
        # The viewer has no Tab; on the web Tab walks the links as Right does.
        (["<Right>"], [Keys.TAB]),
    ]
    for viewer_keys, web_keys in moves:
        shown = viewer.screen("".join(viewer_keys))
        want = selected_in_dump(shown, cursor, links)
        browser.open(site + "index.html")
        browser.keys(*web_keys)
        got = [l["k"] for l in browser.state()["links"] if l["current"]]
        check(got == [want], "keys %s select link %s on the web, %d in the viewer" %
              (" ".join(viewer_keys), got, want))

    # Right, Enter: the page the viewer shows; Backspace: back, with the link still selected.
    browser.open(site + "index.html")
    browser.keys(Keys.ARROW_RIGHT, Keys.ENTER)
    target = links[1]["href"]
    state = browser.wait_for_page(target)
    shots = viewer.screens("<Right><Enter><dump><BS><dump>")
    if check(state is not None, "Right, Enter leads to " + target):
        check(interior(shots[0]["text"], state["window"]) == interior(state["rows"], state["window"]),
              "Right, Enter shows the page the viewer shows")
        browser.keys(Keys.BACKSPACE)
        back = browser.wait_for_page("index.html")
        if check(back is not None, "Backspace goes back to index.html"):
            got = [l["k"] for l in back["links"] if l["current"]]
            want = selected_in_dump(shots[1], cursor, links)
            check(got == [want] == [2], "after Backspace link %s is selected, the viewer's %d" %
                  (got, want))
            compare_cells(browser, shots[1], "index.html after Right, Enter, Backspace")
            # The history is empty again: Backspace stays, as in the viewer, even though the
            # browser's own history holds the pages of the checks before.
            browser.keys(Keys.BACKSPACE)
            time.sleep(0.3)
            check(browser.page_name() == "index.html", "Backspace with no history stays")

    # Bookmarks: keep on the page Enter led to, go back, recall.
    shots = viewer.screens("<Right><Enter><A-F1><BS><dump><C-F1><dump>")
    for keep, recall, name in (((Keys.ALT, "1"), (Keys.CONTROL, "1"), "Alt-1 / Ctrl-1"),
                               ((Keys.SHIFT, "2"), "2", "Shift-2 / 2")):
        browser.open(site + "index.html")
        browser.keys(Keys.ARROW_RIGHT, Keys.ENTER)
        if not browser.wait_for_page(target):
            check(False, "Enter before the bookmark test")
            continue
        browser.keys(keep, Keys.BACKSPACE)
        if not browser.wait_for_page("index.html"):
            check(False, "Backspace before the bookmark test")
            continue
        browser.keys(recall)
        state = browser.wait_for_page(target)
        if check(state is not None, "bookmark %s returns to %s" % (name, target)):
            check(interior(shots[1]["text"], state["window"]) ==
                  interior(state["rows"], state["window"]),
                  "bookmark %s shows what the viewer's Ctrl-F1 shows" % name)

    # PgDn moves within the category as the viewer does, PgUp comes back.
    browser.open(site + "index.html")
    browser.keys(Keys.PAGE_DOWN)
    shown = viewer.screen("<PgDn>")
    state = browser.wait_for_page("main-2.html")
    if check(state is not None, "PgDn goes to main-2.html"):
        check(interior(shown["text"], state["window"]) == interior(state["rows"], state["window"]),
              "PgDn shows the page the viewer shows")
        browser.keys(Keys.PAGE_DOWN)
        time.sleep(0.3)
        check(browser.page_name() == "main-2.html", "PgDn on the last page of MAIN stays")

    # PgUp comes back with the link that was selected there, as the viewer keeps it.
    browser.open(site + "index.html")
    browser.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.PAGE_DOWN)
    browser.wait_for_page("main-2.html")
    browser.keys(Keys.PAGE_UP)
    state = browser.wait_for_page("main-1.html")
    shown = viewer.screen("<Right><Right><PgDn><PgUp>")
    if check(state is not None, "PgUp goes back to main-1.html"):
        got = [l["k"] for l in state["links"] if l["current"]]
        want = selected_in_dump(shown, cursor, links)
        check(got == [want] == [3], "PgDn, PgUp: link %s selected, the viewer's %d" % (got, want))


def check_search_finds_a_later_page(browser, site, pages):
    """(4) F3 (and "/") find a word that only a later page holds; F4 finds no further one."""
    later = [p["file"] for p in pages if "ZEPHYRUS" in p["text"].upper()]
    check(len(later) == 1, "one page of the fixture holds ZEPHYRUS")
    for opener in (Keys.F3, "/"):
        browser.open(site + "index.html")
        browser.keys(opener)
        time.sleep(0.2)
        browser.keys("zephyrus")
        time.sleep(0.2)
        results = browser.driver.execute_script(
            "return [...document.querySelectorAll('.quillo-search li a')]"
            ".map(a => a.getAttribute('href'))")
        check(results == later, "search lists %s, wanted %s" % (results, later))
        browser.keys(Keys.ENTER)
        check(browser.wait_for_page(later[0]) is not None,
              "Enter in the search box leads to " + later[0])
    browser.keys(Keys.F4)
    time.sleep(0.3)
    check(browser.page_name() == later[0], "F4 past the last match stays on the page")
    said = browser.driver.execute_script("return document.querySelector('.quillo-bar').textContent")
    check("Not found" in said, "F4 past the last match says Not found, bar: %r" % said)


def check_markup_is_text(browser, viewer, site, pages):
    """(5) <script>, &, quotes and control characters of the help file are text on the page."""
    page = [p for p in pages if p["category"] == "ESCAPES"][0]
    state = browser.open(site + page["file"])
    check(state["title"] == "Tags <b>&amp; 'quotes'",
          "the title is the category title as text: %r" % state["title"])
    check(state["scripts"] == ["viewer.js"], "the only script is viewer.js: %s" % state["scripts"])
    check(state["imgs"] == 0, "no image element came out of the help text")
    text = "\n".join(state["rows"])
    for piece in ('<script>document.title="owned"</script> & &amp; "double" \'single\'',
                  "<img src=x onerror=alert(1)> </div></span> ~tilde",
                  "Back to <MAIN> & \"start\""):
        check(piece in text, "the page shows %r as text" % piece)
        check(piece in state["altText"], "the text alternative holds %r" % piece)
    # Bytes 3-31 show as their code page 437 glyphs, cell for cell as in the viewer.
    glyphs = "♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    want = "".join(g for b, g in zip(range(3, 32), glyphs) if b not in (9, 10, 13, 26))
    check(want in text, "the control bytes show as %s" % want)
    screen = viewer.screen(keys_to(page["catnum"], page["page"]))
    compare_cells(browser, screen, page["file"])


def check_specials_run_nothing(browser, site):
    """Print links print the page; a DOS command is shown as not available; none navigates."""
    state = browser.open(site + "index.html")
    browser.driver.execute_script("window.print = () => { window.printed = true; };")
    for link in state["links"]:
        if not link["special"]:
            continue
        browser.keys(Keys.HOME, *[Keys.ARROW_RIGHT] * (link["k"] - 1), Keys.ENTER)
        time.sleep(0.2)
        check(browser.page_name() == "index.html", "Enter on %s stays" % link["text"].strip())
        printed = browser.driver.execute_script("const p = !!window.printed; "
                                                "window.printed = false; return p;")
        check(printed == (link["special"] == "print"),
              "Enter on %s prints: %s" % (link["text"].strip(), printed))
        if link["special"] == "dos":
            said = browser.driver.execute_script(
                "return document.querySelector('.quillo-bar').textContent")
            check(link["title"] in said, "Enter on a DOS command says %r: %r" %
                  (link["title"], said))


def check_mono_set(browser, viewer, site):
    """The mono classes are the viewer's mono attributes; the Mono toggle shows them and is
    kept across pages."""
    screen = viewer.screen("", adapter="mono")
    browser.open(site + "index.html")
    cells = browser.driver.execute_script(CELLS)
    wrong = []
    for r in range(25):
        for c in range(80):
            a = screen["attributes"][r][c]
            classes = cells[r][c][5].split()
            if "m%x" % (a & 15) not in classes or "n%x" % ((a >> 4) & 7) not in classes:
                wrong.append("row %d col %d: %s, viewer %02X" % (r + 1, c + 1, classes, a))
    check(not wrong, "%d cells' mono classes differ from the mono viewer, first %s" %
          (len(wrong), wrong[:3]))
    probe = ("const el = [...document.querySelectorAll('#screen > .frame:last-child .row > *')]"
             ".find(e => e.classList.contains('m7') && e.classList.contains('fb'));"
             "return [document.documentElement.classList.contains('mono'),"
             " getComputedStyle(el).color];")
    check(browser.driver.execute_script(probe) == [False, "rgb(85, 255, 255)"],
          "colours until Mono is chosen")
    browser.driver.find_element("css selector", ".quillo-bar button").click()
    check(browser.driver.execute_script(probe) == [True, "rgb(170, 170, 170)"],
          "Mono shows the mono set")
    browser.open(site + "main-2.html")
    check(browser.driver.execute_script(probe) == [True, "rgb(170, 170, 170)"],
          "Mono is kept on the next page")
    browser.driver.find_element("css selector", ".quillo-bar button").click()
    browser.open(site + "index.html")
    check(browser.driver.execute_script(probe) == [False, "rgb(85, 255, 255)"],
          "Mono off again is kept")


def viewer_effect_order(effect, height, width):
    """The rows or columns in the order the viewer's display effects draw them."""
    inwards = []
    left, right = 1, width
    while left <= right:
        inwards.append(left)
        if right != left:
            inwards.append(right)
        left, right = left + 1, right - 1
    return {"rows-down": list(range(1, height + 1)), "rows-up": list(range(height, 0, -1)),
            "columns-right": list(range(1, width + 1)), "columns-left": list(range(width, 0, -1)),
            "columns-inwards": inwards, "columns-outwards": inwards[::-1]}[effect]


def check_effects_draw_as_the_viewer(browser, site, pages):
    """Effects A-F uncover the window's rows or columns one a step, in the viewer's order."""
    script = browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": FRAME_LOG})
    browser.motion("no-preference")
    try:
        seen = set()
        for page in [p for p in pages if p["category"] == "EFFECTS"]:
            browser.driver.get(site + page["file"])
            state = browser.settled()
            effect = browser.driver.execute_script(
                "return document.getElementById('screen').dataset.effect")
            seen.add(effect)
            geometry = browser.driver.execute_script(GEOMETRY)
            cell_width, cell_height = geometry["rows"][0][2] / 80, geometry["rows"][0][3]
            top, left, bottom, right = state["window"]
            byRows = effect.startswith("rows")
            hidden_steps = []
            log = browser.driver.execute_script("return window.coverLog")
            while log and not log[0]:  # before the effect starts
                log.pop(0)
            for covers in log:
                hidden = set()
                for y, x, h, w in covers:
                    rows = range(round(y / cell_height) + 1, round((y + h) / cell_height) + 1)
                    cols = range(round(x / cell_width) + 1, round((x + w) / cell_width) + 1)
                    hidden |= set(rows if byRows else cols)
                    # A cover spans the whole interior the other way.
                    check((cols if byRows else rows) == (range(left, right + 1) if byRows else
                                                         range(top, bottom + 1)),
                          "%s: a cover spans the window" % page["file"])
                hidden_steps.append(hidden)
            size = bottom - top + 1 if byRows else right - left + 1
            start = top if byRows else left
            order = []
            for before, after in zip(hidden_steps, hidden_steps[1:]):
                order += [n - start + 1 for n in sorted(before - after)]
            check(hidden_steps[:1] == [set(range(start, start + size))] and
                  order == viewer_effect_order(effect, bottom - top + 1, right - left + 1),
                  "%s (%s) uncovers %s, the viewer draws %s" %
                  (page["file"], effect, order,
                   viewer_effect_order(effect, bottom - top + 1, right - left + 1)))
        check(seen == {"rows-down", "rows-up", "columns-right", "columns-left",
                       "columns-inwards", "columns-outwards"}, "the fixture has every effect")
        # Blinking cells blink slowly while motion is allowed, and stand still when it is not.
        blinking = ("const k = document.querySelector('#screen .k');"
                    "const style = getComputedStyle(k);"
                    "return [style.animationName, parseFloat(style.animationDuration)];")
        browser.open(site + "index.html")
        name, seconds = browser.driver.execute_script(blinking)
        check(name == "quillo-blink" and seconds >= 1, "blinking: %s %s s" % (name, seconds))
        browser.motion("reduce")
        browser.open(site + "index.html")
        name, _ = browser.driver.execute_script(blinking)
        check(name == "none", "no blinking under reduced motion: %s" % name)
    finally:
        browser.motion("reduce")
        browser.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                       {"identifier": script["identifier"]})


def check_frames_play(browser, site, pages):
    """Overlay frames play in turn with their pause; under prefers-reduced-motion the last frame
    shows at once."""
    page = [p for p in pages if p["category"] == "SECOND" and p["page"] == 3][0]["file"]
    script = browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": FRAME_LOG})
    try:
        pause = None
        for motion in ("no-preference", "reduce"):
            browser.motion(motion)
            browser.driver.get(site + page)
            browser.settled()
            log = browser.driver.execute_script("return window.frameLog")
            pause = pause or browser.driver.execute_script(
                "return +document.querySelector('#screen > .frame').dataset.pauseMs")
            shown = [entry[0] for entry in log]
            if motion == "reduce":
                check(shown == ["1"], "reduced motion shows only the last frame: %s" % shown)
            elif check(shown == ["1", "0", "1"], "the document's last frame, then frames 1 and "
                       "2 in turn: %s" % shown):
                check(log[2][1] - log[1][1] >= pause - 1,
                      "frame 1 stays its pause of %d ms: %.1f" % (pause, log[2][1] - log[1][1]))
        check(pause >= 100, "the fixture's overlay pause is long enough to see: %d ms" % pause)
    finally:
        browser.motion("reduce")
        browser.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                       {"identifier": script["identifier"]})


def check_screenshot_cells(browser, site, work):
    """(6) In a screenshot, the frame's corners and a link lie in the pixels of their cells."""
    state = browser.open(site + "index.html")
    geometry = browser.driver.execute_script(GEOMETRY)
    shot = Image.open(io.BytesIO(browser.driver.get_screenshot_as_png())).convert("RGB")
    shot.save(os.path.join(work, "index.png"))
    scale = geometry["ratio"]
    cells = browser.driver.execute_script(CELLS)

    def box(row, col):
        left, top, width, height = geometry["rows"][row - 1]
        w = width / 80
        return (int((left + (col - 1) * w) * scale), int(top * scale),
                int((left + col * w) * scale), int((top + height) * scale))

    def colours(row, col, inset=0):
        left, top, right, bottom = box(row, col)
        region = shot.crop((left + inset, top + inset, right - inset, bottom - inset))
        return {pixel for pixel in region.getdata()}

    def colour_of(row, col):
        ch, fore, back = cells[row - 1][col - 1][:3]
        return rgb(fore), rgb(back)

    top, left, bottom, right = state["window"]
    corners = [(top - 1, left - 1), (top - 1, right + 1), (bottom + 1, left - 1),
               (bottom + 1, right + 1)]
    for row, col in corners:
        fore, back = colour_of(row, col)
        inside = colours(row, col)
        check(fore in inside and back in inside,
              "corner %d,%d: its cell shows the frame colour %s on %s" % (row, col, fore, back))
        # The corner's lines reach the cell beside it and the one above or below it.
        beside = col + 1 if col == left - 1 else col - 1
        upright = row + 1 if row == top - 1 else row - 1
        if cells[row - 1][beside - 1][0] in "═─█▀▄":
            check(fore in colours(row, beside), "corner %d,%d joins the frame beside it" % (row, col))
        if cells[upright - 1][col - 1][0] in "║│█":
            check(fore in colours(upright, col), "corner %d,%d joins the frame below/above" %
                  (row, col))
        # Outside the window the screen is what the viewer starts on: no frame colour there.
        away = col - 1 if col == left - 1 else col + 1
        if 1 <= away <= 80 and colour_of(row, away)[0] != fore and colour_of(row, away)[1] != fore:
            check(fore not in colours(row, away, 1),
                  "corner %d,%d: the frame colour stays out of the cell beside it" % (row, col))
    # The frame's left side and bottom are unbroken lines: every pixel row (column) between the
    # corners' middles holds the frame colour, so the box-drawing characters join. (Where two
    # glyphs overlap, anti-aliasing may paint the colour a shade off.)
    fore = colour_of(top - 1, left - 1)[0]

    def near(pixels):
        return any(sum(abs(a - b) for a, b in zip(pixel, fore)) <= 48 for pixel in pixels)

    x0, y_start = box(top - 1, left - 1)[0], (box(top - 1, left - 1)[1] + box(top - 1, left - 1)[3]) // 2
    x1, y_end = box(top - 1, left - 1)[2], (box(bottom + 1, left - 1)[1] + box(bottom + 1, left - 1)[3]) // 2
    gaps = [y for y in range(y_start, y_end)
            if not near({shot.getpixel((x, y)) for x in range(x0, x1)})]
    check(not gaps, "the frame's left side has no gaps: pixel rows %s" % gaps[:5])
    y0, y1 = box(bottom + 1, left - 1)[1], box(bottom + 1, left - 1)[3]
    end = left
    while end <= right + 1 and cells[bottom][end - 1][0] in "╝═┘─":
        end += 1
    x_start = (box(bottom + 1, left - 1)[0] + box(bottom + 1, left - 1)[2]) // 2
    x_end = (box(bottom + 1, end - 1)[0] + box(bottom + 1, end - 1)[2]) // 2
    gaps = [x for x in range(x_start, x_end)
            if not near({shot.getpixel((x, y)) for y in range(y0, y1)})]
    check(end - left > 10 and not gaps, "the frame's bottom has no gaps: pixel columns %s" %
          gaps[:5])

    link = [l for l in state["links"] if l["current"]][0]
    fore, back = colour_of(link["row"], link["col"])
    # The link's text is drawn inside its cells and fills them from the first to the last.
    first_box, last_box = box(link["row"], link["col"]), box(link["row"], link["col"] + link["len"] - 1)
    around = shot.crop((box(link["row"], link["col"] - 2)[0], first_box[1],
                        box(link["row"], link["col"] + link["len"] + 1)[2], first_box[3]))
    ink = [x for x in range(around.width) for y in range(around.height)
           if around.getpixel((x, y)) == fore]
    if check(ink, "the link's text is in its colour %s" % (fore,)):
        ink_left = min(ink) + box(link["row"], link["col"] - 2)[0]
        ink_right = max(ink) + box(link["row"], link["col"] - 2)[0]
        cell = first_box[2] - first_box[0]
        check(first_box[0] <= ink_left < first_box[0] + cell and
              last_box[2] - cell <= ink_right < last_box[2],
              "the link's text ink %d-%d lies in its cells %d-%d" %
              (ink_left, ink_right, first_box[0], last_box[2]))
    first = colours(link["row"], link["col"])
    check(back in first and fore in first, "the selected link's first cell shows %s on %s" %
          (fore, back))
    before = colours(link["row"], link["col"] - 1, 1)
    after = colours(link["row"], link["col"] + link["len"], 1)
    check(back not in before and back not in after,
          "the cursor colour ends at the link's cells")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    quillo = os.path.abspath(sys.argv[1])
    source_dir = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(__file__))
    work = tempfile.mkdtemp(prefix="qweb")
    keep = os.environ.get("QUILLO_WEB_KEEP")
    try:
        shutil.copy(os.path.join(source_dir, "WEBTEST.HLS"), work)
        viewer = Viewer(quillo, work, "WEBTEST.HLS")
        done, _ = viewer.run("WEBTEST.HLS", "/W=site")
        if not check(done.returncode == 0, "quillo WEBTEST.HLS /W=site ends with 0: %d %s" %
                     (done.returncode, done.stdout.decode(errors="replace"))):
            return 1
        site = "file://" + os.path.join(work, "site") + "/"
        with open(os.path.join(work, "site", "search.json"), encoding="utf-8") as f:
            index = json.load(f)
        pages = index["pages"]
        categories = []
        for page in pages:
            if page["category"] not in categories:
                categories.append(page["category"])
            page["catnum"] = categories.index(page["category"]) + 1
        browser = Browser()
        try:
            for test in (lambda: check_links_lead_where_the_viewer_goes(browser, viewer, site, pages),
                         lambda: check_colours_match_the_viewer(browser, viewer, site, pages),
                         lambda: check_keys_move_as_in_the_viewer(browser, viewer, site),
                         lambda: check_search_finds_a_later_page(browser, site, pages),
                         lambda: check_markup_is_text(browser, viewer, site, pages),
                         lambda: check_screenshot_cells(browser, site, work),
                         lambda: check_specials_run_nothing(browser, site),
                         lambda: check_mono_set(browser, viewer, site),
                         lambda: check_frames_play(browser, site, pages),
                         lambda: check_effects_draw_as_the_viewer(browser, site, pages)):
                started = time.time()
                try:
                    test()
                except Exception:
                    failures.append(traceback.format_exc())
                    print("FAIL: " + traceback.format_exc())
                if os.environ.get("QUILLO_WEB_TIMES"):
                    print("%.1f s" % (time.time() - started))
            logs = [e for e in browser.driver.get_log("browser") if e.get("level") == "SEVERE"]
            check(not logs, "the pages' scripts ran without errors: %s" % logs[:3])
        finally:
            browser.close()
    finally:
        if keep:
            print("kept " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("%d viewer runs; %s" % (viewer.runs, "all checks passed" if not failures else
                                  "%d failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
