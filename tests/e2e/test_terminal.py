"""The curses terminal end to end: tests/programs/dialog_demo in tmux at 80 x 25.

Checks what a user sees (Unicode frames and umlauts, keys that work, a fast Esc),
that the terminal comes back intact after every way of ending, and measures the
bytes sent and the CPU used while waiting (printed, for the closing notes).
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

DEMO = os.path.join(tmuxlib.BUILD_DIR, "programs", "dialog_demo")


def demo_command(args="", wrapper=True):
    """The demo, followed by what the shell sees afterwards: exit status and stty."""
    if not wrapper:
        return "%s %s" % (DEMO, args)
    # `trap : INT` keeps this shell alive when Ctrl+C reaches the whole group.
    return ("sh -c 'trap : INT; %s %s; echo EXIT:$?; stty -a; echo STTY-DONE; sleep 600'" % (DEMO, args))


def start(args="", **kw):
    s = tmuxlib.Session(demo_command(args), **kw)
    s.wait_for("Quorvandel")
    return s


def demo_pid(session):
    return tmuxlib.find_process(session, "dialog_demo")


def tmux_flag(session, name):
    return session._tmux("display-message", "-p", "-t", "t", "#{%s}" % name).stdout.strip()


def assert_terminal_restored(session):
    """After the program: shell modes back, alternate screen left, cursor shown, no mouse."""
    session.wait_for("EXIT:0")
    session.wait_for("STTY-DONE")
    text = session.text()
    assert re.search(r"(^|\s)icanon(\s|$)", text), "ICANON is off:\n" + text
    assert re.search(r"(^|\s)echo(\s|$)", text), "ECHO is off:\n" + text
    assert tmux_flag(session, "alternate_on") == "0", "still on the alternate screen"
    assert tmux_flag(session, "cursor_flag") == "1", "cursor hidden"
    assert tmux_flag(session, "mouse_any_flag") == "0", "mouse reporting left on"
    assert "Quorvandel" not in text, "the program's screen was left behind:\n" + text


def open_file_menu(s):
    s.send("M-d")
    s.wait_for("Öffnen")


def test_umlauts_and_frames_appear_as_unicode():
    with start() as s:
        open_file_menu(s)
        text = s.text()
        for ch in "┌┐└┘─│├┤":
            assert ch in text, "missing %r in\n%s" % (ch, text)
        s.send("Enter")
        s.wait_for("Gold ändern")
        assert "╔" in s.text() and "║" in s.text() and "╝" in s.text()


def test_alt_letter_f10_and_esc_work():
    with start() as s:
        s.send("F10")
        s.wait_for("Speichern")
        s.send("Escape")
        s.wait_for("Menü verlassen (Esc)")
        s.send("M-e")
        s.wait_for("Elementwiederstände")
        s.send("Down", "Enter")
        s.wait_for("Gewählt: Menü 2 Eintrag 2")
        s.send("M-e")
        s.wait_for("Elementwiederstände")
        s.type("ä")  # the hot key of "Gegenst^ände", typed as UTF-8
        s.wait_for("Gewählt: Menü 2 Eintrag 7")
        s.send("F10")
        s.send("Escape")
        s.wait_for("Menü verlassen (Esc)")
        s.send("M-e")
        s.wait_for("Elementwiederstände")
        s.send_raw("\x1bä".encode())  # Alt+ä as Esc-prefix and UTF-8
        s.wait_for("Gewählt: Menü 2 Eintrag 7")
        open_file_menu(s)
        s.send("Enter")
        s.wait_for("Gold ändern")
        s.type("77")
        s.send("M-o")  # Alt+O presses the Ok button
        s.wait_for("Gold übernommen: 77")
        open_file_menu(s)
        s.send("Enter")
        s.wait_for("Gold ändern")
        s.send("Escape")
        s.wait_for("Dialog abgebrochen")


def seconds_until(session, predicate, timeout=2.0):
    """Polls the pane as fast as tmux answers (wait_until sleeps 50 ms between looks)."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        if predicate(session.text()):
            return time.monotonic() - t0
    raise AssertionError("timed out; screen:\n" + session.text())


def test_esc_is_acted_on_within_100_ms():
    with start() as s:
        opening, closing = [], []
        for _ in range(5):
            t0 = time.monotonic()
            s.send("M-d")  # acted on at once: the cost of sending and looking
            opening.append(time.monotonic() - t0 + seconds_until(s, lambda t: "Öffnen" in t))
            t0 = time.monotonic()
            s.send("Escape")
            closing.append(time.monotonic() - t0 + seconds_until(s, lambda t: "Öffnen" not in t))
        print("Alt+D to open pull-down: median %.0f ms; Esc to closed pull-down: median %.0f ms, "
              "max %.0f ms" % (sorted(opening)[2] * 1e3, sorted(closing)[2] * 1e3, max(closing) * 1e3))
        assert max(closing) < 0.1, closing


def test_esc_latency_on_a_pseudo_terminal():
    """Without tmux in between: the time from the Esc byte to the program's answer."""
    import fcntl
    import pty
    import select
    import signal
    import struct
    import termios

    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execv(DEMO, [DEMO])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def read_until_quiet(quiet):
        while select.select([fd], [], [], quiet)[0]:
            try:
                os.read(fd, 65536)
            except OSError:
                return

    def answer_time(key):
        t0 = time.monotonic()
        os.write(fd, key)
        assert select.select([fd], [], [], 2)[0], "no answer to %r" % key
        t = time.monotonic() - t0
        read_until_quiet(0.1)
        return t

    try:
        read_until_quiet(0.5)
        immediate, esc = [], []
        for _ in range(7):
            immediate.append(answer_time(b"\x1bd"))  # Alt+D opens the pull-down
            esc.append(answer_time(b"\x1b"))  # a lone Esc closes it
        print("on a pty: Alt+D answered in %.1f ms, a lone Esc in %.1f ms (medians)"
              % (sorted(immediate)[3] * 1e3, sorted(esc)[3] * 1e3))
        assert sorted(esc)[3] < 0.06, esc
    finally:
        os.kill(pid, signal.SIGTERM)
        read_until_quiet(0.3)
        os.waitpid(pid, 0)
        os.close(fd)


def test_mouse_clicks_choose_entries_and_press_buttons():
    with start() as s:
        s.send_raw(b"\x1b[<0;21;1M\x1b[<0;21;1m")  # click on the title "Datei"
        s.wait_for("Speichern")
        row = next(i for i, line in enumerate(s.screen()) if "Speichern" in line) + 1
        col = s.screen()[row - 1].index("Speichern") + 1
        s.send_raw(b"\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col, row, col, row))
        s.wait_for("Gewählt: Menü 1 Eintrag 2")
        open_file_menu(s)
        s.send("Enter")
        s.wait_for("Gold ändern")
        row = next(i for i, line in enumerate(s.screen()) if "Abbruch" in line) + 1
        col = s.screen()[row - 1].index("Abbruch") + 1
        s.send_raw(b"\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col, row, col, row))
        s.wait_for("Dialog abgebrochen")
        # The list box: the wheel scrolls it, a double click on an item is Enter.
        open_file_menu(s)
        s.send("Enter")
        s.wait_for("Krieger")
        row = next(i for i, line in enumerate(s.screen()) if "Krieger" in line) + 1
        col = s.screen()[row - 1].index("Krieger") + 1
        s.send_raw(b"\x1b[<65;%d;%dM" % (col, row) * 2)
        s.wait_for("Barde")
        row = next(i for i, line in enumerate(s.screen()) if "Barde" in line) + 1
        click = b"\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col, row, col, row)
        s.send_raw(click + click)
        s.wait_for("Gold übernommen: 1234, Klasse: Barde")


def test_closing_the_terminal_ends_the_program():
    with start() as s:
        pid = demo_pid(s)
        s._tmux("kill-session", "-t", "t")
        # start_time: None once the process is gone or a zombie, even when it ends
        # between looking for it and reading it
        deadline = time.time() + 1.0
        while time.time() < deadline and tmuxlib.start_time(pid) is not None:
            time.sleep(0.02)
        assert tmuxlib.start_time(pid) is None, "dialog_demo still runs 1 s after its terminal closed"


def test_terminal_restored_after_beenden():
    with start() as s:
        open_file_menu(s)
        s.send("b")
        assert_terminal_restored(s)


def test_terminal_restored_after_signals():
    for signal_name, send in [("SIGTERM", lambda s: os.kill(demo_pid(s), 15)),
                              ("SIGHUP", lambda s: os.kill(demo_pid(s), 1)),
                              ("SIGQUIT", lambda s: os.kill(demo_pid(s), 3)),
                              ("Ctrl+C", lambda s: s.send("C-c"))]:
        with start() as s:
            open_file_menu(s)  # mouse on, a pull-down open
            send(s)
            try:
                assert_terminal_restored(s)
            except AssertionError as e:
                raise AssertionError("%s: %s" % (signal_name, e))


def test_terminal_restored_after_a_crash():
    with start() as s:
        os.kill(demo_pid(s), 11)  # SIGSEGV: the crash handler restores, then the default action
        s.wait_for("EXIT:139")
        s.wait_for("STTY-DONE")
        text = s.text()
        assert re.search(r"(^|\s)icanon(\s|$)", text) and re.search(r"(^|\s)echo(\s|$)", text), text
        assert tmux_flag(s, "alternate_on") == "0"
        assert tmux_flag(s, "cursor_flag") == "1"
        assert tmux_flag(s, "mouse_any_flag") == "0"


def test_ctrl_z_suspends_and_fg_redraws():
    with tmuxlib.Session("bash --norc --noprofile -i", env={"PS1": "$ "}) as s:
        s.wait_for("$")
        s.type("%s\n" % DEMO)
        s.wait_for("Quorvandel")
        s.send("C-z")
        s.wait_for("Stopped")
        assert tmux_flag(s, "alternate_on") == "0"
        s.type("fg\n")
        s.wait_for("Quorvandel")
        assert "Bereit" in s.text()
        open_file_menu(s)
        s.send("b")
        s.wait_for("dialog_demo: beendet")


def test_resize_centres_and_small_windows_get_a_notice():
    with start() as s:
        s.resize(120, 40)
        s.wait_until(lambda: s.screen()[7].startswith(" " * 20 + "Quorvandel"), what="centred screen")
        s.resize(79, 25)
        s.wait_for("Das Fenster ist zu klein: q4edit braucht mindestens 80 x 24 Zeichen.")
        s.resize(80, 24)  # row 25 (status line) is left out
        s.wait_until(lambda: s.screen()[0].startswith("Quorvandel"), what="screen at 80 x 24")
        assert "Bereit" not in s.text()
        s.resize(80, 25)
        s.wait_for("Bereit")
        open_file_menu(s)
        s.send("Enter")
        s.wait_for("Gold ändern")
        frame_col = s.screen()[next(i for i, l in enumerate(s.screen()) if "Gold ändern" in l)].index("╔")
        s.resize(120, 40)  # while the dialog is open
        s.wait_until(lambda: any(line.find("╔") == frame_col + 20 for line in s.screen()),
                     what="the dialog centred with the screen")
        s.type("5")
        s.resize(80, 25)
        s.wait_until(lambda: any(line.find("╔") == frame_col for line in s.screen()),
                     what="the dialog back in place")
        s.send("Enter")
        s.wait_for("Gold übernommen: 5")
        open_file_menu(s)  # still working
        s.send("b")
        assert_terminal_restored(s)


def test_terminal_types_and_plain_locale():
    cases = [
        ("xterm-256color", "C.UTF-8", "Öffnen"),
        ("xterm", "C.UTF-8", "Öffnen"),
        ("screen", "C.UTF-8", "Öffnen"),
        ("tmux-256color", "C.UTF-8", "Öffnen"),
        ("linux", "C.UTF-8", "Öffnen"),
        ("vt100", "C.UTF-8", "Öffnen"),
        ("xterm-256color", "C", "Offnen"),  # plain letters, line-drawing set
    ]
    for term, lang, entry in cases:
        with tmuxlib.Session(demo_command(), term=term, env={"LANG": lang, "LC_ALL": lang}) as s:
            s.wait_for("Quorvandel")
            s.send("M-d")
            s.wait_for(entry)
            attrs = s.screen_with_attributes()
            if lang == "C":  # frames from the line-drawing set (tmux shows it as SO ... SI)
                assert "\x0elqq" in attrs, attrs[:400]
            if term == "vt100":
                # no colour: the pull-down reverse, the highlighted entry not
                assert "\x1b[7m" in attrs and "38;5" not in attrs, (term, attrs[:300])
            s.send("Escape")
            s.wait_until(lambda: entry not in s.text(), what="%s: pull-down closed" % term)
            s.send("M-d")
            s.wait_for(entry)
            s.send("b")
            try:
                assert_terminal_restored(s)
            except AssertionError as e:
                raise AssertionError("%s %s: %s" % (term, lang, e))


def test_colours_follow_the_terminal_and_the_grey_palette():
    # The menu bar: title light grey on red (0x47), bar black on light grey (0x70).
    cases = [
        ("xterm-256color", "", ["38;5;248m", "48;5;124m", "38;5;16m", "48;5;248m"]),
        ("xterm-256color", "--grey", ["38;5;249m", "48;5;124m", "48;5;249m"]),
        ("xterm-16color", "", ["\x1b[37m", "\x1b[41m", "\x1b[30m", "\x1b[47m"]),  # red is ANSI 1
    ]
    missing = []
    for term, args, expected in cases:
        if tmuxlib.missing_terminfo(term):
            missing.append(tmuxlib.missing_terminfo(term))
            continue
        with tmuxlib.Session(demo_command(args), term=term) as s:
            s.wait_for("Quorvandel")
            bar = s.screen_with_attributes().split("\n")[0]
            for sequence in expected:
                assert sequence in bar, "%s %s: %r not in %r" % (term, args, sequence, bar)
            if args == "--grey":
                assert "48;5;248m" not in bar, bar
    tmuxlib.require("; ".join(missing))


def wait_quiet(path, quiet=0.3, timeout=5):
    """The size of `path` once it stopped growing for `quiet` seconds."""
    deadline = time.time() + timeout
    size, since = -1, time.time()
    while time.time() < deadline:
        now = os.path.getsize(path) if os.path.exists(path) else 0
        if now != size:
            size, since = now, time.time()
        elif time.time() - since >= quiet and size > 0:
            return size
        time.sleep(0.02)
    return size


def test_measure_bytes_and_idle_cpu():
    log = os.path.join(tmuxlib.BUILD_DIR, "dialog_demo_bytes.log")
    if os.path.exists(log):
        os.remove(log)
    with tmuxlib.Session("script -q -f -c %s %s" % (DEMO, log)) as s:
        s.wait_for("Bereit")
        with open(log, "rb") as f:
            data = f.read()
        header = data.index(b"\n") + 1 if data.startswith(b"Script started") else 0
        first = wait_quiet(log) - header
        s.send("M-e")
        s.wait_for("Elementwiederstände")
        opened = wait_quiet(log)
        s.send("Down")
        after_down = wait_quiet(log)
        down = after_down - opened

        pid = demo_pid(s)

        def sample():
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])  # utime + stime
            with open("/proc/%d/status" % pid) as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
            return ticks, int(status["voluntary_ctxt_switches"]), int(status["nonvoluntary_ctxt_switches"])

        t0, v0, n0 = sample()
        time.sleep(5)
        t1, v1, n1 = sample()
        hz = os.sysconf("SC_CLK_TCK")
        print("first full screen: %d bytes (terminal set-up included)" % first)
        print("one Down in a pull-down: %d bytes" % down)
        print("5 s waiting: %.0f ms CPU, %d voluntary and %d involuntary context switches"
              % ((t1 - t0) * 1000.0 / hz, v1 - v0, n1 - n0))
        assert down < 140, down
        assert t1 - t0 == 0, "CPU used while waiting"
        assert v1 - v0 == 0, "woke up while waiting"


if __name__ == "__main__":
    tmuxlib.require_tmux()
    if not os.path.exists(DEMO):
        print("SKIPPED: %s is not built" % DEMO)
        sys.exit(tmuxlib.SKIP)
    tmuxlib.run_tests([
        test_umlauts_and_frames_appear_as_unicode,
        test_alt_letter_f10_and_esc_work,
        test_esc_is_acted_on_within_100_ms,
        test_esc_latency_on_a_pseudo_terminal,
        test_mouse_clicks_choose_entries_and_press_buttons,
        test_closing_the_terminal_ends_the_program,
        test_terminal_restored_after_beenden,
        test_terminal_restored_after_signals,
        test_terminal_restored_after_a_crash,
        test_ctrl_z_suspends_and_fg_redraws,
        test_resize_centres_and_small_windows_get_a_notice,
        test_terminal_types_and_plain_locale,
        test_colours_follow_the_terminal_and_the_grey_palette,
        test_measure_bytes_and_idle_cpu,
    ])
