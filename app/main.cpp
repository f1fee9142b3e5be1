#include <cstdio>
int main() { std::puts("Tessaravine"); return 0; }
