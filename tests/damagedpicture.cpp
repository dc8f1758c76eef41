// damagedpicture IN OUT: writes the JPEG file IN cut short in the middle of its data,
// with its end-of-image marker put back, as a file damaged in transit might arrive.
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 4)
        return 1;
    bytes.resize(bytes.size() / 2);
    bytes.push_back(char(0xFF));
    bytes.push_back(char(0xD9));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
