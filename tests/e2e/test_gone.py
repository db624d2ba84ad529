"""A camera and then the whole recorder going away, on a real X server against the simulator:
the cut camera's pane alone is dimmed with the time of its last picture, and a recorder that is
stopped and started again on its port gets its live pictures back without a click. Screenshots
of the stale pane and of the waiting status are kept in the build tree."""

import os
import sys
import time
import unittest

from harness import (QUAD_PANES, Session, Simulator, connect_to_first_site, shows_pictures,
                     wait_until, write_site_book)

BUILD_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
ARTEFACTS = os.path.join(os.path.abspath(BUILD_DIR), "artifacts")
# A reboot's length: longer than the tries of the site's reconnection count.
DOWN_SECONDS = 90

SITE_NAME = "Recorder that goes away"
# Camera 2 is cut this long after the first live picture, for good.
CUT_AFTER_MS = 4000
# A dimmed pane keeps about half its brightness; a live one keeps most of it.
DIMMED = 0.65
LIVE = 0.8
# The middle row of a pane, where the stale pane's text is written.
TEXT_ROWS = 14


def brightness(colour):
    return sum(colour) / 3


class RecorderGone(unittest.TestCase):
    """A client connected to the simulator, which a test takes away."""

    def start(self, sim_args=()):
        self.session = Session(BUILD_DIR)
        self.addCleanup(self.session.close)
        self.sim = Simulator(BUILD_DIR, args=sim_args)
        self.addCleanup(lambda: self.sim.stop())
        write_site_book(self.session.env["XDG_CONFIG_HOME"], [(SITE_NAME, self.sim.port)],
                        self.session.env["HOME"])
        self.client = self.session.start_client()
        self.window = self.session.wait_window("Tavorin")
        connect_to_first_site(self.session, self.window)
        self.assertTrue(wait_until(lambda: shows_pictures(self.shot(), QUAD_PANES), timeout=15),
                        "the panes stayed dark after CONNECT")

    def shot(self):
        return self.session.screenshot("gone")

    def keep(self, name):
        """The screen as it is now, into the build tree's artefacts."""
        os.makedirs(ARTEFACTS, exist_ok=True)
        self.session.keep = ARTEFACTS
        try:
            self.session.screenshot(name)
        finally:
            self.session.keep = None

    def restart_recorder(self, args=()):
        """The simulator down for a reboot's length, then up again on its port."""
        port = self.sim.port
        self.sim.stop()
        time.sleep(DOWN_SECONDS / 2)
        self.keep("recorder-gone-waiting")
        time.sleep(DOWN_SECONDS / 2)
        self.sim = Simulator(BUILD_DIR, args=args, port=port)


class LiveGoneTest(RecorderGone):
    def test_a_cut_camera_dims_its_pane_alone(self):
        self.start(["--cut-channel", "2", "--cut-after", str(CUT_AFTER_MS)])
        before = [brightness(self.shot().mean(pane)) for pane in QUAD_PANES]
        self.assertTrue(
            wait_until(lambda: brightness(self.shot().mean(QUAD_PANES[1])) < DIMMED * before[1],
                       timeout=CUT_AFTER_MS / 1000 + 8),
            "the cut camera's pane was not dimmed")
        shot = self.shot()
        for index in (0, 2, 3):
            self.assertGreater(brightness(shot.mean(QUAD_PANES[index])), LIVE * before[index],
                               "pane %d goes on unmarked" % (index + 1))
        left, top, width, height = QUAD_PANES[1]
        middle = (left, top + height // 2 - TEXT_ROWS // 2, width, TEXT_ROWS)
        white = sum(1 for i in range(0, len(shot.crop(middle)), 3)
                    if min(shot.crop(middle)[i:i + 3]) > 200)
        self.assertGreater(white, 100, "NO PICTURE SINCE is written across the pane")
        self.keep("recorder-gone-stale-pane")

    def test_a_restarted_recorder_gets_its_pictures_back_without_a_click(self):
        self.start()
        self.restart_recorder()
        before = self.shot()
        self.assertTrue(
            wait_until(lambda: all(self.shot().crop(p) != before.crop(p) for p in QUAD_PANES),
                       timeout=90),
            "live pictures did not come back after the recorder restarted")
        self.assertIsNotNone(self.sim.wait_line("COMMAND_LOGIN", timeout=0))


if __name__ == "__main__":
    unittest.main()
