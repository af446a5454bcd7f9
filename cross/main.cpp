#include "cross/cross.h"
#include "survey/csv_tables.h"

// The module takes no arguments but --csv FILE and --weight NAME.
int main(int argc, char** argv) {
    return survey::runModule(argc, argv, [](platform::Console& con, const survey::ModuleOptions& o) {
        return cross::runCross(con, o.csv, o.weight);
    });
}
