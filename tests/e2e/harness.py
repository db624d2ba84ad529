"""End-to-end harness: a private Xvfb screen, a private home for the client, screenshots and
pixel reads, windows found and clicked with xdotool, the recorder simulator with its
conversation log, the site book, and the steps a user takes to connect. Every UI test and the
demo build on this."""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

SCREEN_W, SCREEN_H = 1024, 768

# The view's top left corner on the screen: the frame is centred and its border cut away.
VIEW_X, VIEW_Y = 111, 83

# The view's controls and fields: left, top, width, height in view pixels.
CONNECT = (490, 516, 40, 22)
EXIT = (719, 528, 55, 54)
SETTING = (580, 564, 21, 18)
SPLIT_SINGLE = (648, 335, 28, 24)
CHANNEL_BUTTONS = [(x, 560, 21, 22) for x in (145, 230, 315, 400)]
PTZ_UP = (723, 383, 25, 24)
PTZ_LEFT = (688, 417, 25, 24)
# The status text; the activity lamp below it, which blinks with every picture, left out.
STATUS_FIELD = (690, 235, 85, 40)
# The picture panes, their one-pixel frames excluded.
QUAD_PANES = [(36, 22, 298, 225), (336, 22, 298, 225), (36, 249, 298, 225), (336, 249, 298, 225)]
SINGLE_PANE = (36, 22, 598, 453)

BLACK = (0, 0, 0)
# Average colours of a pane showing a scene lie at least this far from black.
SCENE_FROM_BLACK = 40

SITE_BOOK_RECORD = """[{slot}]
KEY={slot}
SITE={name}
USERID=admin
PASSWORD=1
IPADDRESS=127.0.0.1
PORT={port}
RETRYINTERVAL=2
SCANRATE=3
PATH={path}
ROTATEINTERVAL=2
RECINTERVAL=0
PTZ_TYPE=0
"""


class Session:
    """One X server and one set of per-user folders; ends everything it started."""

    def __init__(self, build_dir, keep_screens_in=None, server_args=()):
        self.build_dir = os.path.abspath(build_dir)
        self.tmp = tempfile.mkdtemp(prefix="tavorin-e2e-")
        self.keep = keep_screens_in
        self.procs = []
        self.outputs = {}
        self.readers = []
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        for sub in ("config", "state", "home", "cwd"):
            os.makedirs(os.path.join(self.tmp, sub))
        self.xvfb, self.display = self._start_xvfb(server_args)
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
            "XDG_STATE_HOME": os.path.join(self.tmp, "state"),
            "HOME": os.path.join(self.tmp, "home"),
            "TAVORIN_LOOPBACK_ONLY": "1",
            "QT_QPA_PLATFORM": "xcb",
        })
        self.env.pop("QT_QPA_PLATFORMTHEME", None)
        self.cwd = os.path.join(self.tmp, "cwd")

    def _start_xvfb(self, server_args):
        read_fd, write_fd = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-br", "-noreset"]
            + list(server_args),
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            proc.kill()
            raise RuntimeError("Xvfb did not start")
        return proc, ":" + number.decode().strip()

    def start(self, args, **kwargs):
        """Starts a program of the session. Its output is read as it comes, so that a chatty
        program never blocks on a full pipe; output(proc) returns what it wrote so far."""
        proc = subprocess.Popen(args, env=self.env, cwd=kwargs.pop("cwd", self.cwd),
                                stdout=kwargs.pop("stdout", subprocess.PIPE),
                                stderr=kwargs.pop("stderr", subprocess.STDOUT), **kwargs)
        self.procs.append(proc)
        if proc.stdout is not None:
            collected = bytearray()
            self.outputs[proc.pid] = collected
            reader = threading.Thread(target=_drain, args=(proc.stdout, collected), daemon=True)
            reader.start()
            self.readers.append(reader)
        return proc

    def output(self, proc):
        return bytes(self.outputs.get(proc.pid, b"")).decode(errors="replace")

    def start_client(self):
        return self.start([os.path.join(self.build_dir, "tavorin")])

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                                text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError("xdotool %s failed: %s" % (args, result.stderr))
        return result.stdout.strip()

    def visible_windows(self, name):
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % name, check=False)
        return out.split()

    def wait_window(self, name, timeout=20, known=()):
        """A visible window of that name that is not among the known ones."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            new = [w for w in self.visible_windows(name) if w not in known]
            if new:
                return new[0]
            time.sleep(0.1)
        raise AssertionError("no visible window named %r" % name)

    def wait_window_gone(self, window, name, timeout=20):
        return wait_until(lambda: window not in self.visible_windows(name), timeout)

    def window_class(self, window):
        """The instance and class names of a window's WM_CLASS, as bytes, exactly as set (the
        searches of xdotool ignore case)."""
        xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                       ctypes.POINTER(_ClassHint)]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = xlib.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError("cannot open %s" % self.display)
        hint = _ClassHint()
        try:
            if not xlib.XGetClassHint(display, int(window), ctypes.byref(hint)):
                return None
            return hint.res_name, hint.res_class
        finally:
            xlib.XCloseDisplay(display)

    def window_geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self, name):
        path = os.path.join(self.tmp, name + ".ppm")
        subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8",
                        "ppm:" + path],
                       env=self.env, check=True, timeout=30)
        if self.keep:
            os.makedirs(self.keep, exist_ok=True)
            subprocess.run(["import", "-display", self.display, "-window", "root",
                            os.path.join(self.keep, name + ".png")], env=self.env, timeout=30)
        return Picture(path)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", str(x), str(y), "click", str(button))

    def click_view(self, rect):
        """A click in the middle of a control of the view."""
        self.click(*centre(rect))

    def press_view(self, rect):
        """The pointer onto a control of the view and the button held down there at once: the
        client must handle what the move posted before the press."""
        x, y = centre(rect)
        self.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")

    def release(self):
        self.xdotool("mouseup", "1")

    def move_view(self, rect):
        """The pointer to the middle of a control or field of the view, buttons as they are."""
        x, y = centre(rect)
        self.xdotool("mousemove", "--sync", str(x), str(y))

    def double_click_view(self, rect):
        """A double click in the middle of a field of the view."""
        x, y = centre(rect)
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", "2",
                     "--delay", "80", "1")

    def config_file(self, name):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "Tavorin", name)

    def close(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        for reader in self.readers:
            reader.join(timeout=5)
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class _ClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_char_p), ("res_class", ctypes.c_char_p)]


def _drain(stream, collected, keep=1 << 20):
    """Reads a program's output to its end, keeping the last `keep` bytes."""
    with stream:
        for chunk in iter(lambda: stream.read1(65536), b""):
            collected.extend(chunk)
            del collected[:-keep]


class Picture:
    """A binary PPM screenshot with pixel access."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        assert fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format"
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def crop(self, rect):
        """The bytes of a rectangle of the view, row by row."""
        left, top, width, height = on_screen(rect)
        return b"".join(self.pixels[((top + row) * self.width + left) * 3:
                                    ((top + row) * self.width + left + width) * 3]
                        for row in range(height))

    def mean(self, rect):
        """The average colour of a rectangle of the view."""
        data = self.crop(rect)
        count = len(data) // 3
        return tuple(sum(data[channel::3]) / count for channel in range(3))

    def layout(self, rect, columns=6, rows=4):
        """The average colours of a grid of blocks over a rectangle of the view: a picture's
        rough layout, the same for a scene shown large or small."""
        left, top, width, height = rect
        return [self.mean((left + width * c // columns, top + height * r // rows,
                           width // columns, height // rows))
                for r in range(rows) for c in range(columns)]


# The main view's key that opens the archive window.
ARCHIVE = (490, 564, 21, 18)

# The archive window's controls and fields: left, top, width, height in its client pixels.
VIEWER = (928, 689, 67, 66)
PLAY_KEYS = {"fast reverse": (846, 428, 66, 45), "reverse": (833, 481, 52, 36),
             "stop": (884, 482, 52, 36), "forward": (935, 481, 52, 36),
             "fast forward": (911, 428, 66, 45)}
JUMP_BEGIN = (821, 531, 43, 38)
ARCHIVE_SPLIT_SINGLE = (761, 460, 36, 31)
ARCHIVE_SPLIT_QUAD = (761, 500, 36, 31)
ARCHIVE_CHANNEL_BUTTONS = [(192 + 112 * i, 720, 28, 31) for i in range(4)]
TIME_SLIDER = (93, 616, 513, 23)
# The cells, their one-pixel frames excluded; the first ones lie under the picture time.
ARCHIVE_QUAD_CELLS = [(15, 40, 363, 255), (380, 40, 363, 255), (15, 297, 363, 275),
                      (380, 297, 363, 275)]
ARCHIVE_SINGLE_CELL = (15, 40, 728, 533)
PICTURE_TIME = (310, 22, 225, 16)
PLAY_RESULT = (840, 380, 115, 20)
RANGE_TEXT = (866, 255, 128, 30)
SLIDER_TIME = (620, 615, 54, 20)
# The calendar's top-left corner and its day cells: seven columns from Sunday, six rows.
CALENDAR = (805, 55)
CALENDAR_CELL = (25, 18)
CALENDAR_CELLS_TOP = 50


class ArchiveWindow:
    """The archive window where it shows on the screen; its rectangles are handed to Picture
    as rectangles of the view, shifted."""

    def __init__(self, session, window):
        self.session = session
        self.x, self.y, self.width, self.height = session.window_geometry(window)

    def rect(self, rect):
        left, top, width, height = rect
        return left + self.x - VIEW_X, top + self.y - VIEW_Y, width, height

    def click(self, rect):
        self.session.click_view(self.rect(rect))

    def click_at(self, x, y):
        self.session.click(self.x + x, self.y + y)

    def click_day(self, day):
        """A day of the month the calendar shows; its grid starts on the Sunday before the
        1st (a whole week before when the 1st is a Sunday)."""
        first = day.replace(day=1)
        lead = (first.isoweekday() % 7) or 7
        cell = lead + day.day - 1
        column, row = cell % 7, cell // 7
        width, height = CALENDAR_CELL
        self.click_at(CALENDAR[0] + column * width + width // 2,
                      CALENDAR[1] + CALENDAR_CELLS_TOP + row * height + height // 2)

    def click_time(self, fraction):
        """The time slider clicked at a fraction of its length."""
        left, top, width, height = TIME_SLIDER
        self.click_at(left + round(width * fraction), top + height // 2)


def wait_until(predicate, timeout=20, step=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return False


def on_screen(rect):
    """A rectangle of the view in screen pixels."""
    left, top, width, height = rect
    return VIEW_X + left, VIEW_Y + top, width, height


def centre(rect):
    left, top, width, height = on_screen(rect)
    return left + width // 2, top + height // 2


def colour_distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def shows_pictures(shot, panes):
    return all(colour_distance(shot.mean(pane), BLACK) > SCENE_FROM_BLACK for pane in panes)


def scene_distance(a, b):
    """How far apart two layouts are: the mean colour distance of their blocks."""
    return sum(colour_distance(x, y) for x, y in zip(a, b)) / len(a)


def single_view_channel(shot, quad_layouts):
    """Which of the quad view's scenes the single pane shows: the one its layout is nearest."""
    shown = shot.layout(SINGLE_PANE)
    distances = [scene_distance(shown, quad) for quad in quad_layouts]
    return distances.index(min(distances))


def write_site_book(config_home, sites, path):
    """The site book with one record per (name, port), all on 127.0.0.1, in slots 1, 2, ..."""
    folder = os.path.join(config_home, "Tavorin")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    book = os.path.join(folder, "dvrclient.ini")
    with open(book, "w") as f:
        for slot, (name, port) in enumerate(sites, start=1):
            f.write(SITE_BOOK_RECORD.format(slot=slot, name=name, port=port, path=path))
    os.chmod(book, 0o600)


def read_settings(path):
    """Name and value pairs of an INI file's lines, sections ignored."""
    with open(path) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


class Simulator:
    """The recorder simulator on 127.0.0.1, its conversation log collected line by line. Stop
    it when done; it does not belong to a session, so that a desktop demo can run it too."""

    def __init__(self, build_dir, args=(), port=0):
        self.binary = os.path.join(os.path.abspath(build_dir), "tavorin-dvrsim")
        self.args = list(args)
        self.lines = []
        self.proc = None
        self.reader = None
        self.port = None
        self.start(port)

    def start(self, port):
        self.proc = subprocess.Popen([self.binary, "--port", str(port)] + self.args,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = len(self.lines)
        self.reader = threading.Thread(target=self._collect, args=(self.proc.stdout,),
                                       daemon=True)
        self.reader.start()
        wait_until(lambda: len(self.lines) > first or self.proc.poll() is not None, timeout=20)
        if len(self.lines) == first:
            self.stop()
            raise AssertionError("the simulator printed no port")
        self.port = int(self.lines[first])

    def _collect(self, output):
        with output:
            for line in output:
                self.lines.append(line.rstrip("\n"))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.reader.join(timeout=5)

    def wait_line(self, text, after=0, timeout=20):
        """The number of the first log line from line `after` on that holds the text, or None."""
        deadline = time.time() + timeout
        while True:
            for n in range(after, len(self.lines)):
                if text in self.lines[n]:
                    return n
            if time.time() >= deadline:
                return None
            time.sleep(0.1)


class DialogUnits:
    """Points of a dialog in its template's units, from the size the dialog shows with."""

    def __init__(self, session, window, size):
        self.session = session
        self.x, self.y, width, height = session.window_geometry(window)
        self.scale_x, self.scale_y = width / size[0], height / size[1]

    def point(self, x, y):
        return self.x + round(x * self.scale_x), self.y + round(y * self.scale_y)

    def click(self, x, y):
        self.session.click(*self.point(x, y))


# The site connect dialog in its template's units: its size, the first list entry, CONNECT.
SITE_DIALOG_SIZE = (187, 98)
SITE_DIALOG_FIRST_ENTRY = (40, 11)
SITE_DIALOG_CONNECT = (58, 84)


def connect_to_first_site(session, main_window):
    """Connect, the first entry of the site list, CONNECT: as a user connects."""
    session.click_view(CONNECT)
    dialog = session.wait_window("Tavorin", known=[main_window])
    units = DialogUnits(session, dialog, SITE_DIALOG_SIZE)
    units.click(*SITE_DIALOG_FIRST_ENTRY)
    units.click(*SITE_DIALOG_CONNECT)
    if not session.wait_window_gone(dialog, "Tavorin"):
        raise AssertionError("the site connect dialog stayed open")
