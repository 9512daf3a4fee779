#!/usr/bin/env python3
"""Times an online race of two instances against its fixed waits and against
the same instance's offline quick race, both in one run.

  bench/net/netrace_timing.py [--build DIR] [--root DIR] [--laps N] [--lossy]
                              [--tries N] [--runs N] [--logs DIR]
                              [-- more program options...]

Each run is one scripts/netrace of one race (Alice creates the match, Bob
joins, --timing on both), then Alice's offline quick race on the same course
with the same options and --timing, once before the match and once after
it (the load drifts). The course of a match is drawn by lot
and the quick race has one, so a match agreed on another course is stopped
and started again (--tries times at most). From the logs it prints, per
instance:

  - the wall time from the first waiting room opening to the race's state
    Run being entered ("FirstWaitingRoom opens at machine clock ..." to "the
    race runs at machine clock ..."), against the fixed waits on that road:
    10 s of voting, at least 3 s of Synchronize and the 2 s start lead,
    15 s in all, and the stretches between (the other player joining, the
    vote, Synchronize, ...), timed by watching the log lines appear;
  - the mean racing frame ("timing: N racing passes in T ms, M ms a pass":
    the passes between the lights and the first finish) online against the
    offline quick race's (the mean of its two runs).

Options after -- go to the three programs (Alice, Bob and the offline race).
Both ratios come from the same run; with --runs N the whole run is repeated
and the spread of each ratio printed at the end. The load average is printed
at the start and the end of every run: the machine is shared.

Without --build, the program and the loopback tools are built in build/
(scripts/build) and the content package build/content is raced.
"""

import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXED_WAITS_MS = 10000 + 3000 + 2000  # voting, Synchronize, the start lead
TARGETS = "ostrel content kynetserver kynetproxy kywebservice"

FIRST_ROOM = re.compile(r"net game: FirstWaitingRoom opens at machine clock (\d+) ms")
RUN = re.compile(r"net game: the race runs at machine clock (\d+) ms")
AGREED = re.compile(r"net game: agreed race 0: track ([^,]+),")
# The road to the first race, as the log names its steps, and the name of
# the stretch each one begins.
MARKERS = [("Joined", "lobby: 2 players"), ("Synchronize", "net game: mode state Synchronize"),
           ("Configure", "net game: mode state Configure"), ("LoadLevel", "net game: mode state LoadLevel"),
           ("Begin", "net game: mode state Begin"), ("TimeSync", "net game: mode state TimeSync"),
           ("StartMatch", "net game: mode state StartMatch"), ("Run", "net game: mode state Run")]
# (A state's line follows its entry: the level project loads as LoadLevel
# is entered, within "Configure".)
STRETCHES = {"FirstWaitingRoom": "both in the room", "Joined": "vote (10)", "Synchronize": "Synchronize (3)",
             "Configure": "Configure, fade, level load", "LoadLevel": "LoadLevel",
             "Begin": "fade in, waiting for the other", "TimeSync": "clock samples", "StartMatch": "start lead (2)"}
RACING = re.compile(r"timing: (\d+) racing passes in ([0-9.]+) ms, ([0-9.]+) ms a pass")


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def quick_race_track():
    """The course the quick race runs: its level project is the online
    race's "Games/<track>_Race"."""
    with open(os.path.join(ROOT, "data", "Data", "DBs", "ConstantDB.json")) as f:
        project = json.load(f)["GameConfigs"]["QuickRace"]["Config"]["ProjectAsset"]
    m = re.fullmatch(r"Games/(.+)_Race", project)
    if not m:
        sys.exit(f"netrace_timing: the quick race's level {project} is no online course")
    return m.group(1)


def first_waiting_room_to_run(log):
    """Milliseconds from the first waiting room to the first race's Run."""
    room, run = FIRST_ROOM.search(log), RUN.search(log)
    if not room or not run:
        return None
    return int(run.group(1)) - int(room.group(1))


def racing_frame(log):
    """(passes, mean ms a pass) of the racing passes, or None."""
    m = RACING.search(log)
    return (int(m.group(1)), float(m.group(3))) if m else None


class LogWatch:
    """Notes, on the machine's monotonic clock (the clock the logs' "machine
    clock" reads), when each marker of the road to the first race first
    shows in a log that is being written. Polled every 50 ms: good to a
    tenth of a second on a busy machine."""

    def __init__(self, path):
        self.path, self.offset, self.rest, self.seen = path, 0, "", {}

    def poll(self):
        try:
            with open(self.path, errors="replace") as f:
                f.seek(self.offset)
                data = f.read()
                self.offset = f.tell()
        except OSError:
            return
        now = time.monotonic() * 1000.0
        lines = (self.rest + data).split("\n")
        self.rest = lines.pop()
        for line in lines:
            if "Run" in self.seen:
                return
            for name, marker in MARKERS:
                if line.startswith(marker) and name not in self.seen:
                    self.seen[name] = now


def stages(log, seen):
    """Seconds of each stretch from the first waiting room to Run, from the
    log's own clocks at the ends and the watched markers between."""
    room, run = FIRST_ROOM.search(log), RUN.search(log)
    # The watch sees a line after the program wrote it, never before: if it
    # does, the clocks are not the same one and the stretches mean nothing.
    if "Run" in seen and not 0.0 <= seen["Run"] - float(run.group(1)) < 2000.0:
        return []
    points = [("FirstWaitingRoom", float(room.group(1)))]
    points += [(name, seen[name]) for name, _ in MARKERS if name in seen and name != "Run"]
    points.append(("Run", float(run.group(1))))
    return [(STRETCHES.get(a, a), (t1 - t0) / 1000.0) for (a, t0), (_, t1) in zip(points, points[1:])]


def stop(proc):
    """Stops a netrace run (its own trap ends the servers and the instances),
    then whatever of its process group is left (its watchdog's sleep)."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def netrace(args, build, content, logs, track):
    """One netrace race on `track`; returns Alice's and Bob's logs."""
    for attempt in range(1, args.tries + 1):
        shutil.rmtree(logs, ignore_errors=True)
        os.makedirs(logs)
        cmd = [os.path.join(ROOT, "scripts", "netrace"), "--build", build, "--root", content, "--logs", logs,
               "--laps", str(args.laps), "--races", "1", "--timeout", str(args.timeout)]
        if args.lossy:
            cmd.append("--lossy")
        cmd += ["--", "--timing"] + args.extra
        with open(os.path.join(logs, "netrace.out"), "w") as out:
            proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        watches = {who: LogWatch(os.path.join(logs, who.lower() + ".log")) for who in ("Alice", "Bob")}
        try:
            agreed = None
            while proc.poll() is None:
                for w in watches.values():
                    w.poll()
                if agreed is None:
                    agreed = AGREED.search(read(os.path.join(logs, "alice.log")))
                    if agreed and agreed.group(1) != track:
                        break
                time.sleep(0.05)
            if agreed is None:
                agreed = AGREED.search(read(os.path.join(logs, "alice.log")))
            if agreed and agreed.group(1) != track:
                print(f"  try {attempt}: the match drew {agreed.group(1)}, not {track}; again", flush=True)
                continue
            rc = proc.wait()
        finally:
            stop(proc)
        alice, bob = read(os.path.join(logs, "alice.log")), read(os.path.join(logs, "bob.log"))
        if rc != 0 or not agreed:
            sys.exit(f"netrace_timing: netrace ended with {rc} (logs in {logs}):\n"
                     + read(os.path.join(logs, "netrace.out")))
        return alice, bob, {who: w.seen for who, w in watches.items()}
    sys.exit(f"netrace_timing: no match on {track} in {args.tries} tries")


def offline(args, build, content, logs, name):
    """Alice's offline quick race with the same options; returns its log."""
    saves = tempfile.mkdtemp(prefix="netrace_timing_saves_")
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"), KY_STEAM_USER_ID="1001",
               KY_STEAM_USER_NAME="Alice", XDG_DATA_HOME=saves)
    if not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        env["SDL_VIDEODRIVER"] = "offscreen"
    log = os.path.join(logs, name + ".log")
    cmd = [os.path.join(build, "app", "ostrel"), f"--RootPath={content}", "--Autopilot=AI", f"--Laps={args.laps}",
           "--Races=1", "--timing"] + args.extra
    try:
        with open(log, "w") as out:
            rc = subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, env=env, timeout=args.timeout).returncode
    finally:
        shutil.rmtree(saves, ignore_errors=True)
    if rc != 0:
        sys.exit(f"netrace_timing: the offline race ended with {rc} (log {log})")
    return read(log)


def load():
    return "%.1f %.1f %.1f" % os.getloadavg()


def one_run(args, build, content, logs, track):
    print(f"run in {logs}: load {load()}", flush=True)
    # The offline race runs before and after the online one, against the
    # load drifting meanwhile.
    os.makedirs(logs, exist_ok=True)
    before = offline(args, build, content, logs, "offline-before")
    alice, bob, seen = netrace(args, build, content, os.path.join(logs, "online"), track)
    after = offline(args, build, content, logs, "offline-after")
    row = {}
    waits = {}
    for who, log in (("Alice", alice), ("Bob", bob)):
        ms = first_waiting_room_to_run(log)
        if ms is None:
            sys.exit(f"netrace_timing: {who}'s log lacks the first waiting room or the race's start ({logs})")
        waits[who] = ms
        row[f"wait_{who}"] = ms / FIXED_WAITS_MS
    frames = {"Alice": racing_frame(alice), "Bob": racing_frame(bob), "offline before": racing_frame(before),
              "offline after": racing_frame(after)}
    for who, f in frames.items():
        if f is None:
            sys.exit(f"netrace_timing: no racing passes in the log of {who} ({logs})")
    offline_ms = (frames["offline before"][1] + frames["offline after"][1]) / 2.0
    for who in ("Alice", "Bob"):
        row[f"frame_{who}"] = frames[who][1] / offline_ms
    row["drift"] = frames["offline after"][1] / frames["offline before"][1]
    print(f"  track {track}, {args.laps} lap(s){', lossy' if args.lossy else ''}; load at the end {load()}")
    print("  FirstWaitingRoom -> Run against the fixed 15 s: "
          + ", ".join(f"{who} {waits[who] / 1000:.2f} s = {row['wait_' + who]:.3f}" for who in ("Alice", "Bob")))
    for who, log in (("Alice", alice), ("Bob", bob)):
        road = stages(log, seen[who])
        print(f"  {who}'s road in s: " + (", ".join(f"{name} {sec:.1f}" for name, sec in road) if road else
                                         "(the watch's clock is not the log's)"))
    print("  racing frame online against offline: "
          + ", ".join(f"{who} {frames[who][1]:.2f} ms ({frames[who][0]} passes)" for who in frames)
          + f"; ratios against the offline mean {offline_ms:.2f} ms: "
          + ", ".join(f"{who} {row['frame_' + who]:.3f}" for who in ("Alice", "Bob"))
          + f" (offline after / before {row['drift']:.3f})", flush=True)
    return row


def main():
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", help="a built tree (default: build build/ first)")
    parser.add_argument("--root", help="the content root (default: BUILD/content)")
    parser.add_argument("--laps", type=int, default=1)
    parser.add_argument("--lossy", action="store_true", help="through the lossy proxy (10 %% loss, 50 ms)")
    parser.add_argument("--tries", type=int, default=20, help="matches drawn before giving up on the course")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--timeout", type=int, default=900, help="seconds a netrace or offline race may take")
    parser.add_argument("--logs", help="keep the logs here (default: a temporary folder, removed)")
    args = parser.parse_args(argv)
    args.extra = extra
    build = args.build
    if not build:
        build = os.path.join(ROOT, "build")
        subprocess.run([os.path.join(ROOT, "scripts", "build"), build], check=True,
                       env=dict(os.environ, KY_TARGETS=TARGETS))
    build = os.path.abspath(build)
    content = os.path.abspath(args.root or os.path.join(build, "content"))
    track = quick_race_track()
    top = os.path.abspath(args.logs) if args.logs else tempfile.mkdtemp(prefix="netrace_timing_")
    rows = []
    try:
        for n in range(args.runs):
            rows.append(one_run(args, build, content, os.path.join(top, f"run{n + 1}"), track))
    finally:
        if not args.logs:
            shutil.rmtree(top, ignore_errors=True)
    if len(rows) > 1:
        print(f"{len(rows)} runs (min / median / max):")
        for key, what in (("wait_Alice", "Alice FirstWaitingRoom -> Run / 15 s"),
                          ("wait_Bob", "Bob FirstWaitingRoom -> Run / 15 s"),
                          ("frame_Alice", "Alice racing frame online / offline"),
                          ("frame_Bob", "Bob racing frame online / offline"),
                          ("drift", "offline racing frame after / before")):
            v = [r[key] for r in rows]
            print(f"  {what}: {min(v):.3f} / {statistics.median(v):.3f} / {max(v):.3f}")


if __name__ == "__main__":
    main()
