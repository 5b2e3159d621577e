"""Headless Chromium driven through chromedriver, with what the checks read of a help site's
page: its state, its cells as computed, its geometry, and a log of its frames and effects."""

import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

PAGE_STATE = """
const screen = document.getElementById('screen');
const frames = [...screen.querySelectorAll(':scope > .frame')];
const last = frames[frames.length - 1];
const shown = frames.filter(f => !f.hidden);
const rows = [...last.querySelectorAll(':scope > .row')];
const links = [...last.querySelectorAll('[data-link]')].map(el => ({
  k: +el.dataset.link, row: +el.dataset.row, col: +el.dataset.col, len: +el.dataset.len,
  href: el.getAttribute('href'), special: el.dataset.special || null,
  title: el.getAttribute('title'), tag: el.tagName, text: el.textContent,
  current: el.getAttribute('aria-current') === 'true'}));
return {
  file: screen.dataset.file, window: screen.dataset.window.split(',').map(Number),
  cursor: screen.dataset.cursor, frames: frames.length,
  settled: shown.length === 1 && shown[0] === last && !screen.querySelector('.effect-cover'),
  rows: rows.map(r => r.textContent), links: links, title: document.title,
  scripts: [...document.scripts].map(s => s.getAttribute('src')),
  imgs: document.images.length, altText: document.querySelector('main.alt').textContent};
"""

# Every cell of the last frame: its character, its colours as computed, and whether it blinks.
CELLS = """
document.getAnimations().forEach(a => { a.pause(); a.currentTime = 0; });
const frames = [...document.querySelectorAll('#screen > .frame')];
const last = frames[frames.length - 1];
const out = [];
for (const row of last.querySelectorAll(':scope > .row')) {
  const cells = [];
  for (const run of row.children) {
    const style = getComputedStyle(run);
    for (const ch of run.textContent)
      cells.push([ch, style.color, style.backgroundColor, run.classList.contains('k'),
                  style.animationName, run.className]);
  }
  out.push(cells);
}
return out;
"""

# The pixel rectangle of each row of the last frame, and the screen's cell width.
GEOMETRY = """
const frames = [...document.querySelectorAll('#screen > .frame')];
const rows = [...frames[frames.length - 1].querySelectorAll(':scope > .row')];
return {rows: rows.map(r => { const b = r.getBoundingClientRect();
                              return [b.left, b.top, b.width, b.height]; }),
        ratio: window.devicePixelRatio};
"""


def rgb(css):
    inside = css[css.index("(") + 1:css.index(")")].split(",")
    return tuple(int(float(v)) for v in inside[:3])


class Browser:
    def __init__(self):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--window-size=1280,900",
                         "--force-device-scale-factor=1", "--hide-scrollbars"):
            options.add_argument(argument)
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_page_load_timeout(30)
        self.motion("reduce")

    def motion(self, preference):
        """Pages play their frames and effects only for checks that ask for motion: the others
        then need not wait for them."""
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": preference}]})

    def close(self):
        self.driver.quit()

    def open(self, url):
        """Loads a page as a new visit would see it: no selection kept from earlier checks."""
        if self.driver.current_url.startswith("file:"):
            # The page keeps its selection as it goes (pagehide): clear after that.
            self.driver.execute_script("sessionStorage.clear();"
                                       "addEventListener('pagehide', () => sessionStorage.clear());")
        self.driver.get(url)
        return self.settled()

    def state(self):
        return self.driver.execute_script(PAGE_STATE)

    def settled(self, timeout=10):
        deadline = time.time() + timeout
        while True:
            try:
                state = self.state()
                if state["settled"]:
                    return state
            except Exception:  # the document is being replaced
                pass
            if time.time() > deadline:
                raise RuntimeError("the page did not settle: " + self.driver.current_url)
            time.sleep(0.05)

    def keys(self, *keys):
        chain = ActionChains(self.driver)
        for key in keys:
            if isinstance(key, tuple):  # (modifier, key)
                chain.key_down(key[0]).send_keys(key[1]).key_up(key[0])
            else:
                chain.send_keys(key)
        chain.perform()

    def page_name(self):
        url = self.driver.current_url.split("#")[0]
        return url.rsplit("/", 1)[-1]

    def wait_for_page(self, name, timeout=10):
        deadline = time.time() + timeout
        while self.page_name() != name:
            if time.time() > deadline:
                return None
            time.sleep(0.05)
        return self.settled()


# Before any script of the page: a log of which frame shows, and when.
FRAME_LOG = """
window.frameLog = [];
new MutationObserver(() => {
  const frames = [...document.querySelectorAll('#screen > .frame')];
  const shown = frames.map((f, i) => f.hidden ? -1 : i).filter(i => i >= 0).join(',');
  const log = window.frameLog;
  if (frames.length && shown && (!log.length || log[log.length - 1][0] !== shown))
    log.push([shown, performance.now()]);
  const covers = [...document.querySelectorAll('.effect-cover')].map(c =>
    [c.style.top, c.style.left, c.style.height, c.style.width].map(parseFloat));
  const last = window.coverLog[window.coverLog.length - 1];
  if (JSON.stringify(covers) !== JSON.stringify(last)) window.coverLog.push(covers);
}).observe(document, {subtree: true, childList: true, attributes: true,
                      attributeFilter: ['hidden']});
window.coverLog = [];
"""
