#!/usr/bin/env python3
"""Times single tool calls against a running application, interleaved so that
the load of the moment weighs on each kind alike, and prints the median and
the lowest wall time of each kind in milliseconds:
  - `/bin/true`: what starting any program costs here;
  - `tsdiff --version`: starting the tool and its libraries, no connection;
  - `tsdiff --partial-changeset` of a file pair: the whole call, as a
    per-file `git difftool` makes it (without git's own processes);
  - the application's part of that call: from the tool's request to its
    answer, read from an strace of the call when strace is present.
The differences between the rows split the tool's per-file cost.

Usage: time_tool_calls.py --tool PATH --pairs DIR [--calls N]
DIR holds a/ and b/ with the same file names; the calls cycle through them."""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def timed(argv):
    start = time.perf_counter()
    result = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = (time.perf_counter() - start) * 1000
    if result.returncode != 0:
        raise SystemExit(f"{argv[0]} exited {result.returncode}: {result.stderr.decode(errors='replace')[:300]}")
    return elapsed


# From `strace -r` of the tool: the time between sending the request and
# receiving its answer, the last receive of the call.
def answer_milliseconds(argv):
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as trace:
        subprocess.run(["strace", "-r", "-e", "trace=sendto,recvfrom", "-o", trace.name] + argv,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        received = [line for line in trace.read().splitlines() if "recvfrom(" in line]
    return float(received[-1].split()[0]) * 1000 if received else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--pairs", required=True)
    parser.add_argument("--calls", type=int, default=40)
    options = parser.parse_args()
    names = sorted(os.listdir(os.path.join(options.pairs, "a")))

    def partial(index):
        name = names[index % len(names)]
        return [options.tool, "--partial-changeset", "--relative-path", name, "--",
                os.path.join(options.pairs, "a", name), os.path.join(options.pairs, "b", name)]

    kinds = {"/bin/true": [], "tsdiff --version": [], "tsdiff --partial-changeset": []}
    for index in range(options.calls):
        kinds["/bin/true"].append(timed(["/bin/true"]))
        kinds["tsdiff --version"].append(timed([options.tool, "--version"]))
        kinds["tsdiff --partial-changeset"].append(timed(partial(index)))
    if shutil.which("strace"):
        answers = [answer_milliseconds(partial(index)) for index in range(options.calls)]
        kinds["application's answer"] = [value for value in answers if value is not None]
    print(f"{'call':34s} {'median ms':>10s} {'lowest ms':>10s}   ({options.calls} calls each)")
    for kind, values in kinds.items():
        if values:
            print(f"{kind:34s} {statistics.median(values):10.1f} {min(values):10.1f}")


if __name__ == "__main__":
    main()
