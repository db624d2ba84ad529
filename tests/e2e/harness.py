"""End-to-end harness: a private Xvfb screen, a private home for the client, screenshots and
pixel reads, windows found and clicked with xdotool. Every later UI test builds on this."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

SCREEN_W, SCREEN_H = 1024, 768


class Session:
    """One X server and one set of per-user folders; ends everything it started."""

    def __init__(self, build_dir, keep_screens_in=None):
        self.build_dir = os.path.abspath(build_dir)
        self.tmp = tempfile.mkdtemp(prefix="tavorin-e2e-")
        self.keep = keep_screens_in
        self.procs = []
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        for sub in ("config", "state", "home", "cwd"):
            os.makedirs(os.path.join(self.tmp, sub))
        self.xvfb, self.display = self._start_xvfb()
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

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-br", "-noreset"],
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
        proc = subprocess.Popen(args, env=self.env, cwd=kwargs.pop("cwd", self.cwd),
                                stdout=kwargs.pop("stdout", subprocess.PIPE),
                                stderr=kwargs.pop("stderr", subprocess.PIPE), **kwargs)
        self.procs.append(proc)
        return proc

    def start_client(self):
        return self.start([os.path.join(self.build_dir, "tavorin")])

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                                text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError("xdotool %s failed: %s" % (args, result.stderr))
        return result.stdout.strip()

    def wait_window(self, name, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % name, check=False)
            if out:
                return out.split()[0]
            time.sleep(0.1)
        raise AssertionError("no visible window named %r" % name)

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

    def close(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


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


def wait_until(predicate, timeout=20, step=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return False
