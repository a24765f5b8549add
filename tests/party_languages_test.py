#!/usr/bin/python3
# The party in each phone's own language: for each language built (the two test languages, and
# each real one, which a phone's own languages pick), a television's host view and a phone in that
# language share a room with a phone in English. Each page shows its buttons, its status and the
# host's refusals in its own language, and the story's requests as the story has them. In the
# test languages every visible text is a catalogue's (between ⟦ and ⟧) but the players' data, no
# text is clipped and no element overlaps another at 360 px, on the join page, the host code
# form, the lobby, a turn, another's turn and the finished story; in the right-to-left one the
# pages are mirrored while typed words keep their own direction. A language chosen on the phone
# rewords the page at once and is remembered. Exits 77 (skipped) without Chromium. Screenshots go
# to $ZT_PARTY_SCREENSHOTS when it is set.
#   party_languages_test.py PATH/TO/zanytales-party PATH/TO/words
import json
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ left beside the tests
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import party_browser_test as party  # noqa: E402

# Two requests in the story's own language: the first phone to join is asked the first.
STORY = "Fiesta\nQuorvane\nEl [un adjetivo] perro comió [una comida].\n"
PROMPTS = ["un adjetivo", "una comida"]
TEST_LANGUAGES = ["en@pseudo", "ar@pseudo"]


class Language:
    """What a page in one language should show: the word list's texts, filled as a page fills
    them, read here without the pages' own script."""

    def __init__(self, folder, code):
        self.code = code
        self.words = None
        if code != "en":
            with open(os.path.join(folder, code + ".json"), encoding="utf-8") as file:
                self.words = json.load(file)

    # WebDriver reads a page's text as it is rendered, a no-break space as a space.
    def tr(self, english, **blanks):
        found = self.words["texts"].get(english) if self.words else None
        return fill(found if isinstance(found, str) and found else english, blanks).replace(
            "\xa0", " ")

    def trn(self, one, many, n, **blanks):
        forms = self.words["texts"].get(one) if self.words else None
        fallback = one if n == 1 else many
        if not isinstance(forms, list):
            return fill(fallback, blanks)
        form = self.words["plural"][n if n < 200 else 100 + n % 100]
        return fill(forms[form] or fallback, blanks).replace("\xa0", " ")

    def rtl(self):
        return self.words is not None and self.words["dir"] == "rtl"


def fill(pattern, blanks):
    for name, value in blanks.items():
        pattern = pattern.replace("{%s}" % name, str(value))
    return pattern


# What makes a page's text its data, not the catalogue's: names and words in their isolates, the
# story, the request, the codes and the address, the languages' own names and typed fields.
DATA = "bdi, #storyText, #storyTitle, #prompt, #code, #address, option, input, .unseen"
FAULTS = """
const [data, extraData] = arguments;
const faults = [];
const shown = (e) => e.checkVisibility();
const named = (e) => e.tagName.toLowerCase() + (e.id ? "#" + e.id : "") +
                     " " + JSON.stringify(e.textContent.trim().slice(0, 60));
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const parent = node.parentElement;
  const text = node.textContent.trim();
  if (!text || !shown(parent) || parent.closest(data) || extraData.includes(text)) continue;
  const whole = (parent.closest("p, li, h1, h2, h3, label, button") || parent).textContent.trim();
  if (!whole.startsWith("\u27e6") || !whole.endsWith("\u27e7")) {
    faults.push("not the catalogue's: " + JSON.stringify(whole));
  }
}
if (!document.title.startsWith("\u27e6")) faults.push("the title: " + document.title);
const boxes = [...document.querySelectorAll("body *")].filter(
    (e) => shown(e) && !e.closest(".unseen") && getComputedStyle(e).display !== "inline");
for (const e of boxes) {
  if (e.tagName !== "INPUT" && e.clientWidth > 0 && e.scrollWidth > e.clientWidth + 1) {
    faults.push("clipped: " + named(e) + " " + e.scrollWidth + " > " + e.clientWidth);
  }
  const box = e.getBoundingClientRect();
  if (box.left < -0.5 || box.right > innerWidth + 0.5) {
    faults.push("beyond the page's sides: " + named(e));
  }
}
for (const e of boxes) {
  const siblings = [...e.children].filter(
      (c) => boxes.includes(c) && getComputedStyle(c).position !== "absolute");
  for (let i = 0; i < siblings.length; i++) {
    for (let j = i + 1; j < siblings.length; j++) {
      const a = siblings[i].getBoundingClientRect(), b = siblings[j].getBoundingClientRect();
      const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (across > 0.5 && down > 0.5) {
        faults.push("overlapping: " + named(siblings[i]) + " and " + named(siblings[j]));
      }
    }
  }
}
if (document.documentElement.scrollWidth > innerWidth) faults.push("the page is too wide");
return faults;
"""
# How the page runs: how far the status line's text sits from its start side (0 as the page's
# direction runs), the page's direction, whether the players' list keeps its wider padding,
# where the bullets are, on that start side too, and the join address's direction, which is
# left to right in every language.
SIDES = """
const status = document.getElementById("status");
const range = document.createRange();
range.selectNodeContents(status);
const text = range.getBoundingClientRect(), box = status.getBoundingClientRect();
const rtl = getComputedStyle(status).direction === "rtl";
const address = document.getElementById("address");
const addressRuns = address ? getComputedStyle(address).direction : "ltr";
const players = getComputedStyle(document.getElementById("players"));
const [start, end] = rtl ? [players.paddingRight, players.paddingLeft]
                         : [players.paddingLeft, players.paddingRight];
return [rtl ? box.right - text.right : text.left - box.left, document.documentElement.dir,
        parseFloat(start) > parseFloat(end), addressRuns];
"""


def status_is(page, expected, what):
    party.wait_for(page, lambda: party.unisolated(party.text_of(page, "status")) == expected,
                   "%s: the status %r (it reads %r)" % (what, expected,
                                                        party.text_of(page, "status")))


def problem_is(page, expected, what):
    party.wait_for(page, lambda: party.visible(page, "problem") and
                   party.text_of(page, "problem") == expected,
                   "%s: the problem %r" % (what, expected))


def laid_out(page, language, state, data=()):
    """In a test language, every text the page shows is the catalogue's, none is clipped and no
    two elements overlap; a right-to-left page is mirrored. Photographed either way."""
    party.screenshot(page, "%s-%s" % (language.code, state))
    if language.code not in TEST_LANGUAGES:
        return
    faults = page.execute_script(FAULTS, DATA, list(data))
    if faults:
        party.fail("%s, %s: %s" % (language.code, state, "; ".join(faults)))
    offset, direction, bullets_at_start, address_runs = page.execute_script(SIDES)
    if direction != ("rtl" if language.rtl() else "ltr"):
        party.fail("%s, %s: the page's direction is %r" % (language.code, state, direction))
    if abs(offset) > 1.5:
        party.fail("%s, %s: the status starts %.1f px from its side" % (language.code, state,
                                                                         offset))
    if address_runs != "ltr":
        party.fail("%s, %s: the join address runs %s" % (language.code, state, address_runs))
    if not bullets_at_start:
        party.fail("%s, %s: the players' list is not padded on its start side" % (language.code,
                                                                                  state))


def open_page(page, address, language, test_language):
    page.get(address + ("&" if "?" in address else "?") + "lang=" + language.code
             if test_language else address)


def join(page, name, code):
    from selenium.webdriver.common.by import By
    party.wait_for(page, lambda: party.visible(page, "join"), name + "'s join form")
    page.find_element(By.ID, "name").send_keys(name)
    page.find_element(By.ID, "code").send_keys(code)
    page.find_element(By.ID, "joinButton").click()
    party.wait_for(page, lambda: party.visible(page, "room"), name + " joined")


def too_long_answer_refused(page, language):
    """The host's refusal comes to the page as a phrase, shown in the page's own language."""
    from selenium.webdriver.common.by import By
    page.execute_script("const word = document.getElementById('word');"
                        " word.value = 'x'.repeat(201); word.dispatchEvent(new Event('input'));")
    counted = language.trn("{count} of {longest} character", "{count} of {longest} characters",
                           200, count=201, longest=200)
    if party.text_of(page, "wordCount") != counted:
        party.fail("%s: the answer's count reads %r" % (language.code,
                                                        party.text_of(page, "wordCount")))
    page.find_element(By.ID, "send").click()
    problem_is(page, language.trn("An answer may have at most {count} character.",
                                  "An answer may have at most {count} characters.", 200,
                                  count=200), language.code + " phone")
    page.find_element(By.ID, "word").clear()


def answer(page, word):
    from selenium.webdriver.common.by import By
    page.find_element(By.ID, "word").send_keys(word)
    page.find_element(By.ID, "send").click()


def asked(page, language, number, what):
    """The page asks its player's request: the story's own words, the count in the page's."""
    party.wait_for(page, lambda: party.visible(page, "answer"), what + "'s turn")
    if party.text_of(page, "prompt") != PROMPTS[number - 1]:
        party.fail("%s: the request reads %r" % (what, party.text_of(page, "prompt")))
    progress = language.tr("Word {number} of {count}", number=number, count=2)
    if party.text_of(page, "progress") != progress:
        party.fail("%s: the progress reads %r" % (what, party.text_of(page, "progress")))
    status_is(page, language.tr("Your turn!"), what)
    direction = page.execute_script(
        "return getComputedStyle(document.getElementById('prompt')).direction")
    if direction != "ltr":
        party.fail("%s: the story's Latin request runs %s" % (what, direction))


def credits(language):
    return language.tr("Words by {names}",
                       names=language.tr("{list} and {name}", list="Ana", name="Ben"))


def finished(page, language, what):
    party.wait_for(page, lambda: party.visible(page, "story"), what + "'s finished story")
    status_is(page, language.tr("The story is finished!"), what)
    checks = [("credits", credits(language)),
              ("storyAuthor", language.tr("by {author}", author="Quorvane")),
              ("storyTitle", "Fiesta")]
    for element_id, expected in checks:
        if party.unisolated(party.text_of(page, element_id)) != expected:
            party.fail("%s: %s reads %r, not %r" % (what, element_id,
                                                    party.text_of(page, element_id), expected))


def choice_rewords(page, language):
    """English chosen on the phone rewords the page at once and is remembered; the page's own
    language chosen again brings its words back."""
    from selenium.webdriver.support.ui import Select
    choice = Select(page.find_element("id", "language"))
    choice.select_by_value("en")
    status_is(page, "The story is finished!", language.code + " phone in English")
    if party.text_of(page, "leave") != "Leave the party":
        party.fail("the Leave button reads %r in English" % party.text_of(page, "leave"))
    if page.execute_script("return localStorage.getItem('zanytales-language')") != "en":
        party.fail("the phone did not remember English")
    choice.select_by_value(language.code)
    status_is(page, language.tr("The story is finished!"), language.code + " phone again")


def play_in(language, party_program, work, webdriver, pages):
    """One room: a television and Ana's phone in `language`, Ben's phone in English."""
    test_language = language.code in TEST_LANGUAGES
    story = os.path.join(work, "FIESTA.ZTB")
    with open(story, "w", encoding="utf-8") as file:
        file.write(STORY)
    host, address, code, view, _ = party.start_host(party_program, story, players="2")
    english = Language(None, "en")
    own = None if test_language else language.code
    tv, ana, ben = (party.browser(webdriver, work, own), party.browser(webdriver, work, own),
                    party.browser(webdriver, work, "en-GB,en"))
    pages.extend([tv, ana, ben])
    try:
        data = ["Fiesta", code, address]
        open_page(tv, view, language, test_language)
        status_is(tv, language.tr("Waiting for players to join…"), "the empty lobby")
        laid_out(tv, language, "host-lobby-empty", data)
        open_page(ana, address + "host", language, test_language)
        party.wait_for(ana, lambda: party.visible(ana, "hostCodeForm"), "the host code form")
        status_is(ana, language.tr("Type the host code shown where the party was started."),
                  "the host code form")
        laid_out(ana, language, "host-code", data)
        open_page(ana, address, language, test_language)
        party.wait_for(ana, lambda: party.visible(ana, "join"), "Ana's join form")
        status_is(ana, language.tr("Type your name and the room code shown on the host's "
                                   "screen."), "Ana's join form")
        if party.text_of(ana, "joinButton") != language.tr("Join"):
            party.fail("Ana's Join button reads %r" % party.text_of(ana, "joinButton"))
        laid_out(ana, language, "join", data)
        join(ana, "Ana", code)
        status_is(ana, language.tr("Waiting for the host to start the story…"), "Ana waiting")
        if party.text_of(ana, "you") != language.tr("You are {name}", name="Ana"):
            party.fail("Ana's page reads %r" % party.text_of(ana, "you"))
        laid_out(ana, language, "waiting", data)
        status_is(tv, language.trn("{count} joined. Start when everyone is in.",
                                   "{count} joined. Start when everyone is in.", 1, count=1),
                  "the lobby of one")
        laid_out(tv, language, "host-lobby", data)
        ben.get(address)
        join(ben, "Ben", code)
        asked(ana, language, 1, "Ana")
        status_is(ben, english.tr("{name}'s turn: word {number} of {count}", name="Ana",
                                  number=1, count=2), "Ben waiting for Ana")
        ben.execute_script("socket.send(JSON.stringify({type: 'answer', text: 'no'}))")
        problem_is(ben, "It is not your turn.", "Ben out of turn")
        too_long_answer_refused(ana, language)
        turn = language.tr("{name}'s turn: word {number} of {count}", name="Ana", number=1,
                           count=2)
        party.wait_for(tv, lambda: party.unisolated(party.text_of(tv, "turn")) == turn,
                       "the television to show Ana's turn")
        laid_out(ana, language, "request", data)
        laid_out(tv, language, "host-playing", data)
        answer(ana, "rojo")
        asked(ben, english, 2, "Ben")
        status_is(ana, language.tr("{name}'s turn: word {number} of {count}", name="Ben",
                                   number=2, count=2), "Ana waiting for Ben")
        laid_out(ana, language, "another-turn", data)
        answer(ben, "pan")
        finished(ana, language, "Ana")
        finished(ben, english, "Ben")
        finished(tv, language, "the television")
        ana.execute_script("window.scrollTo(0, document.body.scrollHeight)")
        laid_out(ana, language, "finished", data)
        laid_out(tv, language, "host-finished", data)
        if test_language:
            choice_rewords(ana, language)
    finally:
        host.terminate()
        host.wait(timeout=10)


def main():
    if len(sys.argv) != 3:
        print("usage: party_languages_test.py PATH/TO/zanytales-party PATH/TO/words")
        return 2
    if not (os.access(party.CHROMIUM, os.X_OK) and os.access(party.DRIVER, os.X_OK)):
        print("SKIP: chromium and chromium-driver are not installed")
        return party.SKIPPED
    from selenium import webdriver
    program, folder = sys.argv[1:3]
    with open(os.path.join(folder, "index.json"), encoding="utf-8") as file:
        offered = [language["code"] for language in json.load(file)]
    if "en" in offered or any("@" in code for code in offered):
        party.fail("the offered languages are %r" % offered)
    codes = TEST_LANGUAGES + [code for code in offered if code != "en"]
    work = tempfile.mkdtemp(prefix="zt-party-languages-")
    pages = []
    try:
        for code in codes:
            play_in(Language(folder, code), program, work, webdriver, pages)
            for page in pages:
                page.quit()
            pages.clear()
            print("played in %s beside English" % code)
        print("PASS: in %s each page spoke its own language, the story its own" %
              ", ".join(codes))
        return 0
    finally:
        for page in pages:
            page.quit()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
