# The browser edition's first visit: the bytes sent (gzip, as a compressing server sends them) for
# the page, script, style, core and the shelf's titles, and the time from navigation to the first
# request on show with the CPU slowed 4x, beside a plain static page of the same size from the same
# server. Usage: /usr/bin/python3 bench/web_first_visit.py build/web-edition/web/page [RUNS]
import argparse
import functools
import gzip
import http.server
import os
import statistics
import tempfile
import threading
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

FIRST_VISIT = ["index.html", "style.css", "zanytales.js", "zanytales-core.js",
               "zanytales-core.wasm", "stories/shelf.json", "icon.svg", "manifest.webmanifest"]


class GzipHandler(http.server.SimpleHTTPRequestHandler):
    """Sends every file gzip-compressed, as a compressing static server would."""

    def do_GET(self):
        path = Path(self.translate_path(self.path.split("?")[0]))
        if path.is_dir():
            path = path / "index.html"
        if not path.is_file():
            self.send_error(404)
            return
        body = gzip.compress(path.read_bytes(), 6)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(str(path)))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def first_visit_bytes(folder):
    return {name: len(gzip.compress((Path(folder) / name).read_bytes(), 6)) for name in FIRST_VISIT}


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", "--window-size=360,740",
                 f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    page = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    page.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
    page.execute_cdp_cmd("Network.enable", {})
    page.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    return page


def game_first_request(page, address):
    """Milliseconds from navigation until the first story's first request is on show."""
    page.get(address + "index.html")
    WebDriverWait(page, 60, poll_frequency=0.01).until(lambda p: p.find_elements(By.CSS_SELECTOR, "#shelf button"))
    page.find_element(By.CSS_SELECTOR, "#shelf button").click()
    WebDriverWait(page, 60, poll_frequency=0.01).until(lambda p: p.find_element(By.ID, "play").is_displayed())
    return page.execute_script("return performance.now()")


def plain_first_request(page, address):
    page.get(address + "plain.html")
    WebDriverWait(page, 60, poll_frequency=0.01).until(lambda p: p.find_element(By.ID, "request").is_displayed())
    return page.execute_script("return performance.now()")


def main(folder, runs):
    sizes = first_visit_bytes(folder)
    total = sum(sizes.values())
    for name, size in sizes.items():
        print(f"{name:24} {size:8} bytes gzip")
    print(f"{'first visit':24} {total:8} bytes gzip")
    with tempfile.TemporaryDirectory() as served:
        os.symlink(Path(folder).resolve(), Path(served) / "web")
        # The plain page: the same number of bytes before compression, random-free text that
        # compresses about as the game's files do, and a request shown at once.
        raw = sum((Path(folder) / name).stat().st_size for name in FIRST_VISIT)
        filler = (Path(folder) / "zanytales-core.js").read_text(encoding="utf-8")
        text = (filler * (raw // len(filler) + 1))[:raw].replace("<", " ").replace("&", " ")
        (Path(served) / "plain.html").write_text(
            "<!DOCTYPE html><title>plain</title><p id=request>Type a noun</p><pre hidden>"
            + text + "</pre>", encoding="utf-8")
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(GzipHandler, directory=served))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        address = f"http://127.0.0.1:{server.server_address[1]}/"
        game, plain = [], []
        for run in range(runs):
            page = browser(f"{served}/profile-{run}")
            try:
                plain.append(plain_first_request(page, address))
                game.append(game_first_request(page, address + "web/"))
            finally:
                page.quit()
        server.shutdown()
    print(f"plain page: first request at {statistics.median(plain):7.0f} ms (median of {runs})")
    print(f"web edition: first request at {statistics.median(game):7.0f} ms (median of {runs}), "
          f"{statistics.median(game) / statistics.median(plain):.1f}x the plain page")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(
        description="The browser edition's first visit: its bytes sent gzip-compressed, and the "
        "time to the first request on show with the CPU slowed 4x, beside a plain static page.")
    parser.add_argument("page", help="the built page folder, such as build/web-edition/web/page")
    parser.add_argument("runs", nargs="?", type=int, default=5, help="visits of each page (5)")
    arguments = parser.parse_args()
    main(arguments.page, arguments.runs)
