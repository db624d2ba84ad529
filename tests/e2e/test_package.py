"""The Debian package as an operator's machine gets it: unpacked into an empty root, its desktop
entry and metainfo validated, its icons at their sizes, its copyright, the client's answers to
--version and --help without a display, and the unpacked client started from an empty working
folder drawing its skin and the logo from its own data folder (or the user's), in a window of
the class its desktop entry names."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from harness import Picture, Session, on_screen, wait_until

BUILD_DIR = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build")
APP_ID = "org.tavorin.Tavorin"
ICON_SIZES = (48, 128, 256)
MAIN_SKIN = 162
VIEW = (0, 0, 800, 600)
LOGO = (705, 15, 85, 55)
# Controls, texts and the clock cover part of the skin; the rest must be the skin itself.
SKIN_SHARE = 0.8


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def as_picture(path, tmp):
    """Any image ImageMagick reads, as a Picture."""
    out = os.path.join(tmp, os.path.basename(path) + ".ppm")
    subprocess.run(["convert", path, "-depth", "8", "ppm:" + out], check=True, timeout=60)
    return Picture(out)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        debs = glob.glob(os.path.join(BUILD_DIR, "tavorin_*.deb"))
        if len(debs) != 1:
            raise AssertionError("expected one package in %s (./run package), found %s"
                                 % (BUILD_DIR, debs))
        cls.deb = debs[0]
        cls.tmp = tempfile.mkdtemp(prefix="tavorin-package-")
        cls.root = os.path.join(cls.tmp, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True, timeout=60)
        cls.share = os.path.join(cls.root, "usr", "share")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def desktop_entry(self):
        with open(os.path.join(self.share, "applications", APP_ID + ".desktop")) as f:
            return dict(line.strip().split("=", 1) for line in f if "=" in line)

    def test_name_version_and_dependencies(self):
        version = self.field("Version")
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(os.path.basename(self.deb), "tavorin_%s_%s.deb" % (version, arch))
        self.assertEqual(self.field("Package"), "tavorin")
        self.assertEqual(self.field("Architecture"), arch)
        client = os.path.join(self.root, "usr", "bin", "tavorin")
        self.assertEqual(run([client, "--version"], env={}).stdout, "tavorin %s\n" % version)
        # Answered without a display, as --version is, and without starting the program.
        usage = run([client, "--help"], env={})
        self.assertEqual(usage.returncode, 0, usage.stderr)
        self.assertTrue(usage.stdout.startswith("usage: tavorin"), usage.stdout)
        self.assertIn("--version", usage.stdout)
        depends = [d.strip().split(" ")[0] for d in self.field("Depends").split(",")]
        for library in ("libqt6widgets6", "libqt6gui6", "libturbojpeg0", "libc6"):
            self.assertIn(library, depends)
        self.assertTrue(os.access(os.path.join(self.root, "usr", "bin", "tavorin-dvrsim"),
                                  os.X_OK))

    def test_desktop_entry_metainfo_and_icons(self):
        desktop = os.path.join(self.share, "applications", APP_ID + ".desktop")
        result = run(["desktop-file-validate", desktop])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("error", result.stdout + result.stderr)
        entry = self.desktop_entry()
        self.assertEqual(entry["Name"], "Tavorin")
        self.assertTrue(os.access(os.path.join(self.root, "usr", "bin", entry["Exec"]), os.X_OK))

        metainfo = os.path.join(self.share, "metainfo", APP_ID + ".metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("launchable"), APP_ID + ".desktop")
        self.assertEqual(component.find("releases/release").get("version"),
                         self.field("Version"))

        icons = os.path.join(self.share, "icons", "hicolor")
        for size in ICON_SIZES:
            png = os.path.join(icons, "%dx%d" % (size, size), "apps", entry["Icon"] + ".png")
            self.assertEqual(png_size(png), (size, size))
        svg = ElementTree.parse(os.path.join(icons, "scalable", "apps", entry["Icon"] + ".svg"))
        self.assertEqual(svg.getroot().get("viewBox"), "0 0 256 256")

    def test_copyright_in_the_machine_readable_form(self):
        path = os.path.join(self.share, "doc", "tavorin", "copyright")
        with open(path) as f:
            text = f.read()
        self.assertTrue(text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        stanzas = [dict(line.split(": ", 1) for line in stanza.splitlines()
                        if ": " in line and not line.startswith(" "))
                   for stanza in text.split("\n\n")]
        self.assertEqual(stanzas[0].get("Upstream-Name"), "Tavorin")
        files = [stanza for stanza in stanzas if stanza.get("Files") == "*"]
        self.assertEqual(len(files), 1, text)
        self.assertTrue(files[0].get("Copyright") and files[0].get("License"), text)

    def start_unpacked_client(self, user_logo=None):
        """The shot of the unpacked client's view, started from an empty working folder."""
        session = Session(BUILD_DIR)
        self.addCleanup(session.close)
        data_home = os.path.join(session.tmp, "data")
        session.env["XDG_DATA_HOME"] = data_home
        if user_logo is not None:
            os.makedirs(os.path.join(data_home, "Tavorin", "logo"))
            shutil.copy(user_logo, os.path.join(data_home, "Tavorin", "logo", "slogo.bmp"))
        self.assertEqual(os.listdir(session.cwd), [])
        session.start([os.path.join(self.root, "usr", "bin", "tavorin")])
        window = session.wait_window("Tavorin")
        # The desktop matches the window to its entry, and so to its name and icon, by class.
        self.assertEqual(session.window_class(window)[1],
                         self.desktop_entry()["StartupWMClass"].encode())
        skin = as_picture(os.path.join(BUILD_DIR, "skins", "%d.png" % MAIN_SKIN), self.tmp)
        self.assertTrue(wait_until(lambda: self.skin_share(session.screenshot("view"), skin)
                                   >= SKIN_SHARE, timeout=15), "the view's skin is not drawn")
        return session.screenshot("view")

    @staticmethod
    def skin_share(shot, skin):
        left, top, width, height = on_screen(VIEW)
        same = sum(shot.pixel(left + x, top + y) == skin.pixel(x, y)
                   for y in range(0, height, 4) for x in range(0, width, 4))
        return same / ((width // 4) * (height // 4))

    def logo_pixels(self, path):
        picture = as_picture(path, self.tmp)
        return b"".join(picture.pixels[row * picture.width * 3:(row + 1) * picture.width * 3]
                        for row in range(picture.height))

    def test_unpacked_client_draws_its_skin_and_finds_the_installed_logo(self):
        installed = os.path.join(self.share, "tavorin", "logo", "slogo.bmp")
        shot = self.start_unpacked_client()
        self.assertEqual(shot.crop(LOGO), self.logo_pixels(installed))

    def test_a_logo_in_the_users_data_folder_comes_before_the_installed_one(self):
        own = os.path.join(self.tmp, "own-logo.bmp")
        subprocess.run(["convert", "-size", "%dx%d" % LOGO[2:], "xc:#c03020", "BMP3:" + own],
                       check=True, timeout=60)
        shot = self.start_unpacked_client(user_logo=own)
        self.assertEqual(shot.crop(LOGO), self.logo_pixels(own))


if __name__ == "__main__":
    unittest.main(verbosity=2)
