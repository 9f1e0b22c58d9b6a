#!/usr/bin/env python3
# Synthesises the two music loops and the nine sound effects, evens their levels and encodes them to MP3.
"""Usage: make_sounds.py [OUT_ASSETS_DIR]   (default: the repository's assets/)

Everything is made here from sine, triangle and noise voices (Python standard library); `lame` encodes the MP3s
and `sox` measures the levels. Loudness is the RMS level, as sox reports it, of the part of the file that sounds
(leading and trailing quiet below -40 dBFS trimmed with sox's silence effect): every file is scaled to the same
loudness with its sample peak below -1 dBFS; after encoding, each MP3 is decoded again and measured the same way,
and the run fails if any file strays from the target by more than 1 dB.
Music loops are rendered circularly (a note ringing past the end of the loop continues at its start), so the
loop point is seamless; a 5 ms fade at both ends keeps a decoder that pads the start from clicking.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TARGET_RMS_DB = -18.0
PEAK_LIMIT_DB = -1.0
TOLERANCE_DB = 1.0


def note_hz(name):
    """'C4', 'F#5', 'Bb3' -> frequency (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        n, rest = n + 1, rest[1:]
    elif rest.startswith("b"):
        n, rest = n - 1, rest[1:]
    return 440.0 * 2 ** ((n + (int(rest) - 4) * 12) / 12)


class Track:
    """A float buffer; voices add into it. With loop=True, writes past the end wrap round to the start."""

    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * RATE))
        self.buf = [0.0] * self.n
        self.loop = loop

    def add(self, start_s, samples, gain=1.0):
        i0 = int(round(start_s * RATE))
        buf, n = self.buf, self.n
        for k, s in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.loop:
                    break
                i %= n
            buf[i] += s * gain


# ---- voices ----

def env_ad(t, attack, tau):
    return (t / attack if t < attack else math.exp(-(t - attack) / tau))


def bell(f, dur, tau=0.35):
    out = []
    w = 2 * math.pi * f / RATE
    for k in range(int(dur * RATE)):
        t = k / RATE
        e = env_ad(t, 0.004, tau)
        out.append(e * (math.sin(w * k) + 0.3 * math.sin(2 * w * k) * math.exp(-t / (tau * 0.5))
                        + 0.12 * math.sin(3 * w * k) * math.exp(-t / (tau * 0.3))))
    return out


def pad(f, dur, release=0.12):
    out = []
    w = 2 * math.pi * f / RATE
    total = dur + release
    for k in range(int(total * RATE)):
        t = k / RATE
        if t < 0.03:
            e = t / 0.03
        elif t < dur:
            e = 0.55 + 0.45 * math.exp(-(t - 0.03) / 0.3)
        else:
            e = (0.55 + 0.45 * math.exp(-(dur - 0.03) / 0.3)) * (1 - (t - dur) / release)
        out.append(e * (math.sin(w * k) + 0.22 * math.sin(2 * w * k) + 0.08 * math.sin(3 * w * k)))
    return out


def bass(f, dur):
    out = []
    w = 2 * math.pi * f / RATE
    for k in range(int(dur * RATE)):
        t = k / RATE
        e = env_ad(t, 0.01, 0.35) * (1 if t < dur - 0.03 else max(0.0, (dur - t) / 0.03))
        out.append(e * (math.sin(w * k) + 0.3 * math.sin(2 * w * k)))
    return out


def glide(f0, f1, dur, tau, vibrato=0.0, partials=(1.0, 0.25)):
    """A sine whose pitch slides from f0 to f1 (exponentially) over dur, decaying with tau."""
    out = []
    phase = 0.0
    for k in range(int(dur * RATE)):
        t = k / RATE
        f = f0 * (f1 / f0) ** min(1.0, t / dur)
        if vibrato:
            f *= 1 + 0.02 * math.sin(2 * math.pi * vibrato * t)
        phase += 2 * math.pi * f / RATE
        e = env_ad(t, 0.004, tau) * min(1.0, (dur - t) / 0.01)
        out.append(e * sum(a * math.sin((i + 1) * phase) for i, a in enumerate(partials)))
    return out


def kick(dur=0.18):
    return glide(130, 48, dur, 0.08, partials=(1.0,))


def noise(dur, tau, seed, smooth=0.0, highpass=False):
    """Decaying noise; smooth (0..1) sets a two-pole low-pass (soft, never hissy), highpass takes the difference."""
    rng = random.Random(seed)
    out, lp1, lp, prev = [], 0.0, 0.0, 0.0
    for k in range(int(dur * RATE)):
        t = k / RATE
        x = rng.uniform(-1, 1)
        lp1 = lp1 * smooth + x * (1 - smooth)
        lp = lp * smooth + lp1 * (1 - smooth)
        y = lp - prev if highpass else lp
        prev = lp
        out.append(y * env_ad(t, 0.002, tau))
    return out


# ---- music ----

CHORDS = {
    "C": ["C4", "E4", "G4"], "Am": ["A3", "C4", "E4"], "F": ["F3", "A3", "C4"], "G": ["G3", "B3", "D4"],
    "Em": ["E3", "G3", "B3"], "D": ["D4", "F#4", "A4"], "Dm": ["D4", "F4", "A4"],
}
ROOTS = {"C": "C2", "Am": "A1", "F": "F1", "G": "G1", "Em": "E2", "D": "D2", "Dm": "D2"}


def music(bpm, progression, melody, swing_hat, snare, seed):
    """progression: one chord name per bar; melody: (beat, note, beats) triples over the whole loop."""
    beat = 60.0 / bpm
    bars = len(progression)
    track = Track(bars * 4 * beat, loop=True)
    for bar, chord in enumerate(progression):
        t0 = bar * 4 * beat
        for half in (0, 2):
            for name in CHORDS[chord]:
                track.add(t0 + half * beat, pad(note_hz(name), 2 * beat - 0.05), 0.10)
        root = note_hz(ROOTS[chord])
        for b, mult in ((0, 1), (1.5, 1), (2, 2), (3, 1.5 if chord in ("C", "G", "F", "D") else 1)):
            track.add(t0 + b * beat, bass(root * mult, 0.45 * beat * 2), 0.22)
        for b in (0, 2):
            track.add(t0 + b * beat, kick(), 0.35)
        if snare:
            for b in (1, 3):
                track.add(t0 + b * beat, noise(0.12, 0.05, seed + bar * 7 + b, smooth=0.55), 0.12)
        for e in range(8):
            off = (0.08 if swing_hat and e % 2 else 0.0)
            track.add(t0 + (e / 2 + off) * beat, noise(0.05, 0.012, seed + bar * 31 + e, smooth=0.35, highpass=True),
                      0.06 if e % 2 else 0.09)
    for b, name, length in melody:
        track.add(b * beat, bell(note_hz(name), max(0.3, length * beat + 0.25), tau=0.25 + 0.1 * length), 0.34)
    return track


def melody_from(phrases, beats_per_phrase=16):
    out = []
    for i, phrase in enumerate(phrases):
        b = i * beats_per_phrase
        for item in phrase.split():
            name, _, length = item.partition(":")
            length = float(length or 1)
            if name != "-":
                out.append((b, name, length))
            b += length
    return out


def music_map():
    # Calm, in C major: C - Am - F - G, four times, with a melody that answers itself.
    progression = ["C", "Am", "F", "G"] * 4
    phrases = [
        "E5 G5 C6:2 B5 A5 G5:2 A5 F5 A5 C6 B5:2 G5:2",
        "E5 G5 C6:2 D6 C6 B5:2 A5 C6 F5 A5 G5:4",
        "C6 B5 A5 G5 A5:2 E5:2 F5 G5 A5 F5 D5:2 G5:2",
        "E5 F5 G5:2 C6 B5 A5:2 F5 E5 D5 F5 E5:2 C5:2",
    ]
    return music(100, progression, melody_from(phrases), swing_hat=False, snare=False, seed=1001)


def music_level():
    # Brighter and a little faster, in G major: G - D - Em - C, with a backbeat.
    progression = ["G", "D", "Em", "C"] * 4
    phrases = [
        "D5 G5 B5 G5 A5:2 F#5:2 G5 B5 D6 B5 C6:2 G5:2",
        "D5 G5 B5 D6 E6 D6 C6 B5 A5 B5 G5 E5 G5:4",
        "B5 A5 G5 A5 B5:2 D6:2 E6 D6 B5 G5 C6:2 E5:2",
        "D5 E5 G5 B5 A5 G5 F#5:2 E5 G5 B5 A5 G5:4",
    ]
    return music(120, progression, melody_from(phrases), swing_hat=True, snare=True, seed=1003)


# ---- effects ----

def fx_normal():
    t = Track(0.16)
    t.add(0, glide(660, 990, 0.09, 0.035), 0.8)
    t.add(0.005, bell(1980, 0.12, tau=0.03), 0.15)
    return t


def fx_swap_ok():
    t = Track(0.45)
    t.add(0, bell(note_hz("C6"), 0.3, tau=0.09), 0.7)
    t.add(0.08, bell(note_hz("G6"), 0.36, tau=0.12), 0.7)
    return t


def fx_swap_fail():
    t = Track(0.36)
    t.add(0, glide(420, 290, 0.32, 0.12, vibrato=9, partials=(1.0, 0.35, 0.1)), 0.8)
    return t


def fx_level_passed():
    t = Track(2.1)
    for i, name in enumerate(["C5", "E5", "G5", "C6"]):
        t.add(i * 0.11, bell(note_hz(name), 0.5, tau=0.18), 0.45)
    for name in ["C5", "E5", "G5", "C6", "E6"]:
        t.add(0.46, bell(note_hz(name), 1.6, tau=0.55), 0.22)
        t.add(0.46, pad(note_hz(name) / 2, 1.1, release=0.4), 0.08)
    rng = random.Random(4)
    for k in range(10):
        t.add(0.5 + k * 0.09, bell(note_hz(rng.choice(["G6", "C7", "E7"])), 0.25, tau=0.06), 0.12)
    return t


def fx_level_failed():
    t = Track(1.7)
    for i, name in enumerate(["G4", "E4", "C4"]):
        t.add(i * 0.22, pad(note_hz(name), 0.18, release=0.12), 0.35)
        t.add(i * 0.22, bell(note_hz(name) * 2, 0.4, tau=0.12), 0.15)
    t.add(0.7, pad(note_hz("G3"), 0.6, release=0.35), 0.3)
    t.add(0.7, pad(note_hz("D4"), 0.6, release=0.35), 0.18)
    t.add(0.7, bell(note_hz("G4"), 0.9, tau=0.3), 0.18)
    return t


def fx_start_game():
    t = Track(1.0)
    sweep = noise(0.35, 10.0, 6, smooth=0.8)
    # Rises over the sweep and tapers off at its end instead of stopping dead (no click when the chime comes in).
    n = len(sweep)
    ramp = [s * min(k / (0.8 * n), (n - k) / (0.2 * n)) for k, s in enumerate(sweep)]
    t.add(0, ramp, 0.35)
    t.add(0.05, glide(300, 900, 0.3, 1.0, partials=(1.0, 0.2)), 0.25)
    for name in ["G5", "C6", "E6"]:
        t.add(0.33, bell(note_hz(name), 0.65, tau=0.25), 0.35)
    return t


def fx_buy():
    t = Track(0.7)
    t.add(0, bell(note_hz("B5"), 0.2, tau=0.05), 0.6)
    t.add(0.08, bell(note_hz("E6"), 0.55, tau=0.2), 0.7)
    t.add(0.1, bell(note_hz("B6"), 0.4, tau=0.1), 0.2)
    rng = random.Random(7)
    for k in range(5):
        t.add(0.12 + k * 0.06, bell(rng.choice([2637.0, 3136.0, 3520.0]), 0.15, tau=0.03), 0.1)
    return t


def fx_clean_auto():
    t = Track(0.28)
    t.add(0, glide(520, 1250, 0.09, 0.04), 0.7)
    t.add(0.045, glide(700, 1600, 0.08, 0.035), 0.5)
    t.add(0.02, bell(2093.0, 0.2, tau=0.05), 0.15)
    return t


def fx_bomb():
    t = Track(0.7)
    t.add(0, glide(150, 45, 0.45, 0.16, partials=(1.0, 0.2)), 0.9)
    t.add(0, noise(0.5, 0.12, 9, smooth=0.85), 0.9)
    t.add(0.05, bell(note_hz("C6"), 0.4, tau=0.1), 0.12)
    t.add(0.12, bell(note_hz("G6"), 0.4, tau=0.1), 0.1)
    return t


SOUNDS = {
    "1001": (music_map, True), "1003": (music_level, True),
    "normal": (fx_normal, False), "change_chenggong": (fx_swap_ok, False),
    "change_shibai": (fx_swap_fail, False), "chuangguan_chenggong": (fx_level_passed, False),
    "chuangguan_shibai": (fx_level_failed, False), "start_game": (fx_start_game, False),
    "buy_something": (fx_buy, False), "cleantile_auto": (fx_clean_auto, False),
    "cleantile_bomb": (fx_bomb, False),
}


# ---- levels and files ----

def edge_fade(buf):
    fade = int(0.005 * RATE)
    for k in range(fade):
        g = k / fade
        buf[k] *= g
        buf[-1 - k] *= g
    return buf


def scaled(buf, gain):
    limit = 10 ** (PEAK_LIMIT_DB / 20)
    out = [s * gain for s in buf]
    if max(abs(s) for s in out) > limit:
        # Soft-limit the few peaks rather than lower the whole file, so the levels stay even.
        out = [limit * math.tanh(s / limit) for s in out]
    return out


def write_wav(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in buf))


def sox_stats(wav):
    """sox's stats of the sounding part of a file: quiet below -40 dBFS trimmed from both ends."""
    trim = ["silence", "1", "0.002", "-40d", "reverse", "silence", "1", "0.002", "-40d", "reverse"]
    res = subprocess.run(["sox", wav, "-n", *trim, "stats"], capture_output=True, text=True, check=True)
    stats = {}
    for line in res.stderr.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            stats[parts[0].strip()] = parts[1]
    return stats


def loudness(wav):
    stats = sox_stats(wav)
    return float(stats.get("RMS lev dB", "-200")), float(stats.get("Pk lev dB", "0"))


def main(argv):
    for tool in ("lame", "sox"):
        if not shutil.which(tool):
            print(f"make_sounds: '{tool}' is needed (Debian package {tool})", file=sys.stderr)
            return 1
    repo = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
    out_dir = os.path.join(argv[1] if len(argv) > 1 else os.path.join(repo, "assets"), "sounds")
    os.makedirs(out_dir, exist_ok=True)
    only = set(argv[2:])
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for name, (make, is_loop) in SOUNDS.items():
            if only and name not in only:
                continue
            raw = edge_fade(make().buf)
            wav = os.path.join(tmp, name + ".wav")
            gain = 1.0
            for _ in range(3):  # measure with sox, correct the gain, measure again
                buf = scaled(raw, gain)
                write_wav(wav, buf)
                level, _ = loudness(wav)
                if abs(level - TARGET_RMS_DB) < 0.2:
                    break
                gain *= 10 ** ((TARGET_RMS_DB - level) / 20)
            mp3 = os.path.join(out_dir, name + ".mp3")
            bitrate = "112" if is_loop else "96"
            subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", bitrate, "-q", "2", wav, mp3],
                           check=True)
            back = os.path.join(tmp, name + ".back.wav")
            subprocess.run(["lame", "--quiet", "--decode", mp3, back], check=True)
            level, peak = loudness(back)
            ok = abs(level - TARGET_RMS_DB) <= TOLERANCE_DB and peak <= 0.0
            failed |= not ok
            print(f"{name + '.mp3':26s} {len(buf) / RATE:6.2f} s  RMS {level:6.1f} dB  peak {peak:5.1f} dB"
                  f"  {'ok' if ok else 'LEVEL OFF'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
