"""Another program holding the store open, as virus scanners, the search
indexer, Explorer's preview pane and sync clients do for a moment after a
file is written (Windows program under Wine, with Wine's real share modes).

A holder that lets go within 150 ms is ridden out: the publish is answered
发布成功 and the new message is stored. A holder that stays for 8 s makes the
publish answer 发布失败 within 3 s with the old message kept whole, and
queries are answered meanwhile and after.

Usage: test_store_holder.py PROGRAM HOLDER
"""

import subprocess
import sys
import time

import board
from board import check, show
from wine_program import WINE, Wine


class Holder:
    """The holder program, run in the program's Wine, holding the store of
    copy with the given sharing for milliseconds."""

    def __init__(self, holder, copy, sharing, milliseconds):
        folder = "Z:" + copy.run_dir.replace("/", "\\")
        self.process = subprocess.Popen(
            [WINE, holder, folder, sharing, str(milliseconds)],
            env=copy.environment, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = self.process.stdout.readline()
        check(line.strip() == b"held", f"the holder could not open the store:"
              f" {show(line)}")

    def wait(self, timeout=15):
        check(self.process.wait(timeout) == 0, "the holder failed")


def published(text):
    return board.get("/fabu=" + board.percent_encode(text))


def brief_holder_is_ridden_out(copy, holder):
    for sharing in ("r", "rwd"):
        board.publish("old")
        held = Holder(holder, copy, sharing, 150)
        body = published(f"new {sharing}")
        check(body == board.PUBLISHED, f"{sharing}: answered {show(body)}")
        check(board.query() == f"new {sharing}".encode(),
              f"{sharing}: the new message is not served")
        held.wait()
        check(copy.read_store() == f"new {sharing}".encode(),
              f"{sharing}: store holds {show(copy.read_store())}")


def staying_holder_fails_in_time(copy, holder):
    board.publish("old")
    held = Holder(holder, copy, "r", 8000)
    start = time.monotonic()
    body = published("new")
    took = time.monotonic() - start
    check(body == board.PUBLISH_FAILED, f"answered {show(body)}")
    check(took < 3, f"the failed publish took {took:.2f} s")
    check(board.query() == b"old", "the old message is not served meanwhile")
    body = board.get("/shanchu")
    check(body == board.CLEAR_FAILED, f"clear answered {show(body)}")
    check(board.query() == b"old", "the old message is not served meanwhile")
    held.wait()
    check(board.query() == b"old", "the old message is not served after")
    check(copy.read_store() == b"old", f"store holds {show(copy.read_store())}")
    board.publish("after")
    check(board.query() == b"after", "a publish after the holder failed")


def main(program, holder):
    board.require_free_ports(board.PORT)
    copy = board.program_copy(program, "holder")
    try:
        copy.start()
        return board.run_cases(
            [brief_holder_is_ridden_out, staying_holder_fails_in_time],
            copy, holder)
    finally:
        copy.cleanup()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
