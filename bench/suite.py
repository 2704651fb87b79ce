#!/usr/bin/env python3
"""Measures the gadget side by side with its baselines and prints the table.

Run through bench/run, which builds the programs and starts the private X server (DISPLAY),
its window manager and a session bus. Every comparison is a ratio of two figures taken in
this one run; every figure is a median over repetitions. A number never fails the suite: it
exits non-zero only when a figure could not be measured at all.
"""

import argparse
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass

# The end-to-end tests' fixture starts the X servers here too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402


class SuiteBroken(Exception):
    """A figure could not be measured: the suite, not the program's speed, is at fault."""


@dataclass
class Mode:
    name: str
    startup_runs: int
    idle_runs: int
    idle_seconds: float
    rss_after_seconds: float
    refresh_batches: int
    refresh_per_batch: int
    callgrind_refreshes: int
    help_sizes_mb: list
    help_runs: int
    help_runs_largest: int
    iconv_runs: int


FULL = Mode("full", startup_runs=11, idle_runs=5, idle_seconds=60, rss_after_seconds=10,
            refresh_batches=21, refresh_per_batch=400, callgrind_refreshes=200,
            help_sizes_mb=[1, 4], help_runs=5, help_runs_largest=3, iconv_runs=7)
SHORT = Mode("short", startup_runs=5, idle_runs=3, idle_seconds=10, rss_after_seconds=3,
             refresh_batches=7, refresh_per_batch=200, callgrind_refreshes=50,
             help_sizes_mb=[1, 4], help_runs=3, help_runs_largest=3, iconv_runs=3)

GADGET_TITLE = "Form1"
FLOOR_TITLE = "bench-floor"
XCLOCK_TITLE = "xclock"
# Its 800 ms refresh: the 5 s stop guard is armed only from 1128 hours on.
GADGET_TIMER_WAKEUPS = 1 / 0.8
# The floor's one 800 ms timer.
FLOOR_TIMER_WAKEUPS = 1 / 0.8
WINDOW_TIMEOUT_MS = 20000
WM_SETTLE_SECONDS = 0.3
# Clients are measured idle: after their first frame and whatever follows it at once.
SETTLE_SECONDS = 1.0
END_TIMEOUT_SECONDS = 5
STARTUP_WARMUPS = 2
MIB = 1024 * 1024

TARGET_STARTUP = 1.2
TARGET_RSS = 1.1
TARGET_IDLE_CPU = 1.0
# The refresh's 1.25 a second (with the stop guard's 0.2 it was 1.45), and a little for the
# window system.
TARGET_WAKEUPS = 1.5
# The largest help file is 4 × the smallest, and the viewer opens nothing above 4 MiB.
TARGET_HELP_LINEAR = 4.8
TARGET_HELP_ICONV = 3.0


def median(values):
    return statistics.median(values)


def ratio(a, b):
    return a / b if b else float("nan")


class Bench:
    def __init__(self, build_dir, mode, work):
        self.build = os.path.abspath(build_dir)
        self.mode = mode
        self.work = work
        self.gadget = os.path.join(self.build, "virelta")
        self.floor = os.path.join(self.build, "bench", "bench_floor")
        self.probe = os.path.join(self.build, "bench", "bench_firstframe")
        self.refresh = os.path.join(self.build, "bench", "bench_refresh")
        self.help = os.path.join(self.build, "bench", "bench_help")
        for program in (self.gadget, self.floor, self.probe, self.refresh, self.help):
            if not os.access(program, os.X_OK):
                raise SuiteBroken(f"{program} is not built")
        for tool in ("xclock", "valgrind", "iconv"):
            if not shutil.which(tool):
                raise SuiteBroken(f"{tool} is not installed")
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        # What the clients cache (openbox its log) stays in the suite's folder, not the user's.
        cache = os.path.join(work, "cache")
        os.makedirs(cache)
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(XDG_RUNTIME_DIR=runtime, XDG_CACHE_HOME=cache, LANG="C.UTF-8", QT_QPA_PLATFORM="xcb")
        self.x_env = env
        self.offscreen_env = dict(env, QT_QPA_PLATFORM="offscreen")
        self.logs = os.path.join(work, "logs")
        os.makedirs(self.logs)
        self.notes = []
        self.threads_gone = {}
        self.config_count = 0

    # A fresh, empty settings store for every start of the gadget.
    def fresh_env(self):
        self.config_count += 1
        config = os.path.join(self.work, f"config{self.config_count}")
        os.makedirs(config)
        return dict(self.x_env, XDG_CONFIG_HOME=config)

    def log(self, name):
        return open(os.path.join(self.logs, name), "ab")

    def run(self, command, env, timeout, what):
        with self.log(what + ".log") as err:
            try:
                done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=err,
                                      timeout=timeout, check=False)
            except subprocess.TimeoutExpired:
                raise SuiteBroken(f"{what}: no answer within {timeout} s") from None
        if done.returncode != 0:
            raise SuiteBroken(f"{what}: {os.path.basename(command[0])} exited with {done.returncode}; "
                              f"see bench-logs/{what}.log")
        return done.stdout.decode()

    # 1. Startup -----------------------------------------------------------------------------

    def launch(self, title, command, what):
        out = self.run([self.probe, "launch", title, str(WINDOW_TIMEOUT_MS)] + command,
                       self.fresh_env(), WINDOW_TIMEOUT_MS / 1000 + END_TIMEOUT_SECONDS + 5, what)
        mapped, drawn, ended = out.split()
        return float(mapped), float(drawn), ended

    def startup(self):
        programs = [("virelta", GADGET_TITLE, [self.gadget]), ("floor", FLOOR_TITLE, [self.floor])]
        for _ in range(STARTUP_WARMUPS):
            for name, title, command in programs:
                self.launch(title, command, "startup-" + name)
        runs = {name: [] for name, _, _ in programs}
        endings = set()
        # In turns, so that a drift of the machine touches both alike.
        for _ in range(self.mode.startup_runs):
            for name, title, command in programs:
                mapped, drawn, ended = self.launch(title, command, "startup-" + name)
                runs[name].append((mapped, drawn))
                if name == "virelta":
                    endings.add(ended)
        if endings != {"exit:0"}:
            self.notes.append(f"virelta ended on SIGTERM with {', '.join(sorted(endings))} (expected exit:0)")
        return {name: {"mapped": median([m for m, _ in r]), "drawn": median([d for _, d in r])}
                for name, r in runs.items()}

    # 2. and 3. Memory and idle cost ---------------------------------------------------------

    @staticmethod
    def schedstat(pid):
        """Per thread: (name, ns on the CPU, times scheduled, times it went to sleep)."""
        threads = {}
        base = f"/proc/{pid}/task"
        for tid in os.listdir(base):
            try:
                with open(f"{base}/{tid}/schedstat") as f:
                    on_cpu, _, slices = f.read().split()
                with open(f"{base}/{tid}/comm") as f:
                    name = f.read().strip()
                # A voluntary switch is a wait begun, so one wakeup later; preemptions by a
                # busy machine's other work are the involuntary ones.
                sleeps = 0
                with open(f"{base}/{tid}/status") as f:
                    for line in f:
                        if line.startswith("voluntary_ctxt_switches:"):
                            sleeps = int(line.split()[1])
            except (FileNotFoundError, ProcessLookupError):
                continue
            threads[tid] = (name, int(on_cpu), int(slices), sleeps)
        return threads

    @staticmethod
    def memory(pid):
        values = {}
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                    values[key] = int(rest.split()[0]) * 1024
        return values

    def idle_once(self, rep):
        clients = [("virelta", GADGET_TITLE, [self.gadget]), ("floor", FLOOR_TITLE, [self.floor]),
                   ("xclock", XCLOCK_TITLE, ["xclock", "-update", "1"])]
        displays = {}
        procs = {}
        try:
            # Each client on an X server of its own, so that the server's work for it (where
            # xclock draws) is told apart from the others'.
            for name, _, _ in clients:
                displays[name] = PrivateDisplay(self.x_env, self.log(f"idle-display-{name}.log"))
            started = time.monotonic()
            for name, _, command in clients:
                err = self.log(f"idle-{name}.log")
                env = dict(self.fresh_env(), DISPLAY=displays[name].display)
                procs[name] = subprocess.Popen(command, env=env, stdout=err, stderr=err)
                err.close()
            for name, title, _ in clients:
                self.run([self.probe, "wait", title, str(WINDOW_TIMEOUT_MS)], displays[name].env,
                         WINDOW_TIMEOUT_MS / 1000 + 5, f"idle-wait-{name}")
            time.sleep(SETTLE_SECONDS)
            before = {name: self.schedstat(p.pid) for name, p in procs.items()}
            servers_before = {name: self.schedstat(d.server.pid) for name, d in displays.items()}
            t0 = time.monotonic()
            time.sleep(max(0.0, started + self.mode.rss_after_seconds - time.monotonic()))
            memory = {name: self.memory(p.pid) for name, p in procs.items()}
            time.sleep(max(0.0, t0 + self.mode.idle_seconds - time.monotonic()))
            after = {name: self.schedstat(p.pid) for name, p in procs.items()}
            servers_after = {name: self.schedstat(d.server.pid) for name, d in displays.items()}
            seconds = time.monotonic() - t0
            for name, p in procs.items():
                if p.poll() is not None:
                    how = (f"killed by signal {-p.returncode}" if p.returncode < 0 else
                           "through its own shutdown: something asked it to close" if p.returncode == 0 else
                           f"with status {p.returncode}")
                    raise SuiteBroken(f"{name} ended during idle run {rep + 1}, {how}")
        finally:
            endings = self.end(procs)
            for display in displays.values():
                display.close()
        if endings.get("virelta", 0) != 0:
            self.notes.append(f"virelta ended on SIGTERM with status {endings['virelta']} (idle run {rep + 1})")
        result = {}
        for name in procs:
            cpu = slices = sleeps = 0
            threads = {}
            for tid, (thread, on_cpu, scheduled, slept) in after[name].items():
                # A thread born during the window counts whole; one that ended is lost, and said so.
                _, cpu0, slices0, slept0 = before[name].get(tid, (thread, 0, 0, 0))
                cpu += on_cpu - cpu0
                slices += scheduled - slices0
                sleeps += slept - slept0
                t = threads.setdefault(thread, [0, 0, 0, 0])
                t[0] += 1
                t[1] += on_cpu - cpu0
                t[2] += scheduled - slices0
                t[3] += slept - slept0
            gone = len(set(before[name]) - set(after[name]))
            if gone:
                self.threads_gone.setdefault(name, []).append(gone)
            server_cpu = sum(on_cpu - servers_before[name].get(tid, ("", 0, 0, 0))[1]
                             for tid, (_, on_cpu, _, _) in servers_after[name].items())
            result[name] = {"cpu_ns": cpu, "server_ns": server_cpu, "wakeups": slices / seconds,
                            "sleeps": sleeps / seconds,
                            "threads": len(after[name]), "by_thread": threads, "seconds": seconds,
                            "memory": memory[name]}
        return result

    def end(self, procs):
        for p in procs.values():
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        endings = {}
        for name, p in procs.items():
            try:
                endings[name] = p.wait(END_TIMEOUT_SECONDS)
            except subprocess.TimeoutExpired:
                p.kill()
                endings[name] = p.wait()
                self.notes.append(f"{name} did not end within {END_TIMEOUT_SECONDS} s of SIGTERM")
        return endings

    def idle(self):
        runs = [self.idle_once(rep) for rep in range(self.mode.idle_runs)]
        for name, gone in self.threads_gone.items():
            self.notes.append(f"{name}: {max(gone)} thread(s) ended inside the idle window in {len(gone)} of "
                              f"{len(runs)} runs; what they did in it is not counted")
        out = {}
        for name in runs[0]:
            mine = [r[name] for r in runs]
            out[name] = {
                "cpu_ms": median([r["cpu_ns"] for r in mine]) / 1e6,
                "with_server_ms": median([r["cpu_ns"] + r["server_ns"] for r in mine]) / 1e6,
                "wakeups": median([r["wakeups"] for r in mine]),
                "sleeps": median([r["sleeps"] for r in mine]),
                "threads": median([r["threads"] for r in mine]),
                "rss": median([r["memory"]["VmRSS"] for r in mine]),
                "anon": median([r["memory"].get("RssAnon", 0) for r in mine]),
                "file": median([r["memory"].get("RssFile", 0) for r in mine]),
                "by_thread": {
                    thread: (median([r["by_thread"].get(thread, [0, 0, 0, 0])[1] for r in mine]) / 1e6,
                             median([r["by_thread"].get(thread, [0, 0, 0, 0])[2] / r["seconds"] for r in mine]),
                             median([r["by_thread"].get(thread, [0, 0, 0, 0])[0] for r in mine]),
                             median([r["by_thread"].get(thread, [0, 0, 0, 0])[3] / r["seconds"] for r in mine]))
                    for thread in sorted({t for r in mine for t in r["by_thread"]})},
            }
        return out

    # 4. One refresh -------------------------------------------------------------------------

    def callgrind(self, collect, gadget_refreshes, floor_refreshes):
        out_file = os.path.join(self.work, f"callgrind.{collect}.{gadget_refreshes}.{floor_refreshes}.out")
        self.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                  f"--toggle-collect=*measured{collect}Refreshes*", f"--callgrind-out-file={out_file}",
                  self.refresh, "count", str(gadget_refreshes), str(floor_refreshes)],
                 self.offscreen_env, 600, f"callgrind-{collect}")
        return parse_callgrind(out_file)

    def one_refresh(self):
        out = self.run([self.refresh, "time", str(self.mode.refresh_batches), str(self.mode.refresh_per_batch)],
                       self.offscreen_env, 300, "refresh-time")
        ns = {"virelta": [], "floor": []}
        for line in out.splitlines():
            who, value = line.split()
            ns[who].append(float(value))
        if any(len(v) != self.mode.refresh_batches for v in ns.values()):
            raise SuiteBroken("refresh timing: batches missing")
        n = self.mode.callgrind_refreshes
        # Instructions are collected in one loop only; calls are counted over the whole run,
        # so a second run with twice the refreshes of one loop tells that loop's allocations.
        # Counts do not depend on the load, so the three runs go side by side.
        with ThreadPoolExecutor() as pool:
            runs = [pool.submit(self.callgrind, *a) for a in (("Virelta", n, n), ("Floor", 2 * n, n),
                                                                ("Floor", n, 2 * n))]
            (gadget_instructions, calls), (floor_instructions, calls_more_gadget), (_, calls_more_floor) = \
                [r.result() for r in runs]
        for who, instructions in (("virelta", gadget_instructions), ("floor", floor_instructions)):
            if instructions == 0:
                raise SuiteBroken(f"callgrind collected nothing in the {who} loop")
        return {
            "virelta": {"ns": median(ns["virelta"]), "instructions": gadget_instructions / n,
                        "allocations": (calls_more_gadget - calls) / n},
            "floor": {"ns": median(ns["floor"]), "instructions": floor_instructions / n,
                      "allocations": (calls_more_floor - calls) / n},
        }

    # 5. Help loading ------------------------------------------------------------------------

    def help_file(self, megabytes):
        folder = os.path.join(self.work, f"help{megabytes}")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "HELP.Dat")
        write_cp932_text(path, megabytes * MIB)
        return folder, path

    def open_help(self, folder, what):
        out = self.run([self.help, folder], self.x_env, 300, what).split()
        if out and out[0] in ("placeholder", "hidden"):
            return out[0]
        if len(out) != 4 or out[0] != "shown" or out[2] != "painted":
            raise SuiteBroken(f"{what}: unexpected answer {' '.join(out)!r}")
        return float(out[3])

    def iconv(self, path):
        times = []
        for _ in range(self.mode.iconv_runs):
            start = time.perf_counter()
            done = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8", path], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, check=False)
            times.append((time.perf_counter() - start) * 1e3)
            if done.returncode != 0:
                raise SuiteBroken(f"iconv cannot decode the generated file: {done.stderr.decode().strip()}")
        return median(times)

    def help_loading(self):
        files = {mb: self.help_file(mb) for mb in self.mode.help_sizes_mb}
        largest = max(self.mode.help_sizes_mb)
        result = {"iconv": self.iconv(files[largest][1]), "sizes": {}}
        first = self.open_help(files[self.mode.help_sizes_mb[0]][0], "help-check")
        if isinstance(first, str):
            result["missing"] = {
                "placeholder": "not measured: help viewer not built yet",
                "hidden": "not measured: the help viewer stayed hidden (it could not load the file)",
            }[first]
            return result
        for mb, (folder, _) in files.items():
            runs = self.mode.help_runs_largest if mb == largest else self.mode.help_runs
            times = [self.open_help(folder, f"help-{mb}mb") for _ in range(runs)]
            if any(isinstance(t, str) for t in times):
                raise SuiteBroken(f"the help viewer opened the {mb} MB file only some of the times")
            result["sizes"][mb] = median(times)
        return result


# Helpers ------------------------------------------------------------------------------------

WM_START_SECONDS = 10


class PrivateDisplay:
    """An Xvfb with an openbox of its own, for the clients holding bench/run's cookie; ended by
    close()."""

    def __init__(self, env, log):
        self.server = None
        self.wm = None
        try:
            try:
                self.server, self.display = harness.start_xvfb(
                    ["-auth", env["XAUTHORITY"], "-screen", "0", "1280x800x24", "-br"], log=log, new_session=True)
            except harness.XError as error:
                raise SuiteBroken(f"a private Xvfb did not start: {error}")
            self.env = dict(env, DISPLAY=self.display)
            self.wm = self._start_wm(log)
            deadline = time.monotonic() + WM_START_SECONDS
            # openbox names its check window last, once it manages the screen; a client mapped
            # before that can be left unmapped.
            while "Openbox" not in harness.window_manager_on(self.env):
                if time.monotonic() > deadline or self.wm.poll() is not None:
                    raise SuiteBroken("openbox did not start on a private Xvfb")
                time.sleep(0.05)
            # Even then a client that maps its window at once can slip past openbox's first
            # round of managing and stay unmapped; a moment's wait closes that gap.
            time.sleep(WM_SETTLE_SECONDS)
        except BaseException:
            self.close()
            raise
        finally:
            log.close()

    def _start_wm(self, log):
        return subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=log, stderr=log,
                                start_new_session=True)

    def close(self):
        for p in (self.wm, self.server):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(END_TIMEOUT_SECONDS)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

CALLGRIND_ALLOCATORS = {"malloc", "calloc", "realloc", "memalign", "posix_memalign", "aligned_alloc"}


def parse_callgrind(path):
    """The instructions collected, and the calls into the C allocator in the whole run."""
    names = {}
    total = None
    allocations = 0
    callee = None
    reference = re.compile(r"^c?fn=\((\d+)\)(?: (.*))?$")
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = reference.match(line)
            if m:
                number, name = m.groups()
                if name is not None:
                    names[number] = name
                callee = names.get(number) if line.startswith("cfn=") else None
                continue
            if line.startswith("calls=") and callee is not None:
                if callee in CALLGRIND_ALLOCATORS:
                    allocations += int(line[len("calls="):].split()[0])
                continue
            if line.startswith(("totals:", "summary:")):
                total = int(line.split()[1])
    if total is None:
        raise SuiteBroken(f"{path} holds no totals")
    return total, allocations


HELP_LINES = [
    "【起動時間の表示】",
    "コンピュータが起動してからの時間を、時間・分・秒で表示します。",
    "左のランプをクリックすると、オプションメニューが開きます。",
    "文字の色、パネルの色、枠の色（６色）を選べます。",
    "ダブルクリックで、枠付きの表示と小さな表示を切り替えます。",
    "右のランプで、常に手前に表示するかどうかを切り替えます。",
    "①　設定は終了時に保存されます。　②　次回の起動時に読み込まれます。",
    "注意：～ 約４７日を過ぎると、計測できなくなるため終了します。　㈱　髙",
    "ｶﾀｶﾅ ﾃﾞ ｶｲﾃ ｱﾙ ｷﾞｮｳ ﾓ ｱﾘﾏｽ. ASCII text, too: 0123456789 ABCDEFGHIJ abcdefghij",
    "",
]


def write_cp932_text(path, size):
    """A help file of `size` bytes or a little less, in CP932 with CRLF, of numbered lines."""
    block = bytearray()
    number = 0
    while len(block) < MIB:
        for line in HELP_LINES:
            number += 1
            block += f"{number:07d}  {line}\r\n".encode("cp932")
    with open(path, "wb") as f:
        written = 0
        while written + len(block) <= size:
            f.write(block)
            written += len(block)
        rest = block[:size - written]
        f.write(rest[:rest.rfind(b"\r\n") + 2] if b"\r\n" in rest else b"")


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} CPUs, Linux {platform.release()}"


def commit():
    done = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=os.path.dirname(os.path.abspath(__file__)),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    return done.stdout.decode().strip() or "unknown"


def qt_version():
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, check=False).stdout.decode()
        return out or "unknown"
    except OSError:
        return "unknown"


# The table ----------------------------------------------------------------------------------

def verdict(value, limit):
    if value != value:  # not a number
        return "—"
    return "yes" if value <= limit else "no"


def render(mode, command, startup, idle, refresh, help_, notes):
    rows = []

    def row(number, figure, mine, baseline, r, target, met):
        rows.append(f"| {number} | {figure} | {mine} | {baseline} | {r} | {target} | {met} |")

    v, f = startup["virelta"], startup["floor"]
    r = ratio(v["drawn"], f["drawn"])
    row(1, "startup: exec → first frame drawn (ms)", f"{v['drawn']:.1f}", f"floor {f['drawn']:.1f}",
        f"{r:.2f}", f"≤ {TARGET_STARTUP}", verdict(r, TARGET_STARTUP))
    row(1, "startup: exec → window mapped (ms)", f"{v['mapped']:.1f}", f"floor {f['mapped']:.1f}",
        f"{ratio(v['mapped'], f['mapped']):.2f}", "", "")

    v, f, x = idle["virelta"], idle["floor"], idle["xclock"]
    rss_s = mode.rss_after_seconds
    r = ratio(v["rss"], f["rss"])
    row(2, f"resident set after {rss_s:g} s (MiB)", f"{v['rss'] / MIB:.1f}", f"floor {f['rss'] / MIB:.1f}",
        f"{r:.2f}", f"≤ {TARGET_RSS}", verdict(r, TARGET_RSS))
    row(2, f"of which anonymous (MiB)", f"{v['anon'] / MIB:.1f}", f"floor {f['anon'] / MIB:.1f}",
        f"{ratio(v['anon'], f['anon']):.2f}", "", "")
    idle_s = mode.idle_seconds
    r = ratio(v["cpu_ms"], x["cpu_ms"])
    row(3, f"idle CPU time over {idle_s:g} s, all threads (ms)", f"{v['cpu_ms']:.2f}",
        f"xclock {x['cpu_ms']:.2f}", f"{r:.2f}", f"≤ {TARGET_IDLE_CPU}", verdict(r, TARGET_IDLE_CPU))
    row(3, f"idle CPU time over {idle_s:g} s, all threads (ms)", f"{v['cpu_ms']:.2f}",
        f"floor {f['cpu_ms']:.2f}", f"{ratio(v['cpu_ms'], f['cpu_ms']):.2f}", "", "")
    row(3, f"idle CPU time over {idle_s:g} s with its own X server's (ms)", f"{v['with_server_ms']:.2f}",
        f"xclock {x['with_server_ms']:.2f}", f"{ratio(v['with_server_ms'], x['with_server_ms']):.2f}", "", "")
    row(3, f"idle CPU time over {idle_s:g} s with its own X server's (ms)", f"{v['with_server_ms']:.2f}",
        f"floor {f['with_server_ms']:.2f}", f"{ratio(v['with_server_ms'], f['with_server_ms']):.2f}", "", "")
    # What the window system adds to a timer-driven repaint, as the floor shows it in this run.
    allowed = GADGET_TIMER_WAKEUPS + max(0.0, f["wakeups"] - FLOOR_TIMER_WAKEUPS)
    row(3, "wakeups per second (times scheduled, all threads)", f"{v['wakeups']:.2f}",
        f"floor {f['wakeups']:.2f}", f"{ratio(v['wakeups'], f['wakeups']):.2f}",
        f"≤ {allowed:.2f} (1.25 + floor − 1.25)", verdict(v["wakeups"] - allowed, 0))
    row(3, "wakeups per second (times scheduled, all threads)", f"{v['wakeups']:.2f}",
        f"xclock {x['wakeups']:.2f}", f"{ratio(v['wakeups'], x['wakeups']):.2f}", "", "")
    # Without the preemptions: the times the program itself went to wait and was woken.
    row(3, "wakeups per second (waits begun, all threads)", f"{v['sleeps']:.2f}",
        f"xclock {x['sleeps']:.2f}", f"{ratio(v['sleeps'], x['sleeps']):.2f}",
        f"≤ {TARGET_WAKEUPS:g}", verdict(v["sleeps"], TARGET_WAKEUPS))
    row(3, "wakeups per second (waits begun, all threads)", f"{v['sleeps']:.2f}",
        f"floor {f['sleeps']:.2f}", f"{ratio(v['sleeps'], f['sleeps']):.2f}", "", "")
    row(3, "threads", f"{v['threads']:g}", f"floor {f['threads']:g}, xclock {x['threads']:g}", "", "", "")

    v, f = refresh["virelta"], refresh["floor"]
    row(4, "one refresh: instructions (callgrind)", f"{v['instructions']:,.0f}",
        f"floor setText {f['instructions']:,.0f}", f"{ratio(v['instructions'], f['instructions']):.2f}", "", "")
    row(4, "one refresh: time (ns)", f"{v['ns']:,.0f}", f"floor setText {f['ns']:,.0f}",
        f"{ratio(v['ns'], f['ns']):.2f}", "", "")
    row(4, "one refresh: calls into malloc", f"{v['allocations']:.1f}", f"floor setText {f['allocations']:.1f}",
        f"{ratio(v['allocations'], f['allocations']):.2f}", "", "")

    iconv = help_["iconv"]
    smallest, largest = min(mode.help_sizes_mb), max(mode.help_sizes_mb)
    if "missing" in help_:
        for mb in mode.help_sizes_mb:
            row(5, f"help {mb} MB: command → viewer shown (ms)", help_["missing"], "", "", "", "")
        row(5, f"iconv -f CP932 -t UTF-8, {largest} MB (ms)", f"{iconv:.1f}", "", "", "", "")
    else:
        sizes = help_["sizes"]
        for mb in mode.help_sizes_mb:
            if mb == largest:
                r = ratio(sizes[mb], iconv)
                row(5, f"help {mb} MB: command → viewer shown (ms)", f"{sizes[mb]:.1f}",
                    f"iconv {mb} MB {iconv:.1f}", f"{r:.2f}", f"≤ {TARGET_HELP_ICONV:g}", verdict(r, TARGET_HELP_ICONV))
                r = ratio(sizes[mb], sizes[smallest])
                row(5, f"help {mb} MB: command → viewer shown (ms)", f"{sizes[mb]:.1f}",
                    f"help {smallest} MB {sizes[smallest]:.1f}", f"{r:.2f}", f"≤ {TARGET_HELP_LINEAR:g}",
                    verdict(r, TARGET_HELP_LINEAR))
            else:
                row(5, f"help {mb} MB: command → viewer shown (ms)", f"{sizes[mb]:.1f}", "", "", "", "")

    lines = [
        "# Benchmarks",
        "",
        f"`{command}` ({mode.name} mode) at commit {commit()} (and the work tree as it was) on {machine()}; "
        f"Qt {qt_version()}; {time.strftime('%Y-%m-%d %H:%M')}.",
        f"Medians of {mode.startup_runs} startups, {mode.idle_runs} idle runs of {mode.idle_seconds:g} s, "
        f"{mode.refresh_batches} batches of {mode.refresh_per_batch} refreshes "
        f"({mode.callgrind_refreshes} under callgrind), {mode.help_runs} help loads "
        f"({mode.help_runs_largest} of the largest file), {mode.iconv_runs} iconv runs. "
        "Ratios are virelta / baseline, both taken in this run.",
        "",
        "| # | figure | virelta | baseline | ratio | target | met |",
        "|---|---|---:|---|---:|---|---|",
        *rows,
        "",
        "Idle cost by thread (medians over the idle runs):",
        "",
        "| thread | count | CPU (ms) | times scheduled/s | waits begun/s |",
        "|---|---:|---:|---:|---:|",
    ]
    for name in ("virelta", "floor", "xclock"):
        for thread, (cpu_ms, wakeups, count, sleeps) in idle[name]["by_thread"].items():
            lines.append(f"| {name}: {thread} | {count:g} | {cpu_ms:.2f} | {wakeups:.2f} | {sleeps:.2f} |")
    if notes:
        lines += ["", "Notes:", ""] + [f"- {n}" for n in notes]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--short", action="store_true")
    parser.add_argument("--out", required=True)
    parser.add_argument("--command", default="./bench/run")
    args = parser.parse_args()
    mode = SHORT if args.short else FULL
    work = tempfile.mkdtemp(prefix="virelta-bench-")
    try:
        bench = Bench(args.build_dir, mode, work)
        stages = []

        def stage(name, function):
            start = time.monotonic()
            print(f"bench: {name} …", file=sys.stderr, flush=True)
            value = function()
            stages.append(f"{name} {time.monotonic() - start:.1f} s")
            return value

        startup = stage("startup", bench.startup)
        idle = stage("memory and idle cost", bench.idle)
        refresh = stage("one refresh", bench.one_refresh)
        help_ = stage("help loading", bench.help_loading)
        print("bench: " + ", ".join(stages), file=sys.stderr)
        table = render(mode, args.command, startup, idle, refresh, help_, bench.notes)
    except SuiteBroken as broken:
        print(f"bench: broken: {broken}", file=sys.stderr)
        logs = os.path.join(work, "logs")
        if os.path.isdir(logs):
            keep = os.path.join(os.path.dirname(os.path.abspath(args.out)), "bench-logs")
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(logs, keep)
            print(f"bench: logs kept in {keep}", file=sys.stderr)
        shutil.rmtree(work, ignore_errors=True)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    with open(args.out, "w") as f:
        f.write(table)
    print(table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
