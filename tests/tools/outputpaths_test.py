#!/usr/bin/env python3
"""What the runner's outputs (--output, --svg, --balls-out) do to the thing
they name: a device, a FIFO, a symlink, a file of mode 600, /dev/fd/1, a
process substitution, '-'; and what they refuse before the run. Every case in
a folder of its own (the device is a copy of the null device's numbers made
with mknod there), as root and as the user nobody where this process may
switch to it.

    outputpaths_test.py PEGDROP-SIM
"""
import grp
import os
import pwd
import stat
import subprocess
import sys
import tempfile
import threading
import time

from runnertest import case, check, finish, note

SIM = os.path.abspath(sys.argv[1])
OPTIONS = ["--output", "--svg", "--balls-out"]
RUN = ["--seed", "4", "--balls", "200"]


def skip(name, why):
    note(f"skip  {name}: {why}")


def nobody():
    """uid and gid of the user nobody, or None if this process cannot become it."""
    if os.getuid() != 0:
        return None
    try:
        user = pwd.getpwnam("nobody")
    except KeyError:
        return None
    try:
        group = grp.getgrnam("nogroup").gr_gid
    except KeyError:
        group = user.pw_gid
    return user.pw_uid, group


NOBODY = nobody()
USERS = [("root" if os.getuid() == 0 else "this user", None)]
if NOBODY is not None:
    USERS.append(("nobody", NOBODY))


def run(args, ids=None, cwd=None, timeout=120):
    # The user is switched by subprocess itself, with no Python code between
    # fork and exec: the cases run in threads side by side.
    switch = {} if ids is None else {"user": ids[0], "group": ids[1], "extra_groups": []}
    try:
        return subprocess.run([SIM, *args], capture_output=True, cwd=cwd, timeout=timeout,
                              **switch)
    except subprocess.TimeoutExpired as expired:
        raise AssertionError(f"{args}: still running after {timeout} s") from expired


def expected_output(option):
    """What the option writes for RUN, from a run into a fresh file."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "out")
        report = os.path.join(folder, "report.txt")
        args = RUN + [option, path] + (["--output", report] if option != "--output" else [])
        done = run(args)
        check(done.returncode == 0, done.stderr)
        with open(path, "rb") as f:
            return f.read()


EXPECTED = {option: expected_output(option) for option in OPTIONS}


def folder_for(ids):
    folder = tempfile.mkdtemp(prefix="pegdrop-outputs-")
    if ids is not None:
        os.chown(folder, *ids)
    return folder


def listing(folder):
    return sorted(os.listdir(folder))


def extra(option):
    # The report goes to a file of its own when another output is tested, so
    # that standard output stays free.
    return [] if option == "--output" else ["--output", "report.txt"]


def each_user_and_option(body):
    for user, ids in USERS:
        for option in OPTIONS:
            folder = folder_for(ids)
            try:
                body(folder, ids, option, f"{user}, {option}")
            finally:
                subprocess.run(["rm", "-rf", folder])


@case
def a_character_device_is_written_into_not_replaced():
    if os.getuid() != 0:
        skip("device", "mknod needs root")
        return
    null = os.makedev(1, 3)  # the null device's numbers on Linux, for a node of our own

    def body(folder, ids, option, name):
        device = os.path.join(folder, "device")
        os.mknod(device, 0o666 | stat.S_IFCHR, null)
        os.chmod(device, 0o666)  # past the umask
        before = os.stat(device)
        done = run(RUN + [option, "device"] + extra(option), ids, cwd=folder)
        check(done.returncode == 0 and done.stderr == b"", f"{name}: {done}")
        after = os.lstat(device)
        check(stat.S_ISCHR(after.st_mode) and after.st_rdev == null and
              after.st_ino == before.st_ino and stat.S_IMODE(after.st_mode) == 0o666,
              f"{name}: the device became {after}")
        check(listing(folder) == sorted(["device"] + (["report.txt"] if extra(option) else [])),
              f"{name}: {listing(folder)}")

    each_user_and_option(body)


@case
def a_fifo_is_written_into_for_its_reader():
    def body(folder, ids, option, name):
        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        os.chmod(fifo, 0o666)
        got = {}

        def read():
            with open(fifo, "rb") as f:
                got["data"] = f.read()

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        done = run(RUN + [option, "fifo"] + extra(option), ids, cwd=folder)
        if done.returncode != 0:  # the reader waits for a writer that never came
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        reader.join(60)
        check(not reader.is_alive(), f"{name}: the reader still waits")
        # The reader's thread may open the FIFO after the runner looks for
        # one: the runner then waits for it, and says so.
        waited = b"pegdrop-sim: waiting for a reader of fifo (a FIFO) before the run\n"
        check(done.returncode == 0 and done.stderr in (b"", waited), f"{name}: {done}")
        check(got.get("data") == EXPECTED[option], f"{name}: the reader got {got!r:.200}")
        check(stat.S_ISFIFO(os.lstat(fifo).st_mode), f"{name}: the FIFO was replaced")
        check(listing(folder) == sorted(["fifo"] + (["report.txt"] if extra(option) else [])),
              f"{name}: {listing(folder)}")

    each_user_and_option(body)


@case
def a_symlink_is_followed_and_stays():
    def body(folder, ids, option, name):
        os.mkdir(os.path.join(folder, "data"))
        target = os.path.join(folder, "data", "target")
        with open(target, "w") as f:
            f.write("old")
        os.chmod(target, 0o640)
        os.symlink("data/target", os.path.join(folder, "link"))  # relative, as ln -s makes it
        # A link to a name that does not exist yet: the name is made.
        os.symlink("data/new", os.path.join(folder, "dangling"))
        if ids is not None:
            for path in ("data", "data/target"):
                os.chown(os.path.join(folder, path), *ids)
        for link, file, mode in (("link", "target", 0o640), ("dangling", "new", None)):
            done = run(RUN + [option, link] + extra(option), ids, cwd=folder)
            check(done.returncode == 0 and done.stderr == b"", f"{name}, {link}: {done}")
            check(os.readlink(os.path.join(folder, link)) == "data/" + file,
                  f"{name}: the link {link} was replaced")
            path = os.path.join(folder, "data", file)
            with open(path, "rb") as f:
                check(f.read() == EXPECTED[option], f"{name}: {file} not written")
            if mode is not None:
                check(stat.S_IMODE(os.stat(path).st_mode) == mode, f"{name}: mode changed")
            left = listing(os.path.join(folder, "data"))
            check(set(left) <= {"new", "target"}, f"{name}: {left}")

    each_user_and_option(body)


@case
def a_file_keeps_its_mode_and_owner():
    def body(folder, ids, option, name):
        path = os.path.join(folder, "private")
        with open(path, "w") as f:
            f.write("old")
        os.chmod(path, 0o600)
        # As root, a file of another user's stays that user's.
        owner = ids if ids is not None else (NOBODY or (os.getuid(), os.getgid()))
        os.chown(path, *owner)
        done = run(RUN + [option, "private"] + extra(option), ids, cwd=folder)
        check(done.returncode == 0 and done.stderr == b"", f"{name}: {done}")
        after = os.stat(path)
        check(stat.S_IMODE(after.st_mode) == 0o600, f"{name}: mode {oct(after.st_mode)}")
        check((after.st_uid, after.st_gid) == tuple(owner), f"{name}: owner {after.st_uid}")
        with open(path, "rb") as f:
            check(f.read() == EXPECTED[option], f"{name}: not written")

    each_user_and_option(body)


@case
def standard_output_and_process_substitution_are_written_into():
    for option in OPTIONS:
        other = extra(option)
        with tempfile.TemporaryDirectory() as folder:
            # '-', the descriptor's own names and a link to one, into a file
            # that already holds a line: the output follows it (the descriptor
            # is used, at its offset). No name is in /dev itself, where a
            # faulty runner could make a file.
            os.symlink("/proc/self/fd/1", os.path.join(folder, "link"))
            for name in ("-", "/dev/fd/1", "/proc/self/fd/1", "link"):
                path = os.path.join(folder, "appended")
                command = (f"{{ echo first; {SIM} {' '.join(RUN)} {option} {name} {' '.join(other)}; }}"
                           f" >>{path}")
                done = subprocess.run(["bash", "-c", command], capture_output=True, cwd=folder)
                check(done.returncode == 0 and done.stderr == b"", f"{option} {name}: {done}")
                with open(path, "rb") as f:
                    check(f.read() == b"first\n" + EXPECTED[option], f"{option} {name}")
                os.unlink(path)
            command = f"{SIM} {' '.join(RUN)} {option} >(cat >{folder}/substituted) {' '.join(other)}"
            done = subprocess.run(["bash", "-c", command + "; wait"], capture_output=True,
                                  cwd=folder)
            check(done.returncode == 0 and done.stderr == b"", f"{option} >(...): {done}")
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:  # cat ends once it has read all
                with open(f"{folder}/substituted", "rb") as f:
                    if f.read() == EXPECTED[option]:
                        break
                time.sleep(0.05)
            else:
                raise AssertionError(f"{option} >(...): not all written")
            check(sorted(os.listdir(folder)) == sorted(["link", "substituted"] + (
                ["report.txt"] if other else [])), os.listdir(folder))


@case
def what_cannot_be_written_is_refused_before_the_run():
    # A run of 10^8 balls would take half an hour: the refusal comes first.
    long_run = ["--seed", "1", "--balls", "100000000"]
    cases = [("a folder", "folder", lambda f: os.mkdir(f"{f}/folder"), "Is a directory", None),
             ("a missing folder", "missing/out", None, "No such file or directory", None),
             ("a file as a folder", "file/out", lambda f: open(f"{f}/file", "w").close(),
              "Not a directory", None),
             ("a link to a folder", "link", lambda f: (os.mkdir(f"{f}/d"), os.symlink("d", f"{f}/link")),
              "Is a directory", None),
             ("a read-only file", "readonly",
              lambda f: (open(f"{f}/readonly", "w").close(), os.chmod(f"{f}/readonly", 0o444)),
              "Permission denied", "nobody"),
             ("a new file in a read-only folder", "locked/out",
              lambda f: (os.mkdir(f"{f}/locked"), os.chmod(f"{f}/locked", 0o555)),
              "Permission denied", "nobody"),
             ("a writable file in a read-only folder", "kept/out",
              lambda f: (os.mkdir(f"{f}/kept"), open(f"{f}/kept/out", "w").close(),
                         os.chmod(f"{f}/kept/out", 0o666), os.chmod(f"{f}/kept", 0o555)),
              "cannot make a temporary file beside it: Permission denied", "nobody")]
    for user, ids in USERS:
        for what, name, make, reason, only in cases:
            if only is not None and user != only:
                continue
            for option in OPTIONS:
                folder = folder_for(ids)
                try:
                    if make is not None:
                        make(folder)
                    before = {p: os.lstat(os.path.join(folder, p)) for p in os.listdir(folder)}
                    start = time.monotonic()
                    done = run(long_run + [option, name] + extra(option), ids, cwd=folder,
                               timeout=120)
                    seconds = time.monotonic() - start
                    lines = done.stderr.decode().splitlines()
                    label = f"{user}, {what}, {option}"
                    check(done.returncode == 1 and done.stdout == b"", f"{label}: {done}")
                    check(lines == [f"pegdrop-sim: cannot write {name}: {reason}"],
                          f"{label}: {lines}")
                    # The point: refused before the run of hours, not after it;
                    # 60 s holds for a sanitized build on a busy machine.
                    check(seconds < 60, f"{label}: refused after {seconds:.1f} s")
                    after = {p: os.lstat(os.path.join(folder, p)) for p in os.listdir(folder)}
                    check(after.keys() == before.keys(), f"{label}: {sorted(after)}")
                    if option == "--output" and what == "a folder":
                        note(f"      {label}: refused after {seconds * 1000:.0f} ms")
                finally:
                    subprocess.run(["chmod", "-R", "u+w", folder])
                    subprocess.run(["rm", "-rf", folder])


if NOBODY is None:
    skip("as the user nobody", "this process cannot switch users (not root, or no nobody)")

finish()
