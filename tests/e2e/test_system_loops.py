"""Serving goes on while the window thread is inside one of the system's own
loops: each way into such a loop is entered with the real mouse (xdotool on
Xvfb), a loopback query is made while the loop runs, and then the loop is
left.

Usage: test_system_loops.py PROGRAM
"""

import os
import sys
import time

import board
from board import check
from test_desktop import (BANNER, LOG_HEADER_CENTRE, PAGE_AREA, PORT_BOX,
                          SCREEN_H, SCREEN_W, Desktop)

# The longest a query may take while a loop runs.
ANSWER_WITHIN = 0.5
# The log box's vertical scroll bar: its up arrow, in window coordinates
# (the box is at 5,220 and 350 wide, with a thin border).
LOG_SCROLL_UP = (346, 229)
MESSAGE = "模态循环"


def answered_in_time(what):
    request = f"GET /chaxun HTTP/1.1\r\nHost: {board.HOST}\r\n\r\n".encode()
    data, how, seconds = board.exchange(request, timeout=ANSWER_WITHIN)
    check(how == "closed" and seconds <= ANSWER_WITHIN,
          f"{what}: the query ended {how} after {seconds:.2f}s")
    check(board.parse_response(data) == MESSAGE.encode("gbk"),
          f"{what}: the query answered {board.show(data)}")


def hold(desk, point, *, button="1", move=None):
    """Presses button on point (and moves by move while holding it)."""
    sx, sy = desk.to_screen(point)
    desk.xdotool("mousemove", str(sx), str(sy))
    time.sleep(0.1)
    desk.xdotool("mousedown", button)
    if move:
        for step in range(1, 6):
            time.sleep(0.03)
            desk.xdotool("mousemove", str(sx + move[0] * step // 5),
                         str(sy + move[1] * step // 5))
    time.sleep(0.3)


def context_menu_of_the_port_box(desk):
    desk.click(PORT_BOX)
    sx, sy = desk.to_screen(PORT_BOX)
    desk.xdotool("mousemove", str(sx), str(sy))
    desk.xdotool("click", "3")
    time.sleep(0.3)
    try:
        answered_in_time("with the port box's context menu open")
    finally:
        desk.xdotool("key", "Escape")
        time.sleep(0.3)


def log_scroll_arrow_held(desk):
    desk.click(LOG_HEADER_CENTRE)
    # Enough lines that the log can scroll.
    for _ in range(30):
        board.query()
    time.sleep(0.3)
    hold(desk, LOG_SCROLL_UP)
    try:
        answered_in_time("with the log's scroll arrow held")
    finally:
        desk.xdotool("mouseup", "1")
        time.sleep(0.3)


def window_dragged_by_its_banner(desk):
    x, y, _, _ = desk.geometry()
    hold(desk, BANNER, move=(-60, -40))
    try:
        answered_in_time("while the window is dragged by its banner")
    finally:
        desk.xdotool("mouseup", "1")
        time.sleep(0.3)
    nx, ny, _, _ = desk.geometry()
    check((nx, ny) != (x, y), "the drag did not move the window")


CASES = [
    context_menu_of_the_port_box,
    log_scroll_arrow_held,
    window_dragged_by_its_banner,
]


def main(program):
    board.require_free_ports(board.PORT)
    xvfb, display = board.start_xvfb(SCREEN_W, SCREEN_H)
    os.environ["DISPLAY"] = display
    copy = board.program_copy(program, "loops")
    try:
        copy.start(env={"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
        desk = Desktop(display, copy, None)
        desk.find_window()
        board.publish(MESSAGE)
        desk.click(PAGE_AREA)
        status = board.run_cases(CASES, desk)
        if status:
            print(copy.log_tail())
        return status
    finally:
        copy.cleanup()
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
