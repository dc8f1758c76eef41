// Checks the program file's compiled Windows resources (a .res file from windres):
// the icon, the same image as content/icon.ico, and the version record with the
// values the program must carry. Plain C++, so the check needs nothing of Windows.
//   checkresources RES ICO
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Count of failed expectations across all the checks; main turns any nonzero count into exit
// status 1.
int failures = 0;

// Records a failure and carries on, so one run reports every mismatch rather than stopping at the
// first.
void expect(bool condition, const std::string &what)
{
    if (!condition) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    }
}

Bytes readFile(const char *path)
{
    // A path that cannot be opened gives an empty vector, so readResources finds no entries and
    // the count check in main fails.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::uint32_t u16(const Bytes &b, std::size_t at)
{
    // Little-endian, low byte first: bytes 34 12 give 0x1234; a read past the end gives 0 instead
    // of failing, so short data makes checks compare unequal or loops stop.
    return at + 2 <= b.size() ? b[at] | b[at + 1] << 8 : 0;
}

std::uint32_t u32(const Bytes &b, std::size_t at)
{
    // Two 16-bit halves, low first: bytes 78 56 34 12 give 0x12345678; any half past the end reads
    // as 0.
    return u16(b, at) | u16(b, at + 2) << 16;
}

std::size_t align4(std::size_t at)
{
    // Rounds up to a multiple of 4: 5, 6, 7 and 8 all give 8.
    return (at + 3) & ~std::size_t(3);
}

// A NUL-terminated UTF-16 string of ASCII characters; moves `at` past it.
std::string text16(const Bytes &b, std::size_t &at)
{
    std::string s;
    // Stops at a zero unit or the end of the data; char() keeps only the low byte of each unit.
    for (; at + 2 <= b.size() && u16(b, at); at += 2)
        s += char(u16(b, at));
    // Steps over the terminator, even when the loop ran out of data first.
    at += 2;
    return s;
}

std::string hex(std::uint32_t value)
{
    char text[16];
    // Always eight hex digits, so 4 prints as 0x00000004 in failure messages.
    std::snprintf(text, sizeof text, "0x%08x", unsigned(value));
    return text;
}

struct Resource {
    std::uint32_t type = 0, name = 0, language = 0;
    Bytes data;
};

// The entries of a .res file: each a header (size of data and header, type, name,
// flags, language) followed by its data, both padded to 4 bytes.
std::vector<Resource> readResources(const Bytes &file)
{
    std::vector<Resource> resources;
    for (std::size_t at = 0; at + 8 <= file.size();) {
        const std::uint32_t dataSize = u32(file, at), headerSize = u32(file, at + 4);
        std::size_t p = at + 8;
        // A type or name is either 0xffff then a 16-bit number, or a NUL-terminated UTF-16 string;
        // the lambda moves p past either form, so ffff 0e00 gives 14 and advances p by 4.
        auto id = [&] {
            if (u16(file, p) == 0xffff) {
                p += 4;
                return u16(file, p - 2);
            }
            text16(file, p);
            return 0u; // named resources play no part here
        };
        Resource resource;
        resource.type = id();
        resource.name = id();
        p = align4(p);
        // After the aligned name come a 4-byte data version and 2 bytes of memory flags, so the
        // 16-bit language sits 6 bytes further on.
        resource.language = u16(file, p + 6);
        // The header's own size field, not p, decides where the data begins.
        const std::size_t data = at + headerSize;
        // A truncated last entry ends the scan; entries already read are kept.
        if (data + dataSize > file.size())
            break;
        resource.data.assign(file.begin() + data, file.begin() + data + dataSize);
        // Entries with no data are dropped, so they never count toward the three resources main
        // expects.
        if (dataSize) // the file opens with an empty entry
            resources.push_back(resource);
        at = align4(data + dataSize);
    }
    return resources;
}

// One node of a version record: length, value length, type, key, value, children.
struct Node {
    std::string key;
    Bytes value;
    std::vector<Node> children;
    std::uint32_t type = 0;

    // Returns the first child with that key, or nullptr; a later duplicate is never seen.
    const Node *child(const std::string &name) const
    {
        for (const Node &c : children)
            if (c.key == name)
                return &c;
        return nullptr;
    }
};

Node readNode(const Bytes &b, std::size_t at)
{
    // The node's own length bounds the scan for children; a length of 0 makes end equal at, so
    // none are read.
    const std::size_t end = at + u16(b, at);
    const std::uint32_t valueLength = u16(b, at + 2);
    Node node;
    node.type = u16(b, at + 4);
    std::size_t p = at + 6;
    node.key = text16(b, p);
    p = align4(p);
    // A text value counts its length in UTF-16 units, a binary one in bytes.
    const std::size_t valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    // A value that runs past the data is left empty.
    if (p + valueBytes <= b.size())
        node.value.assign(b.begin() + p, b.begin() + p + valueBytes);
    // Children begin on a 4-byte boundary after the value; each next one starts at the aligned end
    // of the one before, and a 6-byte header must fit in both the node and the data.
    for (p = align4(p + valueBytes); p + 6 <= end && p + 6 <= b.size(); p = align4(p + u16(b, p))) {
        // A zero length would never advance p, so it ends the scan.
        if (u16(b, p) == 0)
            break;
        node.children.push_back(readNode(b, p));
    }
    return node;
}

std::string valueText(const Node &node)
{
    std::size_t at = 0;
    return text16(node.value, at);
}

// Records a failure unless exactly one resource has the type; returns the last match, or nullptr
// when none, and callers then skip their checks.
const Resource *only(const std::vector<Resource> &resources, std::uint32_t type, const char *what)
{
    const Resource *found = nullptr;
    int count = 0;
    for (const Resource &r : resources)
        if (r.type == type) {
            found = &r;
            ++count;
        }
    expect(count == 1, std::string("one ") + what + " resource, found " + std::to_string(count));
    return found;
}

void checkIcon(const std::vector<Resource> &resources, const Bytes &ico)
{
    const Resource *group = only(resources, 14, "icon group"); // RT_GROUP_ICON
    const Resource *icon = only(resources, 3, "icon");          // RT_ICON
    if (!group || !icon)
        return;
    // The group lists one image of 32 x 32 pixels, 16 colours, 4 bits a pixel.
    const Bytes &g = group->data;
    // The group directory holds its type at byte 2 and count at byte 4; its first 14-byte entry,
    // at 6, gives width, height and colour count at 6 to 8, bit count at 12 and the icon id at 18,
    // hence the 20-byte minimum.
    expect(u16(g, 2) == 1 && u16(g, 4) == 1, "the icon group holds one icon");
    expect(g.size() >= 20 && g[6] == 32 && g[7] == 32, "the icon is 32 x 32");
    expect(g.size() >= 20 && g[8] == 16, "the icon has 16 colours");
    expect(u16(g, 12) == 4, "the icon has 4 bits a pixel");
    expect(u16(g, 18) == icon->name, "the icon group names the icon");
    // The image is the one in the icon file, byte for byte.
    const std::uint32_t size = u32(ico, 6 + 8), offset = u32(ico, 6 + 12);
    expect(offset + size <= ico.size() && icon->data == Bytes(ico.begin() + offset, ico.begin() + offset + size),
           "the icon is the image of content/icon.ico");
}

void checkVersion(const std::vector<Resource> &resources)
{
    const Resource *version = only(resources, 16, "version"); // RT_VERSION
    if (!version)
        return;
    const Node root = readNode(version->data, 0);
    expect(root.key == "VS_VERSION_INFO", "version record key: " + root.key);
    // VS_FIXEDFILEINFO, 13 double words.
    const Bytes &f = root.value;
    expect(f.size() == 52, "fixed file information of 52 bytes");
    // Keys are double-word indices, so the byte offset is index times 4: index 9 reads bytes 36 to
    // 39; indices 1, 6, 11 and 12 are not checked.
    const std::map<int, std::pair<std::uint32_t, const char *>> fixed{
        {0, {0xfeef04bd, "signature"}},
        {2, {0x00010000, "file version 1.0"}},   {3, {0x00000003, "file version .0.3"}},
        {4, {0x00010000, "product version 1.0"}}, {5, {0x00000003, "product version .0.3"}},
        {7, {0, "no flags"}},
        {8, {0x00000004, "for 32-bit Windows (VOS__WINDOWS32)"}},
        {9, {0x00000001, "an application (VFT_APP)"}},
        {10, {0, "no subtype"}},
    };
    for (const auto &[index, expected] : fixed)
        expect(u32(f, index * 4) == expected.first,
               std::string(expected.second) + ": " + hex(u32(f, index * 4)));

    const Node *strings = root.child("StringFileInfo");
    const Node *table = strings ? strings->child("040904B0") : nullptr;
    // 04B0 is 1200 in hexadecimal, the same code page the Translation check wants.
    expect(table, "a string table for US English, code page 1200 (040904B0)");
    expect(strings && strings->children.size() == 1, "one string table");
    if (table) {
        std::map<std::string, std::string> values;
        // A repeated key keeps its last value.
        for (const Node &s : table->children)
            values[s.key] = valueText(s);
        const std::map<std::string, std::string> expected{
            {"FileVersion", "1.00.0003"},
            {"InternalName", "Orvandel Help"},
            {"ProductVersion", "1.00.0003"},
        };
        // Every string present must be expected, with exactly that value, so an extra string fails
        // too.
        for (const auto &[key, value] : values)
            expect(expected.count(key) && expected.at(key) == value, "string " + key + " = \"" + value + "\"");
        // The reverse direction: each expected string must be present.
        for (const auto &[key, value] : expected)
            expect(values.count(key), "string " + key + " is present");
    }

    const Node *vars = root.child("VarFileInfo");
    const Node *translation = vars ? vars->child("Translation") : nullptr;
    // The Translation value is one language word then one code-page word, 4 bytes in all.
    expect(translation && translation->value.size() == 4 && u16(translation->value, 0) == 0x0409
               && u16(translation->value, 2) == 1200,
           "translation US English (0409), code page 1200");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: checkresources RES ICO\n", stderr);
        // Status 2 for wrong usage sets it apart from 1 for failed checks.
        return 2;
    }
    const Bytes res = readFile(argv[1]), ico = readFile(argv[2]);
    const std::vector<Resource> resources = readResources(res);
    expect(resources.size() == 3, "three resources (icon, icon group, version), found "
                                      + std::to_string(resources.size()));
    for (const Resource &r : resources)
        expect(r.language == 0x0409, "resource of type " + std::to_string(r.type) + " in US English");
    checkIcon(resources, ico);
    checkVersion(resources);
    if (failures == 0)
        std::puts("resources: icon and version record as required");
    return failures ? 1 : 0;
}
