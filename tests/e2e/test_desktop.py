"""The real program on a real X desktop (Xvfb, no window manager), driven with
xdotool and looked at with ImageMagick screenshots.

Usage: test_desktop.py PROGRAM SCREENSHOT_DIR [DPI]

DPI is the display's, which the Windows program's Wine prefix was made with
(96 when left out). The window is then laid out that much larger: every
point below, given at 96 DPI, is looked for at its scaled place, and the
screenshots are named after the DPI.
"""

import os
import re
import subprocess
import sys
import time

import board
from board import check

SCREEN_W, SCREEN_H = 1280, 1024
TITLE = "留言板api接口 精简版| Brantmoor"
NEW_PORT = 9988

# Points in window coordinates at 96 DPI, and what they show.
PAGE_AREA = (300, 276)      # white on the usage page, the log box's black on the log page
LOG_HEADER = (185, 90)      # left part of the 日志输出 header's face
LOG_HEADER_CENTRE = (239, 90)
API_HEADER_CENTRE = (120, 90)
PORT_BOX = (268, 456)
START_BUTTON = (176, 488)
BANNER = (100, 15)
MINIMIZE_BUTTON = (319, 15)
LOG_LINES = (10, 224, 300, 40)   # x, y, width, height of the log's first lines
WINDOW_SIZE = (360, 520)
LOG_FONT_HEIGHT = 12  # the log box's character height

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
HEADER_OFF, HEADER_ON = (0x08, 0x10, 0x23), (0xDF, 0xE7, 0xFA)


def run(*args, timeout=15):
    result = subprocess.run(args, capture_output=True, text=True,
                            timeout=timeout)
    check(result.returncode == 0, f"{' '.join(args)}: exit "
          f"{result.returncode} {result.stderr.strip()}")
    return result.stdout


def scaled(length, dpi):
    """A length of the form at 96 DPI on a display of dpi, rounded to the
    nearest pixel as the program rounds it."""
    return (length * dpi + 48) // 96


class Desktop:
    def __init__(self, display, copy, shots, dpi):
        self.display = display
        self.copy = copy
        self.shots = shots
        self.dpi = dpi
        self.window = None

    def scaled(self, *lengths):
        return tuple(scaled(length, self.dpi) for length in lengths)

    def xdotool(self, *args):
        return run("xdotool", *args)

    def find_window(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", TITLE],
                capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                return
            time.sleep(0.1)
        raise board.CheckFailed(f"no visible window titled {TITLE!r}")

    def geometry(self):
        out = self.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=") for line in out.split())
        return (int(values["X"]), int(values["Y"]),
                int(values["WIDTH"]), int(values["HEIGHT"]))

    def to_screen(self, point):
        """A point of the window at 96 DPI on the screen."""
        x, y, _, _ = self.geometry()
        px, py = self.scaled(*point)
        return x + px, y + py

    def click(self, point):
        self.xdotool("mousemove", *map(str, self.to_screen(point)))
        time.sleep(0.1)
        self.xdotool("click", "1")
        time.sleep(0.3)

    def drag(self, point, dx, dy, steps=10):
        sx, sy = self.to_screen(point)
        self.xdotool("mousemove", str(sx), str(sy))
        time.sleep(0.1)
        self.xdotool("mousedown", "1")
        for i in range(1, steps + 1):
            time.sleep(0.03)
            self.xdotool("mousemove", str(sx + dx * i // steps),
                         str(sy + dy * i // steps))
        time.sleep(0.1)
        self.xdotool("mouseup", "1")
        time.sleep(0.3)

    def screenshot(self, name):
        """The whole screen, for pixel checks, and the window cut out of it
        (the picture kept for people to look at)."""
        if self.dpi != 96:
            name = name.replace("e2e-desktop-", f"e2e-desktop-{self.dpi}dpi-")
        path = os.path.join(self.shots, name)
        run("import", "-display", self.display, "-window", "root", path)
        x, y, w, h = self.geometry()
        run("convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
            path.replace(".png", "-window.png"))
        return path

    def pixels(self, shot, area):
        """Colours of a window area (x, y, w, h at 96 DPI) of a screenshot,
        row by row."""
        x, y = self.to_screen(area[:2])
        w, h = self.scaled(*area[2:])
        crop = f"{w}x{h}+{x}+{y}"
        out = run("convert", shot, "-crop", crop, "-depth", "8", "txt:-")
        return [tuple(map(int, m.groups()[:3])) for m in
                re.finditer(r"\((\d+),(\d+),(\d+)", out)]

    def pixel(self, shot, point):
        return self.pixels(shot, (*point, 1, 1))[0]


def near(colour, wanted, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def window_is_centred_and_frameless(desk):
    x, y, w, h = desk.geometry()
    size = desk.scaled(*WINDOW_SIZE)
    check((w, h) == size, f"window is {w}x{h}, expected {size}")
    expected = ((SCREEN_W - size[0]) // 2, (SCREEN_H - size[1]) // 2)
    check((x, y) == expected, f"window at {x},{y}, expected {expected}")
    hints = desk.xdotool("getwindowname", desk.window)
    check(hints.strip() == TITLE, f"title {hints.strip()!r}")
    motif = run("xprop", "-display", desk.display, "-id", desk.window,
                "_MOTIF_WM_HINTS")
    values = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", motif)]
    check(len(values) >= 3 and values[0] & 2 and values[2] == 0,
          f"the window does not ask for no decorations: {motif.strip()}")


def page_shown(desk, name, page, header, also=lambda shot: None):
    """Screenshots until the page area and the log header show the colours
    asked for, each a (colour, what it is) pair, and also(shot) passes."""
    def shown():
        shot = desk.screenshot(name)
        for point, (colour, what) in ((PAGE_AREA, page), (LOG_HEADER, header)):
            seen = desk.pixel(shot, point)
            check(near(seen, colour), f"{name}: {seen} at {point}, expected"
                  f" {what}")
        also(shot)
    board.eventually(shown)


def usage_page_shows_first(desk):
    page_shown(desk, "e2e-desktop-start.png", (WHITE, "the usage page's white"),
               (HEADER_OFF, "the log header's unselected face"))


def log_header_shows_the_log(desk):
    board.publish("日志里的一行")
    desk.click(LOG_HEADER_CENTRE)

    def green_text(shot):
        pixels = desk.pixels(shot, LOG_LINES)
        green = [p[1] > 160 and p[0] < 100 and p[2] < 100 for p in pixels]
        check(sum(green) > 20, "no green log text on the log page")
        width = desk.scaled(LOG_LINES[2])[0]
        rows = [any(green[at:at + width])
                for at in range(0, len(green), width)]
        first = rows.index(True)
        height = rows[first:].index(False) if False in rows[first:] else 0
        # The first line's ink, from its highest stroke to its lowest: about
        # the character height, at the display's scale.
        expected = desk.scaled(LOG_FONT_HEIGHT)[0]
        check(0.8 * expected <= height <= 1.3 * expected,
              f"the log's first line is {height} pixels high, expected about"
              f" {expected}")
    page_shown(desk, "e2e-desktop-log.png", (BLACK, "the log box's black"),
               (HEADER_ON, "the log header selected"), green_text)


def api_header_shows_the_usage_page_again(desk):
    desk.click(API_HEADER_CENTRE)
    page_shown(desk, "e2e-desktop-usage-again.png",
               (WHITE, "the usage page's white"),
               (HEADER_OFF, "the log header's unselected face"))


def start_button_moves_the_server(desk):
    desk.click(PORT_BOX)
    # Emptied key by key: Wine's edit box takes no Ctrl+A.
    desk.xdotool("key", "End", *["BackSpace"] * 8)
    desk.xdotool("type", "--delay", "50", str(NEW_PORT))
    desk.click(START_BUTTON)
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and not board.port_open(NEW_PORT):
        time.sleep(0.05)
    check(board.port_open(NEW_PORT), f"nothing listens on {NEW_PORT}")
    check(not board.port_open(board.PORT), f"{board.PORT} still listens")
    check(board.query(NEW_PORT) == "日志里的一行".encode("gbk"),
          f"the server on {NEW_PORT} does not serve the message")


def banner_drag_moves_the_window(desk):
    x, y, _, _ = desk.geometry()
    # Short enough for the mouse to stay on the screen with the window of
    # every scale tested.
    desk.drag(BANNER, -200, -100)

    def moved():
        nx, ny, _, _ = desk.geometry()
        check(abs(nx - (x - 200)) <= 3 and abs(ny - (y - 100)) <= 3,
              f"window went from {x},{y} to {nx},{ny}, expected about "
              f"{x - 200},{y - 100}")
    board.eventually(moved, timeout=3)


def port_box_drag_does_not_move(desk):
    before = desk.geometry()
    desk.drag(PORT_BOX, 120, 80)
    check(desk.geometry() == before,
          f"dragging the port box moved the window: {before} -> "
          f"{desk.geometry()}")


def minimize_keeps_serving(desk):
    desk.click(MINIMIZE_BUTTON)
    check(desk.copy.alive(), "最小化 ended the program")
    board.publish("最小化以后", NEW_PORT)
    check(board.query(NEW_PORT) == "最小化以后".encode("gbk"),
          "the minimised program does not serve the new message")


def escape_ends_with_zero(desk):
    desk.screenshot("e2e-desktop-final.png")
    # A click gives the window the focus, which no window manager does here.
    desk.click(PAGE_AREA)
    desk.xdotool("key", "Escape")
    try:
        code = desk.copy.process.wait(5)
    except Exception:
        raise board.CheckFailed("Escape did not end the program")
    check(code == 0, f"Escape ended the program with {code}")


CASES = [
    window_is_centred_and_frameless,
    usage_page_shows_first,
    log_header_shows_the_log,
    api_header_shows_the_usage_page_again,
    start_button_moves_the_server,
    banner_drag_moves_the_window,
    port_box_drag_does_not_move,
    minimize_keeps_serving,
    escape_ends_with_zero,
]


def main(program, shots, dpi=96):
    board.require_free_ports(board.PORT, NEW_PORT)
    os.makedirs(shots, exist_ok=True)
    xvfb, display = board.start_xvfb(SCREEN_W, SCREEN_H)
    os.environ["DISPLAY"] = display
    if dpi != 96:
        # For the Windows program: the DPI its Wine prefix is made with.
        os.environ["E2E_WINE_DPI"] = str(dpi)
    copy = board.program_copy(program, "desktop")
    try:
        copy.start(env={"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
        desk = Desktop(display, copy, shots, dpi)
        desk.find_window()
        status = board.run_cases(CASES, desk)
        if status:
            print(copy.log_tail())
        name = "desktop" if dpi == 96 else f"desktop-{dpi}dpi"
        board.write_results(name, {"cases": len(CASES),
                                        "passed": status == 0})
        return status
    finally:
        copy.cleanup()
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], *map(int, sys.argv[3:4])))
