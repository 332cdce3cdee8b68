"""The real program reached over IPv4 and IPv6 at once: curl with -4 and -6,
and by the name localhost, which a client may try over ::1 first.

Usage: test_dual_stack.py PROGRAM
"""

import socket
import subprocess
import sys
import time

import board
from board import check, show

# (name, curl options, address). Each is answered at once: a refused ::1
# would cost a client its fallback time before it tries 127.0.0.1.
CLIENTS = [
    ("IPv4", ["-4"], f"127.0.0.1:{board.PORT}"),
    ("IPv6", ["-6"], f"[::1]:{board.PORT}"),
    ("localhost over IPv4", ["-4"], f"localhost:{board.PORT}"),
    ("localhost over IPv6", ["-6"], f"localhost:{board.PORT}"),
    ("localhost as curl picks", [], f"localhost:{board.PORT}"),
]


def curl(options, url):
    """Fetches url with curl; returns (body, seconds)."""
    start = time.monotonic()
    result = subprocess.run(
        ["curl", "-sS", "--max-time", "5", *options, url],
        capture_output=True, timeout=10)
    seconds = time.monotonic() - start
    check(result.returncode == 0, f"curl {' '.join(options)} {url}: exit "
          f"{result.returncode} {result.stderr.decode(errors='replace')}")
    return result.stdout, seconds


def has_ipv6_loopback():
    try:
        with socket.socket(socket.AF_INET6) as probe:
            probe.bind(("::1", 0))
        return True
    except OSError:
        return False


def every_client_publishes_and_reads_back(copy):
    failures = []
    for name, options, address in CLIENTS:
        message = f"经由 {name}"
        body, publish_time = curl(
            options, f"http://{address}/fabu={board.percent_encode(message)}")
        if body != board.PUBLISHED:
            failures.append(f"{name}: publish answered {show(body)}")
        body, query_time = curl(options, f"http://{address}/chaxun")
        if body != message.encode("gbk"):
            failures.append(f"{name}: query answered {show(body)}")
        slowest = max(publish_time, query_time)
        if slowest > 1.0:
            failures.append(f"{name}: an answer took {slowest:.2f}s")
    check(not failures, "\n  " + "\n  ".join(failures))


def both_families_see_one_message(copy):
    curl(["-6"], f"http://[::1]:{board.PORT}/fabu=%E5%85%B1%E7%94%A8")
    body, _ = curl(["-4"], f"http://127.0.0.1:{board.PORT}/chaxun")
    check(body == "共用".encode("gbk"), f"IPv4 query after an IPv6 publish"
          f" answered {show(body)}")
    check(copy.read_store() == "共用".encode("gbk"),
          f"store holds {board.show_store(copy.read_store())}")


CASES = [
    every_client_publishes_and_reads_back,
    both_families_see_one_message,
]


def main(program):
    if not has_ipv6_loopback():
        print("SKIP: this machine has no IPv6 loopback")
        return board.SKIP
    board.require_free_ports(board.PORT)
    copy = board.program_copy(program, "dual-stack")
    try:
        copy.start()
        status = board.run_cases(CASES, copy)
        code = copy.stop()
        if code != 0:
            print(f"FAIL program ended with {code}")
            status = 1
        return status
    finally:
        if copy.alive():
            copy.kill()
        copy.cleanup()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
