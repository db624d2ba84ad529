"""The recorder's alarm event log on a real X server, once for a recorder of each protocol
version, used as an operator uses it: in archive mode the event key lists the recorder's events,
and a double click on one plays that channel back from the event's moment."""

import datetime
import os
import re
import sys
import time
import unittest

from harness import (ARCHIVE, ARCHIVE_SINGLE_CELL, ARCHIVE_SPLIT_SINGLE, BLACK, PICTURE_TIME,
                     PLAY_KEYS, QUAD_PANES, ArchiveWindow, DialogUnits, Session, Simulator,
                     colour_distance, connect_to_first_site, shows_pictures, wait_until,
                     write_site_book)

BUILD_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
SITE_NAME = "Event recorder"
NOW = datetime.datetime(2026, 12, 12, 20, 0, 0)
RED = (255, 0, 0)

# The archive window's event key, in its client pixels.
EVENT_KEY = (760, 648, 37, 32)
# The event list in its template's units: its size, and a point well inside its rows.
EVENT_DIALOG_SIZE = (262, 190)
EVENT_LIST_ROW = (131, 70)

REQUEST = re.compile(r"channel (\d) from (\d{4}/\d\d/\d\d \d\d:\d\d:\d\d), forward 1X: playing")


def stored_events(path):
    """The listed records of the stored event file: (channel, moment) pairs."""
    with open(path, "rb") as f:
        data = f.read()
    events = set()
    for at in range(0, len(data) - 9, 10):
        channel, _, year, month, day, hour, minute, second = data[at:at + 8]
        if (channel <= 4 and year <= 100 and month <= 12 and day <= 31 and hour <= 24
                and minute <= 59 and second <= 59):
            events.add((channel, "%04d/%02d/%02d %02d:%02d:%02d" % (
                year + 1996, month, day, hour, minute, second)))
    return events


def red_pixels(shot, window):
    data = shot.crop(window.rect(PICTURE_TIME))
    return sum(1 for i in range(0, len(data), 3) if tuple(data[i:i + 3]) == RED)


class EventTest(unittest.TestCase):
    version = None

    def setUp(self):
        self.session = Session(BUILD_DIR)
        self.addCleanup(self.session.close)
        self.sim = Simulator(BUILD_DIR, ["--version", self.version, "--now",
                                         NOW.strftime("%Y-%m-%d %H:%M:%S"), "--fps", "5"])
        self.addCleanup(self.sim.stop)
        write_site_book(self.session.env["XDG_CONFIG_HOME"], [(SITE_NAME, self.sim.port)],
                        self.session.env["HOME"])
        self.session.start_client()
        self.main = self.session.wait_window("Tavorin")

    def shot(self):
        return self.session.screenshot("events")

    def test_event_list_and_jump(self):
        connect_to_first_site(self.session, self.main)
        self.assertTrue(wait_until(lambda: shows_pictures(self.shot(), QUAD_PANES), timeout=15))
        self.session.click_view(ARCHIVE)
        self.assertTrue(self.session.wait_window_gone(self.main, "Tavorin"))
        window = ArchiveWindow(self.session, self.session.wait_window("Tavorin"))
        window.click(ARCHIVE_SPLIT_SINGLE)
        window.click(PLAY_KEYS["stop"])
        self.assertIsNotNone(self.sim.wait_line("COMMAND_RECORDER"))

        asked = len(self.sim.lines)
        window.click(EVENT_KEY)
        dialog = self.session.wait_window("Event")
        self.assertIsNotNone(self.sim.wait_line("event file of", after=asked),
                             "the recorder is asked for its log")
        event_file = os.path.join(self.session.env["HOME"], ".cache", "Tavorin",
                                  "AlarmEvent.am")
        self.assertTrue(wait_until(lambda: os.path.exists(event_file), timeout=10))
        events = stored_events(event_file)
        self.assertGreater(len(events), 10)
        time.sleep(1)  # the open list is filled from the answer

        asked = len(self.sim.lines)
        x, y = DialogUnits(self.session, dialog, EVENT_DIALOG_SIZE).point(*EVENT_LIST_ROW)
        self.session.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", "2",
                             "--delay", "80", "1")
        self.assertTrue(self.session.wait_window_gone(dialog, "Event"), "the list closes")
        line = self.sim.wait_line("forward 1X", after=asked)
        self.assertIsNotNone(line, "the double click asks for playback")
        found = REQUEST.search(self.sim.lines[line])
        self.assertIsNotNone(found, self.sim.lines[line])
        channel, moment = int(found.group(1)), found.group(2)
        self.assertIn((channel, moment), events, "playback of a listed event's channel and time")

        self.assertTrue(wait_until(lambda: colour_distance(
            self.shot().mean(window.rect(ARCHIVE_SINGLE_CELL)), BLACK) > 40, timeout=15),
            "the event's pictures show")
        self.assertTrue(wait_until(lambda: red_pixels(self.shot(), window) > 50, timeout=10),
                        "the picture time shows in red")


class EventVersion10Test(EventTest):
    version = "1.0"


class EventVersion12Test(EventTest):
    version = "1.2"


del EventTest

if __name__ == "__main__":
    unittest.main(verbosity=2)
