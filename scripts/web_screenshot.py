# Photographs the browser edition for the README: Ana and Ben play a sample story at one 360 px
# screen, and the finished story with who said what goes to docs/screenshots/web-together-360.png,
# or, in the language LANGUAGE (such as the test language ar@pseudo), to OUT.
# Usage: web_screenshot.py PAGE_FOLDER [LANGUAGE OUT] (PAGE_FOLDER: build/web-edition/web/page);
# served on 127.0.0.1 only.
import sys
import tempfile
from pathlib import Path

from selenium.webdriver.common.by import By

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "web" / "checks"))
from page_test import browser, serve, visible, wait_for  # noqa: E402

STORY = "Our Trip To The Zoo"
WORDS = ["bathtub", "forty", "teaspoons", "juggling", "wobbly", "Grandpa", "pyjamas", "elbow",
         "spaghetti", "sparkly", "walrus", "Fiddlesticks"]
SHOT = Path(__file__).resolve().parent.parent / "docs" / "screenshots" / "web-together-360.png"


def main(folder, language=None, shot=SHOT):
    server = serve(folder)
    profile = tempfile.TemporaryDirectory()
    page = browser(360, 740, profile.name)
    try:
        query = f"?lang={language}" if language else ""
        page.get(f"http://127.0.0.1:{server.server_address[1]}/{query}")
        wait_for(page, lambda: page.find_elements(By.CSS_SELECTOR, "#shelf button"), "the shelf")
        for name in ["Ana", "Ben"]:
            page.find_element(By.ID, "player-name").send_keys(name + "\n")
        page.find_element(By.XPATH, f"//ul[@id='shelf']//button[text()='{STORY}']").click()
        wait_for(page, lambda: visible(page, "play"), "the first request")
        for word in WORDS:
            page.find_element(By.ID, "answer").send_keys(word + "\n")
        wait_for(page, lambda: visible(page, "finished"), "the finished story")
        page.save_screenshot(str(shot))
    finally:
        page.quit()
        server.shutdown()
        profile.cleanup()
    print(f"wrote {shot}")


if __name__ == "__main__":
    main(*sys.argv[1:4])
