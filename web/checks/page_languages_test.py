# The web edition's page in the two test languages at 360 pixels, in headless Chromium: every
# text it shows comes from the catalogue (between the test languages' ⟦ ⟧) but the story's own
# words and the players' names, none runs off the screen or over another, and right to left the
# page is mirrored while the story keeps its own direction; and a language chosen on the page is
# still spoken offline. Usage: page_languages_test.py PAGE_FOLDER SCREENSHOT_FOLDER
import functools
import http.server
import json
import sys
import tempfile
import threading
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

sys.dont_write_bytecode = True  # page_test is the source tree's: no bytecode is left there
from page_test import add_players, browser, open_shelf_story, visible, wait_for  # noqa: E402

# The language a phone is offered here: the right-to-left test one, as po/page_index.py would
# list a real one.
OFFERED = "ar@pseudo"

# The page's texts that no catalogue gives, but for the story's and the players' own words (the
# title, the tale, the shelf, names, which <bdi> isolates) and the game's name: with every
# ⟦ ⟧ taken out, innermost first, what is left may hold no letter.
UNWORDED = r"""
const data = 'h1, bdi, #story-title, #tale-title, #tale, #shelf, #player-list, #legend, select';
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
let text = '';
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const parent = node.parentElement;
  if (parent.closest(data) || !parent.checkVisibility()) continue;
  text += node.data + ' ';
}
text += document.getElementById('language').selectedOptions[0].text;
for (let before = ''; before !== text;) {
  before = text;
  text = text.replace(/⟦[^⟦⟧]*⟧/g, ' ');
}
return text.match(/\p{L}+/gu) || [];
"""

# Each visible element holding text of its own, with its box: none may leave the screen's width,
# have text running out of it, or lie over another that is neither inside it nor around it. The
# tale's answers run on within its lines, where a box is no measure: the tale is measured whole.
CROWDED = r"""
const boxes = [...document.body.querySelectorAll('*')].filter((element) =>
  element.checkVisibility() && !element.closest('.unseen, #tale span') &&
  [...element.childNodes].some((node) => node.nodeType === 3 && node.data.trim()));
const wide = innerWidth;
const faults = [];
const rects = boxes.map((element) => element.getBoundingClientRect());
boxes.forEach((element, i) => {
  const a = rects[i];
  const name = element.id || element.tagName;
  if (a.left < 0 || a.right > wide) faults.push(`${name} leaves the screen`);
  if (element.clientWidth && element.scrollWidth > element.clientWidth + 1) {
    faults.push(`${name}'s text runs out of its box`);
  }
  boxes.forEach((other, j) => {
    if (j <= i || element.contains(other) || other.contains(element)) return;
    const b = rects[j];
    const apart = a.right - 1 <= b.left || b.right - 1 <= a.left || a.bottom - 1 <= b.top ||
      b.bottom - 1 <= a.top;
    if (!apart) {
      faults.push(`${name} lies over ${other.id || other.tagName}`);
    }
  });
});
return faults;
"""


class OfferingHandler(http.server.SimpleHTTPRequestHandler):
    # The page's folder, with the test language offered while `server.up` is set; a server that
    # is down answers nothing at all.
    def do_GET(self):
        if not self.server.up.is_set():
            self.close_connection = True
            return
        if self.path == "/words/index.json":
            words = json.loads(Path(self.directory, "words", f"{OFFERED}.json").read_bytes())
            body = json.dumps([{"code": OFFERED, "name": words["name"], "dir": words["dir"]}])
            body = body.encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(OfferingHandler, directory=folder))
    server.up = threading.Event()
    server.up.set()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def check_view(page, language, view, shots):
    unworded = page.execute_script(UNWORDED)
    if unworded:
        sys.exit(f"{language} {view}: shown without the catalogue: {unworded!r}")
    crowded = page.execute_script(CROWDED)
    if crowded:
        sys.exit(f"{language} {view}: {crowded[:4]!r}")
    page.save_screenshot(f"{shots}/{language}-{view}-360.png")


def check_sides(page, language, rtl):
    # The page's direction, the add button at the form's start, and the tale in its own (English)
    # direction whichever way the page runs.
    direction = page.execute_script("return document.documentElement.dir;")
    if direction != ("rtl" if rtl else "ltr"):
        sys.exit(f"{language}: the page's direction is {direction!r}")
    button, form = page.execute_script(
        "return ['add-button', 'add-player'].map((id) => {"
        "  const box = document.getElementById(id).getBoundingClientRect();"
        "  return [box.left, box.right]; });")
    start = 1 if rtl else 0
    if abs(button[start] - form[start]) > 1:
        sys.exit(f"{language}: the add button {button} is not at the start of its form {form}")
    tale = page.execute_script(
        "return getComputedStyle(document.getElementById('tale')).direction;")
    if tale != "ltr":
        sys.exit(f"{language}: the English story is written {tale}")


def check_language(page, address, language, shots):
    page.get(f"{address}?lang={language}")
    wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button") and
             "⟦" in page.find_element(By.ID, "status").text, f"the shelf in {language}")
    add_players(page, ["Ana", "Ben"])
    check_view(page, language, "choose", shots)
    open_shelf_story(page, "Our Trip To The Zoo")
    check_view(page, language, "play", shots)
    while visible(page, "play"):
        page.find_element(By.ID, "answer").send_keys("word\n")
    wait_for(page, lambda: visible(page, "finished"), f"the finished story in {language}")
    check_view(page, language, "finished", shots)
    page.find_element(By.ID, "another").click()
    check_sides(page, language, language == "ar@pseudo")


def check_offline_choice(page, server, address):
    # Chosen on the page, the language is kept with the page, and spoken when the server is gone.
    page.get(address)
    wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
    Select(page.find_element(By.ID, "language")).select_by_value(OFFERED)
    wait_for(page, lambda: page.execute_script("return document.documentElement.dir;") == "rtl",
             "the chosen language")
    wait_for(page, lambda: page.execute_async_script(
        "caches.match('words/ar%40pseudo.json').then((kept) => arguments[0](!!kept));"),
        "the chosen word list kept")
    wait_for(page, lambda: page.execute_script("return !!navigator.serviceWorker.controller;"),
             "the service worker")
    server.up.clear()
    page.refresh()
    wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button") and
             "⟦" in page.find_element(By.ID, "status").text, "the shelf offline")
    if page.execute_script("return document.documentElement.dir;") != "rtl":
        sys.exit("offline the page forgot the language chosen")


def main(folder, shots):
    Path(shots).mkdir(parents=True, exist_ok=True)
    server = serve(folder)
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profiles:
        page = browser(360, 740, profiles + "/test-languages")
        for language in ["en@pseudo", "ar@pseudo"]:
            check_language(page, address, language, shots)
        page.quit()
        page = browser(360, 740, profiles + "/offline")
        check_offline_choice(page, server, address)
        page.quit()
    server.shutdown()
    server.server_close()
    print("both test languages worded by the catalogue, uncrowded, mirrored right to left; "
          "a chosen language spoken offline")


if __name__ == "__main__":
    main(*sys.argv[1:3])
