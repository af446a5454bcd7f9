/*
 * Ties each command word to its operation code, argument needs, handler and help text in one
 * constant table, and finds rows in it by word or by operation. A typed word goes through
 * findCommand, while code that holds only an Op uses commandFor. The help screens read the same
 * rows through commandTable and join them to the headings from helpSections: the section id picks
 * the heading and the order number the place under it. Both tables have static storage and do not
 * change, so the pointers, references and spans handed out stay valid for the whole run.
 */
#include "worksheet/commands.h"

#include <array>

#include "worksheet/handlers.h"

namespace worksheet {

namespace {

using N = Needs;

// Help sections by page.
enum Section {
    // The ids only have to differ from one another: the help page compares a row's section with a
    // heading's id and does not index with it. The enum is unscoped so that its members convert
    // without a cast to the fields of the row types, which are declared outside this file and
    // cannot name it.
    General = 1,
    // NAME comes first of the three in the table, but the order numbers show SET, READ, NAME.
    DataEntry,
    // Ten words share one handler here. The help text sits in the "sum " row alone and names the
    // other nine, whose empty help keeps them from adding lines of their own.
    ColumnStatistics,
    // ADD's two lines of help speak for all five words, so a new arithmetic word has to be added
    // to that text as well as to the table.
    ColumnArithmetic,
    // SQRT has order 1 and leads the section although "abs " stands before it in the table. Its
    // text also mentions COPY, whose own row and help line belong to the edit commands.
    ColumnFunctions,
    // One help line serves both words: PLOT's text has HISTogram in its right half, and the "hist"
    // row is left empty.
    Plots,
    // CONTingency has an empty help text in its row and is described beside the section's heading
    // and underline instead, so a change to that command's wording is made in kSections.
    Bivariate,
    // Shown as GENE, DEFI, IRAN, URAN by order number; the table has them as DEFI, GENE, URAN,
    // IRAN.
    DataGeneration,
    // Order 8 is not used, which does no harm because the numbers are only compared. SUBS and PUT
    // both have 6, but PUT has no text and so does not compete for the place.
    EditCommands,
    // The only section on its page. Its eight words share one handler, which is passed the
    // matching row and so can tell them apart.
    RowCommands,
    // TDIS and CHID stand near the top of the table because they need no columns; their orders 5
    // and 7 bring them back among the other tests on the help page.
    StatisticalTesting,
    // FREA, FWRI and FERA are listed under column commands yet carry row::kNoColumns, unlike SAVE,
    // RETR, DIRE and LOGD, which are entered as needing nothing.
    Files,
};

// Sections of one page appear in the order they have here, so moving a row moves its block on the
// screen. The first number is the page; a section given a page above 5 would not be reached until
// kHelpPages and the footers grow with it. The array size is written out: one row too many does
// not compile, while one too few leaves a zero-filled entry with page 0, which matches no help
// screen. The underline takes its length from the heading, so it needs no care when a heading is
// reworded.
constexpr std::array<HelpSection, 12> kSections{{
    {1, General, "General"},
    {1, DataEntry, "Data Entry"},
    {1, ColumnStatistics, "Column Statistics"},
    {2, ColumnArithmetic, "Column Arithmetic"},
    {2, ColumnFunctions, "Column Functions"},
    {2, Plots, "Plots"},
    {2, Bivariate, "Bivariate Statistics", "          CONTingency table of Cx-Cy",
     "      [ put cells into cols. starting at Cz ]"},
    {3, DataGeneration, "Data Generation"},
    {3, EditCommands, "Edit Commands"},
    {4, RowCommands, "Row Commands"},
    {5, StatisticalTesting, "Statistical Testing"},
    {5, Files, "Save and Retrieve Files"},
}};

// In dispatch order: the words that need no arguments first, then the
// column-command groups.
constexpr std::array kTable{
    CommandRow{"info", Op::information, N::Nothing, ShowInformation, row::kText, 0, General, 3,
               "INFOrmation                 { ..  on the status of your worksheet.  }"},
    CommandRow{"help", Op::help, N::Nothing, ShowHelp, row::kText, 0, General, 1, "HELP or ? ... Five HELP screens"},
    CommandRow{"tdis", Op::tDistribution, N::Nothing, cmdTDistribution, 0, 0, StatisticalTesting, 5,
               "TDIStribution of VALUE1 with VALUE2 d.f. { returns probability }"},
    CommandRow{"chid", Op::chiDistribution, N::Nothing, cmdChiDistribution, 0, 0, StatisticalTesting, 7,
               "CHID VALUE1 VALUE2       { returns probability of chisquare of VALUE1\n"
               "                           with VALUE2 degrees of freedom }"},
    CommandRow{"save", Op::save, N::Nothing, cmdSave, row::kText, 0, Files, 1,
               "SAVE           { RETURN and then give <drive:> <filename> when prompted }\n"
               "  or SAVE/RETRieve {optional drive} filename   { NB with NO extension ! }"},
    CommandRow{"retr", Op::retrieve, N::Nothing, cmdRetrieve, row::kText, 0, Files, 2,
               "RETRieve       { RETURN and then give <drive:> <filename> when prompted }"},
    CommandRow{"dire", Op::directory, N::Nothing, cmdDirectory, row::kText, 0, Files, 3,
               "DIREctory [ A/B/C: ]              { gives list of files on Drive A/B/C: }"},
    CommandRow{"logd", Op::logDrive, N::Nothing, cmdLogDrive, row::kText, 0, Files, 4,
               "LOGD { gives current logged drive }  LOGD A/B/C: { changes logged drive }"},
    CommandRow{"stop", Op::stop, N::Nothing, cmdNothing, row::kText, 0, General, 2,
               "STOP to end                 { .. This completes your work session.  }"},
    CommandRow{"name", Op::name, N::Nothing, cmdName, row::kNewNames | row::kText, 0, DataEntry, 3,
               "NAME data in Cx 'name1' Cy 'name2'            {.. note the spaces ! }"},
    CommandRow{"note", Op::note, N::Nothing, cmdNothing, row::kText, 0, General, 7,
               "NOTE                { displays a comment for documentation purposes }"},
    CommandRow{"pron", Op::printerOn, N::Nothing, cmdPrinterOn, row::kText, 0, General, 5,
               "PRON                                  { to direct output to PRINTER }"},
    CommandRow{"prof", Op::printerOff, N::Nothing, cmdPrinterOff, row::kText, 0, General, 6,
               "PROF                                  { to direct output to SCREEN  }"},
    CommandRow{"prin", Op::print, N::Columns, PrintColumns, 0, 0, General, 4,
               "PRINt Cx-Cy  [Cx  Cy  Cz ]                   { up to 7 cols. only   }"},
    CommandRow{"set ", Op::set, N::Columns, cmdSet, 0, 0, DataEntry, 1,
               "SET ( or append ) data into Cx        [finish with END on a new line]"},
    CommandRow{"read", Op::read, N::Columns, cmdRead, 0, 0, DataEntry, 2,
               "READ data into Cx-Cy [ Cx Cy Cz ]     [finish with END on a new line]"},
    CommandRow{"sum ", Op::sum, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 1,
               "SUM data in Cx [ put into all/'n' rows of Cy ]  { all by default }\n"
               "  [ also  COUNt,        AVERage      STANdard dev-n (pop.)\n"
               "          MAXImum       MEAN         STDEv-n        (sample)\n"
               "          MINImum       MEDIan       DESCribe  ]"},
    CommandRow{"aver", Op::average, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 2, {}},
    CommandRow{"mean", Op::mean, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 3, {}},
    CommandRow{"medi", Op::median, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 4, {}},
    CommandRow{"stan", Op::popSd, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 5, {}},
    CommandRow{"stde", Op::sampleSd, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 6, {}},
    CommandRow{"coun", Op::count, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 7, {}},
    CommandRow{"desc", Op::describe, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 8, {}},
    CommandRow{"mini", Op::minimum, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 9, {}},
    CommandRow{"maxi", Op::maximum, N::Columns, cmdColumnStatistic, 0, 0, ColumnStatistics, 10, {}},
    CommandRow{"add ", Op::add, N::Columns, cmdArithmetic, 0, 0, ColumnArithmetic, 1,
               "ADD the value VALUE1 to Cx, put into Cy  { VALUE1 and Cx can be reversed } \n"
               "  [ also SUBTract,MULTiply,DIVIde,RAISe to power ]"},
    CommandRow{"subt", Op::subtract, N::Columns, cmdArithmetic, 0, 0, ColumnArithmetic, 2, {}},
    CommandRow{"mult", Op::multiply, N::Columns, cmdArithmetic, 0, 0, ColumnArithmetic, 3, {}},
    CommandRow{"divi", Op::divide, N::Columns, cmdArithmetic, 0, 0, ColumnArithmetic, 4, {}},
    CommandRow{"rais", Op::raise, N::Columns, cmdArithmetic, 0, 0, ColumnArithmetic, 5, {}},
    CommandRow{"abs ", Op::absolute, N::Columns, cmdFunction, 0, 0, ColumnFunctions, 2, {}},
    CommandRow{"sqrt", Op::squareRoot, N::Columns, cmdFunction, 0, 0, ColumnFunctions, 1,
               "SQRT of Cx  [ put into Cy ]\n"
               "  [also ABSolute,     LOGE     { natural log }      SORT        COPY\n"
               "        ROUNd         EXPOnent { of LOGE     }      RANK ]"},
    CommandRow{"roun", Op::round, N::Columns, cmdRound, 0, 0, ColumnFunctions, 3,
               "ROUNd  Cx to VALUE1 decimal places,put into Cy { back into Cx by default }"},
    CommandRow{"loge", Op::logE, N::Columns, cmdFunction, 0, 0, ColumnFunctions, 4, {}},
    CommandRow{"expo", Op::exponent, N::Columns, cmdFunction, 0, 0, ColumnFunctions, 5, {}},
    CommandRow{"disp", Op::display, N::Columns, cmdDisplay, 0, 0, EditCommands, 11,
               "DISPlay data in Cx to VALUE1 decimal places\n"
               "DISPlay to VALUE1 decimal places { displays to VALUE1 in all unchanged columns }"},
    CommandRow{"subs", Op::substitute, N::Columns, cmdSubstitute, 0, 1, EditCommands, 6,
               "SUBStitute [ or PUT ] VALUE1 into the row VALUE2 of Cx"},
    CommandRow{"put ", Op::put, N::Columns, cmdSubstitute, 0, 1, EditCommands, 6, {}},
    CommandRow{"copy", Op::copy, N::Columns, cmdGeneration, 0, 3, EditCommands, 10,
               "COPY Cx into Cy [ or copy block from Cx-Cy into Cz onwards ]"},
    CommandRow{"defi", Op::define, N::Columns, cmdGeneration, 0, 1, DataGeneration, 2,
               "DEFIne  VALUE1 into VALUE2 rows of Cx   { VALUE2 = current limit if omitted }"},
    CommandRow{"eras", Op::erase, N::Columns, cmdGeneration, 0, 0, EditCommands, 9,
               "ERASe the data in Cx-Cy [ Cx Cy Cz ]"},
    CommandRow{"gene", Op::generate, N::Columns, cmdGeneration, 0, 1, DataGeneration, 1,
               "GENErate values from VALUE1 to VALUE2 put into Cx  { VALUE1 = 1 if omitted }"},
    CommandRow{"join", Op::join, N::Columns, cmdGeneration, 0, 3, EditCommands, 5,
               "JOIN nos in Cy to end of Cx, put into Cz  { or back into Cx by default }"},
    CommandRow{"uran", Op::uniformRandom, N::Columns, cmdGeneration, 0, 2, DataGeneration, 4,
               "URANdom VALUE1 {random nos 0..1 }, put into Cx-Cy"},
    CommandRow{"iran", Op::integerRandom, N::Columns, cmdGeneration, 0, 2, DataGeneration, 3,
               "IRANdom VALUE1 {integer random nos} from VALUE2 to VALUE3, put into Cx-Cy"},
    CommandRow{"pick", Op::pick, N::Columns, cmdSelection, 0, 4, EditCommands, 1,
               "PICK rows  from VALUE1 to VALUE2, put into Cx   { VALUE1 = 1 if omitted }"},
    CommandRow{"reco", Op::recode, N::Columns, cmdSelection, 0, 2, EditCommands, 2,
               "RECOde nos from VALUE1 to VALUE2 in Cx to VALUE3, put into Cy"},
    CommandRow{"choo", Op::choose, N::Columns, cmdSelection, 0, 4, EditCommands, 3,
               "CHOOse nos from VALUE1 to VALUE2 in Cx [corr Cy], put into Ca [corr Cb]"},
    CommandRow{"omit", Op::omit, N::Columns, cmdSelection, 0, 4, EditCommands, 4,
               "OMIT   nos from VALUE1 to VALUE2 in Cx [corr Cy], put into Ca [corr Cb]"},
    CommandRow{"dele", Op::deleteRow, N::Columns, cmdSelection, 0, 2, EditCommands, 7,
               "DELEte row VALUE1 from Cx { or rows Cx-Cy }"},
    CommandRow{"corr", Op::correlate, N::Columns, cmdCorrelate, 0, 0, Bivariate, 1, "CORRelate Cx and Cy"},
    CommandRow{"regr", Op::regress, N::Columns, cmdRegress, 0, 0, Bivariate, 2,
               "REGRess Cy on data in Cx [ 'a' in Ca,'b' in Cb,y for VALUE1 in Cc ]"},
    CommandRow{"sort", Op::sort, N::Columns, cmdSort, 0, 0, ColumnFunctions, 6, {}},
    CommandRow{"rank", Op::rank, N::Columns, cmdRank, 0, 0, ColumnFunctions, 7, {}},
    CommandRow{"ttes", Op::tTest, N::Columns, cmdTTest, 0, 0, StatisticalTesting, 4,
               "TTEST data in Cx against mu= VALUE1"},
    CommandRow{"tint", Op::tInterval, N::Columns, cmdTInterval, 0, 0, StatisticalTesting, 6,
               "TINTerval { confidence limits } for data in Cx, probability = VALUE1 %"},
    CommandRow{"twos", Op::twoSample, N::Columns, cmdTwoSample, 0, 0, StatisticalTesting, 1,
               "TWOSample test of data in Cx and Cy   POOLed test of data in Cx and Cy\n"
               "<POOLed> test assumes approx. similar variances,<TWOSample> test does not\n"
               "{ Neither test needs the two columns of data to be equal }"},
    CommandRow{"pool", Op::pooled, N::Columns, cmdTwoSample, 0, 0, StatisticalTesting, 2, {}},
    CommandRow{"plot", Op::plot, N::Columns, cmdPlot, 0, 2, Plots, 1,
               "PLOT Cx versus Cy                HISTogram of data in Cx"},
    CommandRow{"chis", Op::chiSquare, N::Columns, cmdChiSquare, 0, 0, Bivariate, 3,
               "CHISquare of data in Cx-Cy      { note a maximum of 5 rows/cols }"},
    CommandRow{"hist", Op::histogram, N::Columns, cmdHistogram, 0, 1, Plots, 2, {}},
    CommandRow{"frea", Op::fileRead, N::Columns, cmdFileRead, row::kNoColumns | row::kText, 0, Files, 5,
               "FREAd  {  reads ASCII data file } { Give FILENAME and START COLUMN at prompt }"},
    CommandRow{"fwri", Op::fileWrite, N::Columns, cmdFileWrite, row::kNoColumns | row::kText, 0, Files, 6,
               "FWRIte { writes ASCII data file } { Give FILENAME,START+END COLUMN at prompt }"},
    CommandRow{"fera", Op::fileErase, N::Columns, cmdFileErase, row::kNoColumns | row::kText, 0, Files, 7,
               "FERAse { erases any type of file }"},
    CommandRow{"rdes", Op::rowDescribe, N::Columns, cmdRowCommand, 0, 3, RowCommands, 1,
               "RDEScribe data in row VALUE1 of Cy-Cz"},
    CommandRow{"rmea", Op::rowMean, N::Columns, cmdRowCommand, 0, 3, RowCommands, 3,
               "RMEAn    data in Cx-Cy, put results into Cz"},
    CommandRow{"rsum", Op::rowSum, N::Columns, cmdRowCommand, 0, 3, RowCommands, 2,
               "RSUM     data in Cx-Cy, put results into Cz"},
    CommandRow{"rsta", Op::rowPopSd, N::Columns, cmdRowCommand, 0, 3, RowCommands, 7,
               "RSTAndard dev'n [pop] of data in Cx-Cy, put results into Cz"},
    CommandRow{"rmin", Op::rowMinimum, N::Columns, cmdRowCommand, 0, 3, RowCommands, 5,
               "RMINimum data in Cx-Cy, put results into Cz"},
    CommandRow{"rmax", Op::rowMaximum, N::Columns, cmdRowCommand, 0, 3, RowCommands, 6,
               "RMAXimum data in Cx-Cy, put results into Cz"},
    CommandRow{"rmed", Op::rowMedian, N::Columns, cmdRowCommand, 0, 3, RowCommands, 4,
               "RMEDian  data in Cx-Cy, put results into Cz"},
    CommandRow{"rstd", Op::rowSampleSd, N::Columns, cmdRowCommand, 0, 3, RowCommands, 8,
               "RSTD   dev'n [sample] of data in Cx-Cy, put results into Cz"},
    CommandRow{"cont", Op::contingency, N::Columns, cmdContingency, 0, 0, Bivariate, 0, {}},
    CommandRow{"mann", Op::mannWhitney, N::Columns, cmdMannWhitney, 0, 0, StatisticalTesting, 3,
               "MANN-Whitney (i.e. non-parametric) test of data or ranks in Cx and Cy"},
};

}  // namespace

// A view of the table itself, not a copy, in dispatch order; a caller that wants help order has to
// sort for itself.
std::span<const CommandRow> commandTable() { return kTable; }
// Also a view without a copy, with the sections of all the pages together; the caller picks out
// its page.
std::span<const HelpSection> helpSections() { return kSections; }

// Only the first four characters count, so "info" and "information" find the same row, while
// "subtract" and "substitute" part at the fourth letter. The comparison is exact and the keys are
// lower case, so the word must be lowered beforehand. Three-letter commands have a trailing blank
// in their key: "set " is found, "sett" is not. A new key must therefore be exactly four
// characters long and differ from the others.
const CommandRow* findCommand(std::string_view word) {
    // A bare "set" is refused here too, so the caller has to pad a short word with a blank before
    // asking.
    if (word.size() < 4) return nullptr;
    // Narrows the local view only; the caller's text is neither copied nor changed.
    word = word.substr(0, 4);
    // A plain scan from the top. The keys are all different, so the order of the rows does not
    // affect which one is found.
    for (const CommandRow& r : kTable)
        if (r.key == word) return &r;
    // Null is the answer for an unknown word, and the caller must test for it before using the
    // row.
    return nullptr;
}

// The way back from an operation to its row, for code that has no typed word. It returns a
// reference and so has no means of reporting a miss.
const CommandRow& commandFor(Op op) {
    // Each operation stands in one row only, even where words do the same job: PUT and SUBS have
    // separate codes and so give separate rows.
    for (const CommandRow& r : kTable)
        if (r.op == op) return r;
    // The front row is INFO, so an Op added without a row of its own would quietly be treated as
    // INFO; add the two together.
    return kTable.front();  // every operation has its row
}

}  // namespace worksheet
