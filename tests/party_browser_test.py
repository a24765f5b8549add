#!/usr/bin/python3
# The phone page in a real browser: three headless Chromium pages join a headless host on
# 127.0.0.1, play a story to its end in turn (a refused answer kept in its box), and each shows
# the finished story with who said what; an answer that looks like markup is shown as text; the
# host view's room code fits 360 px; then the host view removes a player, whose page offers the
# join form saying why, and a page of an older protocol is asked to reload. A second
# party: a duplicated tab, a phone gone on its turn, a Hebrew name and answer shown isolated, the
# legend at 360 px, and the host stopping and starting again twice: the phones and a host view
# come back by themselves, asking for the new room code and the host code, and no phone keeps a
# request on show it cannot send. Then twelve tabs of one browser, one household behind one
# address, all join. Exits 77 (skipped) without Chromium. Screenshots go to
# $ZT_PARTY_SCREENSHOTS when it is set.
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
CHROMIUM = os.environ.get("ZT_CHROMIUM", "/usr/bin/chromium")  # another path tries the skip
DRIVER = "/usr/bin/chromedriver"
NAMES = ["Ana", "Ben", "Cy"]
HOSTILE = "<img src=x onerror=window.partyBroken=1>"
# Six requests, so that each player answers two, and a repeat of the second.
STORY = ("Browser Party\nQuorvane\n"
         "The [an adjective] [an animal/1] ate [a food] with [a name].\n"
         "Then the {1} sang [a song] to [a famous person].\n")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(page, condition, what, seconds=20):
    """What `condition` gives once it holds, polled through `page`'s driver; fails after
    `seconds`."""
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.support.ui import WebDriverWait
    try:
        return WebDriverWait(page, seconds, poll_frequency=0.05).until(lambda _: condition())
    except TimeoutException:
        fail("timed out waiting for " + what)


HOSTS = []  # every host started, each stopped at the end if it is still running


def start_host(party, story, port="0", players="3", turn_wait="20"):
    host = subprocess.Popen([party, "--bind", "127.0.0.1", "--port", port, "--start-after",
                             players, "--turn-wait", turn_wait, story],
                            stdout=subprocess.PIPE, text=True)
    HOSTS.append(host)
    lines = [host.stdout.readline().rstrip("\n") for _ in range(3)]
    for line in lines:
        print("host: " + line)
    join = re.fullmatch(r"Join at (http://127\.0\.0\.1:\d+/) with code ([A-Z2-9]{6})", lines[0])
    view = re.fullmatch(r"Host view at (http://127\.0\.0\.1:\d+/host\?token=[0-9a-f]{32})",
                        lines[1])
    short = re.fullmatch(r"Or open (http://127\.0\.0\.1:\d+/host) and type the host code "
                         r"([A-Z2-9]{6})", lines[2])
    if not join or not view or not short or not view.group(1).startswith(short.group(1)):
        host.kill()
        fail("unexpected first lines: %r" % lines)
    return host, join.group(1), join.group(2), view.group(1), short.group(2)


def browser(webdriver, profiles, languages=None):
    """A headless Chromium at a phone's 360 px, whose own languages are `languages` ("es,en")
    when given."""
    options = webdriver.ChromeOptions()
    if languages:
        options.add_experimental_option("prefs", {"intl.accept_languages": languages})
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(dir=profiles)
    for flag in ["--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=360,800", "--user-data-dir=" + profile]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    from selenium.webdriver.chrome.service import Service
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    # Headless Chromium keeps its window at least 500 px wide: the page is given a phone's 360.
    phone_size(driver, 360, 800, True)
    return driver


def visible(page, element_id):
    from selenium.webdriver.common.by import By
    return page.find_element(By.ID, element_id).is_displayed()


def text_of(page, element_id):
    from selenium.webdriver.common.by import By
    return page.find_element(By.ID, element_id).text


def join(page, address, code, name):
    from selenium.webdriver.common.by import By
    page.get(address)
    wait_for(page, lambda: visible(page, "join"), name + "'s join form")
    for label, value in [("Your name", name), ("Room code", code.lower())]:
        field_id = page.find_element(By.XPATH, "//label[text()='%s']" % label).get_attribute("for")
        page.find_element(By.ID, field_id).send_keys(value)
    page.find_element(By.XPATH, "//button[text()='Join']").click()
    wait_for(page, lambda: visible(page, "room"), name + " joined")


def word_in_box(page):
    return page.execute_script("return document.getElementById('word').value")


def refused_answer_is_kept(page):
    """An answer the host refuses stays in its box, counted in characters as the host counts them:
    201 emoji are 402 UTF-16 units, which a page's maxlength of 200 would have cut to 100."""
    from selenium.webdriver.common.by import By
    too_long = "\U0001F600" * 201
    # Set by script: ChromeDriver types only characters of the Basic Multilingual Plane.
    page.execute_script("const word = document.getElementById('word'); word.value = arguments[0];"
                        " word.dispatchEvent(new Event('input'));", too_long)
    if text_of(page, "wordCount") != "201 of 200 characters":
        fail("the answer's count reads %r" % text_of(page, "wordCount"))
    page.find_element(By.XPATH, "//button[text()='Send']").click()
    wait_for(page, lambda: text_of(page, "problem") == "An answer may have at most 200 characters.",
             "the host to refuse the long answer")
    if word_in_box(page) != too_long:
        fail("the refused answer was not kept in its box")
    page.find_element(By.ID, "word").clear()


def play(pages):
    """Answers each request on the page it is shown on, one request at a time, until every page
    shows the story; the first answer is refused once and kept, and each taken answer leaves its
    box once the next request is out."""
    from selenium.webdriver.common.by import By
    answers = []
    number, count, answered = 1, None, None
    while count is None or number <= count:
        prefix = "Word %d of " % number
        shown = wait_for(pages[0], lambda: [page for page in pages if visible(page, "answer") and
                                            text_of(page, "progress").startswith(prefix)],
                         "request %d on a page" % number, seconds=60)
        if len(shown) != 1:
            fail("%d pages were asked request %d at once" % (len(shown), number))
        page = shown[0]
        seat = pages.index(page)
        progress = text_of(page, "progress")
        count = int(progress.rsplit(" ", 1)[1])
        if answered:
            wait_for(answered, lambda: word_in_box(answered) == "",
                     "the answer taken to leave its box")
        if number == 1:
            refused_answer_is_kept(page)
        word = HOSTILE if not answers else "%s-word%d" % (NAMES[seat], len(answers) + 1)
        answers.append((NAMES[seat], word, progress))
        field_id = page.find_element(By.XPATH, "//label[text()='Your word']").get_attribute("for")
        page.find_element(By.ID, field_id).send_keys(word)
        page.find_element(By.XPATH, "//button[text()='Send']").click()
        number, answered = number + 1, page
    wait_for(pages[0], lambda: all(visible(page, "story") for page in pages),
             "every page to show the story")
    return answers


def check_story(page, answers, where):
    from selenium.webdriver.common.by import By
    story = page.find_element(By.ID, "storyText")
    shown = story.text
    for name, word, _ in answers:
        if word not in shown:
            fail("%s: %r is not in the story %r" % (where, word, shown))
    if story.find_elements(By.TAG_NAME, "img") or page.execute_script("return window.partyBroken"):
        fail(where + ": an answer was taken as markup")
    # Each answer names its player in text under the word, seen on a touch screen and read out.
    marked = [(w.find_element(By.CSS_SELECTOR, ".by bdi").text,
               w.find_element(By.CSS_SELECTOR, ".word").text,
               w.find_element(By.CSS_SELECTOR, ".word").value_of_css_property("font-weight"),
               w.find_element(By.CSS_SELECTOR, ".word").value_of_css_property("color"))
              for w in story.find_elements(By.CSS_SELECTOR, ".said")]
    for name, word, _ in answers:
        if not any(shown_name == name and text == word for shown_name, text, _, _ in marked):
            fail("%s: %r is not marked as %s's: %r" % (where, word, name, marked))
    colours = {shown_name: colour for shown_name, _, _, colour in marked}
    if len(set(colours.values())) != len(NAMES):
        fail(where + ": the players' colours are not their own: %r" % colours)
    if any(int(weight) < 700 for _, _, weight, _ in marked):
        fail(where + ": the answers are not bold")
    if unisolated(text_of(page, "credits")) != "Words by Ana, Ben and Cy":
        fail(where + ": the credits read %r" % text_of(page, "credits"))
    legend = [item.text for item in page.find_elements(By.CSS_SELECTOR, "#legend li")]
    if legend != NAMES:
        fail(where + ": the legend reads %r" % legend)


def unisolated(text):
    """`text` without the first-strong isolates and their pops the names come in."""
    return text.replace("\u2068", "").replace("\u2069", "")


def remove(host_view, page, name):
    """The host view removes a player, whose page offers the join form saying why."""
    from selenium.webdriver.common.by import By
    host_view.find_element(By.CSS_SELECTOR, "button[aria-label='Remove %s']" % name).click()
    wait_for(page, lambda: visible(page, "join"), name + "'s page to offer the join form")
    wait_for(page, lambda: text_of(page, "problem") == "The host removed you from the room.",
             name + "'s page to say why")
    if not page.find_element(By.XPATH, "//button[text()='Join']").is_enabled():
        fail(name + "'s page cannot join again")
    # Their words are in the story on show, so they stay listed, as gone.
    wait_for(host_view, lambda: name + " (left)" in [
        item.text for item in host_view.find_elements(By.CSS_SELECTOR, "#players li")],
             name + " to be listed as gone in the host view")
    if host_view.find_elements(By.CSS_SELECTOR, "button[aria-label='Remove %s']" % name):
        fail("the host view still offers to remove " + name)


HEBREW_NAME = "דנה"
HEBREW_WORD = "כלב"
NEW_CODE_TEXT = ("The party has a new room code: please type the code shown on the host's "
                 "screen.")
# Four requests: Dana, Eli, then whoever's turn comes; the first answer sits between English words,
# and is repeated at the end.
LIVING_ROOM = ("Living Room\nQuorvane\n"
               "The [an animal/1] sat by the fire. Then [a name] sang [a song] at [a place] to "
               "the {1}.\n")
TURN_WAIT = 2  # seconds; the host's --turn-wait for this party
RELOAD_TEXT = "Please reload this page: the party has been updated."


def answer(page, word):
    from selenium.webdriver.common.by import By
    page.find_element(By.ID, "word").send_keys(word)
    page.find_element(By.XPATH, "//button[text()='Send']").click()


def screenshot(page, name):
    folder = os.environ.get("ZT_PARTY_SCREENSHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        page.save_screenshot(os.path.join(folder, name + ".png"))


def phone_size(page, width, height, mobile):
    page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 1,
                          "mobile": mobile})


def host_view_fits(page, host_view):
    """The host view waiting for players: the room code within a phone's 360 px, no wider than
    the page, and in its full size on a television."""
    from selenium.webdriver.common.by import By
    page.get(host_view)
    wait_for(page, lambda: text_of(page, "code") != "", "the host view's room code")
    # Measured with the widest code its letters can make, not the one this party drew.
    page.execute_script("document.getElementById('code').textContent = 'WWWWWW'")
    width = page.execute_script("return document.documentElement.scrollWidth")
    code = page.find_element(By.ID, "code").rect
    if width > 360 or code["x"] + code["width"] > 360:
        fail("the host view is %d px wide at 360, the code %r" % (width, code))
    screenshot(page, "host-360")
    phone_size(page, 1920, 1080, False)
    size = page.find_element(By.ID, "code").value_of_css_property("font-size")
    screenshot(page, "host-1920")
    phone_size(page, 360, 800, True)
    if size != "64px":
        fail("the room code is %s on a television, not 64px" % size)


def no_reopen_pending(page):
    """Counts, from now on, the page's timers: Party.connect reopens a closed socket only through
    one, so a count of 0 after a close proves that no reopen is coming."""
    page.execute_script("window.timersSet = 0; const later = window.setTimeout;"
                        " window.setTimeout = (...what) => { window.timersSet += 1;"
                        " return later(...what); };")


def duplicated_tab(page):
    """A second tab of the seat takes it; the first says so and waits, and the two never loop."""
    first = page.current_window_handle
    no_reopen_pending(page)
    page.execute_script("window.open(location.href)")
    second = [handle for handle in page.window_handles if handle != first][0]
    page.switch_to.window(second)
    wait_for(page,
             lambda: visible(page, "room") and text_of(page, "you") == "You are " + HEBREW_NAME,
             "the second tab to take the seat")
    page.switch_to.window(first)
    wait_for(page, lambda: visible(page, "elsewhere"), "the first tab to say it is open elsewhere")
    if text_of(page, "elsewhere") != "This game is open in another tab.\nPlay here":
        fail("the first tab says %r" % text_of(page, "elsewhere"))
    screenshot(page, "another-tab")
    # The close that showed "open in another tab" set no timer, so no reopen is coming: the first
    # tab cannot take the seat back by itself, now or later.
    if page.execute_script("return window.timersSet") != 0:
        fail("the first tab means to open its socket again by itself")
    if not visible(page, "elsewhere") or visible(page, "room"):
        fail("the first tab took the seat back by itself")
    page.switch_to.window(second)
    if not visible(page, "room"):
        fail("the second tab lost the seat without being asked")
    page.switch_to.window(first)
    from selenium.webdriver.common.by import By
    page.find_element(By.XPATH, "//button[text()='Play here']").click()
    wait_for(page, lambda: visible(page, "room"), "the first tab to play here again")
    page.switch_to.window(second)
    wait_for(page, lambda: visible(page, "elsewhere"), "the second tab to give the seat up")
    page.close()
    page.switch_to.window(first)


def check_isolated(page):
    """The Hebrew answer, its repeat and the name are isolated, the English words around them in
    their order."""
    from selenium.webdriver.common.by import By
    said = [w for w in page.find_elements(By.CSS_SELECTOR, "#storyText .said")
            if w.find_element(By.CSS_SELECTOR, ".word").text == HEBREW_WORD]
    if not said:
        fail("the Hebrew answer is not in the story")
    word = said[0].find_element(By.CSS_SELECTOR, ".word")
    for element in [word, said[0].find_element(By.CSS_SELECTOR, ".by bdi")]:
        if element.value_of_css_property("unicode-bidi") != "isolate":
            fail("%r is not isolated" % element.text)
    # "The " before the answer and " sat by the fire." after it, left to right around it.
    order = page.execute_script("""
        const said = arguments[0];
        const box = (node) => { const range = document.createRange(); range.selectNode(node);
                                return range.getBoundingClientRect(); };
        return [box(said.previousSibling).right, said.getBoundingClientRect().left,
                said.getBoundingClientRect().right, box(said.nextSibling).left,
                said.previousSibling.textContent, said.nextSibling.textContent];""", said[0])
    before_end, left, right, after_start, before, after = order
    if not (before.endswith("The ") and after.startswith(" sat by the fire.")):
        fail("the story around the answer reads %r … %r" % (before, after))
    if not (before_end <= left + 1 and right <= after_start + 1):
        fail("the story around the Hebrew answer is out of its order: %r" % order)
    # The repeat is nobody's word, but isolated all the same.
    repeats = [r for r in page.find_elements(By.CSS_SELECTOR, "#storyText > bdi")
               if r.text == HEBREW_WORD]
    if len(repeats) != 1 or repeats[0].value_of_css_property("unicode-bidi") != "isolate":
        fail("the repeated Hebrew answer is not isolated on its own: %r" % repeats)
    names = [n.text for n in page.find_elements(By.CSS_SELECTOR, "#players bdi.player-name")]
    if HEBREW_NAME not in names:
        fail("the players' list reads %r" % names)
    # Every name and the legend fit the phone's width.
    for element in page.find_elements(By.CSS_SELECTOR, ".by, #legend li"):
        if not element.is_displayed() or element.rect["x"] + element.rect["width"] > 360:
            fail("%r is not shown within 360 px: %r" % (element.text, element.rect))
    legend = [item.text for item in page.find_elements(By.CSS_SELECTOR, "#legend li")]
    if legend != [HEBREW_NAME, "Eli"]:
        fail("the legend reads %r" % legend)
    # The players' colours are chosen to read on white: every name and word in one stands on it.
    grounds = page.execute_script("""
        const ground = (element) => {
          for (let e = element; e; e = e.parentElement) {
            const colour = getComputedStyle(e).backgroundColor;
            if (colour !== "rgba(0, 0, 0, 0)" && colour !== "transparent") return colour;
          }
          return "none";
        };
        return [...document.querySelectorAll("[style*=color]")]
            .filter((e) => e.offsetParent !== null)
            .map((e) => [e.textContent, ground(e)]);""")
    if not grounds or any(colour != "rgb(255, 255, 255)" for _, colour in grounds):
        fail("names in a player's colour off white: %r" % grounds)


def older_page_asked_to_reload(page):
    """A page that speaks an older protocol, as one left open while the host was updated, is told
    to reload, says so and stops trying."""
    wait_for(page, lambda: page.execute_script("return socket !== null"), "the page's socket")
    no_reopen_pending(page)
    page.execute_script("Party.protocol = 1; socket.close();")
    wait_for(page, lambda: text_of(page, "problem") == RELOAD_TEXT, "the page to ask for a reload")
    if visible(page, "join") or visible(page, "room"):
        fail("the page still offers to play")
    # One timer: the reopen after the close above; none after the host's answer to it.
    if page.execute_script("return window.timersSet") != 1:
        fail("the page means to try the host again")


def stopped_and_started_again(party, story, port, host, dana, eli, tv):
    """The host stops: every page says so and none offers to play; it starts again on its port:
    the phones ask for the new code and the television for the host code, by themselves, and
    both phones join the new party. The new host."""
    host.terminate()
    host.wait(timeout=10)
    for page in (dana, eli, tv):
        wait_for(page, lambda: text_of(page, "status") == "The host has stopped the party.",
                 "the page to say the host stopped")
    for page in (dana, eli):
        if visible(page, "join") or visible(page, "answer"):
            fail("a phone offers to play with the host stopped")
    screenshot(dana, "host-stopped")
    host, address, new_code, _, host_code = start_host(party, story, port=port, players="2")
    for page in (dana, eli):
        wait_for(page, lambda: visible(page, "join") and text_of(page, "problem") == NEW_CODE_TEXT,
                 "the phone to ask for the new code by itself", seconds=30)
    screenshot(dana, "new-code")
    wait_for(tv, lambda: visible(tv, "hostCodeForm") and
             text_of(tv, "status") == "Type the host code shown where the party was started.",
             "the host view to ask for the host code by itself", seconds=30)
    if visible(tv, "joinLine"):
        fail("the host view still shows the old party's room code")
    screenshot(tv, "host-code")
    from selenium.webdriver.common.by import By
    tv.find_element(By.ID, "hostCode").send_keys(host_code.lower())
    tv.find_element(By.XPATH, "//button[text()='Open the host view']").click()
    wait_for(tv, lambda: visible(tv, "joinLine") and text_of(tv, "code") == new_code,
             "the host view of the new party")
    join(dana, address, new_code, HEBREW_NAME)
    join(eli, address, new_code, "Eli")
    return host


def twelve_phones(party, work, page):
    """Twelve phones of one household behind one address, as twelve tabs of one browser, each its
    own seat: every one joins within the minute and the story starts with the twelfth."""
    story = os.path.join(work, "TWELVE.ZTB")
    with open(story, "w", encoding="utf-8") as file:
        file.write(LIVING_ROOM)
    host, address, code, _, _ = start_host(party, story, players="12")
    try:
        for number in range(1, 13):
            # A tab of its own with nothing kept: a phone of its own, not this seat again.
            page.execute_script("localStorage.clear(); window.open('about:blank')")
            page.switch_to.window(page.window_handles[-1])
            join(page, address, code, "Phone %d" % number)
        wait_for(page, lambda: len(page.find_elements("css selector", "#players li")) == 12,
                 "twelve players listed")
        for handle in page.window_handles[1:]:
            page.switch_to.window(handle)
            wait_for(page, lambda: visible(page, "room") and
                     not text_of(page, "status").startswith("Waiting for the host"),
                     "each tab to be seated when the story starts")
        print("twelve phones from one address joined")
    finally:
        for handle in page.window_handles[1:]:
            page.switch_to.window(handle)
            page.close()
        page.switch_to.window(page.window_handles[0])
        host.terminate()
        host.wait(timeout=10)


def living_room(party, work, webdriver, pages):
    """Two phones and a television: a duplicated tab, a phone gone on its turn, Hebrew isolated,
    then the host stopped and started again, the phones and the host view coming back by
    themselves, and stopped once more on a player's turn."""
    story = os.path.join(work, "LIVING.ZTB")
    with open(story, "w", encoding="utf-8") as file:
        file.write(LIVING_ROOM)
    host, address, code, view, _ = start_host(party, story, players="2",
                                              turn_wait=str(TURN_WAIT))
    port = address.rsplit(":", 1)[1].rstrip("/")
    dana, eli = browser(webdriver, work), browser(webdriver, work)
    pages.extend([dana, eli])
    tv = pages[0]  # the first party's browser, now the living room's television
    tv.get(view)
    wait_for(tv, lambda: text_of(tv, "code") == code, "the host view's room code")
    join(dana, address, code, HEBREW_NAME)
    join(eli, address, code, "Eli")
    wait_for(dana, lambda: visible(dana, "answer"), "Dana's first turn")
    duplicated_tab(dana)
    wait_for(dana, lambda: visible(dana, "answer"), "Dana's turn, back in the first tab")
    answer(dana, HEBREW_WORD)
    wait_for(eli, lambda: visible(eli, "answer"), "Eli's turn")
    eli.get("about:blank")  # the phone goes away on its turn
    gone_at = time.monotonic()
    wait_for(dana,
             lambda: visible(dana, "answer") and text_of(dana, "progress") == "Word 2 of 4",
             "the away turn to pass on")
    waited = time.monotonic() - gone_at
    print("the away turn passed on after %.1f s" % waited)
    if waited < TURN_WAIT - 0.5:
        fail("the turn passed before its wait")
    eli.get(address)  # the tab opened again takes the seat back from local storage
    wait_for(eli, lambda: visible(eli, "room") and text_of(eli, "you") == "You are Eli",
             "Eli's seat to come back")
    answer(dana, "Mira")
    wait_for(eli, lambda: visible(eli, "answer"), "Eli's turn after coming back")
    answer(eli, "a lullaby")
    wait_for(dana,
             lambda: visible(dana, "answer") and text_of(dana, "progress") == "Word 4 of 4",
             "Dana's last turn")
    answer(dana, "the park")
    for page in (dana, eli):
        wait_for(page, lambda: visible(page, "story"), "the finished story")
        check_isolated(page)
    screenshot(dana, "story-360")
    dana.execute_script("document.getElementById('legend').scrollIntoView()")
    screenshot(dana, "legend-360")
    host = stopped_and_started_again(party, story, port, host, dana, eli, tv)
    # Stopped on a player's turn: the request goes from the page with the host.
    asked = wait_for(dana, lambda: [page for page in (dana, eli) if visible(page, "answer")],
                     "a turn in the new party")[0]
    host.terminate()
    host.wait(timeout=10)
    wait_for(asked, lambda: not visible(asked, "answer"), "the request to go with the host")
    wait_for(asked, lambda: text_of(asked, "status") == "The host has stopped the party.",
             "the asked phone to say the host stopped")
    screenshot(asked, "stopped-on-a-turn")


def main():
    if len(sys.argv) != 2:
        print("usage: party_browser_test.py PATH/TO/zanytales-party")
        return 2
    if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
        print("SKIP: chromium and chromium-driver are not installed")
        return SKIPPED
    from selenium import webdriver
    work = tempfile.mkdtemp(prefix="zt-party-browser-")
    story = os.path.join(work, "PARTY.ZTB")
    with open(story, "w", encoding="utf-8") as file:
        file.write(STORY)
    host, address, code, host_view, _ = start_host(sys.argv[1], story)
    pages = []
    try:
        pages = [browser(webdriver, work) for _ in NAMES]
        host_view_fits(pages[0], host_view)
        for page, name in zip(pages, NAMES):
            join(page, address, code, name)
        # A page that reloads, as a phone's browser may after a lock, takes its seat back.
        pages[1].refresh()
        wait_for(pages[1],
                 lambda: visible(pages[1], "room") and text_of(pages[1], "you") == "You are Ben",
                 "Ben's page to rejoin")
        answers = play(pages)
        print("answers: %r" % answers)
        expected = ["Word %d of 6" % number for number in range(1, 7)]
        if [progress for _, _, progress in answers] != expected:
            fail("the requests came as %r" % [p for _, _, p in answers])
        if [name for name, _, _ in answers] != NAMES * 2:
            fail("the turns went %r" % [n for n, _, _ in answers])
        for page, name in zip(pages, NAMES):
            check_story(page, answers, name + "'s page")
        pages[0].get(host_view)
        wait_for(pages[0], lambda: visible(pages[0], "story"), "the host view's story")
        check_story(pages[0], answers, "the host view")
        remove(pages[0], pages[2], "Cy")
        older_page_asked_to_reload(pages[2])
        living_room(sys.argv[1], work, webdriver, pages)
        twelve_phones(sys.argv[1], work, pages[1])
        print("PASS: three pages played to the end; a refused answer stayed in its box; each page "
              "shows who said what; a removed player is offered the join form; an older page is "
              "asked to reload; a duplicated tab waits to be asked back; an away turn passes on; "
              "Hebrew is isolated; phones and the host view say when the host stopped, come back "
              "by themselves and ask for the new codes; twelve phones of one address join")
        return 0
    finally:
        for page in pages:
            page.quit()
        for started in HOSTS[1:]:
            started.terminate()
            started.wait(timeout=10)
        host.terminate()
        try:
            host.wait(timeout=10)
        except subprocess.TimeoutExpired:
            host.kill()
            fail("the host did not stop on SIGTERM")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
