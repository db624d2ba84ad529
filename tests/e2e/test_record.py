"""AVI recording on a real X server against the recorder simulator, as an operator records:
archive playback of four channels running, the record key, two segments of three seconds, Stop.
The files in the record folder must be whole AVI files that ffmpeg decodes frame for frame, and
their frames must show the archive's pictures: four different scenes and the red picture time."""

import datetime
import glob
import os
import subprocess
import sys
import time
import unittest

from harness import (ARCHIVE, ARCHIVE_QUAD_CELLS, BLACK, PLAY_KEYS, QUAD_PANES, ArchiveWindow,
                     Picture, Session, Simulator, colour_distance, connect_to_first_site,
                     scene_distance, shows_pictures, wait_until, write_site_book)

BUILD_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
SITE_NAME = "Recording recorder"
NOW = datetime.datetime(2026, 12, 12, 20, 0, 0)
RECORDED_DAY = datetime.date(2026, 12, 10)
RECORD = (885, 648, 37, 32)
# Where the recorded area starts in the window, and the size of a frame.
CAPTURE_ORIGIN = (8, 19)
FRAME_SIZE = (745, 550)
# The picture time above the pictures, in window pixels.
PICTURE_TIME = (310, 22, 225, 16)
RED = (255, 0, 0)
DIFFERENT_SCENES = 12


def probe(path):
    """ffprobe's view of the video stream, and the frames it counted."""
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
         "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames",
         "-of", "default=nw=1", path], capture_output=True, text=True, timeout=120)
    return dict(line.split("=", 1) for line in out.stdout.split() if "=" in line)


def decodes(path):
    """True when ffmpeg decodes every frame without a complaint."""
    return subprocess.run(["ffmpeg", "-nostdin", "-xerror", "-v", "error", "-i", path,
                           "-f", "null", "-"], capture_output=True, timeout=120).returncode == 0


def last_frame(path, folder):
    out = os.path.join(folder, os.path.basename(path) + ".ppm")
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-update", "1", "-y", out],
                   check=True, timeout=120)
    return Picture(out)


def frame_rect(window_rect):
    """A rectangle of the window as it lies in a frame."""
    left, top, width, height = window_rect
    return left - CAPTURE_ORIGIN[0], top - CAPTURE_ORIGIN[1], width, height


def frame_mean(frame, rect):
    left, top, width, height = rect
    total = [0, 0, 0]
    for y in range(top, top + height):
        row = frame.pixels[(y * frame.width + left) * 3:(y * frame.width + left + width) * 3]
        for channel in range(3):
            total[channel] += sum(row[channel::3])
    return tuple(t / (width * height) for t in total)


def frame_layout(frame, rect, columns=6, rows=4):
    left, top, width, height = rect
    return [frame_mean(frame, (left + width * c // columns, top + height * r // rows,
                               width // columns, height // rows))
            for r in range(rows) for c in range(columns)]


def red_pixels(frame, rect):
    left, top, width, height = rect
    return sum(1 for y in range(top, top + height) for x in range(left, left + width)
               if frame.pixel(x, y) == RED)


class RecordTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(BUILD_DIR, keep_screens_in=None)
        self.addCleanup(self.session.close)
        self.sim = Simulator(BUILD_DIR, ["--version", "1.2", "--now",
                                         NOW.strftime("%Y-%m-%d %H:%M:%S"), "--fps", "5"])
        self.addCleanup(self.sim.stop)
        self.folder = os.path.join(self.session.tmp, "recordings")
        os.makedirs(self.folder)
        # The site's record folder; its record duration 0 is the first choice, 3 seconds.
        write_site_book(self.session.env["XDG_CONFIG_HOME"], [(SITE_NAME, self.sim.port)],
                        self.folder)
        self.session.start_client()
        self.main = self.session.wait_window("Tavorin")

    def shot(self):
        return self.session.screenshot("record")

    def files(self):
        return sorted(glob.glob(os.path.join(self.folder, "*.avi")), key=os.path.getmtime)

    def play_four_channels(self):
        """Connected, in the archive window, playing the recorded day from about noon."""
        connect_to_first_site(self.session, self.main)
        self.assertTrue(wait_until(lambda: shows_pictures(self.shot(), QUAD_PANES), timeout=15))
        self.session.click_view(ARCHIVE)
        self.assertTrue(self.session.wait_window_gone(self.main, "Tavorin"))
        window = ArchiveWindow(self.session, self.session.wait_window("Tavorin"))
        window.click_day(RECORDED_DAY)
        window.click_time(0.5)
        window.click(PLAY_KEYS["forward"])
        self.assertTrue(wait_until(lambda: all(
            colour_distance(self.shot().mean(window.rect(cell)), BLACK) > 40
            for cell in ARCHIVE_QUAD_CELLS), timeout=15), "four playback pictures show")
        return window

    def test_two_segments_of_playback_then_stop(self):
        window = self.play_four_channels()
        screen = self.shot()
        layouts = [screen.layout(window.rect(cell)) for cell in ARCHIVE_QUAD_CELLS]

        window.click(RECORD)
        self.assertTrue(wait_until(lambda: len(self.files()) >= 2, timeout=60),
                        "a file for each of two segments")
        before = len(self.files())
        window.click(PLAY_KEYS["stop"])
        self.assertTrue(wait_until(lambda: len(self.files()) > before, timeout=60),
                        "Stop saves what was collected")
        time.sleep(1)
        stopped = len(self.files())
        time.sleep(4)
        files = self.files()
        self.assertEqual(len(files), stopped, "nothing is recorded after Stop")
        self.assertEqual(glob.glob(os.path.join(self.folder, ".*")), [],
                         "no unfinished file is left")

        for path in files:
            with self.subTest(file=os.path.basename(path)):
                # Named by the time of the last picture.
                self.assertRegex(os.path.basename(path),
                                 r"^2026-12-\d\d \d\d-\d\d-\d\d( \(\d+\))?\.avi$")
                stream = probe(path)
                self.assertEqual(stream.get("codec_name"), "rawvideo")
                self.assertEqual(stream.get("pix_fmt"), "bgr24")
                self.assertEqual((stream.get("width"), stream.get("height")), ("745", "550"))
                self.assertEqual(stream.get("r_frame_rate"), "30/1")
                self.assertGreater(int(stream.get("nb_read_frames", "0")), 0)
                self.assertTrue(decodes(path))
        # The segments of steady playback hold many pictures each.
        for path in files[:2]:
            self.assertGreater(int(probe(path)["nb_read_frames"]), 5)

        frame = last_frame(files[1], self.session.tmp)
        self.assertEqual((frame.width, frame.height), FRAME_SIZE)
        recorded = [frame_layout(frame, frame_rect(cell)) for cell in ARCHIVE_QUAD_CELLS]
        for c, layout in enumerate(recorded):
            self.assertGreater(colour_distance(frame_mean(frame, frame_rect(
                ARCHIVE_QUAD_CELLS[c])), BLACK), 40, "cell %d holds a picture" % c)
            nearest = min(range(4), key=lambda k: scene_distance(layout, layouts[k]))
            self.assertEqual(nearest, c, "cell %d shows its own channel's scene" % c)
        self.assertGreater(red_pixels(frame, frame_rect(PICTURE_TIME)), 50,
                           "the picture time is recorded too")

    def test_a_crash_mid_segment_is_recovered_at_the_next_start(self):
        window = self.play_four_channels()

        # Past the first segment, and more than a second into the one under way.
        window.click(RECORD)
        self.assertTrue(wait_until(lambda: len(self.files()) >= 1, timeout=60))
        hidden = lambda: glob.glob(os.path.join(self.folder, ".avi-*"))
        self.assertTrue(wait_until(lambda: hidden() and os.path.getsize(hidden()[0]) > 4 << 20,
                                   timeout=30), "the next segment grows on disk")
        time.sleep(1.2)
        client = [p for p in self.session.procs if p.args[0].endswith("tavorin")][0]
        client.kill()
        client.wait()
        finished = self.files()
        self.assertEqual(len(hidden()), 1, "the crash leaves the segment under way unfinished")

        self.session.start_client()
        self.session.wait_window("Tavorin")
        self.assertTrue(wait_until(lambda: glob.glob(os.path.join(self.folder,
                                                                  "* (recovered).avi")),
                                   timeout=30), "the unfinished file is recovered at start")
        recovered = glob.glob(os.path.join(self.folder, "* (recovered).avi"))
        self.assertEqual(len(recovered), 1)
        self.assertRegex(os.path.basename(recovered[0]),
                         r"^2026-12-\d\d \d\d-\d\d-\d\d \(recovered\)\.avi$")
        self.assertEqual(hidden(), [], "no unfinished file is left")
        self.assertTrue(decodes(recovered[0]), "ffmpeg -xerror decodes the recovered file")
        self.assertGreater(int(probe(recovered[0]).get("nb_read_frames", "0")), 1)
        for path in finished:
            self.assertTrue(decodes(path), "files finished before the crash are whole")


if __name__ == "__main__":
    unittest.main(verbosity=2)
