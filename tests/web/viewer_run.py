"""quillo's viewer on the headless PC: a help file shown with a key script, and the screens
it dumps, to hold the web pages against."""

import os
import subprocess


class Viewer:
    """Runs quillo's viewer on the compiled fixture with a key script and reads its dumps."""

    def __init__(self, quillo, folder, source):
        self.quillo, self.folder, self.source = quillo, folder, source
        self.runs = 0

    def environment(self, keys, dump):
        env = {k: v for k, v in os.environ.items() if not k.startswith("PCHOST_")}
        env.update(PCHOST_DISPLAY="headless", PCHOST_KEYS=keys, PCHOST_DUMP=dump,
                   PCHOST_DRIVE_C=self.folder)
        return env

    def run(self, *arguments, keys="", adapter="ega"):
        dump = os.path.join(self.folder, "run%d.dump" % self.runs)
        self.runs += 1
        done = subprocess.run([self.quillo] + list(arguments), cwd=self.folder,
                              env=dict(self.environment(keys, dump), PCHOST_ADAPTER=adapter),
                              stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=60)
        return done, dump

    def screens(self, keys, adapter="ega"):
        """The screens at each <dump> in `keys` (typed into the viewer of the fixture)."""
        done, dump = self.run(self.source, "/dr", keys=keys, adapter=adapter)
        shots = []
        n = 1
        while os.path.exists("%s.%d" % (dump, n)):
            shots.append(read_dump("%s.%d" % (dump, n)))
            n += 1
        if not shots:
            raise RuntimeError("the viewer wrote no dump: " + done.stdout.decode(errors="replace"))
        return shots

    def screen(self, keys, adapter="ega"):
        return self.screens(keys + "<dump>", adapter)[-1]


def read_dump(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    at = lines.index("screen:")
    text = [line.ljust(80)[:80] for line in lines[at + 1:at + 26]]
    at = lines.index("attributes:")
    attributes = [[int(line[c:c + 2], 16) for c in range(0, 160, 2)]
                  for line in lines[at + 1:at + 26]]
    return {"text": text, "attributes": attributes}


def keys_to(category, page):
    """Viewer keys from the start of the fixture to a page: Ctrl-N to the category, PgDn on."""
    return "<C-n>" * (category - 1) + "<PgDn>" * (page - 1)


def interior(rows, window):
    top, left, bottom, right = window
    return [row[left - 1:right] for row in rows[top - 1:bottom]]


def selected_in_dump(screen, cursor, links):
    """The link the viewer shows in the cursor colour, by the web page's link positions."""
    for link in links:
        row = screen["attributes"][link["row"] - 1]
        if all(row[c] == cursor for c in range(link["col"] - 1, link["col"] - 1 + link["len"])):
            return link["k"]
    return 0
