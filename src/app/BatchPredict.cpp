#include "BatchCommand.h"

#include "harvest/BatchHarvest.h"
#include "harvest/PredictHarvest.h"
#include "platform/DataDir.h"
#include "platform/Message.h"
#include "platform/TextFile.h"

#include <cstdio>
#include <stdexcept>

namespace tembrook {

namespace {
int Predict(const TBatchArgs& args)
{
    if (args.Positional.size() != 1) throw std::invalid_argument("needs one municipality number");
    const auto no = ParseInteger(QString::fromStdString(args.Positional[0]));
    if (!no || !IsMunicipality(*no)) throw std::invalid_argument("municipality number must be 1..179");
    const THarvestSettings settings = BatchHarvestSettings(args.Option("--spreadsheet"),
                                                           ProgramDataDir());
    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Option("--dir", "."), status);
    try {
        PredictHarvest(*region, *no, status, settings);
    } catch (const THarvestError& e) {
        ShowMessage(QString::fromUtf8(e.what()));
        return 3;
    }
    // The log file's lines, as the program cached them (LF line ends on stdout).
    const auto lines = ReadTextLines(NumberedFile(region->Dir, "Logs", "KNum", *no, ".txt"));
    if (!lines) {
        ShowMessage(QStringLiteral("収穫予測ファイルを読めません"));
        return 3;
    }
    for (const QString& line : *lines) std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

int RunPredict(const std::vector<std::string>& argv)
{
    return RunGuarded(&Predict, ParseBatchArgs(argv, {"--dir", "--spreadsheet"}));
}

const TBatchRegistrar registrar("predict", "predict N [--spreadsheet builtin|libreoffice] [--dir DIR]", &RunPredict);
} // namespace

} // namespace tembrook
