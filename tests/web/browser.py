"""A member in a real browser (headless Chromium through Selenium) on brindlee-web.

Run by tst_webbrowser with /usr/bin/python3:
  browser.py URL MEMBER PASSWORD DATE PHASE SHOTS
The browser is a phone's, 360 pixels wide, and each step's page is saved
into SHOTS as a picture.
PHASE "book": signs in, looks at the day's free times only, books 10:00 on
course 1 for four with a cart, finds it under "My bookings", changes it to
three players (refused while the fourth player still has a name, the form
kept as sent; then saved with that name emptied), reads the day's sheet,
and is refused a new password whose second box differs.
PHASE "cancel": cancels it in two steps, and is refused a restricted time.
Prints one JSON object of what the pages showed; exits 1 on the first
thing that is not as a member would expect.
"""
import json
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.common.exceptions import StaleElementReferenceException, WebDriverException
from selenium.webdriver.support.ui import Select, WebDriverWait


def fail(what):
    print(json.dumps({"failed": what}))
    sys.exit(1)


def follow(browser, element):
    """Clicks a link or a button and waits for the page it leads to."""
    old = browser.find_element(By.TAG_NAME, "html")
    element.click()

    def left(driver):
        # While the page is being replaced, Chromium may answer for the old
        # node that it belongs to no document instead of calling it stale.
        try:
            old.is_enabled()
            return False
        except StaleElementReferenceException:
            return True
        except WebDriverException as error:
            if "does not belong to the document" in str(error):
                return True
            raise

    WebDriverWait(browser, 20).until(left)
    WebDriverWait(browser, 20).until(
        lambda driver: driver.execute_script("return document.readyState") == "complete")


def main():
    url, member, password, date, phase, shots = sys.argv[1:7]
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=360,800"):
        options.add_argument(argument)
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    browser.set_page_load_timeout(30)
    browser.set_window_size(360, 800)
    seen = {}
    try:
        browser.get(url + "/")
        browser.find_element(By.ID, "member").send_keys(member)
        browser.find_element(By.ID, "password").send_keys(password)
        follow(browser, browser.find_element(By.ID, "signin"))
        if not browser.current_url.endswith("/days"):
            fail("sign-in did not lead to the days: " + browser.current_url)
        seen["days"] = [a.get_attribute("href").split("date=")[1]
                        for a in browser.find_elements(By.CSS_SELECTOR, "ul.days a") if "course=1" in a.get_attribute("href")]
        sheet = url + "/sheet?course=1&date=" + date
        if phase == "book":
            browser.get(sheet)
            follow(browser, browser.find_element(By.ID, "freetimes"))
            seen["freeOnly"] = sorted({row.get_attribute("class")
                                       for row in browser.find_elements(By.CSS_SELECTOR, "table.sheet tr[data-time]")})
            browser.save_screenshot(shots + "/free-360.png")
            follow(browser, browser.find_element(By.CSS_SELECTOR, 'tr.free[data-time="10:00"] a'))
            Select(browser.find_element(By.ID, "players")).select_by_visible_text("4")
            Select(browser.find_element(By.ID, "carts")).select_by_visible_text("1")
            browser.find_element(By.ID, "name2").send_keys("Smith")
            browser.find_element(By.ID, "name3").send_keys("Cox")
            browser.find_element(By.ID, "name4").send_keys("Davis")
            follow(browser, browser.find_element(By.ID, "book"))
            if not browser.current_url.endswith("/mine"):
                fail("the booking did not lead to my bookings: " + browser.page_source[:2000])
            booked = browser.find_element(By.CSS_SELECTOR, 'li.booking[data-time="10:00"]').text
            seen["booked"] = booked
            follow(browser, browser.find_element(By.CSS_SELECTOR, 'li.booking[data-time="10:00"] a'))
            Select(browser.find_element(By.ID, "players")).select_by_visible_text("3")
            follow(browser, browser.find_element(By.ID, "change"))
            seen["refusal"] = browser.find_element(By.ID, "message").text
            seen["keptPlayers"] = Select(browser.find_element(By.ID, "players")).first_selected_option.text
            seen["keptName4"] = browser.find_element(By.ID, "name4").get_attribute("value")
            browser.save_screenshot(shots + "/refused-360.png")
            browser.find_element(By.ID, "name4").clear()
            follow(browser, browser.find_element(By.ID, "change"))
            seen["changed"] = browser.find_element(By.CSS_SELECTOR, 'li.booking[data-time="10:00"]').text
            browser.find_element(By.ID, "current").send_keys(password)
            browser.find_element(By.ID, "newpassword").send_keys("one-new-password")
            browser.find_element(By.ID, "newpassword2").send_keys("one-new-passwort")
            follow(browser, browser.find_element(By.ID, "changepassword"))
            seen["passwordRefusal"] = browser.find_element(By.ID, "message").text
            # The day's sheet on a phone.
            browser.get(sheet)
            seen["phoneWidth"] = browser.execute_script("return window.innerWidth")
            seen["phoneClientWidth"] = browser.execute_script("return document.documentElement.clientWidth")
            seen["phoneScrollWidth"] = browser.execute_script("return document.documentElement.scrollWidth")
            seen["rows"] = {row.get_attribute("data-time"): row.text
                            for row in browser.find_elements(By.CSS_SELECTOR, "table.sheet tr[data-time]")}
            browser.save_screenshot(shots + "/sheet-360.png")
            browser.get(url + "/mine")
            browser.save_screenshot(shots + "/mine-360.png")
        else:
            browser.get(url + "/mine")
            follow(browser, browser.find_element(By.CSS_SELECTOR, 'li.booking[data-time="10:00"] a.danger'))
            seen["question"] = browser.find_element(By.ID, "question").text
            browser.save_screenshot(shots + "/cancel-360.png")
            follow(browser, browser.find_element(By.ID, "confirmcancel"))
            seen["afterCancel"] = browser.find_element(By.TAG_NAME, "main").text
            # A time closed to the member's class: the page offers no form
            # there; a form kept from another time and sent for it is refused
            # as the terminal refuses it.
            browser.get(sheet)
            seen["restrictedRow"] = browser.find_element(By.CSS_SELECTOR, 'tr[data-time="08:15"]').text
            seen["restrictedLinks"] = len(browser.find_elements(By.CSS_SELECTOR, 'tr[data-time="08:15"] a'))
            follow(browser, browser.find_element(By.CSS_SELECTOR, 'tr.free[data-time="09:00"] a'))
            browser.execute_script("document.querySelector('#bookform input[name=time]').value = '08:15'")
            follow(browser, browser.find_element(By.ID, "book"))
            seen["refusal"] = browser.find_element(By.ID, "message").text
        follow(browser, browser.find_element(By.ID, "signout"))
        seen["signedOut"] = browser.current_url
    finally:
        browser.quit()
    print(json.dumps(seen))


if __name__ == "__main__":
    main()
