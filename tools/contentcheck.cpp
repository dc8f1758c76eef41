/*
 * Reads a JPEG's marker segments or an icon's directory and bitmap header into the plain structs
 * of contentcheck.h, then judges them against the fixed sizes and encodings in expectedPictures.
 * checkPath loads the whole file into memory and hands it to checkFile, which takes the icon path
 * for the name icon.ico and otherwise looks the expected picture up by file name. readJpeg or
 * readIcon fills the header, each mismatch becomes one message line, and only a JPEG with no
 * structural problem is then decoded in full with libjpeg-turbo. Both readers reset their header
 * first, so a field the file lacks keeps its default.
 */
#include "contentcheck.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <turbojpeg.h>

namespace content {

namespace {

// The icon's directory entry and its bitmap must both be this many pixels square.
constexpr int iconSize = 32;
constexpr int iconBits = 4; // 16 colours

// Big-endian, as JPEG stores its numbers; the caller must keep at + 1 inside b.
int be16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] << 8 | b[at + 1]; }
// Little-endian, as icon files store their numbers: bytes 0x01 0x00 give 1.
int le16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
           | std::uint32_t(b[at + 3]) << 24;
}

// Compares raw bytes, so an embedded zero counts: "JFIF\0" with length 5 also requires the zero
// after the name.
bool startsWith(std::span<const std::uint8_t> b, const char *text, std::size_t length)
{
    return b.size() >= length && std::memcmp(b.data(), text, length) == 0;
}

// Names a frame marker for the messages; a frameMarker of 0, left when no frame header was met,
// falls to the default.
std::string frameName(int marker)
{
    switch (marker) {
    case 0xC0: return "baseline sequential, Huffman (SOF0)";
    case 0xC1: return "extended sequential, Huffman (SOF1)";
    case 0xC2: return "progressive, Huffman (SOF2)";
    case 0xC3: return "lossless, Huffman (SOF3)";
    case 0xC5: return "differential sequential, Huffman (SOF5)";
    case 0xC6: return "differential progressive, Huffman (SOF6)";
    case 0xC7: return "differential lossless, Huffman (SOF7)";
    case 0xC9: return "extended sequential, arithmetic (SOF9)";
    case 0xCA: return "progressive, arithmetic (SOF10)";
    case 0xCB: return "lossless, arithmetic (SOF11)";
    case 0xCD: return "differential sequential, arithmetic (SOF13)";
    case 0xCE: return "differential progressive, arithmetic (SOF14)";
    case 0xCF: return "differential lossless, arithmetic (SOF15)";
    default: return "no frame header";
    }
}

// Decodes the whole picture as the program does, a warning counting as a failure;
// returns the decoder's complaint, or an empty text.
std::string decodeComplaint(std::span<const std::uint8_t> bytes, int width, int height)
{
    tjhandle decoder = tjInitDecompress();
    if (!decoder)
        return "the JPEG decoder did not start";
    // Four bytes a pixel for TJPF_BGRX, multiplied in size_t: image3 needs 838 x 16127 x 4 =
    // 54057704 bytes.
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4);
    // A pitch of 0 lets the decoder take width times the pixel size; TJFLAG_STOPONWARNING turns a
    // warning into a failed result.
    const int result = tjDecompress2(decoder, bytes.data(), static_cast<unsigned long>(bytes.size()), pixels.data(),
                                     width, 0, height, TJPF_BGRX, TJFLAG_STOPONWARNING);
    // The complaint is copied out before tjDestroy, because the error text belongs to the handle.
    const std::string complaint = result == 0 ? std::string() : tjGetErrorStr2(decoder);
    tjDestroy(decoder);
    return complaint;
}

// 0xC4 (DHT), 0xC8 and 0xCC (DAC) lie in the frame range but are not frame headers.
bool isFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

void readApp(int marker, std::span<const std::uint8_t> body, JpegHeader &h)
{
    // The JFIF body is the five-byte name, two version bytes, the unit, two 16-bit densities and
    // the thumbnail's width and height at 12 and 13; 14 bytes keep every read inside.
    if (marker == 0xE0 && startsWith(body, "JFIF\0", 5) && body.size() >= 14) {
        h.jfif = true;
        h.jfifMajor = body[5];
        h.jfifMinor = body[6];
        h.densityUnit = body[7];
        h.xDensity = be16(body, 8);
        h.yDensity = be16(body, 10);
        // Or-ed, so an earlier JFXX segment's thumbnail is not forgotten.
        h.thumbnail = h.thumbnail || body[12] != 0 || body[13] != 0;
    } else if (marker == 0xE0 && startsWith(body, "JFXX\0", 5)) {
        h.thumbnail = true;
    } else if (marker == 0xEE && startsWith(body, "Adobe", 5) && body.size() >= 12) {
        h.adobe = true;
        // Byte 11 follows the five-byte name and three 16-bit fields (version and two flag words).
        h.adobeTransform = body[11];
    } else if (marker == 0xEC && startsWith(body, "Ducky", 5)) {
        // "Ducky" then records of tag, length and data (big-endian); tag 1 is
        // the quality figure as a 32-bit number; tag 0 ends the list.
        h.ducky = true;
        std::size_t at = 5;
        while (at + 4 <= body.size()) {
            const int tag = be16(body, at);
            const int length = be16(body, at + 2);
            // A tag of 0 ends the list, and a record that would run past the body stops the walk
            // instead of reading beyond it.
            if (tag == 0 || at + 4 + length > body.size())
                break;
            // Reads the low two bytes of the four-byte figure, enough for a quality of 0 to 100.
            if (tag == 1 && length == 4)
                h.duckyQuality = be16(body, at + 6);
            at += 4 + length;
        }
    }
}

} // namespace

bool readJpeg(std::span<const std::uint8_t> b, JpegHeader &h, std::string &error)
{
    h = {};
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
        error = "not a JPEG file (no start-of-image marker)";
        return false;
    }
    std::size_t at = 2;
    while (at < b.size()) {
        // Between segments every marker must start with 0xFF.
        if (b[at] != 0xFF) {
            error = "marker expected at byte " + std::to_string(at);
            return false;
        }
        // Any number of 0xFF fill bytes may stand before the marker code.
        while (at < b.size() && b[at] == 0xFF) // fill bytes
            ++at;
        if (at >= b.size())
            break;
        const int marker = b[at++];
        // Bytes after the end-of-image marker are never looked at.
        if (marker == 0xD9) {
            h.endOfImage = true;
            return true;
        }
        // TEM and RST0 to RST7 carry no length; a restart marker outside scan data still counts.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length field
            if (marker != 0x01)
                ++h.restartMarkers;
            continue;
        }
        if (at + 2 > b.size()) {
            error = "file ends inside a marker";
            return false;
        }
        // The length counts its own two bytes, so a length of 2 means an empty body.
        const std::size_t length = be16(b, at);
        // A length below 2 would make length - 2 wrap round in the subspan below.
        if (length < 2 || at + length > b.size()) {
            error = "segment runs past the end of the file at byte " + std::to_string(at);
            return false;
        }
        const auto body = b.subspan(at + 2, length - 2);
        at += length;

        if (isFrameMarker(marker)) {
            if (body.size() < 6) {
                error = "frame header too short";
                return false;
            }
            h.frameMarker = marker;
            h.precision = body[0];
            h.height = be16(body, 1);
            h.width = be16(body, 3);
            const std::size_t count = body[5];
            // Each component takes three bytes: id, a byte of horizontal and vertical sampling
            // nibbles, and its quantisation table.
            if (body.size() < 6 + 3 * count) {
                error = "frame header too short";
                return false;
            }
            for (std::size_t i = 0; i < count; ++i)
                h.components.push_back({body[6 + 3 * i], body[7 + 3 * i] >> 4,
                                        body[7 + 3 * i] & 15, body[8 + 3 * i]});
        } else if (marker == 0xDB) {
            // Each table: one byte of precision and id, then 64 entries of 1 or 2 bytes.
            for (std::size_t t = 0; t < body.size();) {
                // A nonzero precision nibble means 16-bit entries; a 65-byte body of precision 0
                // counts as one table.
                t += 1 + ((body[t] >> 4) ? 128 : 64);
                ++h.quantTables;
            }
        } else if (marker == 0xC4) {
            // Each table: class and id, 16 code counts, then that many values.
            for (std::size_t t = 0; t + 17 <= body.size();) {
                int values = 0;
                for (int i = 1; i <= 16; ++i)
                    values += body[t + i];
                // The 16 counts give how many symbol values follow; the t + 17 test keeps the
                // count bytes inside the body.
                t += 17 + values;
                ++h.huffmanTables;
            }
        } else if (marker == 0xDD) {
            if (body.size() >= 2)
                h.restartInterval = be16(body, 0);
        } else if (marker >= 0xE0 && marker <= 0xEF) {
            readApp(marker, body, h);
        } else if (marker == 0xDA) {
            // The scan header's first byte is its component count: an interleaved Y, Cb, Cr scan
            // gives 3.
            if (++h.scans == 1 && !body.empty())
                h.firstScanComponents = body[0];
            // Entropy-coded data runs to the next marker other than a stuffed
            // zero or a restart marker.
            while (at + 1 < b.size()) {
                // 0xFF 0x00 is stuffed data and 0xFF 0xD0 to 0xD7 a restart; any other 0xFF pair
                // ends the data and leaves at on the 0xFF for the outer loop.
                if (b[at] == 0xFF && b[at + 1] != 0 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7))
                    break;
                if (b[at] == 0xFF && b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7) {
                    ++h.restartMarkers;
                    // Steps over the restart's 0xFF here and its code byte below, so the code is
                    // not read as data.
                    ++at;
                }
                ++at;
            }
            // Data that reaches the last byte without a marker ends the walk, so the outer loop
            // stops and the end is reported missing.
            if (at + 1 >= b.size())
                at = b.size();
        }
    }
    error = "no end-of-image marker";
    h.endOfImage = false;
    // Returning true keeps a file without an end marker checkable; checkFile then reports its
    // endOfImage as false.
    return true; // the header is read; the missing end is reported by the check
}

bool readIcon(std::span<const std::uint8_t> b, IconHeader &h, std::string &error)
{
    h = {};
    // An icon directory starts with a reserved 0 and type 1.
    if (b.size() < 6 || le16(b, 0) != 0 || le16(b, 2) != 1) {
        error = "not an icon file (no icon directory)";
        return false;
    }
    h.images = le16(b, 4);
    // Each directory entry takes 16 bytes after the six-byte header.
    if (h.images < 1 || b.size() < 6 + 16 * std::size_t(h.images)) {
        error = "icon directory runs past the end of the file";
        return false;
    }
    // The first directory entry describes the image the window uses.
    h.width = b[6] ? b[6] : 256;
    h.height = b[7] ? b[7] : 256;
    // In the first entry the image's byte count sits at entry offset 8 and its file offset at 12.
    const std::size_t bytes = le32(b, 6 + 8);
    const std::size_t offset = le32(b, 6 + 12);
    if (offset + bytes > b.size() || bytes < 8) {
        error = "icon image runs past the end of the file";
        return false;
    }
    const auto image = b.subspan(offset, bytes);
    if (startsWith(image, "\x89PNG", 4)) {
        h.png = true;
        return true;
    }
    // The bitmap header must be at least the 40-byte form whose fields are read below.
    if (image.size() < 40 || le32(image, 0) < 40) {
        error = "icon image has no bitmap header";
        return false;
    }
    const int width = int(le32(image, 4));
    // An icon bitmap stores twice its height: a stored 64 gives 32.
    const int height = int(le32(image, 8)) / 2; // the bitmap holds the colour image and the mask
    h.bitsPerPixel = le16(image, 14);
    const std::uint32_t used = le32(image, 32);
    // A colours-used of 0 means the full palette of 1 << bits, 16 at 4 bits; above 8 bits there is
    // no palette.
    h.colours = h.bitsPerPixel <= 8 ? (used ? int(used) : 1 << h.bitsPerPixel) : 0;
    h.bitmapWidth = width;
    h.bitmapHeight = height;
    // Rows are padded to whole 32-bit words.
    const std::size_t colourRow = (std::size_t(width) * h.bitsPerPixel + 31) / 32 * 4;
    const std::size_t maskRow = (std::size_t(width) + 31) / 32 * 4;
    // For a 32 x 32, 16-colour bitmap: 40 + 64 + 512 + 128 = 744 bytes.
    const std::size_t need = le32(image, 0) + 4 * std::size_t(h.colours)
                             + colourRow * height + maskRow * height;
    // The mask counts as present only when the bytes reach its last row.
    h.mask = width > 0 && height > 0 && image.size() >= need;
    return true;
}

std::vector<std::string> checkFile(const std::string &fileName, const std::string &label,
                                   std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> problems;
    auto problem = [&](const std::string &property, const std::string &expected,
                       const std::string &found) {
        problems.push_back(label + ": " + property + ": expected " + expected + ", found " + found);
    };
    auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };

    // The icon is told apart by its file name alone, not by its contents.
    if (fileName == "icon.ico") {
        IconHeader icon;
        std::string error;
        if (!readIcon(bytes, icon, error)) {
            problem("format", "an icon file", error);
            // With an unreadable directory no other field means anything, so only the format is
            // reported.
            return problems;
        }
        if (icon.images != 1)
            problem("images", "1", std::to_string(icon.images));
        if (icon.width != iconSize || icon.height != iconSize)
            problem("pixel size", size(iconSize, iconSize), size(icon.width, icon.height));
        if (!icon.png && (icon.bitmapWidth != iconSize || icon.bitmapHeight != iconSize))
            problem("bitmap size", size(iconSize, iconSize), size(icon.bitmapWidth, icon.bitmapHeight));
        // A PNG image is reported after its sizes and stops there, since bit depth and mask belong
        // to bitmaps.
        if (icon.png) {
            problem("image format", "a 16-colour bitmap", "a PNG image");
            return problems;
        }
        if (icon.bitsPerPixel != iconBits)
            problem("colour depth", "4 bits a pixel (16 colours)",
                    std::to_string(icon.bitsPerPixel) + " bits a pixel");
        if (!icon.mask)
            problem("transparency mask", "present", "missing or cut short");
        return problems;
    }

    const auto expected = std::find_if(std::begin(expectedPictures), std::end(expectedPictures),
                                       [&](const ExpectedPicture &p) { return fileName == p.fileName; });
    // Any other name, such as image7.jpg, gets this one problem and no format check.
    if (expected == std::end(expectedPictures)) {
        problem("name", "image1.jpg to image6.jpg or icon.ico", "\"" + fileName + "\"");
        return problems;
    }

    JpegHeader h;
    std::string error;
    // Only a broken structure fails here; a missing end marker comes back as a header with
    // endOfImage false.
    if (!readJpeg(bytes, h, error)) {
        problem("format", "a baseline JPEG file", error);
        return problems;
    }
    if (h.width != expected->width || h.height != expected->height)
        problem("pixel size", size(expected->width, expected->height), size(h.width, h.height));
    if (h.frameMarker != 0xC0)
        problem("coding", frameName(0xC0), frameName(h.frameMarker));
    if (h.precision != 8)
        problem("bit depth", "8 bits a sample", std::to_string(h.precision) + " bits a sample");
    if (h.components.size() != 3) {
        problem("components", "3 (Y, Cb, Cr)", std::to_string(h.components.size()));
    } else {
        for (const auto &c : h.components) {
            if (c.h != 1 || c.v != 1)
                problem("sampling factors", "1x1 for every component (no chroma subsampling)",
                        std::to_string(c.h) + "x" + std::to_string(c.v) + " for component "
                            + std::to_string(c.id));
        }
    }
    // Adobe's transform 0 marks RGB or CMYK samples, which decoders do not convert from YCbCr.
    if (h.adobe && h.adobeTransform != 1)
        problem("colour transform", "YCbCr (Adobe transform 1)",
                "Adobe transform " + std::to_string(h.adobeTransform));
    // A progressive file has many scans by nature; its coding is reported above.
    const bool sequential = h.frameMarker == 0xC0 || h.frameMarker == 0xC1;
    // A baseline file must hold one scan carrying all its components: three components with a
    // first scan of one fail here.
    if (sequential && (h.scans != 1 || h.firstScanComponents != int(h.components.size())))
        problem("scans", "one interleaved scan of all components",
                std::to_string(h.scans) + " scan(s), the first with "
                    + std::to_string(h.firstScanComponents) + " component(s)");
    if (h.restartInterval != 0 || h.restartMarkers != 0)
        problem("restart markers", "none",
                "interval " + std::to_string(h.restartInterval) + ", "
                    + std::to_string(h.restartMarkers) + " marker(s)");
    if (!h.endOfImage)
        problem("end of image", "an end-of-image marker", "none");
    // Only a file whose structure is right is decoded: its damage then lies in the data.
    if (problems.empty()) {
        // The header's width and height size the decode buffer, which is why a picture with any
        // earlier problem is not decoded.
        if (const std::string complaint = decodeComplaint(bytes, h.width, h.height); !complaint.empty())
            problem("picture data", "data that decodes without a warning", complaint);
    }
    return problems;
}

std::vector<std::string> checkPath(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives its single problem line, named by the path.
    if (!in)
        return {path + ": cannot be read"};
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // The base name picks the expected picture while the full path labels the messages, so
    // dir/image2.jpg is held to image2's size.
    return checkFile(std::filesystem::path(path).filename().string(), path, bytes);
}

} // namespace content
