// The page script of a help site: the viewer's keys, its link cursor, frames and effects, the
// Mono toggle and the search over all pages. Plain script, nothing fetched: it works from file://.
(function () {
  "use strict";

  var screen = document.getElementById("screen");
  if (!screen) return;
  var data = screen.dataset;
  var site = document.body.getAttribute("data-site") || "";
  var root = document.documentElement;
  var reducedMotion = window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)");

  // ---- Storage (may be unavailable: private windows, some file:// setups) ----

  function load(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }
  function save(key, value) {
    try {
      window.localStorage.setItem(key, value);
    } catch (e) {
      /* the setting lasts for this page only */
    }
  }
  function loadSession(key) {
    try {
      return window.sessionStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }
  function saveSession(key, value) {
    try {
      window.sessionStorage.setItem(key, value);
    } catch (e) {
      /* nothing to keep it in */
    }
  }

  // A page of this site, as the site writes its names; anything else is never followed.
  function isPageName(name) {
    return typeof name === "string" && /^([a-z0-9_-]+-[0-9]+|index)\.html$/.test(name);
  }

  // ---- Moving between pages ----

  // Jumps that the viewer keeps in its history add a browser history entry; moves within a
  // category and between categories replace the current one, as the viewer's Backspace skips
  // them.
  function go(name, keepInHistory) {
    if (!isPageName(name) || name === data.file) return;
    leaving();
    saveSession(depthKey, String(keepInHistory ? depth + 1 : depth));
    if (keepInHistory) window.location.assign(name);
    else window.location.replace(name);
  }

  // How many of the site's own history entries lie behind this one, so that Backspace, like the
  // viewer's, goes back only within the help and does nothing on the first page seen.
  var depthKey = "quillo:depth";
  var depth = (function () {
    var state = window.history.state;
    if (state && typeof state.quilloDepth === "number") return state.quilloDepth;
    var handed = Number(loadSession(depthKey));
    try {
      window.sessionStorage.removeItem(depthKey);
    } catch (e) {
      /* nothing was kept */
    }
    return handed > 0 ? handed : 0;
  })();

  function back() {
    if (depth > 0) window.history.back();
  }

  // ---- Frames: the last one is in the document; with motion allowed they play in turn ----

  var frames = Array.prototype.slice.call(screen.querySelectorAll(":scope > .frame"));
  var lastFrame = frames[frames.length - 1] || screen;
  var playing = null;

  function showOnly(frame) {
    frames.forEach(function (f) {
      f.hidden = f !== frame;
    });
  }

  function cellSize() {
    var shown = frames.filter(function (f) {
      return !f.hidden;
    })[0];
    var row = (shown || screen).querySelector(".row");
    var rect = (row || screen).getBoundingClientRect();
    return { width: rect.width / 80, height: rect.height };
  }

  function windowBox() {
    var parts = (data.window || "").split(",").map(Number);
    if (parts.length !== 4 || parts.some(isNaN)) return null;
    return { top: parts[0], left: parts[1], bottom: parts[2], right: parts[3] };
  }

  // The interior columns (or rows) still hidden after `done` steps of the effect, as runs
  // [from, to] (1-based within the interior).
  function hiddenRuns(effect, size, done) {
    var runs = [];
    if (done >= size) return runs;
    switch (effect) {
      case "rows-down":
      case "columns-right":
        runs.push([done + 1, size]);
        break;
      case "rows-up":
      case "columns-left":
        runs.push([1, size - done]);
        break;
      case "columns-inwards":
        // Steps take 1, W, 2, W-1, ...: the middle stays hidden.
        runs.push([Math.ceil(done / 2) + 1, size - Math.floor(done / 2)]);
        break;
      case "columns-outwards": {
        // The same order backwards: the middle first, the edges last.
        var order = [];
        for (var l = 1, r = size; l <= r; ++l, --r) {
          order.push(l);
          if (r !== l) order.push(r);
        }
        order.reverse();
        var shown = {};
        order.slice(0, done).forEach(function (c) {
          shown[c] = true;
        });
        var start = 0;
        for (var c = 1; c <= size + 1; ++c) {
          if (c <= size && !shown[c]) {
            if (!start) start = c;
          } else if (start) {
            runs.push([start, c - 1]);
            start = 0;
          }
        }
        break;
      }
      default:
        break;
    }
    return runs;
  }

  function effectSteps(effect, box) {
    var byRows = effect === "rows-down" || effect === "rows-up";
    return byRows ? box.bottom - box.top + 1 : box.right - box.left + 1;
  }

  function drawCovers(effect, box, done, background) {
    clearCovers();
    var byRows = effect === "rows-down" || effect === "rows-up";
    var size = effectSteps(effect, box);
    var cell = cellSize();
    hiddenRuns(effect, size, done).forEach(function (run) {
      var cover = document.createElement("div");
      cover.className = "effect-cover " + background;
      var top = box.top, bottom = box.bottom, left = box.left, right = box.right;
      if (byRows) {
        top = box.top + run[0] - 1;
        bottom = box.top + run[1] - 1;
      } else {
        left = box.left + run[0] - 1;
        right = box.left + run[1] - 1;
      }
      cover.style.top = (top - 1) * cell.height + "px";
      cover.style.left = (left - 1) * cell.width + "px";
      cover.style.height = (bottom - top + 1) * cell.height + "px";
      cover.style.width = (right - left + 1) * cell.width + "px";
      screen.appendChild(cover);
    });
  }

  function clearCovers() {
    Array.prototype.forEach.call(screen.querySelectorAll(".effect-cover"), function (c) {
      c.remove();
    });
  }

  // What lies under the window before the effect draws it: the screen's own background.
  function screenBackground(frame) {
    var first = frame.querySelector(".row > *");
    if (!first) return "b0 n0";
    var kept = first.className.split(/\s+/).filter(function (c) {
      return /^[bn][0-9a-f]$/.test(c);
    });
    return kept.join(" ") || "b0 n0";
  }

  function finishPlaying() {
    if (!playing) return;
    window.clearTimeout(playing.timer);
    playing = null;
    clearCovers();
    showOnly(lastFrame);
  }

  function play() {
    var effect = data.effect || "none";
    var box = windowBox();
    var stepMs = Math.max(0, Number(data.stepMs) || 0);
    var animated = effect !== "none" && box;
    if (reducedMotion && reducedMotion.matches) return;
    if (frames.length < 2 && !animated) return;

    playing = { timer: 0 };
    var index = 0, step = 0;
    var steps = animated ? effectSteps(effect, box) : 0;
    var background = screenBackground(frames[0]);

    function later(ms, next) {
      if (!playing) return;
      playing.timer = window.setTimeout(next, ms);
    }
    function showFrame() {
      if (!playing) return;
      showOnly(frames[index]);
      if (index === 0 && animated) {
        step = 0;
        drawCovers(effect, box, step, background);
        later(stepMs, effectStep);
      } else {
        afterFrame();
      }
    }
    function effectStep() {
      step += 1;
      drawCovers(effect, box, step, background);
      if (step < steps) later(stepMs, effectStep);
      else later(stepMs, afterFrame);
    }
    function afterFrame() {
      if (!playing) return;
      clearCovers();
      if (index + 1 >= frames.length) {
        finishPlaying();
        return;
      }
      var pause = Math.max(0, Number(frames[index].dataset.pauseMs) || 0);
      index += 1;
      later(pause, showFrame);
    }
    showFrame();
  }

  // ---- Links and the link cursor ----

  function collectLinks() {
    var byNumber = {};
    // The links of the last frame are the page's link table; earlier frames fill gaps.
    frames
      .slice()
      .reverse()
      .forEach(function (frame) {
        Array.prototype.forEach.call(frame.querySelectorAll("[data-link]"), function (el) {
          var k = Number(el.getAttribute("data-link"));
          if (k >= 1 && !byNumber[k]) byNumber[k] = el;
        });
      });
    if (!frames.length) {
      Array.prototype.forEach.call(screen.querySelectorAll("[data-link]"), function (el) {
        var k = Number(el.getAttribute("data-link"));
        if (k >= 1 && !byNumber[k]) byNumber[k] = el;
      });
    }
    var list = [];
    Object.keys(byNumber)
      .map(Number)
      .sort(function (a, b) {
        return a - b;
      })
      .forEach(function (k) {
        var el = byNumber[k];
        list.push({
          element: el,
          row: Number(el.getAttribute("data-row")) || 0,
          column: Number(el.getAttribute("data-col")) || 0,
          text: el.textContent || "",
          classes: el.className,
        });
      });
    return list;
  }

  var links = collectLinks();
  var brightBackgrounds = !!screen.querySelector(".b8,.b9,.ba,.bb,.bc,.bd,.be,.bf");
  var selected = 0; // 1-based; 0 when the page has no links

  // The classes that draw a cell in attribute `hex` (two hex digits) of one colour set.
  function attributeClasses(hex, fore, back) {
    var value = parseInt(hex, 16);
    if (isNaN(value)) return null;
    var background = value >> 4;
    var blink = false;
    if (!brightBackgrounds && background >= 8) {
      background -= 8;
      blink = true;
    }
    return {
      classes: [fore + (value & 15).toString(16), back + background.toString(16)],
      blink: blink,
    };
  }

  function cursorClasses(link) {
    var colour = attributeClasses(data.cursor || "", "f", "b");
    var mono = attributeClasses(data.cursorMono || data.cursor || "", "m", "n");
    if (!colour || !mono) return link.classes;
    var kept = link.classes.split(/\s+/).filter(function (c) {
      return c && !/^[fbmn][0-9a-f]$/.test(c) && c !== "k";
    });
    kept = kept.concat(colour.classes, mono.classes);
    if (colour.blink) kept.push("k");
    return kept.join(" ");
  }

  function drawLink(k, asCursor) {
    var link = links[k - 1];
    if (!link) return;
    link.element.className = asCursor ? cursorClasses(link) : link.classes;
    if (asCursor) link.element.setAttribute("aria-current", "true");
    else link.element.removeAttribute("aria-current");
  }

  function select(k) {
    if (!links.length || k < 1 || k > links.length || k === selected) return;
    if (selected) drawLink(selected, false);
    selected = k;
    drawLink(selected, true);
    saveSession(selectionKey, String(selected));
    // Browsers throttle history changes, so a held arrow key updates the URL now and then.
    window.clearTimeout(urlTimer);
    urlTimer = window.setTimeout(rememberSelection, 250);
  }

  // The viewer keeps each page's selected link for the visit: here for the browser tab's session,
  // and in the URL so that Back finds it too.
  var selectionKey = "quillo:" + site + ":link:" + (data.file || "");
  var urlTimer = 0;
  function rememberSelection() {
    window.clearTimeout(urlTimer);
    if (!selected) return;
    saveSession(selectionKey, String(selected));
    try {
      window.history.replaceState({ quilloDepth: depth }, "", "#link-" + selected);
    } catch (e) {
      /* some file:// setups refuse; the selection is then not kept */
    }
  }

  function leaving() {
    rememberSelection();
  }
  window.addEventListener("pagehide", rememberSelection);

  // A letter selects the next link whose text holds it as a capital, as the viewer does.
  function linkWithLetter(letter) {
    var count = links.length;
    if (count <= 1) return selected;
    var capital = letter.toUpperCase();
    for (var l = selected + 1; l <= count; ++l) if (links[l - 1].text.indexOf(capital) >= 0) return l;
    for (l = 1; l <= selected; ++l) if (links[l - 1].text.indexOf(capital) >= 0) return l;
    return selected;
  }

  // Down: the first link on a lower row, then along that row while the next link starts at or
  // left of the column we came from.
  function linkBelow() {
    if (!selected) return 0;
    var count = links.length;
    var row = links[selected - 1].row, column = links[selected - 1].column;
    var l = selected + 1;
    while (l <= count && links[l - 1].row <= row) ++l;
    if (l > count) return selected;
    while (l < count && links[l].row === links[l - 1].row && links[l].column <= column) ++l;
    return l;
  }

  // Up: the nearest link on a higher row, then back along that row while the link before it
  // starts at or right of the column we came from.
  function linkAbove() {
    if (!selected) return 0;
    var row = links[selected - 1].row, column = links[selected - 1].column;
    var l = selected - 1;
    while (l >= 1 && links[l - 1].row >= row) --l;
    if (l < 1) return selected;
    while (l > 1 && links[l - 2].row === links[l - 1].row && links[l - 2].column >= column) --l;
    return l;
  }

  function follow(k) {
    var link = links[k - 1];
    if (!link) return;
    var el = link.element;
    var special = el.getAttribute("data-special");
    if (special === "print") {
      window.print();
      return;
    }
    if (special === "back") {
      back();
      return;
    }
    // DOS commands and other functions do nothing on the web; a command says so.
    if (special === "dos") say(el.getAttribute("title") || "");
    if (special) return;
    var target = el.getAttribute("href") || "";
    go(target, true);
  }

  // ---- Bookmarks: ten places per site, kept in localStorage ----

  function bookmarkKey(n) {
    return "quillo:" + site + ":bookmark:" + n;
  }
  function keepBookmark(n) {
    save(bookmarkKey(n), data.file || "");
    say("Bookmark " + n + " kept.");
  }
  // Whether bookmark n is set: an unset one leaves the key to the browser (Ctrl-F5 reloads,
  // Ctrl-0 resets the zoom).
  function recallBookmark(n) {
    var name = load(bookmarkKey(n));
    if (!isPageName(name)) return false;
    go(name, true);
    return true;
  }

  // ---- Mono toggle ----

  var monoKey = "quillo:mono";
  var bar = document.createElement("div");
  bar.className = "quillo-bar";
  var monoButton = document.createElement("button");
  monoButton.type = "button";
  monoButton.textContent = "Mono";
  monoButton.title = "Show the monochrome colour set";
  var searchButton = document.createElement("button");
  searchButton.type = "button";
  searchButton.textContent = "Search";
  searchButton.title = "Search all pages (F3 or /)";
  var status = document.createElement("span");
  status.className = "keys";
  status.setAttribute("role", "status");
  bar.appendChild(monoButton);
  bar.appendChild(searchButton);
  bar.appendChild(keyList());
  bar.appendChild(status);

  // The keys, with the stand-ins for those a browser keeps for itself (Ctrl-N, Ctrl-PgUp/PgDn,
  // Ctrl-1..8 and, on some systems, Alt-1..8 never reach a page).
  function keyList() {
    var keys = [
      ["Arrows, Tab", "select a link"],
      ["Enter", "follow it"],
      ["Backspace", "back"],
      ["a letter", "the next link with that capital"],
      ["PgUp, PgDn", "page before, after"],
      ["Ctrl-Home, Ctrl-End", "first, last page (also Ctrl-PgUp, Ctrl-PgDn)"],
      ["> <", "next, previous category (also Ctrl-N, Ctrl-P)"],
      ["F1", "contents"],
      ["F3 or /", "find in all pages"],
      ["F4", "find the next page"],
      ["Shift-1..0", "keep bookmark 1-10 (also Alt-1..0, Alt-F1..F10)"],
      ["1..0", "go to bookmark 1-10 (also Ctrl-1..0, Ctrl-F1..F10)"],
    ];
    var details = document.createElement("details");
    var summary = document.createElement("summary");
    summary.textContent = "Keys";
    details.appendChild(summary);
    var list = document.createElement("dl");
    keys.forEach(function (pair) {
      var term = document.createElement("dt");
      term.textContent = pair[0];
      var what = document.createElement("dd");
      what.textContent = pair[1];
      list.appendChild(term);
      list.appendChild(what);
    });
    details.appendChild(list);
    return details;
  }

  function monoShown() {
    if (root.classList.contains("mono")) return true;
    if (root.classList.contains("colour")) return false;
    return !!(window.matchMedia && window.matchMedia("(prefers-contrast: more)").matches);
  }
  function applyMono(setting) {
    root.classList.toggle("mono", setting === "on");
    root.classList.toggle("colour", setting === "off");
    monoButton.setAttribute("aria-pressed", monoShown() ? "true" : "false");
  }
  monoButton.addEventListener("click", function () {
    var setting = monoShown() ? "off" : "on";
    save(monoKey, setting);
    applyMono(setting);
  });
  applyMono(load(monoKey));

  var sayTimer = 0;
  function say(text) {
    status.textContent = text;
    window.clearTimeout(sayTimer);
    sayTimer = window.setTimeout(function () {
      status.textContent = "";
    }, 3000);
  }

  // ---- Search over all pages (search.js, loaded when first needed) ----

  var searchKey = "quillo:" + site + ":search";
  var box = null;

  function withIndex(then) {
    if (window.quilloSearchIndex) {
      then(window.quilloSearchIndex);
      return;
    }
    var script = document.createElement("script");
    script.src = "search.js";
    script.onload = function () {
      if (window.quilloSearchIndex) then(window.quilloSearchIndex);
      else say("The search index is missing.");
    };
    script.onerror = function () {
      say("The search index is missing.");
    };
    document.head.appendChild(script);
  }

  function matchingPages(index, text) {
    var wanted = text.toUpperCase();
    var found = [];
    if (!wanted) return found;
    (index.pages || []).forEach(function (page, at) {
      var body = String(page.text || "").toUpperCase();
      if (body.indexOf(wanted) >= 0) found.push(at);
    });
    return found;
  }

  function currentIndex(index) {
    var pages = index.pages || [];
    for (var i = 0; i < pages.length; ++i) if (pages[i].file === data.file) return i;
    return -1;
  }

  // The first page after this one holding the text, as the viewer's Find next goes; none past
  // the last page.
  function nextMatch(index, text) {
    var here = currentIndex(index);
    var found = matchingPages(index, text);
    for (var i = 0; i < found.length; ++i) if (found[i] > here) return found[i];
    return -1;
  }

  function findNext() {
    var text = loadSession(searchKey) || "";
    if (!text) {
      openSearch();
      return;
    }
    withIndex(function (index) {
      var at = nextMatch(index, text);
      if (at < 0) say("Not found: " + text);
      else go(index.pages[at].file, true);
    });
  }

  function placeBox() {
    if (!box) return;
    var rect = screen.getBoundingClientRect();
    var cell = cellSize();
    var win = windowBox() || { left: 1, right: 80 };
    box.element.style.fontSize = window.getComputedStyle(screen).fontSize;
    box.element.style.left = rect.left + window.scrollX + (win.left - 1) * cell.width + "px";
    box.element.style.top = rect.top + window.scrollY + "px";
    box.element.style.width = Math.max(40, win.right - win.left + 1) * cell.width + "px";
  }

  function closeSearch() {
    if (!box) return;
    box.element.remove();
    box = null;
  }

  function openSearch() {
    if (box) {
      box.input.focus();
      return;
    }
    var colour = attributeClasses(data.cursor || "70", "f", "b");
    var mono = attributeClasses(data.cursorMono || "70", "m", "n");
    var element = document.createElement("div");
    element.className =
      "quillo-search " + (colour ? colour.classes.join(" ") : "") + " " + (mono ? mono.classes.join(" ") : "");
    element.setAttribute("role", "search");
    var line = document.createElement("div");
    line.className = "line";
    var label = document.createElement("label");
    label.textContent = " Find: ";
    var input = document.createElement("input");
    input.type = "text";
    input.maxLength = 30;
    input.autocomplete = "off";
    input.spellcheck = false;
    input.setAttribute("aria-label", "Find in all pages");
    input.value = loadSession(searchKey) || "";
    label.appendChild(input);
    line.appendChild(label);
    var message = document.createElement("div");
    message.className = "line";
    message.setAttribute("role", "status");
    var list = document.createElement("ol");
    list.setAttribute("role", "listbox");
    element.appendChild(line);
    element.appendChild(message);
    element.appendChild(list);
    document.body.appendChild(element);
    box = { element: element, input: input, list: list, message: message, found: [], chosen: -1 };
    placeBox();
    input.focus();
    input.select();

    function chooseResult(i) {
      if (!box) return;
      var items = list.children;
      if (!items.length) return;
      box.chosen = Math.max(0, Math.min(items.length - 1, i));
      Array.prototype.forEach.call(items, function (item, n) {
        item.setAttribute("aria-selected", n === box.chosen ? "true" : "false");
      });
      items[box.chosen].scrollIntoView({ block: "nearest" });
    }

    function showResults(index) {
      if (!box) return;
      var text = input.value;
      list.textContent = "";
      box.found = matchingPages(index, text);
      box.chosen = -1;
      if (!text) {
        message.textContent = "";
        return;
      }
      message.textContent = box.found.length ? " " + box.found.length + " page(s)" : " Not found.";
      var here = currentIndex(index);
      var first = -1;
      box.found.forEach(function (at, n) {
        var page = index.pages[at];
        var item = document.createElement("li");
        item.setAttribute("role", "option");
        var a = document.createElement("a");
        a.href = isPageName(page.file) ? page.file : "#";
        a.tabIndex = -1;
        a.textContent = String(page.category || "") + " " + page.page + ": " + String(page.title || "");
        a.addEventListener("click", function (event) {
          event.preventDefault();
          saveSession(searchKey, input.value);
          go(page.file, true);
        });
        item.appendChild(a);
        list.appendChild(item);
        if (first < 0 && at > here) first = n;
      });
      if (box.found.length) chooseResult(first < 0 ? 0 : first);
    }

    withIndex(function (index) {
      box && (box.index = index);
      showResults(index);
    });
    input.addEventListener("input", function () {
      if (box && box.index) showResults(box.index);
    });
    input.addEventListener("keydown", function (event) {
      if (!box) return;
      if (event.key === "Escape") {
        event.preventDefault();
        closeSearch();
      } else if (event.key === "ArrowDown") {
        event.preventDefault();
        chooseResult(box.chosen + 1);
      } else if (event.key === "ArrowUp") {
        event.preventDefault();
        chooseResult(box.chosen - 1);
      } else if (event.key === "Enter") {
        event.preventDefault();
        saveSession(searchKey, input.value);
        if (box.index && box.chosen >= 0) {
          var page = box.index.pages[box.found[box.chosen]];
          if (page.file === data.file) closeSearch();
          else go(page.file, true);
        }
      }
      event.stopPropagation();
    });
  }

  searchButton.addEventListener("click", openSearch);
  document.addEventListener("mousedown", function (event) {
    if (box && !box.element.contains(event.target)) closeSearch();
  });

  // ---- Keys ----

  // Where the browser keeps a key for itself (Ctrl-N, Ctrl-PgUp, Ctrl-1..9, Alt-1..8 on
  // some systems), another key does the same: see the key list in the bar's title.
  function digitOf(event) {
    var m = /^Digit([0-9])$/.exec(event.code || "");
    if (!m) return 0;
    return m[1] === "0" ? 10 : Number(m[1]);
  }
  function functionKeyOf(event) {
    var m = /^F([0-9]+)$/.exec(event.key || "");
    return m ? Number(m[1]) : 0;
  }

  function onKey(event) {
    // Command-key combinations are the system's; a modifier alone is no key yet.
    if (event.defaultPrevented || event.metaKey) return;
    if (/^(Shift|Control|Alt|AltGraph|Meta|CapsLock|NumLock)$/.test(event.key)) return;
    var target = event.target;
    if (target && target.closest) {
      if (target.closest("input, textarea, select, .quillo-search")) return;
      // On the bar's buttons and the text alternative's links, Enter, Space and Tab are theirs.
      if (target.closest(".quillo-bar, .alt") && /^(Enter| |Tab)$/.test(event.key)) return;
    }
    var key = event.key;
    var ctrl = event.ctrlKey, alt = event.altKey, shift = event.shiftKey;
    var fn = functionKeyOf(event), digit = digitOf(event);
    var handled = true;
    if (playing) finishPlaying();

    if (key === "Escape" && box) closeSearch();
    else if (fn === 3 && !ctrl && !alt) openSearch();
    else if (fn === 4 && !ctrl && !alt) findNext();
    else if (key === "/" && !ctrl && !alt) openSearch();
    else if (fn >= 1 && fn <= 10 && alt && !ctrl) keepBookmark(fn);
    else if (fn >= 1 && fn <= 10 && ctrl && !alt) handled = recallBookmark(fn);
    else if (digit && alt && !ctrl) keepBookmark(digit);
    else if (digit && shift && !ctrl && !alt) keepBookmark(digit);
    else if (digit && ctrl && !alt) handled = recallBookmark(digit);
    else if (digit && !ctrl && !alt && !shift) handled = recallBookmark(digit);
    else if (fn === 1 && !ctrl && !alt) {
      // Contents: the first category, whose first page index.html is.
      if (data.category !== "1") go("index.html", true);
    } else if (key === "Enter" && !ctrl && !alt) {
      if (selected) follow(selected);
    } else if (key === "Backspace" && !ctrl && !alt) back();
    else if (key === "ArrowRight" && !ctrl && !alt) select(selected + 1);
    else if (key === "ArrowLeft" && !ctrl && !alt) select(selected - 1);
    else if (key === "ArrowDown" && !ctrl && !alt) select(linkBelow());
    else if (key === "ArrowUp" && !ctrl && !alt) select(linkAbove());
    else if (key === "Tab" && !ctrl && !alt) {
      // Tab walks the links; past the last (Shift-Tab: before the first) the browser's own
      // focus order takes over, so the bar stays reachable.
      var next = shift ? selected - 1 : selected + 1;
      if (next >= 1 && next <= links.length) select(next);
      else handled = false;
    } else if (key === "Home" && !ctrl && !alt) select(1);
    else if (key === "End" && !ctrl && !alt) select(links.length);
    else if ((key === "PageUp" || key === "Home") && ctrl && !alt) go(data.first, false);
    else if ((key === "PageDown" || key === "End") && ctrl && !alt) go(data.last, false);
    else if (key === "PageUp" && !ctrl && !alt) go(data.prev, false);
    else if (key === "PageDown" && !ctrl && !alt) go(data.next, false);
    else if (ctrl && !alt && (key === "n" || key === "N")) go(data.nextCategory, false);
    else if (ctrl && !alt && (key === "p" || key === "P")) go(data.prevCategory, false);
    else if (key === ">" && !ctrl && !alt) go(data.nextCategory, false);
    else if (key === "<" && !ctrl && !alt) go(data.prevCategory, false);
    else if (ctrl && !alt && !shift && (key === "t" || key === "T")) monoButton.click();
    else if (/^[A-Za-z]$/.test(key) && !ctrl && !alt) select(linkWithLetter(key));
    else handled = false;
    if (handled) event.preventDefault();
  }

  document.addEventListener("keydown", onKey);

  // Clicks select the link first, and specials never navigate.
  links.forEach(function (link, i) {
    link.element.addEventListener("click", function (event) {
      // Ctrl-click and the middle button open the page elsewhere, as on any link.
      if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      select(i + 1);
      follow(i + 1);
    });
  });

  // ---- The screen fits the window ----

  // The font's cell: its advance, and the height its box-drawing characters span (its ascent
  // and descent), both per pixel of font size. Rows are no taller than that, so lines join.
  var font = null;
  function measureFont() {
    var probe = document.createElement("span");
    probe.style.cssText = "position:absolute;visibility:hidden;white-space:pre;font-size:100px";
    probe.textContent = "\u2551\u2551\u2551\u2551\u2551\u2551\u2551\u2551\u2551\u2551";
    screen.appendChild(probe);
    var rect = probe.getBoundingClientRect();
    probe.remove();
    var width = rect.width / 1000, height = rect.height / 100;
    return {
      width: width > 0.3 && width < 1 ? width : 0.6,
      height: Math.min(1.15, height > 0.9 ? height : 1.15),
    };
  }

  function fit() {
    if (!font) font = measureFont();
    var width = document.documentElement.clientWidth - 16;
    var height = window.innerHeight - bar.getBoundingClientRect().height - 24;
    var byWidth = width / (80 * font.width);
    var byHeight = height / (25 * font.height);
    // Whole pixels a row, so that every row boundary falls on the same pixel edges.
    var cellHeight = Math.max(8, Math.floor(Math.min(byWidth, byHeight) * font.height));
    screen.style.fontSize = cellHeight / font.height + "px";
    screen.style.setProperty("--cell-height", cellHeight + "px");
    placeBox();
  }

  // A font without some glyph draws it from another font, whose width may differ: the rows
  // where that happens get one box per cell, so the grid stays square.
  function squareRows() {
    if (!font) return;
    var cell = font.width * parseFloat(window.getComputedStyle(screen).fontSize);
    screen.style.setProperty("--cell-width", font.width + "em");
    frames.forEach(function (frame) {
      var hidden = frame.hidden;
      frame.hidden = false;
      Array.prototype.forEach.call(frame.querySelectorAll(":scope > .row"), function (row) {
        var first = row.firstElementChild, last = row.lastElementChild;
        if (!first) return;
        var drawn = last.getBoundingClientRect().right - first.getBoundingClientRect().left;
        if (Math.abs(drawn - 80 * cell) < 1) return;
        Array.prototype.forEach.call(row.children, function (run) {
          var text = run.textContent;
          run.textContent = "";
          for (var i = 0; i < text.length; ++i) {
            var box = document.createElement("span");
            box.className = "cell";
            box.textContent = text[i];
            run.appendChild(box);
          }
        });
      });
      frame.hidden = hidden;
    });
  }

  // ---- Start ----

  screen.parentNode.insertBefore(bar, screen.nextSibling);
  fit();
  squareRows();
  window.addEventListener("resize", fit);

  var fromHash = /^#link-([0-9]+)$/.exec(window.location.hash);
  var start = fromHash ? Number(fromHash[1]) : Number(loadSession(selectionKey)) || 1;
  if (links.length) {
    selected = 0;
    start = start >= 1 && start <= links.length ? start : 1;
    selected = start;
    drawLink(selected, true);
  }
  try {
    window.history.replaceState({ quilloDepth: depth }, "", window.location.href);
  } catch (e) {
    /* Backspace then stays on this page */
  }
  play();
})();
