// Reading the headers of the built-in pictures and the icon, decoding the pictures,
// and checking them against what the window expects. Plain C++ and libjpeg-turbo: the
// build runs this before the program is compiled, so it needs nothing of Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace content {

struct ExpectedPicture {
    const char *fileName;
    int width, height; // pixels
};

// The pictures are shown unscaled, 15 twips to the pixel, and the page strip's
// offsets and the side picture's band are laid out for exactly these sizes:
// image1.jpg to image5.jpg are the page strip, image6.jpg the side picture.
inline constexpr ExpectedPicture expectedPictures[] = {
    {"image1.jpg", 854, 4659},  {"image2.jpg", 838, 9255},  {"image3.jpg", 838, 16127},
    {"image4.jpg", 838, 16061}, {"image5.jpg", 838, 3035},  {"image6.jpg", 131, 719},
};

// What the marker segments of one JPEG file say. Filled by readJpeg; the
// fields a file lacks keep their defaults.
struct JpegHeader {
    int frameMarker = 0; // 0xC0 baseline, 0xC1 extended, 0xC2 progressive, ...
    int width = 0;
    int height = 0;
    int precision = 0; // bits a sample
    struct Component {
        int id = 0;
        int h = 0; // horizontal sampling factor
        int v = 0; // vertical sampling factor
        int quantTable = 0;
    };
    std::vector<Component> components;
    int quantTables = 0;   // DQT tables defined
    int huffmanTables = 0; // DHT tables defined
    int scans = 0;
    int firstScanComponents = 0;
    int restartInterval = 0; // from DRI; 0: none
    int restartMarkers = 0;  // RST0..RST7 met in the entropy-coded data
    bool jfif = false;
    int jfifMajor = 0, jfifMinor = 0;
    int densityUnit = -1, xDensity = 0, yDensity = 0;
    bool thumbnail = false; // a JFIF thumbnail or a JFXX extension segment
    bool adobe = false;
    int adobeTransform = -1;
    bool ducky = false;    // APP12 "Ducky" segment
    int duckyQuality = -1; // its quality figure, 0..100
    bool endOfImage = false;
};

// Reads the marker structure of a JPEG file. Returns false with a reason in
// `error` when the bytes are not a well-formed JPEG.
bool readJpeg(std::span<const std::uint8_t> bytes, JpegHeader &header, std::string &error);

// What the single image of an icon file says.
struct IconHeader {
    int images = 0;
    int width = 0, height = 0; // from the directory entry; 0 there means 256
    int bitmapWidth = 0, bitmapHeight = 0; // from the bitmap header, without the mask's rows
    int bitsPerPixel = 0;      // from the bitmap header
    int colours = 0;           // palette entries
    bool png = false;          // the image is PNG-compressed, not a bitmap
    bool mask = false;         // the AND (transparency) mask is present in full
};

bool readIcon(std::span<const std::uint8_t> bytes, IconHeader &header, std::string &error);

// The problems found in one content file, each a line naming the file, the
// property, what was expected and what was found. Empty: the file is fine. A
// picture whose headers are right is also decoded in full, a decoder's warning
// (damaged or missing data) counting as a problem.
// The expected size is looked up by file name (image1.jpg ... image6.jpg,
// icon.ico); `label` is how the messages name the file.
std::vector<std::string> checkFile(const std::string &fileName, const std::string &label,
                                   std::span<const std::uint8_t> bytes);

// Reads the file at `path` and checks it; a file that cannot be read is a problem too.
std::vector<std::string> checkPath(const std::string &path);

} // namespace content
