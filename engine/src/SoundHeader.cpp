// Reads an MP3's, Ogg stream's or WAV file's stated format from its header bytes and checks it fits the file.
#include "sprig/SoundHeader.h"

#include <cstring>

namespace sprig {

namespace {

// Tells MP3, Ogg and WAV data apart by the first bytes and reads the channel count and sample rate
// without decoding any sound. readSoundHeader picks the reader; that reader holds the lengths it
// meets against the real size before reading what lies behind them. Success fills out; failure
// puts the reason in error and may leave out partly filled, so out counts only after true. Ogg and
// WAV numbers are little-endian and are put together byte by byte, which needs no alignment.
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }

bool readMp3(const std::uint8_t* data, std::size_t size, SoundHeader& out, std::string& error) {
    std::size_t at = 0;
    // A file starting with "ID3" but under 10 bytes skips this block and fails below, either as
    // too short or because 'I' is no frame start.
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        // ID3v2: version (2), flags (1), then the tag's size in four 7-bit bytes; a footer adds 10 more.
        std::uint64_t tag = 0;
        for (int i = 6; i < 10; ++i) {
            // A set top bit cannot occur in a 7-bit byte, so the size is not to be believed.
            if (data[i] & 0x80) {
                error = "MP3 tag states a malformed size";
                return false;
            }
            // The bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257.
            tag = (tag << 7) | data[i];
        }
        // The stated size leaves out the tag's own 10-byte header, so 257 without a footer puts
        // the first frame at byte 267.
        tag += 10 + ((data[5] & 0x10) ? 10 : 0);
        if (tag > size) {
            error = "MP3 tag claims " + std::to_string(tag) + " bytes, more than the file holds";
            return false;
        }
        at = static_cast<std::size_t>(tag);
    }
    if (at + 4 > size) {
        error = "MP3 is cut short before its first frame";
        return false;
    }
    const std::uint8_t* h = data + at;
    const unsigned version = (h[1] >> 3) & 3;  // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
    const unsigned layer = (h[1] >> 1) & 3;    // 0 reserved
    const unsigned bitrate = h[2] >> 4;        // 15 is not allowed
    const unsigned rate = (h[2] >> 2) & 3;     // 3 is reserved
    // A frame starts with eleven set bits: all of the first byte and the top three of the second.
    // Refusing rate 3 also keeps the index into kRates in range.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || version == 1 || layer == 0 || bitrate == 15 || rate == 3) {
        error = "MP3 has no valid frame header where its first frame should be";
        return false;
    }
    static const std::uint32_t kRates[3] = {44100, 48000, 32000};
    out.format = SoundFormat::Mp3;
    // The table holds the MPEG 1 rates; MPEG 2 halves them and MPEG 2.5 quarters them, so index 0
    // means 44100, 22050 or 11025.
    out.sampleRate = kRates[rate] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    // Channel mode 3 is mono; the other three modes carry two channels.
    out.channels = ((h[3] >> 6) == 3) ? 1 : 2;
    return true;
}

bool readOgg(const std::uint8_t* data, std::size_t size, SoundHeader& out, std::string& error) {
    // A page: "OggS", version 0, flags, granule (8), serial (4), sequence (4), checksum (4), segment count, then
    // the segment table; the page must fit in the file.
    if (size < 27 || data[4] != 0) {
        error = "Ogg page header is cut short or of an unknown version";
        return false;
    }
    const std::size_t segments = data[26];
    // The table itself must fit before its bytes are summed below.
    if (27 + segments > size) {
        error = "Ogg page header is cut short";
        return false;
    }
    std::size_t body = 0;
    // A page's body is as long as its segment lengths together, at most 255 * 255 = 65025 bytes.
    for (std::size_t i = 0; i < segments; ++i) body += data[27 + i];
    if (27 + segments + body > size) {
        error = "Ogg page claims " + std::to_string(body) + " bytes, more than the file holds";
        return false;
    }
    // The first packet names the codec; only Vorbis is played, its identification header giving the format.
    const std::uint8_t* packet = data + 27 + segments;
    // A Vorbis identification header is 30 bytes: type 1, "vorbis", a four-byte version, then
    // channels at 11 and the rate at 12. The length test must come first, as it covers those
    // reads.
    if (body < 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) {
        error = "Ogg stream does not start with a Vorbis header";
        return false;
    }
    out.format = SoundFormat::Ogg;
    out.channels = packet[11];
    out.sampleRate = le32(packet + 12);
    if (out.channels == 0 || out.sampleRate == 0 || out.sampleRate > 384000) {
        error = "Ogg stream states " + std::to_string(out.channels) + " channels at " + std::to_string(out.sampleRate) +
                " Hz";
        return false;
    }
    return true;
}

bool readWav(const std::uint8_t* data, std::size_t size, SoundHeader& out, std::string& error) {
    if (size < 12 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "WAV header is cut short or is not WAVE";
        return false;
    }
    bool haveFormat = false;
    // The chunks start after "RIFF", its size field and "WAVE". That size field is not consulted;
    // each chunk is measured against the file instead.
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint64_t length = le32(data + at + 4);
        // The loop condition guarantees at + 8 <= size, so the subtraction cannot wrap below zero.
        if (length > size - at - 8) {
            error = "WAV chunk claims " + std::to_string(length) + " bytes, more than the file holds";
            return false;
        }
        const std::uint8_t* body = data + at + 8;
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            // The fields read below end at byte 16, the last being the bits per sample at 14.
            if (length < 16) {
                error = "WAV format chunk is cut short";
                return false;
            }
            out.channels = le16(body + 2);
            out.sampleRate = le32(body + 4);
            const std::uint32_t bits = le16(body + 14);
            if (out.channels == 0 || out.channels > 8 || out.sampleRate == 0 || out.sampleRate > 384000 || bits == 0 ||
                bits > 32) {
                error = "WAV states " + std::to_string(out.channels) + " channels of " + std::to_string(bits) +
                        " bits at " + std::to_string(out.sampleRate) + " Hz";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            // The walk ends at the data chunk, so a format stated after it would not be seen.
            if (!haveFormat) {
                error = "WAV data comes before its format";
                return false;
            }
            out.format = SoundFormat::Wav;
            return true;
        }
        // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14. Padding absent at the end of the file
        // takes at just past size, which ends the loop.
        at += 8 + static_cast<std::size_t>(length) + (length & 1);  // chunks are padded to even lengths
    }
    error = "WAV holds no sound data";
    return false;
}

}  // namespace

bool readSoundHeader(const std::uint8_t* data, std::size_t size, SoundHeader& out, std::string& error) {
    if (size == 0) {
        error = "empty file";
        return false;
    }
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return readOgg(data, size, out, error);
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return readWav(data, size, out, error);
    // An MP3 may open with a tag or directly with a frame; this looks only at the start, and
    // readMp3 checks the rest.
    if ((size >= 3 && std::memcmp(data, "ID3", 3) == 0) || (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0)) {
        return readMp3(data, size, out, error);
    }
    error = "not an MP3, Ogg or WAV sound";
    return false;
}

}  // namespace sprig
