#include <cstdio>

int main() {
    std::puts("I cityfire 1.0.0");
    return 0;
}
