# Plays the web edition's page in headless Chromium: sample stories alone and together to the end,
# one game night whose stories are begun by each player in turn and whose colours follow the
# players' slots, a faulty file with its line and column, a file that cannot be written, a reload
# with the server stopped, no console error, and screenshots at 360 and 1920 pixels, no page wider
# than its screen.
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


def players(page):
    # The list as drawn: each player's name and colour slot class.
    return page.execute_script(
        "return [...document.querySelectorAll('#player-list li')]"
        ".map((item) => [item.firstChild.textContent, item.className]);")


def type_name(page, name):
    # A refused name stays in the field to be mended: each name is typed into an empty one.
    field = page.find_element(By.ID, "player-name")
    field.clear()
    field.send_keys(name + "\n")


def add_players(page, names):
    for name in names:
        type_name(page, name)
        wait_for(page, lambda: players(page)[-1][0] == name, f"{name} on the list")


def remove_player(page, name):
    page.find_element(By.CSS_SELECTOR, f"#player-list button[aria-label='Remove {name}']").click()
    wait_for(page, lambda: name not in [n for n, _ in players(page)], f"{name} off the list")


def open_shelf_story(page, title):
    page.find_element(By.XPATH, f"//ul[@id='shelf']//button[text()='{title}']").click()
    wait_for(page, lambda: visible(page, "play"), "the first request")


def play_to_end(page, title):
    # Answers every request with word0, word1...; returns whose turn each was, "" for none.
    seated = players(page)
    open_shelf_story(page, title)
    turns = []
    while visible(page, "play"):
        turns.append(page.find_element(By.ID, "turn").text.removesuffix(", your turn"))
        page.find_element(By.ID, "answer").send_keys(f"word{len(turns) - 1}\n")
        if len(turns) > 200:
            sys.exit("the story never finished")
    wait_for(page, lambda: visible(page, "finished"), "the finished story")
    tale = page.find_element(By.ID, "tale").text
    if "word0" not in tale or f"word{len(turns) - 1}" not in tale:
        sys.exit(f"the answers are missing from the tale: {tale[:200]!r}")
    check_turns(turns, [name for name, _ in seated])
    check_marks(page, turns, dict(seated))
    return turns


def check_turns(turns, names):
    # Two or more players take turns round the list; one player, or none, plays alone unnamed.
    if len(names) < 2:
        if any(turns):
            sys.exit(f"turns named playing alone: {turns[:3]!r}")
        return
    if turns[0] not in names:
        sys.exit(f"the first turn is no player's: {turns[0]!r}")
    first = names.index(turns[0])
    round_of_turns = [names[(first + n) % len(names)] for n in range(len(turns))]
    if turns != round_of_turns:
        sys.exit(f"the turns do not go round {names}: {turns!r}")


def check_marks(page, turns, slots):
    # Every answer marked, alone as well as together; together each in its player's slot, and
    # the legend names each player in that slot.
    marks = page.find_elements(By.CSS_SELECTOR, "#tale .answer")
    marked = [mark.text for mark in marks]
    if marked != [f"word{n}" for n in range(len(turns))]:
        sys.exit(f"the marked answers are not the answers given: {marked[:5]!r}")
    together = len(slots) >= 2
    classes = [mark.get_attribute("class") for mark in marks]
    wanted = [f"answer {slots[turn]}" if together else "answer" for turn in turns]
    if classes != wanted:
        sys.exit(f"answers coloured {classes[:4]!r}, not by their players' slots {wanted[:4]!r}")
    legend = {item.text: item.get_attribute("class")
              for item in page.find_elements(By.CSS_SELECTOR, "#legend li")}
    if legend != ({turn: slots[turn] for turn in turns} if together else {}):
        sys.exit(f"the legend {legend!r} is not the players' slots {slots!r}")
    if marks[0].value_of_css_property("font-weight") != "700":
        sys.exit("an answer is not shown in bold")


def open_file(page, folder, name, text):
    story = Path(folder) / name
    story.write_bytes(text)
    page.find_element(By.ID, "story-file").send_keys(str(story))


def check_game_night(page, profiles, shots):
    # One game for the night: each story begun by the next player, a file that cannot be played
    # taking no one's turn, and colours that stay with the players as others come and go.
    add_players(page, ["Ana", "Ben"])
    shoot(page, shots, "players", 360)
    type_name(page, "ANA")
    if not page.find_element(By.ID, "player-problem").text:
        sys.exit("a second Ana was seated")
    firsts = []
    for title in ["Our Trip To The Zoo", "My New Pet", "Snow Day"]:
        firsts.append(play_to_end(page, title)[0])
        page.find_element(By.ID, "another").click()
    if firsts != ["Ana", "Ben", "Ana"]:
        sys.exit(f"three stories in a row were begun by {firsts!r}")
    open_file(page, profiles, "BAD.ZTB", b"Bad\nMe\nA [noun and more\n")
    wait_for(page, lambda: visible(page, "diagnostics"), "the faults")
    if "Line 3, column 3" not in page.find_element(By.ID, "diagnostic-list").text:
        sys.exit("the fault's line and column are not shown")
    open_shelf_story(page, "Dear Tooth Fairy")
    if page.find_element(By.ID, "turn").text != "Ben, your turn":
        sys.exit("a story that could not be played took a turn to begin")
    page.find_element(By.ID, "leave-play").click()
    # A story called "tmp" is a story like any other, kept apart from the module's own folders.
    open_file(page, profiles, "tmp", b"Tmp\nMe\nA [noun].\n")
    wait_for(page, lambda: visible(page, "play"), "the story called tmp")
    page.find_element(By.ID, "leave-play").click()
    add_players(page, ["Cara"])
    remove_player(page, "Ana")
    add_players(page, ["Dan"])
    if players(page) != [["Ben", "slot-1"], ["Cara", "slot-2"], ["Dan", "slot-0"]]:
        sys.exit(f"the newcomer did not take the free slot: {players(page)!r}")
    began = play_to_end(page, "Dear Tooth Fairy")[0]
    # Play again is the night's next story too: the next player begins it.
    names = [name for name, _ in players(page)]
    page.find_element(By.ID, "again").click()
    wait_for(page, lambda: visible(page, "play"), "the story played again")
    again = page.find_element(By.ID, "turn").text
    if again != f"{names[(names.index(began) + 1) % len(names)]}, your turn":
        sys.exit(f"Play again after {began} began the story: {again!r}")
    page.find_element(By.ID, "leave-play").click()


def check_palette(page):
    # As many players as fit at one screen, each painted in a colour of their own.
    add_players(page, ["Eve", "Fay", "Gus", "Hal", "Ivy"])
    colours = page.execute_script(
        "return [...document.querySelectorAll('#player-list li')]"
        ".map((item) => getComputedStyle(item).backgroundColor);")
    if len(colours) != 8 or len(set(colours)) != 8:
        sys.exit(f"eight players are not in eight colours: {colours!r}")
    type_name(page, "Jo")
    if len(players(page)) != 8 or not page.find_element(By.ID, "player-problem").text:
        sys.exit("a ninth player was seated")


def check_one_named_player(page):
    for name in ["Cara", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy"]:
        remove_player(page, name)
    play_to_end(page, "My New Pet")
    page.find_element(By.ID, "another").click()


def main(folder, shots):
    Path(shots).mkdir(parents=True, exist_ok=True)
    server = serve(folder)
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    with tempfile.TemporaryDirectory() as profiles:
        page = browser(360, 740, profiles + "/narrow")
        page.get(address)
        wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
        shoot(page, shots, "choose", 360)
        play_to_end(page, "Our Trip To The Zoo")
        size = page.find_element(By.ID, "tale").value_of_css_property("font-size")
        if float(size.removesuffix("px")) < 10:
            sys.exit(f"the tale's type is too small to read: {size}")
        page.find_element(By.ID, "larger").click()
        if page.find_element(By.ID, "tale").value_of_css_property("font-size") == size:
            sys.exit("Larger type did not change the type")
        shoot(page, shots, "finished", 360)
        page.find_element(By.ID, "another").click()
        check_game_night(page, profiles, shots)
        play_to_end(page, "Our Trip To The Zoo")
        credits = page.find_element(By.ID, "credits").text
        if not all(name in credits for name in ["Ben", "Cara", "Dan"]):
            sys.exit(f"credits without the players: {credits!r}")
        shoot(page, shots, "together", 360)
        page.find_element(By.ID, "another").click()
        check_palette(page)
        check_one_named_player(page)
        errors = [e for e in page.get_log("browser") if e["level"] == "SEVERE"]
        if errors:
            sys.exit(f"console errors: {errors}")
        server.shutdown()
        server.server_close()
        page.refresh()
        wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"),
                 "the shelf with the server stopped")
        play_to_end(page, "Our Trip To The Zoo")
        page.quit()
        wide = browser(1920, 1080, profiles + "/wide")
        server = serve(folder)
        wide.get(f"http://127.0.0.1:{server.server_address[1]}/")
        wait_for(wide, lambda: wide.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
        shoot(wide, shots, "choose", 1920)
        play_to_end(wide, "Our Trip To The Zoo")
        shoot(wide, shots, "finished", 1920)
        wide.quit()
        server.shutdown()
    print("played alone, together, a game night round the players, offline; faults and an "
          "unwritten file shown; no console error")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
