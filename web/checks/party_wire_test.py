#!/usr/bin/python3
# The browser edition's first visit through zanytales-party, in headless Chromium behind a
# counting proxy: asking as a phone on the home network asks (gzip) and as Chromium asks loopback
# (Brotli too), every file of the page folder crosses the wire once, page and service worker
# together, each compressed as the build's copy beside it, but the word lists of the languages the
# English page does not speak; a second visit is answered 304 alone.
# Usage: party_wire_test.py PARTY STORIES PAGE_FOLDER
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True  # the proxy is the source tree's: no bytecode is left there
from counting_proxy import HOME_NETWORK, CountingProxy  # noqa: E402

COPIES = (".gz", ".br")


def fail(message):
    sys.exit("FAIL: " + message)


def start_party(party, stories):
    host = subprocess.Popen([party, "--bind", "127.0.0.1", "--port", "0", stories],
                            stdout=subprocess.PIPE, text=True)
    join = re.match(r"Join at (http://127\.0\.0\.1:\d+/)", host.stdout.readline())
    if not join:
        host.kill()
        fail("the party did not say where to join")
    return host, join.group(1)


def browser(proxy, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", "--disable-component-update",
                 f"--user-data-dir={profile}", f"--proxy-server=http://127.0.0.1:{proxy.port}",
                 # Loopback goes to the proxy too, which Chromium otherwise takes directly.
                 "--proxy-bypass-list=<-loopback>"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    page = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    page.set_script_timeout(30)
    return page


def wait_for(page, check, what):
    try:
        return WebDriverWait(page, 30, poll_frequency=0.05).until(lambda _: check())
    except TimeoutException:
        fail("timed out waiting for " + what)


def visit(page, address):
    """Opens the page and waits for its shelf and for its service worker to be active, which is
    once the worker has kept every file."""
    page.get(address + "play/")
    wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
    page.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")


def served_name(path):
    """The name in the page folder of a path under /play/."""
    name = path.removeprefix("/play/")
    return name or "index.html"


def expected_copy(folder, name, suffixes):
    """The compressed copy the host is to send for `name` when the browser takes `suffixes`
    (in the host's order of choice), with its Content-Encoding; the file itself when none."""
    for suffix, encoding in suffixes:
        copy = folder / (name + suffix)
        if copy.exists():
            return encoding, copy.stat().st_size
    return "", (folder / name).stat().st_size


def spoken_in_english(name):
    """Whether an English page fetches the page folder's file `name`: all but the word lists,
    of which only the index of the languages offered."""
    return not name.startswith("words/") or name == "words/index.json"


def check_first_visit(answers, folder, suffixes, mode):
    files = sorted(str(path.relative_to(folder)) for path in folder.rglob("*")
                   if path.is_file() and path.suffix not in COPIES)
    files = [name for name in files if spoken_in_english(name)]
    sent = {}
    for answer in answers:
        if answer.path.startswith("/play/"):
            sent.setdefault(served_name(answer.path), []).append(answer)
    if sorted(sent) != files:
        fail(f"{mode}: the files asked for were {sorted(sent)}, not the folder's {files}")
    for name, answered in sent.items():
        # Chromium may ask again whether its copy is still the file (the page's icon is): a 304
        # sends no file.
        statuses = sorted(answer.status for answer in answered)
        if statuses.count(200) != 1 or set(statuses) - {200, 304}:
            fail(f"{mode}: {name} was answered {statuses}, not once with 200")
        wanted = expected_copy(folder, name, suffixes)
        sent_once = next(answer for answer in answered if answer.status == 200)
        got = (sent_once.encoding, sent_once.body)
        if got != wanted:
            fail(f"{mode}: {name} was sent as {got} (encoding, bytes), not {wanted}")
    played = [answer for answer in answers if answer.path.startswith("/play/")]
    print(f"{mode}: {len(files)} files, each sent once and compressed as built, and "
          f"{sum(a.status == 304 for a in played)} answers of 304: "
          f"{sum(a.wire for a in played)} bytes on the wire")


def check_second_visit(answers, mode):
    statuses = {}
    for answer in answers:
        if answer.path.startswith("/play/"):
            statuses.setdefault(served_name(answer.path), set()).add(answer.status)
    if statuses.get("index.html") != {304} or any(s != {304} for s in statuses.values()):
        fail(f"{mode}: the second visit was answered {statuses}, not 304 alone")


def main(party, stories, folder):
    folder = Path(folder)
    host, address = start_party(party, stories)
    # Chromium asks loopback for Brotli, gzip and more; a phone asks its host for gzip alone.
    modes = [("home network", HOME_NETWORK, [(".gz", "gzip")]),
             ("loopback", None, [(".br", "br"), (".gz", "gzip")])]
    try:
        with tempfile.TemporaryDirectory() as profiles:
            for mode, accepted, suffixes in modes:
                with CountingProxy(accepted) as proxy:
                    page = browser(proxy, f"{profiles}/{len(proxy.answers())}-{mode}")
                    try:
                        visit(page, address)
                        check_first_visit(proxy.answers(), folder, suffixes, mode)
                        first = len(proxy.answers())
                        visit(page, address)
                        check_second_visit(proxy.answers()[first:], mode)
                    finally:
                        page.quit()
    finally:
        host.terminate()
        host.wait()
    print("each file of the browser edition crossed the wire once, compressed, and a second "
          "visit was answered 304")


if __name__ == "__main__":
    main(*sys.argv[1:4])
