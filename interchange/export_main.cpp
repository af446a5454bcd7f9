#include "interchange/cli.h"
#include "interchange/export.h"

int main(int argc, char** argv) { return interchange::runMain(argc, argv, interchange::runExport); }
