// Any CSV file either is refused with a reason or becomes survey pairs
// that keep the readers' limits: at most 300 labels entries a pair, record
// lines of at most 255 characters, one field a placed variable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "interchange/csv.h"
#include "interchange/import.h"
#include "interchange/survey_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace interchange;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Progress quiet("", -1);
    DataSet set;
    std::string error;
    if (!readCsvText(text, set, quiet, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::vector<VariablePlan> plans;
    int pairs = 0;
    if (!planImport(set, {}, plans, pairs, error)) return 0;
    for (int p = 1; p <= pairs; ++p) {
        std::size_t fields = 0;
        for (const VariablePlan& v : plans) fields += v.pair == p;
        if (pairLabels(plans, p).size() > kMaxPairEntries) std::abort();
        pairRecords(set, plans, p, [&](std::string_view line) {
            if (line.size() > kMaxRecordChars) std::abort();
            std::size_t commas = 0;
            for (char c : line) commas += c == ',';
            if (commas + 1 != fields) std::abort();
        });
    }
    return 0;
}
