"""A site added by hand in the System Setting dialog, then connected to through the site dialog,
all on a real X server against the recorder simulator."""

import os
import sys
import unittest

from harness import (CONNECT, QUAD_PANES, SETTING, SITE_DIALOG_CONNECT,
                     SITE_DIALOG_FIRST_ENTRY, SITE_DIALOG_SIZE, DialogUnits, Session, Simulator,
                     read_settings, shows_pictures, wait_until)

BUILD_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
WHITE = (255, 255, 255)
SITE_NAME = "Test recorder"

# The System Setting dialog in its template's units.
DIALOG_SIZE = (291, 207)
SITE_FIELD = (97, 20)
# The address control's four number fields share its width.
ADDRESS_FIELDS = [(59 + 77 * (2 * n + 1) / 8, 33.5) for n in range(4)]
PORT_FIELD = (74, 47)
ID_FIELD = (84, 61)
PASSWORD_FIELD = (84, 75)
SAVE = (40, 106)
OK = (72, 193)
SITE_LIST = (145, 7, 142, 108)


class SettingDialogTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(BUILD_DIR)
        self.addCleanup(self.session.close)
        self.sim = Simulator(BUILD_DIR)
        self.addCleanup(self.sim.stop)
        self.session.start_client()
        self.window = self.session.wait_window("Tavorin")

    def type_into(self, units, field, text):
        """A click into a field, its text selected and typed over."""
        units.click(*field)
        self.session.xdotool("key", "ctrl+a")
        self.session.xdotool("type", "--delay", "20", text)

    def site_list(self, units):
        """The screen pixels of the dialog's site list."""
        left, top = units.point(*SITE_LIST[:2])
        right, bottom = units.point(SITE_LIST[0] + SITE_LIST[2], SITE_LIST[1] + SITE_LIST[3])
        shot = self.session.screenshot("setting")
        return [shot.pixel(x, y) for y in range(top + 3, bottom - 3, 2)
                for x in range(left + 3, right - 3, 2)]

    def test_site_added_in_the_setting_dialog_connects(self):
        self.session.click_view(SETTING)
        dialog = self.session.wait_window("System Setting")
        units = DialogUnits(self.session, dialog, DIALOG_SIZE)
        self.assertTrue(all(pixel == WHITE for pixel in self.site_list(units)),
                        "the site list starts empty")

        self.type_into(units, SITE_FIELD, SITE_NAME)
        # Typed in one go: each dot moves on to the next field.
        self.type_into(units, ADDRESS_FIELDS[0], "127.0.0.1")
        self.type_into(units, PORT_FIELD, str(self.sim.port))
        self.type_into(units, ID_FIELD, "admin")
        self.type_into(units, PASSWORD_FIELD, "1")
        units.click(*SAVE)

        book = self.session.config_file("dvrclient.ini")
        self.assertTrue(wait_until(lambda: os.path.exists(book), timeout=10), "SAVE writes")
        record = read_settings(book)
        self.assertEqual(record.get("KEY"), "1")
        self.assertEqual(record.get("SITE"), SITE_NAME)
        self.assertEqual(record.get("IPADDRESS"), "127.0.0.1")
        self.assertEqual(record.get("PORT"), str(self.sim.port))
        self.assertEqual(record.get("USERID"), "admin")
        self.assertEqual(record.get("PASSWORD"), "1")
        self.assertTrue(wait_until(lambda: any(pixel != WHITE
                                               for pixel in self.site_list(units)), timeout=10),
                        "the new site is listed")

        units.click(*OK)
        self.assertTrue(self.session.wait_window_gone(dialog, "System Setting"))

        # CONNECT does nothing until a site is picked.
        self.session.click_view(CONNECT)
        site_dialog = self.session.wait_window("Tavorin", known=[self.window])
        site_units = DialogUnits(self.session, site_dialog, SITE_DIALOG_SIZE)
        site_units.click(*SITE_DIALOG_CONNECT)
        self.assertFalse(self.session.wait_window_gone(site_dialog, "Tavorin", timeout=1.5),
                         "CONNECT without a site picked leaves the dialog open")
        self.assertIsNone(self.sim.wait_line("COMMAND_LOGIN", timeout=0))
        site_units.click(*SITE_DIALOG_FIRST_ENTRY)
        site_units.click(*SITE_DIALOG_CONNECT)
        self.assertTrue(self.session.wait_window_gone(site_dialog, "Tavorin"))
        self.assertTrue(wait_until(lambda: shows_pictures(self.session.screenshot("live"),
                                                          QUAD_PANES), timeout=15),
                        "live pictures from the new site")
        login = self.sim.wait_line("COMMAND_LOGIN", timeout=0)
        self.assertIsNotNone(login)
        self.assertIn('user "admin", password of 1 characters: accepted', self.sim.lines[login])


if __name__ == "__main__":
    unittest.main(verbosity=2)
