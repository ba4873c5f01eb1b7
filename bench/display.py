"""Shared by the window benchmarks: a display to run windows on."""

import os
import shutil
import sys


def ensure_display():
    """Without a display, runs this script again under Xvfb (xvfb-run); returns when there is one."""
    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        return
    xvfb = shutil.which("xvfb-run")
    if not xvfb:
        sys.exit("no display and no xvfb-run")
    os.execv(xvfb, [xvfb, "-a", "-s", "-screen 0 1280x800x24", sys.executable] + sys.argv)
