"""The archive window while the recorder reboots, on a real X server against the simulator:
playback under way goes on, without a click, from the last picture shown once the recorder is
back on its port."""

import datetime
import re
import time
import unittest

from test_gone import RecorderGone  # takes the build folder off the command line

from harness import ARCHIVE, ARCHIVE_QUAD_CELLS, PLAY_KEYS, ArchiveWindow, shows_pictures, wait_until

# The archive's recordings, as in the archive tests.
ARCHIVE_ARGS = ["--now", "2026-12-12 20:00:00", "--fps", "5"]
RECORDED_DAY = datetime.date(2026, 12, 10)
PLAYBACK_FROM = re.compile(r"all channels from (\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")


class ArchiveGoneTest(RecorderGone):
    def test_archive_playback_goes_on_after_the_recorder_restarted(self):
        self.start(ARCHIVE_ARGS)
        self.session.click_view(ARCHIVE)
        self.assertTrue(self.session.wait_window_gone(self.window, "Tavorin"))
        window = ArchiveWindow(self.session, self.session.wait_window("Tavorin"))
        window.click_day(RECORDED_DAY)
        window.click_time(0.5)
        window.click(PLAY_KEYS["forward"])
        first = self.sim.wait_line("all channels from")
        self.assertIsNotNone(first, "playback was asked for")
        self.assertTrue(wait_until(lambda: shows_pictures(
            self.shot(), [window.rect(cell) for cell in ARCHIVE_QUAD_CELLS]), timeout=15))
        time.sleep(3) # playback moves on from the moment asked for
        asked_first = PLAYBACK_FROM.search(self.sim.lines[first]).group(1)
        self.restart_recorder(ARCHIVE_ARGS)
        line = self.sim.wait_line("all channels from", timeout=60)
        self.assertIsNotNone(line, "playback was asked for again without a click")
        asked_again = PLAYBACK_FROM.search(self.sim.lines[line]).group(1)
        self.assertGreater(asked_again, asked_first, "playback goes on from the last picture")
        before = self.shot()
        self.assertTrue(wait_until(lambda: all(
            self.shot().crop(window.rect(cell)) != before.crop(window.rect(cell))
            for cell in ARCHIVE_QUAD_CELLS), timeout=20), "the playback pictures move again")



if __name__ == "__main__":
    unittest.main()
