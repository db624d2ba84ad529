#!/usr/bin/env python3
"""./run demo: the client against the recorder simulator on loopback, with a config home of its
own (demo-out/config) whose site book lists the simulator as "Demo recorder". On a desktop the
client opens in a window; without a display it runs on a private X server and leaves
screenshots in demo-out/."""

import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
BUILD = os.path.join(ROOT, "build")
OUT = os.path.join(ROOT, "demo-out")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Session  # noqa: E402

SITE_BOOK_TEMPLATE = """[1]
KEY=1
SITE=Demo recorder
USERID=admin
PASSWORD=1
IPADDRESS=127.0.0.1
PORT={port}
RETRYINTERVAL=2
SCANRATE=3
PATH={home}
ROTATEINTERVAL=2
RECINTERVAL=0
PTZ_TYPE=0
"""


def start_simulator(env):
    binary = os.path.join(BUILD, "tavorin-dvrsim")
    if not os.path.exists(binary):
        return None, None
    sim = subprocess.Popen([binary, "--port", "0", "--quiet"], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    port = sim.stdout.readline().strip()
    return sim, port


def write_site_book(config_home, port):
    folder = os.path.join(config_home, "Tavorin")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    path = os.path.join(folder, "dvrclient.ini")
    with open(path, "w") as f:
        f.write(SITE_BOOK_TEMPLATE.format(port=port, home=os.path.expanduser("~")))
    os.chmod(path, 0o600)


def prepare(env):
    """Simulator, site book and the sample logos in the demo's working folder."""
    env["TAVORIN_LOOPBACK_ONLY"] = "1"
    logos = os.path.join(BUILD, "logo")
    if os.path.isdir(logos):
        shutil.copytree(logos, os.path.join(OUT, "logo"), dirs_exist_ok=True)
    sim, port = start_simulator(env)
    if port:
        write_site_book(env["XDG_CONFIG_HOME"], port)
        print("demo: recorder simulator on 127.0.0.1:%s (site \"Demo recorder\")" % port)
    return sim


def on_desktop():
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(OUT, "config")
    sim = prepare(env)
    print("demo: press Connect, pick \"Demo recorder\", press CONNECT")
    try:
        subprocess.run([os.path.join(BUILD, "tavorin")], env=env, cwd=OUT)
    finally:
        if sim:
            sim.terminate()


def headless():
    with Session(BUILD, keep_screens_in=OUT) as session:
        session.cwd = OUT
        sim = prepare(session.env)
        if sim:
            session.procs.append(sim)
        session.start_client()
        session.wait_window("Tavorin")
        time.sleep(3)
        session.screenshot("demo-start")
    print("demo: screenshot saved to %s" % os.path.join(OUT, "demo-start.png"))


def main():
    os.makedirs(OUT, exist_ok=True)
    if os.environ.get("DISPLAY"):
        on_desktop()
    else:
        headless()


if __name__ == "__main__":
    main()
