#include "freq/freq.h"
#include "survey/csv_tables.h"

// The module takes no arguments but --csv FILE and --svg FILE.
int main(int argc, char** argv) {
    return survey::runModule(argc, argv, [](platform::Console& con, const survey::ModuleOutputs& out) {
        return freq::runFreq(con, out);
    });
}
