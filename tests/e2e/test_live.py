"""The live view against the recorder simulator on a real X server, used as an operator uses it:
connect through the site dialog, four scenes in the quad view, a chosen channel in the single
view, a PTZ button held and let go (also off the button), an arrow key held while the X server
repeats it, a double click back to quad, a recorder that goes away and comes back, and Exit
saving the settings."""

import os
import sys
import time
import unittest

from harness import (BLACK, CHANNEL_BUTTONS, EXIT, PTZ_LEFT, PTZ_UP, QUAD_PANES, SINGLE_PANE,
                     SPLIT_SINGLE, STATUS_FIELD, Session, Simulator, connect_to_first_site,
                     read_settings, scene_distance, shows_pictures, single_view_channel,
                     wait_until, write_site_book)

BUILD_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
SITE_NAME = "Demo recorder"
# Layouts of two different scenes lie at least this far apart; the simulator's scenes differ
# by 20 and more, one scene a moment later by less than 10.
DIFFERENT_SCENES = 12
# The X server repeats a held key from 250 ms on, every 30 ms.
KEY_REPEAT = ("r", "-ardelay", "250", "-arinterval", "30")
# Held this long, a key repeats about fifty times.
KEY_HOLD = 1.8


class LiveViewTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(BUILD_DIR, server_args=KEY_REPEAT)
        self.addCleanup(self.session.close)
        self.sim = Simulator(BUILD_DIR)
        self.addCleanup(self.sim.stop)
        write_site_book(self.session.env["XDG_CONFIG_HOME"], [(SITE_NAME, self.sim.port)],
                        self.session.env["HOME"])
        self.client = self.session.start_client()
        self.window = self.session.wait_window("Tavorin")

    def shot(self):
        return self.session.screenshot("live")

    def wait_for_pictures(self):
        """Connected through the site dialog until every pane shows a picture."""
        connect_to_first_site(self.session, self.window)
        self.assertTrue(wait_until(lambda: shows_pictures(self.shot(), QUAD_PANES), timeout=15),
                        "the panes stayed dark after CONNECT")

    def wait_for_new_pictures(self, panes, timeout=10):
        before = self.shot()
        return wait_until(lambda: all(self.shot().crop(pane) != before.crop(pane)
                                      for pane in panes), timeout)

    def wait_for_single_channel(self, quad_layouts, channel):
        return wait_until(lambda: single_view_channel(self.shot(), quad_layouts) == channel,
                          timeout=10)

    def test_quad_and_single_views_ptz_and_exit(self):
        self.assertTrue(wait_until(lambda: any(self.shot().crop(STATUS_FIELD)), timeout=10),
                        "the status field shows a text")
        waiting = self.shot()
        for pane in QUAD_PANES:
            self.assertEqual(waiting.mean(pane), BLACK, "an empty pane is black")

        self.wait_for_pictures()
        connected = self.shot()
        self.assertNotEqual(connected.crop(STATUS_FIELD), waiting.crop(STATUS_FIELD),
                            "the status field shows another text once connected")
        login = self.sim.wait_line("COMMAND_LOGIN", timeout=0)
        self.assertIsNotNone(login)
        self.assertIn('user "admin"', self.sim.lines[login])
        self.assertIn("accepted", self.sim.lines[login])
        layouts = [connected.layout(pane) for pane in QUAD_PANES]
        for a in range(4):
            for b in range(a + 1, 4):
                self.assertGreater(scene_distance(layouts[a], layouts[b]), DIFFERENT_SCENES,
                                   "panes %d and %d show different scenes" % (a, b))
        self.assertTrue(self.wait_for_new_pictures(QUAD_PANES),
                        "every pane keeps receiving pictures")

        # Single view: the first channel, then the third one chosen with its button.
        self.session.click_view(SPLIT_SINGLE)
        self.assertTrue(self.wait_for_single_channel(layouts, 0),
                        "the single view starts with the first channel")
        asked = len(self.sim.lines)
        self.session.click_view(CHANNEL_BUTTONS[2])
        self.assertIsNotNone(self.sim.wait_line("live, channel 3", after=asked))
        self.assertTrue(self.wait_for_single_channel(layouts, 2),
                        "the single view shows the third channel after its button")
        self.assertTrue(self.wait_for_new_pictures([SINGLE_PANE]),
                        "the single pane keeps receiving pictures")

        # A PTZ button sends its start when pressed and the stop only when let go.
        asked = len(self.sim.lines)
        self.session.press_view(PTZ_UP)
        try:
            start = self.sim.wait_line("tilt up", after=asked)
            self.assertIsNotNone(start, "holding the button starts the movement")
            self.assertIn("COMMAND_PTZ", self.sim.lines[start])
            time.sleep(0.5)
            self.assertIsNone(self.sim.wait_line("tilt stop", after=asked, timeout=0),
                              "no stop while the button is held")
        finally:
            self.session.release()
        stop = self.sim.wait_line("tilt stop", after=asked)
        self.assertIsNotNone(stop, "letting go stops the movement")
        self.assertIn("COMMAND_PTZ", self.sim.lines[stop])
        self.assertGreater(stop, start)

        # Exit writes the settings, with the site connected to, and ends the program.
        settings = self.session.config_file("Tavorin4.ini")
        if os.path.exists(settings):
            os.remove(settings)
        self.session.click_view(EXIT)
        self.assertEqual(self.client.wait(timeout=20), 0)
        self.assertTrue(os.path.exists(settings), "Exit writes the settings file")
        values = read_settings(settings)
        self.assertEqual(values.get("Host IPAddress"), "127.0.0.1")
        self.assertEqual(values.get("Host Port"), str(self.sim.port))
        self.assertEqual(values.get("Ip Label"), SITE_NAME)
        self.assertEqual(values.get("User ISeed"), "admin")
        self.assertEqual(values.get("Use FullScreen"), "0")
        self.assertIsNotNone(self.sim.wait_line("connection closed: closed by the client"))

    def test_slide_off_a_held_ptz_key_and_double_click_back_to_quad(self):
        self.wait_for_pictures()
        layouts = [self.shot().layout(pane) for pane in QUAD_PANES]

        # Pressed, slid off onto the video and let go there: the pan stops all the same.
        asked = len(self.sim.lines)
        self.session.press_view(PTZ_LEFT)
        try:
            start = self.sim.wait_line("pan left", after=asked)
            self.assertIsNotNone(start, "holding the key starts the pan")
            self.session.move_view(SINGLE_PANE)
        finally:
            self.session.release()
        stop = self.sim.wait_line("pan stop", after=asked)
        self.assertIsNotNone(stop, "letting go off the key stops the pan")
        self.assertGreater(stop, start)
        time.sleep(0.5)
        stops = [line for line in self.sim.lines[asked:] if "pan stop" in line]
        self.assertEqual(len(stops), 1, "exactly one stop")

        # Single view, then a double click on the picture: all four panes move again.
        self.session.click_view(SPLIT_SINGLE)
        self.assertTrue(self.wait_for_single_channel(layouts, 0))
        self.session.double_click_view(SINGLE_PANE)
        self.assertTrue(wait_until(lambda: shows_pictures(self.shot(), QUAD_PANES), timeout=10),
                        "the double click returns to quad")
        self.assertTrue(self.wait_for_new_pictures(QUAD_PANES),
                        "every pane keeps receiving pictures after the double click")

    def test_held_arrow_key_sends_one_move_and_one_stop(self):
        self.wait_for_pictures()
        # No window manager: the main window takes the keyboard when told.
        self.session.xdotool("windowfocus", "--sync", self.window, check=False)
        asked = len(self.sim.lines)
        self.session.xdotool("keydown", "Left")
        try:
            self.assertIsNotNone(self.sim.wait_line("pan left", after=asked),
                                 "the held key starts the pan")
            time.sleep(KEY_HOLD)
        finally:
            self.session.xdotool("keyup", "Left")
        self.assertIsNotNone(self.sim.wait_line("pan stop", after=asked),
                             "the key coming up stops the pan")
        time.sleep(0.5)
        commands = [line for line in self.sim.lines[asked:] if "COMMAND_PTZ" in line]
        self.assertEqual(len(commands), 2,
                         "one move and one stop, not a pair for every repeat: %s" % commands)
        self.assertIn("pan left", commands[0])
        self.assertIn("pan stop", commands[1])

    def test_recorder_outage_and_recovery(self):
        self.wait_for_pictures()
        established = self.shot().crop(STATUS_FIELD)

        # The recorder goes away: the pictures stand still and the status changes.
        self.sim.stop()
        self.assertTrue(wait_until(lambda: self.shot().crop(STATUS_FIELD) != established,
                                   timeout=20),
                        "the status field tells that the recorder stopped answering")
        still = self.shot()
        time.sleep(1)
        for pane in QUAD_PANES:
            self.assertEqual(self.shot().crop(pane), still.crop(pane),
                             "no pictures while the recorder is away")

        # It comes back on the same port: the client logs in again by itself and the
        # pictures flow again under the same status text as before.
        asked = len(self.sim.lines)
        self.sim.start(self.sim.port)
        self.assertIsNotNone(self.sim.wait_line("COMMAND_LOGIN", after=asked, timeout=40),
                             "the client reconnects to the recorder")
        self.assertTrue(self.wait_for_new_pictures(QUAD_PANES),
                        "pictures flow again after the reconnection")
        self.assertTrue(wait_until(lambda: self.shot().crop(STATUS_FIELD) == established,
                                   timeout=10),
                        "the status field reads as it did when first connected")


if __name__ == "__main__":
    unittest.main(verbosity=2)
