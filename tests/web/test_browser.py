#!/usr/bin/env python3
"""q4edit's web page in headless Chromium, end to end: real key events in, the
screen read through the page's test hook, the saved game's bytes compared
afterwards; the shared scenarios must show the very screens of the terminal.

One browser serves every case (each loads the page afresh). The page is the one
`make web` builds: Q4_WEB_SITE, else build-web/site.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenarios  # noqa: E402
import weblib  # noqa: E402

tmuxlib = weblib.tmuxlib
KRAFT = 0x989 + 20  # "Kraft" of roster slot 1
WORK = tmuxlib.work_directory("q4web-")

_browser = None
_site = None


def browser():
    """The one browser of this run, started at first use."""
    global _browser, _site
    if _browser is None:
        tmuxlib.require(weblib.missing_browser())
        _site = _site or weblib.Site(weblib.site_directory())
        _browser = weblib.Browser(_site, downloads=tmuxlib.work_directory("q4web-downloads-"))
    return _browser


def demo_bytes():
    path = scenarios.write_game(WORK, scenarios.DEMO)
    return path, tmuxlib.read_bytes(path)


def differing_offsets(a, b):
    return [i for i in range(max(len(a), len(b))) if i >= len(a) or i >= len(b) or a[i] != b[i]]


def edit_kraft(b, value):
    """Roster slot 1, "Charakter Werte", Kraft typed, Ok."""
    b.send("Alt+P", "Enter", "Alt+E", "type:c")
    b.wait_for("Charactereigenschaften")
    b.send("type:%d" % value, "Alt+O")
    b.idle()


def save(b):
    b.send("Alt+D", "type:s")
    b.idle()


def test_screens_equal_the_terminals():
    b = browser()
    problems = []
    for scenario in scenarios.SCENARIOS:
        # A copy of the game each: the terminal program's "Speichern" writes into its own.
        directories = [tmuxlib.work_directory("q4web-scenario-") for _ in range(2)]
        if scenario.game:
            for directory in directories:
                scenarios.write_game(directory, scenario.game)
        terminal = scenarios.terminal_screens(scenario, directories[0])
        page = scenarios.browser_screens(b, scenario, directories[1])
        for name, shows in scenario.checkpoints():
            where = "%s / %s" % (scenario.name, name)
            text = "\n".join(page[name]["rows"])
            for side, screen in (("terminal", terminal[name]), ("page", page[name])):
                if shows is not None and shows not in "\n".join(screen["rows"]):
                    problems.append("%s: the %s does not show %r" % (where, side, shows))
            diff = scenarios.differences(terminal[name], page[name])
            if diff:
                problems.append("%s: %d differences from the terminal:\n  %s" % (
                    where, len(diff), "\n  ".join(diff[:12])))
            if problems and problems[-1].startswith(where):
                problems[-1] += "\npage:\n" + text
        # Every key went to the program: the page is where it was, the screen kept the focus.
        if b.active_element_id() != "screen":
            problems.append("%s: the focus left the screen (now on %r)" % (
                scenario.name, b.active_element_id()))
        if b.driver.current_url != b.site.url:
            problems.append("%s: the page moved to %s" % (scenario.name, b.driver.current_url))
    assert not problems, "\n\n".join(problems)


# (keys, whether the page must keep the browser from acting on them)
BROWSER_KEYS = [
    (["F10"], True), (["Esc"], True), (["Alt+D"], True), (["Esc"], True),
    (["Alt+E"], True), (["Esc"], True), (["Tab"], True), (["Backspace"], True),
]


def test_program_keys_never_reach_the_browser():
    b = browser()
    b.load()
    b.pick_file(demo_bytes()[0])
    b.send("Alt+P", "Enter", "Alt+E", "type:c")
    b.wait_for("Charactereigenschaften")
    history = b.driver.execute_script("return history.length;")
    # Listening on window, the bubbling phase: after the page's own handler.
    b.driver.execute_script("""
        window.seenKeys = [];
        window.addEventListener('keydown', e => seenKeys.push([e.key, e.defaultPrevented]));""")
    for _ in range(12):  # more than the dialog has controls: Tab must wrap, not leave
        b.send("Tab")
    b.send("Backspace", "Esc", "F10", "Esc", "Alt+D")
    assert "Beenden" in b.text(), "Alt+D did not open the menu:\n" + b.text()
    b.send("Esc", "Esc")
    seen = b.driver.execute_script("return window.seenKeys;")
    let_through = [key for key, prevented in seen if not prevented and key != "Alt"]
    assert not let_through, "keys left to the browser: %s" % let_through
    assert b.active_element_id() == "screen", "the focus left the screen: %r" % b.active_element_id()
    assert b.driver.execute_script("return history.length;") == history
    assert b.driver.current_url == b.site.url


def test_ctrl_c_keeps_its_browser_meaning_and_copies_the_screen():
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    b = browser()
    b.load()
    b.driver.execute_script("""
        window.seenKeys = [];
        window.addEventListener('keydown', e => seenKeys.push([e.key, e.defaultPrevented]));""")
    b.run_async("await navigator.clipboard.writeText('vorher');")
    ActionChains(b.driver).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
    b.idle()
    seen = b.driver.execute_script("return window.seenKeys;")
    assert ["c", False] in seen, "Ctrl+C was taken from the browser: %s" % seen
    copied = b.run_async("return await navigator.clipboard.readText();")
    assert copied.splitlines()[0].rstrip() == b.screen()["rows"][0].rstrip(), \
        "the clipboard holds %r" % copied[:200]


def test_file_dialog_lists_the_folders_saved_games():
    b = browser()
    b.load()
    _, demo = demo_bytes()
    b.folder({"SPIEL1.SAV": demo, "spiel2.sav": demo, "NOTIZ.TXT": b"keine Spielstand\n"},
             directories=["ALT"])
    b.send("Alt+D", "type:ö")
    text = b.wait_for("Datei Öffnen")
    for shown in ("SPIEL1.SAV", "spiel2.sav", "ALT/"):
        assert shown in text, "%s is not listed:\n%s" % (shown, text)
    assert "NOTIZ.TXT" not in text, "a file that does not match *.sav is listed:\n" + text
    b.send("type:spiel2.sav", "Enter")
    status = b.screen()["rows"][24]
    assert "spiel2.sav" in status, "the chosen game is not open: %r" % status


def test_save_changes_exactly_the_edited_field():
    b = browser()
    path, before = demo_bytes()

    # Written back in place into the folder's file.
    b.load()
    b.folder({"SPIEL1.SAV": before})
    b.send("Alt+D", "type:ö")
    b.wait_for("Datei Öffnen")
    b.send("type:SPIEL1.SAV", "Enter")
    edit_kraft(b, 201)
    assert b.folder_file("SPIEL1.SAV") == before, "the file changed before \"Speichern\""
    save(b)
    after = b.folder_file("SPIEL1.SAV")
    assert differing_offsets(before, after) == [KRAFT] and after[KRAFT] == 201, \
        "written in place: bytes 0x%s differ" % ", 0x".join("%04X" % i for i in differing_offsets(before, after))
    assert b.downloads() == [], "a folder's file was offered as a download too"

    # A file given through the file input comes back as a download under its own name.
    b.load()
    b.pick_file(path)
    edit_kraft(b, 99)
    assert b.downloads() == [], "a download was offered before \"Speichern\""
    save(b)
    offered = b.downloads()
    assert [name for name, _ in offered] == ["DEMO.SAV"], "offered: %s" % [n for n, _ in offered]
    data = offered[0][1]
    assert differing_offsets(before, data) == [KRAFT] and data[KRAFT] == 99, \
        "downloaded: bytes 0x%s differ" % ", 0x".join("%04X" % i for i in differing_offsets(before, data))
    on_disk = b.downloaded_file("DEMO.SAV")
    assert on_disk == data, "the file the browser saved differs from the one offered"


def test_save_refused_by_the_folder_keeps_file_and_edits():
    b = browser()
    _, before = demo_bytes()
    # (the browser's answer when asked at opening, what the status line then says,
    # the reason the message gives): denied at once opens the file read-only; asked
    # at the save, the browser refuses there.
    # A browser that refuses to write the file at all has changed nothing of it,
    # and the message must not say otherwise.
    refusal = "FileSystemFileHandle.prototype.createWritable = async () => {" \
              " throw new DOMException('refused', 'NotAllowedError'); };"
    for permission, status, reason, page in (
            ("denied", "schreibgeschützt", "Die Datei ist schreibgeschützt", None),
            ("prompt", None, "nicht erlaubt", None),
            ("granted", None, "nicht erlaubt", refusal)):
        b.load()
        b.folder({"SPIEL1.SAV": before}, permission=permission)
        if page:
            b.driver.execute_script(page)
        b.send("Alt+D", "type:ö")
        b.wait_for("Datei Öffnen")
        b.send("type:SPIEL1.SAV", "Enter")
        row = b.screen()["rows"][24]
        assert "SPIEL1.SAV" in row and (status in row if status else "schreibgeschützt" not in row), \
            "%s: status line %r" % (permission, row)
        edit_kraft(b, 201)
        b.send("Alt+D", "type:s")
        text = b.wait_for("NICHT gespeichert")
        assert reason in text and "ungewiss" not in text, \
            "%s: the reason is missing or wrong:\n%s" % (permission, text)
        b.send("Enter")
        assert b.folder_file("SPIEL1.SAV") == before, "%s: the file changed" % permission
        b.send("Alt+E", "type:c")
        assert "Kraft                     201" in b.wait_for("Charactereigenschaften"), \
            "%s: the edit was lost with the failed save" % permission
        b.send("Esc")


def test_a_file_given_during_a_dialog_waits_for_it():
    b = browser()
    b.load()
    path, _ = demo_bytes()
    b.send("Alt+D", "type:ö")
    b.wait_for("Datei Öffnen")
    b.pick_file(path)
    text = b.text()
    assert "Datei Öffnen" in text and "DEMO.SAV" not in b.screen()["rows"][24], \
        "the file was opened into the open dialog:\n" + text
    notice = b.driver.execute_script("return document.getElementById('notice').textContent;")
    assert "sobald der Dialog geschlossen ist" in notice, "notice: %r" % notice
    b.send("Esc")
    b.idle()
    assert "/Spiele/DEMO.SAV" in b.screen()["rows"][24], "not opened after the dialog closed"


def test_a_file_dropped_anywhere_on_the_page_is_opened():
    b = browser()
    _, data = demo_bytes()
    for element in ("screen", "bar", "stage"):  # the screen, the bar, the margin beside it
        b.load()
        taken = b.drop_file(element, "ABGELEGT.SAV", data)
        assert taken["dragover"] and taken["drop"], \
            "a drop on #%s is left to the browser (it would open the file itself): %s" % (element, taken)
        b.idle()
        assert "/Spiele/ABGELEGT.SAV" in b.screen()["rows"][24], \
            "dropped on #%s, not opened: %r" % (element, b.screen()["rows"][24])


# (the browser's error reading a given file, what the page says)
UNREADABLE = [
    ("NotReadableError", "vom Browser nicht lesbar"),
    ("NotFoundError", "nicht mehr vorhanden"),
]


def test_a_file_the_browser_cannot_read_is_reported_in_german():
    b = browser()
    _, data = demo_bytes()
    problems = []
    for error, expected in UNREADABLE:
        b.load()
        b.driver.execute_script("File.prototype.arrayBuffer = async () => {"
                                " throw new DOMException('unreadable', arguments[0]); };", error)
        b.drop_file("screen", "WEG.SAV", data)
        notice = b.run_async("""
            for (let i = 0; i < 100 && !document.getElementById('notice').textContent; i++)
                await new Promise(r => setTimeout(r, 20));
            return document.getElementById('notice').textContent;""")
        if not notice.startswith("Die Datei „WEG.SAV“ kann nicht geöffnet werden: ") \
                or expected not in notice or "unreadable" in notice:
            problems.append("%s: %r" % (error, notice))
    assert not problems, "\n".join(problems)


def test_a_short_file_is_refused_and_the_open_game_stays():
    b = browser()
    b.load()
    b.pick_file(demo_bytes()[0])
    short = scenarios.write_game(tmuxlib.work_directory("q4web-short-"), scenarios.SHORT)
    b.pick_file(short)
    text = b.wait_for("Die Datei ist zu kurz für einen Spielstand (100 Bytes, mindestens")
    assert "Die Datei kann nicht geöffnet werden:" in text and "KURZ.SAV" in text, text
    b.send("Enter")
    b.send("Alt+P")
    text = b.wait_for("Siegfried")  # the roster of the game that was open
    assert "DEMO.SAV" in b.screen()["rows"][24], text


def test_nothing_is_sent_after_the_page_has_loaded():
    b = browser()
    b.load()
    loading = b.requests_sent()
    foreign = [u for u in loading if u.startswith(("http:", "https:", "ws:", "wss:"))
               and weblib.origin_of(u) != weblib.origin_of(b.site.url)]
    assert not foreign, "the page loads from elsewhere: %s" % foreign
    served = len(b.site.requests)

    # A whole session: a file, a folder, the file dialog, an edit, a save, a refusal.
    path, demo = demo_bytes()
    b.pick_file(path)
    b.send("F10", "Esc", "Esc")
    edit_kraft(b, 42)
    save(b)
    b.folder({"SPIEL1.SAV": demo})
    b.send("Alt+D", "type:ö")
    b.wait_for("Datei Öffnen")
    b.send("type:SPIEL1.SAV", "Enter")
    edit_kraft(b, 43)
    save(b)
    b.pick_file(scenarios.write_game(tmuxlib.work_directory("q4web-short-"), scenarios.SHORT))
    b.send("Enter")
    b.idle()

    sent = [u for u in b.requests_sent() if not u.startswith(("data:", "blob:", "chrome:"))]
    assert not sent, "requests after loading: %s" % sent
    assert len(b.site.requests) == served, "the server was asked for %s" % b.site.requests[served:]


def leaving_would_ask(b):
    """Whether the page asks before it is left: its beforeunload handler, called
    as the browser calls it (WebDriver itself accepts such prompts unasked)."""
    return b.driver.execute_script("""
        const leaving = new Event('beforeunload', {cancelable: true});
        window.dispatchEvent(leaving);
        return leaving.defaultPrevented;""")


def test_leaving_asks_only_while_an_edit_is_unsaved():
    b = browser()
    b.load()
    b.pick_file(demo_bytes()[0])
    assert not leaving_would_ask(b), "asks with nothing changed"
    b.send("Alt+P", "Enter", "Alt+E", "type:c")
    b.wait_for("Charactereigenschaften")
    b.send("type:77")
    b.idle()
    assert not leaving_would_ask(b), "asks for a value typed but not taken with Ok"
    b.send("Alt+O")
    b.idle()
    assert leaving_would_ask(b), "does not ask with an edit unsaved"
    save(b)
    assert not leaving_would_ask(b), "still asks after \"Speichern\""


def test_beenden_ends_and_the_page_starts_again():
    from selenium.webdriver.common.by import By
    b = browser()
    b.load()
    b.pick_file(demo_bytes()[0])
    b.send("Alt+D", "type:b")
    b.idle()
    ended = b.driver.find_element(By.ID, "ended")
    assert ended.is_displayed() and "beendet" in ended.text, "the page does not say it ended"
    b.driver.find_element(By.ID, "restart").click()
    b.wait_for_program()
    text = b.wait_for("Keine Datei geöffnet")
    assert text.startswith("Quorvandel  IV"), text
    assert not ended.is_displayed(), "the notice stays after the new start"
    b.send("Alt+D")
    b.wait_for("Beenden")  # the new program takes keys


# (keys after opening the game, what a screen reader is told has the focus)
FOCUS_ANNOUNCED = [
    (("Alt+E",), "Charakter Werte"),  # a pull-down opens on its first entry
    (("Alt+E", "Down"), "Elementwiederstände"),
    (("Alt+P",), "Siegfried"),
    (("Alt+P", "Enter", "Alt+E", "type:c", "Tab"), "Intellekt 10 / 11"),  # a number field
    (("Alt+P", "Enter", "Alt+E", "type:w"), "1"),  # the item editor's first list
    (("Alt+P", "Enter", "Alt+E", "type:w", "Tab"), "Silber"),
    (("Alt+P", "Enter", "Alt+E", "type:w", "Tab", "Down"), "Stahl"),
    (("Alt+P", "Enter", "Alt+E", "type:t"), "[ ] Diebstahl"),  # a check list
    (("Alt+P", "Enter", "Alt+E", "type:t", "Down", "Space"), "[X] Waffenmeister"),
]


def test_the_focus_is_announced():
    b = browser()
    path, _ = demo_bytes()
    problems = []
    for keys, expected in FOCUS_ANNOUNCED:
        b.load()
        b.pick_file(path)
        b.send(*keys)
        b.idle()
        # The announcement is written when the frame is painted.
        announced = b.run_async("""
            for (let i = 0; i < 2; i++) await new Promise(r => requestAnimationFrame(r));
            return document.getElementById('focus-line').textContent;""")
        if announced != expected:
            problems.append("%s: %r, not %r" % (" ".join(keys), announced, expected))
    assert not problems, "\n".join(problems)


# (the site's file, what becomes of it, what the page must then say)
BROKEN_SITES = [
    ("q4edit.wasm", 1000, "q4edit.wasm ist unvollständig oder beschädigt"),
    ("q4edit.wasm", None, "q4edit.wasm fehlt auf dem Server (HTTP 404)"),
    ("vga8x16.psf", None, "vga8x16.psf fehlt auf dem Server (HTTP 404)"),
    ("vga8x16.psf", 100, "vga8x16.psf ist beschädigt"),
    ("q4edit.js", None, "q4edit.js fehlt auf dem Server"),
]


def test_a_broken_site_says_why_in_german():
    import shutil
    b = browser()
    problems = []
    for name, keep, expected in BROKEN_SITES:
        copy = os.path.join(tmuxlib.work_directory("q4web-broken-"), "site")
        shutil.copytree(weblib.site_directory(), copy)
        path = os.path.join(copy, name)
        if keep is None:
            os.remove(path)
        else:
            os.truncate(path, keep)
        site = weblib.Site(copy)
        try:
            b.driver.get(site.url)
            notice = b.run_async("""
                for (let i = 0; i < 200 && !document.getElementById('notice').textContent; i++)
                    await new Promise(r => setTimeout(r, 25));
                return document.getElementById('notice').textContent;""")
        finally:
            site.close()
        if not notice.startswith("q4edit kann nicht starten: " + expected) \
                or not notice.endswith("Bitte die Seite neu laden.") \
                or any(word in notice for word in ("Error", "Aborted", "ASSERTIONS")):
            problems.append("%s %s: %r" % (name, "missing" if keep is None else "cut", notice))
    assert not problems, "\n".join(problems)


# (window width, height, device pixel ratio), one after the other: the last one
# changes the pixel density alone (another monitor, the browser's zoom).
WINDOWS = [(1024, 768, 1), (1600, 900, 1), (600, 1000, 1), (1280, 800, 2), (1000, 700, 1.25),
           (1000, 700, 1)]


def test_screen_fits_the_window_and_keeps_its_proportions():
    b = browser()
    b.load()
    problems = []
    try:
        for width, height, ratio in WINDOWS:
            b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
            # A resize is handled before the next frames are painted.
            b.run_async("for (let i = 0; i < 2; i++) await new Promise(r => requestAnimationFrame(r));")
            box = b.driver.execute_script("""
                const canvas = document.getElementById('screen'), r = canvas.getBoundingClientRect();
                const stage = document.getElementById('stage').getBoundingClientRect();
                return {w: r.width, h: r.height, left: r.left, top: r.top, right: r.right,
                        bottom: r.bottom, stageW: stage.width, stageH: stage.height,
                        aspect: canvas.width / canvas.height, dpr: devicePixelRatio,
                        innerW: innerWidth, innerH: innerHeight};""")
            where = "%dx%d at %g:" % (width, height, ratio)
            if abs(box["w"] / box["h"] - box["aspect"]) > 0.02:
                problems.append("%s %gx%g does not keep the screen's proportions" % (where, box["w"], box["h"]))
            if box["left"] < 0 or box["top"] < 0 or box["right"] > box["innerW"] + 0.5 \
                    or box["bottom"] > box["innerH"] + 0.5:
                problems.append("%s the screen reaches out of the window: %s" % (where, box))
            if box["w"] < box["stageW"] - 2 and box["h"] < box["stageH"] - 2:
                problems.append("%s the screen does not fill its room: %s" % (where, box))
            for side in ("w", "h"):  # whole device pixels keep the edges sharp
                device = box[side] * box["dpr"]
                if abs(device - round(device)) > 0.02:
                    problems.append("%s %s is %g device pixels" % (where, side, device))
    finally:
        b.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    assert not problems, "\n".join(problems)


TESTS = [
    test_screens_equal_the_terminals,
    test_program_keys_never_reach_the_browser,
    test_ctrl_c_keeps_its_browser_meaning_and_copies_the_screen,
    test_file_dialog_lists_the_folders_saved_games,
    test_save_changes_exactly_the_edited_field,
    test_a_file_dropped_anywhere_on_the_page_is_opened,
    test_a_file_the_browser_cannot_read_is_reported_in_german,
    test_a_short_file_is_refused_and_the_open_game_stays,
    test_save_refused_by_the_folder_keeps_file_and_edits,
    test_a_file_given_during_a_dialog_waits_for_it,
    test_nothing_is_sent_after_the_page_has_loaded,
    test_leaving_asks_only_while_an_edit_is_unsaved,
    test_beenden_ends_and_the_page_starts_again,
    test_screen_fits_the_window_and_keeps_its_proportions,
    test_a_broken_site_says_why_in_german,
    test_the_focus_is_announced,
]

if __name__ == "__main__":
    try:
        tmuxlib.run_tests(TESTS)
    except SystemExit as done:
        # The last line is what the summary of make test shows (a skip says why itself).
        if done.code == 0:
            print("web: all %d cases passed" % len(TESTS))
        elif done.code != tmuxlib.SKIP:
            print("web: FAILED: the cases marked FAIL above")
        raise
    finally:
        if _browser:
            _browser.close()
        if _site:
            _site.close()
