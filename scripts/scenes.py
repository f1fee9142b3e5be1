#!/usr/bin/env python3
"""Pictures of the shipped scenes, rendered with "msc render" from the built pack.

  scripts/scenes.py sheet [-o docs/screenshots/scenes.png] [--all] [--time MS] [--keep DIR] [--bin DIR]
      a contact sheet of the twelve track scenes, each labelled with its track's title
      (--all adds the playlist and the player scenes)
  scripts/scenes.py measure [--time MS] [--scenes 6,1,...] [--keep DIR] [--bin DIR]
      per scene: luminance contrast (standard deviation of the luma, 0..255), colourfulness
      (Hasler and Suesstrunk) and motion (mean absolute difference of the colour bytes between
      the frames at MS and MS + 500)

Renders go to a fresh temporary directory that is removed at the end; --keep DIR copies them
there first. Needs python3 and ImageMagick (montage, convert).
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLAYLIST_SCENE, PLAYER_SCENE = 21, 25
MOTION_STEP_MS = 500


def track_scenes():
    """(scene, title) of the twelve tracks in playlist order, read from the content sources."""
    layout = open(os.path.join(ROOT, "assets/content/layout.h")).read()
    titles = open(os.path.join(ROOT, "assets/music/track_titles.h")).read()
    scenes = re.search(r"kTrackScenes\[12\]\s*=\s*\{([^}]*)\}", layout).group(1)
    names = re.search(r"kTrackTitles\[kTrackCount\]\s*=\s*\{([^}]*)\}", titles).group(1)
    return list(zip([int(s) for s in scenes.split(",")], re.findall(r'"([^"]*)"', names)))


def all_scenes():
    return track_scenes() + [(PLAYLIST_SCENE, "PLAYLIST"), (PLAYER_SCENE, "PLAYER")]


def render(bin_dir, scene, time_ms, out):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    command = [os.path.join(bin_dir, "msc"), "render", os.path.join(bin_dir, "data.msc"), "--scene", str(scene),
               "--time", str(time_ms), "-o", out]
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("scenes.py: %s failed: %s" % (" ".join(command), result.stderr.strip()))


def rgb_bytes(png):
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def contrast_and_colourfulness(rgb):
    n = len(rgb) // 3
    lum = lum2 = rg_sum = rg2 = yb_sum = yb2 = 0.0
    for p in range(0, 3 * n, 3):
        r, g, b = rgb[p], rgb[p + 1], rgb[p + 2]
        y = 0.299 * r + 0.587 * g + 0.114 * b
        rg = r - g
        yb = 0.5 * (r + g) - b
        lum += y
        lum2 += y * y
        rg_sum += rg
        rg2 += rg * rg
        yb_sum += yb
        yb2 += yb * yb
    def deviation(total, squares):
        mean = total / n
        return mean, math.sqrt(max(squares / n - mean * mean, 0.0))
    _, contrast = deviation(lum, lum2)
    mean_rg, sd_rg = deviation(rg_sum, rg2)
    mean_yb, sd_yb = deviation(yb_sum, yb2)
    colourfulness = math.hypot(sd_rg, sd_yb) + 0.3 * math.hypot(mean_rg, mean_yb)
    return contrast, colourfulness


def motion(first, second):
    return sum(abs(a - b) for a, b in zip(first, second)) / len(first)


def keep(work, keep_dir):
    if keep_dir:
        os.makedirs(keep_dir, exist_ok=True)
        for name in os.listdir(work):
            shutil.copy(os.path.join(work, name), keep_dir)


def sheet(args, work):
    scenes = all_scenes() if args.all else track_scenes()
    montage = ["montage", "-background", "#101014", "-fill", "#e8e8e8", "-font", "DejaVu-Sans", "-pointsize", "15"]
    for scene, title in scenes:
        png = os.path.join(work, "scene%02d.png" % scene)
        render(args.bin, scene, args.time, png)
        montage += ["-label", "%s (scene %d)" % (title, scene), png]
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    tiled = os.path.join(work, "sheet.png")
    montage += ["-tile", "4x", "-geometry", "320x240+6+6", tiled]
    subprocess.run(montage, check=True)
    # A 256-colour palette keeps the sheet small enough for the repository.
    subprocess.run(["convert", tiled, "-strip", "-depth", "8", "-dither", "FloydSteinberg", "-colors", "256",
                    "PNG8:" + args.output], check=True)
    print("wrote %s (%d scenes at %d ms)" % (args.output, len(scenes), args.time))


def measure(args, work):
    titles = dict(all_scenes())
    scenes = [int(s) for s in args.scenes.split(",")] if args.scenes else [s for s, _ in all_scenes()]
    print("scene  title            contrast  colourfulness  motion")
    for scene in scenes:
        first = os.path.join(work, "scene%02d.png" % scene)
        second = os.path.join(work, "scene%02d-later.png" % scene)
        render(args.bin, scene, args.time, first)
        render(args.bin, scene, args.time + MOTION_STEP_MS, second)
        a, b = rgb_bytes(first), rgb_bytes(second)
        contrast, colourfulness = contrast_and_colourfulness(a)
        print("%5d  %-15s  %8.1f  %13.1f  %6.1f" % (scene, titles.get(scene, "?"), contrast, colourfulness,
                                                     motion(a, b)), flush=True)


def main():
    parser = argparse.ArgumentParser(description="Contact sheet and measures of the shipped scenes.")
    parser.add_argument("command", choices=["sheet", "measure"])
    parser.add_argument("-o", "--output", default=os.path.join(ROOT, "docs/screenshots/scenes.png"))
    parser.add_argument("--bin", default=os.path.join(ROOT, "build/bin"))
    parser.add_argument("--time", type=int, default=8000, help="animation clock in ms (default 8000)")
    parser.add_argument("--all", action="store_true", help="sheet: add the playlist and the player scenes")
    parser.add_argument("--scenes", help="measure: comma-separated scene numbers (default: all fourteen)")
    parser.add_argument("--keep", help="copy the rendered pictures into this directory")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.bin, "data.msc")):
        sys.exit("scenes.py: no data.msc in %s: build the content first" % args.bin)
    work = tempfile.mkdtemp(prefix="scenes-")
    try:
        sheet(args, work) if args.command == "sheet" else measure(args, work)
        keep(work, args.keep)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
