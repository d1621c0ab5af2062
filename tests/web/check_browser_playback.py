#!/usr/bin/env python3
"""Plays duvo-render's web outputs in headless Chromium, as a viewer's browser plays them.

Renders MP4 (H.264 and AAC), WebM (VP9 and Opus), WebM (AV1 and Opus) and WebM of HDR kept (VP9
profile 2 of HLG, and libaom's AV1 of HDR10 with its mastering display and light levels) from
small sources of plainly different colours, serves them with playback.html
from a private HTTP server on the loopback, and checks what the page reports for each: that the
browser plays the type, the duration and size ffprobe gives, every frame decoded and some
presented, sound decoded, and, but for HDR, at a frame of each source's turn the picture ffmpeg
decodes there.

Usage: check_browser_playback.py DUVO_RENDER
Exit status 0 passed, 1 failed, 77 skipped (no Chromium, or one that cannot start here).
"""

import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77
RATE = 30
FRAMES = 60  # each source's: two seconds
INTERVAL = 15  # half a second of each
WIDTH, HEIGHT = 320, 180
# Spans inside a turn of SECOND (0-14) and of FIRST (15-29): the page looks at the first frame
# presented in each.
SPANS = [(2, 12), (17, 27)]
# The largest difference of a mean colour channel from ffmpeg's decode of the same frame: the
# browser's own YUV to RGB conversion rounds otherwise, a wrong matrix or range moves them by
# tens of levels, and the other source's picture by a hundred.
COLOUR_TOLERANCE = 6

MOVIES = [
    ("h264.mp4", ["-c", "H264"], 'video/mp4; codecs="avc1.640028, mp4a.40.2"'),
    ("vp9.webm", ["-c", "vp9"], 'video/webm; codecs="vp9, opus"'),
    ("av1.webm", ["-c", "av1"], 'video/webm; codecs="av01.0.05M.08, opus"'),
    # HDR kept: an HLG FIRST, VP9 profile 2 at 10 bits. The browser maps it to the screen its own
    # way, so its pictures are not held to ffmpeg's.
    ("vp9-hlg.webm", ["-c", "vp9", "--hdr=keep"], 'video/webm; codecs="vp09.02.10.10, opus"'),
    # HDR kept from HDR10: a PQ FIRST with its mastering display and light levels, which libaom's
    # AV1 states in metadata OBUs put into its key frames.
    ("aom-pq.webm", ["-c", "libaom-av1", "-k", "30", "--hdr=keep"], 'video/webm; codecs="av01.0.05M.10, opus"'),
]
HDR = {"vp9-hlg.webm": "hlg", "aom-pq.webm": "pq"}


def run(args, **kwargs):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)


def make_source(path, colour, tone):
    """A flat colour with a white square that moves, and a tone: two seconds."""
    run(["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", f"color=c={colour}:size={WIDTH}x{HEIGHT}:rate={RATE}:d={FRAMES / RATE}",
         "-f", "lavfi", "-i", f"color=c=white:size=16x16:rate={RATE}",
         "-f", "lavfi", "-i", f"sine=f={tone}:r=48000:d={FRAMES / RATE}",
         "-filter_complex", "[0:v][1:v]overlay=x='mod(t*120,300)':y=20:shortest=1[v]",
         "-map", "[v]", "-map", "2:a", "-frames:v", str(FRAMES), "-c:v", "libx264", "-pix_fmt", "yuv420p",
         "-c:a", "aac", path])


def make_hdr_source(path, tone, transfer):
    """What a phone records in HDR: HEVC Main 10, BT.2020, HLG or PQ (with HDR10's mastering
    display and light levels), with its sound; two seconds."""
    params = f"log-level=none:colorprim=bt2020:colormatrix=bt2020nc:transfer={transfer}"
    if transfer == "smpte2084":
        params += ":master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,50)"
        params += ":max-cll=1000,400"
    run(["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", f"testsrc2=size={WIDTH}x{HEIGHT}:rate={RATE}",
         "-f", "lavfi", "-i", f"sine=f={tone}:r=48000:d={FRAMES / RATE}",
         "-frames:v", str(FRAMES), "-pix_fmt", "yuv420p10le", "-c:v", "libx265", "-x265-params", params,
         "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc",
         "-c:a", "aac", path])


def probed(path):
    out = run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
               "stream=width,height,nb_read_frames:format=duration", "-of", "json", path]).stdout
    info = json.loads(out)
    stream = info["streams"][0]
    return {"width": stream["width"], "height": stream["height"], "frames": int(stream["nb_read_frames"]),
            "duration": float(info["format"]["duration"])}


def ffmpeg_colour(path, frame):
    """The mean red, green and blue of the frame as ffmpeg decodes it."""
    raw = run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-vf", f"select=eq(n\\,{frame})", "-frames:v", "1",
               "-f", "rawvideo", "-pix_fmt", "rgb24", "-"]).stdout
    pixels = len(raw) // 3
    return [sum(raw[c::3]) / pixels for c in range(3)]


class Page(http.server.SimpleHTTPRequestHandler):
    """Serves the folder; takes the page's report on POST /result."""

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.send_response(204)
        self.end_headers()
        if self.path == "/result":
            self.server.report = json.loads(body)
            self.server.reported.set()

    def do_GET(self):
        self.server.asked.set()
        super().do_GET()

    def log_message(self, *args):
        pass


def chromium():
    for name in (os.environ.get("DUVO_CHROMIUM"), "chromium", "chromium-browser"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    render = os.path.abspath(sys.argv[1])
    browser = chromium()
    if not browser:
        print("skipped: no Chromium here (Debian's package chromium)")
        return SKIPPED

    with tempfile.TemporaryDirectory(prefix="duvo-browser-") as folder:
        first, second = os.path.join(folder, "first.mp4"), os.path.join(folder, "second.mp4")
        make_source(first, "0xC83C28", 440)
        make_source(second, "0x2850B4", 660)
        hdr = {"hlg": os.path.join(folder, "hlg.mp4"), "pq": os.path.join(folder, "pq.mp4")}
        make_hdr_source(hdr["hlg"], 550, "arib-std-b67")
        make_hdr_source(hdr["pq"], 550, "smpte2084")
        for name, codec, _ in MOVIES:
            run([render, "--quiet", "-n", str(INTERVAL), *codec, "--audio", "first",
                 hdr[HDR[name]] if name in HDR else first, second, "-o", os.path.join(folder, name)])
        shutil.copy(os.path.join(HERE, "playback.html"), folder)

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                 lambda *a: Page(*a, directory=folder))
        server.asked, server.reported, server.report = threading.Event(), threading.Event(), None
        threading.Thread(target=server.serve_forever, daemon=True).start()
        query = "&".join(f"movie={name}|{kind}" for name, _, kind in MOVIES)
        url = (f"http://127.0.0.1:{server.server_address[1]}/playback.html?{query}"
               + "".join(f"&span={a}-{b}" for a, b in SPANS) + f"&rate={RATE}")
        args = [browser, "--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                "--disable-extensions", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
                f"--user-data-dir={os.path.join(folder, 'profile')}", url]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        log = open(os.path.join(folder, "chromium.log"), "w")
        process = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        exited = None
        try:
            # A Chromium that cannot start here exits at once, or never asks for the page.
            for _ in range(150):
                if server.asked.wait(0.2) or process.poll() is not None:
                    break
            started, exited = server.asked.is_set(), process.poll()
            reported = started and server.reported.wait(60)
        finally:
            process.kill()
            process.wait()
            server.shutdown()
            log.close()
        if not started:
            with open(os.path.join(folder, "chromium.log")) as text:
                last = [line.strip() for line in text if line.strip()][-3:]
            why = f"it exited with status {exited}" if exited is not None else "it asked for no page in 30 s"
            print(f"skipped: Chromium cannot start here ({browser}): " + " / ".join([why] + last))
            return SKIPPED
        if not reported:
            print("FAILED: the page asked for its movies but reported nothing within 60 s")
            return 1

        failures = []
        for (name, _, kind), seen in zip(MOVIES, server.report):
            path = os.path.join(folder, name)
            want = probed(path)
            said = f"{name}: " + json.dumps(seen)
            print(said)
            if seen.get("error"):
                failures.append(f"{name}: {seen['error']}")
                continue
            if seen["canPlay"] not in ("probably", "maybe"):
                failures.append(f"{name}: the browser does not play {kind}")
            if (seen["width"], seen["height"]) != (want["width"], want["height"]):
                failures.append(f"{name}: shown at {seen['width']} x {seen['height']}")
            if abs(seen["duration"] - want["duration"]) > 1.5 / RATE:
                failures.append(f"{name}: lasts {seen['duration']} s, not {want['duration']}")
            if seen["totalVideoFrames"] != want["frames"]:
                failures.append(f"{name}: {seen['totalVideoFrames']} frames decoded, not {want['frames']}")
            if not 0 < seen["presentedFrames"] <= want["frames"]:
                failures.append(f"{name}: {seen['presentedFrames']} frames presented")
            if not seen["audioBytesDecoded"]:
                failures.append(f"{name}: no sound decoded")
            if name in HDR:
                continue
            if len(seen["colours"]) != len(SPANS) or None in seen["colours"]:
                failures.append(f"{name}: no frame presented in each of the spans {SPANS}")
                continue
            for looked in seen["colours"]:
                expected = ffmpeg_colour(path, looked["frame"])
                if max(abs(a - b) for a, b in zip(looked["colour"], expected)) > COLOUR_TOLERANCE:
                    failures.append(f"{name}: frame {looked['frame']} shows {looked['colour']}, ffmpeg {expected}")
        for failure in failures:
            print("FAILED: " + failure)
        return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except subprocess.CalledProcessError as failed:
        print(f"FAILED: {' '.join(failed.cmd)}: exit status {failed.returncode}: {failed.stderr.decode(errors='replace')}")
        sys.exit(1)
