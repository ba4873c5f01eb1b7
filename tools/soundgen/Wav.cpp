/*
 * Converts between sample buffers and WAV bytes, working on a whole file image in memory in both
 * directions. Writing builds the header and samples in one vector through the little-endian put
 * helpers, then saves it in one go. Reading loads the file and walks its chunks with the matching
 * get helpers, taking the format from "fmt " before it decodes "data".
 */
#include "Wav.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace wav {
namespace {

// Low byte first, as RIFF requires: 0x1234 is stored as 34 12. Bits above the lowest sixteen are
// dropped.
void put16(std::vector<unsigned char>& o, uint32_t v) {
    o.push_back(v & 0xFF);
    o.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& o, uint32_t v) {
    put16(o, v & 0xFFFF);
    put16(o, v >> 16);
}
void putTag(std::vector<unsigned char>& o, const char* tag) { o.insert(o.end(), tag, tag + 4); }

// Neither getter checks bounds, so the caller must first make sure the bytes exist.
uint32_t get16(const std::vector<unsigned char>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t get32(const std::vector<unsigned char>& b, size_t at) {
    return get16(b, at) | (get16(b, at + 2) << 16);
}

}  // namespace

bool write(const std::string& path, const synth::Buffer& samples, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> o;
    // The header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data chunk's
    // tag and length. The RIFF size leaves out its own first 8, so 100 samples give 200 data bytes
    // and a size of 236.
    o.reserve(44 + dataBytes);
    putTag(o, "RIFF");
    put32(o, 36 + dataBytes);
    putTag(o, "WAVE");
    putTag(o, "fmt ");
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, rate);
    put32(o, rate * 2);
    put16(o, 2);
    put16(o, 16);
    putTag(o, "data");
    put32(o, dataBytes);
    for (double v : samples) {
        // fmin ignores a NaN operand, so a NaN sample becomes 1.0 before it can reach lround.
        // Scaling by 32767 keeps +1.0 within int16_t.
        const double c = std::fmax(-1.0, std::fmin(1.0, v));
        const auto s = static_cast<int16_t>(std::lround(c * 32767.0));
        put16(o, static_cast<uint16_t>(s));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(o.data()), static_cast<std::streamsize>(o.size()));
    // Also catches a failed open, which leaves the stream false and skips the write.
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool read(const std::string& path, Clip& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open";
        return false;
    }
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)),
                                       std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int bits = 0;
    bool haveFmt = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string tag(b.begin() + at, b.begin() + at + 4);
        const size_t len = get32(b, at + 4);
        const size_t body = at + 8;
        // Guards every later read inside this chunk.
        if (body + len > b.size()) {
            error = "chunk '" + tag + "' runs past the end of the file";
            return false;
        }
        if (tag == "fmt ") {
            // The length test comes first, since the fields read below extend to byte 15 of the
            // body.
            if (len < 16 || get16(b, body) != 1) {
                error = "not PCM";
                return false;
            }
            out.channels = static_cast<int>(get16(b, body + 2));
            out.rate = static_cast<int>(get32(b, body + 4));
            bits = static_cast<int>(get16(b, body + 14));
            haveFmt = true;
        } else if (tag == "data") {
            if (!haveFmt || bits != 16 || out.channels < 1) {
                error = "data before a 16-bit fmt chunk";
                return false;
            }
            // Stepping by whole frames keeps only the first channel: in stereo a frame is 4 bytes
            // and the last 2 are skipped. An incomplete final frame is ignored.
            const size_t frame = 2 * static_cast<size_t>(out.channels);
            out.samples.clear();
            for (size_t i = 0; i + frame <= len; i += frame) {
                const auto s = static_cast<int16_t>(get16(b, body + i));
                out.samples.push_back(s / 32768.0);
            }
            return true;
        }
        // Chunks are padded to an even size, and the length leaves the pad byte out: a length of 5
        // advances 6.
        at = body + len + (len & 1);
    }
    error = "no data chunk";
    return false;
}

}  // namespace wav
