// tembrook-make-workbooks DIR: writes the two yield books (the harvest model as
// spreadsheet formulas) into DIR.
#include "YieldWorkbooks.h"
#include "platform/StandardOutput.h"

#include <cstdio>

int main(int argc, char** argv)
{
    tembrook::CheckStandardOutput("tembrook-make-workbooks");
    if (argc != 2) {
        std::fprintf(stderr, "usage: tembrook-make-workbooks DIR\n");
        return 1;
    }
    const auto written = tembrook::WriteYieldWorkbooks(argv[1]);
    if (!written) {
        std::fprintf(stderr, "tembrook-make-workbooks: %s\n", written.Error().toLocal8Bit().constData());
        return 2;
    }
    return 0;
}
