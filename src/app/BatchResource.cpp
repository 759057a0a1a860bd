// tembrook-batch resource: the resource-status table of one municipality and
// species as its window shows it, using the saved member requirements.
#include "BatchCommand.h"

#include "members/Buzai.h"
#include "members/Shigen.h"
#include "platform/Message.h"

#include <cstdio>
#include <stdexcept>

namespace tembrook {

std::unique_ptr<TRegion> LoadMembersRegion(const TBatchArgs& args, int& no); // BatchMembers.cpp

namespace {
int ParseSpecies(const std::string& text)
{
    bool ok = false;
    const int s = QString::fromStdString(text).toInt(&ok);
    if (!ok || s < 0 || s >= SpeciesCount)
        throw std::invalid_argument("--species must be 0 (larch), 1 (Todo fir) or 2 (sugi), not '" + text + "'");
    return s;
}

int Resource(const TBatchArgs& args)
{
    if (!args.Has("--species")) throw std::invalid_argument("--species S is required");
    const int species = ParseSpecies(args.Option("--species"));
    int no = 0;
    const auto region = LoadMembersRegion(args, no);
    if (!region) return 2;
    TBuzaiData data;
    const QString error = LoadBuzai(*region, no, data);
    if (!error.isEmpty()) {
        ShowMessage(error);
        return 2;
    }
    const TGridText table = ShigenTable(region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum, data.Members,
                                        data.Kidori, species);
    for (std::size_t row = 1; row < table.size(); ++row)
        std::printf("%s\n", table[row].join(QLatin1Char('\t')).toUtf8().constData());
    return 0;
}

int RunResource(const std::vector<std::string>& argv)
{
    return RunGuarded(&Resource, ParseBatchArgs(argv, {"--dir", "--species"}));
}

const TBatchRegistrar registrar("resource", "resource N --species S [--dir DIR]", &RunResource);
} // namespace

} // namespace tembrook
