// The sound formats the game plays and the header check every sound file passes before a decoder sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sprig {

enum class SoundFormat { Mp3, Ogg, Wav };

struct SoundHeader {
    SoundFormat format = SoundFormat::Mp3;
    std::uint32_t sampleRate = 0;
    std::uint32_t channels = 0;
};

// Reads the format, sample rate and channels a sound file's own header states, from the bytes alone: an MP3 (an
// optional ID3v2 tag, then a valid frame header), an Ogg stream (its first page) or a WAV file (every chunk within
// the file, a sane format chunk before the data). False, with the reason in `error`, for anything else, a header
// cut short, or a length that claims more than the file holds.
bool readSoundHeader(const std::uint8_t* data, std::size_t size, SoundHeader& out, std::string& error);

}  // namespace sprig
