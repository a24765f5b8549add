# Plays the web edition's page in headless Chromium: sample stories alone and together to the end,
# one game night whose stories are begun by each player in turn and whose colours follow the
# players' slots, a faulty file with its line and column, a file that cannot be written, a reload
# with the server erring, silent and stopped, no console error, and screenshots at 360 and 1920
# pixels, at 200 % zoom and with a 32 px font, no page scrolling sideways. Alongside: what a
# screen reader is told, the tale's type size, reading aloud, saving and copying as the terminal
# saves, the page's focus, a page that waits for its core, and one at an address that is not
# secure, as a home network's http:// one is.
# Usage: page_test.py PAGE_FOLDER SCREENSHOT_FOLDER ZANYTALES_CLI
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'"
# A name that is not localhost, so the page served there is not a secure one, as at a home
# network's http:// address.
HOME_HOST = "home.test"
# The longest word of a well-known song: 34 letters, wider than a phone's line at a large size.
LONG_WORD = "Supercalifragilisticexpialidocious"


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # The server's `answer` says how it answers: "files" as a web server does, "503" with a server
    # error, "never" by taking the request and saying nothing until `quiet` is set. The core's
    # WebAssembly waits for `core`, as on a slow network.
    def do_GET(self):
        if self.server.answer == "never":
            self.server.quiet.wait(60)
            self.close_connection = True
            return
        if self.server.answer == "503":
            self.send_error(503)
            return
        if self.path.endswith(".wasm"):
            self.server.core.wait(60)
        super().do_GET()

    def end_headers(self):
        self.send_header("Content-Security-Policy", CSP)
        super().end_headers()

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(PageHandler, directory=folder))
    server.answer = "files"
    server.core = threading.Event()
    server.core.set()
    server.quiet = threading.Event()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop(server):
    server.quiet.set()
    server.shutdown()
    server.server_close()


def metrics(page, width, height, scale=1):
    # A headless window is at least 500 pixels wide: the page is drawn at the width asked, as on a
    # phone when it is narrow. Zoom is fewer CSS pixels over the same screen.
    page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": scale,
                          "mobile": width < 800})


def browser(width, height, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                 "--disable-background-networking", f"--window-size={width},{height}",
                 f"--user-data-dir={profile}", f"--host-resolver-rules=MAP {HOME_HOST} 127.0.0.1"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    page = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    metrics(page, width, height)
    page.set_page_load_timeout(20)
    return page


def wait_for(page, check, what):
    try:
        WebDriverWait(page, 15).until(lambda _: check())
    except Exception:
        status = [element.text for element in page.find_elements(By.ID, "status")]
        sys.exit(f"timed out waiting for {what}; status: {status!r}")


def visible(page, element):
    return page.find_element(By.ID, element).is_displayed()


def text_of(page, element):
    return page.find_element(By.ID, element).get_attribute("textContent")


def shoot(page, shots, name, width):
    # Nothing wider than the screen, so no page scrolls sideways.
    wide, room = page.execute_script("const page = document.scrollingElement;"
                                     "return [page.scrollWidth, page.clientWidth];")
    if wide > room:
        sys.exit(f"{name}: the page is {wide} px wide in a {room} px window")
    page.save_screenshot(f"{shots}/{name}-{width}.png")


def check_console(page):
    errors = [e for e in page.get_log("browser") if e["level"] == "SEVERE"]
    if errors:
        sys.exit(f"console errors: {errors}")


def players(page):
    # The list as drawn: each player's name and colour slot class.
    return page.execute_script(
        "return [...document.querySelectorAll('#player-list li')]"
        ".map((item) => [item.firstChild.textContent, item.className]);")


def focused(page):
    # The focused element's id, else its label, else a button's text or the element's tag.
    return page.execute_script(
        "const at = document.activeElement; return at.id || at.getAttribute('aria-label') ||"
        "(at.tagName === 'BUTTON' ? at.textContent : at.tagName);")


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
    # Focus stays in the list, on the remove button of the player after, else in the name box;
    # the status line no longer says they will play.
    names = [n for n, _ in players(page)]
    after = names[names.index(name) + 1:]
    page.find_element(By.CSS_SELECTOR, f"#player-list button[aria-label='Remove {name}']").click()
    wait_for(page, lambda: name not in [n for n, _ in players(page)], f"{name} off the list")
    wanted = f"Remove {after[0]}" if after else "player-name"
    if focused(page) != wanted:
        sys.exit(f"after removing {name} the focus is on {focused(page)!r}, not {wanted!r}")
    if page.find_element(By.ID, "status").text != f"{name} will not play.":
        sys.exit(f"after removing {name} the status says {page.find_element(By.ID, 'status').text!r}")


def choose_another(page, button):
    # Back on the shelf, with the focus on its first story and a status line of its own.
    page.find_element(By.ID, button).click()
    first = page.find_element(By.CSS_SELECTOR, "#shelf button").text
    if not visible(page, "choose") or focused(page) != first:
        sys.exit(f"{button} left the focus on {focused(page)!r}, not the shelf")
    if page.find_element(By.ID, "status").text != "Choose a story to play.":
        sys.exit(f"back on the shelf the status says {page.find_element(By.ID, 'status').text!r}")
    if text_of(page, "request-news"):
        sys.exit(f"back on the shelf a screen reader still has {text_of(page, 'request-news')!r}")


def open_shelf_story(page, title):
    page.find_element(By.XPATH, f"//ul[@id='shelf']//button[text()='{title}']").click()
    wait_for(page, lambda: visible(page, "play"), "the first request")


def check_request_news(page):
    # A screen reader is told each request as it is drawn: whose turn, its number, its words.
    turn = page.find_element(By.ID, "turn").text
    shown = [f"{turn}." if turn else "", page.find_element(By.ID, "word-count").text + ".",
             page.find_element(By.ID, "answer-label").text + "."]
    told = text_of(page, "request-news")
    if told != " ".join(filter(None, shown)):
        sys.exit(f"the screen reader is told {told!r} of the request {shown!r}")


def answer_all(page, word):
    # Answers every request with `word` n, counting from 0; returns whose turn each was, "" for none.
    turns = []
    while visible(page, "play"):
        check_request_news(page)
        turns.append(page.find_element(By.ID, "turn").text.removesuffix(", your turn"))
        page.find_element(By.ID, "answer").send_keys(f"{word(len(turns) - 1)}\n")
        if len(turns) > 200:
            sys.exit("the story never finished")
    wait_for(page, lambda: visible(page, "finished"), "the finished story")
    return turns


def play_to_end(page, title):
    # Answers every request with word0, word1...; returns whose turn each was, "" for none.
    seated = players(page)
    open_shelf_story(page, title)
    if page.find_element(By.ID, "request-news").get_attribute("aria-live") != "polite":
        sys.exit("the request is not told to a screen reader")
    turns = answer_all(page, lambda n: f"word{n}")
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


def font_px(page, selector):
    return float(page.find_element(By.CSS_SELECTOR, selector).value_of_css_property("font-size")
                 .removesuffix("px"))


def open_file(page, folder, name, text):
    story = Path(folder) / name
    story.write_bytes(text)
    page.find_element(By.ID, "story-file").send_keys(str(story))


# A voice that says each sentence only when the test starts it, or, without a voice, fails each
# sentence as Chromium does with no speech engine.
FAKE_SPEECH = """
const voiceless = arguments[0];
window.spoken = [];
const speech = {
  speak(sentence) {
    spoken.push(sentence);
    if (voiceless) queueMicrotask(() => sentence.onerror({error: 'synthesis-failed'}));
  },
  cancel() {
    for (const sentence of spoken.splice(0)) sentence.onerror({error: 'interrupted'});
  },
};
Object.defineProperty(window, 'speechSynthesis', {value: speech, configurable: true});
"""


def check_reading_aloud(page):
    # The sentence being read is marked and coloured, the button stops the reading, and a
    # browser without a voice says so.
    page.execute_script(FAKE_SPEECH, False)
    read = page.find_element(By.ID, "read")
    read.click()
    if read.text != "Stop":
        sys.exit(f"while reading the button says {read.text!r}")
    marked, said = page.execute_script(
        "spoken[1].onstart();"
        "return [[...CSS.highlights.get('speaking')][0].toString(), spoken[1].text];")
    if marked != said or not said.strip():
        sys.exit(f"{marked!r} is marked while {said!r} is read")
    colour = page.execute_script(
        "return getComputedStyle(document.getElementById('tale'), '::highlight(speaking)')"
        ".backgroundColor;")
    if colour == "rgba(0, 0, 0, 0)":
        sys.exit("the sentence being read is marked in no colour")
    read.click()
    if read.text != "Read aloud" or page.execute_script("return CSS.highlights.has('speaking');"):
        sys.exit("Stop left the reading marked or the button unchanged")
    page.execute_script(FAKE_SPEECH, True)
    read.click()
    wait_for(page, lambda: "no voice" in page.find_element(By.ID, "status").text,
             "the word that there is no voice")
    if read.text != "Read aloud":
        sys.exit(f"with no voice the button says {read.text!r}")
    page.execute_script("delete window.speechSynthesis;")


def check_saved_text(page, downloads, cli, story, answers):
    # Saved and copied, the tale is what the terminal saves after the same answers.
    played = subprocess.run(
        [cli, story], input="".join(f"word{n}\n" for n in range(answers)) + f"{downloads}/cli.txt\n",
        capture_output=True, text=True, timeout=60)
    terminal = Path(f"{downloads}/cli.txt").read_bytes() if played.returncode == 0 else b""
    if not terminal.startswith(b"Our Trip To The Zoo\nby "):
        sys.exit(f"the terminal did not save the story: {played.stdout[-300:]!r}")
    page.execute_cdp_cmd("Browser.setDownloadBehavior",
                         {"behavior": "allow", "downloadPath": downloads})
    page.find_element(By.ID, "save").click()
    saved = Path(downloads) / "Our Trip To The Zoo.txt"
    wait_for(page, saved.exists, "the saved story")
    if saved.read_bytes() != terminal:
        sys.exit(f"saved as {saved.read_bytes()[:120]!r}, not as the terminal saves it "
                 f"{terminal[:120]!r}")
    page.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": page.execute_script("return location.origin;"),
        "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    page.find_element(By.ID, "copy").click()
    wait_for(page, lambda: page.find_element(By.ID, "status").text == "The story is copied.",
             "the copy")
    copied = page.execute_async_script(
        "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)));")
    if copied.encode() != terminal:
        sys.exit(f"copied as {copied[:120]!r}, not as the terminal saves it")


def check_tale_tools(page, profiles, cli, folder, answers):
    # The tale at the page's reading size, Larger, saving, copying and reading aloud; returns the
    # size Larger left it at.
    size = font_px(page, "#tale")
    if size != font_px(page, "body"):
        sys.exit(f"the tale's type is {size} px, not the page's {font_px(page, 'body')} px")
    page.find_element(By.ID, "larger").click()
    larger = font_px(page, "#tale")
    if larger <= size:
        sys.exit("Larger type did not make the type larger")
    downloads = Path(profiles) / "downloads"
    downloads.mkdir()
    check_saved_text(page, str(downloads), cli, f"{folder}/stories/ZOO.ZTB", answers)
    check_reading_aloud(page)
    return larger


def check_files(page, folder):
    # A blank answer refused in the page's own words, cleared by the next story; a long list of
    # faults cut short, hints among them; the same file, mended, picked again.
    open_file(page, folder, "ONE.ZTB", b"One\nMe\nA [noun] and a [verb].\n")
    wait_for(page, lambda: visible(page, "play"), "the story ONE")
    page.find_element(By.ID, "answer").send_keys("   \n")
    if page.find_element(By.ID, "message").text != "Type a word first.":
        sys.exit(f"a blank answer is told {page.find_element(By.ID, 'message').text!r}")
    choose_another(page, "leave-play")
    faults = b"Mended\nMe\nA stray ] here.\n" + b"A [] here.\n" * 30
    open_file(page, folder, "MENDED.ZTB", faults)
    wait_for(page, lambda: visible(page, "diagnostics"), "the faults")
    listed = [item.text for item in page.find_elements(By.CSS_SELECTOR, "#diagnostic-list li")]
    # 30 errors and a hint: the first 20, then the count of the rest.
    if (len(listed) != 21 or not listed[0].startswith("Line 3, column 9: hint: ") or
            listed[1] != "Line 4, column 3: these brackets hold no request: write what to ask "
            "for between them" or listed[-1] != "and 11 more"):
        sys.exit(f"the faults are listed as {listed[:2]!r} ... {listed[-2:]!r}")
    lines = page.execute_script("return game.check(20).split('\\n').filter(Boolean).length;")
    if lines != 21:
        sys.exit(f"the page was handed {lines} lines of the checker's, not 20 and the summary")
    open_file(page, folder, "MENDED.ZTB", b"Mended\nMe\nA [noun].\n")
    wait_for(page, lambda: visible(page, "play"), "the mended file picked again")
    if page.find_element(By.ID, "message").text:
        sys.exit("the last story's message is still shown")
    choose_another(page, "leave-play")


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
        choose_another(page, "another")
    if firsts != ["Ana", "Ben", "Ana"]:
        sys.exit(f"three stories in a row were begun by {firsts!r}")
    open_file(page, profiles, "BAD.ZTB", b"Bad\nMe\nA [noun and more\n")
    wait_for(page, lambda: visible(page, "diagnostics"), "the faults")
    if "Line 3, column 3" not in page.find_element(By.ID, "diagnostic-list").text:
        sys.exit("the fault's line and column are not shown")
    open_shelf_story(page, "Dear Tooth Fairy")
    if page.find_element(By.ID, "turn").text != "Ben, your turn":
        sys.exit("a story that could not be played took a turn to begin")
    choose_another(page, "leave-play")
    # A story called "tmp" is a story like any other, kept apart from the module's own folders.
    open_file(page, profiles, "tmp", b"Tmp\nMe\nA [noun].\n")
    wait_for(page, lambda: visible(page, "play"), "the story called tmp")
    choose_another(page, "leave-play")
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
    choose_another(page, "leave-play")


def check_reflow(page, folder, shots):
    # At 200 % zoom (180 CSS pixels over 360) and with a 32 px browser font at 360, no page
    # scrolls sideways and a 34-letter answer stays inside the story's box.
    for name, width, scale, font in [("zoom", 180, 2, 16), ("font", 360, 1, 32)]:
        metrics(page, width, 740 // scale, scale)
        page.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": font}})
        open_file(page, folder, "BAD.ZTB", b"Bad\nMe\nA [noun and more\n")
        wait_for(page, lambda: visible(page, "diagnostics"), "the faults")
        shoot(page, shots, f"{name}-choose", 360)
        open_file(page, folder, "LONG.ZTB", b"Long\nMe\nThe [a long word] and [a noun].\n")
        wait_for(page, lambda: visible(page, "play"), "the story LONG")
        shoot(page, shots, f"{name}-play", 360)
        answer_all(page, lambda _: LONG_WORD)
        shoot(page, shots, f"{name}-finished", 360)
        out = page.execute_script(
            "const box = document.getElementById('tale').getBoundingClientRect();"
            "return [...document.querySelectorAll('#tale .answer')].some((answer) =>"
            "  [...answer.getClientRects()].some((line) => line.right > box.right));")
        if out:
            sys.exit(f"{name}: a long answer runs out of the story's box")
        choose_another(page, "another")
    metrics(page, 360, 740)
    page.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": 16}})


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
    choose_another(page, "another")


def check_kept_page(page, server):
    # Once the page is kept, a server that errs, one that takes the request and never answers,
    # and one that is gone all give the kept page, and its stories play.
    wait_for(page, lambda: page.execute_script("return !!navigator.serviceWorker.controller;"),
             "the service worker")
    for answer in ["503", "never", "gone"]:
        if answer == "gone":
            stop(server)
        server.answer = answer
        try:
            page.refresh()
        except TimeoutException:
            sys.exit(f"with a server answering {answer!r} the page never loaded")
        wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"),
                 f"the shelf with a server answering {answer!r}")
        play_to_end(page, "Our Trip To The Zoo")


def check_waiting_for_core(page, server, address):
    # While the core loads nothing can be added, but a name can be typed, and is kept for when
    # the core is there.
    server.core.clear()
    page.get(address)
    add = page.find_element(By.ID, "add-button")
    if add.is_enabled() or page.find_element(By.ID, "status").text != "Loading the game…":
        sys.exit("the page looks ready before its core is")
    type_name(page, "נועה")
    if page.find_element(By.ID, "player-name").get_attribute("value") != "נועה":
        sys.exit("the name typed while the core loaded is lost")
    server.core.set()
    wait_for(page, add.is_enabled, "the core")
    add.click()
    wait_for(page, lambda: players(page) and players(page)[0][0] == "נועה", "the name typed early")


def check_credits_order(page, first, second):
    # Two right-to-left names in a row are drawn in the order they are credited in.
    lefts = page.execute_script("""
      const line = document.getElementById('credits').firstChild;
      return [arguments[0], arguments[1]].map((name) => {
        const range = document.createRange();
        range.setStart(line, line.data.indexOf(name));
        range.setEnd(line, line.data.indexOf(name) + name.length);
        return range.getBoundingClientRect().left;
      });""", first, second)
    if lefts[0] >= lefts[1]:
        sys.exit(f"the credits {text_of(page, 'credits')!r} draw {second} before {first}")


def check_insecure_page(page):
    # At a home network's http:// address the browser gives no service worker and no clipboard:
    # the page plays all the same and offers no Copy that cannot work.
    if page.execute_script("return isSecureContext || 'serviceWorker' in navigator;"):
        sys.exit(f"{HOME_HOST} is taken for a secure page")
    if visible(page, "copy"):
        sys.exit("Copy is offered where there is no clipboard")


def check_print(page):
    # Printed, the tale keeps its legend of who said what.
    page.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    legend = page.find_elements(By.CSS_SELECTOR, "#legend li")
    if not legend or not all(item.is_displayed() for item in legend) or not visible(page, "tale"):
        sys.exit("the printed tale has no legend")
    page.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})


def main(folder, shots, cli):
    Path(shots).mkdir(parents=True, exist_ok=True)
    server = serve(folder)
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    # A browser left running by a failed check may still write in its profile.
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profiles:
        page = browser(360, 740, profiles + "/narrow")
        page.get(address)
        wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
        shoot(page, shots, "choose", 360)
        turns = play_to_end(page, "Our Trip To The Zoo")
        larger = check_tale_tools(page, profiles, cli, folder, len(turns))
        shoot(page, shots, "finished", 360)
        choose_another(page, "another")
        play_to_end(page, "My New Pet")
        if font_px(page, "#tale") != larger:
            sys.exit("the next story forgot the type size")
        choose_another(page, "another")
        check_files(page, profiles)
        check_game_night(page, profiles, shots)
        play_to_end(page, "Our Trip To The Zoo")
        credits = page.find_element(By.ID, "credits").text
        if not all(name in credits for name in ["Ben", "Cara", "Dan"]):
            sys.exit(f"credits without the players: {credits!r}")
        shoot(page, shots, "together", 360)
        choose_another(page, "another")
        check_reflow(page, profiles, shots)
        check_palette(page)
        check_one_named_player(page)
        check_console(page)
        check_kept_page(page, server)
        page.quit()
        wide = browser(1920, 1080, profiles + "/wide")
        server = serve(folder)
        check_waiting_for_core(wide, server, f"http://{HOME_HOST}:{server.server_address[1]}/")
        wait_for(wide, lambda: wide.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
        add_players(wide, ["אורי", "Ana"])
        shoot(wide, shots, "choose", 1920)
        play_to_end(wide, "Our Trip To The Zoo")
        check_credits_order(wide, "נועה", "אורי")
        check_insecure_page(wide)
        check_print(wide)
        shoot(wide, shots, "finished", 1920)
        check_console(wide)
        wide.quit()
        stop(server)
    print("played alone, together, a game night round the players, with the server erring, "
          "silent and gone; faults, hints and an unwritten file shown; no console error")


if __name__ == "__main__":
    main(*sys.argv[1:4])
