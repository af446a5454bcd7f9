#include "interchange/cli.h"
#include "interchange/import.h"

int main(int argc, char** argv) { return interchange::runMain(argc, argv, interchange::runImport); }
