"""The archive window against the recorder simulator on a real X server, once for a recorder of
each protocol version, used as an operator uses it: Archive, a recorded day in the calendar and
a time on the slider, forward playback of four channels with the picture time running, one
channel alone, reverse, fast forward, Stop, a day after the recording refused, and Viewer back to
the live monitor. Screenshots of quad and single playback are kept in the build tree."""

import datetime
import os
import sys
import time
import unittest

from harness import (ARCHIVE, ARCHIVE_CHANNEL_BUTTONS, ARCHIVE_QUAD_CELLS, ARCHIVE_SINGLE_CELL,
                     ARCHIVE_SPLIT_SINGLE, BLACK, PICTURE_TIME, PLAY_KEYS, PLAY_RESULT,
                     QUAD_PANES, RANGE_TEXT, SLIDER_TIME, VIEWER, ArchiveWindow, Session,
                     Simulator, colour_distance, connect_to_first_site, scene_distance,
                     shows_pictures, wait_until, write_site_book)

BUILD_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
ARTEFACTS = os.path.join(os.path.abspath(BUILD_DIR), "artifacts")
SITE_NAME = "Archive recorder"
# The simulator's recordings: the seven days up to this moment.
NOW = datetime.datetime(2026, 12, 12, 20, 0, 0)
RECORDED_DAY = datetime.date(2026, 12, 10)
AFTER_THE_RECORDING = datetime.date(2026, 12, 13)
DIFFERENT_SCENES = 12
RED = (255, 0, 0)


def red_pixels(shot, window):
    data = shot.crop(window.rect(PICTURE_TIME))
    return sum(1 for i in range(0, len(data), 3) if tuple(data[i:i + 3]) == RED)


class ArchiveTest(unittest.TestCase):
    version = None

    def setUp(self):
        self.session = Session(BUILD_DIR, keep_screens_in=None)
        self.addCleanup(self.session.close)
        self.sim = Simulator(BUILD_DIR, ["--version", self.version, "--now",
                                         NOW.strftime("%Y-%m-%d %H:%M:%S"), "--fps", "5"])
        self.addCleanup(self.sim.stop)
        write_site_book(self.session.env["XDG_CONFIG_HOME"], [(SITE_NAME, self.sim.port)],
                        self.session.env["HOME"])
        self.session.start_client()
        self.main = self.session.wait_window("Tavorin")

    def shot(self, name="archive"):
        return self.session.screenshot(name)

    def keep(self, name):
        """The screen as it is now, into the build tree's artefacts."""
        os.makedirs(ARTEFACTS, exist_ok=True)
        self.session.keep = ARTEFACTS
        try:
            self.session.screenshot("archive-%s-%s" % (name, self.version))
        finally:
            self.session.keep = None

    def requests(self, after):
        return [line for line in self.sim.lines[after:] if "COMMAND_RECORDER" in line]

    def wait_request(self, text, after):
        line = self.sim.wait_line(text, after=after)
        self.assertIsNotNone(line, "the recorder was asked: %s" % text)
        self.assertIn("COMMAND_RECORDER", self.sim.lines[line])
        return line

    def pictures_move(self, window, cells, timeout=10):
        before = self.shot()
        return wait_until(lambda: all(self.shot().crop(window.rect(cell)) !=
                                      before.crop(window.rect(cell)) for cell in cells), timeout)

    def test_playback_and_back_to_live(self):
        connect_to_first_site(self.session, self.main)
        self.assertTrue(wait_until(lambda: shows_pictures(self.shot(), QUAD_PANES), timeout=15))

        self.session.click_view(ARCHIVE)
        self.assertTrue(self.session.wait_window_gone(self.main, "Tavorin"),
                        "the main window gives way to the archive window")
        window = ArchiveWindow(self.session, self.session.wait_window("Tavorin"))
        self.assertEqual((window.width, window.height), (1024, 768))
        opened = self.shot()
        self.assertTrue(any(opened.crop(window.rect(RANGE_TEXT))), "the range texts show")
        for cell in ARCHIVE_QUAD_CELLS:
            self.assertEqual(opened.mean(window.rect(cell)), BLACK, "no picture before playback")

        # A recorded day and a time about noon, then forward.
        window.click_day(RECORDED_DAY)
        window.click_time(0.5)
        slider_time = self.shot().crop(window.rect(SLIDER_TIME))
        asked = len(self.sim.lines)
        window.click(PLAY_KEYS["forward"])
        line = self.wait_request("all channels from %s 1" % RECORDED_DAY.strftime("%Y/%m/%d"),
                                 asked)
        self.assertIn("forward", self.sim.lines[line])
        self.assertIn("playing", self.sim.lines[line])
        self.assertTrue(wait_until(lambda: all(
            colour_distance(self.shot().mean(window.rect(cell)), BLACK) > 40
            for cell in ARCHIVE_QUAD_CELLS), timeout=15), "four playback pictures show")
        quad = self.shot()
        layouts = [quad.layout(window.rect(cell)) for cell in ARCHIVE_QUAD_CELLS]
        for a in range(4):
            for b in range(a + 1, 4):
                self.assertGreater(scene_distance(layouts[a], layouts[b]), DIFFERENT_SCENES,
                                   "cells %d and %d show different channels" % (a, b))
        self.assertGreater(red_pixels(quad, window), 50, "the picture time shows in red")
        first_time = quad.crop(window.rect(PICTURE_TIME))
        self.assertTrue(wait_until(lambda: self.shot().crop(window.rect(PICTURE_TIME)) !=
                                   first_time, timeout=10), "the picture time runs on")
        self.assertTrue(wait_until(lambda: self.shot().crop(window.rect(SLIDER_TIME)) !=
                                   slider_time, timeout=10), "the slider follows playback")
        self.assertTrue(self.pictures_move(window, ARCHIVE_QUAD_CELLS))
        self.keep("quad")

        # One channel alone: the single layout, then the third channel's key.
        asked = len(self.sim.lines)
        window.click(ARCHIVE_SPLIT_SINGLE)
        self.wait_request("channel 1 from", asked)
        asked = len(self.sim.lines)
        window.click(ARCHIVE_CHANNEL_BUTTONS[2])
        self.wait_request("channel 3 from", asked)
        self.assertTrue(wait_until(lambda: min(
            range(4), key=lambda c: scene_distance(
                self.shot().layout(window.rect(ARCHIVE_SINGLE_CELL)), layouts[c])) == 2,
            timeout=10), "the single cell shows the third channel")
        self.assertTrue(self.pictures_move(window, [ARCHIVE_SINGLE_CELL]))
        self.keep("single")

        for key, words in (("reverse", "reverse"), ("fast forward", "forward")):
            asked = len(self.sim.lines)
            window.click(PLAY_KEYS[key])
            line = self.wait_request("channel 3 from", asked)
            self.assertIn(words, self.sim.lines[line])
        self.assertTrue(self.pictures_move(window, [ARCHIVE_SINGLE_CELL]))

        asked = len(self.sim.lines)
        window.click(PLAY_KEYS["stop"])
        self.assertIsNotNone(self.sim.wait_line("playback stopped", after=asked))
        time.sleep(1)
        still = self.shot().crop(window.rect(ARCHIVE_SINGLE_CELL))
        time.sleep(1)
        self.assertEqual(self.shot().crop(window.rect(ARCHIVE_SINGLE_CELL)), still,
                         "no pictures after Stop")

        # A day after the recording is refused here, without asking the recorder.
        answer = self.shot().crop(window.rect(PLAY_RESULT))
        window.click_day(AFTER_THE_RECORDING)
        asked = len(self.sim.lines)
        window.click(PLAY_KEYS["forward"])
        self.assertTrue(wait_until(lambda: self.shot().crop(window.rect(PLAY_RESULT)) != answer,
                                   timeout=5), "the refusal shows")
        time.sleep(0.5)
        self.assertEqual(self.requests(asked), [], "nothing is asked for that day")

        # Viewer: the live monitor again, with live pictures.
        asked = len(self.sim.lines)
        window.click(VIEWER)
        self.assertIsNotNone(self.sim.wait_line("live, all channels", after=asked))
        self.session.wait_window("Tavorin")
        before = self.shot()
        self.assertTrue(wait_until(lambda: all(self.shot().crop(pane) != before.crop(pane)
                                               for pane in QUAD_PANES), timeout=10),
                        "live pictures flow again")


class ArchiveVersion10Test(ArchiveTest):
    version = "1.0"


class ArchiveVersion12Test(ArchiveTest):
    version = "1.2"


del ArchiveTest

if __name__ == "__main__":
    unittest.main(verbosity=2)
