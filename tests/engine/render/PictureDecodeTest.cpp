// Picture files as the game meets them, loaded directly and through the worker:
// only PNG and JPEG are decoded, a file that ends early is refused (never a
// decode that loops), and so is a picture whose header asks for more than
// 4096 pixels on a side. What is decoded is what SDL_image's loader gave.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>
#include <png.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/PictureDecode.h"
#include "engine/render/PicturePreloader.h"
#include "engine/render/TextureCache.h"
#include "support/ScopedState.h"

using engine::TextureCache;

namespace {

using Bytes = std::vector<unsigned char>;

// Goes through istreambuf_iterator because formatted reading would drop whitespace bytes. A file
// that cannot be opened gives an empty vector, not an error.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a test loads it.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Built from the source directory, so the fixtures are found whatever the working directory is.
std::string repro(const std::string& name) { return std::string(MIROKAN_SOURCE_DIR) + "/tests/fixtures/repro/" + name; }

std::vector<std::string> textureLines() {
    std::vector<std::string> lines;
    // rfind with position 0 can match only at the start, so this is a prefix test; log lines of
    // other kinds do not disturb the tests' line counts.
    for (const auto& line : engine::Log::captured())
        if (line.rfind("texture:", 0) == 0) lines.push_back(line);
    return lines;
}

// A picture whose pixels all differ, so that it compresses poorly and a cut lands in its data.
engine::SurfacePtr noisySurface(int w, int h) {
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    // A fixed seed gives the same bytes in each run, so the compressed sizes and the places where
    // the files are cut stay repeatable.
    std::uint32_t seed = 12345;
    for (int i = 0; i < s->pitch * h; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after very
        // few steps.
        p[i] = static_cast<std::uint8_t>(seed >> 16);
    }
    return s;
}

// Saves to `path` and reads the bytes back, so a test can store them again under another name or
// cut them. The check is an EXPECT because ASSERT needs a function returning void.
Bytes pngOf(SDL_Surface* s, const std::string& path) {
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    return readFile(path);
}

Bytes jpegOf(SDL_Surface* s, const std::string& path) {
    EXPECT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
    return readFile(path);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. A wrong sum could get a
// handmade header refused as damaged instead of for its size.
std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian32(unsigned char* p, std::uint32_t v) {
    // The highest byte goes first, as PNG stores its numbers: 4097 (0x1001) becomes 00 00 10 01.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// A well-formed PNG signature and IHDR chunk (8-bit RGBA) and nothing after it.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // 33 bytes are the signature (8), the chunk's length (4), its type (4), its data (13) and its
    // CRC (4). The bytes added are zero, which already sets the compression, filter and interlace
    // fields.
    b.resize(33);
    putBigEndian32(&b[16], width);
    putBigEndian32(&b[20], height);
    b[24] = 8;  // depth
    b[25] = 6;  // RGBA
    // The CRC covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, but not its
    // length field. It has to be computed after the size, depth and colour type are filled in.
    putBigEndian32(&b[29], crc32(&b[12], 17));
    return b;
}

// Loads `file` as a frame does: directly, or preloaded by the worker and then claimed.
enum class Path { Direct, Preloaded };

// The isPreloading check comes straight after the request, so a preload that was never taken up
// fails here instead of passing unnoticed as a second direct load.
engine::Texture2D* load(Path path, const std::string& file) {
    auto* cache = TextureCache::getInstance();
    if (path == Path::Preloaded) {
        cache->preload(file);
        EXPECT_TRUE(cache->isPreloading(file)) << file;
    }
    return cache->addImage(file);
}

class PictureFiles : public ::testing::Test {
protected:
    // The cache is shared by the whole process, so textures left by other tests are dropped first.
    // Files a test writes are then found by bare name through dir_.
    void SetUp() override {
        cache_->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({dir_, MIROKAN_BINARY_DIR "/assets"});
    }
    void TearDown() override {
        cache_->removeAllTextures();
        engine::AutoreleasePool::drain();
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    /// The file, loaded both ways, gives no texture and one line each time naming it with `reason`.
    void expectRefused(const std::string& file, const std::string& reason) {
        // Both ways must end alike: the worker's failure has to reach the log and the caller just
        // as a direct one does. The log is cleared per round, so each load is judged by its own
        // line.
        for (Path way : {Path::Direct, Path::Preloaded}) {
            const char* wayName = way == Path::Direct ? "direct" : "preloaded";
            engine::Log::clearCaptured();
            EXPECT_EQ(load(way, file), nullptr) << file << ", " << wayName;
            const std::vector<std::string> lines = textureLines();
            // A failed ASSERT leaves only this helper, not the test that called it; it keeps
            // lines[0] from being read when nothing was logged.
            ASSERT_EQ(lines.size(), 1u) << file << ", " << wayName;
            EXPECT_NE(lines[0].find("picture \"" + file + "\" cannot be decoded"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(reason), std::string::npos) << lines[0];
            // A refused picture must leave no entry in the cache, or a later request could be
            // answered with it.
            EXPECT_EQ(cache_->getTextureCount(), 0u);
        }
    }

    // Members are built in this order before SetUp and destroyed after TearDown, so lookup_ and
    // log_ span all the search path changes and loads of a test.
    TextureCache* cache_ = TextureCache::getInstance();
    testing_support::ScopedFileLookup lookup_;
    testing_support::ScopedLogCapture log_;
    std::string dir_ = rendertest::tempDir(std::string("PictureFiles.") +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// ---- only PNG and JPEG, by their signatures ------------------------------------

TEST_F(PictureFiles, AnythingButPngAndJpegIsRefusedWhateverItsName) {
    // A real small BMP, which the image library would happily decode.
    engine::SurfacePtr blue(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(blue.get(), nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    // SDL_SaveBMP writes BMP data whatever the name says, so this file carries a valid picture
    // under a PNG name.
    ASSERT_EQ(SDL_SaveBMP(blue.get(), path("small-bmp.png").c_str()), 0);
    writeFile(path("text.jpg"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    writeFile(path("gif.png"), Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});
    // The first byte of the PNG signature and nothing more: the signature test has to cope with a
    // file shorter than what it compares.
    writeFile(path("one-byte.png"), Bytes{0x89});
    // The reproducers of a crash (XPM), a leak (SVG) and huge allocations (XCF, BMP), under the
    // names the game asks for.
    for (const char* name : {"picture-xpm-undefined-colour.xpm", "picture-svg-leak.min",
                             "picture-xcf-huge-alloc.xcf", "picture-bmp-2x324M.bmp"})
        writeFile(path(std::string(name) + ".png"), readFile(repro(name)));

    for (const std::string file :
         {"small-bmp.png", "text.jpg", "gif.png", "one-byte.png", "picture-xpm-undefined-colour.xpm.png",
          "picture-svg-leak.min.png", "picture-xcf-huge-alloc.xcf.png", "picture-bmp-2x324M.bmp.png"}) {
        SCOPED_TRACE(file);
        expectRefused(file, "not a PNG or JPEG file");
    }
}

// The names are swapped against the contents, so a choice made by extension would hand each file
// to the wrong decoder. Success must also leave no texture line in the log.
TEST_F(PictureFiles, PngAndJpegAreChosenByTheirBytesNotTheirNames) {
    engine::SurfacePtr s = noisySurface(8, 6);
    writeFile(path("png-named.jpg"), pngOf(s.get(), path("tmp.png")));
    writeFile(path("jpeg-named.png"), jpegOf(s.get(), path("tmp.jpg")));
    for (const char* file : {"png-named.jpg", "jpeg-named.png"}) {
        engine::Log::clearCaptured();
        engine::Texture2D* t = cache_->addImage(file);
        ASSERT_NE(t, nullptr) << file;
        EXPECT_EQ(t->getPixelsWide(), 8);
        EXPECT_EQ(t->getPixelsHigh(), 6);
        EXPECT_TRUE(textureLines().empty());
    }
}

// ---- no picture larger than the game can show ----------------------------------

struct SizeCase {
    // Also used as the test's name suffix and file name, so it has to be unique and made of
    // letters and digits.
    const char* name;
    bool jpeg;
    int w, h;
    bool refused;
};

// Found by GoogleTest through the argument's type; without it a failure would print the struct as
// raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class PictureSize : public PictureFiles, public ::testing::WithParamInterface<SizeCase> {};

// The limit is inclusive: a side of 4096 loads with its size intact, while 4097 is refused even
// when the other side is 1. It is therefore a limit per side, not on the number of pixels.
TEST_P(PictureSize, OverFourThousandNinetySixOnASideIsRefusedFromTheHeader) {
    const SizeCase& c = GetParam();
    const std::string file = std::string(c.name) + (c.jpeg ? ".jpg" : ".png");
    engine::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 30, 160, 90, 255));
    // The picture is saved under a scratch name first and its bytes are then stored under the name
    // to be loaded.
    writeFile(path(file), c.jpeg ? jpegOf(s.get(), path("tmp")) : pngOf(s.get(), path("tmp")));
    if (c.refused) {
        expectRefused(file, std::to_string(c.w) + " x " + std::to_string(c.h) + " pixels, more than 4096 x 4096");
        return;
    }
    for (Path way : {Path::Direct, Path::Preloaded}) {
        // Without this the preloaded round could be answered by the texture the direct round left
        // in the cache.
        cache_->removeAllTextures();
        engine::Texture2D* t = load(way, file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelsWide(), c.w);
        EXPECT_EQ(t->getPixelsHigh(), c.h);
        EXPECT_TRUE(textureLines().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureSize,
                         ::testing::Values(SizeCase{"PngWidest", false, 4096, 1, false},
                                           SizeCase{"PngTallest", false, 1, 4096, false},
                                           SizeCase{"PngOneTooWide", false, 4097, 1, true},
                                           SizeCase{"PngOneTooTall", false, 1, 4097, true},
                                           SizeCase{"JpegWidest", true, 4096, 8, false},
                                           SizeCase{"JpegOneTooWide", true, 4097, 8, true},
                                           SizeCase{"JpegOneTooTall", true, 8, 4097, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFiles, AHugeHeaderIsRefusedBeforeAnythingIsDecoded) {
    // Two by 324 million pixels, as the BMP reproducer asked for, with nothing after the header:
    // the size is what refuses it, not the missing data.
    writeFile(path("huge.png"), pngHeaderOnly(2, 324075266));
    expectRefused("huge.png", "PNG of 2 x 324075266 pixels, more than 4096 x 4096");
    // 2147483647 is the largest width PNG allows; at four bytes a pixel one row would already
    // overflow 32 bits, so the size must be refused before any such product is used.
    writeFile(path("wide.png"), pngHeaderOnly(0x7FFFFFFF, 1));
    expectRefused("wide.png", "PNG of 2147483647 x 1 pixels");
}

// ---- a file that ends early is an error, at once --------------------------------

struct ChildRun {
    bool ended = false;  // by itself, before the limit
    // Stays -1 when the child was killed or wrote no result line, so it cannot be taken for the 0
    // that means no mistakes.
    int result = -1;     // what body returned
    std::string output;  // what it wrote to its pipe, but the result
};

/// Runs `body` in a child process for at most `limitMs`, then kills it. The child
/// writes its findings to `out`, then body's result in a last line (not as its exit
/// status, which a sanitizer may set).
template <typename Body>
ChildRun runInChild(Body body, int limitMs) {
    ChildRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return run;
    // The worker is joined first: a child must not inherit its lock.
    TextureCache::getInstance()->stopPreloading();
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        FILE* out = ::fdopen(pipeEnds[1], "w");
        const int result = body(out);
        std::fprintf(out, "result %d\n", result);
        // Closing flushes the result line into the pipe; _exit does not flush stdio. _exit also
        // skips exit handlers and static destructors, which belong to the parent's run.
        std::fclose(out);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char buffer[4096];
    // The pipe is read while the child still runs, since a child that fills the pipe would block
    // in its write and look like a decode that hangs.
    for (;;) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        // The 20 ms wait paces the loop and bounds how long a silent child can delay the checks
        // for its exit and for the deadline.
        if (::poll(&p, 1, 20) > 0) {
            const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (n > 0) run.output.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            // The child may have written more between the last read and its exit, so the rest is
            // drained here. The read reports the end only because the parent closed its own
            // writing end after the fork.
            while (true) {
                const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
                if (n <= 0) break;
                run.output.append(buffer, static_cast<std::size_t>(n));
            }
            // False when a signal ended the child, so a crash is reported like a decode that did
            // not finish.
            run.ended = WIFEXITED(status);
            // The last match is taken because a log line could contain the same word. From
            // "...\nresult 2\n" the 7 characters of "result " are skipped, 2 is kept as the
            // result, and the line is cut from the output.
            const std::size_t last = run.output.rfind("result ");
            if (run.ended && last != std::string::npos) {
                run.result = std::atoi(run.output.c_str() + last + 7);
                run.output.erase(last);
            }
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // `ended` stays false, and what was read so far is kept, so the failure message can
            // show which file came last.
            break;
        }
    }
    ::close(pipeEnds[0]);
    return run;
}

TEST_F(PictureFiles, ACutShortPictureIsRefusedAtOnceNeverDecodedForEver) {
    engine::SurfacePtr s = noisySurface(96, 64);
    const Bytes png = pngOf(s.get(), path("whole.png"));
    const Bytes jpeg = jpegOf(s.get(), path("whole.jpg"));
    std::size_t jpegScan = 0;  // the start of the scan's data: after the SOS marker and its header
    // Starts at 2 to pass over the start-of-image marker.
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            // The segment's length is big-endian and counts its own two bytes, so the data begins
            // at i + 2 + length. A header for three colour components has 00 0C there, which gives
            // i + 14.
            jpegScan = i + 2 + (std::size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
            break;
        }
    ASSERT_GT(jpegScan, 0u);
    struct Cut {
        std::string file;
        Bytes bytes;
        const char* format;
    };
    // The cuts fall at different stages of decoding. 20 bytes end inside IHDR, right after the
    // width; 33 bytes end exactly after IHDR. Half the scan is counted from the scan's start: with
    // the scan at 600 in a file of 5600 bytes, the cut is at 600 + 2500 = 3100.
    const std::vector<Cut> cuts = {
        {"repro-71-bytes.png", readFile(repro("picture-png-truncated-hang.png")), "PNG"},
        {"inside-the-header.png", Bytes(png.begin(), png.begin() + 20), "PNG"},
        {"after-the-header.png", Bytes(png.begin(), png.begin() + 33), "PNG"},
        {"half-the-data.png", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)), "PNG"},
        {"before-the-scan.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpegScan)), "JPEG"},
        {"half-the-scan.jpg",
         Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpegScan + (jpeg.size() - jpegScan) / 2)), "JPEG"},
    };
    for (const Cut& cut : cuts) writeFile(path(cut.file), cut.bytes);

    // A decoder that loops would hang this test: the child is given 20 s for all of them.
    const ChildRun run = runInChild(
        [&](FILE* out) {
            // A GoogleTest failure recorded in the child is lost with it, so mistakes are counted
            // here and travel back as the result. Six files loaded two ways make twelve loads,
            // each of which must give no texture and one line.
            int wrong = 0;
            for (const Cut& cut : cuts) {
                for (Path way : {Path::Direct, Path::Preloaded}) {
                    engine::Log::clearCaptured();
                    if (load(way, cut.file) != nullptr) ++wrong;
                    const std::vector<std::string> lines = textureLines();
                    if (lines.size() != 1) ++wrong;
                    for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
                }
            }
            return wrong;
        },
        20000);
    ASSERT_TRUE(run.ended) << "a decode did not end; it wrote:\n" << run.output;
    EXPECT_EQ(run.result, 0) << run.output;
    for (const Cut& cut : cuts) {
        // The whole line is compared up to its line break, so a message with anything after the
        // reason does not count.
        const std::string line = "texture: picture \"" + cut.file + "\" cannot be decoded (" + path(cut.file) +
                                 "): " + cut.format + ": the file ends early\n";
        std::size_t count = 0;
        // Each search resumes one character after the last match. The total must be exactly 2: one
        // line from the direct load and one from the preloaded one.
        for (std::size_t at = run.output.find(line); at != std::string::npos; at = run.output.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << "directly and preloaded: " << line << "in:\n" << run.output;
    }
}

// ---- the pictures are those the image library gave ------------------------------

struct Kind {
    // One PNG variant to write and decode. The name becomes the test's suffix, so it too must be
    // unique and made of letters and digits.
    const char* name;
    int colourType;
    int depth;
    int interlace;
    bool transparency;  // a tRNS chunk: palette entry 1, or the grey or colour value 0
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// A 37 x 23 picture of the kind, every sample varying, written with libpng.
std::string writeKind(const std::string& file, const Kind& kind) {
    constexpr int w = 37, h = 23;
    const int channels = kind.colourType == PNG_COLOR_TYPE_RGBA         ? 4
                         : kind.colourType == PNG_COLOR_TYPE_RGB        ? 3
                         : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                         : 1;
    // The largest sample the depth can hold: 1 for depth 1, 15 for depth 4, 65535 for depth 16.
    // For a palette picture it is also the last palette index.
    const int maxSample = (1 << kind.depth) - 1;
    const int bytesPerSample = kind.depth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(h);
    for (int y = 0; y < h; ++y) {
        std::vector<int> samples;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) samples.push_back((x * 7 + y * 13 + c * 29) * 977 % (maxSample + 1));
        auto& row = rows[static_cast<std::size_t>(y)];
        if (kind.depth < 8) {
            // Rows are rounded up to whole bytes: 37 pixels take 5 bytes at depth 1 and 19 at
            // depth 4. They start as zero because the samples are ORed in.
            row.assign(static_cast<std::size_t>((w * kind.depth + 7) / 8), 0);
            // Samples are packed from the high bits down. At depth 4, sample 0 is shifted by 4 and
            // sample 1 by 0 in the same byte; at depth 1, sample 9 lands in byte 1 with a shift of
            // 6.
            for (std::size_t i = 0; i < samples.size(); ++i)
                row[i * static_cast<std::size_t>(kind.depth) / 8] |= static_cast<png_byte>(
                    samples[i] << (8 - kind.depth - static_cast<int>(i * static_cast<std::size_t>(kind.depth) % 8)));
        } else {
            for (int v : samples) {
                // PNG stores 16-bit samples with the high byte first.
                if (bytesPerSample == 2) row.push_back(static_cast<png_byte>(v >> 8));
                row.push_back(static_cast<png_byte>(v));
            }
        }
    }
    FILE* fp = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, w, h, kind.depth, kind.colourType, kind.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 256> palette{};
    // Entry 0 is opaque and entry 1 clear; palette entries beyond the end of a tRNS chunk count as
    // opaque.
    std::array<png_byte, 2> alphas = {255, 0};
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        // The casts wrap modulo 256, which keeps the colours varied: entry 30 has green 255 - 330
        // = -75, stored as 181.
        for (int i = 0; i <= maxSample; ++i)
            palette[static_cast<std::size_t>(i)] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                                    static_cast<png_byte>(i * 5)};
        png_set_PLTE(png, info, palette.data(), maxSample + 1);
        if (kind.transparency) png_set_tRNS(png, info, alphas.data(), 2, nullptr);
    } else if (kind.transparency) {
        png_color_16 key{};
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // Writes the header chunks, so the palette and transparency have to be set before this call.
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    // The pointers refer into `rows`, which must not change until the image is written.
    // png_write_image makes the Adam7 passes itself, so interlaced kinds need no code of their
    // own.
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return file;
}

class PngKind : public PictureFiles, public ::testing::WithParamInterface<Kind> {};

// The same file goes through IMG_Load and through the cache. Both results are brought to ARGB8888
// before hashing, so a difference in surface format alone does not fail the test, only a
// difference in pixels.
TEST_P(PngKind, DecodesToTheImageLibrarysPixels) {
    const std::string file = writeKind(path("kind.png"), GetParam());
    engine::SurfacePtr reference(IMG_Load(file.c_str()));
    ASSERT_NE(reference, nullptr) << IMG_GetError();
    engine::SurfacePtr expected = engine::toArgb8888(reference.get());
    engine::Texture2D* t = cache_->addImage(file);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(textureLines().empty());
    engine::SurfacePtr got = engine::toArgb8888(t->surface());
    EXPECT_EQ(rendertest::pixelHash(got.get()), rendertest::pixelHash(expected.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngKind,
    ::testing::Values(Kind{"Rgba8", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, false},
                      Kind{"Rgb8", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false},
                      Kind{"Rgba16Interlaced", PNG_COLOR_TYPE_RGBA, 16, PNG_INTERLACE_ADAM7, false},
                      Kind{"Palette4", PNG_COLOR_TYPE_PALETTE, 4, PNG_INTERLACE_NONE, false},
                      Kind{"Palette8OneClear", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, true},
                      Kind{"Grey1", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, false},
                      Kind{"Grey8", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_ADAM7, false},
                      Kind{"Grey16", PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, false},
                      Kind{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFiles, EveryAssetPictureDecodesToTheImageLibrarysPixels) {
    // The screenshot tests' hashes rest on these pixels.
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MIROKAN_BINARY_DIR "/assets")) {
        const std::string file = entry.path().string();
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg") continue;
        SCOPED_TRACE(file);
        engine::SurfacePtr reference(IMG_Load(file.c_str()));
        ASSERT_NE(reference, nullptr);
        std::string failure;
        // Decodes the bytes directly, without the cache, so each file is judged by itself and a
        // refusal gives its reason in `failure`.
        engine::SurfacePtr decoded = engine::decodePictureBytes(file, file, readFile(file), failure);
        ASSERT_NE(decoded, nullptr) << failure;
        // Both surfaces are moved into textures made the same way, so what is compared is what
        // drawing would use: the opaque flag, the surface format and the content bounds as well as
        // the pixels. `reference` and `decoded` are empty from here on.
        engine::Texture2D* expected = engine::Texture2D::createWithSurface(std::move(reference));
        engine::Texture2D* got = engine::Texture2D::createWithSurface(std::move(decoded));
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->isOpaque(), expected->isOpaque());
        EXPECT_EQ(got->surface()->format->format, expected->surface()->format->format);
        EXPECT_TRUE(SDL_RectEquals(&got->getContentBounds(), &expected->getContentBounds()));
        EXPECT_EQ(rendertest::pixelHash(got->surface()), rendertest::pixelHash(expected->surface()));
        ++compared;
    }
    engine::AutoreleasePool::drain();
    // A missing or nearly empty asset directory would otherwise let the test pass with little or
    // nothing compared.
    EXPECT_GT(compared, 80);
}

}  // namespace
