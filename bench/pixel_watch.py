#!/usr/bin/python3
"""Watches the X screen's pixels and prints when something is first drawn.

    pixel_watch.py TIMEOUT_S [PNG]

Takes the screen as it is now (before the program under test maps a window) as
the background, then captures the whole screen over and over and prints one
JSON line per event, with the capture's wall-clock time in ns:

    {"event": "ready"}                        the background is taken; start the program
    {"event": "mapped", "ns": ...}            the first capture that differs from the background
    {"event": "painted", "ns": ..., "frames": n, "period_ms": p}
                                              the first capture in which the changed area shows
                                              drawn content: more than CONTENT_PIXELS pixels that
                                              differ from the area's own dominant colour (a window
                                              filled with one colour is not a paint yet)
    {"event": "timeout"}                      nothing painted within TIMEOUT_S

With PNG, the painted capture is also written there, so that a person can see
what the benchmark took for the first paint. Reads the display from $DISPLAY.
"""
import json
import sys
import time

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

import numpy  # noqa: E402

# Text of a dozen glyphs at 16 px is a few hundred pixels; a cursor or a
# one-pixel border is fewer.
CONTENT_PIXELS = 150


def capture(root, width, height):
    pixbuf = Gdk.pixbuf_get_from_window(root, 0, 0, width, height)
    stride = pixbuf.get_rowstride()
    channels = pixbuf.get_n_channels()
    data = numpy.frombuffer(pixbuf.get_pixels(), dtype=numpy.uint8)
    rows = data[: stride * height].reshape(height, stride)[:, : width * channels]
    pixels = rows.reshape(height, width, channels)[:, :, :3]
    # One integer per pixel makes comparisons and counts cheap.
    packed = (pixels[:, :, 0].astype(numpy.uint32) << 16) | (pixels[:, :, 1].astype(numpy.uint32) << 8) | pixels[:, :, 2]
    return pixbuf, packed


def drawn_content(frame, background):
    changed = frame != background
    if not changed.any():
        return False, False
    ys, xs = numpy.nonzero(changed)
    area = frame[ys.min() : ys.max() + 1, xs.min() : xs.max() + 1]
    # The dominant colour from a sparse sample: sorting every pixel costs more than a capture.
    values, counts = numpy.unique(area[::8, ::8], return_counts=True)
    dominant = values[counts.argmax()]
    return True, int((area != dominant).sum()) > CONTENT_PIXELS


def emit(**fields):
    print(json.dumps(fields), flush=True)


def main():
    timeout_s = float(sys.argv[1])
    png = sys.argv[2] if len(sys.argv) > 2 else None
    Gdk.init([])
    root = Gdk.get_default_root_window()
    width, height = root.get_width(), root.get_height()
    _, background = capture(root, width, height)
    emit(event="ready")
    started = time.monotonic()
    mapped = False
    frames = 0
    while time.monotonic() - started < timeout_s:
        ns = time.time_ns()
        pixbuf, frame = capture(root, width, height)
        frames += 1
        changed, painted = drawn_content(frame, background)
        if changed and not mapped:
            mapped = True
            emit(event="mapped", ns=ns)
        if painted:
            period_ms = (time.monotonic() - started) * 1000 / frames
            emit(event="painted", ns=ns, frames=frames, period_ms=round(period_ms, 1))
            if png:
                pixbuf.savev(png, "png", [], [])
            return
        # Leave the cores to the program under test between captures.
        time.sleep(0.004)
    emit(event="timeout")


if __name__ == "__main__":
    main()
