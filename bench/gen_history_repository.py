#!/usr/bin/env python3
"""Writes a Git repository with a long, branching history for the commit list
benchmarks, through git fast-import (no system or user configuration):
  - COMMITS commits that each change the one file history.txt, one second apart;
  - every 50 commits on main, a topic branch of 1 to 4 commits forked from
    main's tip and merged back with "Merge branch 'topic-N'";
  - a light tag every 1,000 commits and an unmerged branch "develop" at the end;
then checks main out.

Usage: gen_history_repository.py --out DIR [--commits N]"""

import argparse
import os
import subprocess


def git_environment():
    environment = {k: v for k, v in os.environ.items() if not k.startswith("GIT_")}
    environment.update(GIT_CONFIG_NOSYSTEM="1", GIT_CONFIG_GLOBAL="/dev/null", LC_ALL="C")
    return environment


def data(text):
    raw = text.encode()
    return b"data %d\n" % len(raw) + raw + b"\n"


def stream(commits):
    time = 1600000000
    mark = 0
    main_tip = None
    written = 0
    topic = 0

    def commit(ref, message, parents):
        nonlocal mark, time, written
        mark += 1
        time += 1
        written += 1
        out = b"commit %s\nmark :%d\n" % (ref.encode(), mark)
        out += b"author Author %d <author%d@example.org> %d +0000\n" % (mark % 37, mark % 37, time)
        out += b"committer Bench <bench@example.org> %d +0000\n" % time
        out += data(message)
        if parents:
            out += b"from :%d\n" % parents[0]
            for parent in parents[1:]:
                out += b"merge :%d\n" % parent
        out += b"M 644 inline history.txt\n" + data("commit %d\n" % mark)
        return out

    since_topic = 0
    next_tag = 1000
    while written < commits - 2:
        if since_topic == 50 and written + 6 < commits:
            since_topic = 0
            topic += 1
            tip = main_tip
            for step in range(1 + topic % 4):
                yield commit("refs/heads/topic-%d" % topic, "topic %d step %d\n" % (topic, step),
                             [tip] if tip else [])
                tip = mark
            yield commit("refs/heads/main", "Merge branch 'topic-%d'\n" % topic, [main_tip, tip])
            main_tip = mark
            yield b"reset refs/heads/topic-%d\nfrom 0000000000000000000000000000000000000000\n\n" % topic
            continue
        yield commit("refs/heads/main", "change %d\n" % (written + 1), [main_tip] if main_tip else [])
        main_tip = mark
        since_topic += 1
        if written >= next_tag:
            yield b"reset refs/tags/v%d\nfrom :%d\n\n" % (next_tag // 1000, mark)
            next_tag += 1000
    yield commit("refs/heads/develop", "develop work\n", [main_tip])
    yield commit("refs/heads/main", "last change\n", [main_tip])


def write_repository(out, branch, chunks):
    """Feeds fast-import chunks into a new repository at OUT and checks BRANCH out."""
    environment = git_environment()
    os.makedirs(out, exist_ok=True)
    subprocess.run(["git", "init", "-q", "-b", branch, out], check=True, env=environment)
    importer = subprocess.Popen(["git", "-C", out, "fast-import", "--quiet"], stdin=subprocess.PIPE,
                                env=environment)
    for chunk in chunks:
        importer.stdin.write(chunk)
    importer.stdin.close()
    if importer.wait() != 0:
        raise SystemExit("git fast-import failed")
    subprocess.run(["git", "-C", out, "checkout", "-q", "-f", branch], check=True, env=environment)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--commits", type=int, default=100000)
    arguments = parser.parse_args()
    write_repository(arguments.out, "main", stream(arguments.commits))


if __name__ == "__main__":
    main()
