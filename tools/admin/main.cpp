#include <cstdio>

int main()
{
    std::fputs("usage: tillwise-admin COMMAND ...\n", stderr);
    return 2;
}
