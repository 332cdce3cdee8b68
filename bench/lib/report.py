#!/usr/bin/python3
"""Reads wrk's reports and prints the benchmark's table of medians.

  report.py parse KIND SERVER RUN WRK_REPORT OTHER CLIENT SERVER >> runs.tsv
  report.py quiet RUNS_TSV COUNT    (exit 0 when each measurement has COUNT
                                     quiet runs)
  report.py describe-latency LATENCY_LINE
  report.py describe-slow SLOW_READERS_LINE
  report.py table RUNS_TSV MEMORY_TSV LATENCY_TSV MACHINE_FILE [--quick]
                  [--out FILE] [--slow SLOW_TSV]

OTHER is the share of all CPUs that other work on the machine took during
the run; a run is quiet when it is at most QUIET_OTHER. CLIENT and SERVER
are the CPU time of wrk and of the servers, as a share of one CPU. Medians are taken
over the quiet runs of a measurement when it has at least three (or all its
runs are quiet), otherwise over all its runs. SLOW_TSV has a line per server
(program, nginx): its name, then slow-readers' key=value fields.
"""

import os
import re
import statistics
import sys

RUN_FIELDS = ["kind", "server", "run", "requests", "seconds", "rps",
              "p50_ms", "p99_ms", "non2xx", "connect", "read", "write",
              "timeout", "other", "client_cpu", "server_cpu", "mean_ms"]

# A line of latency.tsv: the server and round, then latency-probe's fields,
# then stall-probe's summed over the CPUs.
LATENCY_FIELDS = ["server", "run", "requests", "seconds", "mean_ms", "p50_ms",
                  "p99_ms", "p999_ms", "max_ms", "in_flight", "failed",
                  "stalls", "long_stalls", "stall_ms", "longest_stall_ms"]
CONNECTIONS = 50

QUIET_OTHER = 0.10
MEASUREMENTS = [("query", "program"), ("query", "nginx"), ("query", "webdis"),
                ("publish", "program"), ("publish", "webdis")]

UNIT_MS = {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}


def duration_ms(text):
    match = re.fullmatch(r"([\d.]+)(us|ms|s|m)", text)
    return float(match.group(1)) * UNIT_MS[match.group(2)]


def parse_wrk(report):
    """The numbers of one wrk report, as a dict of RUN_FIELDS' values."""
    found = {"p50_ms": "", "p99_ms": "", "mean_ms": "", "non2xx": 0,
             "connect": 0, "read": 0, "write": 0, "timeout": 0}
    total = re.search(r"(\d+) requests in ([\d.]+)(us|ms|s|m)", report)
    if not total:
        raise SystemExit("report.py: not a wrk report:\n" + report)
    found["requests"] = int(total.group(1))
    found["seconds"] = duration_ms(total.group(2) + total.group(3)) / 1000
    found["rps"] = float(re.search(r"Requests/sec:\s+([\d.]+)", report)
                         .group(1))
    for name, percent in (("p50_ms", "50"), ("p99_ms", "99")):
        line = re.search(r"^\s+%s%%\s+(\S+)" % percent, report, re.M)
        if line:
            found[name] = round(duration_ms(line.group(1)), 3)
    mean = re.search(r"^\s+Latency\s+(\S+)", report, re.M)
    if mean:
        found["mean_ms"] = round(duration_ms(mean.group(1)), 3)
    non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", report)
    if non2xx:
        found["non2xx"] = int(non2xx.group(1))
    errors = re.search(r"Socket errors: connect (\d+), read (\d+), "
                       r"write (\d+), timeout (\d+)", report)
    if errors:
        for i, name in enumerate(("connect", "read", "write", "timeout")):
            found[name] = int(errors.group(i + 1))
    return found


def command_parse(kind, server, run, path, other, client_cpu, server_cpu):
    with open(path, encoding="utf-8", errors="replace") as report:
        found = parse_wrk(report.read())
    found.update(kind=kind, server=server, run=run, other=other,
                 client_cpu=client_cpu, server_cpu=server_cpu)
    print("\t".join(str(found[name]) for name in RUN_FIELDS))


def read_tsv(path, fields):
    rows = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.strip():
                rows.append(dict(zip(fields, line.rstrip("\n").split("\t"))))
    return rows


def is_quiet(run):
    return float(run["other"]) <= QUIET_OTHER


def runs_of(runs, kind, server):
    return [r for r in runs if r["kind"] == kind and r["server"] == server]


def chosen_runs(runs, kind, server):
    """The runs a median is taken over: the quiet ones when there are
    enough of them, otherwise all."""
    every = runs_of(runs, kind, server)
    quiet = [r for r in every if is_quiet(r)]
    return quiet if len(quiet) >= min(3, len(every)) else every


def median_of(runs, kind, server, field):
    values = [float(r[field]) for r in chosen_runs(runs, kind, server)
              if r[field]]
    return statistics.median(values) if values else None


def count_of(runs, kind, server):
    return sum(1 for r in runs if r["kind"] == kind and r["server"] == server)


def errors_of(runs, kind, server):
    chosen = [r for r in runs if r["kind"] == kind and r["server"] == server]
    total = {name: sum(int(r[name]) for r in chosen)
             for name in ("requests", "non2xx", "connect", "read", "write",
                          "timeout")}
    return total


def number(value, digits=0):
    if value is None:
        return "–"
    return f"{value:,.{digits}f}"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "–"
    return f"{a / b:.2f}"


def verdict(ok):
    if ok is None:
        return "not measured"
    return "met" if ok else "NOT met"


def latency_row(label, medians, target, result):
    """A row of one latency measure: the three servers' medians in ms and
    the program's ratios to the other two."""
    m = medians
    return [label, number(m["program"], 2), number(m["nginx"], 2),
            number(m["webdis"], 2), ratio(m["program"], m["nginx"]),
            ratio(m["program"], m["webdis"]), target, result]


def speed_rows(runs):
    rows = []
    q = {s: median_of(runs, "query", s, "rps")
         for s in ("program", "nginx", "webdis")}
    ok = None if q["program"] is None or q["nginx"] is None \
        else q["program"] >= 1.0 * q["nginx"]
    rows.append(["query, req/s", number(q["program"]), number(q["nginx"]),
                 number(q["webdis"]), ratio(q["program"], q["nginx"]),
                 ratio(q["program"], q["webdis"]), "≥ 1.0 × nginx",
                 verdict(ok)])
    p = {s: median_of(runs, "publish", s, "rps") for s in ("program", "webdis")}
    ok = None if p["program"] is None or p["webdis"] is None \
        else p["program"] >= 1.5 * p["webdis"]
    rows.append(["publish, req/s", number(p["program"]), "–",
                 number(p["webdis"]), "–", ratio(p["program"], p["webdis"]),
                 "≥ 1.5 × Webdis SET", verdict(ok)])
    for field, label in (("p50_ms", "query p50 latency as wrk reports it, ms"),
                         ("p99_ms", "query p99 latency as wrk reports it, ms")):
        m = {s: median_of(runs, "query", s, field)
             for s in ("program", "nginx", "webdis")}
        rows.append(latency_row(label, m, "–",
                                "not per request: see Latency"
                                if field == "p99_ms" else ""))
    return rows


def latency_runs(latency, server):
    return [r for r in latency if r["server"] == server]


def latency_median(latency, server, field):
    values = [float(r[field]) for r in latency_runs(latency, server)
              if r[field] != ""]
    return statistics.median(values) if values else None


def latency_rows(latency):
    rows = []
    for field, label in (("p50_ms", "query p50 latency per request, ms"),
                         ("p99_ms", "query p99 latency per request, ms")):
        m = {s: latency_median(latency, s, field)
             for s in ("program", "nginx", "webdis")}
        target, ok = "–", None
        if field == "p99_ms":
            target = "≤ 5 ms"
            ok = None if m["program"] is None else m["program"] <= 5.0
        rows.append(latency_row(label, m, target,
                                "" if target == "–" else verdict(ok)))
    return rows


def describe_latency(r):
    return (f"p50 {float(r['p50_ms']):.2f} ms, p99 {float(r['p99_ms']):.2f} "
            f"ms, p99.9 {float(r['p999_ms']):.1f} ms, longest "
            f"{float(r['max_ms']):.1f} ms; {int(r['requests']):,} requests, "
            f"{float(r['in_flight']):.1f} in flight, {r['failed']} failed; "
            f"CPU stalls of 5 ms or more: {r['long_stalls']}, longest "
            f"{float(r['longest_stall_ms']):.1f} ms")


def latency_lines(latency):
    lines = []
    for server in ("program", "nginx", "webdis"):
        every = latency_runs(latency, server)
        if not every:
            continue
        med = {f: latency_median(latency, server, f) for f in
               ("p50_ms", "p99_ms", "p999_ms", "max_ms", "in_flight")}
        failed = sum(int(r["failed"]) for r in every)
        lines.append(
            f"- {server}: p50 {med['p50_ms']:.2f} ms, p99 {med['p99_ms']:.2f} "
            f"ms, p99.9 {med['p999_ms']:.1f} ms, longest {med['max_ms']:.1f} "
            f"ms (medians of {len(every)} runs); {med['in_flight']:.1f} "
            f"requests in flight of {CONNECTIONS}; {failed} failed")
    return lines


def wrk_in_flight_lines(runs):
    """Little's law on wrk's own figures: its mean latency times its rate is
    the requests it had in flight on average, which its connections bound."""
    lines = []
    for server in ("program", "nginx", "webdis"):
        flights = [float(r["mean_ms"]) / 1000 * float(r["rps"])
                   for r in runs_of(runs, "query", server) if r["mean_ms"]]
        if flights:
            each = ", ".join(f"{value:.0f}" for value in flights)
            lines.append(f"- wrk, query / {server}: {each} requests in "
                         f"flight by its figures, with {CONNECTIONS} "
                         "connections")
    return lines


def stall_lines(latency):
    seconds = sum(float(r["seconds"]) for r in latency)
    if not seconds:
        return []
    long_stalls = sum(int(r["long_stalls"]) for r in latency)
    lost = sum(float(r["stall_ms"]) for r in latency)
    longest = max(float(r["longest_stall_ms"]) for r in latency)
    return [f"- in {seconds:.0f} s of latency runs: {long_stalls / seconds:.1f} "
            f"stalls of 5 ms or more per second (both CPUs together), "
            f"{lost / seconds / 10 / (os.cpu_count() or 1):.1f}% of the CPUs' "
            "time lost in stalls of "
            f"1 ms or more, the longest {longest:.1f} ms"]


def memory_rows(memory):
    """memory rows: ("start", 0, 0, rss) then ("after", target, answered,
    rss) for the small and then the large count of query requests."""
    rows = []
    for m in memory:
        mib = int(m["rss_kib"]) / 1024
        if m["label"] == "start":
            rows.append(["program RSS at start, MiB", number(mib, 1)] +
                        ["–"] * 5 + [""])
            continue
        last = m is memory[-1]
        rows.append([f"program RSS after {int(m['answered']):,} queries, MiB",
                     number(mib, 1)] + ["–"] * 4 +
                    ["≤ 150 MiB" if last else "–",
                     verdict(mib <= 150) if last else ""])
    after = [m for m in memory if m["label"] == "after"]
    if len(after) >= 2:
        growth = (int(after[-1]["rss_kib"]) - int(after[0]["rss_kib"])) / 1024
        rows.append([f"RSS growth from {int(after[0]['answered']):,} to "
                     f"{int(after[-1]['answered']):,} queries, MiB",
                     number(growth, 1)] + ["–"] * 4 +
                    ["≤ 20 MiB", verdict(growth <= 20)])
    return rows


def markdown_table(rows):
    head = ["measure", "program", "nginx", "Webdis", "program / nginx",
            "program / Webdis", "target", "result"]
    lines = ["| " + " | ".join(head) + " |",
             "|" + "|".join([" --- "] + [" ---: "] * 5 + [" --- "] * 2) + "|"]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def quiet_lines(runs):
    lines = []
    for kind, server in MEASUREMENTS:
        every = runs_of(runs, kind, server)
        if not every:
            continue
        quiet = sum(1 for r in every if is_quiet(r))
        used = chosen_runs(runs, kind, server)
        basis = "the quiet runs" if all(is_quiet(r) for r in used) \
            else "all runs (too few quiet)"
        client = median_of(runs, kind, server, "client_cpu")
        busy = median_of(runs, kind, server, "server_cpu")
        lines.append(f"- {kind} / {server}: {quiet} of {len(every)} runs "
                     f"quiet; median over {basis}; CPU of the server "
                     f"{busy:.0%} and of wrk {client:.0%} of a core")
    return lines


def error_lines(runs):
    lines = []
    for kind, servers in (("query", ("program", "nginx", "webdis")),
                          ("publish", ("program", "webdis"))):
        for server in servers:
            if not count_of(runs, kind, server):
                continue
            e = errors_of(runs, kind, server)
            lines.append(
                f"- {kind} / {server}: {count_of(runs, kind, server)} runs, "
                f"{e['requests']:,} responses, non-2xx {e['non2xx']}, socket "
                f"errors connect {e['connect']}, read {e['read']}, write "
                f"{e['write']}, timeout {e['timeout']}")
    return lines


def paired_ratio_lines(runs):
    """Program / peer within each round: the servers of one round ran within
    a minute of each other, so a drift of the machine's speed between rounds
    cancels out of these."""
    lines = []
    for kind, peer in (("query", "nginx"), ("query", "webdis"),
                       ("publish", "webdis")):
        rates = {}
        for r in runs:
            if r["kind"] == kind and r["server"] in ("program", peer):
                rates.setdefault(r["run"], {})[r["server"]] = float(r["rps"])
        ratios = [pair["program"] / pair[peer] for _, pair in
                  sorted(rates.items(), key=lambda item: int(item[0]))
                  if "program" in pair and pair.get(peer)]
        if not ratios:
            continue
        each = ", ".join(f"{value:.2f}" for value in ratios)
        lines.append(f"- {kind}, program / {peer}: {each}; median "
                     f"{statistics.median(ratios):.2f}")
    return lines


def run_lines(runs):
    lines = ["| kind | server | round | req/s | mean ms | p50 ms | p99 ms "
             "| server CPU | wrk CPU | other work |",
             "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: "
             "| ---: |"]
    for r in runs:
        lines.append(f"| {r['kind']} | {r['server']} | {r['run']} | "
                     f"{float(r['rps']):,.0f} | {r['mean_ms']} | "
                     f"{r['p50_ms']} | {r['p99_ms']} | "
                     f"{float(r['server_cpu']):.0%} | "
                     f"{float(r['client_cpu']):.0%} | "
                     f"{float(r['other']):.0%} |")
    return lines


def latency_run_lines(latency):
    lines = ["| server | round | requests | mean ms | p50 ms | p99 ms "
             "| p99.9 ms | longest ms | in flight | failed | stalls ≥ 5 ms "
             "| longest stall ms |",
             "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: "
             "| ---: | ---: | ---: |"]
    for r in latency:
        lines.append(f"| {r['server']} | {r['run']} | "
                     f"{int(r['requests']):,} | {r['mean_ms']} | "
                     f"{r['p50_ms']} | {r['p99_ms']} | {r['p999_ms']} | "
                     f"{r['max_ms']} | {r['in_flight']} | {r['failed']} | "
                     f"{r['long_stalls']} | {r['longest_stall_ms']} |")
    return lines


LATENCY_TEXT = (
    "wrk's latency figures are not the time each request took on this "
    "machine. The plainest case is a run with one connection, where "
    "requests cannot overlap: a trace of wrk's system calls (`strace -ttt`, "
    "see `bench/README.md`) gave 0.12 ms on average from a request's write "
    "to the read of its answer and 0.27 ms for p99, while wrk reported "
    "0.67 ms and 19 ms for the same run. Little's law gives a check for "
    "every run: wrk's mean latency times its rate is the number of "
    "requests it had in flight on average, which its "
    f"{CONNECTIONS} connections bound; where the first list below exceeds "
    f"{CONNECTIONS}, wrk's figures cannot be times of requests. So "
    "`bench/run` also times every request with its own client, "
    "`latency-probe`, under the same load as wrk's (50 connections, each "
    "sending one GET with `Connection: close` and connecting again once "
    "the server has closed), each request timed with the monotonic clock "
    "from its write to the end of its answer. Its requests in flight, from "
    f"each connect to the end of its answer, come out just under "
    f"{CONNECTIONS}: its times add up. The verdict on the p99 target is "
    "taken from it.")

STALL_TEXT = (
    "The longest latencies come from the machine, not from the servers: "
    "while `latency-probe` runs, `stall-probe` wakes a real-time thread on "
    "each CPU every millisecond, and a wake-up that comes late means the "
    "whole CPU stood still (on this virtual machine, taken by its host). "
    "Every request in flight on a CPU that stands still waits it out.")


# --- slow readers -----------------------------------------------------------

SLOW_SERVERS = ("program", "nginx")


def parse_slow_line(line):
    """slow-readers' line of tab-separated key=value fields, as a dict."""
    return dict(field.split("=", 1) for field in line.strip().split("\t")
                if "=" in field)


def read_slow(path):
    """{server: fields} from SLOW_TSV, or {} when there is none."""
    found = {}
    if not path or not os.path.exists(path):
        return found
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            server, _, rest = line.rstrip("\n").partition("\t")
            if rest:
                found[server] = parse_slow_line(rest)
    return found


def mib(kib):
    return int(kib) / 1024


def slow_ms(text):
    """A time of slow-readers' in ms: "inf" when it falls on a failed query
    (counted as endless), None when no query was sent."""
    return None if text == "-" else float(text)


def ms_cell(text):
    value = slow_ms(text)
    if value is None:
        return "–"
    return "failed" if value == float("inf") else number(value, 1)


def ms_text(text):
    cell = ms_cell(text)
    return cell if cell in ("–", "failed") else cell + " ms"


def describe_slow(f):
    return (f"{f['fresh_whole']} of {f['fresh_sent']} fresh queries whole, "
            f"{f['fresh_failed']} failed; p50 {ms_text(f['p50_ms'])}, p99 "
            f"{ms_text(f['p99_ms'])}, slowest {ms_text(f['max_ms'])} (of the "
            f"whole ones {ms_text(f['whole_max_ms'])}); RSS {mib(f['rss_idle_kib']):.1f} MiB idle, "
            f"{mib(f['rss_peak_kib']):.1f} at peak, "
            f"{mib(f['rss_after_kib']):.1f} after; readers "
            f"{f['readers_connected']} connected, {f['readers_answered']} "
            f"answered, {f['readers_dropped']} dropped; window "
            f"{f['window_min']}–{f['window_max']} bytes")


def slow_rows(slow):
    """Rows of the slow-readers table: measure, program, nginx, target,
    the program's result."""
    def each(show):
        return [show(slow[s]) if s in slow else "–" for s in SLOW_SERVERS]

    def rss_rise(f, field):
        return mib(f[field]) - mib(f["rss_idle_kib"])

    program = slow.get("program")
    checks = {}
    if program:
        checks = {
            "whole": int(program["fresh_sent"]) > 0 and
            int(program["fresh_failed"]) == 0 and
            program["fresh_whole"] == program["fresh_sent"],
            "p99": (slow_ms(program["p99_ms"]) or float("inf")) <= 100,
            "max": (slow_ms(program["max_ms"]) or float("inf")) <= 1000,
            "peak": rss_rise(program, "rss_peak_kib") <= 20,
            "after": rss_rise(program, "rss_after_kib") <= 20,
        }

    def result(name):
        return verdict(checks.get(name))

    return [
        ["fresh queries answered whole / sent"] +
        each(lambda f: f"{int(f['fresh_whole']):,} / {int(f['fresh_sent']):,}")
        + ["every one", result("whole")],
        ["fresh queries failed (not whole within 3 s)"] +
        each(lambda f: f["fresh_failed"]) + ["–", ""],
        ["fresh query p50, ms"] + each(lambda f: ms_cell(f["p50_ms"])) +
        ["–", ""],
        ["fresh query p99, ms"] + each(lambda f: ms_cell(f["p99_ms"])) +
        ["≤ 100 ms", result("p99")],
        ["slowest fresh query, ms"] + each(lambda f: ms_cell(f["max_ms"])) +
        ["≤ 1,000 ms", result("max")],
        ["slowest whole fresh answer, ms"] +
        each(lambda f: ms_cell(f["whole_max_ms"])) + ["–", ""],
        ["RSS idle (before the readers), MiB"] +
        each(lambda f: number(mib(f["rss_idle_kib"]), 1)) + ["–", ""],
        ["RSS at peak, MiB (rise over idle)"] +
        each(lambda f: f"{number(mib(f['rss_peak_kib']), 1)} "
             f"(+{number(rss_rise(f, 'rss_peak_kib'), 1)})") +
        ["≤ idle + 20 MiB", result("peak")],
        ["RSS after the readers left, MiB (over idle)"] +
        each(lambda f: f"{number(mib(f['rss_after_kib']), 1)} "
             f"({rss_rise(f, 'rss_after_kib'):+.1f})") +
        ["≤ idle + 20 MiB", result("after")],
        ["slow readers connected / answered / dropped by the server"] +
        each(lambda f: f"{f['readers_connected']} / {f['readers_answered']} / "
             f"{f['readers_dropped']}") + ["–", ""],
        ["window the readers offered, bytes (min / median / max)"] +
        each(lambda f: f"{f['window_min']} / {f['window_median']} / "
             f"{f['window_max']}") + ["–", ""],
        ["kernel TCP buffers at peak, all sockets, MiB"] +
        each(lambda f: number(mib(f["tcp_mem_peak_kib"]), 0)) + ["–", ""],
    ]


def slow_table(slow):
    lines = ["| measure | program | nginx | target | result |",
             "| --- | ---: | ---: | --- | --- |"]
    lines += ["| " + " | ".join(row) + " |" for row in slow_rows(slow)]
    return "\n".join(lines)


def slow_text(slow):
    any_fields = next(iter(slow.values()))
    return (
        f"{any_fields['readers']} clients each ask for the 1 MiB message "
        "(the program's `/chaxun`, with the bytes put in its store file; "
        "nginx's own instance, one worker, `sendfile on`, the same bytes as "
        "a static file) with the smallest receive buffer Linux allows, and "
        "read 16 bytes every 5 s; meanwhile one fresh client asks every "
        "50 ms (the next request at the next 50 ms mark after the last "
        "ended) and reads its whole answer, timed from connect to the "
        "server's close; a query not whole within 3 s failed, and counts "
        "as endless in the percentiles. `bench/slow_readers` is the client; RSS is the "
        "server's `VmRSS` (nginx: its worker) before the readers connect, "
        "at its highest, and 5 s after they closed. The window row is what "
        "Linux really let the readers offer: the bytes waiting at a "
        "reader's first read, before it had read anything "
        f"(receive buffer {any_fields['rcvbuf']} bytes, window clamp "
        f"{any_fields['window_clamp']}, the floor for both). Kernel TCP "
        "buffers (`/proc/net/sockstat`, the whole machine) hold what the "
        "servers have sent but the readers not yet taken; they are no "
        "part of any process' RSS.")


def command_table(runs_path, memory_path, latency_path, machine_path, quick,
                  out_path, slow_path=None):
    runs = read_tsv(runs_path, RUN_FIELDS)
    slow = read_slow(slow_path)
    memory = read_tsv(memory_path, ["label", "target", "answered", "rss_kib"])
    latency = read_tsv(latency_path, LATENCY_FIELDS)
    table = markdown_table(speed_rows(runs) + latency_rows(latency) +
                           memory_rows(memory))
    errors = "\n".join(error_lines(runs))
    quiet = "\n".join(quiet_lines(runs))
    paired = "\n".join(paired_ratio_lines(runs))
    per_request = "\n".join(latency_lines(latency) + stall_lines(latency))
    in_flight = "\n".join(wrk_in_flight_lines(runs))
    print(table)
    print()
    print(paired)
    print()
    print(in_flight)
    print(per_request)
    print()
    print(quiet)
    print()
    print(errors)
    if slow:
        print()
        print(slow_table(slow))
    if not out_path:
        return
    with open(machine_path, encoding="utf-8") as machine_file:
        machine = machine_file.read().strip()
    title = "# Benchmark results" + (" (quick smoke check)" if quick else "")
    document = [title, "", "Written by `bench/run`" +
                (" --quick" if quick else "") + "; every number below comes "
                "from one run on one machine. Medians over the runs; wrk, "
                "one thread, 50 connections, `Connection: close`, loopback.",
                "", "## Machine", "", machine, "", "## Medians", "", table, "",
                "## Ratios within each round", "",
                "The same ratios taken round by round (program and peer run "
                "within a minute of each other), so that a drift of the "
                "machine's speed between rounds cancels out; the verdicts "
                "above stay with the medians.", "", paired, "",
                "## Quiet runs", "",
                "Other work on this shared machine (builds, tests) can take "
                "CPU time during a run; `bench/run` measures its share of "
                f"all CPUs per run. A run is quiet when it is at most "
                f"{QUIET_OTHER:.0%}; rounds are added (up to a bound) until "
                "each measurement has three quiet runs. The CPU of the "
                "server (the program with its Xvfb; nginx' worker; Webdis "
                "with redis-server) and of wrk is given as a share of one "
                "core: a server near 100% is bound by its own work, wrk near "
                "100% means the client is the limit.", "", quiet, "",
                "## Latency", "", LATENCY_TEXT, "", in_flight, "",
                "Per request, by `latency-probe`:", "", per_request, "",
                STALL_TEXT, ""]
    if slow:
        document += ["## Slow readers", "", slow_text(slow), "",
                     slow_table(slow), ""]
    document += ["## Responses and errors", "", errors, "", "## Every run",
                 ""]
    document += run_lines(runs)
    document += ["", "## Every latency run", ""] + latency_run_lines(latency)
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("\n".join(document) + "\n")


def command_quiet(runs_path, count):
    runs = read_tsv(runs_path, RUN_FIELDS)
    enough = all(sum(1 for r in runs_of(runs, kind, server) if is_quiet(r))
                 >= int(count) for kind, server in MEASUREMENTS)
    raise SystemExit(0 if enough else 1)


def main(argv):
    if len(argv) == 9 and argv[1] == "parse":
        command_parse(*argv[2:])
    elif len(argv) == 4 and argv[1] == "quiet":
        command_quiet(argv[2], argv[3])
    elif len(argv) == 3 and argv[1] == "describe-latency":
        fields = ["server", "run"] + argv[2].split("\t")
        print(describe_latency(dict(zip(LATENCY_FIELDS, fields))))
    elif len(argv) == 3 and argv[1] == "describe-slow":
        print(describe_slow(parse_slow_line(argv[2])))
    elif len(argv) >= 6 and argv[1] == "table":
        out = argv[argv.index("--out") + 1] if "--out" in argv else None
        slow = argv[argv.index("--slow") + 1] if "--slow" in argv else None
        command_table(argv[2], argv[3], argv[4], argv[5], "--quick" in argv,
                      out, slow)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
