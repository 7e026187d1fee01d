/*
 * Hands the arguments to quarrixMain and returns its exit code.
 */
#include "app/quarrixmain.h"

int main(int argc, char *argv[])
{
    return quarrixMain(argc, argv);
}
