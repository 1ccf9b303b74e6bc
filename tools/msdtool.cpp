#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: msdtool COMMAND ...\n");
        return 0;
    }
    std::fprintf(stderr, "usage: msdtool COMMAND ... (see msdtool --help)\n");
    return 2;
}
