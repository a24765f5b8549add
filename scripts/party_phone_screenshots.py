#!/usr/bin/python3
# The phone page at 360 x 740 for the README: the join form (chromium --screenshot on a fresh
# page), then, played through a headless host on 127.0.0.1 by three pages, Ben's turn and the
# finished story on Ana's page.
import os
import re
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--hide-scrollbars"]
if os.geteuid() == 0:
    FLAGS.append("--no-sandbox")
WORDS = ["wobbly", "Uncle Bart", "yodelling", "pickles", "custard", "moose", "sock", "Yikes",
         "fuzzy", "marbles", "nose", "a famous dancer", "Pip", "jelly"]


def page(work):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in FLAGS + ["--window-size=360,740", "--user-data-dir=" + tempfile.mkdtemp(dir=work)]:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # A headless window is at least 500 pixels wide; the page is drawn as a 360-pixel phone's.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
    return driver


def shown(driver, element_id):
    return driver.find_element(By.ID, element_id).is_displayed()


def main():
    party, story, shots = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="zt-party-shots-")
    host = subprocess.Popen([party, "--bind", "127.0.0.1", "--port", "0", "--start-after", "3",
                             story], stdout=subprocess.PIPE, text=True)
    first = host.stdout.readline()
    address, code = re.match(r"Join at (\S+) with code (\S+)", first).groups()
    subprocess.run(["/usr/bin/chromium"] + FLAGS + [
        "--user-data-dir=" + tempfile.mkdtemp(dir=work), "--window-size=360,740",
        "--screenshot=" + os.path.join(shots, "party-phone-join.png"), address], check=True,
        stderr=subprocess.DEVNULL)
    drivers = [page(work) for _ in range(3)]
    try:
        for driver, name in zip(drivers, ["Ana", "Ben", "Cy"]):
            driver.get(address)
            while not shown(driver, "join"):
                time.sleep(0.05)
            driver.find_element(By.ID, "name").send_keys(name)
            driver.find_element(By.ID, "code").send_keys(code)
            driver.find_element(By.ID, "joinButton").click()
            while not shown(driver, "room"):
                time.sleep(0.05)
        answered = 0
        while not shown(drivers[0], "story"):
            for driver in drivers:
                if shown(driver, "answer") and driver.find_element(By.ID, "word").get_attribute("value") == "":
                    if answered == 4:
                        driver.save_screenshot(os.path.join(shots, "party-phone-turn.png"))
                    driver.find_element(By.ID, "word").send_keys(WORDS[answered % len(WORDS)])
                    driver.find_element(By.ID, "send").click()
                    answered += 1
                    time.sleep(0.2)
            time.sleep(0.05)
        drivers[0].save_screenshot(os.path.join(shots, "party-phone-finished.png"))
    finally:
        for driver in drivers:
            driver.quit()
        host.terminate()
        host.wait()


if __name__ == "__main__":
    main()
