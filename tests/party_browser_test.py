#!/usr/bin/python3
# The phone page in a real browser: three headless Chromium pages join a headless host on
# 127.0.0.1, play a story to its end in turn, and each shows the finished story with who said
# what; an answer that looks like markup is shown as text; then the host view removes a player,
# whose page offers the join form saying why. Exits 77 (skipped) without Chromium.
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


def wait_for(condition, what, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def start_host(party, story):
    host = subprocess.Popen([party, "--bind", "127.0.0.1", "--port", "0", "--start-after", "3",
                             story], stdout=subprocess.PIPE, text=True)
    first = host.stdout.readline().rstrip("\n")
    second = host.stdout.readline().rstrip("\n")
    print("host: " + first)
    print("host: " + second)
    join = re.fullmatch(r"Join at (http://127\.0\.0\.1:\d+/) with code ([A-Z2-9]{6})", first)
    view = re.fullmatch(r"Host view at (http://127\.0\.0\.1:\d+/host\?token=[0-9a-f]{32})", second)
    if not join or not view:
        host.kill()
        fail("unexpected first lines: %r, %r" % (first, second))
    return host, join.group(1), join.group(2), view.group(1)


def browser(webdriver, profiles):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(dir=profiles)
    for flag in ["--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=360,740", "--user-data-dir=" + profile]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    from selenium.webdriver.chrome.service import Service
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def visible(page, element_id):
    from selenium.webdriver.common.by import By
    return page.find_element(By.ID, element_id).is_displayed()


def text_of(page, element_id):
    from selenium.webdriver.common.by import By
    return page.find_element(By.ID, element_id).text


def join(page, address, code, name):
    from selenium.webdriver.common.by import By
    page.get(address)
    wait_for(lambda: visible(page, "join"), name + "'s join form")
    for label, value in [("Your name", name), ("Room code", code.lower())]:
        field_id = page.find_element(By.XPATH, "//label[text()='%s']" % label).get_attribute("for")
        page.find_element(By.ID, field_id).send_keys(value)
    page.find_element(By.XPATH, "//button[text()='Join']").click()
    wait_for(lambda: visible(page, "room"), name + " joined")


def play(pages):
    """Answers each request on the page it is shown on, until every page shows the story."""
    from selenium.webdriver.common.by import By
    answers = []
    progress_seen = []
    deadline = time.monotonic() + 60
    while not all(visible(page, "story") for page in pages):
        if time.monotonic() > deadline:
            fail("the story did not finish")
        for seat, page in enumerate(pages):
            if not visible(page, "answer"):
                continue
            progress = text_of(page, "progress")
            if progress in progress_seen:
                continue  # already answered; the page has not heard back yet
            progress_seen.append(progress)
            others = [p for p in pages if p is not page]
            if any(visible(p, "answer") for p in others):
                fail("two pages were asked at once")
            word = HOSTILE if not answers else "%s-word%d" % (NAMES[seat], len(answers) + 1)
            answers.append((NAMES[seat], word, progress))
            field_id = page.find_element(By.XPATH, "//label[text()='Your word']").get_attribute("for")
            page.find_element(By.ID, field_id).send_keys(word)
            page.find_element(By.XPATH, "//button[text()='Send']").click()
        time.sleep(0.05)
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
    marked = [(w.get_attribute("title"), w.text, w.value_of_css_property("font-weight"),
               w.value_of_css_property("color")) for w in story.find_elements(By.CSS_SELECTOR, "strong.word")]
    for name, word, _ in answers:
        if not any(title == name and text == word for title, text, _, _ in marked):
            fail("%s: %r is not marked as %s's: %r" % (where, word, name, marked))
    colours = {title: colour for title, _, _, colour in marked}
    if len(set(colours.values())) != len(NAMES):
        fail(where + ": the players' colours are not their own: %r" % colours)
    if any(int(weight) < 700 for _, _, weight, _ in marked):
        fail(where + ": the answers are not bold")
    if text_of(page, "credits") != "Words by Ana, Ben and Cy":
        fail(where + ": the credits read %r" % text_of(page, "credits"))


def remove(host_view, page, name):
    """The host view removes a player, whose page offers the join form saying why."""
    from selenium.webdriver.common.by import By
    host_view.find_element(By.CSS_SELECTOR, "button[aria-label='Remove %s']" % name).click()
    wait_for(lambda: visible(page, "join"), name + "'s page to offer the join form")
    wait_for(lambda: text_of(page, "problem") == "The host removed you from the room.",
             name + "'s page to say why")
    if not page.find_element(By.XPATH, "//button[text()='Join']").is_enabled():
        fail(name + "'s page cannot join again")
    # Their words are in the story on show, so they stay listed, as gone.
    wait_for(lambda: name + " (left)" in [item.text for item in
                                          host_view.find_elements(By.CSS_SELECTOR, "#players li")],
             name + " to be listed as gone in the host view")
    if host_view.find_elements(By.CSS_SELECTOR, "button[aria-label='Remove %s']" % name):
        fail("the host view still offers to remove " + name)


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
    host, address, code, host_view = start_host(sys.argv[1], story)
    pages = []
    try:
        pages = [browser(webdriver, work) for _ in NAMES]
        for page, name in zip(pages, NAMES):
            join(page, address, code, name)
        # A page that reloads, as a phone's browser may after a lock, takes its seat back.
        pages[1].refresh()
        wait_for(lambda: visible(pages[1], "room") and text_of(pages[1], "you") == "You are Ben",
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
        wait_for(lambda: visible(pages[0], "story"), "the host view's story")
        check_story(pages[0], answers, "the host view")
        remove(pages[0], pages[2], "Cy")
        print("PASS: three pages played to the end; each shows who said what; a removed player "
              "is offered the join form")
        return 0
    finally:
        for page in pages:
            page.quit()
        host.terminate()
        try:
            host.wait(timeout=10)
        except subprocess.TimeoutExpired:
            host.kill()
            fail("the host did not stop on SIGTERM")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
