# Plays the web edition's page in headless Chromium: a sample story alone and together to the end,
# a faulty file with its line and column, a reload with the server stopped, no console error, and
# screenshots at 360 and 1920 pixels, no page wider than its screen.
# Usage: page_test.py PAGE_FOLDER SCREENSHOT_FOLDER
import functools
import http.server
import os
import sys
import tempfile
import threading
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'"


class PageHandler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Content-Security-Policy", CSP)
        super().end_headers()

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(PageHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(width, height, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", f"--window-size={width},{height}",
                 f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    page = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # A headless window is at least 500 pixels wide: the page is drawn at the width asked, as on a
    # phone when it is narrow.
    page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 1,
                          "mobile": width < 800})
    return page


def wait_for(page, check, what):
    try:
        WebDriverWait(page, 15).until(lambda _: check())
    except Exception:
        sys.exit(f"timed out waiting for {what}; status: {page.find_element(By.ID, 'status').text!r}")


def visible(page, element):
    return page.find_element(By.ID, element).is_displayed()


def shoot(page, shots, name, width):
    # Nothing wider than the screen, so no page scrolls sideways.
    wide = page.execute_script("return document.documentElement.scrollWidth")
    if wide > width:
        sys.exit(f"{name}: the page is {wide} px wide on a {width} px screen")
    page.save_screenshot(f"{shots}/{name}-{width}.png")


def play_to_end(page, title, together):
    page.find_element(By.XPATH, f"//ul[@id='shelf']//button[text()='{title}']").click()
    wait_for(page, lambda: visible(page, "play"), "the first request")
    words = 0
    while visible(page, "play"):
        turn = page.find_element(By.ID, "turn").text
        if together and not turn.endswith(", your turn"):
            sys.exit(f"no turn named: {turn!r}")
        answer = page.find_element(By.ID, "answer")
        answer.send_keys(f"word{words}\n")
        words += 1
        if words > 200:
            sys.exit("the story never finished")
    wait_for(page, lambda: visible(page, "finished"), "the finished story")
    tale = page.find_element(By.ID, "tale").text
    if "word0" not in tale or f"word{words - 1}" not in tale:
        sys.exit(f"the answers are missing from the tale: {tale[:200]!r}")
    check_marks(page, words, together)
    return words


def check_marks(page, words, together):
    # Every answer marked, alone as well as together, and only together with a player's colour.
    marks = page.find_elements(By.CSS_SELECTOR, "#tale .answer")
    marked = [mark.text for mark in marks]
    if marked != [f"word{n}" for n in range(words)]:
        sys.exit(f"the marked answers are not the answers given: {marked[:5]!r}")
    coloured = [mark for mark in marks if "slot-" in mark.get_attribute("class")]
    if len(coloured) != (words if together else 0):
        sys.exit(f"{len(coloured)} of {words} answers coloured, playing together: {together}")
    if marks[0].value_of_css_property("font-weight") != "700":
        sys.exit("an answer is not shown in bold")


def main(folder, shots):
    Path(shots).mkdir(parents=True, exist_ok=True)
    server = serve(folder)
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    with tempfile.TemporaryDirectory() as profiles:
        page = browser(360, 740, profiles + "/narrow")
        page.get(address)
        wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
        shoot(page, shots, "choose", 360)
        play_to_end(page, "Our Trip To The Zoo", False)
        size = page.find_element(By.ID, "tale").value_of_css_property("font-size")
        if float(size.removesuffix("px")) < 10:
            sys.exit(f"the tale's type is too small to read: {size}")
        page.find_element(By.ID, "larger").click()
        if page.find_element(By.ID, "tale").value_of_css_property("font-size") == size:
            sys.exit("Larger type did not change the type")
        shoot(page, shots, "finished", 360)
        page.find_element(By.ID, "another").click()
        for name in ["Ana", "Ben"]:
            page.find_element(By.ID, "player-name").send_keys(name + "\n")
        page.find_element(By.ID, "player-name").send_keys("ANA\n")
        if not page.find_element(By.ID, "player-problem").text:
            sys.exit("a second Ana was seated")
        play_to_end(page, "Our Trip To The Zoo", True)
        credits = page.find_element(By.ID, "credits").text
        if "Ana" not in credits or "Ben" not in credits:
            sys.exit(f"credits without the players: {credits!r}")
        shoot(page, shots, "together", 360)
        page.find_element(By.ID, "another").click()
        faulty = Path(profiles) / "BAD.ZTB"
        faulty.write_bytes(b"Bad\nMe\nA [noun and more\n")
        page.find_element(By.ID, "story-file").send_keys(str(faulty))
        wait_for(page, lambda: visible(page, "diagnostics"), "the faults")
        if "Line 3, column 3" not in page.find_element(By.ID, "diagnostic-list").text:
            sys.exit("the fault's line and column are not shown")
        errors = [e for e in page.get_log("browser") if e["level"] == "SEVERE"]
        if errors:
            sys.exit(f"console errors: {errors}")
        server.shutdown()
        server.server_close()
        page.refresh()
        wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"),
                 "the shelf with the server stopped")
        play_to_end(page, "Our Trip To The Zoo", False)
        page.quit()
        wide = browser(1920, 1080, profiles + "/wide")
        server = serve(folder)
        wide.get(f"http://127.0.0.1:{server.server_address[1]}/")
        wait_for(wide, lambda: wide.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
        shoot(wide, shots, "choose", 1920)
        play_to_end(wide, "Our Trip To The Zoo", False)
        shoot(wide, shots, "finished", 1920)
        wide.quit()
        server.shutdown()
    print("played alone, together, offline; faults shown; no console error")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
