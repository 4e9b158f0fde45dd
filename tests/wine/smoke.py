#!/usr/bin/env python3
"""Smoke test of a cross-built telquin.exe under Wine, as a person would use it.

Wine's console reads keys from the terminal only when standard input is that
terminal too, so the program runs with standard input on a pseudo-terminal of
our own (its controlling terminal), where the search lines and the keys are
typed, and standard output on a pipe, where every byte it writes is seen
exactly: "\n" must come out as CR LF, since standard output is in text mode.

Every run has TELQUIN_THREADS=3, so that the load and the searches share
out their work on threads under Wine too.

Usage: smoke.py PATH/TO/telquin.exe   (wine on PATH; WINEPREFIX as you like)
"""

import fcntl
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time

# A few lines of list, with the Windows line ends a list made there has.
fixture = b"John Smith 555-0142\r\nSmita Rao +44_20_7946_0958\r\nAnne Small (555)_0199\r\n"

banner = b"Telquin phone number search: 3 people on the list\r\n\r\n"
prompt = b"Enter a part of the name: "
repeat = b"\r\n\r\nPress any key to try again, or 'Q' to quit\r\n\r\n"
missing = b"\r\n\r\n***TelquinList phone number list is missing***"
nomatch = b"\r\n** No matches **" + repeat


def row(first, second, third):
    return b"%-18s %-18s %-24s\r\n" % (first, second, third)


# "sm": Smita Rao by first name, then John Smith and Anne Small by surname.
smresults = (
    b"\r\n"
    + row(b"Smita", b"Rao", b"+44 20 7946 0958")
    + row(b"Smith", b"John", b"555 0142")
    + row(b"Small", b"Anne", b"(555) 0199")
    + repeat
)
raoresults = b"\r\n" + row(b"Rao", b"Smita", b"+44 20 7946 0958") + repeat
# The empty search: everybody by first name, in the order of the list.
everybody = (
    b"\r\n"
    + row(b"John", b"Smith", b"555 0142")
    + row(b"Smita", b"Rao", b"+44 20 7946 0958")
    + row(b"Anne", b"Small", b"(555) 0199")
    + repeat
)

patience = 60.0  # seconds for any one answer; Wine's first start is slow


class failure(Exception):
    pass


class session:
    """telquin.exe under Wine: standard input on a pseudo-terminal that is its
    controlling terminal, standard output on a pipe."""

    def __init__(self, exe, folder, command=None):
        master, slave = pty.openpty()
        self.master = master

        def controllingterminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen(
            command or ["wine", exe],
            cwd=folder,
            stdin=slave,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            preexec_fn=controllingterminal,
            env=dict(os.environ, WINEDEBUG="-all", TELQUIN_THREADS="3"),
        )
        os.close(slave)
        self.out = self.process.stdout.fileno()
        os.set_blocking(self.out, False)
        self.seen = b""  # standard output so far
        self.checked = 0  # how much of it has been compared already
        self.outopen = True
        self.masteropen = True

    def pump(self, seconds):
        """Collects standard output, and drains what Wine's console writes on
        the terminal, for up to the given time or until output ends."""
        end = time.monotonic() + seconds
        while self.outopen and time.monotonic() < end:
            watched = [self.out] + ([self.master] if self.masteropen else [])
            ready, _, _ = select.select(watched, [], [], 0.05)
            for fd in ready:
                try:
                    data = os.read(fd, 65536)
                except (BlockingIOError, OSError):
                    data = None
                if fd == self.out:
                    if data == b"":
                        self.outopen = False
                    elif data:
                        self.seen += data
                elif not data:
                    self.masteropen = False  # no process holds the terminal now

    def expect(self, text, what):
        """Waits until standard output holds exactly text after what was
        compared before, and nothing more."""
        end = time.monotonic() + patience
        want = self.checked + len(text)
        while len(self.seen) < want and self.outopen and time.monotonic() < end:
            self.pump(0.1)
        self.pump(0.2)  # anything written after it would show here
        got = self.seen[self.checked :]
        if got != text:
            raise failure(f"{what}: expected {text!r}, got {got!r}")
        self.checked = want

    def awaits(self, text, what):
        """Waits until standard output holds text somewhere after what was
        compared before, whatever comes first."""
        end = time.monotonic() + patience
        while text not in self.seen[self.checked :] and self.outopen and time.monotonic() < end:
            self.pump(0.1)
        if text not in self.seen[self.checked :]:
            raise failure(f"{what}: expected {text!r}, got {self.seen[self.checked:]!r}")
        self.checked = self.seen.index(text, self.checked) + len(text)
        self.waiting(what)

    def waiting(self, what):
        """The program is still running, waiting for input."""
        self.pump(0.3)
        if self.process.poll() is not None:
            raise failure(f"{what}: the program ended with {self.process.returncode}")

    def type(self, keys):
        os.write(self.master, keys)

    def status(self, what, more=False):
        """The exit status; with more, output may follow what was compared."""
        try:
            code = self.process.wait(timeout=patience)
        except subprocess.TimeoutExpired:
            raise failure(f"{what}: the program did not end")
        self.pump(0.2)
        if self.seen[self.checked :] and not more:
            raise failure(f"{what}: more output: {self.seen[self.checked:]!r}")
        return code

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        os.close(self.master)


def dialogue(exe, folder):
    """A match, a key, a search with no match, an arrow key, Ctrl+Left and
    PgDn (each two codes on Windows, read as one key, so one search), an
    empty search, then q: status 0."""
    with open(os.path.join(folder, "TelquinList.txt"), "wb") as listfile:
        listfile.write(fixture)
    run = session(exe, folder)
    try:
        run.expect(banner + prompt, "banner")
        run.waiting("search line")
        run.type(b"sm\r")
        run.expect(smresults, "search for sm")
        run.waiting("key after sm")
        run.type(b"x")
        run.expect(prompt, "prompt after x")
        run.type(b"zz\r")
        run.expect(nomatch, "search for zz")
        run.waiting("key after zz")
        run.type(b"\x1b[A")  # the up arrow: 0xE0, then its scan code
        run.expect(prompt, "prompt after the arrow")
        run.type(b"zz\r")
        run.expect(nomatch, "search for zz after the arrow")
        run.waiting("key after zz")
        run.type(b"\x1b[1;5D")  # Ctrl+Left: two codes too
        run.expect(prompt, "prompt after Ctrl+Left")
        run.type(b"zz\r")
        run.expect(nomatch, "search for zz after Ctrl+Left")
        run.waiting("key after zz")
        run.type(b"\x1b[6~")  # PgDn
        run.expect(prompt, "prompt after PgDn")
        run.type(b"RAO\r")
        # Both codes were the one key: the program waits for the next.
        run.expect(raoresults, "search for RAO")
        run.waiting("key after RAO")
        run.type(b"x")
        run.expect(prompt, "prompt after x")
        run.type(b"\r")
        run.expect(everybody, "empty search")
        run.waiting("key after the empty search")
        run.type(b"q")
        code = run.status("q")
        if code != 0:
            raise failure(f"q: status {code}, expected 0")
        if b"\n" in run.seen.replace(b"\r\n", b""):
            raise failure("a line end without its CR")
    finally:
        run.close()


def unicodelist(exe, folder):
    """A UTF-8 list: a search typed with an accent and capitals finds the
    name, a Greek one in capitals too, and the rows are padded by the columns
    the names take, not by their bytes."""
    with open(os.path.join(folder, "TelquinList.txt"), "wb") as listfile:
        listfile.write("Zoë Lindqvist 555-0101\r\nΣοφία Παπαδοπούλου 555-0102\r\n".encode())

    def shown(first, second, third):
        # Every letter here takes one column.
        return "%s %s %s\r\n" % (first.ljust(18), second.ljust(18), third.ljust(24))

    # Wine's console decodes what is typed on the terminal by the locale.
    before = os.environ.get("LC_ALL")
    os.environ["LC_ALL"] = "C.UTF-8"
    try:
        run = session(exe, folder)
    finally:
        if before is None:
            del os.environ["LC_ALL"]
        else:
            os.environ["LC_ALL"] = before
    try:
        run.expect(b"Telquin phone number search: 2 people on the list\r\n\r\n" + prompt, "banner")
        run.waiting("search line")
        searches = [
            ("ZOË", shown("Zoë", "Lindqvist", "555 0101")),
            ("ΣΟΦΙΑ", shown("Σοφία", "Παπαδοπούλου", "555 0102")),
        ]
        for number, (typed, found) in enumerate(searches):
            if number > 0:
                run.type(b"x")
                run.expect(prompt, "prompt after x")
            run.type((typed + "\r").encode())
            run.expect(("\r\n" + found).encode() + repeat, typed)
            run.waiting("key after " + typed)
        run.type(b"q")
        code = run.status("q")
        if code != 0:
            raise failure(f"q: status {code}, expected 0")
    finally:
        run.close()


def codepages(exe, folder):
    """A UTF-8 list switches the console to UTF-8 while the program runs; a
    normal end with Q puts the code page found back. cmd runs chcp before and
    after the program in the same console, which says what it has then."""
    with open(os.path.join(folder, "TelquinList.txt"), "wb") as listfile:
        listfile.write("Zoë Lindqvist 555-0101\r\n".encode())
    shutil.copy(exe, os.path.join(folder, "telquin.exe"))
    run = session(exe, folder, ["wine", "cmd", "/c", "chcp & telquin.exe & chcp"])
    try:
        run.awaits(b"1 person on the list\r\n\r\n" + prompt, "banner")
        run.type(b"zoe\r")
        run.awaits(repeat, "rows of zoe")
        run.type(b"q")
        run.status("q", more=True)
        pages = [line for line in run.seen.split(b"\r\n") if line.startswith(b"Active code page")]
        if len(pages) != 2 or pages[0] != pages[1]:
            raise failure(f"code pages before and after: {pages!r}")
    finally:
        run.close()


def namedcodepage(exe, folder):
    """--encoding: a Latin-1 list and a Shift_JIS one read through Windows'
    own conversion, found by letters and printed in UTF-8, the columns
    counted as the terminal shows them; a name not in the table refused."""
    with open(os.path.join(folder, "latin1.txt"), "wb") as listfile:
        listfile.write("René Dupré 555-0101\r\nJohn Smith 555-0102\r\n".encode("latin-1"))
    with open(os.path.join(folder, "japan.txt"), "wb") as listfile:
        listfile.write("太郎 山田 03-5550-0148\r\n".encode("cp932"))

    def shown(first, second, third, columns=(18, 18)):
        return ("%s %s %s\r\n" % (first + " " * (columns[0] - len(first)),
                                    second + " " * (columns[1] - len(second)),
                                    third.ljust(24))).encode()

    cases = [
        (["--encoding=latin1", "-f", "latin1.txt", "rene"], shown("René", "Dupré", "555 0101"), 0),
        (["--encoding=Latin-1", "-f", "latin1.txt", "dupre"], shown("Dupré", "René", "555 0101"), 0),
        # By number: a NAME beyond ASCII would reach the program in Wine's
        # ANSI code page.
        (["--encoding=shift_jis", "-f", "japan.txt", "0148"],
         shown("太郎", "山田", "03 5550 0148", (16, 16)), 0),
        (["-f", "latin1.txt", "rene"], b"", 1),
        (["--encoding=latin7", "-f", "latin1.txt", "rene"], b"", 2),
    ]
    for arguments, expected, status in cases:
        done = subprocess.run(
            ["wine", exe] + arguments,
            cwd=folder,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
            env=dict(os.environ, WINEDEBUG="-all", TELQUIN_THREADS="3"),
            timeout=patience,
        )
        if done.stdout != expected or done.returncode != status:
            raise failure(
                f"{' '.join(arguments)}: expected {expected!r} and status {status}, "
                f"got {done.stdout!r} and status {done.returncode}"
            )


def missinglist(exe, folder):
    """No list: the message, a wait for one key, then status 1."""
    run = session(exe, folder)
    try:
        run.expect(missing, "missing list")
        run.waiting("key after the missing-list message")
        run.type(b" ")
        code = run.status("key after the missing-list message")
        if code != 1:
            raise failure(f"missing list: status {code}, expected 1")
    finally:
        run.close()


def noconsole(exe, folder):
    """No terminal at all and the search line from a pipe: one search, then
    the repeat prompt acts as Q: status 0."""
    with open(os.path.join(folder, "TelquinList.txt"), "wb") as listfile:
        listfile.write(fixture)
    done = subprocess.run(
        ["wine", exe],
        cwd=folder,
        input=b"smith\n",
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        start_new_session=True,
        env=dict(os.environ, WINEDEBUG="-all", TELQUIN_THREADS="3"),
        timeout=patience,
    )
    expected = banner + prompt + b"\r\n" + row(b"Smith", b"John", b"555 0142") + repeat
    if done.stdout != expected:
        raise failure(f"no console: expected {expected!r}, got {done.stdout!r}")
    if done.returncode != 0:
        raise failure(f"no console: status {done.returncode}, expected 0")


def commandline(exe, folder):
    """NAME words from the command line, with the list named by -f or by
    TELQUIN_LIST: only the rows, and grep's status (0 found, 1 none, 2 an
    error); the lookup by number too."""
    with open(os.path.join(folder, "office.txt"), "wb") as listfile:
        listfile.write(fixture)
    cases = [
        (["-f", "office.txt", "smith"], {}, row(b"Smith", b"John", b"555 0142"), 0),
        (["--list=office.txt", "0199"], {}, row(b"Anne", b"Small", b"(555) 0199"), 0),
        (["nobodyatall"], {"TELQUIN_LIST": "office.txt"}, b"", 1),
        (["-f", "nosuch.txt", "smith"], {}, b"", 2),
        (["--bogus"], {}, b"", 2),
    ]
    for arguments, environment, expected, status in cases:
        done = subprocess.run(
            ["wine", exe] + arguments,
            cwd=folder,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
            env=dict(os.environ, WINEDEBUG="-all", TELQUIN_THREADS="3", **environment),
            timeout=patience,
        )
        if done.stdout != expected or done.returncode != status:
            raise failure(
                f"{' '.join(arguments)}: expected {expected!r} and status {status}, "
                f"got {done.stdout!r} and status {done.returncode}"
            )


def standardinput(exe, folder):
    """-f -: the list is read once from standard input, a pipe here."""
    done = subprocess.run(
        ["wine", exe, "-f", "-", "rao"],
        cwd=folder,
        input=fixture,
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        start_new_session=True,
        env=dict(os.environ, WINEDEBUG="-all", TELQUIN_THREADS="3"),
        timeout=patience,
    )
    expected = row(b"Rao", b"Smita", b"+44 20 7946 0958")
    if done.stdout != expected or done.returncode != 0:
        raise failure(
            f"-f -: expected {expected!r} and status 0, got {done.stdout!r} and status "
            f"{done.returncode}"
        )


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    cases = [
        ("dialogue", dialogue),
        ("UTF-8 list", unicodelist),
        ("code pages after a UTF-8 list", codepages),
        ("missing list", missinglist),
        ("no console", noconsole),
        ("command line", commandline),
        ("a list in a named code page", namedcodepage),
        ("list on standard input", standardinput),
    ]
    passed = failed = 0
    for name, case in cases:
        folder = tempfile.mkdtemp(prefix="telquin-wine-")
        try:
            case(exe, folder)
            print(f"ok      {name}")
            passed += 1
        except (failure, subprocess.TimeoutExpired) as problem:
            print(f"FAILED  {name}: {problem}")
            failed += 1
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print(f"smoke: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
