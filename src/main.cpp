// The skyrally command: the window front-end, or headless runs.
#include <cstdio>

int main() {
    std::puts("skyrally");
    return 0;
}
