/*
 * Builds whole sound files in memory so that audio tests can compare a decoded clip with numbers
 * they chose themselves. Both builders take their samples from the same tone function and return
 * the file's bytes, which a test either writes to disk or hands straight to the clip loader. A
 * constant tells callers at run time whether OGG output is possible, so they compile the same way
 * with and without the encoder.
 */
#pragma once
// Sound files written by the tests themselves: WAV by hand (PCM 8/16 bit, 32-bit float), OGG
// through the Vorbis encoder when the build has it (BV_HAVE_VORBISENC).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if BV_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

namespace audiotest {

// Appends the low `bytes` bytes of `v`, lowest first, whatever the byte order of the host: 0x1234
// in two bytes becomes 34 12. `bytes` may be at most 4, the width of `v`.
inline void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Peaks at half of full scale, so scaled samples stay well inside the 8 and 16 bit ranges.
inline float Tone(int64_t frame, int frequency) {
    return 0.5f *
           std::sin(2.0f * 3.14159265f * 440.f * static_cast<float>(frame) / static_cast<float>(frequency));
}

/// A 440 Hz tone of `frames` frames. `bits` 8 or 16 (PCM) or 32 (IEEE float).
inline std::vector<uint8_t> WavBytes(int64_t frames, int frequency, int channels, int bits) {
    const bool isFloat = bits == 32;
    // Bytes for one sample of each channel: 2 channels at 16 bits give 4, so 55125 frames take
    // 220500 data bytes.
    const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * frameBytes;
    std::vector<uint8_t> w;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make 36, then the samples.
    PutLE(w, 36 + dataBytes, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(w, 16, 4);
    // Format tag: 3 is IEEE float, 1 is integer PCM.
    PutLE(w, isFloat ? 3 : 1, 2);
    PutLE(w, static_cast<uint32_t>(channels), 2);
    PutLE(w, static_cast<uint32_t>(frequency), 4);
    PutLE(w, static_cast<uint32_t>(frequency) * frameBytes, 4);
    PutLE(w, frameBytes, 2);
    PutLE(w, static_cast<uint32_t>(bits), 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    PutLE(w, dataBytes, 4);
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            float s = Tone(f, frequency);
            if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so this tone swings between
                // about 64 and 192.
                w.push_back(static_cast<uint8_t>(128 + std::lround(s * 127)));
            } else if (bits == 16) {
                // Goes through int16_t first so a negative sample keeps its two's complement bits:
                // -1 is stored as FF FF.
                PutLE(w, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))), 2);
            } else {
                uint32_t u;
                // Copies the float's bits unchanged; a cast would convert the value and turn the
                // whole tone into zeros.
                std::memcpy(&u, &s, 4);
                PutLE(w, u, 4);
            }
        }
    return w;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the function returns. Binary mode keeps newline bytes as they are.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

#if BV_HAVE_VORBISENC
constexpr bool kCanWriteOgg = true;
#else
constexpr bool kCanWriteOgg = false;
#endif

/// An Ogg Vorbis tone of `frames` frames; empty when the build has no encoder.
inline std::vector<uint8_t> OggBytes([[maybe_unused]] int64_t frames, [[maybe_unused]] int frequency,
                                     [[maybe_unused]] int channels) {
    std::vector<uint8_t> out;
#if BV_HAVE_VORBISENC
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, frequency, 0.4f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_packet header, comments, codebooks;
    // A Vorbis stream starts with these three packets in this order. They are flushed below before
    // any audio is added, so the audio begins on a page of its own.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Copies the page out at once, because its pointers refer to storage inside the stream that
    // later calls reuse.
    auto put = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &page)) put(page);
    // Moves every block the encoder has ready into packets and writes out the pages that are full.
    // A partly filled page stays in the stream until the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) put(page);
            }
        }
    };
    const int64_t chunk = 1024;
    for (int64_t done = 0; done < frames; done += chunk) {
        // The last chunk may be short: 66150 frames are 64 chunks of 1024 and one of 614.
        int64_t n = std::min(chunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (int64_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = Tone(done + i, frequency);
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // A count of zero also releases the samples the encoder was still holding back, so it has to
    // be drained once more.
    vorbis_analysis_wrote(&vd, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&os, &page)) put(page);
    // Freed in reverse order of setup, since the block depends on the encoder state and that state
    // on the info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
#endif
    return out;
}

}  // namespace audiotest
