"""The application shell on a real X server: the borderless frame where it belongs, and a
second start refused while the first keeps running."""

import sys
import time
import unittest

from harness import Session, wait_until

BUILD_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
ROOT_BLACK = (0, 0, 0)


class ShellTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(BUILD_DIR)
        self.client = self.session.start_client()
        self.window = self.session.wait_window("Tavorin")

    def tearDown(self):
        self.session.close()

    def test_frame_is_centred_with_its_border_cut_away(self):
        x, y, w, h = self.session.window_geometry(self.window)
        self.assertEqual((x, y, w, h), (111, 83, 802, 602))
        shot = self.session.screenshot("frame")
        self.assertTrue(wait_until(lambda: self.session.screenshot("frame").pixel(113, 85)
                                   != ROOT_BLACK, timeout=10))
        shot = self.session.screenshot("frame")
        # Inside the region: the view's skin. Just outside it: the bare screen.
        for inside in [(113, 85), (910, 85), (113, 682), (910, 682)]:
            self.assertNotEqual(shot.pixel(*inside), ROOT_BLACK, inside)
        for outside in [(112, 85), (113, 84), (911, 682), (910, 683), (111, 83)]:
            self.assertEqual(shot.pixel(*outside), ROOT_BLACK, outside)

    def test_second_start_is_refused_while_the_first_runs(self):
        second = self.session.start_client()
        box = self.session.wait_window("ERROR")
        # No window manager: give the box the focus ourselves, then confirm it.
        self.session.xdotool("windowfocus", box, check=False)
        time.sleep(0.3)
        self.session.xdotool("key", "Return")
        second.wait(timeout=20)
        self.assertNotEqual(second.returncode, 0)
        self.assertIsNone(self.client.poll(), "the first instance must keep running")
        self.assertTrue(self.session.xdotool("search", "--onlyvisible", "--name", "^Tavorin$",
                                             check=False))


if __name__ == "__main__":
    unittest.main(verbosity=2)
