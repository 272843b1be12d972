"""A program on a pseudo-terminal driven by the test itself, for what tmux cannot
do: a terminal that is not the program's controlling terminal, closed under it."""
import fcntl
import os
import select
import signal
import struct
import termios
import time


class PtyProgram:
    def __init__(self, argv, cols=80, rows=25, controlling=True, env=None):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        full_env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        full_env.update(env or {})
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                if controlling:
                    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.execve(argv[0], argv, full_env)
            finally:
                os._exit(127)
        os.close(slave)
        self.output = b""
        self.status = None
        self.rusage = None

    def wait_for(self, needle, timeout=5.0):
        deadline = time.time() + timeout
        while needle not in self.output:
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError("timed out waiting for %r" % needle)
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.output += os.read(self.master, 65536)
                except OSError:
                    raise AssertionError("the terminal closed while waiting for %r" % needle)

    def close_terminal(self):
        os.close(self.master)
        self.master = None

    def wait_exit(self, timeout):
        """True when the program ended within timeout seconds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status, self.rusage = status, rusage
                return True
            time.sleep(0.01)
        return False

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
        if self.master is not None:
            os.close(self.master)
