"""A program on a pseudo-terminal of its own, with the clocks and counters the bench reads.

The child stamps the monotonic clock just before execve and hands it over a pipe,
so start-up is measured from exec, not from the bench's own fork. Exit is seen
through a pidfd, so the moment the process is gone is known without polling.
Each chunk of output is stamped as it is read; the terminal emulator follows the
output only when the screen is looked at, so its work is charged to no program.
"""
import fcntl
import os
import select
import signal
import struct
import termios
import time

from screen import Terminal

# Replies to the queries a curses program may send, so that it never waits on us.
ANSWERS = {b"\x1b[6n": b"\x1b[1;1R", b"\x1b[5n": b"\x1b[0n", b"\x1b[c": b"\x1b[?62;22c",
           b"\x1b[>c": b"\x1b[>0;95;0c"}


def now():
    return time.monotonic_ns() / 1e6  # milliseconds


class PtyProcess:
    def __init__(self, argv, cols=80, rows=25, env=None, cwd=None):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        stamp_read, stamp_write = os.pipe()
        full_env = {k: v for k, v in os.environ.items()
                    if not k.startswith("LC_") and k not in ("COLUMNS", "LINES", "TMUX")}
        full_env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8"})
        full_env.update(env or {})
        pid = os.fork()
        if pid == 0:  # child: its own session, the pty as controlling terminal
            try:
                os.close(master)
                os.close(stamp_read)
                os.login_tty(slave)
                if cwd:
                    os.chdir(cwd)
                os.set_inheritable(stamp_write, False)
                os.write(stamp_write, struct.pack("q", time.monotonic_ns()))
                os.execvpe(argv[0], argv, full_env)
            finally:
                os._exit(127)
        os.close(slave)
        os.close(stamp_write)
        self.pid = pid
        self.master = master
        self.pidfd = os.pidfd_open(pid)
        self.exec_ms = struct.unpack("q", os.read(stamp_read, 8))[0] / 1e6
        os.close(stamp_read)
        self._screen = Terminal(cols, rows)
        self._unseen = []  # chunks read but not yet fed to the emulator
        self.output = bytearray()
        self.exited_ms = None
        self.status = None
        self.rusage = None

    # -- output ----------------------------------------------------------------
    @property
    def screen(self):
        """The emulated screen, brought up to date with everything read so far."""
        for data in self._unseen:
            self._screen.feed(data)
        self._unseen.clear()
        return self._screen

    def _take(self, data):
        for query, answer in ANSWERS.items():  # answered at once: the program may wait
            if query in data:
                os.write(self.master, answer)
        self.output += data
        self._unseen.append(data)

    def read_until_quiet(self, quiet_ms=100, limit_ms=5000):
        """Reads until quiet_ms pass with no byte (or limit_ms with none at all).

        Returns (bytes, arrival of the first chunk, arrival of the last chunk) in bench ms.
        """
        got = bytearray()
        first = last = None
        start = now()
        while True:
            t = now()
            timeout = limit_ms - (t - start) if last is None else quiet_ms - (t - last)
            if timeout <= 0:
                break
            ready, _, _ = select.select([self.master, self.pidfd], [], [], timeout / 1000)
            if self.master in ready:
                data, arrived = self._read()
                if data:
                    last = arrived
                    first = arrived if first is None else first
                    got += data
                    continue
            if self.pidfd in ready:
                self._reap()
                break
        return bytes(got), first, last

    def read_until_shown(self, text, quiet_ms=100, limit_ms=60000):
        """Reads until the screen shows text and then quiet_ms pass with no byte.

        Returns the arrival of the last chunk in bench ms (None if text never showed).
        """
        start = now()
        last = None
        while text not in self.screen.text():
            left = limit_ms - (now() - start)
            if left <= 0:
                return None
            ready, _, _ = select.select([self.master], [], [], left / 1000)
            if not ready:
                return None
            data, arrived = self._read()
            if not data:
                return None
            last = arrived
        _, _, later = self.read_until_quiet(quiet_ms, quiet_ms)
        return later if later is not None else last

    def _read(self):
        """One chunk and the moment it was read."""
        try:
            data = os.read(self.master, 65536)
        except OSError:  # EIO: the other side is closed
            return b"", now()
        arrived = now()
        self._take(data)
        return data, arrived

    def write(self, data: bytes):
        t = now()
        os.write(self.master, data)
        return t

    def first_output_after(self, data: bytes, limit_ms=2000):
        """Writes data; returns ms until the first byte comes back (None if none came)."""
        sent = self.write(data)
        ready, _, _ = select.select([self.master], [], [], limit_ms / 1000)
        if not ready:
            return None
        latency = now() - sent
        self.read_until_quiet(60)
        return latency

    def exit_after(self, data: bytes, limit_ms=3000):
        """Writes data (the quit key); returns ms until the process is gone."""
        sent = self.write(data)
        deadline = sent + limit_ms
        while self.exited_ms is None and now() < deadline:
            ready, _, _ = select.select([self.master, self.pidfd], [], [], (deadline - now()) / 1000)
            if self.pidfd in ready:
                self.exited_ms = now()
                self._reap()
                break
            if self.master in ready:
                self._read()
        return None if self.exited_ms is None else self.exited_ms - sent

    # -- the process's counters ------------------------------------------------
    def counters(self):
        """CPU (ms, from schedstat, summed over threads), context switches, peak RSS (KiB)."""
        cpu_ns = 0
        switches = 0
        hwm = None
        task_dir = "/proc/%d/task" % self.pid
        for tid in os.listdir(task_dir):
            with open("%s/%s/schedstat" % (task_dir, tid)) as f:
                cpu_ns += int(f.read().split()[0])
            with open("%s/%s/status" % (task_dir, tid)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM"):
                    hwm = int(line.split()[1])
        pss = None
        with open("/proc/%d/smaps_rollup" % self.pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])  # utime + stime
        return {"cpu_ms": cpu_ns / 1e6, "ticks": ticks, "switches": switches, "hwm_kib": hwm,
                "pss_kib": pss}

    def idle(self, seconds):
        """Waits, reading the terminal; returns what the process did meanwhile."""
        before = self.counters()
        got = bytearray()
        end = now() + seconds * 1000
        while now() < end:
            ready, _, _ = select.select([self.master], [], [], (end - now()) / 1000)
            if ready:
                data, _ = self._read()
                if not data:  # the terminal side is gone: nothing more to wait for
                    break
                got += data
        after = self.counters()
        return {"cpu_ms": after["cpu_ms"] - before["cpu_ms"],
                "ticks": after["ticks"] - before["ticks"],
                "wakeups": after["switches"] - before["switches"],
                "bytes": len(got)}

    # -- the end -----------------------------------------------------------------
    def _reap(self):
        if self.status is None:
            _, self.status, self.rusage = os.wait4(self.pid, 0)

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._reap()
        os.close(self.pidfd)
        os.close(self.master)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
