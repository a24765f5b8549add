# The browser edition's first visit through zanytales-party's own server: the bytes that cross
# the wire, counted by a proxy between Chromium and the host, asking as a phone on the home
# network asks (gzip) and as Chromium asks loopback (Brotli too), page and service worker alike;
# and the time from navigation to the first request on show with the CPU slowed 4x, beside a
# plain page of the same bytes served by the same host: as the page's own moments give it (the
# driver's click is not the page's time), and as the driver sees it.
# Usage: /usr/bin/python3 bench/web_first_visit.py build/bin/zanytales-party \
#            build/web-edition/web/page [RUNS]
import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ROOT = Path(__file__).resolve().parent.parent
sys.path[:0] = [str(ROOT / "web" / "checks"), str(ROOT / "web" / "page")]
sys.dont_write_bytecode = True  # these are the source tree's: no bytecode is left there
from compress_page import compress  # noqa: E402
from counting_proxy import HOME_NETWORK, CountingProxy  # noqa: E402
from party_wire_test import start_party  # noqa: E402

# What the page fetches before its first request is on show; the plain page holds these bytes.
FIRST_VISIT = ["index.html", "style.css", "words.js", "zanytales.js", "zanytales-core.js",
               "zanytales-core.wasm", "stories/shelf.json", "words/index.json", "icon.svg",
               "manifest.webmanifest"]


def plain_page(folder):
    """plain.html: the first visit's bytes, every one a character of the page's text (markup's
    own characters blanked), after a request shown at once; compressed as the build compresses."""
    text = b"".join((folder / name).read_bytes() for name in FIRST_VISIT)
    text = re.sub(rb"[<&\r\0]", b" ", text)
    path = folder / "plain.html"
    path.write_bytes(b"<!DOCTYPE html><meta charset=windows-1252><title>plain</title>"
                     b"<p id=request>Type a noun</p><pre hidden>" + text + b"</pre>")
    compress(path, shutil.which("zopfli"), shutil.which("brotli"))


def party_beside(party, folder, work):
    """A copy of `party` in WORK/bin, which serves WORK/web-edition/web/page, a copy of `folder`
    with the plain page beside the game's: zanytales-party looks for its page there."""
    (work / "bin").mkdir()
    shutil.copy2(party, work / "bin" / "zanytales-party")
    page = work / "web-edition" / "web" / "page"
    shutil.copytree(folder, page)
    plain_page(page)
    return work / "bin" / "zanytales-party", page


def browser(profile, proxy=None):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
             "--disable-background-networking", "--disable-component-update",
             "--window-size=360,740", f"--user-data-dir={profile}"]
    if proxy:
        flags += [f"--proxy-server=http://127.0.0.1:{proxy.port}",
                  "--proxy-bypass-list=<-loopback>"]
    for flag in flags:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    page = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    page.set_script_timeout(60)
    page.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
    page.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NOTE_TIMES})
    return page


# Run in each page before its own scripts: notes performance.now() at the frame after each of
# these is on show, and at the first click, so that the driver's own round trips are not timed.
NOTE_TIMES = """
window.benchTimes = {};
const watched = [['shelf', '#shelf button'], ['request', '#play:not([hidden]), #request']];
new MutationObserver(() => {
  for (const [name, selector] of watched) {
    if (name in benchTimes || !document.querySelector(selector)) continue;
    benchTimes[name] = null;
    requestAnimationFrame(() => { benchTimes[name] = performance.now(); });
  }
}).observe(document, {subtree: true, childList: true, attributes: true});
document.addEventListener('click', () => { benchTimes.click ??= performance.now(); }, true);
"""


def wait(page, check):
    return WebDriverWait(page, 60, poll_frequency=0.01).until(lambda p: check())


def noted(page, name):
    return wait(page, lambda: page.execute_script(f"return window.benchTimes.{name}"))


def game_first_request(page, address):
    """Milliseconds to the first story's first request on show: as the page takes them (to the
    shelf on show, and from the click to the request), and as the driver sees them."""
    page.get(address)
    wait(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"))
    page.find_element(By.CSS_SELECTOR, "#shelf button").click()
    wait(page, lambda: page.find_element(By.ID, "play").is_displayed())
    seen = page.execute_script("return performance.now()")
    own = noted(page, "shelf") + noted(page, "request") - noted(page, "click")
    return own, seen


def plain_first_request(page, address):
    page.get(address + "plain.html")
    wait(page, lambda: page.find_element(By.ID, "request").is_displayed())
    seen = page.execute_script("return performance.now()")
    return noted(page, "request"), seen


def bytes_on_the_wire(address, profiles, accepted, mode):
    """One first visit through the counting proxy, once its service worker is active."""
    with CountingProxy(accepted) as proxy:
        page = browser(f"{profiles}/wire-{mode.split()[0]}", proxy)
        try:
            game_first_request(page, address)
            page.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
        finally:
            page.quit()
        answers = [a for a in proxy.answers() if a.path.startswith("/play/")]
    # The worker and the stories no one has played yet are kept for play without the network.
    offline = [a for a in answers if a.path.endswith(".ZTB") or a.path.endswith("/sw.js")]
    needed = [a for a in answers if a not in offline]
    print(f"\n{mode}: file, status, encoding, bytes on the wire")
    for answer in answers:
        print(f"  {answer.path:34} {answer.status} {answer.encoding or '-':5} {answer.wire:8}")
    print(f"  the files the first request needs {sum(a.wire for a in needed):8} bytes "
          f"({len(needed)} answers)")
    print(f"  the worker and the stories kept   {sum(a.wire for a in offline):8} bytes "
          f"({len(offline)} answers)")
    print(f"  the first visit in all            {sum(a.wire for a in answers):8} bytes")


def main(party, folder, runs):
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        party, page_folder = party_beside(Path(party), Path(folder), work)
        host, address = start_party(party, str(page_folder / "stories"))
        address += "play/"
        try:
            for mode, accepted in [("home network (gzip)", HOME_NETWORK),
                                   ("loopback (Brotli)", None)]:
                bytes_on_the_wire(address, work, accepted, mode)
            game, plain = [], []
            for run in range(runs):
                page = browser(f"{work}/profile-{run}")
                try:
                    plain.append(plain_first_request(page, address))
                    game.append(game_first_request(page, address))
                finally:
                    page.quit()
        finally:
            host.terminate()
            host.wait()
    for way, column in [("as the page takes it", 0), ("as the driver sees it", 1)]:
        plain_ms = statistics.median(times[column] for times in plain)
        game_ms = statistics.median(times[column] for times in game)
        print(f"\nthe first request on show, {way} (median of {runs}):")
        print(f"  plain page  {plain_ms:6.0f} ms "
              f"({', '.join(f'{times[column]:.0f}' for times in plain)})")
        print(f"  web edition {game_ms:6.0f} ms "
              f"({', '.join(f'{times[column]:.0f}' for times in game)}), "
              f"{game_ms / plain_ms:.1f}x the plain page")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(
        description="The browser edition's first visit through zanytales-party: its bytes on "
        "the wire, and the time to the first request on show with the CPU slowed 4x, beside a "
        "plain page of the same bytes.")
    parser.add_argument("party", help="zanytales-party, such as build/bin/zanytales-party")
    parser.add_argument("page", help="the built page folder, such as build/web-edition/web/page")
    parser.add_argument("runs", nargs="?", type=int, default=9, help="visits of each page (9)")
    arguments = parser.parse_args()
    main(arguments.party, arguments.page, arguments.runs)
