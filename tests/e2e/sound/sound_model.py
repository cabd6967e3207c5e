#!/usr/bin/env python3
"""The sound suite's fixtures and its model of the mix.

  sound_model.py make GAME_DIR          writes the game's WAV files
  sound_model.py check OUT.wav FRAMES   computes the mix of games/mix from the rules and compares

The rules: frame n runs at 1000 + n * 1000 // 60 ms and its share of samples is
[n*44100//60 - ...) after its update; a wait of T ms that started at frame k ends in the first
frame n with t(k) + T < t(n); a variable read by the volume sync applies from the next frame; a
fade tween's first frame after its tag fixes its start and writes the start value, later frames
write from + (to - from) * elapsed / duration truncated; the effective volume is the master
volume times every gain / 1000 (gain ids in ascending order), rounded half up; volume and pan
become hundredths of a decibel as 2000 * log10(v / 1000) rounded half up (pan: the other side);
the gain of mB is 10 ** (mB / 2000); sources at 22050 Hz are interpolated linearly; each output
sample is the sum rounded to nearest, clamped to 16 bits.
"""
import math
import struct
import sys
import wave

RATE = 44100
TUNE_A = [int(9000 * math.sin(i / 7.0)) for i in range(11025)]        # 0.25 s intro
TUNE_B = [(i * 37) % 12000 - 6000 for i in range(22050)]               # 0.5 s loop
BEEP = [4000] * 2205                                                   # 0.1 s at 22050 Hz
TICK = [((i * 113) % 4000) - 2000 for i in range(300)]                 # a 300-sample loop


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def make(game):
    write_wav(game + "/tune_a.wav", TUNE_A, RATE)
    write_wav(game + "/tune_b.wav", TUNE_B, RATE)
    write_wav(game + "/beep.wav", BEEP, 22050)
    write_wav(game + "/tick.wav", TICK, RATE)


def t(n):
    return 1000 + n * 1000 // 60


def share(n):
    return n * RATE // 60


def wait_end(k, ms):
    n = k + 1
    while not t(k) + ms < t(n):
        n += 1
    return n


def millibels(v):
    if v >= 1000:
        return 0
    if v <= 0:
        return -10000
    return math.floor(math.log10(v / 1000.0) * 2000 + 0.5)


def pan_millibels(p):
    if p >= 1000:
        return 10000
    if p <= -1000:
        return -10000
    if p > 0:
        return math.floor(-(math.log10((1000 - p) / 1000.0) * 2000) + 0.5)
    if p < 0:
        return math.floor(math.log10((1000 + p) / 1000.0) * 2000 + 0.5)
    return 0


def side_gains(volume, pan):
    gain = 10 ** (millibels(volume) / 2000.0)
    mb = pan_millibels(pan)
    left = gain * (10 ** (-mb / 2000.0) if mb > 0 else 1.0)
    right = gain * (10 ** (mb / 2000.0) if mb < 0 else 1.0)
    return left, right


def effective(master, gains):
    volume = float(master)
    for gain_id in sorted(gains):
        volume *= gains[gain_id] / 1000.0
    return math.floor(volume + 0.5)


def tween(frame, tag_frame, start, end, duration):
    """The value a tween started by a tag in tag_frame writes in frame (None before it)."""
    if frame <= tag_frame:
        return None
    t0 = t(tag_frame + 1)
    if t(frame) >= t0 + duration:
        return end
    return int(start + (end - start) * (t(frame) - t0) / duration)


def expected_mix(frames):
    fx_done = 7
    volume_frame = wait_end(fx_done, 1000)
    fade_frame = wait_end(volume_frame, 500)
    stop_frame = wait_end(fade_frame, 1200)
    total = share(frames)
    left = [0.0] * total
    right = [0.0] * total
    for n in range(1, frames + 1):
        begin, end = share(n - 1), share(n)
        # The music: intro then loop, from sample 0.
        master = 500 if n > volume_frame else 1000
        fade = tween(n, fade_frame, 1000, 0, 1000)
        music_on = not (fade == 0)
        if music_on:
            gains = {0: 500} if fade is None else {-1: fade, 0: 500}
            gl, gr = side_gains(effective(master, gains), 500)
            for i in range(begin, end):
                s = TUNE_A[i] if i < len(TUNE_A) else TUNE_B[(i - len(TUNE_A)) % len(TUNE_B)]
                left[i] += s * gl
                right[i] += s * gr
        # The beep: 22050 Hz, half a source sample per output sample, 4410 samples.
        gl, gr = side_gains(1000, -1000)
        for i in range(begin, min(end, 2 * len(BEEP))):
            left[i] += BEEP[i // 2] * gl
            right[i] += BEEP[i // 2] * gr
        # The ticking loop, from the start of volume_frame's share until stop_frame.
        if volume_frame <= n < stop_frame:
            gains = {0: 800} if n == volume_frame else {0: 800, 1: 500}
            pan = tween(n, fade_frame, 0, 1000, 500)
            gl, gr = side_gains(effective(1000, gains), pan or 0)
            origin = share(volume_frame - 1)
            for i in range(begin, end):
                s = TICK[(i - origin) % len(TICK)]
                left[i] += s * gl
                right[i] += s * gr
    clamp = lambda v: max(-32768, min(32767, round(v)))
    out = []
    for i in range(total):
        out.append(clamp(left[i]))
        out.append(clamp(right[i]))
    return out, (volume_frame, fade_frame, stop_frame)


def check(path, frames):
    with wave.open(path, "rb") as wav:
        params = wav.getparams()
        if (params.nchannels, params.sampwidth, params.framerate) != (2, 2, RATE):
            print("the WAV is not 44100 Hz 16-bit stereo:", params)
            return 1
        data = wav.readframes(params.nframes)
    actual = struct.unpack("<%dh" % (len(data) // 2), data)
    expected, marks = expected_mix(frames)
    if len(actual) != len(expected):
        print("the WAV holds %d samples, expected %d" % (len(actual) // 2, len(expected) // 2))
        return 1
    wrong = [i for i in range(len(expected)) if abs(actual[i] - expected[i]) > 1]
    if wrong:
        for i in wrong[:10]:
            side = "left" if i % 2 == 0 else "right"
            print("sample %d %s: %d, expected %d" % (i // 2, side, actual[i], expected[i]))
        print("%d samples differ (events at frames %s)" % (len(wrong), marks))
        return 1
    return 0


def check_length(path, frames):
    with wave.open(path, "rb") as wav:
        if wav.getnframes() != share(frames):
            print("%s holds %d sample frames, expected %d" % (path, wav.getnframes(), share(frames)))
            return 1
    return 0


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2])
        sys.exit(0)
    if command == "check":
        sys.exit(check(sys.argv[2], int(sys.argv[3])))
    if command == "length":
        sys.exit(check_length(sys.argv[2], int(sys.argv[3])))
    sys.exit(2)
