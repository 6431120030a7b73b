/*
 * Program entry: runs KorviMain without a start hook and returns its result.
 */
#include "app/KorviMain.h"

int main(int argc, char* argv[])
{
    return KorviMain(argc, argv);
}
