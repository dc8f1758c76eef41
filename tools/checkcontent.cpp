// checkcontent FILE...: checks each built-in picture and the icon against what
// the window expects, and fails with one line per problem. The build runs it
// on content/ so that a wrong file stops the build with a clear message.

#include <cstdio>
#include <string>

#include "contentcheck.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: checkcontent FILE...\n"
                             "  FILE: image1.jpg ... image6.jpg or icon.ico\n");
        return 2;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::string &line : content::checkPath(argv[i])) {
            std::fprintf(stderr, "error: %s\n", line.c_str());
            ++failures;
        }
    }
    if (failures) {
        std::fprintf(stderr,
                     "The help pages must be baseline JPEGs (8-bit YCbCr, no chroma subsampling,\n"
                     "no restart markers) of exactly the sizes above; see content/README.md.\n");
        return 1;
    }
    return 0;
}
