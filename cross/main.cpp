#include "cross/cross.h"
#include "survey/csv_tables.h"

// The module takes no arguments but --csv FILE.
int main(int argc, char** argv) {
    return survey::runModule(argc, argv, [](platform::Console& con, survey::CsvTables* csv) {
        return cross::runCross(con, csv);
    });
}
