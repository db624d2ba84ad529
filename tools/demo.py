#!/usr/bin/env python3
"""./run demo: the client against the recorder simulator on loopback, with a config home of its
own (demo-out/config) whose site book lists the simulator as "Demo recorder". On a desktop the
client opens in a window; without a display it runs on a private X server, connects as a user
would and leaves screenshots of the live view in demo-out/."""

import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
BUILD = os.path.join(ROOT, "build")
OUT = os.path.join(ROOT, "demo-out")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import (ARCHIVE, ARCHIVE_QUAD_CELLS, BLACK, CHANNEL_BUTTONS,  # noqa: E402
                     JUMP_BEGIN, PLAY_KEYS, QUAD_PANES, SPLIT_SINGLE, ArchiveWindow, Session,
                     Simulator, colour_distance, connect_to_first_site, shows_pictures,
                     single_view_channel, write_site_book)

SITE_NAME = "Demo recorder"


def prepare(env):
    """Simulator, site book and the sample logos in the demo's working folder."""
    env["TAVORIN_LOOPBACK_ONLY"] = "1"
    logos = os.path.join(BUILD, "logo")
    if os.path.isdir(logos):
        shutil.copytree(logos, os.path.join(OUT, "logo"), dirs_exist_ok=True)
    sim = Simulator(BUILD, ["--quiet"])
    write_site_book(env["XDG_CONFIG_HOME"], [(SITE_NAME, sim.port)], env["HOME"])
    print("demo: recorder simulator on 127.0.0.1:%d (site \"%s\")" % (sim.port, SITE_NAME))
    return sim


def on_desktop():
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(OUT, "config")
    sim = prepare(env)
    print("demo: 1. click Connect, the upper of the two switches under the pictures")
    print("demo: 2. click \"%s\" in the list, then CONNECT: four live channels" % SITE_NAME)
    print("demo: 3. the single view button right of the pictures, then a numbered channel "
          "button under them: that channel alone")
    print("demo: 4. the small key left of Setting opens the archive: a day in the calendar, a "
          "time on the slider, then the forward key plays the recordings; Viewer returns")
    print("demo: 5. the round button at the bottom right exits")
    try:
        subprocess.run([os.path.join(BUILD, "tavorin")], env=env, cwd=OUT)
    finally:
        sim.stop()


def save_when(session, name, ready):
    """The first screenshot that is ready for showing, kept in demo-out under that name."""
    deadline = time.time() + 15
    while time.time() < deadline:
        shot = session.screenshot(name)
        if ready(shot):
            return shot
        time.sleep(0.2)
    raise SystemExit("demo: the %s view did not come up (see %s.png)" %
                     (name, os.path.join(OUT, name)))


def headless():
    with Session(BUILD, keep_screens_in=OUT) as session:
        session.cwd = OUT
        sim = prepare(session.env)
        try:
            session.start_client()
            window = session.wait_window("Tavorin")
            connect_to_first_site(session, window)
            quad = save_when(session, "live-quad", lambda shot: shows_pictures(shot, QUAD_PANES))
            layouts = [quad.layout(pane) for pane in QUAD_PANES]
            session.click_view(SPLIT_SINGLE)
            session.click_view(CHANNEL_BUTTONS[1])
            save_when(session, "live-single", lambda shot: single_view_channel(shot, layouts) == 1)
            session.click_view(ARCHIVE)
            session.wait_window_gone(window, "Tavorin")
            archive = ArchiveWindow(session, session.wait_window("Tavorin"))
            archive.click(JUMP_BEGIN)
            archive.click(PLAY_KEYS["forward"])
            save_when(session, "archive-quad", lambda shot: all(
                colour_distance(shot.mean(archive.rect(cell)), BLACK) > 40
                for cell in ARCHIVE_QUAD_CELLS))
        finally:
            sim.stop()
    print("demo: the four channels live: %s" % os.path.join(OUT, "live-quad.png"))
    print("demo: channel 2 alone in single view: %s" % os.path.join(OUT, "live-single.png"))
    print("demo: the archive playing back four channels: %s" %
          os.path.join(OUT, "archive-quad.png"))


def main():
    os.makedirs(OUT, exist_ok=True)
    if os.environ.get("DISPLAY"):
        on_desktop()
    else:
        headless()


if __name__ == "__main__":
    main()
