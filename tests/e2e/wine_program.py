"""The Windows program under Wine, driven as the Linux one is: a copy
in a temporary folder, started on an X display and ended the ways a Windows
user ends it. The 32-bit program runs under 32-bit Wine, in the same
prefix.

Wine is not Windows. Where it differs in a way these tests meet, they work
around Wine and the program relies on none of it:
- a window takes only typed keys (XTEST), not keys sent to it (XSendEvent),
  and typed keys go to the window with the focus; with no window manager,
  only a click gives a window the focus;
- Wine's server, not the program's process, holds the program's sockets, so
  the process's descriptors say nothing of what it listens on or holds open;
- a program killed while Wine's server waits on its sockets for it leaves
  them behind in the server, still listening, and the server then spins on
  them; Windows closes a killed program's sockets with it. So after a kill
  the server is ended, with all it holds, and the next start begins anew;
- its single-line edit box takes no Ctrl+A;
- starting a program costs Wine about half a second, so the run that
  restarts the program hundreds of times is shortened for it;
- it cannot limit a program's descriptors (see above), so the torture run
  leaves out its phase of exhausted descriptors.
"""

import atexit
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time

import board
from board import check

HERE = os.path.dirname(os.path.abspath(__file__))
PREFIX_SCRIPT = os.path.join(HERE, os.pardir, os.pardir, "scripts",
                             "wine_prefix")
WINE_DIR = "/usr/lib/wine"  # Debian's; wine64 is not always on the PATH
WINE = os.path.join(WINE_DIR, "wine64")
WINE32 = os.path.join(WINE_DIR, "wine")
IMAGE_FILE_MACHINE_I386 = 0x14C
WINESERVER = os.path.join(WINE_DIR, "wineserver")
# A point of the window whose click starts nothing: the page area.
NEUTRAL_POINT = (300, 276)


def loader_for(executable):
    """The Wine loader that runs executable as the process it starts: the
    64-bit loader hands a 32-bit program on to another process (start.exe),
    whose windows and end the tests would not find by the process started."""
    with open(executable, "rb") as f:
        header = f.read(4096)
    pe = struct.unpack_from("<I", header, 0x3C)[0]
    machine = struct.unpack_from("<H", header, pe + 4)[0]
    return WINE32 if machine == IMAGE_FILE_MACHINE_I386 else WINE


def xdotool(environment, *args):
    result = subprocess.run(["xdotool", *args], env=environment,
                            capture_output=True, text=True, timeout=15)
    return result.stdout.split()


class Wine:
    """The prefix, the X display and Wine's server that the copies of one
    test share; all gone when the test ends. The prefix is the one named by
    E2E_WINE_PREFIX (made on first use), else a temporary one; its display's
    DPI is E2E_WINE_DPI, else 96."""

    _shared = None

    @classmethod
    def shared(cls):
        if cls._shared is None:
            cls._shared = cls()
            atexit.register(cls._shared.close)
        return cls._shared

    def __init__(self):
        self.own_prefix = None
        prefix = os.environ.get("E2E_WINE_PREFIX")
        if not prefix:
            self.own_prefix = prefix = tempfile.mkdtemp(prefix="e2e-wine-")
        subprocess.run([PREFIX_SCRIPT, prefix,
                        os.environ.get("E2E_WINE_DPI", "96")],
                       check=True, timeout=600)
        self.prefix = prefix
        # Wine's errors, and no more, go to the copy's log, which a test
        # shows when the program fails to start.
        self.environment = dict(os.environ, WINEPREFIX=prefix,
                                WINEDEBUG="fixme-all", LC_ALL="C.UTF-8",
                                WINEDLLOVERRIDES="mscoree,mshtml=")
        self.environment.pop("WAYLAND_DISPLAY", None)
        self.xvfb = None
        self.server_started = False

    def environment_for(self, env):
        """Wine's environment with the caller's settings; an X display of
        Wine's own unless the caller names one."""
        environment = dict(self.environment, **(env or {}))
        if "DISPLAY" not in (env or {}):
            if self.xvfb is None:
                self.xvfb, self.display = board.start_xvfb()
            environment["DISPLAY"] = self.display
        if not self.server_started:
            # Kept running between the program's starts, each of which
            # would otherwise start it anew. Whoever starts it passes on
            # their descriptor limit, which the idle clients need.
            subprocess.run([WINESERVER, "-p"], env=environment, timeout=30,
                           stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self.server_started = True
        return environment

    def end_server(self):
        """Ends Wine's server and every program it runs; a server that does
        not end in time (one spinning on a killed program's sockets) is
        killed."""
        try:
            subprocess.run([WINESERVER, "-k"], env=self.environment,
                           capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            pass
        for pid in self.server_processes():
            os.kill(pid, signal.SIGKILL)
        deadline = time.monotonic() + 10
        while self.server_processes() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.server_started = False

    def server_processes(self):
        """Wine's server for this prefix: the process that works in a
        folder that Wine names after the prefix's device and inode."""
        info = os.stat(self.prefix)
        folder = f"server-{info.st_dev:x}-{info.st_ino:x}"
        found = []
        for name in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{name}/comm") as comm:
                    server = comm.read().startswith("wineserver")
                cwd = os.readlink(f"/proc/{name}/cwd") if server else ""
                if os.path.basename(cwd) == folder:
                    found.append(int(name))
            except OSError:
                continue
        return found

    def close(self):
        self.end_server()
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()
        if self.own_prefix:
            shutil.rmtree(self.own_prefix, ignore_errors=True)


class WineProgramCopy(board.ProgramCopy):
    """A copy of the Windows program. Each copy has a name of its own, by
    which Wine's taskkill finds it."""

    ENDINGS = ("Escape", "close request")
    SOCKETS_IN_PROCESS = False

    def __init__(self, program, tag="board"):
        super().__init__(program, tag, name=f"message-board-{tag}.exe")
        self.environment = None

    def start(self, env=None, nofile=None, wait_port=board.PORT):
        check(nofile is None, "no descriptor limit can be set for Wine")
        self.environment = Wine.shared().environment_for(env)
        log = open(self.log_path, "ab")
        # Started from an unrelated folder: the program finds its own.
        self.process = subprocess.Popen(
            [loader_for(self.executable), self.executable], cwd="/",
            env=self.environment,
            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        if wait_port:
            self.wait_listening(wait_port)
        return self.process

    def window(self, timeout=20.0):
        """The X id of the program's visible window."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = xdotool(self.environment, "search", "--onlyvisible",
                            "--pid", str(self.process.pid))
            if found:
                return found[0]
            time.sleep(0.1)
        raise board.CheckFailed("the program shows no window")

    def kill(self):
        was_alive = self.alive()
        super().kill()
        if was_alive:
            Wine.shared().end_server()

    def ask_to_end(self, ending):
        if ending == "Escape":
            window = self.window()
            xdotool(self.environment, "windowraise", window)
            xdotool(self.environment, "mousemove", "--window", window,
                    *map(str, NEUTRAL_POINT), "click", "1", "key", "Escape")
        else:
            # WM_CLOSE to the program's windows, as Windows sends when the
            # user closes it from the taskbar.
            subprocess.run([WINE, "taskkill", "/im",
                            os.path.basename(self.executable)],
                           env=self.environment, capture_output=True,
                           timeout=30)
