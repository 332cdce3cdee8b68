#!/usr/bin/env python3
"""What idle connections cost a query: the program answers queries with none
held, then 2,000 connections arrive at once and a fresh query is timed right
after, then queries are timed again while the 2,000 are held, idle.

Usage: bench/idle_connections/idle_connections.py PROGRAM [PROGRAM ...]

Each PROGRAM is the Linux program or the Windows one (a .exe, run under
Wine); several are measured one after the other in one run, for a side by
side comparison (say, the program before and after a change). Everything
talks to 127.0.0.1 only; run it in a network namespace of its own, e.g.
  ip netns exec NAME bench/idle_connections/idle_connections.py PROGRAM
(Wine runs on an X display of its own, in the prefix E2E_WINE_PREFIX names,
else a temporary one.)
Targets: with the connections held a query costs at most twice what it costs
with none; the fresh query is answered within 0.5 s.
"""

import os
import socket
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, os.pardir, "tests", "e2e"))

import board  # noqa: E402

IDLE = 2000
QUERIES = 200
MESSAGE = "idle"


def query_seconds():
    request = f"GET /chaxun HTTP/1.1\r\nHost: {board.HOST}\r\n\r\n".encode()
    data, how, seconds = board.exchange(request, timeout=10)
    board.check(how == "closed" and board.parse_response(data) ==
                MESSAGE.encode(), f"a query ended {how}: {board.show(data)}")
    return seconds


def median_ms(count):
    return statistics.median(query_seconds() for _ in range(count)) * 1000


def connect_all(count):
    """count connections begun at once (non-blocking), then completed."""
    held = []
    for _ in range(count):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.setblocking(False)
        sock.connect_ex((board.HOST, board.PORT))
        held.append(sock)
    for sock in held:
        sock.setblocking(True)
        sock.settimeout(10)
        sock.getpeername()  # raises if it never connected
    return held


def measure(program):
    copy = board.program_copy(program, "idle")
    try:
        copy.start(env={"QT_QPA_PLATFORM": "offscreen"})
        board.publish(MESSAGE)
        median_ms(20)  # warm up
        alone = median_ms(QUERIES)
        held = connect_all(IDLE)
        fresh = query_seconds() * 1000
        time.sleep(1)
        crowded = median_ms(QUERIES)
        for sock in held:
            sock.close()
        return alone, fresh, crowded
    finally:
        copy.cleanup()


def main(programs):
    limit = board.raise_own_descriptor_limit(IDLE * 2 + 200)
    board.check(limit >= IDLE + 100, f"descriptor limit {limit} is too low")
    board.require_free_ports(board.PORT)
    rows = [(program, *measure(program)) for program in programs]
    print(f"{'program':40} {'alone ms':>9} {'fresh ms':>9} "
          f"{'held ms':>9} {'ratio':>6}")
    for program, alone, fresh, crowded in rows:
        print(f"{program[-40:]:40} {alone:9.2f} {fresh:9.1f} "
              f"{crowded:9.2f} {crowded / alone:6.2f}")
    print(f"targets: ratio <= 2, fresh <= 500 ms ({IDLE} idle connections,"
          f" medians of {QUERIES} queries)")
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
